#pragma once
// The OpenAI plug-in's requests: the two process-wide texts every request
// sends (the account key and the end user), the chat, completion and image
// requests, and the exchange they share (README.md, "The exchange").
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "model/map/MapStringVariant.h"
#include "plugins/networking/http/RequestResult.h"
#include "plugins/openai/Types.h"

namespace OpenAI {

// Both start empty; scripts set them. The key travels only in the
// "Authorization" header; nothing logs it.
extern String g_AIKeyOpenAI;
extern String g_AIUser;

// The bounds on a reply: text beyond kMaxReplyBytes, or holding more than
// kMaxReplyValues JSON values, is not parsed; an error quotes at most
// kMaxQuotedReply bytes of it.
inline constexpr int64_t kMaxReplyBytes = int64_t{64} << 20;
inline constexpr int64_t kMaxReplyValues = 1000000;
inline constexpr size_t kMaxQuotedReply = 4096;

// The request dictionary's option members.
void WriteBaseOptions(Root::MapStringVariant& dictionary, const AIBaseOptions& options);
void WriteCompletionOptions(Root::MapStringVariant& dictionary, const AICompletionOptions& options);

// Adds "user" and posts the dictionary to the path over the plug-in's one
// client (JSON, or a multipart form when a value is an object); empty when
// the client refuses to build the request.
TAV::StrongPtr<Networking::RequestResult> SendRequest(Root::MapStringVariant& dictionary, const String& path);
// Parses the reply into the dictionary; false, with Error filled, for an
// error reply or one that cannot be read.
bool CheckResponse(AIResult& result, Root::MapStringVariant& dictionary, const Networking::RequestResult& request);
// Copies "usage" and "choices" of an accepted text reply into the result.
void ReadResponse(AIResult& result, const Networking::RequestResult& request, const Root::MapStringVariant& dictionary);
// The deferred actions once the reply has arrived; Ready set in every case.
void FinishTextRequest(AIResult& result, const Networking::RequestResult& request);
void FinishImageRequest(AIResult& result, const Networking::RequestResult& request);

// True when no image is given or it is square; else logs why (naming it by
// its label) and answers false.
bool CheckSquareImage(const TAV::StrongPtr<Root::Image>& image, const String& label);

// The three requests: a new result at once, Ready later.
TAV::StrongPtr<AIResult> Func_RequestChatCompletions(Enum_AIModelChat model, const AICompletionOptions& options,
                                                     const TAV::Array<AIChatMessage>& messages);
TAV::StrongPtr<AIResult> Func_RequestCompletions(Enum_AIModelCompletions model, const AICompletionOptions& options,
                                                 const TAV::StringArray& prompt, const String& suffix = String(),
                                                 bool echo = false, int32_t logprobs = 5);
// Empty (logged at Error, nothing sent) when the images are not square, a
// mask comes without a basis or of another size, or the prompt it needs is
// missing.
TAV::StrongPtr<AIResult> Func_RequestImage(Enum_AIModelImage model, Enum_AIModelImageQuality quality,
                                           Enum_AIModelImageStyle style, const String& prompt, int32_t count = 1,
                                           int32_t width = 256, int32_t height = 256,
                                           TAV::StrongPtr<Root::Image> basis = nullptr,
                                           TAV::StrongPtr<Root::Image> mask = nullptr);

// clang-format off
#define OPENAI_NAMESPACE_MEMBERS(X, C)                                                                \
  X(C, BIND, RequestCompletions, (TAV::Function<&Func_RequestCompletions, TAV::Literal{""}, false, 5>)) \
  X(C, BIND, RequestChatCompletions, TAV::Function<&Func_RequestChatCompletions>)                     \
  X(C, BIND, RequestImage, (TAV::Function<&Func_RequestImage, 1, 256, 256, nullptr, nullptr>))        \
  X(C, BIND, AIUser, TAV::Field<&g_AIUser>)                                                           \
  X(C, BIND, AIKeyOpenAI, TAV::Field<&g_AIKeyOpenAI>)
// clang-format on

}  // namespace OpenAI
