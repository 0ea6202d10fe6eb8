#pragma once
// The OpenAI plug-in's two registration steps (bind/PluginRegistrar.h): the
// seven structures and the result class, then the rows derived from the
// description with the binding sources below.
#include <span>

#include "bind/PluginRegistrar.h"
#include "model/registration/NamedHandles.h"

namespace OpenAI {

void Preregister();
void Register();
TAV::PluginRegistrar& Registrar();

// The plug-in's classes in registration order, with their member tables.
#define OPENAI_CLASSES(X)                                                          \
  X(AIBaseOptions, OPENAI_AI_BASE_OPTIONS_MEMBERS)                                 \
  X(AITokenBias, OPENAI_AI_TOKEN_BIAS_MEMBERS)                                     \
  X(AICompletionOptions, OPENAI_AI_COMPLETION_OPTIONS_MEMBERS)                     \
  X(AIChatMessage, OPENAI_AI_CHAT_MESSAGE_MEMBERS)                                 \
  X(AIResultTokenProbability, OPENAI_AI_RESULT_TOKEN_PROBABILITY_MEMBERS)          \
  X(AIResultChoiceLogProbability, OPENAI_AI_RESULT_CHOICE_LOG_PROBABILITY_MEMBERS) \
  X(AIResultChoice, OPENAI_AI_RESULT_CHOICE_MEMBERS)                               \
  X(AIResult, OPENAI_AI_RESULT_MEMBERS)

// The three requests, held by handles of their own: a description that lacks
// one stops start-up instead of running the plug-in without it.
#define OPENAI_NAMED_HANDLES(X)                                               \
  X(function, OpenAI_RequestCompletions, "OpenAI.RequestCompletions")         \
  X(function, OpenAI_RequestChatCompletions, "OpenAI.RequestChatCompletions") \
  X(function, OpenAI_RequestImage, "OpenAI.RequestImage")
TAV_DECLARE_NAMED_HANDLES(OPENAI_NAMED_HANDLES)

// The binding sources: the namespace's and one per class.
std::span<const TAV::BindingEntry> NamespaceBindingEntries();
#define OPENAI_DECLARE_BINDING_SOURCE(K, LIST) std::span<const TAV::BindingEntry> K##BindingEntries();
OPENAI_CLASSES(OPENAI_DECLARE_BINDING_SOURCE)
#undef OPENAI_DECLARE_BINDING_SOURCE

}  // namespace OpenAI
