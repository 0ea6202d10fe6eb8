// The binding source of Networking.ConnectionRaw: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/bind/BindingSources.h"

namespace Networking {

// clang-format off
NETWORKING_BINDING_SOURCE(ConnectionRaw,
    TAV_BINDING_ENTRIES(ConnectionRaw, "Networking.ConnectionRaw", NETWORKING_CONNECTION_RAW_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(ConnectionRaw, "Networking.ConnectionRaw", NETWORKING_CONNECTION_RAW_MEMBERS))
// clang-format on

}  // namespace Networking
