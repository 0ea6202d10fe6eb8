#pragma once
// The eleven accessors of an array property, written once: the templates
// below do the work on a TAV::Array, and TAV_DEFINE_MEMBERS turns the ARRAY
// rows of a class's member table (model/MemberTable.h) into the members
// Func__Add_X ... Func__Size_X that forward to them. Included by the sources
// that define members, not by class headers.
//
// Bad indexes are reported by TAV::Array at Error: reading gives the element
// type's default, writing and removing change nothing, inserting appends.
// Elements compare with their own equality (pointers by object, texts by
// text, structures and variants by their operator==).
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/Array.h"
#include "base/HeldGrowth.h"
#include "base/Pointers.h"
#include "base/Setters.h"
#include "model/MemberTable.h"

namespace TAV {

// The link column of a row whose elements get no back link.
inline constexpr std::nullptr_t kUnlinked = nullptr;

// A link for arrays whose owner decides what may be stored: `(owner.*Admit)(value)`
// false leaves the array as it is; an admitted element is linked with Link.
template <auto Admit, auto Link> struct AdmittedLink {
  static constexpr auto kAdmit = Admit;
  static constexpr auto kLink = Link;
};

namespace array_accessors {

template <class L> struct IsAdmitted : std::false_type {};
template <auto A, auto L> struct IsAdmitted<AdmittedLink<A, L>> : std::true_type {};

// The pointer type a link writes: a data member's type or a setter's parameter.
template <class L> struct LinkSlot;
template <class C, class P> struct LinkSlot<P C::*> {
  using type = P;
};
template <class C, class A> struct LinkSlot<void (C::*)(A)> {
  using type = std::remove_cvref_t<A>;
};

template <class P> struct Pointee;
template <class T> struct Pointee<StrongPtr<T>> {
  using type = T;
};
template <class T> struct Pointee<WeakPtr<T>> {
  using type = T;
};

}  // namespace array_accessors

// Points the element (the object of a pointer element; an empty pointer has
// none and stays unlinked) back at the owner, through the owner's own
// pointer converted to the class the link holds.
template <class O, class E, class L> void LinkArrayElement(O owner, E& element, L link) {
  if constexpr (array_accessors::IsAdmitted<L>::value) {
    LinkArrayElement(owner, element, L::kLink);
  } else if constexpr (!std::is_null_pointer_v<L>) {
    using Target = typename array_accessors::Pointee<typename array_accessors::LinkSlot<L>::type>::type;
    ForElementObject(element, [&](auto& object) {
      StrongPtr<Target> self = StaticCast<Target>(owner->GetThis());
      if constexpr (std::is_member_function_pointer_v<L>) {
        (object.*link)(self);
      } else {
        object.*link = self;
      }
    });
  }
}

template <class O, class E, class L> bool ArrayAdmits(O owner, const E& value, L) {
  static_assert(std::is_null_pointer_v<L> || !std::is_null_pointer_v<O>, "only an object's own array links");
  if constexpr (array_accessors::IsAdmitted<L>::value) {
    return (owner->*L::kAdmit)(value);
  } else {
    return true;
  }
}

// The index `index` places from the back, in 32-bit wrap-around arithmetic so
// that a bad index reaches the array's report as the computed number.
inline int ArrayBackIndex(int size, int index) {
  return static_cast<int>(static_cast<uint32_t>(size) - static_cast<uint32_t>(index) - 1u);
}
template <class E> int ArrayBackIndex(const Array<E>& array, int index) { return ArrayBackIndex(array.size(), index); }

// The first index of an element equal to the value; -1 for none.
template <class E> int ArrayFind(const Array<E>& array, const E& value) {
  for (int i = 0; i < array.size(); ++i)
    if (array[i] == value) return i;
  return -1;
}
// The same for weak elements, which compare as their locked pointers (an
// expired one equals an empty one): the value is locked once and each element
// is told by its address, its count read only where that matches, so that a
// lookup in a long list (one that finds nothing included) costs a pointer
// comparison per element rather than two locks.
template <class E> int ArrayFind(const Array<WeakPtr<E>>& array, const WeakPtr<E>& value) {
  const StrongPtr<E> target = value.lock();
  for (int i = 0; i < array.size(); ++i) {
    const WeakPtr<E>& element = array[i];
    const bool equal = target ? element.RawPtr() == target.Ptr() && !element.expired()
                              : element.RawPtr() == nullptr || element.expired();
    if (equal) return i;
  }
  return -1;
}

template <class E> E ArrayGetAt(const Array<E>& array, int index) { return array.at(index); }
template <class E> E ArrayGetBackAt(const Array<E>& array, int index) { return array.at(ArrayBackIndex(array, index)); }

// The writers answer whether they changed the array (a copied array is
// stored back only then).
// The growth of the array's storage since `capacity`, noted for the script
// collector.
template <class E> void NoteArrayGrowth(const Array<E>& array, int capacity) {
  if (array.capacity() > capacity)
    NoteHeldGrowth(sizeof(E) * static_cast<std::size_t>(array.capacity() - capacity));
}

template <class O, class E, class L> bool ArrayAdd(O owner, Array<E>& array, const E& value, L link) {
  if (!ArrayAdmits(owner, value, link)) return false;
  const int capacity = array.capacity();
  array.push_back(value);
  NoteArrayGrowth(array, capacity);
  LinkArrayElement(owner, array.back(), link);
  return true;
}

template <class O, class E, class L> bool ArrayInsertAt(O owner, Array<E>& array, int index, const E& value, L link) {
  if (!ArrayAdmits(owner, value, link)) return false;
  const bool inRange = static_cast<uint32_t>(index) <= static_cast<uint32_t>(array.size());
  const int capacity = array.capacity();
  array.insertat(index, value);
  NoteArrayGrowth(array, capacity);
  LinkArrayElement(owner, inRange ? array[index] : array.back(), link);
  return true;
}

template <class O, class E, class L> bool ArraySetAt(O owner, Array<E>& array, int index, const E& value, L link) {
  // Assigning through `at` would overwrite the shared default element.
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(array.size())) {
    ReportArrayIndex(ArrayAccess::At, GetElementTypeName<E>(), index, array.size());
    return false;
  }
  if (!ArrayAdmits(owner, value, link)) return false;
  array[index] = value;
  LinkArrayElement(owner, array[index], link);
  return true;
}

template <class E> bool ArrayRemoveAt(Array<E>& array, int index) {
  const int size = array.size();
  array.remove(index);
  return array.size() != size;
}

template <class E> bool ArrayRemove(Array<E>& array, const E& value) {
  const int at = ArrayFind(array, value);
  if (at >= 0) array.remove(at);
  return at >= 0;
}

template <class E> bool ArrayClear(Array<E>& array) {
  array.clear();
  return true;
}

}  // namespace TAV

#define TAV_DEFINE_MEMBERS(Owner, LIST) LIST(TAV_MEMBER_DEFINE, Owner::)
#define TAV_DEFINE_NAMESPACE_MEMBERS(LIST) LIST(TAV_MEMBER_DEFINE, )

#define TAV_MEMBER_DEFINE(Q, kind, ...) TAV_MEMBER_DEFINE_##kind(Q, __VA_ARGS__)
#define TAV_MEMBER_DEFINE_BIND(...)
#define TAV_MEMBER_DEFINE_FIELD(...)
#define TAV_MEMBER_DEFINE_PROPERTY(...)
#define TAV_MEMBER_DEFINE_EVENT(...)
#define TAV_MEMBER_DEFINE_ARRAY(Q, Name, E, storage, link, ...) TAV_ARRAY_DEFINE_##storage(Q, Name, E, storage, link)
#define TAV_ARRAY_DEFINE_ALL(Q, Name, E, storage, link) \
  TAV_ARRAY_DEFINE_READING(Q, Name, E, storage)        \
  TAV_ARRAY_WRITES_##storage(TAV_ARRAY_DEFINE_WRITING(Q, Name, E, storage, link))
#define TAV_ARRAY_DEFINE_member TAV_ARRAY_DEFINE_ALL
#define TAV_ARRAY_DEFINE_static TAV_ARRAY_DEFINE_ALL
#define TAV_ARRAY_DEFINE_global TAV_ARRAY_DEFINE_ALL
#define TAV_ARRAY_DEFINE_computed TAV_ARRAY_DEFINE_ALL
#define TAV_ARRAY_DEFINE_simplearray TAV_ARRAY_DEFINE_ALL
#define TAV_ARRAY_DEFINE_simplestatic TAV_ARRAY_DEFINE_ALL
#define TAV_ARRAY_DEFINE_made TAV_ARRAY_DEFINE_ALL
// The class wrote _GetAt_, _Add_, _InsertAt_, _SetAt_, _RemoveAt_ and _Clear_;
// the rest goes through them.
#define TAV_ARRAY_DEFINE_replaced(Q, Name, E, storage, link)                                                  \
  int Q Func__Size_##Name() const { return m_##Name.size(); }                                                 \
  E Q Func__GetBackAt_##Name(int index) const { return Func__GetAt_##Name(TAV::ArrayBackIndex(m_##Name, index)); } \
  void Q Func__SetBackAt_##Name(int index, const E& value) {                                                  \
    Func__SetAt_##Name(TAV::ArrayBackIndex(m_##Name, index), value);                                          \
  }                                                                                                           \
  void Q Func__Insert_##Name(const E& before, const E& value) {                                               \
    const int at = TAV::ArrayFind(m_##Name, before);                                                          \
    if (at >= 0) Func__InsertAt_##Name(at, value);                                                            \
  }                                                                                                           \
  void Q Func__Remove_##Name(const E& value) {                                                                \
    const int at = TAV::ArrayFind(m_##Name, value);                                                           \
    if (at >= 0) Func__RemoveAt_##Name(at);                                                                   \
  }

// The view reads through Get_X() and writes through array Target.
#define TAV_ARRAY_DEFINE_mapped(Q, Name, E, storage, Target)                                               \
  TAV_ARRAY_DEFINE_READING(Q, Name, E, storage)                                                            \
  void Q Func__Add_##Name(const E& value) { Func__Add_##Target(Map_##Name(value)); }                       \
  void Q Func__InsertAt_##Name(int index, const E& value) { Func__InsertAt_##Target(index, Map_##Name(value)); } \
  void Q Func__Insert_##Name(const E& before, const E& value) {                                            \
    const int at = TAV::ArrayFind(Get_##Name(), before);                                                   \
    if (at >= 0) Func__InsertAt_##Name(at, value);                                                         \
  }                                                                                                        \
  void Q Func__SetAt_##Name(int index, const E& value) { Func__SetAt_##Target(index, Map_##Name(value)); } \
  void Q Func__SetBackAt_##Name(int index, const E& value) {                                               \
    Func__SetAt_##Name(TAV::ArrayBackIndex(Get_##Name(), index), value);                                   \
  }                                                                                                        \
  void Q Func__RemoveAt_##Name(int index) { Func__RemoveAt_##Target(index); }                              \
  void Q Func__Remove_##Name(const E& value) {                                                             \
    const int at = TAV::ArrayFind(Get_##Name(), value);                                                    \
    if (at >= 0) Func__RemoveAt_##Name(at);                                                                \
  }                                                                                                        \
  void Q Func__Clear_##Name() { Func__Clear_##Target(); }

#define TAV_ARRAY_DEFINE_READING(Q, Name, E, storage)                  \
  E Q Func__GetAt_##Name(int index) TAV_ARRAY_CONST_##storage {        \
    return TAV::ArrayGetAt(TAV_ARRAY_READ_##storage(Name), index);     \
  }                                                                    \
  E Q Func__GetBackAt_##Name(int index) TAV_ARRAY_CONST_##storage {    \
    return TAV::ArrayGetBackAt(TAV_ARRAY_READ_##storage(Name), index); \
  }                                                                    \
  int Q Func__Size_##Name() TAV_ARRAY_CONST_##storage { return TAV_ARRAY_READ_##storage(Name).size(); }

// _Insert_ and _SetBackAt_ go through the class's own _InsertAt_ and _SetAt_.
#define TAV_ARRAY_DEFINE_WRITING(Q, Name, E, storage, link)                                                            \
  void Q Func__Add_##Name(const E& value)                                                                              \
      TAV_ARRAY_EDIT_##storage(Name, TAV::ArrayAdd(TAV_ARRAY_OWNER_##storage, array, value,                            \
                                                   link)) void Q Func__InsertAt_##Name(int index, const E& value)      \
          TAV_ARRAY_EDIT_##storage(Name, TAV::ArrayInsertAt(TAV_ARRAY_OWNER_##storage, array, index, value,            \
                                                            link)) void Q Func__Insert_##Name(const E& before,         \
                                                                                              const E& value) {        \
    const int at = TAV::ArrayFind(TAV_ARRAY_READ_##storage(Name), before);                                             \
    if (at >= 0) Func__InsertAt_##Name(at, value);                                                                     \
  }                                                                                                                    \
  void Q Func__SetAt_##Name(int index, const E& value)                                                                 \
      TAV_ARRAY_EDIT_##storage(Name, TAV::ArraySetAt(TAV_ARRAY_OWNER_##storage, array, index, value,                   \
                                                     link)) void Q Func__SetBackAt_##Name(int index, const E& value) { \
    Func__SetAt_##Name(TAV::ArrayBackIndex(TAV_ARRAY_READ_##storage(Name), index), value);                             \
  }                                                                                                                    \
  void Q Func__RemoveAt_##Name(int index)                                                                              \
      TAV_ARRAY_EDIT_##storage(Name, TAV::ArrayRemoveAt(array, index)) void Q Func__Remove_##Name(const E& value)      \
          TAV_ARRAY_EDIT_##storage(Name, TAV::ArrayRemove(array, value)) void Q Func__Clear_##Name()                   \
              TAV_ARRAY_EDIT_##storage(Name, TAV::ArrayClear(array))

// Where each storage kind keeps its array, and how it is edited.
#define TAV_ARRAY_READ_member(Name) m_##Name
#define TAV_ARRAY_READ_static(Name) s_##Name
#define TAV_ARRAY_READ_global(Name) g_##Name
#define TAV_ARRAY_READ_computed(Name) Get_##Name()
#define TAV_ARRAY_READ_simplearray(Name) Get_##Name()
#define TAV_ARRAY_READ_simplestatic(Name) Get_##Name()
#define TAV_ARRAY_READ_mapped(Name) Get_##Name()
#define TAV_ARRAY_READ_made(Name) m_##Name.Read()
#define TAV_ARRAY_OWNER_member this
#define TAV_ARRAY_OWNER_static nullptr
#define TAV_ARRAY_OWNER_global nullptr
#define TAV_ARRAY_OWNER_simplearray nullptr
#define TAV_ARRAY_OWNER_simplestatic nullptr
#define TAV_ARRAY_OWNER_made this
#define TAV_ARRAY_EDIT_IN_PLACE(storage, call) \
  {                                            \
    auto& array = storage;                     \
    call;                                      \
  }
#define TAV_ARRAY_EDIT_member(Name, call) TAV_ARRAY_EDIT_IN_PLACE(m_##Name, call)
#define TAV_ARRAY_EDIT_static(Name, call) TAV_ARRAY_EDIT_IN_PLACE(s_##Name, call)
#define TAV_ARRAY_EDIT_global(Name, call) TAV_ARRAY_EDIT_IN_PLACE(g_##Name, call)
#define TAV_ARRAY_EDIT_made(Name, call) TAV_ARRAY_EDIT_IN_PLACE(m_##Name.Edit(), call)
#define TAV_ARRAY_EDIT_simplearray(Name, call) \
  {                                            \
    auto array = Get_##Name();                 \
    if (call) Set_##Name(array);               \
  }
#define TAV_ARRAY_EDIT_simplestatic TAV_ARRAY_EDIT_simplearray
