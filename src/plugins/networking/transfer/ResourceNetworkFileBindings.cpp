// The binding source of Networking.ResourceNetworkFile: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/networking/bind/BindingSources.h"
#include "plugins/networking/transfer/ResourceNetworkFile.h"

namespace Networking {

// clang-format off
NETWORKING_BINDING_SOURCE(ResourceNetworkFile,
    TAV_BINDING_ENTRIES(ResourceNetworkFile, "Networking.ResourceNetworkFile", NETWORKING_RESOURCE_NETWORK_FILE_MEMBERS))
// clang-format on

}  // namespace Networking
