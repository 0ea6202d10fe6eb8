#pragma once
// Networking.ConnectionRaw: one network endpoint, a TCP stream, a UDP
// datagram socket or a TLS connection over TCP, with its send buffer of
// chunks, its receive buffer, its framed messages and its status flags. Its
// native state (socket and TLS objects) is its own: a copy starts without
// one (NativeConnection.h).
#include <cstdint>

#include "base/Array.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "model/stream/StreamMemory.h"
#include "plugins/networking/connection/Connection.h"
#include "plugins/networking/connection/NativeConnection.h"
#include "plugins/networking/connection/SendingChunk.h"

namespace Networking {

#define NETWORKING_CONNECTION_PROTOCOL_NAMES(X, T) X(T, TCP) X(T, UDP) X(T, TLS)

// Nothing is stored; everything is compared. The native state sits between
// BufferSendChunks and RelaySend, outside the table.
// clang-format off
#define NETWORKING_CONNECTION_RAW_MEMBERS(X, C)                                                          \
  X(C, FIELD, Hosting, bool, false, state, field)                                                        \
  X(C, FIELD, AddressName, String, , state, field)                                                       \
  X(C, FIELD, AddressIP, String, , state, field)                                                         \
  X(C, FIELD, Port, int32_t, 0, state, field)                                                            \
  X(C, FIELD, Protocol, Enum_ConnectionProtocol, Enum_ConnectionProtocol::E_TCP, state, field)           \
  X(C, FIELD, Listening, bool, false, state, field)                                                      \
  X(C, FIELD, BufferSend, Root::StreamMemory, , state, field)                                            \
  X(C, FIELD, BufferReceive, Root::StreamMemory, , state, field)                                         \
  X(C, FIELD, BufferSendOffset, int32_t, 0, state, field)                                                \
  X(C, FIELD, BufferSendLastSize, int32_t, 0, state, field)                                              \
  X(C, FIELD, BufferReceiveOffset, int32_t, 0, state, field)                                             \
  X(C, FIELD, BufferSendChunks, TAV::Array<SendingChunk>, , state, field)                                \
  X(C, ARRAY, BufferSendChunks, SendingChunk, member, TAV::kUnlinked)
#define NETWORKING_CONNECTION_RAW_MORE_MEMBERS(X, C)                                                     \
  X(C, FIELD, RelaySend, TAV::StrongPtr<ConnectionRaw>, , state, field)                                  \
  X(C, FIELD, RelayReceive, TAV::Array<TAV::StrongPtr<ConnectionRaw>>, , state, field)                   \
  X(C, ARRAY, RelayReceive, TAV::StrongPtr<ConnectionRaw>, member, TAV::kUnlinked)                       \
  X(C, FIELD, StatusReceive, bool, false, state, field)                                                  \
  X(C, FIELD, StatusSend, bool, false, state, field)                                                     \
  X(C, FIELD, StatusError, bool, false, state, field)                                                    \
  X(C, FIELD, ReceivedMessageID, int32_t, 0, state, field)                                               \
  X(C, FIELD, ReceivedMessageData, Root::StreamMemory, , state, field)                                   \
  X(C, FIELD, TotalBytesSent, int64_t, 0, state, field)                                                  \
  X(C, FIELD, TotalBytesReceived, int64_t, 0, state, field)                                              \
  NETWORKING_CONNECTION_VIRTUAL_ROWS(X, C, ConnectionRaw)                                                \
  X(C, BIND, _New, TAV::Constructor<&ConnectionRaw::Func__New>)                                          \
  X(C, BIND, _Clone, TAV::Clone<ConnectionRaw>)
// clang-format on
#define NETWORKING_CONNECTION_RAW_ALL_MEMBERS(X, C) \
  NETWORKING_CONNECTION_RAW_MEMBERS(X, C) NETWORKING_CONNECTION_RAW_MORE_MEMBERS(X, C)

class ConnectionRaw : public TAV::ApiObject<ConnectionRaw, Connection> {
 public:
  TAV_MEMBER_ENUM(ConnectionProtocol, NETWORKING_CONNECTION_PROTOCOL_NAMES);

  ConnectionRaw() = default;
  ConnectionRaw(const ConnectionRaw&) = default;
  // Every property; the native state stays the target's own, emptied
  // (NativeSlot), and the arrays of a self-assignment stay as they are.
  ConnectionRaw& operator=(const ConnectionRaw&) = default;
  // Destructor, then the members, then the Connection part.
  ~ConnectionRaw() override;

  // Releases the native state.
  void Destructor();
  // Nothing of its own is stored: the Connection part.
  void Serialize(TAV::Serial* serial) override;
  // Only another raw connection: every property (not the native state).
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  // The Connection part first (Owner), then every member in order, the
  // native state as the same object or none.
  bool operator==(const ConnectionRaw& other) const;

  void Func_Tick() override;
  // A raw connection has nothing to reset.
  void Func_Reset() override {}

  TAV::WeakPtr<ConnectionRaw> GetWeakThis() const { return GetThis(); }

  TAV_DECLARE_MEMBERS(NETWORKING_CONNECTION_RAW_MEMBERS)
  NativeSlot mNative;
  TAV_DECLARE_MEMBERS(NETWORKING_CONNECTION_RAW_MORE_MEMBERS)
};

}  // namespace Networking
