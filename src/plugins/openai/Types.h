#pragma once
// The OpenAI plug-in's types: the six enumerations of models and image
// styles with their wire names, the seven value structures of options,
// messages and result details, and OpenAI.AIResult, the object a script
// watches until its request has been answered. Also the small helpers the
// request code reads replies with.
#include <cstdint>
#include <functional>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "base/Types.h"
#include "base/Variant.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"

namespace OpenAI {

// The table names of the models; a value goes out under its wire name
// (WireName).
// clang-format off
#define OPENAI_AI_MODEL_CHAT(X, T) X(T, gpt_3$5_turbo) X(T, gpt_3$5_turbo_16k) X(T, gpt_4) X(T, gpt_4_32k)
#define OPENAI_AI_MODEL_COMPLETIONS(X, T) \
  X(T, text_ada_001) X(T, text_babbage_001) X(T, text_curie_001) X(T, text_davinci_002) X(T, text_davinci_003)
#define OPENAI_AI_MODEL_EDITS(X, T) X(T, text_davinci_edit_001) X(T, code_davinci_edit_001)
#define OPENAI_AI_MODEL_IMAGE(X, T) X(T, dall_e_2) X(T, dall_e_3)
#define OPENAI_AI_MODEL_IMAGE_QUALITY(X, T) X(T, standard) X(T, hd)
#define OPENAI_AI_MODEL_IMAGE_STYLE(X, T) X(T, vivid) X(T, natural)
// clang-format on
TAV_ENUM(AIModelChat, OPENAI_AI_MODEL_CHAT);
TAV_ENUM(AIModelCompletions, OPENAI_AI_MODEL_COMPLETIONS);
TAV_ENUM(AIModelEdits, OPENAI_AI_MODEL_EDITS);
TAV_ENUM(AIModelImage, OPENAI_AI_MODEL_IMAGE);
TAV_ENUM(AIModelImageQuality, OPENAI_AI_MODEL_IMAGE_QUALITY);
TAV_ENUM(AIModelImageStyle, OPENAI_AI_MODEL_IMAGE_STYLE);

// The name of the value in its table with every "_" made "-" and every "$"
// made "."; empty for a value outside the table.
String WireName(const TAV::StringArray& names, int32_t value);
template <class E> String WireName(E value) { return WireName(TavEnumNames(value), static_cast<int32_t>(value)); }

// The value structures: stored in row order against these defaults,
// compared field by field, arrays lent to scripts element by element.
// clang-format off
#define OPENAI_AI_BASE_OPTIONS_MEMBERS(X, C)                                                  \
  X(C, FIELD, Number, int32_t, 1, kept, field)                                                \
  X(C, FIELD, Temperature, float, 1.f, kept, field)                                           \
  X(C, FIELD, TopProbability, float, 1.f, kept, field)                                        \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<AIBaseOptions>>)                 \
  X(C, BIND, _New2, (TAV::Constructor<AIBaseOptions::Func__New2, 1, 1, 1>))

#define OPENAI_AI_TOKEN_BIAS_MEMBERS(X, C)                                                    \
  X(C, FIELD, TokenID, int32_t, 0, kept, field)                                               \
  X(C, FIELD, Probability, float, 0.f, kept, field)                                           \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<AITokenBias>>)                   \
  X(C, BIND, _New2, TAV::Constructor<AITokenBias::Func__New2>)

#define OPENAI_AI_COMPLETION_OPTIONS_MEMBERS(X, C)                                            \
  X(C, FIELD, Base, AIBaseOptions, , kept, field)                                             \
  X(C, FIELD, MaxTokens, int32_t, 16, kept, field)                                            \
  X(C, FIELD, Stop, TAV::Array<String>, , kept, field)                                        \
  X(C, ARRAY, Stop, String, member, TAV::kUnlinked)                                           \
  X(C, FIELD, PresencePenalty, float, 0.f, kept, field)                                       \
  X(C, FIELD, FrequencyPenalty, float, 0.f, kept, field)                                      \
  X(C, FIELD, BestOf, int32_t, 0, kept, field)                                                \
  X(C, FIELD, LogitBias, TAV::Array<AITokenBias>, , kept, field)                              \
  X(C, ARRAY, LogitBias, AITokenBias, member, TAV::kUnlinked)                                 \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<AICompletionOptions>>)           \
  X(C, BIND, _New2, (TAV::Constructor<AICompletionOptions::Func__New2, 16, TAV::Literal{""}, 0, 0, 0, \
                                      TAV::Literal{""}>))

#define OPENAI_AI_CHAT_MESSAGE_MEMBERS(X, C)                                                  \
  X(C, FIELD, Role, String, , kept, field)                                                    \
  X(C, FIELD, Name, String, , kept, field)                                                    \
  X(C, FIELD, Content, String, , kept, field)                                                 \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<AIChatMessage>>)

#define OPENAI_AI_RESULT_TOKEN_PROBABILITY_MEMBERS(X, C)                                      \
  X(C, FIELD, Token, String, , kept, field)                                                   \
  X(C, FIELD, Probability, float, 0.f, kept, field)                                           \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<AIResultTokenProbability>>)

#define OPENAI_AI_RESULT_CHOICE_LOG_PROBABILITY_MEMBERS(X, C)                                 \
  X(C, FIELD, Index, int32_t, 0, kept, field)                                                 \
  X(C, FIELD, Token, String, , kept, field)                                                   \
  X(C, FIELD, Probability, float, 0.f, kept, field)                                           \
  X(C, FIELD, TopProbabilities, TAV::Array<AIResultTokenProbability>, , kept, field)          \
  X(C, ARRAY, TopProbabilities, AIResultTokenProbability, member, TAV::kUnlinked)             \
  X(C, FIELD, TextOffset, int32_t, 0, kept, field)                                            \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<AIResultChoiceLogProbability>>)

#define OPENAI_AI_RESULT_CHOICE_MEMBERS(X, C)                                                 \
  X(C, FIELD, Role, String, , kept, field)                                                    \
  X(C, FIELD, Content, String, , kept, field)                                                 \
  X(C, FIELD, Index, int32_t, 0, kept, field)                                                 \
  X(C, FIELD, LogProbabilities, TAV::Array<AIResultChoiceLogProbability>, , kept, field)      \
  X(C, ARRAY, LogProbabilities, AIResultChoiceLogProbability, member, TAV::kUnlinked)         \
  X(C, FIELD, FinishReason, String, , kept, field)                                            \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<AIResultChoice>>)
// clang-format on

// One declaration per structure: the table's fields, their equality and
// stored form, the array accessors.
#define OPENAI_STRUCTURE_BODY(K, LIST) \
  TAV_DECLARE_MEMBERS(LIST)            \
  TAV_FIELD_EQUALITY(K, LIST)          \
  void Serialize(TAV::Serial* serial);

struct AIBaseOptions : TAV::RecordType<AIBaseOptions> {
  AIBaseOptions() = default;
  AIBaseOptions(int32_t number, float temperature, float topProbability)
      : m_Number(number), m_Temperature(temperature), m_TopProbability(topProbability) {}
  static constexpr auto Func__New2 = &TAV::NewWith<AIBaseOptions, int32_t, float, float>;
  OPENAI_STRUCTURE_BODY(AIBaseOptions, OPENAI_AI_BASE_OPTIONS_MEMBERS)
};

struct AITokenBias : TAV::RecordType<AITokenBias> {
  AITokenBias() = default;
  AITokenBias(int32_t tokenID, float probability) : m_TokenID(tokenID), m_Probability(probability) {}
  static constexpr auto Func__New2 = &TAV::NewWith<AITokenBias, int32_t, float>;
  OPENAI_STRUCTURE_BODY(AITokenBias, OPENAI_AI_TOKEN_BIAS_MEMBERS)
};

struct AICompletionOptions : TAV::RecordType<AICompletionOptions> {
  AICompletionOptions() = default;
  AICompletionOptions(const AIBaseOptions& base, int32_t maxTokens, const TAV::Array<String>& stop,
                      float presencePenalty, float frequencyPenalty, int32_t bestOf,
                      const TAV::Array<AITokenBias>& logitBias)
      : m_Base(base),
        m_MaxTokens(maxTokens),
        m_Stop(stop),
        m_PresencePenalty(presencePenalty),
        m_FrequencyPenalty(frequencyPenalty),
        m_BestOf(bestOf),
        m_LogitBias(logitBias) {}
  static constexpr auto Func__New2 =
      &TAV::NewWith<AICompletionOptions, const AIBaseOptions&, int32_t, const TAV::Array<String>&, float, float,
                    int32_t, const TAV::Array<AITokenBias>&>;
  OPENAI_STRUCTURE_BODY(AICompletionOptions, OPENAI_AI_COMPLETION_OPTIONS_MEMBERS)
};

struct AIChatMessage : TAV::RecordType<AIChatMessage> {
  OPENAI_STRUCTURE_BODY(AIChatMessage, OPENAI_AI_CHAT_MESSAGE_MEMBERS)
};

struct AIResultTokenProbability : TAV::RecordType<AIResultTokenProbability> {
  OPENAI_STRUCTURE_BODY(AIResultTokenProbability, OPENAI_AI_RESULT_TOKEN_PROBABILITY_MEMBERS)
};

struct AIResultChoiceLogProbability : TAV::RecordType<AIResultChoiceLogProbability> {
  OPENAI_STRUCTURE_BODY(AIResultChoiceLogProbability, OPENAI_AI_RESULT_CHOICE_LOG_PROBABILITY_MEMBERS)
};

struct AIResultChoice : TAV::RecordType<AIResultChoice> {
  OPENAI_STRUCTURE_BODY(AIResultChoice, OPENAI_AI_RESULT_CHOICE_MEMBERS)
};

// Stored and compared in row order (images by object); Ready is the one
// bool, so scripts branch on it.
// clang-format off
#define OPENAI_AI_RESULT_MEMBERS(X, C)                                                        \
  X(C, FIELD, Choices, TAV::Array<AIResultChoice>, , kept, field)                             \
  X(C, ARRAY, Choices, AIResultChoice, member, TAV::kUnlinked)                                \
  X(C, FIELD, PromptTokens, int32_t, 0, kept, field)                                          \
  X(C, FIELD, CompletionTokens, int32_t, 0, kept, field)                                      \
  X(C, FIELD, TotalTokens, int32_t, 0, kept, field)                                           \
  X(C, FIELD, ResponseImages, TAV::Array<TAV::StrongPtr<Root::Image>>, , children, field)      \
  X(C, ARRAY, ResponseImages, TAV::StrongPtr<Root::Image>, member, TAV::kUnlinked)            \
  X(C, FIELD, Error, String, , kept, field)                                                   \
  X(C, FIELD, Ready, bool, false, kept, field)                                                \
  X(C, BIND, _New, TAV::Constructor<&AIResult::Func__New>)                                    \
  X(C, BIND, _Clone, TAV::Clone<AIResult>)
// clang-format on

class AIResult : public TAV::ApiObject<AIResult> {
 public:
  TAV_DECLARE_MEMBERS(OPENAI_AI_RESULT_MEMBERS)
  TAV_OBJECT_FIELD_RULE(AIResult, TAV::Abstract, OPENAI_AI_RESULT_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
};

// The element at the index, or one process-wide fallback made from the
// first default it was asked with (never logged).
template <class T> const T& ElementOrDefault(const TAV::Array<T>& array, int64_t index, const T& fallback) {
  if (index >= 0 && index < array.size()) return array[static_cast<int>(index)];
  static const T sFallback = fallback;
  return sFallback;
}

// Removes the elements the predicate picks, keeping the others' order.
template <class T> void EraseIf(TAV::Array<T>& array, const std::function<bool(const T&)>& pick) {
  TAV::Array<T> kept;
  for (int i = 0; i < array.size(); ++i)
    if (!pick(array[i])) kept.push_back(array[i]);
  array = kept;
}

// A new image that is no part of the project, named "_InstantRes_" and the
// paths joined by "___" with "/" made "__", whose one format is a memory
// files format with one file per data element (its path and content type
// when given). Paths and content types are empty or one per data element:
// anything else is a failed assertion, which only the plug-in's own callers
// could cause.
TAV::StrongPtr<Root::Image> MakeInstantImage(const TAV::StringArray& datas, const TAV::StringArray& paths,
                                             const TAV::StringArray& contentTypes);

}  // namespace OpenAI
