// The binding source of Networking.ConnectionHTTP: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/networking/bind/BindingSources.h"
#include "model/map/MapStringVariant.h"
#include "model/stream/Stream.h"
#include "plugins/networking/http/ConnectionHTTP.h"

namespace Networking {

// clang-format off
NETWORKING_BINDING_SOURCE(ConnectionHTTP,
    TAV_BINDING_ENTRIES(ConnectionHTTP, "Networking.ConnectionHTTP", NETWORKING_CONNECTION_HTTP_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(ConnectionHTTP, "Networking.ConnectionHTTP", NETWORKING_CONNECTION_HTTP_MEMBERS))
// clang-format on

}  // namespace Networking
