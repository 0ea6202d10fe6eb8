#pragma once
// Networking.ConnectionRPC: the remote-call link between a host and its
// clients, over a raw TCP (or TLS) connection and, where it can, a raw UDP
// one; it carries the calls of network functions and the resources that
// travel with them. The process-wide table of network functions by ID, its
// counter, and the counter of resource versions are the class's.
#include <cstdint>
#include <unordered_map>

#include "base/Array.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "plugins/networking/connection/Connection.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/transfer/PendingResource.h"

namespace Root {
class APINode;
class Resource;
}  // namespace Root

namespace Networking {

#define NETWORKING_RPC_MESSAGE_NAMES(X, T) \
  X(T, Null) X(T, Client_UDP) X(T, Server_UDP) X(T, Client_UDP_Received) X(T, Server_UDP_Received) X(T, RPC_Plain) \
  X(T, RPC_Counter)

// TimeLastSent is stored; the rest is compared only. The two statics are the
// call being dispatched. AddressIP and the byte totals are read from the raw
// connections.
// clang-format off
#define NETWORKING_CONNECTION_RPC_MEMBERS(X, C)                                                               \
  X(C, FIELD, Clients, TAV::Array<TAV::StrongPtr<ConnectionRPC>>, , state, field)                             \
  X(C, ARRAY, Clients, TAV::StrongPtr<ConnectionRPC>, member, TAV::kUnlinked)                                 \
  X(C, FIELD, Hosting, bool, false, state, field)                                                             \
  X(C, FIELD, Connected, bool, false, state, field)                                                           \
  X(C, FIELD, ConnectionTCP, TAV::StrongPtr<ConnectionRaw>, , state, field)                                   \
  X(C, FIELD, ConnectionUDP, TAV::StrongPtr<ConnectionRaw>, , state, field)                                   \
  X(C, FIELD, CanUDP, bool, false, state, field)                                                              \
  X(C, FIELD, ReceivedMessageConnection, TAV::StrongPtr<ConnectionRPC>, , static, accessors)                  \
  X(C, FIELD, ReceivedMessageFunction, TAV::StrongPtr<Root::APINode>, , static, accessors)                    \
  X(C, FIELD, AcceptedConnection, TAV::StrongPtr<ConnectionRPC>, , state, field)                              \
  X(C, FIELD, TimeLastSent, float, 0.f, kept, field)                                                          \
  X(C, FIELD, PendingResourcesSend, TAV::Array<PendingResource>, , state, field)                              \
  X(C, ARRAY, PendingResourcesSend, PendingResource, member, TAV::kUnlinked)                                  \
  X(C, FIELD, PendingResourcesReceive, TAV::Array<PendingResource>, , state, field)                           \
  X(C, ARRAY, PendingResourcesReceive, PendingResource, member, TAV::kUnlinked)                               \
  X(C, FIELD, ManagedResources, TAV::Array<TAV::WeakPtr<Root::Resource>>, , state, field)                     \
  X(C, ARRAY, ManagedResources, TAV::WeakPtr<Root::Resource>, member, TAV::kUnlinked)                         \
  X(C, FIELD, Domain, TAV::StrongPtr<TAV::Abstract>, , state, field)                                          \
  X(C, PROPERTY, AddressIP, getter)                                                                           \
  X(C, PROPERTY, TotalBytesSent, getter)                                                                      \
  X(C, PROPERTY, TotalBytesReceived, getter)                                                                  \
  NETWORKING_CONNECTION_VIRTUAL_ROWS(X, C, ConnectionRPC)                                                     \
  X(C, BIND, _New, TAV::Constructor<&ConnectionRPC::Func__New>)                                               \
  X(C, BIND, _Clone, TAV::Clone<ConnectionRPC>)
// clang-format on

class ConnectionRPC : public TAV::ApiObject<ConnectionRPC, Connection> {
 public:
  TAV_MEMBER_ENUM(Message, NETWORKING_RPC_MESSAGE_NAMES);
  // A network function's counter by the identity of its node.
  using Counters = std::unordered_map<const Root::APINode*, int32_t>;

  void Serialize(TAV::Serial* serial) override;
  // Only another RPC connection: every member.
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  // The Connection part, every compared member, the two counter maps.
  bool operator==(const ConnectionRPC& other) const;

  void Func_Tick() override {}
  void Func_Reset() override {}

  // ConnectionTCP's address; empty without one.
  String Get_AddressIP() const;
  // The totals of ConnectionTCP and ConnectionUDP, each counted when set.
  int64_t Get_TotalBytesSent() const;
  int64_t Get_TotalBytesReceived() const;

  TAV_DECLARE_MEMBERS(NETWORKING_CONNECTION_RPC_MEMBERS)
  // The counter last sent for each ordered, non-guaranteed function, and
  // the last one received for each.
  Counters mSendCounters;
  Counters mReceiveCounters;

  // Network-function nodes by ID (slot 0 stays empty), the last ID handed
  // out, and the last version number given to a resource sent.
  static TAV::Array<TAV::WeakPtr<Root::APINode>> sNetworkFunctions;
  static int32_t sLastNetworkFunctionID;
  static int32_t sLastResourceVersion;
};

}  // namespace Networking
