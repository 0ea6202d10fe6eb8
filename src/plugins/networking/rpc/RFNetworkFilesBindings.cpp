// The binding source of Networking.RFNetworkFiles: its member table and the
// format operations under its class node. It stands beside the RPC
// connection, not beside the format in transfer/: its Connection field
// binds the RPC connection's class, whose folder is above transfer/.
#include "bind/LuaFamilies.h"
#include "plugins/networking/bind/BindingSources.h"
#include "plugins/networking/rpc/ConnectionRPC.h"
#include "plugins/networking/transfer/RFNetworkFiles.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace Networking {

// clang-format off
NETWORKING_BINDING_SOURCE(RFNetworkFiles,
    ROOT_FORMAT_MEMBER_SET_AT(RFNetworkFiles, "Networking.RFNetworkFiles")
    TAV_BINDING_ENTRIES(RFNetworkFiles, "Networking.RFNetworkFiles", NETWORKING_RF_NETWORK_FILES_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(RFNetworkFiles, "Networking.RFNetworkFiles", NETWORKING_RF_NETWORK_FILES_MEMBERS))
// clang-format on

}  // namespace Networking
