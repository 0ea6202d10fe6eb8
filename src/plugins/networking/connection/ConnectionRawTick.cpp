// A raw connection's traffic: the send buffer with its chunks, the framing of
// messages, the receive buffer, and the per-frame tick that finishes a TLS
// handshake, polls the socket without waiting, sends what is queued and
// appends what arrived (routing a UDP server's datagrams to its relayed peers).
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <typeinfo>

#include "base/Bytes.h"
#include "base/Log.h"
#include "model/log/SystemLogOptions.h"
#include "model/system/SystemInfo.h"
#include "platform/net/Sockets.h"
#include "platform/net/Tls.h"
#include "platform/sys/Clock.h"
#include "plugins/networking/connection/BufferStores.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/connection/Framing.h"

namespace Networking {

namespace net = platform::net;

namespace {

// Where datagrams that nobody keeps are read away to.
uint8_t gRawDiscardedByte[1];

// The most a stream's read takes at once for an owner that takes messages
// as they arrive and reads on itself (mReadsInPieces, ReceiveMore). What a
// busy socket holds can be megabytes: read whole, it went into memory the
// cache no longer held, and its messages were copied out from there again;
// a piece this large is read into the buffer where the last one was taken
// from, while the cache holds it. (For any other owner the tick reads what
// is there: a reader that takes messages once per frame would wait a frame
// for each piece.)
constexpr int64_t kStreamReadPiece = 256 * 1024;

// Empties a buffer that `next` bytes are to fill: a store grown past
// kKeptCapacity and more than twice what they need is given back (kept a
// short while for the next buffer that fills, BufferStores.h): one large
// frame must not keep its memory for the life of the connection.
void EmptyBuffer(Root::StreamMemory& buffer, int64_t next = 0) {
  const size_t capacity = buffer.Get_Data().capacity();
  if (capacity > kKeptCapacity && capacity / 2 > static_cast<size_t>(next))
    ReleaseStore(buffer);
  else
    buffer.Func_Clear();
}

// The consumed front of a buffer is dropped once it is as large as what
// remains (and not small): each byte moves a bounded number of times, and a
// link that never drains completely does not grow without end. The rest
// moves within the store, which stays for the bytes to come: a send buffer
// gives its store back once all is sent, a receive buffer once all is read,
// or here when the store is large and more than twice what the rest and the
// `incoming` bytes about to join it need. True when it dropped.
bool DropConsumed(Root::StreamMemory& buffer, int32_t& offset, int64_t incoming = -1) {
  const int64_t size = buffer.Get_Size();
  if (offset < 64 * 1024 || offset > size || offset < size - offset) return false;
  const size_t capacity = buffer.Get_Data().capacity();
  const int64_t rest = size - offset;
  const bool release =
      incoming >= 0 && capacity > kKeptCapacity && capacity / 2 > static_cast<size_t>(rest + incoming);
  if (release)
    ShrinkStore(buffer, offset, incoming);
  else
    buffer.DropFront(offset, false);
  buffer.Set_Seek(rest);
  offset = 0;
  return true;
}

// Makes way for `incoming` bytes to join a connection's receive buffer: its
// taken front goes by the rule above, here rather than as each message is
// taken, and only once the store has no room for them after its end: moving
// the unread part is a pass over it, and the buffer empties at the next
// message boundary anyway. A busy stream then moves its unread part once
// per filling of the store and keeps the store it goes on needing.
void MakeReceiveRoom(ConnectionRaw& connection, int64_t incoming) {
  Root::StreamMemory& buffer = connection.m_BufferReceive;
  if (buffer.Get_Size() + incoming <= static_cast<int64_t>(buffer.Get_Data().capacity())) return;
  DropConsumed(buffer, connection.m_BufferReceiveOffset, incoming);
}

// The bytes of the connection's receive buffer not yet taken.
int64_t Unread(ConnectionRaw& connection) {
  const int64_t size = connection.m_BufferReceive.Get_Size();
  const int64_t offset = connection.m_BufferReceiveOffset;
  return offset >= 0 && offset <= size ? size - offset : size;
}

// What the other live connections hold unread beyond their own allowance.
int64_t UnreadSharedByOthers(const ConnectionRaw& connection) {
  int64_t shared = 0;
  for (const TAV::WeakPtr<Connection>& weak : Connection::Get_Connections()) {
    const TAV::StrongPtr<Connection> other = weak.lock();
    auto* raw = dynamic_cast<ConnectionRaw*>(other.Ptr());
    if (raw && raw != &connection) shared += std::max<int64_t>(Unread(*raw) - ConnectionRaw::kUnreadOwn, 0);
  }
  return shared;
}

// How many more bytes the connection's receive buffer takes, for `wanted`
// more: up to one frame of the largest size unread, and beyond its own
// allowance only what the process's shared allowance has left (the others
// are counted only then: a link of small messages never holds that much).
int64_t ReceiveRoom(ConnectionRaw& connection, int64_t wanted) {
  const int64_t unread = Unread(connection);
  const int64_t room = kMaxFrameLength + kFrameHeader - unread;
  if (unread + wanted <= ConnectionRaw::kUnreadOwn) return room;
  const int64_t shared = std::max<int64_t>(ConnectionRaw::sUnreadShared - UnreadSharedByOthers(connection), 0);
  return std::min(room, ConnectionRaw::kUnreadOwn + shared - unread);
}

// Whether the stream is as a new one is: no bytes, position 0, no pointers,
// no flags, no error text (what a copy takes). Its bytes are read where its
// serialisers hold them: this is asked once per message queued.
// The five tests are joined into one, with one branch: a queued message
// asks them all.
bool IsPristine(const Root::StreamMemory& stream) {
  const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& pointers = stream.Get_StrongPointers();
  return (stream.Get_SerialRead().GetData()->size() | static_cast<uint32_t>(stream.Get_SerialRead().Position()) |
          (reinterpret_cast<uintptr_t>(pointers.end()) - reinterpret_cast<uintptr_t>(pointers.begin())) |
          static_cast<uint64_t>(stream.Get_Flags()) | stream.Error.size()) == 0;
}

// The bytes of a memory stream, where its serialisers hold them; null for
// another stream (read by its own rule).
const String* MemoryBytes(const Root::Stream& data) {
  if (typeid(data) != typeid(Root::StreamMemory)) return nullptr;
  return static_cast<const Root::StreamMemory&>(data).Get_SerialRead().GetData();
}

// The first and the last `N` bytes of a block of `N` to 2 `N` bytes.
template <size_t N> [[gnu::always_inline]] inline void CopyEnds(uint8_t* to, const uint8_t* from, size_t size) {
  std::memcpy(to, from, N);
  std::memcpy(to + size - N, from + size - N, N);
}

// memcpy of a small block (up to TAV::kCopyPiece bytes) written out here:
// for the few dozen bytes of a typical message the call took a quarter of
// the time of queueing it. Blocks of 32 bytes, the last one ending at the
// end (over part of the one before: up to 64 bytes are two blocks, with no
// loop); source and target do not overlap.
[[gnu::always_inline]] inline void CopySmall(uint8_t* to, const uint8_t* from, size_t size) {
  if (size > 64) {
    for (size_t at = 0; at + 32 < size; at += 32) std::memcpy(to + at, from + at, 32);
    std::memcpy(to + size - 32, from + size - 32, 32);
  } else if (size >= 32) {
    CopyEnds<32>(to, from, size);
  } else if (size >= 16) {
    CopyEnds<16>(to, from, size);
  } else if (size >= 8) {
    CopyEnds<8>(to, from, size);
  } else if (size >= 4) {
    CopyEnds<4>(to, from, size);
  } else {
    for (size_t at = 0; at < size; ++at) to[at] = from[at];
  }
}

}  // namespace

// ---- queueing ----

// Inline in the senders (the common case of a message does not come here:
// QueueSmallFrame).
[[gnu::always_inline]] inline String* ConnectionRaw::QueueChunk(int64_t size, const Root::StreamMemory& metadata) {
  // The send buffer's bytes, where its serialisers hold them: each call of
  // the stream's own would check and place its cursors again.
  String* bytes = m_BufferSend.Get_SerialWrite().GetData();
  // The first bytes queued go in the next frame, not at the next due tick;
  // while bytes wait, each tick asks for the next itself.
  if (bytes->empty()) TickNextFrame();
  const int64_t at = m_BufferSend.Get_Seek();
  const int64_t end = at + size;
  if (end > static_cast<int64_t>(bytes->capacity())) [[unlikely]]
    EnsureStore(m_BufferSend, end);
  // A place and a size in the one send buffer; most pieces come without
  // metadata, and a chunk makes its stream only for metadata that is not
  // as a new stream is (which is what it reads as without one).
  SendingChunk& chunk = m_BufferSendChunks.emplace_back();
  chunk.m_Offset = static_cast<int32_t>(at);
  chunk.m_Size = static_cast<int32_t>(size);
  if (!IsPristine(metadata)) [[unlikely]]
    chunk.m_Metadata.Set(metadata);
  m_TotalBytesSent += size;
  // Appended in place only at the end (a script may have moved the
  // position back, and the stream then writes over what is there) and
  // within the stream's 32-bit positions.
  return at == static_cast<int64_t>(bytes->size()) && end < (int64_t{1} << 32) ? bytes : nullptr;
}

void ConnectionRaw::Func_SendStream(Root::Stream& data, Root::StreamMemory& metadata) {
  const int64_t size = data.Get_Size();
  QueueChunk(size, metadata);
  m_BufferSend.Func_WriteRawStream(data);
  if (NetworkingVerbose() && m_BufferSend.Get_Size() > size)
    TAV::Log(0, TAV::Level::Debug, "Appending to send buffer: " + std::to_string(m_BufferSend.Get_Size()));
}

void ConnectionRaw::Func_SendString(const String& text, Root::StreamMemory& metadata) {
  QueueChunk(static_cast<int64_t>(text.size()), metadata);
  m_BufferSend.WriteRaw(text.data(), static_cast<int64_t>(text.size()));
}

// The common case, written in full here: a memory stream's bytes (after
// `head`) in a small frame appended at the end of a send buffer that holds
// bytes already and has room for them, a chunk list with room, metadata as
// a new stream is, no verbose log. The frame is written in place after the
// string grew once (TAV::SetStoredLength): growing it by an append of its
// own per piece (header, fields, payload) made each append read back the
// length the last one had just stored, and that chain set the pace of
// queueing. Every check comes first: nothing is kept across a call, and the
// copy of the bytes ends it. False, with nothing done, for any other case
// (QueueMessage's).
[[gnu::always_inline]] inline bool ConnectionRaw::QueueSmallFrame(int32_t id, std::string_view head,
                                                                  Root::Stream& data,
                                                                  const Root::StreamMemory& metadata) {
  // A memory stream, known by its type's one record (a stream whose type
  // compares equal otherwise goes the other way, as every other stream):
  // the name comparison the full test may make is a call.
  if (&typeid(data) != &typeid(Root::StreamMemory)) return false;
  // The metadata first: its values are needed for nothing else, and tested
  // before the rest is loaded they hold no registers that the frame's
  // values need (which otherwise went to the stack and back).
  if (!IsPristine(metadata) || NetworkingVerbose()) return false;
  // A memory stream's serialisers hold its own bytes, always.
  const String* bytes = static_cast<const Root::StreamMemory&>(data).Get_SerialRead().GetData();
  String* store = m_BufferSend.Get_SerialWrite().GetData();
  // (The send buffer itself as the message has the store's bytes.)
  if (bytes == store) return false;
  // Read before anything is written: a byte written could be any of them.
  const uint8_t* from = reinterpret_cast<const uint8_t*>(bytes->data());
  const size_t size = bytes->size(), payload = head.size() + size;
  const size_t at = store->size(), end = at + payload + kFrameHeader;
  if (payload > TAV::kCopyPiece || at == 0 || end > store->capacity() || end >= (size_t{1} << 32) ||
      static_cast<int64_t>(at) != m_BufferSend.Get_Seek())
    return false;
  SendingChunk* chunk = m_BufferSendChunks.AppendInPlace();
  if (!chunk) return false;
  chunk->m_Offset = static_cast<int32_t>(at);
  chunk->m_Size = static_cast<int32_t>(payload + kFrameHeader);
  m_TotalBytesSent += static_cast<int64_t>(payload + kFrameHeader);
  uint8_t* to = reinterpret_cast<uint8_t*>(store->data()) + at;
  TAV::SetStoredLength(*store, end);
  m_BufferSend.Set_Seek(static_cast<int64_t>(end));
  WriteFrameHeader(to, static_cast<uint8_t>(id), static_cast<int32_t>(payload));
  if (!head.empty()) CopySmall(to + kFrameHeader, reinterpret_cast<const uint8_t*>(head.data()), head.size());
  CopySmall(to + kFrameHeader + head.size(), from, size);
  return true;
}

void ConnectionRaw::QueueMessage(int32_t id, std::string_view head, Root::Stream& data,
                                 Root::StreamMemory& metadata) {
  if (&data == &m_BufferSend) [[unlikely]] {
    // The send buffer sent as a message: its bytes as they are now, not as
    // the header joins them (which made a frame longer than it says).
    Root::StreamMemory bytes(m_BufferSend.Get_Data());
    SendMessageAfter(id, head, bytes, metadata);
    return;
  }
  const String* bytes = MemoryBytes(data);
  const int64_t payload =
      static_cast<int64_t>(head.size()) + (bytes ? static_cast<int64_t>(bytes->size()) : data.Get_Size());
  // A receiver refuses such a frame and closes; it is not queued at all.
  if (payload < 0 || payload > kMaxFrameLength - kFrameHeader) [[unlikely]] {
    TAV::Log(0, TAV::Level::Error, "Message too large to send: " + std::to_string(payload) + " bytes.");
    return;
  }
  char header[kFrameHeader];
  WriteFrameHeader(reinterpret_cast<uint8_t*>(header), static_cast<uint8_t>(id), static_cast<int32_t>(payload));
  String* store = QueueChunk(payload + kFrameHeader, metadata);
  if (store && bytes) {
    // The header, the head (a call's fields) and a memory stream's bytes go
    // straight into the store, which has room for them; then the cursors.
    // Small runs are appended as they are, large ones by the copy that
    // avoids the slow aliasing of blocks (Bytes.h).
    store->append(header, kFrameHeader);
    if (!head.empty()) TAV::AppendBytes(*store, head.data(), head.size());
    TAV::AppendBytes(*store, bytes->data(), bytes->size());
    m_BufferSend.Set_Seek(static_cast<int64_t>(store->size()));
  } else {
    m_BufferSend.WriteRaw(header, kFrameHeader);
    m_BufferSend.WriteRaw(head.data(), static_cast<int64_t>(head.size()));
    m_BufferSend.Func_WriteRawStream(data);
  }
  if (NetworkingVerbose() && m_BufferSend.Get_Size() > payload + kFrameHeader)
    TAV::Log(0, TAV::Level::Debug, "Appending to send buffer: " + std::to_string(m_BufferSend.Get_Size()));
}

bool ConnectionRaw::AppendsAtEnd() {
  return m_BufferSend.Get_Seek() == m_BufferSend.Get_Size() && !NetworkingVerbose();
}

uint8_t* ConnectionRaw::QueueWritten(int32_t id, size_t headSize, int64_t expected,
                                     void (*write)(Root::StreamMemory& record, const void* context),
                                     const void* context, Root::StreamMemory::Enum_StreamMemoryFlags flags,
                                     int64_t& written, String& error) {
  if (m_BufferSend.Get_Size() == 0) TickNextFrame();
  const int64_t at = m_BufferSend.Get_Size();
  const int64_t start = at + kFrameHeader + static_cast<int64_t>(headSize);
  EnsureStore(m_BufferSend, start + std::max<int64_t>(expected, 0));
  // The record holds the send buffer's store while it is written: its own
  // writers append the arguments after the frame's header and head.
  String store;
  m_BufferSend.ExchangeData(store);
  Root::StreamMemory record;
  record.ExchangeData(store);
  record.Set_Flags(flags);
  record.Set_Seek(at);
  record.WriteSpace(start - at);
  write(record, context);
  error = record.Get_Error();
  const int64_t end = record.Get_Size();
  record.ExchangeData(store);
  m_BufferSend.ExchangeData(store);
  written = end - start;
  const int64_t payload = end - at - kFrameHeader;
  if (!error.empty() || payload > kMaxFrameLength - kFrameHeader) {
    if (error.empty())
      TAV::Log(0, TAV::Level::Error, "Message too large to send: " + std::to_string(payload) + " bytes.");
    m_BufferSend.Set_Size(at);
    m_BufferSend.Set_Seek(at);
    return nullptr;
  }
  m_BufferSend.Set_Seek(end);
  SendingChunk& chunk = m_BufferSendChunks.emplace_back();
  chunk.m_Offset = static_cast<int32_t>(at);
  chunk.m_Size = static_cast<int32_t>(end - at);
  m_TotalBytesSent += end - at;
  uint8_t* frame = reinterpret_cast<uint8_t*>(m_BufferSend.Get_SerialWrite().GetData()->data()) + at;
  WriteFrameHeader(frame, static_cast<uint8_t>(id), static_cast<int32_t>(payload));
  return frame + kFrameHeader;
}

void ConnectionRaw::Func_SendMessage(int32_t id, Root::Stream& data, Root::StreamMemory& metadata) {
  if (!QueueSmallFrame(id, {}, data, metadata)) QueueMessage(id, {}, data, metadata);
}

void ConnectionRaw::SendMessageAfter(int32_t id, std::string_view head, Root::Stream& data,
                                     Root::StreamMemory& metadata) {
  if (!QueueSmallFrame(id, head, data, metadata)) QueueMessage(id, head, data, metadata);
}

// ---- framing ----

bool ConnectionRaw::Func_ReceiveMessage() {
  Frame frame;
  if (!NextMessage(frame)) return false;
  TakeMessage(frame, true);
  return true;
}

bool ConnectionRaw::NextMessage(Frame& frame) {
  const int64_t size = m_BufferReceive.Get_Size();
  const int64_t offset = m_BufferReceiveOffset;
  const int64_t available = offset >= 0 && offset <= size ? size - offset : 0;
  if (available >= 4) {
    frame = ReadFrame(m_BufferReceive.ReadRawAt(offset, available), available);
    if (frame.status == Frame::Invalid) {
      // The stream cannot be followed past a frame like this: its bytes go, and so does the link.
      TAV::Log(0, TAV::Level::Warning, "Received invalid message length: " + std::to_string(frame.length) + ".");
      EmptyBuffer(m_BufferReceive);
      m_BufferReceiveOffset = 0;
      Func_Close();
    } else if (frame.status == Frame::Complete) {
      return true;
    } else if (available >= kFrameHeader) {
      if (NetworkingVerbose())
        TAV::Log(0, TAV::Level::Debug,
                 "Received partial message: " + std::to_string(available) + " of " + std::to_string(frame.length));
      m_BufferReceive.Set_Seek(size);
    }
  }
  // The last message was handed over a call ago: its store goes too.
  m_ReceivedMessageID = -1;
  EmptyBuffer(m_ReceivedMessageData);
  return false;
}

void ConnectionRaw::TakeMessage(const Frame& frame, bool keep) {
  m_ReceivedMessageID = frame.kind;
  if (keep) {
    EmptyBuffer(m_ReceivedMessageData, frame.payloadLength);
    EnsureStore(m_ReceivedMessageData, frame.payloadLength);
    m_ReceivedMessageData.WriteRaw(frame.payload, frame.payloadLength);
    m_ReceivedMessageData.Set_Seek(0);
  } else {
    EmptyBuffer(m_ReceivedMessageData);
  }
  TakeReceived(frame.length);
}

std::string_view ConnectionRaw::UnreadReceived() {
  const int64_t size = m_BufferReceive.Get_Size();
  const int64_t offset = m_BufferReceiveOffset;
  if (offset < 0 || offset >= size) return {};
  return {reinterpret_cast<const char*>(m_BufferReceive.ReadRawAt(offset, size - offset)),
          static_cast<size_t>(size - offset)};
}

void ConnectionRaw::TakeReceived(int64_t count) {
  const int64_t size = m_BufferReceive.Get_Size();
  const int64_t offset = m_BufferReceiveOffset;
  if (count <= 0 || offset < 0 || offset > size) return;
  m_BufferReceiveOffset = static_cast<int32_t>(std::min(offset + count, size));
  if (m_BufferReceiveOffset == size) {
    m_BufferReceiveOffset = 0;
    EmptyBuffer(m_BufferReceive);
  } else {
    if (NetworkingVerbose())
      TAV::Log(0, TAV::Level::Debug,
               "Failed to offload receive buffer: " + std::to_string(size - m_BufferReceiveOffset));
  }
  m_BufferReceive.Set_Seek(m_BufferReceive.Get_Size());
}

// ---- the tick ----

void ConnectionRaw::Func_Tick() {
  ExpireStores();
  if (m_Listening) return;
  NativeConnection* native = mNative.get();
  if (!native) return;
  if (m_Protocol == Enum_ConnectionProtocol::E_TLS) {
    if (!native->tls) return;
    if (!m_StatusReceive && !StepHandshake(*native)) return;
  } else if (!native->socket.IsOpen()) {
    // A relayed UDP peer has no socket of its own: it sends through its
    // relay's while that is open, and receives what the relay routes to it.
    const NativeConnection* relay = m_RelaySend ? m_RelaySend->mNative.get() : nullptr;
    if (!relay || !relay->socket.IsOpen()) return;
    m_StatusSend = true;
  } else if (!PollSocket(*native)) {
    return;
  }
  // What has arrived is read in full while the tick's share of the frame
  // lasts: every TLS record, every datagram; the rest waits for the next
  // tick, which comes in the next frame while bytes are moving.
  const TickBudget budget;
  const int64_t received = m_TotalBytesReceived;
  if (m_StatusSend && m_BufferSend.Get_Size() > 0 && !SendPending(*native, budget)) return;
  // Records the library has decoded already are there to read at once.
  bool readyNow = false;
  if (m_StatusReceive) {
    if (m_Protocol == Enum_ConnectionProtocol::E_TLS) {
      while (ReceiveTls(*native)) {
        if (!budget.Left()) {
          readyNow = true;
          break;
        }
      }
    } else {
      ReceivePending(*native, mReadsInPieces ? kStreamReadPiece : INT64_MAX);
      while (m_Protocol == Enum_ConnectionProtocol::E_UDP && native->socket.IsOpen() && budget.Left() &&
             native->socket.Poll().readable)
        ReceivePending(*native);
    }
  }
  const bool sending = m_BufferSend.Get_Size() > 0, reading = m_TotalBytesReceived != received;
  // The frame's sleep ends, and this tick comes at once, when the socket has
  // more to read (while the receive buffer has room) or takes more of what
  // waits to be sent: not up to a tick interval later.
  const net::Socket* socket = native->tls ? &native->tls->GetSocket() : &native->socket;
  if (socket->IsOpen())
    platform::sys::WakeFrameOn(native, socket->Descriptor(), ReceiveRoom(*this, 1) > 0, sending,
                               static_cast<const Connection*>(this));
  // A connection that moved data ticks in every frame a while (its peer's
  // next bytes may come at once), and so does its owner, which reads them.
  if (!native->linger.Busy(sending || reading)) return;
  TickNextFrame();
  if (reading)
    if (const TAV::StrongPtr<Connection> owner = m_Owner.lock()) owner->TickNextFrame();
  if (readyNow) platform::sys::WakeFrameNow();
}

bool ConnectionRaw::StepHandshake(NativeConnection& native) {
  const int64_t now = platform::sys::SteadyNanoseconds();
  if (native.handshakeDeadline == 0) {
    native.handshakeDeadline = now + kHandshakeTimeout;
  } else if (now >= native.handshakeDeadline) {
    HandshakeFailed(native, net::kTlsTimeout);
    return false;
  }
  const net::PollState state = native.tls->GetSocket().Wait(100);
  if (state.failed) TAV::Log(0, TAV::Level::Warning, "Socket select error: " + std::to_string(state.error));
  if (state.failed || state.errorReported || state.hangUp) {
    TAV::Log(0, TAV::Level::Warning, "Socket status error on port " + std::to_string(m_Port) + ".");
    Func_Close();
    return false;
  }
  net::Address peer;
  // Still connecting: no peer yet.
  if (!state.writable || !native.tls->GetSocket().PeerAddress(peer)) return false;
  const int code = native.tls->Handshake();
  if (code == 0) {
    m_StatusReceive = true;
    m_StatusSend = true;
    native.handshakeDeadline = 0;
    return true;
  }
  if (code != net::kTlsWantRead && code != net::kTlsWantWrite) HandshakeFailed(native, code);
  return false;
}

void ConnectionRaw::HandshakeFailed(NativeConnection& native, int code) {
  const uint32_t flags = native.tls->VerificationFlags();
  if (flags & net::kTlsCertificateExpired) {
    TAV::Log(0, TAV::Level::Error, "Certificate expired.");
  } else if (flags & net::kTlsCertificateRevoked) {
    TAV::Log(0, TAV::Level::Error, "Certificate revoked.");
  } else if (flags & net::kTlsCertificateNameMismatch) {
    TAV::Log(0, TAV::Level::Error, "Certificate does not match host name.");
  } else if (flags & net::kTlsCertificateFuture) {
    TAV::Log(0, TAV::Level::Error, "Certificate has future start date.");
  } else {
    const int level = Root::SystemInfo::LaunchModeLevel(TAV::Level::Error);
    switch (code) {
      case -0x7280:
        TAV::Log(0, level, "Connection abruptly blocked during TLS handshake.");
        break;
      case -0x7780:
        TAV::Log(0, level, "Connection announced failure during TLS handshake.");
        break;
      case -0x7700:
        TAV::Log(0, level, "Connection sent unexpected message during TLS handshake.");
        break;
      default:
        TAV::Log(0, level, "TLS handshake error: " + TlsCodeText(code));
        break;
    }
  }
  Func_Close();
}

bool ConnectionRaw::PollSocket(NativeConnection& native) {
  const net::PollState state = native.socket.Poll();
  if (state.failed) {
    m_StatusReceive = m_StatusSend = false;
    m_StatusError = true;
    TAV::Log(0, TAV::Level::Warning, "Socket poll error: " + std::to_string(state.error));
    Func_Close();
    return false;
  }
  m_StatusSend = state.writable;
  m_StatusReceive = state.readable;
  m_StatusError = state.errorReported || state.hangUp;
  if (m_StatusError) {
    if (!state.errorReported) {
      if (NetworkingVerbose()) TAV::Log(0, TAV::Level::Verbose, "Remote socket disconnected.");
    } else {
      TAV::Log(0, TAV::Level::Warning, "Socket status error on port " + std::to_string(m_Port) + ".");
    }
    Func_Close();
    return false;
  }
  if (native.connectDeadline != 0) {
    if (state.writable) {
      native.connectDeadline = 0;
    } else if (platform::sys::SteadyNanoseconds() >= native.connectDeadline) {
      TAV::Log(0, TAV::Level::Warning, "Socket TCP connect error: " + std::to_string(ETIMEDOUT));
      Func_Close();
      return false;
    }
  }
  return true;
}

int64_t ConnectionRaw::SendEnd() {
  const int64_t size = m_BufferSend.Get_Size();
  if (m_BufferSendLastSize != 0) {
    if (m_BufferSendLastSize <= size) {
      const int64_t end = m_BufferSendLastSize;
      m_BufferSendLastSize = 0;
      return end;
    }
    // Scripts can set it: said, not a stop, and the whole buffer is offered.
    TAV::Log(0, TAV::Level::Error, "Failed assertion: m_BufferSendLastSize <= (int)m_BufferSend.Get_Size()");
    m_BufferSendLastSize = 0;
  }
  // Suppressed pieces where the send position stands are skipped; one right after it ends the range.
  int skipped = 0;
  // Wide: scripts can set the pieces' sizes.
  int64_t offset = m_BufferSendOffset;
  while (skipped < m_BufferSendChunks.size() && m_BufferSendChunks[skipped].m_Suppress &&
         m_BufferSendChunks[skipped].m_Offset == offset) {
    offset += m_BufferSendChunks[skipped].m_Size;
    ++skipped;
  }
  m_BufferSendOffset = static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX));
  DropChunks(skipped);
  if (m_BufferSendChunks.size() >= 2 && m_BufferSendChunks[1].m_Suppress &&
      m_BufferSendOffset < m_BufferSendChunks[1].m_Offset)
    return std::min<int64_t>(m_BufferSendChunks[1].m_Offset, size);
  return size;
}

void ConnectionRaw::DropChunks(int count) {
  if (count <= 0) return;
  const int rest = m_BufferSendChunks.size() - count;
  // While no chunk holds a metadata stream (the common case by far) a chunk
  // is a place and a size with nothing to free: the unsent ones move down as
  // bytes, in one copy rather than one move each.
  if (!ChunkMetadata::AnyHeld()) {
    if (rest > 0)
      std::memmove(static_cast<void*>(m_BufferSendChunks.data()), m_BufferSendChunks.data() + count,
                   sizeof(SendingChunk) * static_cast<size_t>(rest));
    m_BufferSendChunks.resize(rest);
    return;
  }
  // Once for all sent pieces, not once per piece.
  std::move(m_BufferSendChunks.begin() + count, m_BufferSendChunks.end(), m_BufferSendChunks.begin());
  m_BufferSendChunks.resize(rest);
}

bool ConnectionRaw::SendPending(NativeConnection& native, const TickBudget& budget) {
  const int64_t size = m_BufferSend.Get_Size();
  int64_t end = SendEnd();
  const int64_t start = m_BufferSendOffset;
  if (m_Protocol == Enum_ConnectionProtocol::E_UDP) end = DatagramEnd(start, end);
  const int64_t length = end - start;
  if (length > 0 && start >= 0) {
    const uint8_t* bytes = m_BufferSend.ReadRawAt(start, length);
    int64_t written = 0;
    if (m_Protocol == Enum_ConnectionProtocol::E_TLS) {
      // One record per write, as long as the socket takes them.
      int code = 0;
      do {
        code = native.tls->Write(bytes + written, static_cast<size_t>(length - written));
        if (code > 0) written += code;
      } while (code > 0 && written < length && budget.Left());
      if (code < 0 && code != net::kTlsWantRead && code != net::kTlsWantWrite) {
        TAV::Log(0, TAV::Level::Warning, "TLS write error: " + TlsCodeText(code));
        Func_Close();
        return false;
      }
      // The library takes the same bytes again until it has sent them.
      if (written < length) m_BufferSendLastSize = static_cast<int32_t>(end);
    } else {
      net::Result sent;
      if (m_RelaySend) {
        // A relayed peer sends through its relay's socket, to its own address.
        NativeConnection* relay = m_RelaySend->mNative.get();
        sent = relay ? relay->socket.SendTo(bytes, static_cast<size_t>(length), native.address.value_or(net::Address{}))
                     : net::Result{net::Result::Failed, 0, EBADF};
      } else {
        sent = native.socket.Send(bytes, static_cast<size_t>(length));
      }
      if (sent.kind == net::Result::Failed) {
        TAV::Log(0, TAV::Level::Warning, "Socket send error: " + std::to_string(sent.error));
        Func_Close();
        return false;
      }
      // A socket that would block took nothing: the same bytes go in a later tick.
      written = sent.count;
    }
    m_BufferSendOffset = static_cast<int32_t>(start + written);
  }
  if (m_BufferSendOffset == size) {
    // All went: every piece goes too, without a pass to find the sent ones.
    m_BufferSendOffset = 0;
    EmptyBuffer(m_BufferSend);
    m_BufferSendChunks.clear();
    return true;
  }
  int sent = 0;
  while (sent < m_BufferSendChunks.size() &&
         int64_t{m_BufferSendChunks[sent].m_Offset} + m_BufferSendChunks[sent].m_Size <= m_BufferSendOffset)
    ++sent;
  DropChunks(sent);
  if (m_BufferSendOffset > size) {
    TAV::Log(0, TAV::Level::Error, "Offloaded too much send buffer.");
  } else {
    if (NetworkingVerbose())
      TAV::Log(0, TAV::Level::Debug, "Failed to offload send buffer: " + std::to_string(size - m_BufferSendOffset));
    DropSent();
  }
  return true;
}

int64_t ConnectionRaw::DatagramEnd(int64_t start, int64_t end) const {
  if (end - start <= kMaxDatagram) return end;
  // The last piece that ends within one datagram; a single larger piece goes alone.
  int64_t cut = 0;
  for (const SendingChunk& chunk : m_BufferSendChunks) {
    const int64_t chunkEnd = int64_t{chunk.m_Offset} + chunk.m_Size;
    if (chunkEnd <= start) continue;
    if (chunkEnd > start + kMaxDatagram || chunkEnd > end) break;
    cut = chunkEnd;
  }
  if (cut > start) return cut;
  for (const SendingChunk& chunk : m_BufferSendChunks) {
    const int64_t chunkEnd = int64_t{chunk.m_Offset} + chunk.m_Size;
    if (chunkEnd > start) return std::min(chunkEnd, end);
  }
  return end;
}

void ConnectionRaw::DropSent() {
  const int32_t offset = m_BufferSendOffset;
  if (!DropConsumed(m_BufferSend, m_BufferSendOffset)) return;
  for (SendingChunk& chunk : m_BufferSendChunks) chunk.m_Offset = static_cast<int32_t>(chunk.m_Offset - offset);
  // The end a partial TLS write must offer again moves with the bytes.
  if (m_BufferSendLastSize > offset) m_BufferSendLastSize = static_cast<int32_t>(m_BufferSendLastSize - offset);
  else m_BufferSendLastSize = 0;
}

void ConnectionRaw::ReceivePending(NativeConnection& native, int64_t most) {
  ConnectionRaw* target = this;
  // Datagrams have senders to route by; a stream has its one peer. A
  // route-only endpoint keeps nothing for itself, relayed peers or not.
  if ((!m_RelayReceive.empty() || native.routeOnly) && m_Protocol == Enum_ConnectionProtocol::E_UDP) {
    net::Address sender;
    if (native.socket.PeekSender(sender).ok()) {
      target = nullptr;
      for (const TAV::StrongPtr<ConnectionRaw>& peer : m_RelayReceive) {
        const NativeConnection* state = peer ? peer->mNative.get() : nullptr;
        if (state && state->address && *state->address == sender) {
          target = peer.get();
          break;
        }
      }
      if (!target) {
        if (NetworkingVerbose())
          TAV::Log(
              0, TAV::Level::Debug,
              "Dropped datagram from unknown peer: " + net::DottedText(sender.ip) + ":" + std::to_string(sender.port));
        native.socket.Receive(gRawDiscardedByte, 0);
        return;
      }
    }
  }
  const net::Result pending = native.socket.Pending();
  if (pending.ok() && pending.count == 0 && m_Protocol == Enum_ConnectionProtocol::E_UDP) {
    // An empty datagram: read away, and the socket stays open.
    native.socket.Receive(gRawDiscardedByte, 0);
    return;
  }
  if (!pending.ok() || pending.count == 0) {
    TAV::Log(0, TAV::Level::Warning, "Socket ioctl error: " + std::to_string(pending.error));
    Func_Close();
    return;
  }
  // Unread bytes stop at one whole frame: a stream leaves the rest with the
  // system until messages are taken, a datagram that does not fit goes.
  int64_t want = static_cast<int64_t>(pending.count);
  const int64_t room = ReceiveRoom(*target, want);
  if (m_Protocol == Enum_ConnectionProtocol::E_UDP) {
    if (want > room) {
      if (NetworkingVerbose()) TAV::Log(0, TAV::Level::Debug, "Dropped datagram: receive buffer full.");
      native.socket.Receive(gRawDiscardedByte, 0);
      return;
    }
  } else {
    want = std::min({want, room, most});
    if (want <= 0) return;
  }
  // Read straight into the buffer, at its position, which then marks its end.
  MakeReceiveRoom(*target, want);
  Root::StreamMemory& buffer = target->m_BufferReceive;
  const int64_t at = buffer.Get_Seek();
  EnsureStore(buffer, at + want);
  uint8_t* bytes = buffer.WriteSpace(want);
  const net::Result received = native.socket.Receive(bytes, static_cast<size_t>(want));
  buffer.Set_Size(at + (received.ok() ? received.count : 0));
  if (!received.ok()) {
    TAV::Log(0, TAV::Level::Warning, "Socket receive error: " + std::to_string(received.error));
    Func_Close();
    return;
  }
  m_TotalBytesReceived += received.count;
}

bool ConnectionRaw::ReceiveMore() {
  NativeConnection* native = mNative.get();
  if (m_Protocol != Enum_ConnectionProtocol::E_TCP || m_Listening || !native || !native->socket.IsOpen() ||
      ReceiveRoom(*this, 1) <= 0)
    return false;
  const net::Result pending = native->socket.Pending();
  if (!pending.ok() || pending.count == 0) return false;
  const int64_t received = m_TotalBytesReceived;
  ReceivePending(*native, kStreamReadPiece);
  return m_TotalBytesReceived != received;
}

bool ConnectionRaw::ReceiveTls(NativeConnection& native) {
  // A read decodes one record: at most 16 KiB.
  const int64_t room = ReceiveRoom(*this, (int64_t{16} << 10) + 1);
  if (room <= 0) return false;
  uint8_t first = 0;
  int code = native.tls->Read(&first, 1);
  if (code == net::kTlsWantRead || code == net::kTlsWantWrite) return false;
  if (code == 0 || code == net::kTlsConnectionReset || code == net::kTlsPeerClosed) {
    if (NetworkingVerbose()) TAV::Log(0, TAV::Level::Verbose, "Remote TLS connection disconnected.");
    Func_Close();
    return false;
  }
  if (code < 0) {
    TAV::Log(0, Root::SystemInfo::LaunchModeLevel(TAV::Level::Warning),
             "Remote TLS connection disconnected with code: " + TlsCodeText(code));
    Func_Close();
    return false;
  }
  const int64_t decoded = std::min(native.tls->BytesAvailable(), room - 1);
  // Decoded straight into the buffer, at its position, which then marks its end.
  MakeReceiveRoom(*this, decoded + 1);
  const int64_t at = m_BufferReceive.Get_Seek();
  EnsureStore(m_BufferReceive, at + decoded + 1);
  uint8_t* bytes = m_BufferReceive.WriteSpace(decoded + 1);
  bytes[0] = first;
  if (decoded > 0) {
    code = native.tls->Read(bytes + 1, static_cast<size_t>(decoded));
    const char* failure =
        code < 0 ? "TLS read error: " : code < decoded ? "TLS failed to read expected data." : nullptr;
    if (failure) {
      m_BufferReceive.Set_Size(at);
      TAV::Log(0, TAV::Level::Warning, code < 0 ? failure + TlsCodeText(code) : String(failure));
      Func_Close();
      return false;
    }
  }
  m_TotalBytesReceived += decoded + 1;
  return true;
}

}  // namespace Networking
