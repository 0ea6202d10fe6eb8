#pragma once
// Root.Variant: the tagged value of the runtime, one value of any API type,
// used wherever a value crosses from scripts, events, argument streams,
// defaults and serialisers into native code. Its kind is read from its type
// link (an API node) and the kind bits of its flags (pointer, weak, cpointer,
// array); the value lies in an inline store. Conversions never fail hard:
// they log and give the target's empty value.
//
// The store also records which representation it holds, so a value is never
// read, copied or released as a representation it was not built as, whatever
// the type link and the flags say later (a type node may go away, scripts may
// change the raw type and flags).
#include <cstddef>
#include <cstdint>

#include "base/APINodeEnums.h"
#include "base/Array.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "base/Types.h"

namespace TAV {
class Abstract;
class Serial;
}  // namespace TAV

namespace Root {

class APINode;
class MapStringVariant;

#define ROOT_VARIANT_TYPE_NAMES(X, T) X(T, CPointer) X(T, Various)
TAV_ENUM(VariantType, ROOT_VARIANT_TYPE_NAMES);
// The enumeration node "Root.VariantType": one of the Root plug-in's cached
// node handles (model/registration/RootHandles.h), declared here too
// since the variant's declaration lies below the plug-in.
extern TAV::StrongPtr<APINode> g_enum_Root_VariantType;

// The representation that a variant's store holds.
enum class VariantRep : uint8_t {
  None,
  Bool,
  Byte,
  Short,
  Int,
  Long,
  Float,
  Double,
  String,
  Pointer,
  Weak,
  Structure,
  ArrayBool,
  ArrayByte,
  ArrayShort,
  ArrayInt,
  ArrayLong,
  ArrayFloat,
  ArrayDouble,
  ArrayString,
  ArrayPointer,
  ArrayWeak,
  ArrayStructure
};

// The raw value views: X(C++ type, property name after "Value").
// clang-format off
#define ROOT_VARIANT_RAW_VALUES(X)                                                                             \
  X(bool, Bool) X(uint8_t, Byte) X(short, Short) X(int, Int) X(int64_t, Long) X(float, Float) X(double, Double) \
  X(String, String) X(TAV::StrongPtr<TAV::Abstract>, Pointer) X(TAV::WeakPtr<TAV::Abstract>, Weak)             \
  X(TAV::Array<bool>, ArrayBool) X(TAV::Array<uint8_t>, ArrayByte) X(TAV::Array<short>, ArrayShort)            \
  X(TAV::Array<int>, ArrayInt) X(TAV::Array<int64_t>, ArrayLong) X(TAV::Array<float>, ArrayFloat)              \
  X(TAV::Array<double>, ArrayDouble) X(TAV::Array<String>, ArrayString)                                        \
  X(TAV::Array<TAV::StrongPtr<TAV::Abstract>>, ArrayPointer) X(TAV::Array<TAV::WeakPtr<TAV::Abstract>>, ArrayWeak)
// clang-format on

// The scalar kinds with a factory, a setter and a conversion each:
// X(C++ type, name).
// clang-format off
#define ROOT_VARIANT_SCALARS(X) \
  X(bool, Bool) X(uint8_t, Byte) X(short, Short) X(int, Int) X(int64_t, Long) X(float, Float) X(double, Double)
// clang-format on

class Variant {
 public:
  // Frees a structure instance that a variant owns.
  using Destroyer = void (*)(void* instance);

  static inline TAV::WeakPtr<APINode> sType;
  static const TAV::WeakPtr<APINode>& GetType() { return sType; }
  // The stored bounds count a variant as 64 bytes, whatever its layout.
  static constexpr uint64_t kSerialElementSize = 64;
  // "Root.Variant.ConstructionError": set by every construction from text
  // that did not give the requested value, cleared by every other one.
  static bool Get_ConstructionError() { return s_ConstructionError; }
  static void Set_ConstructionError(bool value) { s_ConstructionError = value; }

  // Factories.
  Variant();
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  ~Variant();
  Variant(const String& value);
  Variant(const char* value);
#define ROOT_VARIANT_SCALAR_CONSTRUCTOR(T, Name) Variant(T value);
  ROOT_VARIANT_SCALARS(ROOT_VARIANT_SCALAR_CONSTRUCTOR)
#undef ROOT_VARIANT_SCALAR_CONSTRUCTOR
  Variant(TAV::StrongPtr<TAV::Abstract> object);
  // A raw pointer taken over as a structure without type, freed as a plain
  // heap block.
  explicit Variant(void* instance);
  // An empty value whose type is the child at that index of "Root.VariantType".
  explicit Variant(Enum_VariantType type);
  // The value written as text, of that type and kind flags.
  Variant(const String& text, TAV::StrongPtr<APINode> type, int flags);
  Variant(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<APINode> type);
  explicit Variant(const TAV::Array<bool>& values);
  explicit Variant(const TAV::Array<uint8_t>& values);
  explicit Variant(const TAV::Array<short>& values);
  explicit Variant(const TAV::Array<int>& values);
  explicit Variant(const TAV::Array<int64_t>& values);
  explicit Variant(const TAV::Array<float>& values);
  explicit Variant(const TAV::Array<double>& values);
  explicit Variant(const TAV::Array<String>& values);
  explicit Variant(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& values);
  // Raw pointers taken over as they are.
  explicit Variant(const TAV::Array<void*>& instances);
  Variant(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& values, TAV::StrongPtr<APINode> type);
  Variant(void* instance, TAV::StrongPtr<APINode> type);
  Variant(const TAV::Array<void*>& instances, TAV::StrongPtr<APINode> type);
  explicit Variant(const MapStringVariant& dictionary);
  explicit Variant(const TAV::Array<MapStringVariant>& dictionaries);
  // A raw pointer that the variant hands on but never owns, copies or frees:
  // the address of something whose owner lives elsewhere.
  static Variant Borrowed(void* address);
  // The construction forms "_New10" ... "_New29" of the description: each a
  // new variant on the heap, owned by the caller, made by one constructor
  // above (form number, then the constructor's argument list). The forms
  // "_New11", "_New24", "_New26" and "_New27" take structures a script
  // holds, of which the variant gets copies of its own: they are made by
  // the Root bindings (plugins/root/bind/VariantForms.h).
#define ROOT_VARIANT_FORMS(X)                                                      \
  X(10, TAV::StrongPtr<TAV::Abstract>)                                             \
  X(12, Enum_VariantType)                                                          \
  X(13, const String&, TAV::StrongPtr<APINode>, int)                               \
  X(14, TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<APINode>)                    \
  X(15, const TAV::Array<bool>&)                                                   \
  X(16, const TAV::Array<uint8_t>&)                                                \
  X(17, const TAV::Array<short>&)                                                  \
  X(18, const TAV::Array<int>&)                                                    \
  X(19, const TAV::Array<int64_t>&)                                                \
  X(20, const TAV::Array<float>&)                                                  \
  X(21, const TAV::Array<double>&)                                                 \
  X(22, const TAV::Array<String>&)                                                 \
  X(23, const TAV::Array<TAV::StrongPtr<TAV::Abstract>>&)                          \
  X(25, const TAV::Array<TAV::StrongPtr<TAV::Abstract>>&, TAV::StrongPtr<APINode>) \
  X(28, const MapStringVariant&)                                                   \
  X(29, const TAV::Array<MapStringVariant>&)
#define ROOT_VARIANT_FORM(N, ...) static constexpr auto Func__New##N = &TAV::NewWith<Variant, __VA_ARGS__>;
  ROOT_VARIANT_FORMS(ROOT_VARIANT_FORM)
#undef ROOT_VARIANT_FORM

  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  bool operator==(const Variant& other) const { return Equality(other); }
  bool operator!=(const Variant& other) const { return !Equality(other); }

  // The three steps that construction, copy and release are made of.
  void Constructor();
  void CopyConstructor(const Variant& source);
  // Releases the value; afterwards the variant is empty.
  void Destructor();

  // Type and flags. Get_Type finds an expired type again by its kept name.
  // Changing the raw type or flags to another kind releases the held value
  // and leaves the empty value of the new kind.
  const TAV::WeakPtr<APINode>& Get_Type() const;
  void Set_Type(const TAV::WeakPtr<APINode>& type);
  Enum_APINodeFlags Get_Flags() const { return m_Flags; }
  void Set_Flags(Enum_APINodeFlags flags);
  bool Func_IsVariantType(int index) const;
  Variant Func_Clone() const;

  // Raw views of the store: a store of another representation reads as the
  // default value and is not written.
#define ROOT_VARIANT_RAW_ACCESSORS(T, Name) \
  T Get_Value##Name() const;                \
  void Set_Value##Name(const T& value);
  ROOT_VARIANT_RAW_VALUES(ROOT_VARIANT_RAW_ACCESSORS)
#undef ROOT_VARIANT_RAW_ACCESSORS

  // The store itself when it holds the representation T (one of the raw
  // value types above), else null: for serialisers that read or write a
  // value in place (the member driver of TAV::Abstract).
  template <class T> T* ValueSlot();
  // Runs `body` on the instances of a structure array in place (nothing for
  // a value of another representation); instances that the body dropped
  // from the array are freed afterwards, as the array frees its own.
  template <class Body> void EditStructureArray(Body&& body) {
    TAV::Array<void*>* instances = StructureArraySlot();
    if (!instances) return;
    TAV::Array<void*> before = *instances;
    body(*instances);
    ReleaseDroppedStructures(before);
  }

  // Setters of the value properties.
#define ROOT_VARIANT_SCALAR_SETTER(T, Name) void Set_##Name(T value);
  ROOT_VARIANT_SCALARS(ROOT_VARIANT_SCALAR_SETTER)
#undef ROOT_VARIANT_SCALAR_SETTER
  void Set_String(const String& value);
  void Set_Pointer(const TAV::StrongPtr<TAV::Abstract>& object);
  void Set_Weak(const TAV::WeakPtr<TAV::Abstract>& object);
  // Takes the instance over as a structure without type.
  void Set_VoidPointer(void* instance);
  void Set_Dictionary(const MapStringVariant& dictionary);
  void Set_Variant(const Variant& value) {}
  void Set_Array(const TAV::Array<Variant>& values);

  // Conversions.
#define ROOT_VARIANT_SCALAR_GETTER(T, Name) T Get_##Name() const;
  ROOT_VARIANT_SCALARS(ROOT_VARIANT_SCALAR_GETTER)
#undef ROOT_VARIANT_SCALAR_GETTER
  String Get_String() const;
  String Get_SafeString() const;
  TAV::StrongPtr<TAV::Abstract> Get_Pointer() const;
  TAV::WeakPtr<TAV::Abstract> Get_Weak() const;
  // The raw address the value stands for; an owned instance stays owned.
  void* Get_VoidPointer() const;
  // Get_VoidPointer, but an owned instance is handed over to the caller (who
  // frees it as its type's instances are freed) and the variant keeps none.
  void* ReleaseInstance();
  MapStringVariant Get_Dictionary() const;
  Variant Get_Variant() const;
  TAV::Array<Variant> Get_Array() const;
  int Get_SafeInt() const;
  int64_t Get_SafeLong() const;
  float Get_SafeFloat() const;
  double Get_SafeDouble() const;
  MapStringVariant Get_SafeDictionary() const;
  TAV::Array<Variant> Get_SafeArray() const;

  // Tests.
  bool Get_IsEmpty() const;
  bool Get_IsNumeric() const;
  bool Get_IsString() const;
  bool Get_IsPointer() const;
  bool Get_IsDictionary() const;
  bool Get_IsVariant() const;
  bool Get_IsArray() const;

  // Element operations of array values.
  int Func__Size_Array() const;
  Variant Func__GetAt_Array(int index) const;
  Variant Func__GetBackAt_Array(int index) const;
  void Func__Add_Array(const Variant& value);
  void Func__InsertAt_Array(int index, const Variant& value);
  void Func__Insert_Array(const Variant& before, const Variant& value);
  void Func__RemoveAt_Array(int index);
  void Func__Remove_Array(const Variant& value);
  void Func__SetAt_Array(int index, const Variant& value);
  void Func__SetBackAt_Array(int index, const Variant& value);
  void Func__Clear_Array();
  // The address of an element of a structure array, which stays owned by
  // the array; a bad index is reported by the array and gives null, and so
  // does an array of another kind.
  void* Func__ElementAddress_Array(int index);
  int Func__Size_SafeArray() const;
  Variant Func__GetAt_SafeArray(int index) const;
  Variant Func__GetBackAt_SafeArray(int index) const;

  bool Equality(const Variant& other) const;
  void Serialize(TAV::Serial* serial);

  // True when the value holds no object and no structure instance (empty, a
  // number, a text, a weak reference, or an array of those): freeing it
  // frees memory and nothing else.
  bool HoldsPlainValue() const {
    return mRep <= VariantRep::String || mRep == VariantRep::Weak ||
           (mRep >= VariantRep::ArrayBool && mRep <= VariantRep::ArrayString) || mRep == VariantRep::ArrayWeak;
  }

  // The instances of a structure array, else null (EditStructureArray).
  TAV::Array<void*>* StructureArraySlot();
  // Frees the instances of `before` that the structure array no longer holds.
  void ReleaseDroppedStructures(const TAV::Array<void*>& before);

  // A new heap instance of the structure type written as text, or null.
  static void* ConstructStructureFromText(const String& text, const TAV::StrongPtr<APINode>& type);

  mutable TAV::WeakPtr<APINode> m_Type;
  String m__TypeName_Type;
  Enum_APINodeFlags m_Flags{};

 private:
  friend class VariantAccess;
  static constexpr size_t kStoreSize = 32;

  static inline bool s_ConstructionError = false;

  alignas(8) unsigned char mStore[kStoreSize];
  VariantRep mRep = VariantRep::None;
};

}  // namespace Root
