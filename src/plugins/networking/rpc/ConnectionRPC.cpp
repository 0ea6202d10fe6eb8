/*
 * Expands the member table of ConnectionRPC into its definitions and answers address and traffic
 * queries from its TCP and UDP connections, either of which may be absent.
 */
#include "plugins/networking/rpc/ConnectionRPC.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/resource/Resource.h"

namespace Networking {

TAV_MEMBER_ENUM_NAMES(ConnectionRPC, Message, NETWORKING_RPC_MESSAGE_NAMES);
TAV_DEFINE_MEMBERS(ConnectionRPC, NETWORKING_CONNECTION_RPC_MEMBERS)
TAV_DEFINE_SERIALIZE_OBJECT(ConnectionRPC, Connection, NETWORKING_CONNECTION_RPC_MEMBERS)

void ConnectionRPC::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

// The two counter members are compared beside the table's fields, so objects with equal fields but
// different counters are unequal.
bool ConnectionRPC::operator==(const ConnectionRPC& other) const {
  return Connection::operator==(other) && TAV_FIELDS_EQUAL(NETWORKING_CONNECTION_RPC_MEMBERS) &&
         mSendCounters == other.mSendCounters && mReceiveCounters == other.mReceiveCounters;
}

String ConnectionRPC::Get_AddressIP() const { return m_ConnectionTCP ? m_ConnectionTCP->m_AddressIP : String(); }

// An absent connection counts as 0: 100 bytes over TCP with no UDP connection give 100.
int64_t ConnectionRPC::Get_TotalBytesSent() const {
  return (m_ConnectionTCP ? m_ConnectionTCP->m_TotalBytesSent : 0) +
         (m_ConnectionUDP ? m_ConnectionUDP->m_TotalBytesSent : 0);
}

int64_t ConnectionRPC::Get_TotalBytesReceived() const {
  return (m_ConnectionTCP ? m_ConnectionTCP->m_TotalBytesReceived : 0) +
         (m_ConnectionUDP ? m_ConnectionUDP->m_TotalBytesReceived : 0);
}

}  // namespace Networking
