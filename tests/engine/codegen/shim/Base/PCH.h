#pragma once
// The first header of every generated source in the compile check: the
// runtime's headers that the generated text reaches, then the adaptations
// of the names the text spells differently from this runtime. Everything of
// the runtime is included before the adaptations, so no macro below reaches
// the runtime's own headers.
#include <cstdint>
#include <type_traits>

#include "base/Abstract.h"
#include "base/AbstractMeta.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Serial.h"
#include "base/SerialMembers.h"
#include "base/TypeCallbacks.h"
#include "base/Variant.h"
#include "engine/API.h"
#include "model/api/APINode.h"
#include "model/callback/Callback.h"
#include "model/script/Script.h"
#include "model/stream/Stream.h"
#include "model/stream/StreamMemory.h"
#include "model/system/SystemInfo.h"
// The Root structures a plug-in's member can hold by value.
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "plugins/root/value/Matrix.h"
#include "plugins/root/value/Time.h"

// Hand-written definitions begin with the marker; it means nothing to C++.
#define VOODOO

// The integer types behind enumerations and flags.
using enum_int = int;
using enum_int64 = int64_t;

namespace tavshim {

// The class node of a member's (element) type, which this runtime's pointer
// operations take besides the member.
template <class T> TAV::StrongPtr<Root::APINode> TypeOf(const TAV::StrongPtr<T>&) { return T::sType.lock(); }
template <class T> TAV::StrongPtr<Root::APINode> TypeOf(const TAV::WeakPtr<T>&) { return T::sType.lock(); }
template <class T> TAV::StrongPtr<Root::APINode> TypeOf(const TAV::Array<T>& array) { return TypeOf(T()); }

// A native invoker of any result as the node's invoker slot, which gives a
// Variant.
template <auto Invoker> Root::Variant Invoke(Root::Stream& parameters, TAV::StrongPtr<TAV::Abstract> thisObject) {
  if constexpr (std::is_void_v<decltype(Invoker(parameters, thisObject))>) {
    Invoker(parameters, thisObject);
    return Root::Variant();
  } else {
    return Root::Variant(Invoker(parameters, thisObject));
  }
}

}  // namespace tavshim

// The registry's construct callback makes no generated object class: those
// are made only through TAV::NewPtr, their friend (their operator new is
// protected, which the runtime's own classes never make it).
template <class T>
  requires(std::is_base_of_v<TAV::Abstract, T> && !requires { new T(); })
inline constexpr TAV::TypeRule TAV::kTypeRule<T> = TAV::TypeRule::Abstract;

#define SerializePointer(name, member) SerializePointer(name, member, ::tavshim::TypeOf(member))
#define SerializeChildren(name, member) SerializeChildren(name, member, ::tavshim::TypeOf(member))
#define Set_ScripterCaller(invoker) Set_ScripterCaller(&::tavshim::Invoke<invoker>)
