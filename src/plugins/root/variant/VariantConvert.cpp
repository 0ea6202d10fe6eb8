// The variant's conversions and tests: a value read as whatever kind the
// caller needs. A conversion that makes no sense logs and gives the empty
// value of the target; the tests never log.
#include "base/NumberText.h"
#include "base/Variant.h"
#include "model/map/MapStringVariant.h"
#include "plugins/root/variant/VariantStore.h"

namespace Root {

namespace {

using Access = VariantAccess;

// Reads a variant as a number, text, object, address, dictionary or list, and answers what kind it
// is. The conversions test the array flag before looking at the type, because an array's type is
// that of its elements. After that they try the stored kinds in turn, and those for numbers, text
// and dictionaries go on into a variant held inside this one. The Safe forms run a test or pick a
// substitute text before they convert. The stored type is a weak reference, so it is locked before
// use.
template <class T> String TextOf(T value) {
  if constexpr (std::is_floating_point_v<T>) {
    return TAV::FormatFloat(value, 6, false);
  } else {
    // Widening makes the integer kinds print as numbers: true gives "1" and the byte 65 gives
    // "65".
    return std::to_string(static_cast<int64_t>(value));
  }
}

// Calls f with the stored scalar when the type is one of the seven scalar
// kinds; false when it is none of them.
template <class F> bool WithScalar(const Variant& v, const NodePtr& type, F&& f) {
  return ForEachScalar([&](auto tag) {
    using S = typename decltype(tag)::type;
    if (!type || type != TypeNodeOf<S>()) return false;
    const S* value = Access::Slot<S>(v);
    // If the type names a scalar but the slot is missing, f still runs, with zero. The returned
    // true reports the kind, not the presence of a value.
    f(value ? *value : S());
    return true;
  });
}

bool IsScalarType(const Variant& v, const NodePtr& type) {
  return WithScalar(v, type, [](auto) {});
}

// Looks at this variant's own flag alone, while Get_IsArray also looks into a held variant.
bool IsArray(const Variant& v) { return HasAny(v.m_Flags, kArrayFlag); }

const String& TextOf(const Variant& v) {
  // The result is a reference, so the fallback has to outlive the call. A reference to stored text
  // is good only while the variant keeps that value.
  static const String sEmpty;
  const String* text = Access::Slot<String>(v);
  return text ? *text : sEmpty;
}

// No type, or a String type holding the empty text: no object and no message.
bool IsNothing(const Variant& v, const NodePtr& type) { return !type || (type->Get_IsString() && TextOf(v).empty()); }

const MapStringVariant* DictionaryOf(const Variant& v) {
  return HeldInstance<MapStringVariant>(v, MapStringVariant::sType);
}

template <class Target> Target ToNumber(const Variant& v) {
  // Must come first: an int array has the int type, so the scalar branch below would accept it and
  // quietly give 0.
  if (IsArray(v)) {
    LogClient(TAV::Level::Error, "Cannot convert variant array to numeric type.");
    return Target();
  }
  NodePtr type = v.m_Type.lock();
  // A variant without a type converts to zero with no message.
  if (!type) return Target();
  Target result{};
  if (WithScalar(v, type, [&](auto value) { result = ConvertNumber<Target>(value); })) return result;
  if (type->Get_IsString()) return NumberFromText<Target>(TextOf(v));
  // Recurses, so a number wrapped in several variants is still found.
  if (const Variant* held = NestedOf(v)) return ToNumber<Target>(*held);
  LogClient(TAV::Level::Error, "Cannot convert variant to numeric type.");
  return Target();
}

template <class T> T SafeNumber(const Variant& v, T (Variant::*get)() const) {
  // The test comes first, so text that is not a number gives zero without reaching the conversion
  // that could log.
  return v.Get_IsNumeric() ? (v.*get)() : T();
}

}  // namespace

#define ROOT_VARIANT_SCALAR_GETTER(T, Name) \
  T Variant::Get_##Name() const { return ToNumber<T>(*this); }
// Defines one getter for each kind in the list, all through ToNumber, so a change there affects
// them all.
ROOT_VARIANT_SCALARS(ROOT_VARIANT_SCALAR_GETTER)
#undef ROOT_VARIANT_SCALAR_GETTER

int Variant::Get_SafeInt() const { return SafeNumber(*this, &Variant::Get_Int); }
int64_t Variant::Get_SafeLong() const { return SafeNumber(*this, &Variant::Get_Long); }
float Variant::Get_SafeFloat() const { return SafeNumber(*this, &Variant::Get_Float); }
double Variant::Get_SafeDouble() const { return SafeNumber(*this, &Variant::Get_Double); }

String Variant::Get_String() const {
  if (IsArray(*this)) {
    LogClient(TAV::Level::Error, "Cannot convert variant array to string.");
    return String();
  }
  NodePtr type = m_Type.lock();
  if (!type) return String();
  if (type->Get_IsString()) return TextOf(*this);
  String text;
  if (WithScalar(*this, type, [&](auto value) { text = TextOf(value); })) return text;
  if (HasAny(m_Flags, kWeakFlag)) {
    // Locking holds the object alive while its URI is read. A missing object gives the empty text
    // with no message, here and for strong pointers.
    ObjectPtr object = Get_ValueWeak().lock();
    return object ? object->Func_GetURI() : String();
  }
  if (HasAny(m_Flags, kPointerFlag)) {
    ObjectPtr object = Get_ValuePointer();
    return object ? object->Func_GetURI() : String();
  }
  if (const Variant* held = NestedOf(*this)) return held->Get_String();
  LogClient(TAV::Level::Error, "Cannot convert variant to string type.");
  return String();
}

String Variant::Get_SafeString() const {
  // An array of three elements gives "<array(3)>", where Get_String would log.
  if (IsArray(*this)) return "<array(" + std::to_string(Func__Size_Array()) + ")>";
  ObjectPtr object = HasAny(m_Flags, kPointerFlag) ? Get_ValuePointer()
                     : HasAny(m_Flags, kWeakFlag)  ? Get_ValueWeak().lock()
                                                   : ObjectPtr();
  // Numbers, texts and null pointers take the ordinary conversion.
  if (!object) return Get_String();
  NodePtr type = object->GetType(false).lock();
  // Resources and API nodes are shown by their URI; other objects by their type name in angle
  // brackets.
  if (type && (type->Func_IsA(RegistryType(&TAV::API::mTypeResource)) || type->Func_IsA(APINode::sType.lock())))
    return Get_String();
    // GCC 12 takes "text" + String&& for an overlapping or oversized copy (false -Wrestrict and -Wstringop-overflow).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
  return "<" + TypeName(type) + ">";
#pragma GCC diagnostic pop
}

TAV::StrongPtr<TAV::Abstract> Variant::Get_Pointer() const {
  if (IsArray(*this)) {
    LogClient(TAV::Level::Error, "Cannot convert variant array to pointer.");
    return {};
  }
  if (HasAny(m_Flags, kWeakFlag)) return Get_ValueWeak().lock();
  if (HasAny(m_Flags, kPointerFlag)) return Get_ValuePointer();
  NodePtr type = m_Type.lock();
  // Empty text stands for no object, so it gives null quietly, while other text logs below.
  if (IsNothing(*this, type)) return {};
  if (HasAny(m_Flags, kCPointerFlag)) {
    TAV::Log(0, TAV::Level::Error, "Cannot convert variant void pointer type to pointer.");
  } else if (IsScalarType(*this, type)) {
    // Get_String does not log here, since the type is known to be a scalar.
    LogClient(TAV::Level::Error, "Cannot convert variant numeric type to pointer: " + Get_String());
  } else if (type->Get_IsString()) {
    LogClient(TAV::Level::Error, "Cannot convert variant string type to pointer: " + TextOf(*this));
  } else {
    LogClient(TAV::Level::Error, "Cannot convert variant to pointer.");
  }
  return {};
}

// Shares the rules and messages of Get_Pointer. The strong pointer is a temporary, so the result
// does not keep the object alive.
TAV::WeakPtr<TAV::Abstract> Variant::Get_Weak() const { return Get_Pointer(); }

void* Variant::Get_VoidPointer() const {
  if (IsArray(*this)) {
    TAV::Log(0, TAV::Level::Error, "Cannot convert variant array to void pointer.");
    return nullptr;
  }
  if (HasAny(m_Flags, kCPointerFlag)) {
    // The address is lent: the variant still holds the instance unless ReleaseInstance takes it.
    const OwnedStructure* held = Access::Slot<OwnedStructure>(*this);
    return held ? held->mInstance : nullptr;
  }
  NodePtr type = m_Type.lock();
  if (IsNothing(*this, type)) return nullptr;
  if (HasAny(m_Flags, kPointerFlag)) return Get_ValuePointer().Ptr();
  // The lock ends with this statement, so the caller must keep the object alive by other means
  // while using the address.
  if (HasAny(m_Flags, kWeakFlag)) return Get_ValueWeak().lock().Ptr();
  if (IsScalarType(*this, type)) {
    TAV::Log(0, TAV::Level::Error, "Cannot convert variant numeric type to void pointer.");
  } else if (type->Get_IsString()) {
    TAV::Log(0, TAV::Level::Error, "Cannot convert variant string type to void pointer.");
  } else {
    TAV::Log(0, TAV::Level::Error, "Cannot convert variant to void pointer.");
  }
  return nullptr;
}

void* Variant::ReleaseInstance() {
  void* address = Get_VoidPointer();
  OwnedStructure* held = Access::Slot<OwnedStructure>(*this);
  // The address was read above, before this clears it, and the instance now passes to the caller.
  // Type and flags stay, so a later Get_VoidPointer gives null. For an object pointer nothing is
  // given up and only its address is returned.
  if (held && HasAny(m_Flags, kCPointerFlag)) held->mInstance = nullptr;
  return address;
}

MapStringVariant Variant::Get_Dictionary() const {
  if (IsArray(*this)) {
    LogClient(TAV::Level::Error, "Cannot convert variant array to dictionary.");
    return {};
  }
  if (const MapStringVariant* dictionary = DictionaryOf(*this)) return *dictionary;
  if (const Variant* held = NestedOf(*this)) return held->Get_Dictionary();
  LogClient(TAV::Level::Error, "Cannot convert variant to dictionary.");
  return {};
}

Variant Variant::Get_Variant() const {
  if (IsArray(*this)) {
    LogClient(TAV::Level::Error, "Cannot convert variant array to variant.");
    // An array yields a variant with an empty dictionary, unlike the empty variant given below for
    // other failures.
    return Variant(MapStringVariant());
  }
  // Opens one level only: a variant nested twice comes out still holding its inner variant.
  if (const Variant* held = NestedOf(*this)) return *held;
  LogClient(TAV::Level::Error, "Cannot convert variant to variant.");
  return {};
}

TAV::Array<Variant> Variant::Get_Array() const {
  TAV::Array<Variant> elements;
  if (!IsArray(*this)) {
    TAV::Log(0, TAV::Level::Error, "Cannot convert variant to array.");
    return elements;
  }
  // Elements go through Func__GetAt_Array, so weak ones come out strong and structures are copied;
  // editing the list does not change this variant.
  for (int i = 0; i < Func__Size_Array(); ++i) elements.push_back(Func__GetAt_Array(i));
  return elements;
}

MapStringVariant Variant::Get_SafeDictionary() const {
  // Arrays are excluded because Get_Dictionary would refuse them with a message.
  return Get_IsDictionary() && !Get_IsArray() ? Get_Dictionary() : MapStringVariant();
}

TAV::Array<Variant> Variant::Get_SafeArray() const { return Get_IsArray() ? Get_Array() : TAV::Array<Variant>(); }

// Tests.

bool Variant::Get_IsEmpty() const {
  // Both parts are needed. A variant holding the empty text has a type, so it is not empty.
  if (m_Type.expired() && m_Flags == Enum_APINodeFlags{}) return true;
  const Variant* held = NestedOf(*this);
  return held && held->Get_IsEmpty();
}

bool Variant::Get_IsNumeric() const {
  NodePtr type = m_Type.lock();
  // Requiring no flags keeps out arrays, whose type may be a number type. Text counts when it
  // reads as a number, such as "12".
  if (m_Flags == Enum_APINodeFlags{} && type &&
      (type->Get_IsInteger() || type->Get_IsFloat() || (type->Get_IsString() && TAV::IsNumeric(TextOf(*this)))))
    return true;
  const Variant* held = NestedOf(*this);
  return held && held->Get_IsNumeric();
}

bool Variant::Get_IsString() const {
  NodePtr type = m_Type.lock();
  // Means readable as text rather than stored as text: numbers and the empty variant pass, and so
  // do objects below, which read as their URI.
  if ((m_Flags == Enum_APINodeFlags{} && (!type || type->Get_IsString())) || Get_IsNumeric()) return true;
  if (!IsArray(*this) && HasAny(m_Flags, kPointerFlag | kWeakFlag)) return true;
  const Variant* held = NestedOf(*this);
  return held && held->Get_IsString();
}

bool Variant::Get_IsPointer() const {
  if (!IsArray(*this) && HasAny(m_Flags, kPointerFlag | kWeakFlag)) return true;
  const Variant* held = NestedOf(*this);
  return held && held->Get_IsPointer();
}

bool Variant::Get_IsDictionary() const {
  if (IsHeldKind(*this, MapStringVariant::sType)) return true;
  const Variant* held = NestedOf(*this);
  return held && held->Get_IsDictionary();
}

// Does not look inside the held variant, since being a holder is what is asked.
bool Variant::Get_IsVariant() const { return IsHeldKind(*this, Variant::sType); }

bool Variant::Get_IsArray() const {
  if (IsArray(*this)) return true;
  const Variant* held = NestedOf(*this);
  return held && held->Get_IsArray();
}

}  // namespace Root
