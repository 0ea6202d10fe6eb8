#pragma once
// Networking.ConnectionRaw: one network endpoint, a TCP stream, a UDP
// datagram socket or a TLS connection over TCP, with its send buffer of
// chunks, its receive buffer, its framed messages and its status flags. Its
// native state (socket and TLS objects) is its own: a copy starts without
// one (NativeConnection.h).
#include <cstdint>
#include <string_view>

#include "base/Array.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "model/stream/StreamMemory.h"
#include "plugins/networking/connection/Connection.h"
#include "plugins/networking/connection/Framing.h"
#include "plugins/networking/connection/NativeConnection.h"
#include "plugins/networking/connection/SendingChunk.h"
#include "plugins/networking/connection/TickTime.h"

namespace Networking {

#define NETWORKING_CONNECTION_PROTOCOL_NAMES(X, T) X(T, TCP) X(T, UDP) X(T, TLS)

// Nothing is stored; everything is compared. The native state sits after
// the table, outside it.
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
  X(C, ARRAY, BufferSendChunks, SendingChunk, member, TAV::kUnlinked)                                    \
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
  X(C, BIND, Create, TAV::Function<&ConnectionRaw::Func_Create>)                                         \
  X(C, BIND, ImportAddress, TAV::Function<&ConnectionRaw::Func_ImportAddress>)                           \
  X(C, BIND, ImportCertificate, TAV::Function<&ConnectionRaw::Func_ImportCertificate>)                   \
  X(C, BIND, ImportKey, TAV::Function<&ConnectionRaw::Func_ImportKey>)                                   \
  X(C, BIND, Connect, (TAV::Function<&ConnectionRaw::Func_Connect, TAV::Literal{""}, TAV::Literal{""}>)) \
  X(C, BIND, Host, (TAV::Function<&ConnectionRaw::Func_Host, TAV::Literal{""}, TAV::Literal{""}>))       \
  X(C, BIND, Accept, TAV::Function<&ConnectionRaw::Func_Accept>)                                         \
  X(C, BIND, Close, TAV::Function<&ConnectionRaw::Func_Close>)                                           \
  X(C, BIND, SendStream, TAV::Function<&ConnectionRaw::Func_SendStream>)                                 \
  X(C, BIND, SendString, TAV::Function<&ConnectionRaw::Func_SendString>)                                 \
  X(C, BIND, SendMessage, TAV::Function<&ConnectionRaw::Func_SendMessage>)                               \
  X(C, BIND, ReceiveMessage, TAV::Function<&ConnectionRaw::Func_ReceiveMessage>)                         \
  NETWORKING_CONNECTION_VIRTUAL_ROWS(X, C, ConnectionRaw)                                                \
  X(C, BIND, _New, TAV::Constructor<&ConnectionRaw::Func__New>)                                          \
  X(C, BIND, _Clone, TAV::Clone<ConnectionRaw>)
// clang-format on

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
  // Only another raw connection: every property (not the native state).
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  // The Connection part first (Owner), then every member in order, then the
  // native state as the same object or none.
  bool operator==(const ConnectionRaw& other) const;

  // Closes what is open, drops what was received (what is queued stays) and
  // makes the socket, or the TLS endpoint with its seeded generator.
  bool Func_Create(Enum_ConnectionProtocol protocol);
  // Resolves the name (IPv4) and keeps it with the address; an unresolved
  // name changes nothing.
  void Func_ImportAddress(const String& name, int32_t port);
  // The PEM text as the certificate chain (a client's trusted authority, a
  // host's own chain) or the private key; a text that does not parse leaves none.
  bool Func_ImportCertificate(const String& text);
  bool Func_ImportKey(const String& text);
  // True for a port of 0..65535; otherwise false, said at Warning ("Invalid
  // port: "): a larger one would wrap onto another port. Connect and Host
  // ask it first, for RPC and HTTP connections too.
  static bool PortInRange(int32_t port);
  // Starts a client connection; a TLS client verifies the server against the
  // certificate, else the system's authorities, by the host name (else the
  // address's name); the certificate "insecure" verifies nothing.
  bool Func_Connect(const String& address, int32_t port, Enum_ConnectionProtocol protocol, const String& certificate,
                    const String& hostname);
  // Binds (port 0: the system chooses, and Port says which) and listens; a
  // UDP host stays bound and receives, but answers false.
  bool Func_Host(const String& address, int32_t port, Enum_ConnectionProtocol protocol, const String& certificate,
                 const String& key);
  // The next client waiting on a listening connection, empty when none.
  TAV::StrongPtr<ConnectionRaw> Func_Accept();
  // Releases the socket and TLS objects; buffers, counters, address,
  // certificate and key stay.
  void Func_Close();
  // Queue bytes to send as one chunk each: the stream's whole content, the
  // text's bytes, or one framed message (Framing.h).
  void Func_SendStream(Root::Stream& data, Root::StreamMemory& metadata);
  void Func_SendString(const String& text, Root::StreamMemory& metadata);
  void Func_SendMessage(int32_t id, Root::Stream& data, Root::StreamMemory& metadata);
  // The same with `head` before the stream's bytes in the payload, without
  // joining the two first (the RPC link's calls: their fields, then the
  // arguments). The stream must give its bytes (ReadRawAt).
  void SendMessageAfter(int32_t id, std::string_view head, Root::Stream& data, Root::StreamMemory& metadata);
  // Whether QueueWritten may queue now: the send buffer's position stands at
  // its end (a script may have moved it back), and nothing is logged.
  bool AppendsAtEnd();
  // Queues at the end of the send buffer a frame of `id` whose payload is
  // `headSize` bytes, which the caller writes at the place returned (valid
  // until the buffer next changes), then what `write` writes into a memory
  // stream flagged `flags` that holds the send buffer's own store: the
  // bytes are written once, where they are sent from. The writer must not
  // touch this connection. Room for `expected` bytes of it is made first;
  // `written` is how many it wrote. Null, with nothing queued, when that
  // stream has an error (its text in `error`) or the frame is larger than a
  // frame may be (said).
  uint8_t* QueueWritten(int32_t id, size_t headSize, int64_t expected,
                        void (*write)(Root::StreamMemory& record, const void* context), const void* context,
                        Root::StreamMemory::Enum_StreamMemoryFlags flags, int64_t& written, String& error);
  // Takes the next complete message of the receive buffer into
  // ReceivedMessageID and ReceivedMessageData; false (ID -1) when there is
  // none. A frame no peer of ours sends closes the connection.
  bool Func_ReceiveMessage();
  // The same in two steps, for a reader that copies only what it needs of
  // the payload: the next complete message, left in the receive buffer
  // (`frame` points into it until the buffer next changes; false as above,
  // ReceivedMessageID then -1), and its taking, which sets
  // ReceivedMessageID and copies the payload into ReceivedMessageData only
  // when `keep` (otherwise that is left empty).
  bool NextMessage(Frame& frame);
  void TakeMessage(const Frame& frame, bool keep);
  // The unread bytes of the receive buffer (from BufferReceiveOffset; none
  // when a script set the offset outside the buffer), and their release once
  // a reader of its own (the HTTP client) has taken `count` of them: the
  // buffer empties when all is read, else its consumed front goes by the
  // rule that bounds it.
  std::string_view UnreadReceived();
  void TakeReceived(int64_t count);

  // The next piece of what a TCP stream's socket holds (256 KiB at most),
  // read into the receive buffer as the tick reads it, for an owner that
  // took every message there and has time left (the RPC link's dispatch):
  // false when nothing was read (nothing waits, the buffer is full, another
  // kind of connection, or it closed).
  bool ReceiveMore();

  void Func_Tick() override;
  // A raw connection has nothing to reset.
  void Func_Reset() override {}

  // The address as the peer's (AddressIP, Port and, for TCP and UDP, the
  // address connects, binds and relayed sends use).
  void SetAddress(const platform::net::Address& address);
  // Binds the socket to the address and listens (TCP). A datagram host binds
  // only, without the raw host's complaint, when the caller asks for that.
  bool Bind(bool datagramHost = false);
  // Connects the socket to the address (for UDP: fixes the peer).
  bool ConnectSocket();
  // Makes this connection a UDP peer that sends through the relay's socket
  // to the address and receives what the relay routes to it.
  bool SetRelay(const TAV::StrongPtr<ConnectionRaw>& relay, const platform::net::Address& address);

  TAV_DECLARE_MEMBERS(NETWORKING_CONNECTION_RAW_MEMBERS)
  NativeSlot mNative;
  // Set by an owner that takes the receive buffer's messages as they arrive
  // and reads on with ReceiveMore (the RPC link): the tick then reads a
  // stream a piece at a time too, so that what the owner takes is still in
  // the cache. A run-time setting of this object, not compared.
  bool mReadsInPieces = false;

  // Unread received bytes that every connection may hold, and what all of
  // them together may hold beyond that: one connection stops at one frame
  // of the largest size, but a host accepts any number of peers, and each
  // could keep a frame it never ends (settable for tests).
  static constexpr int64_t kUnreadOwn = int64_t{1} << 20;
  static inline int64_t sUnreadShared = int64_t{1} << 30;

 private:
  // The native state, made when first needed.
  NativeConnection& Native();
  // Enters a chunk of `size` bytes at the send buffer's position, with room
  // for them in its store; the store to append them to in place when the
  // position stands at the end, else null (the stream's own writes then).
  String* QueueChunk(int64_t size, const Root::StreamMemory& metadata);
  // SendMessageAfter's work, which Func_SendMessage does without a head:
  // the common case in full, else every other.
  bool QueueSmallFrame(int32_t id, std::string_view head, Root::Stream& data, const Root::StreamMemory& metadata);
  void QueueMessage(int32_t id, std::string_view head, Root::Stream& data, Root::StreamMemory& metadata);
  // The tick's steps; false when the tick ends there.
  bool StepHandshake(NativeConnection& native);
  void HandshakeFailed(NativeConnection& native, int code);
  bool PollSocket(NativeConnection& native);
  // Sends what is queued; over TLS record after record while the socket
  // takes them and the budget lasts.
  bool SendPending(NativeConnection& native, const TickBudget& budget);
  // The end of the range to send now; skips suppressed pieces at the send position.
  int64_t SendEnd();
  // Removes the first pieces of the send buffer's list at once.
  void DropChunks(int count);
  // Where a UDP range from start must end to fit one datagram.
  int64_t DatagramEnd(int64_t start, int64_t end) const;
  // Drops the sent front of the send buffer, shifting the pieces' offsets.
  void DropSent();
  // Appends what arrived: one datagram, or a stream's pending bytes (at
  // most `most` of them).
  void ReceivePending(NativeConnection& native, int64_t most = INT64_MAX);
  // Appends the next record; false when none is left to read this tick
  // (none has arrived, the receive buffer is full, or the connection closed).
  bool ReceiveTls(NativeConnection& native);
};

}  // namespace Networking
