#pragma once
// The common frame of the Root value types (vectors, rectangles, colours,
// matrices, time): plain records copied by value, without virtual
// functions. Each class's stored fields are the FIELD rows of its member
// table (model/MemberTable.h)
//
//   #define ROOT_VECTOR2_MEMBERS(X, C)
//     X(C, FIELD, X, float, 0.f, kept, field) X(C, FIELD, Y, float, 0.f, kept, field)
//
// and TAV_VALUE_MEMBERS(ROOT_VECTOR2_MEMBERS) turns the table into the
// members m_X, m_Y (and the table's other declarations) with their Get_/Set_
// accessors and ForEachField, which hands (name, member pointer, default) to
// a visitor in row order. Field equality and serialisation walk that one
// table; the layout is the fields' alone (each class checks its size and its
// standard layout).
#include <cstring>
#include <type_traits>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "model/MemberTable.h"

namespace TAV {

template <class T> class ValueType {
 public:
  using Self = T;

  // The class node, set when the type is registered.
  static inline WeakPtr<Root::APINode> sType;
  WeakPtr<Root::APINode> GetType() const { return sType; }

  // Every field compares equal (IEEE for floats: 0 == -0, NaN never equal).
  bool operator==(const T& other) const {
    bool equal = true;
    T::ForEachField([&](const char*, auto member, const auto&) {
      equal = equal && static_cast<const T&>(*this).*member == other.*member;
    });
    return equal;
  }
  bool operator!=(const T& other) const { return !(*this == other); }

  // Every stored field under its own name, in table order, with its default.
  // (A template so that only code that serialises needs the serial interface.)
  template <class S> void Serialize(S* serial) {
    T& self = static_cast<T&>(*this);
    T::ForEachField([&](const char* name, auto member, const auto& fieldDefault) {
      serial->Serialize(name, self.*member, T::SerialDefault(fieldDefault));
    });
  }
  // The default a serialiser compares with; most types store against the
  // field's own default.
  template <class F> static F SerialDefault(const F& fieldDefault) { return fieldDefault; }

  // Each construction form is also a Constructor member with the same effect.
  template <class... Args> void Constructor(const Args&... args) { static_cast<T&>(*this) = T(args...); }

 protected:
  // A computed property that only processors (the property changers, the
  // visitor) see, so stored forms keep the stored fields alone: written from
  // its getter; read into a copy of the current value, which goes to the
  // setter only when the processor stored something else into it. "Else" is
  // bit for bit: a copy nobody touched keeps its bits even when it holds a
  // not-a-number, so a processor that reads another member (or nothing)
  // never runs a setter, whose arithmetic need not give the value back. The
  // default is the value type's zero.
  template <class S, class Get, class Set> void SerializeComputed(S* serial, const char* name, Get get, Set set) {
    if (!serial->IsProcessor()) return;
    T& self = static_cast<T&>(*this);
    using V = std::remove_cvref_t<decltype((self.*get)())>;
    V value = (self.*get)();
    const V current = value;
    serial->Serialize(name, value, V());
    if (!serial->IsWriting() && !SameBits(value, current)) (self.*set)(value);
  }

 private:
  // Equal representations: scalars byte for byte, value types field by field.
  template <class V> static bool SameBits(const V& a, const V& b) {
    if constexpr (std::is_arithmetic_v<V>) {
      return std::memcmp(&a, &b, sizeof(V)) == 0;
    } else {
      bool same = true;
      V::ForEachField([&](const char*, auto member, const auto&) { same = same && SameBits(a.*member, b.*member); });
      return same;
    }
  }
};

// An API class without fields (Root.Text, Root.Math): its objects are equal
// only to themselves.
template <class T> class FieldlessType {
 public:
  static inline WeakPtr<Root::APINode> sType;
  WeakPtr<Root::APINode> GetType() const { return sType; }
  bool operator==(const T& other) const { return this == &other; }
  bool operator!=(const T& other) const { return this != &other; }
};

}  // namespace TAV

// Computed property Name of value type K, inside K's Serialize (see
// ValueType::SerializeComputed).
#define TAV_COMPUTED_PROPERTY(K, Name) this->SerializeComputed(serial, #Name, &K::Get_##Name, &K::Set_##Name);

#define TAV_VALUE_MEMBERS(LIST)                                                          \
  TAV_DECLARE_MEMBERS(LIST)                                                              \
  LIST(TAV_VALUE_ACCESSORS, )                                                            \
  template <class Visit> static void ForEachField(Visit&& visit) { LIST(TAV_VALUE_VISIT, ) }
#define TAV_VALUE_ACCESSORS(C, kind, ...) TAV_VALUE_ACCESSORS_##kind(__VA_ARGS__)
#define TAV_VALUE_ACCESSORS_BIND(...)
#define TAV_VALUE_ACCESSORS_PROPERTY(...)
#define TAV_VALUE_ACCESSORS_ARRAY(...)
#define TAV_VALUE_ACCESSORS_EVENT(...)
#define TAV_VALUE_ACCESSORS_FIELD(Name, Type, ...)                \
  const TAV_UNPAREN(Type) & Get_##Name() const { return m_##Name; } \
  void Set_##Name(const TAV_UNPAREN(Type) & value) { m_##Name = value; }
#define TAV_VALUE_VISIT(C, kind, ...) TAV_VALUE_VISIT_##kind(__VA_ARGS__)
#define TAV_VALUE_VISIT_BIND(...)
#define TAV_VALUE_VISIT_PROPERTY(...)
#define TAV_VALUE_VISIT_ARRAY(...)
#define TAV_VALUE_VISIT_EVENT(...)
#define TAV_VALUE_VISIT_FIELD(Name, Type, Default, ...) \
  visit(#Name, &Self::m_##Name, TAV_UNPAREN(Type){TAV_UNPAREN(Default)});

// The zero-cost layout of value type K: the size of a plain record of its
// fields alone, and standard layout (after the class, at namespace scope).
#define TAV_VALUE_LAYOUT(K, LIST)                                                  \
  struct K##StoredFields {                                                         \
    LIST(TAV_VALUE_PLAIN_FIELD, )                                                  \
  };                                                                               \
  static_assert(sizeof(K) == sizeof(K##StoredFields) && std::is_standard_layout_v<K>, \
                #K " holds its fields alone")
#define TAV_VALUE_PLAIN_FIELD(C, kind, ...) TAV_VALUE_PLAIN_FIELD_##kind(__VA_ARGS__)
#define TAV_VALUE_PLAIN_FIELD_BIND(...)
#define TAV_VALUE_PLAIN_FIELD_PROPERTY(...)
#define TAV_VALUE_PLAIN_FIELD_ARRAY(...)
#define TAV_VALUE_PLAIN_FIELD_EVENT(...)
#define TAV_VALUE_PLAIN_FIELD_FIELD(Name, Type, ...) TAV_UNPAREN(Type) m_##Name;
