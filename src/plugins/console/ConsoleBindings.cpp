// The binding sources of the Console namespace and of Console.Config: their
// member tables.
#include "bind/LuaFamilies.h"
#include "plugins/console/Console.h"
#include "plugins/console/Registration.h"

namespace Console {

std::span<const TAV::BindingEntry> NamespaceBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Console, "Console", CONSOLE_NAMESPACE_MEMBERS)});
  return kEntries;
}

std::span<const TAV::BindingEntry> ConfigBindingEntries() {
  static const auto kEntries =
      TAV::KeptEntries({TAV_BINDING_ENTRIES(Config, "Console.Config", CONSOLE_CONFIG_MEMBERS)});
  return kEntries;
}

}  // namespace Console
