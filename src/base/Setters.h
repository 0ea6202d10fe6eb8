#pragma once
// The out-of-line property setters, one template per kind. A class's
// `Set_` + property member calls the template of its property's kind on its
// `m_` + property member:
//
//   1 SetStrong           strong pointer: the member takes the value
//   2 SetWeak             weak pointer: a weak copy of the value
//   3 SetTypeReference    weak node pointer with its companion name: the
//                         member, then the name (the node's URI, or "")
//   4 SetTypeReferenceArray  array of node pointers with a companion name array
//   5 SetBackLinkedArray  owned array whose elements point back at the holder:
//                         the array, then every element's back-link; empty
//                         pointer elements are skipped
//   6 SetArray            array: assigned unless it is the member itself
//   7 SetClassWide        a static member of the class, by the kind of its type
//   8 SetValue            plain value
//   9 SetEntryPoint       a function pointer of an API node
//
// SetMember picks kinds 1, 2, 6, 8 and 9 by the member's type, for classes
// that list their plain properties once (Root::APINode).
#include <type_traits>
#include <utility>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeTraits.h"
#include "base/Types.h"

namespace TAV {

// `apply(object)` on what an array element stands for: the object of a
// pointer element (nothing for an empty or expired one), a value element in
// place.
template <class E, class Apply> void ForElementObject(E& element, Apply&& apply) {
  if constexpr (IsStrongPtr<E>::value) {
    if (element) apply(*element);
  } else if constexpr (IsWeakPtr<E>::value) {
    if (auto object = element.lock()) apply(*object);
  } else {
    apply(element);
  }
}

// 1. The member gains a reference to the value; the previous object loses one.
template <class T, class U> void SetStrong(StrongPtr<T>& member, const StrongPtr<U>& value) { member = value; }

// 2. A weak copy of the value.
template <class T, class V> void SetWeak(WeakPtr<T>& member, const V& value) { member = value; }

// The URI of a referenced node, "" when the reference is empty or gone.
template <class P> String ReferenceURI(const P& reference) {
  if constexpr (IsWeakPtr<P>::value) {
    auto node = reference.lock();
    return node ? node->Func_GetURI() : String();
  } else {
    return reference ? reference->Func_GetURI() : String();
  }
}

// 3. The reference, then its companion name.
template <class P, class V> void SetTypeReference(P& member, String& name, const V& value) {
  member = value;
  name = ReferenceURI(member);
}

// 4. The array, then the name array resized to it, element by element
// (through the bounds-checked accessor).
template <class P> void SetTypeReferenceArray(Array<P>& member, Array<String>& names, const Array<P>& value) {
  if (&member != &value) member = value;
  names.resize(member.size());
  for (int i = 0; i < member.size(); ++i) names.at(i) = ReferenceURI(member.at(i));
}

// The getter side of 4: each reference that is empty or gone is looked up
// again by its kept name (through the node class's Func_FindURI).
template <class N> void RefreshTypeReferenceArray(Array<WeakPtr<N>>& member, const Array<String>& names) {
  for (int i = 0; i < member.size() && i < names.size(); ++i)
    if (member[i].expired() && !names[i].empty()) member[i] = N::Func_FindURI(names[i], {}, {});
}

// 5. The array (unless it is the member itself), then `link(element)` for
// every element in order: on the object of a pointer element, skipping empty
// ones; on a value element in place.
template <class E, class Link> void SetBackLinkedArray(Array<E>& member, const Array<E>& value, Link&& link) {
  if (&member != &value) member = value;
  for (E& element : member) ForElementObject(element, link);
}

// 6. The array, unless it is the member itself.
template <class E> void SetArray(Array<E>& member, const Array<E>& value) {
  if (&member != &value) member = value;
}

// 8. The value.
template <class T, class V> void SetValue(T& member, V&& value) { member = std::forward<V>(value); }

// 9. An entry point.
template <class F> void SetEntryPoint(F& member, F function) {
  static_assert(std::is_pointer_v<F>, "an entry point is a function pointer");
  member = function;
}

// Kinds 1, 2, 6, 8 and 9 by the member's type.
template <class T, class V> void SetMember(T& member, const V& value) {
  if constexpr (IsStrongPtr<T>::value) {
    SetStrong(member, value);
  } else if constexpr (IsWeakPtr<T>::value) {
    SetWeak(member, value);
  } else if constexpr (IsArray<T>::value) {
    SetArray(member, value);
  } else if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>) {
    SetEntryPoint(member, value);
  } else {
    SetValue(member, value);
  }
}

// 7. A static member of the class, set as its kind says.
template <class T, class V> void SetClassWide(T& member, const V& value) { SetMember(member, value); }

}  // namespace TAV
