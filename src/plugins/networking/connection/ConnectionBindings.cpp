// The binding source of Networking.Connection: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/networking/connection/Connection.h"
#include "plugins/networking/bind/BindingSources.h"

namespace Networking {

// clang-format off
NETWORKING_BINDING_SOURCE(Connection,
    TAV_BINDING_ENTRIES(Connection, "Networking.Connection", NETWORKING_CONNECTION_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Connection, "Networking.Connection", NETWORKING_CONNECTION_MEMBERS))
// clang-format on

}  // namespace Networking
