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
#include <tuple>
#include <utility>

#include "base/Log.h"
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

  // The receive stub.
  static Root::Variant Receive(Root::Stream& stream, TAV::StrongPtr<TAV::Abstract> self) {
    self.reset();
    return ReadAndRun(stream, std::index_sequence_for<A...>{});
  }

  template <size_t... I> static Root::Variant ReadAndRun(Root::Stream& stream, std::index_sequence<I...>) {
    const uint32_t objects = ObjectArguments(*Node);
    // Braces read the arguments in order; all are read before the body is
    // considered, so the stream is consumed alike whether it runs or not.
    // An object argument of the wrong class, or a record too short for the
    // arguments, drops the call.
    bool refused = false;
    std::tuple<TAV::wrapper::Bare<A>...> values{
        network::Read<TAV::wrapper::Bare<A>>(stream, (objects >> I & 1u) != 0, refused)...};
    if (!refused && ReadWhole(stream) && ReceivingLink()) Body(std::get<I>(values)...);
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
