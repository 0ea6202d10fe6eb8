/*
 * Defines the record's serialisation from the member table in its header.
 */
#include "plugins/networking/transfer/ResourceNetworkFile.h"

#include "base/SerialMembers.h"

namespace Networking {

TAV_DEFINE_SERIALIZE_FIELDS(ResourceNetworkFile, NETWORKING_RESOURCE_NETWORK_FILE_MEMBERS)

}  // namespace Networking
