/*
 * Expands the member table into the connection's enum names, member definitions and field
 * comparison, and ties the native state's release to Destructor, which the C++ destructor runs
 * before the members themselves go.
 */
#include "plugins/networking/connection/ConnectionRaw.h"

#include "model/ArrayAccessors.h"

namespace Networking {

TAV_MEMBER_ENUM_NAMES(ConnectionRaw, ConnectionProtocol, NETWORKING_CONNECTION_PROTOCOL_NAMES);
TAV_DEFINE_MEMBERS(ConnectionRaw, NETWORKING_CONNECTION_RAW_MEMBERS)

ConnectionRaw::~ConnectionRaw() { Destructor(); }

void ConnectionRaw::Destructor() { mNative.reset(); }

void ConnectionRaw::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

bool ConnectionRaw::operator==(const ConnectionRaw& other) const {
  return Connection::operator==(other) && TAV_FIELDS_EQUAL(NETWORKING_CONNECTION_RAW_MEMBERS) &&
         mNative == other.mNative;
}

}  // namespace Networking
