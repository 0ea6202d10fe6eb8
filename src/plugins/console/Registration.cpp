/*
 * Gathers the member tables of the namespace and of its configuration class in one registrar,
 * built on first use, and passes both registration steps to it.
 */
#include "plugins/console/Registration.h"

#include "plugins/console/Console.h"

namespace Console {

namespace {

constexpr TAV::ClassRow kClasses[] = {TAV::ObjectClass<Config>("Console.Config")};
constexpr TAV::EntryList kEntries[] = {&NamespaceBindingEntries, &ConfigBindingEntries};

}  // namespace

TAV::PluginRegistrar& Registrar() {
  static TAV::PluginRegistrar sRegistrar("Console", kClasses, kEntries);
  return sRegistrar;
}

void Preregister() { Registrar().Preregister(); }
void Register() { Registrar().Register(); }

}  // namespace Console
