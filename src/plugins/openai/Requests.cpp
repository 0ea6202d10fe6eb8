/*
 * Sends completion, chat and image requests to the OpenAI HTTP API and fills a result object once
 * the reply is there. A request function builds a dictionary of parameters, SendRequest adds the
 * user and the key and posts it through a shared client, and RequestsAwait hands back the result
 * while a wait watches the request. When the reply arrives, a finisher checks it, copies its
 * content or its error into the result and marks that ready. The key and the user are globals read
 * at the moment of sending, so they have to be set before a request is made.
 */
#include "plugins/openai/Requests.h"

#include <mbedtls/base64.h>

#include "base/Log.h"
#include "base/Strings.h"
#include "engine/lua/Defer.h"
#include "engine/lua/Engine.h"
#include "model/filesystem/Filesystem.h"
#include "model/stream/StreamMemory.h"
#include "model/text/Text.h"
#include "plugins/networking/http/ConnectionHTTP.h"

namespace OpenAI {

// Goes into the Authorization header of each request, and is starred out of the error messages
// built from replies.
String g_AIKeyOpenAI;
String g_AIUser;

namespace {

using Client = TAV::StrongPtr<Networking::ConnectionHTTP>;
using Request = TAV::StrongPtr<Networking::RequestResult>;

// Where the plug-in's client connects: the settings of the data root's
// "settings.ini", read at each request.
struct RequestsEndpoint {
  String host;
  int32_t port = 0;
  String certificate;
  bool operator==(const RequestsEndpoint&) const = default;
};

RequestsEndpoint RequestsSettings() {
  RequestsEndpoint endpoint;
  endpoint.host = Root::Filesystem::Func_ConfigReadString("Host", "api.openai.com", "OpenAI");
  endpoint.port = Root::Filesystem::Func_ConfigReadInt("Port", 0, "OpenAI");
  // The setting names a file and the endpoint keeps that file's text, so new content under the
  // same name also counts as changed settings in RequestsConnect.
  const String file = Root::Filesystem::Func_ConfigReadString("CertificateFile", "", "OpenAI");
  if (!file.empty()) endpoint.certificate = Root::Filesystem::Func_FileReadString(file);
  // The client reads this one word as "verify nothing"; a file cannot ask
  // for that: the system's authorities verify the server instead.
  if (TAV::Trim(endpoint.certificate) == "insecure") endpoint.certificate.clear();
  return endpoint;
}

// The client under "App"/"_AIHTTPClient" of the script engine's variables,
// made there when the entry holds no HTTP client (a script may have put
// anything there); without an engine, one of the process, kept to its end
// (never destroyed among the statics, whose order is not ours).
Client RequestsClient() {
  static Client& sWithoutEngine = *new Client();
  Root::Variant* slot = nullptr;
  Root::Variant fallback;
  if (TAV::gEngine) {
    slot = &TAV::gEngine->mScopes["App"].mValues["_AIHTTPClient"];
  } else {
    if (sWithoutEngine) fallback = Root::Variant(TAV::StaticCast<TAV::Abstract>(sWithoutEngine));
    slot = &fallback;
  }
  Client client = slot->Get_IsPointer() ? TAV::DynamicCast<Networking::ConnectionHTTP>(slot->Get_Pointer()) : Client();
  if (!client) {
    client = Networking::ConnectionHTTP::Func__New();
    *slot = Root::Variant(TAV::StaticCast<TAV::Abstract>(client));
    // Without an engine the slot is the local fallback, which is gone at return, so the client has
    // to be kept here as well.
    if (!TAV::gEngine) sWithoutEngine = client;
  }
  return client;
}

// Connects the client only when it has no connection and none is being
// made, or the settings changed since its last connect: a connect resets
// the client, which would send every request still awaiting its reply again.
void RequestsConnect(const Client& client) {
  // Held weakly, so that remembering the client does not keep it alive. A different client fails
  // the comparison below and is connected even when the settings are equal.
  static TAV::WeakPtr<Networking::ConnectionHTTP> sLastClient;
  static RequestsEndpoint sLast;
  const RequestsEndpoint endpoint = RequestsSettings();
  const bool same = sLastClient.lock() == client && sLast == endpoint;
  if (same && (client->m_Connected || client->m_Connecting)) return;
  // Both are noted before the connect, so a second request made while the connection is still
  // being set up finds them equal and does not connect again.
  sLastClient = client;
  sLast = endpoint;
  client->Func_Connect(endpoint.host, endpoint.port, true, endpoint.certificate, "");
}

// Every occurrence of the key starred.
String RequestsStarred(const String& text) {
  // With the key "abc", the text "bad key abc" becomes "bad key ********". An empty key leaves the
  // text as it is.
  return g_AIKeyOpenAI.empty() ? text : TAV::ReplaceAll(text, g_AIKeyOpenAI, "********");
}

// A text member of a reply: scalars as their text; null, absent, arrays
// and objects as empty text.
String RequestsText(const Root::Variant& value) {
  if (value.Get_IsEmpty() || value.Get_IsArray() || value.Get_IsDictionary()) return String();
  return value.Get_String();
}

// The JSON values a text could hold at most, counted without parsing it:
// one, and one more for every comma, colon or opening bracket outside
// strings.
int64_t RequestsValueCount(const String& text) {
  // An upper bound, not the exact number: {"a":[1,2]} gives 1, plus one each for the brace, the
  // colon, the bracket and the comma, so 5, while it holds four values.
  int64_t count = 1;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and let the punctuation behind it be counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',' || c == ':' || c == '[' || c == '{') {
      ++count;
    }
  }
  return count;
}

// True once the request can never be answered: the client failed it (it
// left the client's requests unanswered) or the client is gone.
bool RequestsAbandoned(const Networking::RequestResult& request) {
  const Client client = request.m_Connection.lock();
  if (!client) return true;
  for (int i = 0; i < client->m_Requests.size(); ++i)
    if (client->m_Requests[i].get() == &request) return false;
  // No longer listed: either the reply has come, which is not abandonment, or the client has
  // dropped the request.
  return !request.m_Received;
}

using Finish = void (*)(AIResult&, const Networking::RequestResult&);

// The new result of a sent request, filled by `finish` in the frame in
// which the reply has arrived; a request that was not sent, or can no
// longer be answered, is ready with its error.
TAV::StrongPtr<AIResult> RequestsAwait(const Request& request, Finish finish, const char* file) {
  TAV::StrongPtr<AIResult> result = AIResult::Func__New();
  // Nothing to wait for: the result is already ready when the caller gets it, with the error set.
  if (!request) {
    result->m_Error = "Request could not be sent.";
    result->m_Ready = true;
    return result;
  }
  // The captured strong pointers keep the request and the result alive while the wait is pending,
  // even if the caller lets go of its own.
  TAV::WaitUntil(
      file, __LINE__, [request] { return request->m_Received || RequestsAbandoned(*request); },
      [result, request, finish] {
        // The wait also ends for an abandoned request, so the reply has to be tested for again.
        if (request->m_Received) {
          finish(*result, *request);
        } else {
          result->m_Error = "No valid response received.";
        }
        // Set after the error or the content is in place, so that a caller polling this flag does
        // not see a half-filled result.
        result->m_Ready = true;
      });
  return result;
}

Root::Variant RequestsMember(const Root::MapStringVariant& dictionary, const char* key) {
  return dictionary.Func_Get(key);
}

}  // namespace

// Sets all three without a condition, so values the caller left at their defaults are sent too.
void WriteBaseOptions(Root::MapStringVariant& dictionary, const AIBaseOptions& options) {
  dictionary.Func_Set("temperature", Root::Variant(options.m_Temperature));
  dictionary.Func_Set("top_p", Root::Variant(options.m_TopProbability));
  dictionary.Func_Set("n", Root::Variant(options.m_Number));
}

void WriteCompletionOptions(Root::MapStringVariant& dictionary, const AICompletionOptions& options) {
  WriteBaseOptions(dictionary, options.m_Base);
  dictionary.Func_Set("max_tokens", Root::Variant(options.m_MaxTokens));
  // Left out when empty instead of being sent as an empty value; "best_of" below is likewise sent
  // only from 1 upwards.
  if (!options.m_Stop.empty()) dictionary.Func_Set("stop", Root::Variant(options.m_Stop));
  dictionary.Func_Set("presence_penalty", Root::Variant(options.m_PresencePenalty));
  dictionary.Func_Set("frequency_penalty", Root::Variant(options.m_FrequencyPenalty));
  if (options.m_BestOf >= 1) dictionary.Func_Set("best_of", Root::Variant(options.m_BestOf));
  // The API takes the bias as an object keyed by the token's number as text: TokenID 50 with
  // Probability -100 becomes the key "50" with the value -100. With no entries the empty map is
  // still set.
  Root::MapStringVariant bias;
  for (int i = 0; i < options.m_LogitBias.size(); ++i)
    bias.Func_Set(std::to_string(options.m_LogitBias[i].m_TokenID),
                  Root::Variant(options.m_LogitBias[i].m_Probability));
  dictionary.Func_Set("logit_bias", Root::Variant(bias));
}

// Writes "user" into the caller's dictionary, then posts the dictionary to the path. The pointer
// returned may be null, which RequestsAwait turns into an error on the result.
TAV::StrongPtr<Networking::RequestResult> SendRequest(Root::MapStringVariant& dictionary, const String& path) {
  dictionary.Func_Set("user", Root::Variant(g_AIUser));
  const Client client = RequestsClient();
  Root::MapStringVariant headers;
  headers.Func_Set("Accept", Root::Variant("application/json"));
  headers.Func_Set("Authorization", Root::Variant("Bearer " + g_AIKeyOpenAI));
  // Has to come before the request is handed over: a connect made afterwards would reset the
  // client with this request already waiting in it.
  RequestsConnect(client);
  bool multipart = false;
  // A pointer value is an image to upload, which JSON cannot carry; of the requests here, only the
  // image one sets such values. The dictionary itself is then passed on with an empty body. No
  // Content-Type is set on that path, because a multipart type has to name a boundary that is not
  // known here.
  for (const auto& [key, value] : dictionary.mMap) multipart = multipart || value.Get_IsPointer();
  if (multipart) {
    Root::StreamMemory none;
    return client->Func_SendRequest("POST", path, headers, dictionary, none);
  }
  // On this path the dictionary travels as the JSON body, and an empty one takes its place in the
  // call.
  headers.Func_Set("Content-Type", Root::Variant("application/json"));
  Root::StreamMemory body(Root::Text::Func_WriteJSONDictionary(dictionary));
  return client->Func_SendRequest("POST", path, headers, Root::MapStringVariant(), body);
}

// Decides from the body alone whether a reply can be used. On true the dictionary holds the parsed
// reply; on false the result's error is set and the dictionary is not meant to be read.
bool CheckResponse(AIResult& result, Root::MapStringVariant& dictionary, const Networking::RequestResult& request) {
  const String& text = request.m_ResponseText;
  // Both limits are tested before parsing. The size alone would not bound the cost, since many
  // tiny values take far more memory parsed than as text; the count is skipped when the size
  // already fails.
  if (static_cast<int64_t>(text.size()) > kMaxReplyBytes || RequestsValueCount(text) > kMaxReplyValues) {
    result.m_Error = "Invalid response: reply too large.";
    return false;
  }
  dictionary = Root::Text::Func_ReadJSONDictionary(text);
  // A dictionary with no members fails like one with an "error" member, as it has nothing to read.
  if (!dictionary.Func_Exists("error") && dictionary.Get_Size() != 0) return true;
  const Root::MapStringVariant error = RequestsMember(dictionary, "error").Get_SafeDictionary();
  TAV::StringArray parts;
  // Joined in this order with empty parts dropped: type "invalid_request_error", message "Bad
  // model" and null for the other two give "invalid_request_error: Bad model".
  for (const char* key : {"type", "message", "code", "param"}) parts.push_back(RequestsText(error.Func_Get(key)));
  EraseIf<String>(parts, [](const String& part) { return part.empty(); });
  String message = Root::Text::Func_Join(parts, ": ");
  // With no usable part the reply itself is quoted. It is starred before it is cut: a cut through
  // the middle of the key would leave a piece that no longer matches and so would stay readable.
  if (message.empty()) message = "Invalid response: " + RequestsStarred(text).substr(0, kMaxQuotedReply);
  // The joined parts have not been starred yet, and a server's message may repeat the key it was
  // sent.
  result.m_Error = RequestsStarred(message);
  return false;
}

// Copies the token usage and the choices of a checked reply into the result. Choices are appended,
// so the result should be a new one; a reply without choices leaves the list as it was.
void ReadResponse(AIResult& result, const Networking::RequestResult& request,
                  const Root::MapStringVariant& dictionary) {
  const Root::MapStringVariant usage = RequestsMember(dictionary, "usage").Get_SafeDictionary();
  result.m_PromptTokens = usage.Func_Get("prompt_tokens").Get_SafeInt();
  result.m_CompletionTokens = usage.Func_Get("completion_tokens").Get_SafeInt();
  result.m_TotalTokens = usage.Func_Get("total_tokens").Get_SafeInt();
  const TAV::Array<Root::Variant> choices = RequestsMember(dictionary, "choices").Get_SafeArray();
  const Root::Variant none;
  for (int c = 0; c < choices.size(); ++c) {
    const Root::MapStringVariant element = choices[c].Get_SafeDictionary();
    AIResultChoice choice;
    choice.m_Index = element.Func_Get("index").Get_SafeInt();
    choice.m_FinishReason = RequestsText(element.Func_Get("finish_reason"));
    // Completions put their text straight into the choice, while chat replies nest role and
    // content in a "message". One reader serves both, and "text" wins if both are there.
    if (element.Func_Exists("text")) {
      choice.m_Content = RequestsText(element.Func_Get("text"));
    } else if (element.Func_Exists("message")) {
      const Root::MapStringVariant message = element.Func_Get("message").Get_SafeDictionary();
      choice.m_Role = RequestsText(message.Func_Get("role"));
      choice.m_Content = RequestsText(message.Func_Get("content"));
    }
    const Root::MapStringVariant logprobs = element.Func_Get("logprobs").Get_SafeDictionary();
    // Four parallel arrays: position i in each belongs to token i. The tokens set the number of
    // entries; where another array is shorter, `none` stands in. With 3 tokens and 2 offsets, the
    // third entry still appears and takes its offset from `none`.
    const TAV::Array<Root::Variant> tokens = logprobs.Func_Get("tokens").Get_SafeArray();
    const TAV::Array<Root::Variant> tokenLogprobs = logprobs.Func_Get("token_logprobs").Get_SafeArray();
    const TAV::Array<Root::Variant> topLogprobs = logprobs.Func_Get("top_logprobs").Get_SafeArray();
    const TAV::Array<Root::Variant> textOffsets = logprobs.Func_Get("text_offset").Get_SafeArray();
    for (int i = 0; i < tokens.size(); ++i) {
      AIResultChoiceLogProbability entry;
      entry.m_Index = i;
      entry.m_Token = RequestsText(tokens[i]);
      entry.m_Probability = ElementOrDefault(tokenLogprobs, i, none).Get_SafeFloat();
      entry.m_TextOffset = ElementOrDefault(textOffsets, i, none).Get_SafeInt();
      const Root::MapStringVariant top = ElementOrDefault(topLogprobs, i, none).Get_SafeDictionary();
      // The alternatives at this position come as a map from token to log probability and are
      // added in the map's own order, not ranked.
      for (const auto& [token, probability] : top.mMap) {
        AIResultTokenProbability alternative;
        alternative.m_Token = token;
        alternative.m_Probability = probability.Get_SafeFloat();
        entry.m_TopProbabilities.push_back(alternative);
      }
      choice.m_LogProbabilities.push_back(entry);
    }
    result.m_Choices.push_back(choice);
  }
}

// The finisher of both text requests. A reply that fails the check leaves the result with its
// error and no choices, yet ready all the same.
void FinishTextRequest(AIResult& result, const Networking::RequestResult& request) {
  Root::MapStringVariant dictionary;
  if (CheckResponse(result, dictionary, request)) ReadResponse(result, request, dictionary);
  result.m_Ready = true;
}

// The finisher of image requests: each element of "data" becomes one image, in the order of the
// reply.
void FinishImageRequest(AIResult& result, const Networking::RequestResult& request) {
  Root::MapStringVariant dictionary;
  if (CheckResponse(result, dictionary, request)) {
    const TAV::Array<Root::Variant> data = RequestsMember(dictionary, "data").Get_SafeArray();
    for (int i = 0; i < data.size(); ++i) {
      const String text = RequestsText(data[i].Get_SafeDictionary().Func_Get("b64_json"));
      // Base64 turns 3 bytes into 4 characters, so 8 characters get room for 6 bytes. Padding
      // makes the true number smaller: if those 8 end in "==", the decoder reports a length of 4
      // and the buffer is cut to that.
      String bytes(text.size() / 4 * 3, '\0');
      size_t length = 0;
      const int failed = mbedtls_base64_decode(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), &length,
                                               reinterpret_cast<const unsigned char*>(text.data()), text.size());
      // Text that is not Base64 gives an image with no bytes.
      bytes.resize(failed ? 0 : length);
      // Added even when decoding failed, so an image keeps the position of its element in "data".
      // The type is stated as PNG, not detected from the bytes.
      result.m_ResponseImages.push_back(MakeInstantImage({bytes}, {}, {"image/png"}));
    }
  }
  result.m_Ready = true;
}

TAV::StrongPtr<AIResult> Func_RequestChatCompletions(Enum_AIModelChat model, const AICompletionOptions& options,
                                                     const TAV::Array<AIChatMessage>& messages) {
  Root::MapStringVariant dictionary;
  dictionary.Func_Set("model", Root::Variant(WireName(model)));
  TAV::Array<Root::MapStringVariant> list;
  for (int i = 0; i < messages.size(); ++i) {
    Root::MapStringVariant message;
    // Name and role are left out when empty, but the content is sent even when it is empty.
    if (!messages[i].m_Name.empty()) message.Func_Set("name", Root::Variant(messages[i].m_Name));
    if (!messages[i].m_Role.empty()) message.Func_Set("role", Root::Variant(messages[i].m_Role));
    message.Func_Set("content", Root::Variant(messages[i].m_Content));
    list.push_back(message);
  }
  dictionary.Func_Set("messages", Root::Variant(list));
  WriteCompletionOptions(dictionary, options);
  return RequestsAwait(SendRequest(dictionary, "/v1/chat/completions"), &FinishTextRequest,
                       "code/api/openai/openai/method_requestchatcompletions");
}

TAV::StrongPtr<AIResult> Func_RequestCompletions(Enum_AIModelCompletions model, const AICompletionOptions& options,
                                                 const TAV::StringArray& prompt, const String& suffix, bool echo,
                                                 int32_t logprobs) {
  Root::MapStringVariant dictionary;
  dictionary.Func_Set("model", Root::Variant(WireName(model)));
  dictionary.Func_Set("prompt", Root::Variant(prompt));
  // The suffix is sent only when it has text, while echo and logprobs below are sent whatever
  // their values.
  if (!suffix.empty()) dictionary.Func_Set("suffix", Root::Variant(suffix));
  dictionary.Func_Set("echo", Root::Variant(echo));
  dictionary.Func_Set("logprobs", Root::Variant(logprobs));
  WriteCompletionOptions(dictionary, options);
  return RequestsAwait(SendRequest(dictionary, "/v1/completions"), &FinishTextRequest,
                       "code/api/openai/openai/method_requestcompletions");
}

// Logs and returns false for an image that has no size or is not square. Null passes, because
// basis and mask are both optional; which combinations make sense is for Func_RequestImage to
// decide.
bool CheckSquareImage(const TAV::StrongPtr<Root::Image>& image, const String& label) {
  if (!image) return true;
  // The returned value is dropped, so the call is here for its effect; keep it ahead of the reads
  // of width and height.
  image->Get_RFImage();
  const int32_t width = image->m_Width;
  const int32_t height = image->m_Height;
  if (width == 0 || height == 0) {
    TAV::Log(0, TAV::Level::Error, "Invalid image " + label + " provided.");
    return false;
  }
  if (width != height) {
    TAV::Log(0, TAV::Level::Error,
             "Invalid image " + label + " provided; must be square image.\n\nCurrently: " + std::to_string(width) +
                 "x" + std::to_string(height));
    return false;
  }
  return true;
}

// Arguments that do not fit together are logged and give null, whereas a request that could not be
// sent gives a ready result with an error. Callers have to handle both.
TAV::StrongPtr<AIResult> Func_RequestImage(Enum_AIModelImage model, Enum_AIModelImageQuality quality,
                                           Enum_AIModelImageStyle style, const String& prompt, int32_t count,
                                           int32_t width, int32_t height, TAV::StrongPtr<Root::Image> basis,
                                           TAV::StrongPtr<Root::Image> mask) {
  // Stops at the first bad image, so a bad basis is logged without the mask being looked at. Both
  // sizes have been checked by the time they are compared below.
  if (!CheckSquareImage(basis, "basis") || !CheckSquareImage(mask, "mask")) return nullptr;
  auto refuse = [](const String& message) {
    TAV::Log(0, TAV::Level::Error, message);
    return TAV::StrongPtr<AIResult>();
  };
  if (mask && !basis) return refuse("Image mask provided without image basis.");
  if (basis && mask && (basis->m_Width != mask->m_Width || basis->m_Height != mask->m_Height))
    return refuse("Image mask size does not match image basis size.\n\nBasis: " + std::to_string(basis->m_Width) + "x" +
                  std::to_string(basis->m_Height) + "\nMask: " + std::to_string(mask->m_Width) + "x" +
                  std::to_string(mask->m_Height));
  // The inputs choose the endpoint: no basis means generations, a basis with a prompt means edits,
  // and a basis alone means variations. A mask needs a prompt because it belongs to an edit, so a
  // basis with a mask and no prompt is refused rather than sent as a variation.
  String path = "/v1/images/generations";
  if (!basis && prompt.empty()) return refuse("Missing prompt for image generation.");
  if (basis && mask && prompt.empty()) return refuse("Missing prompt for image edit.");
  if (basis) path = prompt.empty() ? "/v1/images/variations" : "/v1/images/edits";
  Root::MapStringVariant dictionary;
  if (!prompt.empty()) dictionary.Func_Set("prompt", Root::Variant(prompt));
  dictionary.Func_Set("n", Root::Variant(count));
  dictionary.Func_Set("response_format", Root::Variant("b64_json"));
  dictionary.Func_Set("size", Root::Variant(std::to_string(width) + "x" + std::to_string(height)));
  dictionary.Func_Set("model", Root::Variant(WireName(model)));
  // Style and quality go only with plain generation. A mask without a basis was refused above, so
  // this comes down to there being no basis.
  if (!basis && !mask) {
    dictionary.Func_Set("style", Root::Variant(WireName(style)));
    dictionary.Func_Set("quality", Root::Variant(WireName(quality)));
  }
  // Stored as pointers, which is what makes SendRequest choose the multipart form over JSON.
  if (basis) dictionary.Func_Set("image", Root::Variant(TAV::StaticCast<TAV::Abstract>(basis)));
  if (mask) dictionary.Func_Set("mask", Root::Variant(TAV::StaticCast<TAV::Abstract>(mask)));
  return RequestsAwait(SendRequest(dictionary, path), &FinishImageRequest,
                       "code/api/openai/openai/method_requestimage");
}

}  // namespace OpenAI
