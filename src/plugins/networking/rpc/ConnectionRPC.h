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
#include "plugins/networking/connection/TickTime.h"
#include "plugins/networking/transfer/PendingResource.h"

namespace Root {
class APINode;
class Resource;
}  // namespace Root

namespace Networking {

// The link's own network functions, in the order they are registered.
#define NETWORKING_RPC_NETWORK_FUNCTIONS(X) X(NetNoOp) X(NetResourceRequest) X(NetResourceSize) X(NetResourceChunk)
// A network function's two entries: the node's receive stub and its
// "_Send_" node's sender (NETWORKING_NETWORK_FUNCTION, rpc/NetworkFunction.h).
#define NETWORKING_RPC_NETWORK_FUNCTION_ROWS(X, C, Name)            \
  X(C, BIND, Name, (NETWORKING_NETWORK_FUNCTION(Name)))             \
  X(C, BIND, _Send_##Name, (NETWORKING_NETWORK_FUNCTION(Name)::Sender))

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
  X(C, BIND, Host, (TAV::Function<&ConnectionRPC::Func_Host, TAV::Literal{""}, TAV::Literal{""}>))            \
  X(C, BIND, Connect, (TAV::Function<&ConnectionRPC::Func_Connect, TAV::Literal{""}, TAV::Literal{""}>))      \
  X(C, BIND, Close, TAV::Function<&ConnectionRPC::Func_Close>)                                                \
  X(C, BIND, SendRPC, TAV::Function<&ConnectionRPC::Func_SendRPC>)                                            \
  X(C, BIND, ProcessConnection, TAV::Function<&ConnectionRPC::Func_ProcessConnection>)                        \
  X(C, BIND, PrepareResource, TAV::Function<&ConnectionRPC::Func_PrepareResource>)                            \
  NETWORKING_RPC_NETWORK_FUNCTION_ROWS(X, C, NetNoOp)                                                         \
  NETWORKING_RPC_NETWORK_FUNCTION_ROWS(X, C, NetResourceRequest)                                              \
  NETWORKING_RPC_NETWORK_FUNCTION_ROWS(X, C, NetResourceSize)                                                 \
  NETWORKING_RPC_NETWORK_FUNCTION_ROWS(X, C, NetResourceChunk)                                                \
  NETWORKING_CONNECTION_VIRTUAL_ROWS(X, C, ConnectionRPC)                                                     \
  X(C, BIND, _New, TAV::Constructor<&ConnectionRPC::Func__New>)                                               \
  X(C, BIND, _Clone, TAV::Clone<ConnectionRPC>)
// clang-format on

class ConnectionRPC;

// The node of each of the link's network functions, while a registry that
// holds it runs: what its sender hands to Func_SendRPC.
#define NETWORKING_DECLARE_NETWORK_FUNCTION_HANDLE(Name) \
  extern TAV::StrongPtr<Root::APINode> g_function_Networking_ConnectionRPC_##Name;
NETWORKING_RPC_NETWORK_FUNCTIONS(NETWORKING_DECLARE_NETWORK_FUNCTION_HANDLE)
#undef NETWORKING_DECLARE_NETWORK_FUNCTION_HANDLE

// The sender of a network function over `Body`: the link, then the body's
// arguments; true when the call was handed to a raw connection.
template <auto Body> struct SenderType;
template <class... A, void (*Body)(A...)> struct SenderType<Body> {
  using Type = bool (*)(TAV::StrongPtr<ConnectionRPC>, A...);
};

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

  // The link (Link.cpp). Host listens on the address and port (over TLS
  // with a certificate, else over TCP beside a UDP endpoint on the same
  // port); false when the stream listener could not be set up. Connect
  // starts a client; Connected follows in a tick. Close ends the link and
  // leaves its host's Clients; the object may host or connect again.
  bool Func_Host(const String& address, int32_t port, const String& certificate, const String& key);
  bool Func_Connect(const String& address, int32_t port, const String& certificate, const String& hostname);
  void Func_Close();
  // Accepts (a host), processes, keeps alive, and completes a client's
  // connection with the UDP handshake.
  void Func_Tick() override;
  // Resets the raw connections and forgets the link's resources and Domain.
  void Func_Reset() override;
  // Dispatches at most one message received on `raw` for `connection`,
  // with ReceivedMessageConnection set meanwhile (and restored after: a
  // nested dispatch gives the outer one its link back).
  static void Func_ProcessConnection(TAV::StrongPtr<ConnectionRPC> connection, TAV::StrongPtr<ConnectionRaw> raw);

  // Remote calls (RemoteCalls.cpp). Gives the node an ID when it has none
  // and enters it in the table; an ID held by another live node stops the
  // program naming both.
  static void Func_RegisterNetworkFunction(TAV::StrongPtr<Root::APINode> function);
  // Sends one call of the function on this link; false, logged, when the
  // link, the flags or the arguments do not allow it.
  bool Func_SendRPC(TAV::StrongPtr<Root::APINode> function, Root::Stream& arguments, Root::StreamMemory& metadata);
  // What writes a call's arguments into its record (a network function's
  // sender, NetworkFunction.h): `write` given `context`, and the record's
  // size when the arguments are plain values (numbers, texts, arrays of
  // numbers), which write nothing but their bytes; else -1.
  struct ArgumentWriter {
    void (*write)(Root::StreamMemory& record, const void* context);
    const void* context;
    int64_t plainBytes;
  };
  // Sends one call of the function with the arguments the writer writes,
  // as Func_SendRPC sends that record with empty metadata; plain arguments
  // are written straight into the send buffer after the call's fields
  // when it can take them there (ConnectionRaw::QueueWritten), not into a
  // record of their own first.
  bool SendCall(const TAV::StrongPtr<Root::APINode>& function, const ArgumentWriter& writer);

  // Resource transfer (Transfer.cpp). Shares the resource on this link
  // (its network format made, bound here as the creator's and listing its
  // files; every other format and the data object muted, so that what is
  // written of it is its description), or with `prepare` false restores
  // what was muted.
  void Func_PrepareResource(TAV::StrongPtr<Root::Resource> resource, bool prepare);
  // Sends the next chunk of the first sending entry while the TCP send
  // buffer is empty; entries whose format has gone or expired are dropped.
  void PumpResources();

  // The network functions' bodies (NetworkFunctions.cpp, the resource
  // transfer's in Transfer.cpp) and their senders.
  static void Func_NetNoOp();
  static void Func_NetResourceRequest(int32_t ID);
  static void Func_NetResourceSize(int32_t ID, const TAV::Array<int64_t>& sizes);
  static void Func_NetResourceChunk(int32_t ID, int32_t version, int32_t file, int64_t offset,
                                    const TAV::Array<uint8_t>& data);
  template <auto Body> using SenderOf = typename SenderType<Body>::Type;
#define NETWORKING_DECLARE_SENDER(Name) static const SenderOf<&Func_##Name> Func__Send_##Name;
  NETWORKING_RPC_NETWORK_FUNCTIONS(NETWORKING_DECLARE_SENDER)
#undef NETWORKING_DECLARE_SENDER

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
  // The invalid messages received in a row; too many close the link.
  int mInvalidInARow = 0;
  // The steady time between the link's ticks, which the keep-alive counts.
  TickClock mTickClock;
  // When it last dispatched a message: it ticks in every frame a while after.
  TickLinger mLinger;

  // Network-function nodes by ID (slot 0 stays empty), the last ID handed
  // out, and the last version number given to a resource sent.
  static TAV::Array<TAV::WeakPtr<Root::APINode>> sNetworkFunctions;
  static int32_t sLastNetworkFunctionID;
  static int32_t sLastResourceVersion;

 private:
  // Runs a received call (message kind RPC_Plain or RPC_Counter); false,
  // logged, when the call was invalid (not one this side runs from that
  // peer, or its fields or arguments beyond the message). The call is the
  // next message of `raw` (`frame`, ConnectionRaw::NextMessage), which is
  // taken once its argument record is copied out, before anything runs.
  static bool ReceiveCall(const TAV::StrongPtr<ConnectionRPC>& connection, ConnectionRaw& raw, const Frame& frame);
  // Where a call goes and its fields before the arguments: the ID, the
  // counter, and 4 bytes for the arguments' length (set as it is queued).
  struct CallRoute {
    ConnectionRaw* channel = nullptr;
    int32_t kind = 0;
    bool redundant = false;
    char head[10] = {};
    size_t headSize = 0;
  };
  // Func_SendRPC's checks of the link and the function's flags, and its
  // route (a counted call takes its counter here); false, logged, when the
  // call may not go. `size` is the arguments' size, for the verbose log.
  bool RouteCall(const TAV::StrongPtr<Root::APINode>& function, int64_t size, CallRoute& route);
  // Queues the call routed so with its record (the arguments' length set).
  bool QueueCall(CallRoute& route, const TAV::StrongPtr<Root::APINode>& function, Root::Stream& arguments,
                 Root::StreamMemory& metadata);
};

}  // namespace Networking
