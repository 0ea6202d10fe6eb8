// Network functions on an RPC link: the table of network functions by ID,
// sending a call, and receiving one. A received call is a peer's input: it
// is read by its own length fields, never past its message, and runs only
// when the function's flags let the sending side call it.
#include <cstring>
#include <string_view>
#include <utility>

#include "base/Bytes.h"
#include "base/Log.h"
#include "model/api/APINode.h"
#include "model/log/SystemLogOptions.h"
#include "model/script/Script.h"
#include "model/stream/StreamVariants.h"
#include "plugins/networking/connection/NativeConnection.h"
#include "plugins/networking/rpc/ConnectionRPC.h"
#include "plugins/networking/rpc/NetworkFunction.h"
#include "plugins/networking/rpc/ProjectFunctions.h"

namespace Networking {

namespace {

using Flags = Root::Enum_APINodeNetworkFlags;
using Message = ConnectionRPC::Enum_Message;

bool Verbose() { return Root::gSystemLogOptions.m_LogNetworkingVerbose; }

bool HasFlag(const Root::APINode& node, Flags flag) { return node.Has(flag); }

// What a call message of its kind needs before the argument bytes: the ID,
// the counter of kind RPC_Counter, the arguments' length.
// Whether a link's datagram side can still send: its own socket (a client)
// or its relay (a host's client); the raw layer may have closed it.
bool CanSendDatagrams(const TAV::StrongPtr<ConnectionRaw>& udp) {
  const NativeConnection* native = udp ? udp->mNative.get() : nullptr;
  return native && (native->socket.IsOpen() || udp->m_RelaySend);
}

// A call's field as the sender wrote it: little-endian, of T's size.
template <class T> T CallField(const uint8_t* bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= uint32_t{bytes[i]} << (8 * i);
  return static_cast<T>(value);
}

// Writes a call's field: little-endian, `bytes` of them.
void PutField(char* to, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) to[i] = static_cast<char>(value >> (8 * i));
}

int64_t HeaderSize(int kind) { return 2 + (kind == static_cast<int>(Message::E_RPC_Counter) ? 4 : 0) + 4; }

}  // namespace

void ConnectionRPC::Func_RegisterNetworkFunction(TAV::StrongPtr<Root::APINode> function) {
  if (!function) return;
  if (function->m_NetworkFunctionID == 0) {
    ++sLastNetworkFunctionID;
    function->m_NetworkFunctionID = static_cast<int16_t>(sLastNetworkFunctionID & 0xffff);
  }
  const int id = static_cast<uint16_t>(function->m_NetworkFunctionID);
  if (sNetworkFunctions.size() < id + 1) {
    while (sNetworkFunctions.size() < id + 1) sNetworkFunctions.push_back({});
  }
  if (const TAV::StrongPtr<Root::APINode> held = sNetworkFunctions[id].lock()) {
    TAV::FatalError("Network function ID conflict: " + std::to_string(id) + " with: '" + function->Func_GetURI() +
                    "' and '" + held->Func_GetURI() + "'");
  }
  sNetworkFunctions[id] = function;
}

bool ConnectionRPC::Func_SendRPC(TAV::StrongPtr<Root::APINode> function, Root::Stream& arguments,
                                 Root::StreamMemory& metadata) {
  if (!function) {
    TAV::Log(0, TAV::Level::Error, "Unexpected null pointer of type: Root.APINode");
    return false;
  }
  const String error = arguments.Get_Error();
  if (!error.empty()) {
    TAV::Log(0, TAV::Level::Error, "Could not send '" + function->Func_GetURI() + "' due to stream error: " + error);
    return false;
  }
  CallRoute route;
  return RouteCall(function, arguments.Get_Size(), route) && QueueCall(route, function, arguments, metadata);
}

bool ConnectionRPC::SendCall(const TAV::StrongPtr<Root::APINode>& function, const ArgumentWriter& writer) {
  const auto record = [&](Root::StreamMemory& stream) {
    stream.Set_Flags(Root::StreamMemory::Enum_StreamMemoryFlags::E_PointerSwizzle);
    writer.write(stream, writer.context);
  };
  Root::StreamMemory metadata;
  // Anything else than plain arguments (an object's writer may run any
  // code), a redundant call (compared with the last one queued) or a
  // verbose log goes the way of every record.
  if (!function || writer.plainBytes < 0 || Verbose() || HasFlag(*function, Flags::E_redundant)) {
    Root::StreamMemory arguments;
    record(arguments);
    return Func_SendRPC(function, arguments, metadata);
  }
  CallRoute route;
  if (!RouteCall(function, writer.plainBytes, route)) return false;
  ConnectionRaw& channel = *route.channel;
  if (!channel.AppendsAtEnd()) {
    Root::StreamMemory arguments;
    record(arguments);
    return QueueCall(route, function, arguments, metadata);
  }
  String error;
  int64_t length = 0;
  uint8_t* head = channel.QueueWritten(route.kind, route.headSize, writer.plainBytes, writer.write, writer.context,
                                       Root::StreamMemory::Enum_StreamMemoryFlags::E_PointerSwizzle, length, error);
  if (!head) {
    if (!error.empty())
      TAV::Log(0, TAV::Level::Error, "Could not send '" + function->Func_GetURI() + "' due to stream error: " + error);
    return false;
  }
  // The fields, the arguments' length last: what follows them in the frame.
  PutField(route.head + route.headSize - 4, static_cast<uint32_t>(length), 4);
  std::memcpy(head, route.head, route.headSize);
  m_TimeLastSent = 0.f;
  return true;
}

bool ConnectionRPC::RouteCall(const TAV::StrongPtr<Root::APINode>& function, int64_t size, CallRoute& route) {
  // Named only when something is said: the sending path runs for every call.
  const auto uri = [&] { return function->Func_GetURI(); };
  const Root::APINode& node = *function;
  bool ordered = HasFlag(node, Flags::E_ordered), guaranteed = HasFlag(node, Flags::E_guaranteed);
  bool redundant = HasFlag(node, Flags::E_redundant);
  if (Verbose()) TAV::Log(0, TAV::Level::Debug, "Sending: " + uri() + "[" + std::to_string(size) + "]");
  if (!m_Connected) {
    TAV::Log(0, TAV::Level::Error, "Network function requiring connection could not be sent: " + uri());
    return false;
  }
  if (m_Hosting && !HasFlag(node, Flags::E_server)) {
    TAV::Log(0, TAV::Level::Error, "Network function is not intended to be sent by the server: " + uri());
    return false;
  }
  if (!m_Hosting && !HasFlag(node, Flags::E_client)) {
    TAV::Log(0, TAV::Level::Error, "Network function is not intended to be sent by a client: " + uri());
    return false;
  }
  // Without UDP everything travels ordered and guaranteed, and nothing is
  // redundant any more; nor does it once the datagram side has closed.
  if (!(m_CanUDP && CanSendDatagrams(m_ConnectionUDP)) && !(ordered && guaranteed)) ordered = guaranteed = true, redundant = false;
  // An ID of 0 was never registered; a script can name any node, so this
  // is refused rather than stopped on.
  if (node.m_NetworkFunctionID == 0) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: Function->Get_NetworkFunctionID() != 0");
    return false;
  }
  // The call's fields, little-endian: the ID, the counter, the arguments'
  // length; the arguments follow them in the message.
  route.headSize = 0;
  const auto put = [&](uint32_t value, int bytes) {
    PutField(route.head + route.headSize, value, bytes);
    route.headSize += static_cast<size_t>(bytes);
  };
  put(static_cast<uint16_t>(node.m_NetworkFunctionID), 2);
  // Only ordered calls that may be lost carry a counter; a guaranteed call
  // goes over the stream connection, which keeps the order itself.
  const bool counted = ordered && !guaranteed;
  if (counted) {
    int32_t& counter = mSendCounters[function.Ptr()];
    put(static_cast<uint32_t>(++counter), 4);
  }
  put(0, 4);
  const TAV::StrongPtr<ConnectionRaw>& channel = guaranteed ? m_ConnectionTCP : m_ConnectionUDP;
  if (!channel) {
    TAV::Log(0, TAV::Level::Error,
             guaranteed ? "Guaranteed network function requiring TCP could not be sent: " + uri()
                        : "Non-guaranteed network function requiring UDP could not be sent: " + uri());
    return false;
  }
  route.channel = channel.get();
  route.kind = static_cast<int32_t>(counted ? Message::E_RPC_Counter : Message::E_RPC_Plain);
  route.redundant = redundant;
  return true;
}

bool ConnectionRPC::QueueCall(CallRoute& route, const TAV::StrongPtr<Root::APINode>& function,
                              Root::Stream& arguments, Root::StreamMemory& metadata) {
  PutField(route.head + route.headSize - 4, static_cast<uint32_t>(static_cast<int32_t>(arguments.Get_Size())), 4);
  ConnectionRaw& channel = *route.channel;
  if (route.redundant && channel.m_BufferSendChunks.size() > 0) {
    if (metadata.Get_Size() == 0) {
      TAV::Log(0, TAV::Level::Error, "Failed assertion: Metadata.Get_Size()");
      return false;
    }
    SendingChunk& last = channel.m_BufferSendChunks[channel.m_BufferSendChunks.size() - 1];
    if (last.m_Metadata.Matches(metadata)) last.m_Suppress = true;
  }
  if (dynamic_cast<Root::StreamMemory*>(&arguments)) {
    // The fields and the arguments go into the send buffer as they are, not
    // through a message of their own.
    channel.SendMessageAfter(route.kind, std::string_view(route.head, route.headSize), arguments, metadata);
  } else {
    // Another stream writes its bytes by its own rule.
    Root::StreamMemory message;
    message.WriteRaw(route.head, static_cast<int64_t>(route.headSize - 4));
    message.Func_WriteStream(arguments);
    channel.Func_SendMessage(route.kind, message, metadata);
  }
  m_TimeLastSent = 0.f;
  return true;
}

bool ConnectionRPC::ReceiveCall(const TAV::StrongPtr<ConnectionRPC>& connection, ConnectionRaw& raw,
                                const Frame& frame) {
  // The message leaves the receive buffer on every path, before any body
  // runs: a body may tick, close or read the connection.
  struct Taken {
    ConnectionRaw& raw;
    const Frame& frame;
    bool done = false;
    void operator()() {
      if (!done) raw.TakeMessage(frame, false);
      done = true;
    }
    static void Given(void* taken) { (*static_cast<Taken*>(taken))(); }
    ~Taken() { (*this)(); }
  } take{raw, frame};
  const int kind = frame.kind;
  // The fields are checked against the bytes the message holds before any
  // is read.
  const uint8_t* payload = frame.payload;
  const int64_t size = frame.payloadLength;
  const int64_t header = HeaderSize(kind);
  auto invalid = [] {
    TAV::Log(0, TAV::Level::Error, "Received invalid network function.");
    return false;
  };
  if (size < header) return invalid();
  const int id = CallField<int16_t>(payload);
  TAV::StrongPtr<Root::APINode> function =
      id > 0 && id < sNetworkFunctions.size() ? sNetworkFunctions[id].lock() : TAV::StrongPtr<Root::APINode>();
  if (!function || function->Is(Root::Enum_APINodeType::E_unresolved)) return invalid();
  const bool counted = kind == static_cast<int>(Message::E_RPC_Counter);
  const int32_t counter = counted ? CallField<int32_t>(payload + 2) : 0;
  const int32_t length = CallField<int32_t>(payload + header - 4);
  if (length < 0 || length > size - header) return invalid();
  ConnectionRPC& link = *connection;
  // The sending side must be one the function lets call it: a host runs
  // what clients may send, a client what the server may.
  if (link.m_Hosting && !function->Has(Flags::E_client)) {
    TAV::Log(0, TAV::Level::Error, "Network function is not intended to be received by a client.");
    return false;
  }
  if (!link.m_Hosting && !function->Has(Flags::E_server)) {
    TAV::Log(0, TAV::Level::Error, "Network function is not intended to be received by the server.");
    return false;
  }
  if (counted) {
    int32_t& last = link.mReceiveCounters[function.Ptr()];
    if (counter <= last) {
      if (Verbose()) TAV::Log(0, TAV::Level::Debug, "Scrapped unordered message.");
      return true;
    }
    last = counter;
  }
  if (!function->m_ScripterCaller && !(function->m_Script && function->m_Script->Func_Valid())) {
    TAV::Log(0, TAV::Level::Error, "Received network function that has no script.");
    return false;
  }
  const uint8_t* record = payload + header;
  Root::StreamMemory arguments;
  // A plain receive stub reads its arguments where they arrived, the record
  // lent to it from the receive buffer, when the record holds them all (so
  // that no read runs past it); the message leaves the buffer once they are
  // read. Any other reader gets the record's one copy, without zero fill,
  // and the message goes at once.
  RecordLoan loan;
  const PlainRecordBytes plain = TAV::kStoredLengthKeepsBytes && function->m_ScripterCaller
                                     ? PlainReceiverRecord(function->m_ScripterCaller)
                                     : nullptr;
  if (plain && plain(record, length) >= 0) {
    const size_t start =
        static_cast<size_t>(record - reinterpret_cast<const uint8_t*>(raw.m_BufferReceive.Get_Data().data()));
    loan.Lend(raw.m_BufferReceive, arguments, start, start + static_cast<size_t>(length), &Taken::Given, &take);
  } else {
    String copy;
    copy.reserve(static_cast<size_t>(length));
    TAV::AppendBytes(copy, record, static_cast<size_t>(length));
    arguments.ExchangeData(copy);
    take();
  }
  const TAV::StrongPtr<Root::APINode> outer = s_ReceivedMessageFunction;
  s_ReceivedMessageFunction = function;
  arguments.Set_Flags(Root::StreamMemory::Enum_StreamMemoryFlags::E_PointerSwizzle);
  arguments.Domain = link.m_Domain;
  arguments.SetDropScripts(true);
  if (Verbose())
    TAV::Log(0, TAV::Level::Debug, "Received: " + function->Func_GetURI() + "[" + std::to_string(length) + "]");
  if (loan.Lent()) {
    // The node's call would rewind the stream to the receive buffer's
    // start: the stub is called as that call calls it (the node is
    // resolved), the record's position kept.
    function->m_ScripterCaller(arguments, TAV::StrongPtr<TAV::Abstract>());
  } else if (function->m_ScripterCaller) {
    function->Func_Call(arguments, TAV::StrongPtr<TAV::Abstract>());
  } else {
    // A script binds its arguments from variants: they are read by the
    // function's argument types, and the script runs, as a receive stub's
    // body does, only while the link is connected.
    Root::StreamVariants values;
    if (ReadScriptArguments(*function, arguments, values) && ReadWhole(arguments) && ReceivingLink())
      function->Func_Call(values, TAV::StrongPtr<TAV::Abstract>());
  }
  s_ReceivedMessageFunction = outer;
  // An object refused (already said) or a record too short for the
  // arguments: the call did not run.
  if (!arguments.Get_Error().empty()) return false;
  return ReadWhole(arguments) || invalid();
}

}  // namespace Networking
