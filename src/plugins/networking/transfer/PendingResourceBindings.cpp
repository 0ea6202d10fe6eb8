// The binding source of Networking.PendingResource: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/networking/bind/BindingSources.h"
#include "plugins/networking/transfer/PendingResource.h"
#include "plugins/networking/transfer/RFNetworkFiles.h"
#include "plugins/root/resource/TemporaryFiles.h"

namespace Networking {

// clang-format off
NETWORKING_BINDING_SOURCE(PendingResource,
    TAV_BINDING_ENTRIES(PendingResource, "Networking.PendingResource", NETWORKING_PENDING_RESOURCE_MEMBERS))
// clang-format on

}  // namespace Networking
