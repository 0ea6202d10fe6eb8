// The binding source of Networking.RequestResult: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/networking/bind/BindingSources.h"
#include "plugins/networking/http/ConnectionHTTP.h"
#include "plugins/networking/http/RequestResult.h"

namespace Networking {

// clang-format off
NETWORKING_BINDING_SOURCE(RequestResult,
    TAV_BINDING_ENTRIES(RequestResult, "Networking.RequestResult", NETWORKING_REQUEST_RESULT_MEMBERS))
// clang-format on

}  // namespace Networking
