// The binding entries of Root.Variant: its member table, the raw views and
// scalar conversions of its kinds, and the accessors of its computed arrays.
// The accessor sets of its raw arrays are in VariantArrayBindings.cpp, so
// that neither source takes long to build.
#include "base/Variant.h"
#include "bind/LuaFamilies.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/map/MapStringVariant.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/bind/VariantForms.h"

namespace Root {

namespace {

// The variant's members a script reaches (the class itself sits below the
// binding kit, so its table lives here): the conversions with setters, the
// read-only conversions and kind tests (getter or branch, as the rows name
// them), its functions, whose variant results are the script's own copies
// (TAV::OwnedResult), and the construction forms, those that take
// structures a script holds made by VariantForms.
// clang-format off
#define ROOT_VARIANT_MEMBERS(X, C)                                                           \
  X(C, PROPERTY, String, accessors)                                                          \
  X(C, PROPERTY, Pointer, accessors)                                                         \
  X(C, PROPERTY, Weak, accessors)                                                            \
  X(C, PROPERTY, Type, accessors)                                                            \
  X(C, PROPERTY, Flags, accessors)                                                           \
  X(C, PROPERTY, Dictionary, accessors)                                                      \
  X(C, BIND, Variant, (TAV::OwnedProperty<&Variant::Get_Variant, &Variant::Set_Variant>))    \
  X(C, PROPERTY, Array, accessors)                                                           \
  X(C, PROPERTY, ConstructionError, accessors)                                               \
  X(C, PROPERTY, IsEmpty, getter)                                                            \
  X(C, PROPERTY, IsNumeric, getter)                                                          \
  X(C, PROPERTY, IsString, getter)                                                           \
  X(C, PROPERTY, IsPointer, getter)                                                          \
  X(C, PROPERTY, IsDictionary, getter)                                                       \
  X(C, PROPERTY, IsVariant, getter)                                                          \
  X(C, PROPERTY, IsArray, getter)                                                            \
  X(C, PROPERTY, SafeInt, getter)                                                            \
  X(C, PROPERTY, SafeLong, getter)                                                           \
  X(C, PROPERTY, SafeFloat, getter)                                                          \
  X(C, PROPERTY, SafeDouble, getter)                                                         \
  X(C, PROPERTY, SafeString, getter)                                                         \
  X(C, PROPERTY, SafeDictionary, getter)                                                     \
  X(C, PROPERTY, SafeArray, getter)                                                          \
  X(C, BIND, Clone, TAV::OwnedResult<&Variant::Func_Clone>)                                  \
  X(C, BIND, IsVariantType, TAV::Function<&Variant::Func_IsVariantType>)                     \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<Variant>>)                      \
  X(C, BIND, _New2, (TAV::Constructor<&TAV::NewWith<Variant, const String&>>))               \
  X(C, BIND, _New3, (TAV::Constructor<&TAV::NewWith<Variant, bool>>))                        \
  X(C, BIND, _New4, (TAV::Constructor<&TAV::NewWith<Variant, uint8_t>>))                     \
  X(C, BIND, _New5, (TAV::Constructor<&TAV::NewWith<Variant, short>>))                       \
  X(C, BIND, _New6, (TAV::Constructor<&TAV::NewWith<Variant, int>>))                         \
  X(C, BIND, _New7, (TAV::Constructor<&TAV::NewWith<Variant, int64_t>>))                     \
  X(C, BIND, _New8, (TAV::Constructor<&TAV::NewWith<Variant, float>>))                       \
  X(C, BIND, _New9, (TAV::Constructor<&TAV::NewWith<Variant, double>>))                      \
  X(C, BIND, _New10, TAV::Constructor<Variant::Func__New10>)                                 \
  X(C, BIND, _New11, TAV::ScriptConstructor<VariantForms::Func__New11>)                      \
  X(C, BIND, _New12, TAV::Constructor<Variant::Func__New12>)                                 \
  X(C, BIND, _New13, TAV::Constructor<Variant::Func__New13>)                                 \
  X(C, BIND, _New14, TAV::Constructor<Variant::Func__New14>)                                 \
  X(C, BIND, _New15, TAV::Constructor<Variant::Func__New15>)                                 \
  X(C, BIND, _New16, TAV::Constructor<Variant::Func__New16>)                                 \
  X(C, BIND, _New17, TAV::Constructor<Variant::Func__New17>)                                 \
  X(C, BIND, _New18, TAV::Constructor<Variant::Func__New18>)                                 \
  X(C, BIND, _New19, TAV::Constructor<Variant::Func__New19>)                                 \
  X(C, BIND, _New20, TAV::Constructor<Variant::Func__New20>)                                 \
  X(C, BIND, _New21, TAV::Constructor<Variant::Func__New21>)                                 \
  X(C, BIND, _New22, TAV::Constructor<Variant::Func__New22>)                                 \
  X(C, BIND, _New23, TAV::Constructor<Variant::Func__New23>)                                 \
  X(C, BIND, _New24, TAV::ScriptConstructor<VariantForms::Func__New24>)                      \
  X(C, BIND, _New25, TAV::Constructor<Variant::Func__New25>)                                 \
  X(C, BIND, _New26, TAV::ScriptConstructor<VariantForms::Func__New26>)                      \
  X(C, BIND, _New27, TAV::ScriptConstructor<VariantForms::Func__New27>)                      \
  X(C, BIND, _New28, TAV::Constructor<Variant::Func__New28>)                                 \
  X(C, BIND, _New29, TAV::Constructor<Variant::Func__New29>)


// clang-format off
// The raw views (Value + representation) and the scalar conversions, one
// getter and setter per kind of the variant's lists (base/Variant.h).
#define ROOT_VARIANT_ACCESSORS(Name) \
  TAV::BindingEntryOf<TAV::Property<&Variant::Get_##Name, &Variant::Set_##Name>>("Root.Variant", #Name),
#define ROOT_VARIANT_VALUE_ENTRY(T, Name) ROOT_VARIANT_ACCESSORS(Value##Name)
#define ROOT_VARIANT_SCALAR_ENTRY(T, Name) ROOT_VARIANT_ACCESSORS(Name)

// The accessors of the computed arrays Array and SafeArray, over the
// variant's own element members, which look at its kind: X(operation,
// property, family). An element read is the script's own copy.
#define ROOT_VARIANT_ELEMENT_READS(X, Name) \
  X(GetAt, Name, OwnedResult) X(GetBackAt, Name, OwnedResult) X(Size, Name, Function)
#define ROOT_VARIANT_ELEMENT_WRITES(X, Name)                                                              \
  X(Add, Name, Function) X(InsertAt, Name, Function) X(Insert, Name, Function) X(SetAt, Name, Function)  \
  X(SetBackAt, Name, Function) X(RemoveAt, Name, Function) X(Remove, Name, Function) X(Clear, Name, Function)
#define ROOT_VARIANT_ELEMENT(Op, Name, Family) \
  TAV::BindingEntryOf<TAV::Family<&Variant::Func__##Op##_##Name>>("Root.Variant", "_" #Op "_" #Name),

}  // namespace

ROOT_BINDING_SOURCE(Variant,
    TAV_BINDING_ENTRIES(Variant, "Root.Variant", ROOT_VARIANT_MEMBERS)
    ROOT_VARIANT_RAW_VALUES(ROOT_VARIANT_VALUE_ENTRY)
    ROOT_VARIANT_SCALARS(ROOT_VARIANT_SCALAR_ENTRY)
    ROOT_VARIANT_ELEMENT_READS(ROOT_VARIANT_ELEMENT, Array)
    ROOT_VARIANT_ELEMENT_WRITES(ROOT_VARIANT_ELEMENT, Array)
    ROOT_VARIANT_ELEMENT_READS(ROOT_VARIANT_ELEMENT, SafeArray))
// clang-format on

}  // namespace Root
