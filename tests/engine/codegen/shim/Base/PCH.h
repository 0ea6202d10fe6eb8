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
#include "plugins/root/api/APINode.h"
#include "plugins/root/callback/Callback.h"
#include "plugins/root/script/Script.h"
#include "plugins/root/stream/Stream.h"
#include "plugins/root/stream/StreamMemory.h"
#include "plugins/root/system/SystemInfo.h"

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

// The object's weak self pointer as the object's own class, which the
// generated GetThis, PostInit and tick registrations read it as; the
// runtime's pointers convert only towards a base.
class SelfPointer {
 public:
  template <class T> SelfPointer& operator=(const TAV::StrongPtr<T>& object) {
    mPointer = TAV::StaticCast<TAV::Abstract>(object);
    return *this;
  }
  template <class T> operator TAV::WeakPtr<T>() const { return TAV::StaticCast<T>(mPointer); }
  template <class T> operator TAV::StrongPtr<T>() const { return TAV::StaticCast<T>(mPointer); }

 private:
  TAV::WeakPtr<TAV::Abstract> mPointer;
};

// The override type of the meta record, which the generated GetType tests
// on its own before it hands it out.
class TypeLink {
 public:
  explicit TypeLink(const TAV::WeakPtr<Root::APINode>& type) : mType(type) {}
  explicit operator bool() const { return !mType.expired(); }
  operator const TAV::WeakPtr<Root::APINode>&() const { return mType; }

 private:
  const TAV::WeakPtr<Root::APINode>& mType;
};

// The object's meta record as the generated GetType reads it.
class MetaPointer {
 public:
  explicit MetaPointer(TAV::AbstractMeta* const* meta) : mMeta(meta) {}
  MetaPointer(const MetaPointer&) = delete;
  MetaPointer& operator=(const MetaPointer&) { return *this; }
  explicit operator bool() const { return *mMeta != nullptr; }
  const MetaPointer* operator->() const { return this; }
  TypeLink GetOverrideType() const { return TypeLink((*mMeta)->GetOverrideType()); }

 private:
  TAV::AbstractMeta* const* mMeta;
};

// The object base that the generated classes name Root::Abstract: the
// runtime's, with the self pointer and the meta record above.
class ObjectBase : public TAV::Abstract {
 public:
  ObjectBase() = default;
  ObjectBase(const ObjectBase& other) : TAV::Abstract(other) {}
  ObjectBase& operator=(const ObjectBase& other) = default;

  SelfPointer mWeakThis;
  MetaPointer mMeta{&(this->TAV::Abstract::mMeta)};
};

}  // namespace tavshim

namespace Root {
using Abstract = tavshim::ObjectBase;
}

// The registry's construct callback makes no generated object: those are
// made only through TAV::NewPtr.
template <class T>
  requires std::is_base_of_v<tavshim::ObjectBase, T>
inline constexpr TAV::TypeRule TAV::kTypeRule<T> = TAV::TypeRule::Abstract;

#define SerializePointer(name, member) SerializePointer(name, member, ::tavshim::TypeOf(member))
#define SerializeChildren(name, member) SerializeChildren(name, member, ::tavshim::TypeOf(member))
#define Set_ScripterCaller(invoker) Set_ScripterCaller(&::tavshim::Invoke<invoker>)
