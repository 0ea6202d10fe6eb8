#pragma once
// A network function as one family over its body's argument list, for the
// rpc sources only (it instantiates the binding kit):
//   Send     the sender: writes the arguments into a stream flagged
//            PointerSwizzle and hands it, with the function's node and an
//            empty metadata stream, to the link's Func_SendRPC;
//   Receive  the receive stub, the node's native invoker: reads the
//            arguments back in order and runs the body only while the link
//            being dispatched (ConnectionRPC::ReceivedMessageConnection) is
//            connected.
// An argument whose node carries the network flag `object` travels as the
// whole object (its class and members); any other object argument as a
// pointer, resolved in the receiving link's Domain. Objects read from a
// peer are taken only when they are of the argument's class.
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include "base/Log.h"
#include "base/Serial.h"
#include "base/TypeTraits.h"
#include "bind/LuaFamilies.h"
#include "model/api/APINode.h"
#include "model/stream/StreamMemory.h"
#include "plugins/networking/rpc/ConnectionRPC.h"

namespace Networking {

// Bit i set: the function's argument i travels as a whole object.
uint32_t ObjectArguments(const TAV::StrongPtr<Root::APINode>& function);
// The object read from a peer when it is of class `type`, else empty.
TAV::StrongPtr<TAV::Abstract> OfClass(TAV::StrongPtr<TAV::Abstract> object, const TAV::WeakPtr<Root::APINode>& type);
// Whether the object that comes next in a peer's stream is of class `type`
// (or names none), looked at before anything is made: a peer's class name
// must not create, and start, an object of any class it likes. The stream
// stays where it was; otherwise the Error is said and is the stream's
// error text.
bool NextObjectIs(Root::Stream& stream, const TAV::WeakPtr<Root::APINode>& type);
// The link a receive stub runs for: ReceivedMessageConnection when it is
// connected; empty otherwise, and with no link at all (a script that calls
// the node's invoker outside a dispatch) Error "Unexpected null pointer of
// type: Networking.ConnectionRPC".
TAV::StrongPtr<ConnectionRPC> ReceivingLink();
// Whether every argument read from a peer's record was there: false once a
// read ran past the record's end (the call is then dropped as invalid).
bool ReadWhole(const Root::Stream& stream);
// The bytes a record of plain arguments takes at its start (of `size`
// bytes), or -1 when the record does not hold them all as the reads take
// them (a count below 0 or above a read's bound among them).
using PlainRecordBytes = int64_t (*)(const uint8_t* bytes, int64_t size);
// The receive stubs whose arguments are all plain, listed as the family is
// made (the stub's own lists it), with the bytes their record takes: their
// reads run no code of anyone else's, so ReceiveCall may lend them the
// receive buffer's bytes in place of a copy (RecordLoan). Null for any
// other invoker.
bool ListPlainReceiver(TAV::NativeInvoker receiver, PlainRecordBytes bytes);
PlainRecordBytes PlainReceiverRecord(TAV::NativeInvoker receiver);
// A call's record lent to its argument stream while a plain receive stub
// reads it: the receive buffer's store is the stream's, cut at the
// record's end, the stream's position at its start; the buffer holds
// nothing meanwhile. Given back, bytes and position as they were, when the
// stub has read (ArgumentsRead) or at the latest as the loan goes; then
// `given` runs (the message leaves the buffer), before the body does.
class RecordLoan {
 public:
  RecordLoan() = default;
  RecordLoan(const RecordLoan&) = delete;
  RecordLoan& operator=(const RecordLoan&) = delete;
  ~RecordLoan() { GiveBack(); }
  void Lend(Root::StreamMemory& buffer, Root::StreamMemory& arguments, size_t start, size_t end,
            void (*given)(void* context), void* context);
  void GiveBack();
  // Whether the record was lent (given back or not).
  bool Lent() const { return mArguments != nullptr; }

 private:
  Root::StreamMemory* mBuffer = nullptr;
  Root::StreamMemory* mArguments = nullptr;
  RecordLoan* mOuter = nullptr;
  void (*mGiven)(void*) = nullptr;
  void* mContext = nullptr;
  size_t mEnd = 0, mSize = 0;
  int64_t mSeek = 0;
  char mAtEnd = 0;
  friend bool ArgumentsRead(Root::Stream& stream);
};
// What a receive stub asks once it has read every argument, before its body
// runs: the record's bytes go back when they were lent to `stream`; then
// ReadWhole.
bool ArgumentsRead(Root::Stream& stream);
// "No connection to send 'Func__Send_<name>'." at Warning.
void LogNoConnection(const char* name);

namespace network {

template <class T> void Write(Root::StreamMemory& stream, const T& value, bool object) {
  using B = TAV::wrapper::Bare<T>;
  if constexpr (TAV::wrapper::IsStrongPtr<B>::value) {
    if (object) {
      stream.Func_WriteObject(TAV::StrongPtr<TAV::Abstract>(value));
      return;
    }
  }
  TAV::family::WriteArgument(stream, const_cast<B&>(value));
}

// The bytes a plain argument takes in a record (the binary writers' form:
// a number its own bytes, an enumeration an int, a text or an array of
// numbers its count and then its elements); -1 for any other.
template <class T> int64_t PlainBytesOf(const T& value) {
  if constexpr (std::is_enum_v<T>) {
    return sizeof(int);
  } else if constexpr (std::is_arithmetic_v<T>) {
    return sizeof(T);
  } else if constexpr (std::is_same_v<T, String>) {
    return 4 + static_cast<int64_t>(value.size());
  } else if constexpr (TAV::IsArray<T>::value) {
    if constexpr (std::is_arithmetic_v<typename T::value_type>)
      return 4 + static_cast<int64_t>(value.size()) * static_cast<int64_t>(sizeof(typename T::value_type));
    return -1;
  } else {
    return -1;
  }
}
// All of them, or -1 when any is not plain.
template <class... T> int64_t PlainBytes(const T&... values) {
  int64_t total = 0;
  for (const int64_t bytes : {int64_t{0}, PlainBytesOf(values)...}) {
    if (bytes < 0) return -1;
    total += bytes;
  }
  return total;
}

// Whether a value of type T travels as a plain one (PlainBytesOf's kinds).
template <class T> struct PlainKind {
  static constexpr bool value = std::is_enum_v<T> || std::is_arithmetic_v<T> || std::is_same_v<T, String>;
};
template <class E> struct PlainKind<TAV::Array<E>> {
  static constexpr bool value = std::is_arithmetic_v<E>;
};

// The bytes a plain value of type T takes at the start of `bytes` (`size`
// of them) as the stream's readers take it, -1 when they are not there: a
// number its own bytes, an enumeration an int, a text or an array its count
// and then its elements, a count being refused below 0 and above the
// readers' bound.
template <class T> int64_t PlainRecordBytesOf(const uint8_t* bytes, int64_t size) {
  if constexpr (std::is_enum_v<T> || std::is_arithmetic_v<T>) {
    constexpr int64_t width = std::is_enum_v<T> ? int64_t{sizeof(int)} : int64_t{sizeof(T)};
    return width <= size ? width : -1;
  } else {
    constexpr uint64_t width = std::is_same_v<T, String> ? 1 : sizeof(typename T::value_type);
    int32_t count = 0;
    if (size < 4) return -1;
    std::memcpy(&count, bytes, 4);
    if (count < 0 || static_cast<uint64_t>(count) * width > TAV::kMaxSerialBytes) return -1;
    const int64_t total = 4 + static_cast<int64_t>(static_cast<uint64_t>(count) * width);
    return total <= size ? total : -1;
  }
}
// All of them in order.
template <class... T> int64_t PlainRecordBytesOfAll(const uint8_t* bytes, int64_t size) {
  int64_t at = 0;
  [[maybe_unused]] const auto take = [&](int64_t taken) {
    if (taken < 0) return false;
    at += taken;
    return true;
  };
  return (take(PlainRecordBytesOf<T>(bytes + at, size - at)) && ...) ? at : -1;
}

// One argument; nothing more is read once an object of another class than
// the argument's was refused (`refused`), as the stream is then out of step.
template <class T> T Read(Root::Stream& stream, bool object, bool& refused) {
  if (refused) return T{};
  if constexpr (TAV::wrapper::IsStrongPtr<T>::value) {
    using E = typename TAV::wrapper::IsStrongPtr<T>::Element;
    if (object && !NextObjectIs(stream, E::sType)) {
      refused = true;
      return T{};
    }
    TAV::StrongPtr<TAV::Abstract> read = object ? stream.Func_ReadObject() : stream.Func_ReadPointer();
    return TAV::StaticCast<E>(OfClass(std::move(read), E::sType));
  } else {
    return TAV::family::ReadArgument<T>(stream);
  }
}

}  // namespace network

template <auto Body, TAV::StrongPtr<Root::APINode>* Node, TAV::Literal Name> struct NetworkFunction;

// The family over one of the link's own network functions (ConnectionRPC.h).
#define NETWORKING_NETWORK_FUNCTION(Name)                                                                   \
  ::Networking::NetworkFunction<&::Networking::ConnectionRPC::Func_##Name,                                 \
                                &::Networking::g_function_Networking_ConnectionRPC_##Name, TAV::Literal{#Name}>

template <class... A, void (*Body)(A...), TAV::StrongPtr<Root::APINode>* Node, TAV::Literal Name>
struct NetworkFunction<Body, Node, Name> {
  // The sender: Func__Send_ + the function's name.
  static bool Send(TAV::StrongPtr<ConnectionRPC> Connection, A... arguments) {
    if (!Connection) {
      LogNoConnection(Name.value);
      return false;
    }
    const std::tuple<const TAV::wrapper::Bare<A>&...> values{arguments...};
    const ConnectionRPC::ArgumentWriter writer{&WriteArguments, &values, network::PlainBytes(arguments...)};
    return Connection->SendCall(*Node, writer);
  }

  // The arguments (a tuple of references to them) into their record.
  static void WriteArguments(Root::StreamMemory& record, const void* context) {
    const auto& values = *static_cast<const std::tuple<const TAV::wrapper::Bare<A>&...>*>(context);
    const uint32_t objects = ObjectArguments(*Node);
    std::apply(
        [&](const auto&... value) {
          uint32_t bit = 1;
          ((network::Write(record, value, (objects & bit) != 0), bit <<= 1), ...);
        },
        values);
  }

  // The receive stub. Naming kListed has every stub that is bound list
  // itself at start-up, as a plain one when its arguments are.
  static Root::Variant Receive(Root::Stream& stream, TAV::StrongPtr<TAV::Abstract> self) {
    (void)kListed;
    self.reset();
    return ReadAndRun(stream, std::index_sequence_for<A...>{});
  }
  static bool ListIfPlain() {
    if constexpr ((network::PlainKind<TAV::wrapper::Bare<A>>::value && ...))
      return ListPlainReceiver(&Receive, &network::PlainRecordBytesOfAll<TAV::wrapper::Bare<A>...>);
    return false;
  }
  static inline const bool kListed = ListIfPlain();

  template <size_t... I> static Root::Variant ReadAndRun(Root::Stream& stream, std::index_sequence<I...>) {
    const uint32_t objects = ObjectArguments(*Node);
    // Braces read the arguments in order; all are read before the body is
    // considered, so the stream is consumed alike whether it runs or not.
    // An object argument of the wrong class, or a record too short for the
    // arguments, drops the call. A record lent from the receive buffer goes
    // back before the body runs.
    bool refused = false;
    std::tuple<TAV::wrapper::Bare<A>...> values{
        network::Read<TAV::wrapper::Bare<A>>(stream, (objects >> I & 1u) != 0, refused)...};
    const bool whole = ArgumentsRead(stream);
    if (!refused && whole && ReceivingLink()) Body(std::get<I>(values)...);
    return {};
  }

  // The binding entry of the function's node: the receive stub.
  static constexpr TAV::NativeInvoker kInvoker = &Receive;
  static constexpr TAV::EntryShapeMaker kFunctionShape =
      TAV::family::FunctionShape<Body, TAV::EntryKind::Function>::kMaker;
  // The binding entry of its "_Send_" node: the sender.
  using Sender = TAV::Sender<&Send>;
};

}  // namespace Networking
