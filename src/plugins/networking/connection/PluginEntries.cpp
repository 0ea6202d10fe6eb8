// The Networking plug-in's entry points and their binding source.
#include "plugins/networking/connection/PluginEntries.h"

#include "bind/LuaFamilies.h"
#include "plugins/networking/bind/BindingSources.h"
#include "plugins/networking/connection/Connection.h"

namespace Networking {

// The platform's sockets are ready without a start-up step: nothing to
// start, nothing that can fail, and a second call is as harmless as the first.
void Func_PluginInit() {}

void Func_PluginEnd() {}

void Func_PluginTerminate() { Connection::Set_Connections({}); }

// clang-format off
NETWORKING_BINDING_SOURCE(Plugin,
    TAV_BINDING_ENTRIES(Networking, "Networking", NETWORKING_NAMESPACE_MEMBERS))
// clang-format on

}  // namespace Networking
