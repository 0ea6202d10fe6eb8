#include "plugins/networking/connection/SendingChunk.h"

#include "base/SerialMembers.h"

namespace Networking {

// Every field is running state: the chunk stores nothing.
TAV_DEFINE_SERIALIZE_FIELDS(SendingChunk, NETWORKING_SENDING_CHUNK_MEMBERS)

}  // namespace Networking
