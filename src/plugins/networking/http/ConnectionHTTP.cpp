#include "plugins/networking/http/ConnectionHTTP.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"

namespace Networking {

TAV_DEFINE_MEMBERS(ConnectionHTTP, NETWORKING_CONNECTION_HTTP_MEMBERS)
TAV_DEFINE_SERIALIZE_OBJECT(ConnectionHTTP, Connection, NETWORKING_CONNECTION_HTTP_MEMBERS)

void ConnectionHTTP::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

}  // namespace Networking
