#pragma once
// The class callbacks that type registration stores in a class node, one
// template per family. Structure values travel as raw addresses of a T: the
// value types are plain records without a common base.
#include <cstdint>
#include <new>
#include <type_traits>

#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {
class APINode;
}

namespace TAV {

class Abstract;
class Serial;

using TypeNewFunction = StrongPtr<Abstract> (*)();
// Given a source object or null: a new heap object, a copy or a default one.
using TypeConstructFunction = void* (*)(const void* source);
using TypeEqualFunction = bool (*)(const void* a, const void* b);
using TypeSerializeFunction = void (*)(void* object, Serial* serial);
// Frees an instance that the construct callback made.
using TypeDestroyFunction = void (*)(void* object);
// Resolves a URI to an object of the class, in the scope of a domain object.
using TypeFindURIFunction = StrongPtr<Abstract> (*)(const String& uri, StrongPtr<Abstract> domain,
                                                    StrongPtr<Root::APINode> type);

// A construction form beyond the default one (the `_New2` ... nodes): a new
// K on the heap made by its constructor of that argument list, owned by the
// caller; null when there is no memory for it. A class names each form as an
// instance: `static constexpr auto Func__New2 = &TAV::NewWith<K, A...>;`.
template <class K, class... A> K* NewWith(A... arguments) {
  return new (std::nothrow) K(static_cast<A&&>(arguments)...);
}

// The class-node handle of a plain record (a value class without virtual
// functions that the API knows): its sType and GetType, written once.
template <class T> struct RecordType {
  static inline WeakPtr<Root::APINode> sType;
  WeakPtr<Root::APINode> GetType() const { return sType; }
  bool operator==(const RecordType&) const = default;
};

// How the construct, equality and serialise callbacks of a class work. Most
// classes follow Members; the classes that differ get their row in the one
// table of exceptions, kTypeRule<T> specialised beside the class's plug-in
// registration (Root: model/TypeRules.h).
enum class TypeRule : uint8_t {
  // Default or copy constructor, operator==, the class's Serialize.
  Members,
  // Never made through its node: construct gives null, equality is false,
  // serialising calls the object's own (virtual) Serialize.
  Abstract,
  // An interface without a state of its own: null, false, nothing serialised.
  Interface,
  // A class of static members: a fresh empty object whatever the source,
  // equal only to itself, nothing serialised.
  Static,
  // Constructed and compared as Members, but never written or read.
  Unserialized,
};
template <class T> inline constexpr TypeRule kTypeRule = TypeRule::Members;

// The value a class's instances start from wherever the registry makes a
// default one: the construct callback's for a null source, a structure
// argument read from a stream (StreamRead). A class whose registry default
// differs from its default constructor specialises it.
template <class T> T DefaultInstance() { return T(); }
// A new heap instance holding the default.
template <class T> T* NewDefaultInstance() { return new (std::nothrow) T(DefaultInstance<T>()); }

template <class T> StrongPtr<Abstract> TypeNew() { return StaticCast<Abstract>(T::Func__New()); }

// A new heap instance, copied from the source or a default one; null when
// the class is never made this way or memory is exhausted.
template <class T> void* TypeConstruct(const void* source) {
  constexpr TypeRule rule = kTypeRule<T>;
  if constexpr (rule == TypeRule::Abstract || rule == TypeRule::Interface) {
    return nullptr;
  } else if constexpr (rule == TypeRule::Static) {
    static_assert(std::is_empty_v<T>, "a class of static members holds nothing");
    return new (std::nothrow) T();
  } else {
    return source ? new (std::nothrow) T(*static_cast<const T*>(source)) : NewDefaultInstance<T>();
  }
}

template <class T> void TypeDestroy(void* object) { delete static_cast<T*>(object); }

template <class T> bool TypeEqual(const void* a, const void* b) {
  constexpr TypeRule rule = kTypeRule<T>;
  if constexpr (rule == TypeRule::Abstract || rule == TypeRule::Interface) {
    return false;
  } else if constexpr (rule == TypeRule::Static) {
    return a == b;
  } else {
    return *static_cast<const T*>(a) == *static_cast<const T*>(b);
  }
}

template <class T> void TypeSerialize(void* object, Serial* serial) {
  constexpr TypeRule rule = kTypeRule<T>;
  if constexpr (rule == TypeRule::Members || rule == TypeRule::Abstract) static_cast<T*>(object)->Serialize(serial);
}

template <class T>
StrongPtr<Abstract> TypeFindURI(const String& uri, StrongPtr<Abstract> domain, StrongPtr<Root::APINode> type) {
  return T::Func_FindURI(uri, domain, type);
}

}  // namespace TAV
