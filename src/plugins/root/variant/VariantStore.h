#pragma once
// The variant's store, shared by the variant's own sources only: which C++
// type each representation is, typed access that answers nothing for a store
// of another representation, and the tables that tie each scalar kind to its
// type node. Every family of the variant (factories, conversions, element
// operations) is written once over these tables.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "base/Abstract.h"
#include "base/Log.h"
#include "base/Variant.h"
#include "engine/API.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/value/Numbers.h"

namespace Root {

using NodePtr = TAV::StrongPtr<APINode>;
using ObjectPtr = TAV::StrongPtr<TAV::Abstract>;
using WeakObject = TAV::WeakPtr<TAV::Abstract>;

// A structure instance on the heap. With a destroyer the variant owns it and
// frees it with that destroyer; without one it is only borrowed.
struct OwnedStructure {
  OwnedStructure() = default;
  OwnedStructure(void* instance, Variant::Destroyer destroyer) : mInstance(instance), mDestroyer(destroyer) {}
  OwnedStructure(const OwnedStructure&) = delete;
  OwnedStructure(OwnedStructure&& other) noexcept
      : mInstance(std::exchange(other.mInstance, nullptr)), mDestroyer(other.mDestroyer) {}
  ~OwnedStructure() {
    if (mInstance && mDestroyer) mDestroyer(mInstance);
  }
  void* mInstance = nullptr;
  Variant::Destroyer mDestroyer = nullptr;
};

// Structure instances on the heap, all owned and freed by one destroyer.
struct OwnedStructures {
  OwnedStructures() = default;
  explicit OwnedStructures(Variant::Destroyer destroyer) : mDestroyer(destroyer) {}
  OwnedStructures(const OwnedStructures&) = delete;
  OwnedStructures(OwnedStructures&& other) noexcept
      : mInstances(std::move(other.mInstances)), mDestroyer(other.mDestroyer) {}
  ~OwnedStructures() { Clear(); }
  void Release(void* instance) const {
    if (instance && mDestroyer) mDestroyer(instance);
  }
  void Clear() {
    for (void* instance : mInstances) Release(instance);
    mInstances.clear();
  }
  TAV::Array<void*> mInstances;
  Variant::Destroyer mDestroyer = nullptr;
};

// The C++ type of each representation, in the order of VariantRep.
// clang-format off
#define ROOT_VARIANT_REPS(X)                                                                                       \
  X(None, std::nullptr_t) X(Bool, bool) X(Byte, uint8_t) X(Short, short) X(Int, int) X(Long, int64_t)            \
  X(Float, float) X(Double, double) X(String, String) X(Pointer, ObjectPtr) X(Weak, WeakObject)                   \
  X(Structure, OwnedStructure) X(ArrayBool, TAV::Array<bool>) X(ArrayByte, TAV::Array<uint8_t>)                   \
  X(ArrayShort, TAV::Array<short>) X(ArrayInt, TAV::Array<int>) X(ArrayLong, TAV::Array<int64_t>)                 \
  X(ArrayFloat, TAV::Array<float>) X(ArrayDouble, TAV::Array<double>) X(ArrayString, TAV::Array<String>)          \
  X(ArrayPointer, TAV::Array<ObjectPtr>) X(ArrayWeak, TAV::Array<WeakObject>) X(ArrayStructure, OwnedStructures)
// clang-format on

template <class T> struct RepOf;
#define ROOT_VARIANT_REP_OF(Rep, T)                       \
  template <> struct RepOf<T> {                           \
    static constexpr VariantRep kValue = VariantRep::Rep; \
  };
ROOT_VARIANT_REPS(ROOT_VARIANT_REP_OF)
#undef ROOT_VARIANT_REP_OF

// The scalar kinds with their type handle in the registry, in the order in
// which the conversions test them.
template <class T> constexpr NodePtr TAV::API::*kTypeHandle = nullptr;
template <> inline constexpr NodePtr TAV::API::*kTypeHandle<bool> = &TAV::API::mTypeBool;
template <> inline constexpr NodePtr TAV::API::*kTypeHandle<uint8_t> = &TAV::API::mTypeByte;
template <> inline constexpr NodePtr TAV::API::*kTypeHandle<short> = &TAV::API::mTypeShort;
template <> inline constexpr NodePtr TAV::API::*kTypeHandle<int> = &TAV::API::mTypeInt;
template <> inline constexpr NodePtr TAV::API::*kTypeHandle<int64_t> = &TAV::API::mTypeLong;
template <> inline constexpr NodePtr TAV::API::*kTypeHandle<float> = &TAV::API::mTypeFloat;
template <> inline constexpr NodePtr TAV::API::*kTypeHandle<double> = &TAV::API::mTypeDouble;
template <> inline constexpr NodePtr TAV::API::*kTypeHandle<String> = &TAV::API::mTypeString;

// Calls f(std::type_identity<T>{}) for each scalar C++ type in test order
// until one returns true.
template <class F> bool ForEachScalar(F&& f) {
  return f(std::type_identity<bool>{}) || f(std::type_identity<uint8_t>{}) || f(std::type_identity<short>{}) ||
         f(std::type_identity<int>{}) || f(std::type_identity<int64_t>{}) || f(std::type_identity<float>{}) ||
         f(std::type_identity<double>{});
}

// The registry's node for a handle; empty without a registry.
inline NodePtr RegistryType(NodePtr TAV::API::*handle) { return TAV::gAPI ? TAV::gAPI->*handle : NodePtr(); }
// The registry's node of a scalar type, lent (empty without a registry): a
// variant made of a number takes it as its type, and a copy of the strong
// pointer on the way cost two counter changes per value.
inline const NodePtr kNoTypeNode;
template <class T> const NodePtr& TypeNodeOf() { return TAV::gAPI ? TAV::gAPI->*kTypeHandle<T> : kNoTypeNode; }

// Logs at the level of the launch mode (Verbose outside Client and Process).
inline void LogClient(int level, const String& message) { TAV::Log(0, SystemInfo::LaunchModeLevel(level), message); }

// The dotted name of a type for messages, "void" for none.
inline String TypeName(const NodePtr& type) { return type ? type->Func_GetURI() : String("void"); }

constexpr Enum_APINodeFlags kPointerFlag = Enum_APINodeFlags::E_pointer;
constexpr Enum_APINodeFlags kWeakFlag = Enum_APINodeFlags::E_weak;
constexpr Enum_APINodeFlags kCPointerFlag = Enum_APINodeFlags::E_cpointer;
constexpr Enum_APINodeFlags kArrayFlag = Enum_APINodeFlags::E_array;

// How a structure instance of the type is freed: the class's destroy
// callback; instances of application classes are plain objects; anything
// else is freed as a plain heap block.
Variant::Destroyer DestroyerOf(const NodePtr& type);
// Frees a heap block without running a destructor.
void FreeBlock(void* instance);

// Typed access to a variant's store, for the variant's own sources.
class VariantAccess {
 public:
  template <class T> static T* Slot(Variant& v) {
    return v.mRep == RepOf<T>::kValue ? std::launder(reinterpret_cast<T*>(v.mStore)) : nullptr;
  }
  template <class T> static const T* Slot(const Variant& v) {
    return v.mRep == RepOf<T>::kValue ? std::launder(reinterpret_cast<const T*>(v.mStore)) : nullptr;
  }
  // Releases what the store holds and builds a T in it.
  template <class T, class... Args> static T& Emplace(Variant& v, Args&&... args) {
    Release(v);
    T* slot = new (v.mStore) T(std::forward<Args>(args)...);
    v.mRep = RepOf<T>::kValue;
    return *slot;
  }
  static VariantRep Rep(const Variant& v) { return v.mRep; }
  // Destroys what the store holds; the store then holds nothing. A number
  // (or nothing) has nothing to destroy: only the rest go to ReleaseHeld.
  static void Release(Variant& v) {
    if (v.mRep > VariantRep::Double) ReleaseHeld(v);
    v.mRep = VariantRep::None;
  }
  static void ReleaseHeld(Variant& v);
  // Moves the store of `from` into the empty store of `to`.
  static void MoveStore(Variant& to, Variant& from);
  // Builds the empty value of a representation.
  static void EmplaceEmpty(Variant& v, VariantRep rep);
  // Calls f(std::type_identity<T>{}) with the C++ type of the representation.
  template <class F> static decltype(auto) Visit(VariantRep rep, F&& f) {
    switch (rep) {
#define ROOT_VARIANT_VISIT(Rep, T) \
  case VariantRep::Rep:            \
    return f(std::type_identity<T>{});
      ROOT_VARIANT_REPS(ROOT_VARIANT_VISIT)
#undef ROOT_VARIANT_VISIT
    }
    return f(std::type_identity<std::nullptr_t>{});
  }
};

// The representation that a kind (flags, type) is built as.
VariantRep RepresentationOf(Enum_APINodeFlags flags, const NodePtr& type);

// The readings of a text as a number: decimal integers clamped to the range,
// floating-point numbers as far as they go; 0 when nothing is read.
inline int32_t ReadInt32(const String& text) {
  return static_cast<int32_t>(std::clamp<long long>(std::strtoll(text.c_str(), nullptr, 10),
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
inline int64_t ReadInt64(const String& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// A double as the nearest float; beyond the float range the infinity of its
// sign, as IEEE rounding gives it.
inline float NarrowToFloat(double value) {
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
    return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value > 0 ? 1 : -1));
  return static_cast<float>(value);
}

// One number as another kind: integers keep their low bits; floating-point
// values truncate toward zero and saturate, through 32 bits for the kinds
// narrower than Long.
template <class Target, class Source> Target ConvertNumber(Source value) {
  if constexpr (std::is_same_v<Target, bool>) {
    return value != 0;
  } else if constexpr (std::is_same_v<Target, float> && std::is_same_v<Source, double>) {
    return NarrowToFloat(value);
  } else if constexpr (std::is_floating_point_v<Target> || !std::is_floating_point_v<Source>) {
    return static_cast<Target>(value);
  } else if constexpr (std::is_same_v<Target, int64_t>) {
    return TAV::TruncateTo<int64_t>(value);
  } else {
    return static_cast<Target>(TAV::TruncateTo<int32_t>(value));
  }
}

template <class Target> Target NumberFromText(const String& text) {
  if constexpr (std::is_same_v<Target, float>) {
    return std::strtof(text.c_str(), nullptr);
  } else if constexpr (std::is_same_v<Target, double>) {
    return std::strtod(text.c_str(), nullptr);
  } else if constexpr (std::is_same_v<Target, int64_t>) {
    return ReadInt64(text);
  } else {
    return ConvertNumber<Target>(ReadInt32(text));
  }
}

// Gives the variant a new kind; a value that is not valid under it is
// released and the empty value of the new kind takes its place.
void ChangeKind(Variant& v, Enum_APINodeFlags flags, const NodePtr& type);

// A value held on the heap for that class: flags exactly cpointer and the
// class node as type (nested variants, dictionaries).
inline bool IsHeldKind(const Variant& v, const TAV::WeakPtr<APINode>& classNode) {
  if (v.m_Flags != kCPointerFlag) return false;
  NodePtr type = v.m_Type.lock();
  return type && type == classNode.lock();
}
template <class T> const T* HeldInstance(const Variant& v, const TAV::WeakPtr<APINode>& classNode) {
  const OwnedStructure* held = IsHeldKind(v, classNode) ? VariantAccess::Slot<OwnedStructure>(v) : nullptr;
  return held ? static_cast<const T*>(held->mInstance) : nullptr;
}
// The held variant of a nested variant, else null.
inline const Variant* NestedOf(const Variant& v) { return HeldInstance<Variant>(v, Variant::sType); }

}  // namespace Root
