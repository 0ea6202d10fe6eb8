// The binding source of Networking.ConnectionRPC: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/networking/bind/BindingSources.h"
#include "model/api/APINode.h"
#include "model/resource/Resource.h"
#include "plugins/networking/rpc/ConnectionRPC.h"
#include "plugins/networking/rpc/NetworkFunction.h"

namespace Networking {

// clang-format off
NETWORKING_BINDING_SOURCE(ConnectionRPC,
    TAV_BINDING_ENTRIES(ConnectionRPC, "Networking.ConnectionRPC", NETWORKING_CONNECTION_RPC_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(ConnectionRPC, "Networking.ConnectionRPC", NETWORKING_CONNECTION_RPC_MEMBERS))
// clang-format on

}  // namespace Networking
