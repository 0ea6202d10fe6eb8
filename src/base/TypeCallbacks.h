#pragma once
// The class callbacks that type registration stores in a class node, one
// template per family. Structure values travel as raw addresses of a T: the
// value types are plain records without a common base.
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

// The class-node handle of a plain record (a value class without virtual
// functions that the API knows): its sType and GetType, written once.
template <class T> struct RecordType {
  static inline WeakPtr<Root::APINode> sType;
  WeakPtr<Root::APINode> GetType() const { return sType; }
  bool operator==(const RecordType&) const = default;
};

template <class T> StrongPtr<Abstract> TypeNew() { return T::Func__New(); }

template <class T> void* TypeConstruct(const void* source) {
  return source ? new T(*static_cast<const T*>(source)) : new T();
}

template <class T> void TypeDestroy(void* object) { delete static_cast<T*>(object); }

template <class T> bool TypeEqual(const void* a, const void* b) {
  return *static_cast<const T*>(a) == *static_cast<const T*>(b);
}

template <class T> void TypeSerialize(void* object, Serial* serial) { static_cast<T*>(object)->Serialize(serial); }

template <class T>
StrongPtr<Abstract> TypeFindURI(const String& uri, StrongPtr<Abstract> domain, StrongPtr<Root::APINode> type) {
  return T::Func_FindURI(uri, domain, type);
}

}  // namespace TAV
