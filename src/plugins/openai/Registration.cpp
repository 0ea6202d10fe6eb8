/*
 * Gathers the plug-in's class rows, binding sources and named handles into constant tables and
 * hands them to one registrar, which both registration steps share.
 */
#include "plugins/openai/Registration.h"

#include "plugins/openai/Types.h"

namespace OpenAI {

TAV_DEFINE_NAMED_HANDLES(OPENAI_NAMED_HANDLES)

namespace {

// Written out by hand in the order of OPENAI_CLASSES: a class added to that list needs its row
// here too.
constexpr TAV::ClassRow kClasses[] = {
    TAV::StructClass<AIBaseOptions>("OpenAI.AIBaseOptions"),
    TAV::StructClass<AITokenBias>("OpenAI.AITokenBias"),
    TAV::StructClass<AICompletionOptions>("OpenAI.AICompletionOptions"),
    TAV::StructClass<AIChatMessage>("OpenAI.AIChatMessage"),
    TAV::StructClass<AIResultTokenProbability>("OpenAI.AIResultTokenProbability"),
    TAV::StructClass<AIResultChoiceLogProbability>("OpenAI.AIResultChoiceLogProbability"),
    TAV::StructClass<AIResultChoice>("OpenAI.AIResultChoice"),
    TAV::ObjectClass<AIResult>("OpenAI.AIResult"),
};

#define OPENAI_ENTRY_LIST(K, LIST) &K##BindingEntries,
constexpr TAV::EntryList kEntries[] = {&NamespaceBindingEntries, OPENAI_CLASSES(OPENAI_ENTRY_LIST)};
#undef OPENAI_ENTRY_LIST

const TAV::NamedHandle kNamed[] = {TAV_NAMED_HANDLE_ROWS(OPENAI_NAMED_HANDLES)};

}  // namespace

TAV::PluginRegistrar& Registrar() {
  // Built on the first call; the tables it is given have static storage and outlast the steps.
  static TAV::PluginRegistrar sRegistrar("OpenAI", kClasses, kEntries, kNamed);
  return sRegistrar;
}

void Preregister() { Registrar().Preregister(); }
void Register() { Registrar().Register(); }

}  // namespace OpenAI
