// The members of Root.Plugin from its member table (the plug-in lookup by
// name, its URI and its clone) and the clone of Root.Config, the base of
// every plug-in's configuration. The project's own members are bound with
// the other member tables (Bindings.cpp); the properties of all of these
// classes with the property entries (PropertyBindings.cpp).
#include "plugins/root/bind/ProjectBindings.h"

#include "bind/LuaFamilies.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/project/Plugin.h"
#include "plugins/root/project/Project.h"

namespace Root {

namespace {

const TAV::BindingEntry kProjectEntries[] = {
    // clang-format off
    TAV_BINDING_ENTRIES(Plugin, "Root.Plugin", ROOT_PLUGIN_MEMBERS)
    TAV::BindingEntryOf<TAV::Clone<Config>>("Root.Config", "_Clone"),
    // clang-format on
};

}  // namespace

std::span<const TAV::BindingEntry> ProjectBindingEntries() { return kProjectEntries; }

}  // namespace Root
