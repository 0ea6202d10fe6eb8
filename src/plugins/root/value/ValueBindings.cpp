// The entries of the Root array and map classes that scripts build and
// take apart. Every member is bound through its family over the class's own
// native member; where a member gives a variant, the script gets a copy of
// its own (TAV::OwnedResult), not the variant's content. With them, the
// constructors of the value types, the maps and the array
// (registration/ConstructorRows.h); Root.Variant has its own binding source
// (variant/VariantBindings.cpp).
#include "plugins/root/bind/ClassBindings.h"

#include "bind/LuaFamilies.h"
#include "model/array/RootArray.h"
#include "model/map/MapString.h"
#include "model/map/MapStringVariant.h"
#include "plugins/root/map/MapSymbol.h"
#include "plugins/root/value/ConstructorRows.h"

namespace Root {

namespace {

// clang-format off
#define ROOT_VALUE_ENTRY(K, Name, Family) TAV::BindingEntryOf<TAV_UNPAREN(Family)>("Root." #K, #Name),

// Root.ArrayValue: every member over its empty native one, so a call answers
// the member's default once its arguments are converted.
#define ROOT_ARRAY_VALUE_MEMBERS(X)                                                                       \
  X(Set, Function) X(Add, Function) X(InsertAt, Function) X(Insert, Function) X(RemoveAt, Function)      \
  X(Remove, Function) X(GetAt, OwnedResult) X(GetBackAt, OwnedResult) X(SetAt, Function)                 \
  X(SetBackAt, Function) X(Clear, Function) X(Mid, OwnedResult) X(Contains, Function) X(Search, Function) \
  X(Sort, Function)
#define ROOT_ARRAY_VALUE_MEMBER(Name, Family) ROOT_VALUE_ENTRY(ArrayValue, Name, TAV::Family<&ArrayValue::Func_##Name>)

// The member set of a map class: each class's Get answers its own value for
// a missing key; a variant value is the script's own copy. The symbol-keyed
// maps give scripts only Clear and Size.
#define ROOT_MAP_COUNTING(K) \
  ROOT_VALUE_ENTRY(K, Clear, TAV::Function<&K::Func_Clear>) ROOT_VALUE_ENTRY(K, Size, TAV::Getter<&K::Get_Size>)
#define ROOT_MAP_KEYED(K)                                                                           \
  ROOT_VALUE_ENTRY(K, Get, TAV::OwnedResult<&K::Func_Get>) ROOT_VALUE_ENTRY(K, Set, TAV::Function<&K::Func_Set>) \
  ROOT_VALUE_ENTRY(K, Exists, TAV::Function<&K::Func_Exists>) ROOT_MAP_COUNTING(K)

const auto kValueEntries = TAV::KeptEntries({
    ROOT_ARRAY_VALUE_MEMBERS(ROOT_ARRAY_VALUE_MEMBER)
    ROOT_VALUE_ENTRY(ArrayValue, Size, TAV::Getter<&ArrayValue::Get_Size>)
    ROOT_VALUE_ENTRY(ArrayValue, _Clone, TAV::Clone<ArrayValue>)
    ROOT_VALUE_ENTRY(Array, Contains, TAV::Function<&Array::Func_Contains>)
    ROOT_VALUE_ENTRY(Array, Search, TAV::Function<&Array::Func_Search>)
    ROOT_VALUE_ENTRY(Array, Sort, TAV::Function<&Array::Func_Sort>)
    ROOT_MAP_KEYED(MapStringVariant)
    ROOT_MAP_KEYED(MapStringInt)
    ROOT_MAP_KEYED(MapStringFloat)
    ROOT_MAP_KEYED(MapStringString)
    ROOT_MAP_KEYED(MapStringPointer)
    ROOT_MAP_KEYED(MapStringWeak)
    ROOT_MAP_COUNTING(MapSymbolVariant)
    ROOT_MAP_COUNTING(MapSymbolInt)
    ROOT_CONSTRUCTOR_ENTRIES
});
// clang-format on

}  // namespace

std::span<const TAV::BindingEntry> ValueBindingEntries() { return kValueEntries; }

}  // namespace Root
