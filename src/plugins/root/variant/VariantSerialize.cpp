// The serialised form of a variant: its type by dotted name, its flags by
// constant names, then the value under the member name of its kind. Weak
// pointers, structures, dictionaries and nested variants have no serialised
// value: they are reported and read back empty.
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "plugins/root/variant/VariantStore.h"

namespace Root {

namespace {

using Access = VariantAccess;

// The member names of each scalar kind and of its arrays.
template <class T> struct ValueNames;
#define ROOT_VARIANT_VALUE_NAMES(T, Name)                     \
  template <> struct ValueNames<T> {                          \
    static constexpr const char* kValue = "Value" #Name;      \
    static constexpr const char* kArray = "ValueArray" #Name; \
  };
ROOT_VARIANT_SCALARS(ROOT_VARIANT_VALUE_NAMES)
ROOT_VARIANT_VALUE_NAMES(String, String)
#undef ROOT_VARIANT_VALUE_NAMES

// Serialises the store as a T under the name; a store of another
// representation is written as the empty T.
template <class T> void SerializeStore(Variant& v, TAV::Serial* serial, const char* name) {
  T empty{};
  T* slot = Access::Slot<T>(v);
  T& value = slot ? *slot : empty;
  if constexpr (requires { serial->Serialize(name, value); }) {
    serial->Serialize(name, value);
  } else {
    serial->Serialize(name, value, T());
  }
}

// The value of the kind; false when the kind has no serialised value.
bool SerializeValue(Variant& v, TAV::Serial* serial, const NodePtr& type) {
  bool array = HasAny(v.m_Flags, kArrayFlag);
  auto scalar = [&](auto tag) {
    using T = typename decltype(tag)::type;
    if (!type || type != TypeNodeOf<T>()) return false;
    if (array) {
      SerializeStore<TAV::Array<T>>(v, serial, ValueNames<T>::kArray);
    } else {
      SerializeStore<T>(v, serial, ValueNames<T>::kValue);
    }
    return true;
  };
  if (ForEachScalar(scalar) || (type && type->Get_IsString() && scalar(std::type_identity<String>{}))) return true;
  if (HasAny(v.m_Flags, kPointerFlag)) {
    if (array) {
      TAV::Array<ObjectPtr> empty;
      auto* objects = Access::Slot<TAV::Array<ObjectPtr>>(v);
      serial->SerializeDynamicChildren("ValueArrayPointer", objects ? *objects : empty);
    } else {
      ObjectPtr empty;
      ObjectPtr* object = Access::Slot<ObjectPtr>(v);
      serial->SerializeDynamic("ValuePointer", object ? *object : empty);
    }
    return true;
  }
  if (array) {
    if (type || v.m_Flags != kArrayFlag)
      TAV::Log(0, TAV::Level::Warning, "Could not serialize variant array of type: " + TypeName(type));
  } else if (type || v.m_Flags != Enum_APINodeFlags{}) {
    TAV::Log(0, TAV::Level::Warning, "Could not serialize variant of type: " + TypeName(type));
  }
  return false;
}

}  // namespace

void Variant::Serialize(TAV::Serial* serial) {
  bool reading = !serial->IsWriting();
  // Positioned serialisers store where the variant's data ends, so that a
  // reader can step over data it could not read.
  const int start = serial->GetSeek();
  int64_t end = 0;
  if (start != -1) serial->Serialize(nullptr, end, int64_t(0));
  if (reading && serial->IsParenting()) Destructor();

  TAV::WeakPtr<APINode> type = m_Type;
  serial->SerializeAPINode("Type", type, String(), false);
  int flags = static_cast<int>(m_Flags);
  serial->SerializeFlags("Flags", EnumNames_APINodeFlags, flags, 0);
  if (reading) ChangeKind(*this, static_cast<Enum_APINodeFlags>(flags), type.lock());

  bool stored = SerializeValue(*this, serial, m_Type.lock());
  // A kind without a serialised value reads back empty.
  if (reading && !stored) Destructor();

  if (start == -1) return;
  const int position = serial->GetSeek();
  if (!reading) {
    int64_t here = position;
    serial->SetSeek(start);
    serial->Serialize(nullptr, here, int64_t(0));
    serial->SetSeek(position);
    return;
  }
  if (position != end) {
    LogClient(TAV::Level::Warning, "Variant of type '" + TypeName(m_Type.lock()) +
                                       "' could not be streamed properly: " + std::to_string(position) +
                                       ", expected: " + std::to_string(end));
    serial->SetSeek(static_cast<int>(end));
    if (!HasAny(m_Flags, kPointerFlag)) Destructor();
  }
}

}  // namespace Root
