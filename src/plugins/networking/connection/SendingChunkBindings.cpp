// The binding source of Networking.SendingChunk: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/networking/connection/SendingChunk.h"
#include "plugins/networking/bind/BindingSources.h"

namespace Networking {

// clang-format off
NETWORKING_BINDING_SOURCE(SendingChunk,
    TAV_BINDING_ENTRIES(SendingChunk, "Networking.SendingChunk", NETWORKING_SENDING_CHUNK_MEMBERS))
// clang-format on

}  // namespace Networking
