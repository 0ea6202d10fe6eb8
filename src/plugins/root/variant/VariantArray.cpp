// Array values edited element by element through the variant, each element
// going in and out as a variant; and the equality of two variants.
#include <type_traits>

#include "base/Variant.h"
#include "model/ArrayAccessors.h"
#include "plugins/root/variant/VariantStore.h"

namespace Root {

namespace {

using Access = VariantAccess;

// Edits the array a variant holds in place, and compares variants. Each operation first tests the
// array flag, then WithElements finds the store from the variant's representation and hands one of
// two callbacks either a typed array or the list of owned structures. Plain elements are converted
// on the way in, while structures are copied by the type node in m_Type. Adding to or inserting
// into a non-array goes through Set_Array, which picks the element kind from the first value and
// fills the new store through Func__Add_Array. Equality settles missing types and differing flags
// first, and its helpers rely on that.
template <class T> struct IsPlainArray : std::false_type {};
template <class E> struct IsPlainArray<TAV::Array<E>> : std::true_type {};

// An element for the array, converted from a value by the conversion of its kind.
template <class E> E ElementFrom(const TAV::Array<E>&, const Variant& value) {
  // The array parameter has no name because it serves only to deduce E. A new element kind needs
  // its own line here, as the chain has no final return. A value that cannot be converted still
  // yields an element: an object added to an int array logs and goes in as 0.
  if constexpr (std::is_same_v<E, bool>) return value.Get_Bool();
  if constexpr (std::is_same_v<E, uint8_t>) return value.Get_Byte();
  if constexpr (std::is_same_v<E, short>) return value.Get_Short();
  if constexpr (std::is_same_v<E, int>) return value.Get_Int();
  if constexpr (std::is_same_v<E, int64_t>) return value.Get_Long();
  if constexpr (std::is_same_v<E, float>) return value.Get_Float();
  if constexpr (std::is_same_v<E, double>) return value.Get_Double();
  if constexpr (std::is_same_v<E, String>) return value.Get_String();
  if constexpr (std::is_same_v<E, ObjectPtr>) return value.Get_Pointer();
  if constexpr (std::is_same_v<E, WeakObject>) return value.Get_Weak();
}

// An element as a variant: a weak element comes out as a strong pointer.
template <class E> Variant ElementValue(const E& element) {
  if constexpr (std::is_same_v<E, WeakObject>) {
    // An element whose object is gone locks to a null pointer.
    return Variant(element.lock());
  } else {
    return Variant(element);
  }
}

// Calls plain(array) for an array of scalars, texts or pointers, or
// structures(owned) for an array of structures; nothing for other stores.
template <class Plain, class Structures> void WithElements(Variant& v, Plain&& plain, Structures&& structures) {
  // The tag carries the C++ type of the store. Both tests are constexpr, so plain is instantiated
  // for array types alone and its body may use array members freely. The slot is dereferenced
  // without a test, which relies on the representation and the stored type agreeing.
  Access::Visit(Access::Rep(v), [&](auto tag) {
    using T = typename decltype(tag)::type;
    if constexpr (IsPlainArray<T>::value) plain(*Access::Slot<T>(v));
    if constexpr (std::is_same_v<T, OwnedStructures>) structures(*Access::Slot<T>(v));
  });
}
template <class Plain, class Structures> void WithElements(const Variant& v, Plain&& plain, Structures&& structures) {
  // The cast lets both overloads share one body. Callbacks passed with a const variant must take
  // their argument by const reference, as the ones below do, or they could write to it.
  WithElements(const_cast<Variant&>(v), std::forward<Plain>(plain), std::forward<Structures>(structures));
}

bool IsArray(const Variant& v) { return HasAny(v.m_Flags, kArrayFlag); }
// The cast folds two tests into one: -1 becomes 4294967295, which is not below any size, so
// negative indices fail too.
bool InRange(int index, int size) { return static_cast<unsigned>(index) < static_cast<unsigned>(size); }

// Whether a structure array takes the value: it must be empty or of the
// array's type. Scripts hand values in, so another one is refused with the
// check's text at Error and changes nothing.
bool TakesStructure(const Variant& array, const Variant& value) {
  // Types are compared by node identity, after locking both weak references.
  if (value.Get_IsEmpty() || array.m_Type.lock() == value.Get_Type().lock()) return true;
  TAV::Log(0, TAV::Level::Error, "Failed assertion: Value.Get_IsEmpty() || m_Type == Value.Get_Type()");
  return false;
}

// The copy of a value that a structure array stores (the value taken by
// TakesStructure).
void* StructureCopy(const Variant& array, const Variant& value) {
  // Instances are untyped addresses, so the type node has to do the copying. The array's own type
  // is used, not the value's.
  NodePtr type = array.m_Type.lock();
  if (!type) {
    TAV::Log(0, TAV::Level::Error, "Could not copy variant without type.");
    return nullptr;
  }
  return type->CopyStructure(value.Get_VoidPointer());
}

// Makes a non-array variant an array holding only the value.
void BecomeArrayOf(Variant& v, const Variant& value) { v.Set_Array(TAV::Array<Variant>{value}); }

}  // namespace

int Variant::Func__Size_Array() const {
  if (!IsArray(*this)) {
    TAV::Log(0, TAV::Level::Error, "Cannot get number of elements of variant that is not an array.");
    return 0;
  }
  // Stays 0 when the store is neither a plain array nor a structure list.
  int size = 0;
  WithElements(
      *this, [&](const auto& array) { size = array.size(); },
      [&](const OwnedStructures& owned) { size = owned.mInstances.size(); });
  return size;
}

Variant Variant::Func__GetAt_Array(int index) const {
  Variant element;
  if (!IsArray(*this)) {
    TAV::Log(0, TAV::Level::Error, "Cannot access elements of variant that is not an array.");
    return element;
  }
  WithElements(
      *this, [&](const auto& array) { element = ElementValue(array.at(index)); },
      [&](const OwnedStructures& owned) {
        void* instance = owned.mInstances.at(index);
        NodePtr type = m_Type.lock();
        // A reader gets a copy, so changing the result does not change the array;
        // Func__ElementAddress_Array gives the stored instance itself. A null instance is passed
        // on as null, and if the type is gone the result stays the empty variant.
        if (type) element = Variant(instance ? type->CopyStructure(instance) : nullptr, type);
      });
  return element;
}

void Variant::Func__Add_Array(const Variant& value) {
  // The variant's former value is replaced, not kept as a first element.
  if (!IsArray(*this)) return BecomeArrayOf(*this, value);
  WithElements(
      *this, [&](auto& array) { array.push_back(ElementFrom(array, value)); },
      [&](OwnedStructures& owned) {
        if (!TakesStructure(*this, value)) return;
        // A null copy is not stored, so the array does not grow in that case.
        if (void* copy = StructureCopy(*this, value)) owned.mInstances.push_back(copy);
      });
}

void Variant::Func__InsertAt_Array(int index, const Variant& value) {
  if (!IsArray(*this)) {
    // The message does not stop the call: inserting at 3 into a non-array logs, and the value
    // still ends up alone at index 0.
    if (index != 0) TAV::Log(0, TAV::Level::Error, "Cannot insert non-0 element of variant that is not an array.");
    return BecomeArrayOf(*this, value);
  }
  WithElements(
      *this, [&](auto& array) { array.insertat(index, ElementFrom(array, value)); },
      [&](OwnedStructures& owned) {
        if (!TakesStructure(*this, value)) return;
        if (void* copy = StructureCopy(*this, value)) owned.mInstances.insertat(index, copy);
      });
}

void Variant::Func__RemoveAt_Array(int index) {
  if (!IsArray(*this)) {
    TAV::Log(0, TAV::Level::Error, "Cannot remove elements of variant that is not an array.");
    return;
  }
  WithElements(
      *this, [&](auto& array) { array.remove(index); },
      [&](OwnedStructures& owned) {
        // The list holds bare addresses, and remove drops just the address, so the instance has to
        // be released first. The range test guards the subscript; a bad index still reaches remove
        // below.
        if (InRange(index, owned.mInstances.size())) owned.Release(owned.mInstances[index]);
        owned.mInstances.remove(index);
      });
}

void Variant::Func__SetAt_Array(int index, const Variant& value) {
  if (!IsArray(*this)) {
    TAV::Log(0, TAV::Level::Error, "Cannot replace elements of variant that is not an array.");
    return;
  }
  // A bad index is reported by the array and changes nothing.
  WithElements(
      *this,
      [&](auto& array) {
        // Converting comes before the range test, so a value that does not convert logs even when
        // the index is bad as well.
        auto element = ElementFrom(array, value);
        if (InRange(index, array.size())) {
          array[index] = std::move(element);
        } else {
          // Called just for the array's report of the bad index; the result is dropped.
          array.at(index);
        }
      },
      [&](OwnedStructures& owned) {
        if (!InRange(index, owned.mInstances.size())) {
          owned.mInstances.at(index);
          return;
        }
        if (!TakesStructure(*this, value)) return;
        // The copy is made before the old instance is released, so a value that refers to that
        // instance can still be read. Unlike adding, a null copy is stored here and leaves the
        // slot without an instance, which reading and comparing allow for.
        void* copy = StructureCopy(*this, value);
        owned.Release(owned.mInstances[index]);
        owned.mInstances[index] = copy;
      });
}

void Variant::Func__Clear_Array() {
  // Set_Array with no values leaves a non-array as the empty variant, not as an empty array. A
  // real array keeps its type and flags when cleared, so later additions are still converted to
  // the old element kind. The two methods call each other on opposite outcomes of the array test,
  // so they cannot loop.
  if (!IsArray(*this)) return Set_Array({});
  WithElements(
      *this, [](auto& array) { array.clear(); }, [](OwnedStructures& owned) { owned.Clear(); });
}

// The generated forms: back indices, and the search by equality.
Variant Variant::Func__GetBackAt_Array(int index) const {
  // On a non-array both the size and the read log, giving two messages.
  return Func__GetAt_Array(TAV::ArrayBackIndex(Func__Size_Array(), index));
}
void Variant::Func__SetBackAt_Array(int index, const Variant& value) {
  Func__SetAt_Array(TAV::ArrayBackIndex(Func__Size_Array(), index), value);
}
void Variant::Func__Insert_Array(const Variant& before, const Variant& value) {
  for (int i = 0; i < Func__Size_Array(); ++i) {
    // Inserts before the first equal element and stops; without a match nothing is inserted and
    // nothing is logged. Equality converts between numbers and text, so in an int array {3, 5} the
    // text "5" matches index 1.
    if (Func__GetAt_Array(i).Equality(before)) return Func__InsertAt_Array(i, value);
  }
}
void Variant::Func__Remove_Array(const Variant& value) {
  for (int i = 0; i < Func__Size_Array(); ++i) {
    // Removes the first match only: taking 4 from {4, 7, 4} leaves {7, 4}.
    if (Func__GetAt_Array(i).Equality(value)) return Func__RemoveAt_Array(i);
  }
}
void* Variant::Func__ElementAddress_Array(int index) {
  // Arrays of other kinds give null. The address still belongs to the array, so it must not be
  // used after the element is replaced, removed or cleared.
  OwnedStructures* owned = IsArray(*this) ? Access::Slot<OwnedStructures>(*this) : nullptr;
  return owned ? owned->mInstances.at(index) : nullptr;
}
// A variant holding a number gives 0 here without the message that Func__Size_Array would log.
int Variant::Func__Size_SafeArray() const { return Get_IsArray() ? Func__Size_Array() : 0; }
Variant Variant::Func__GetAt_SafeArray(int index) const { return Get_IsArray() ? Func__GetAt_Array(index) : Variant(); }
Variant Variant::Func__GetBackAt_SafeArray(int index) const {
  return Func__GetAt_SafeArray(TAV::ArrayBackIndex(Func__Size_SafeArray(), index));
}

void Variant::Set_Array(const TAV::Array<Variant>& values) {
  if (IsArray(*this)) {
    TAV::Array<Variant> copies(values);  // the list may be made of this variant's own elements
    // An existing array keeps its element kind and the new values are converted to it: an int
    // array given the texts "7" and "8" becomes {7, 8}.
    Func__Clear_Array();
    for (const Variant& value : copies) Func__Add_Array(value);
    return;
  }
  // Built apart and moved in at the end, so this variant keeps its old value while the list is
  // read. An empty list or an unsupported first value, such as a structure, leaves this empty and
  // the old value is lost.
  Variant built;
  if (!values.empty()) {
    const Variant& first = values[0];
    NodePtr type = first.Get_Type().lock();
    bool scalar = ForEachScalar([&](auto tag) { return type && type == TypeNodeOf<typename decltype(tag)::type>(); });
    if (scalar || (type && type->Get_IsString()) || HasAny(first.m_Flags, kWeakFlag | kPointerFlag)) {
      built.m_Type = type;
      built.m_Flags = first.m_Flags | kArrayFlag;
      // The representation follows from the flags and the type, so both are set first. The array
      // flag also sends Func__Add_Array to the new store instead of back into this method. With
      // the int 3 first, a following text "4" is stored as the int 4.
      Access::EmplaceEmpty(built, RepresentationOf(built.m_Flags, type));
      for (const Variant& value : values) built.Func__Add_Array(value);
    } else {
      TAV::Log(0, TAV::Level::Error, "Could not set variant array of type: " + TypeName(type));
    }
  }
  *this = std::move(built);
}

// Equality.

namespace {

// The object a value holds, a weak one locked; none for other values.
ObjectPtr ObjectOf(const Variant& v) {
  if (const WeakObject* weak = Access::Slot<WeakObject>(v)) return weak->lock();
  if (const ObjectPtr* object = Access::Slot<ObjectPtr>(v)) return *object;
  return {};
}

// The objects of an array value, weak ones locked; no objects (null at each
// position) for an array of anything else.
TAV::Array<ObjectPtr> ObjectsOf(const Variant& v) {
  TAV::Array<ObjectPtr> objects;
  if (const auto* weak = Access::Slot<TAV::Array<WeakObject>>(v)) {
    for (const WeakObject& element : *weak) objects.push_back(element.lock());
  } else if (const auto* strong = Access::Slot<TAV::Array<ObjectPtr>>(v)) {
    objects = *strong;
  } else {
    int size = 0;
    WithElements(
        v, [&](const auto& array) { size = array.size(); },
        [&](const OwnedStructures& owned) { size = owned.mInstances.size(); });
    // Keeps the length, so arrays of different sizes still compare as different.
    objects.resize(size);
  }
  return objects;
}

bool SameStructure(const NodePtr& type, const void* a, const void* b) {
  // Two nulls are equal and one null is not, so CompareStructure gets two real instances.
  if (!a || !b) return a == b;
  return type->CompareStructure(a, b);
}

// The type must not be null; Equality has returned before this for missing types.
bool IsElementKind(const Variant& v, const NodePtr& type) {
  bool scalar = ForEachScalar([&](auto tag) { return type == TypeNodeOf<typename decltype(tag)::type>(); });
  return scalar || type->Get_IsString() || HasAny(v.m_Flags, kWeakFlag | kPointerFlag);
}

bool EqualArrays(const Variant& a, const Variant& b, const NodePtr& type) {
  // Elements are not converted across types: an int array {1} and a double array {1.0} differ,
  // although the single values 1 and 1.0 are equal.
  if (type != b.m_Type.lock()) {
    TAV::Log(0, TAV::Level::Error,
             "Cannot compare variant arrays of different types: " + TypeName(type) + ", " + TypeName(b.m_Type.lock()));
    return false;
  }
  bool equal = false;
  if (IsElementKind(a, type)) {
    WithElements(
        a,
        [&](const auto& array) {
          // The other side must have the very same store type; otherwise the slot is null and the
          // arrays count as different.
          const auto* other = Access::Slot<std::decay_t<decltype(array)>>(b);
          equal = other && TAV::ArrayEquals(array, *other);
        },
        [](const OwnedStructures&) {});
  } else if (HasAny(a.m_Flags, kCPointerFlag)) {
    const auto* first = Access::Slot<OwnedStructures>(a);
    const auto* second = Access::Slot<OwnedStructures>(b);
    if (!first || !second || first->mInstances.size() != second->mInstances.size()) return false;
    for (int i = 0; i < first->mInstances.size(); ++i) {
      if (!SameStructure(type, first->mInstances[i], second->mInstances[i])) return false;
    }
    return true;
  } else {
    TAV::Log(0, TAV::Level::Error, "Could not compare variant array of type: " + TypeName(type));
  }
  return equal;
}

bool EqualScalars(const Variant& a, const Variant& b, const NodePtr& type) {
  NodePtr otherType = b.m_Type.lock();
  if (type == otherType) {
    bool equal = false;
    // The result of ForEachScalar says that the kind was found, not that the values match; the
    // match is in equal. Values of one type are compared with ==, so a NaN differs even from
    // itself.
    if (ForEachScalar([&](auto tag) {
          using S = typename decltype(tag)::type;
          if (type != TypeNodeOf<S>()) return false;
          const S* first = Access::Slot<S>(a);
          const S* second = Access::Slot<S>(b);
          equal = first && second && *first == *second;
          return true;
        }))
      return equal;
    if (type->Get_IsString()) return a.Get_ValueString() == b.Get_ValueString();
    TAV::Log(0, TAV::Level::Error, "Could not compare variant of type: " + TypeName(type));
    return false;
  }
  // The order of these tests decides the result. If either side is text, both are compared as
  // text, so the int 1 equals "1" but not "1.0".
  if (type->Get_IsString() || otherType->Get_IsString()) return a.Get_String() == b.Get_String();
  // Two integers are compared as 64-bit values because a double cannot hold them all:
  // 9007199254740993 would round to 9007199254740992 and match it.
  if (type->Get_IsInteger() && otherType->Get_IsInteger()) return a.Get_Long() == b.Get_Long();
  return a.Get_Double() == b.Get_Double();
}

}  // namespace

bool Variant::Equality(const Variant& other) const {
  NodePtr type = m_Type.lock();
  NodePtr otherType = other.m_Type.lock();
  // Two values without a type are equal, and one without never equals one with. Past this line
  // both types are non-null, which the helpers need.
  if (!type || !otherType) return !type && !otherType;
  if (m_Flags != other.m_Flags) {
    // The exclusive or keeps the flags that differ. A strong and a weak pointer may still refer to
    // one object, so those two flags are let through, while any other difference, such as an array
    // against a single value, makes the variants unequal.
    uint32_t difference = static_cast<uint32_t>(m_Flags) ^ static_cast<uint32_t>(other.m_Flags);
    if ((difference & ~static_cast<uint32_t>(kPointerFlag | kWeakFlag)) != 0) return false;
    // The array flag cannot differ at this point, so testing one side covers both.
    if (IsArray(*this)) return TAV::ArrayEquals(ObjectsOf(*this), ObjectsOf(other));
    return ObjectOf(*this) == ObjectOf(other);
  }
  if (IsArray(*this)) return EqualArrays(*this, other, type);
  if (HasAny(m_Flags, kWeakFlag | kPointerFlag)) return ObjectOf(*this) == ObjectOf(other);
  if (HasAny(m_Flags, kCPointerFlag)) {
    void* a = Get_VoidPointer();
    void* b = other.Get_VoidPointer();
    // Contents can be compared only under a common type; for different types just the addresses
    // are compared.
    return type == otherType ? SameStructure(type, a, b) : a == b;
  }
  return EqualScalars(*this, other, type);
}

}  // namespace Root
