/*
 * Converts Lua stack values to variants and back, and runs the array operations that scripts call
 * on variants and on plain tables. Reading takes one of two routes: the value's own Lua type
 * decides, with tables and userdata handled by their own readers, or the declared type and flags
 * of a target variant decide. Typed work passes through one dispatcher that turns flags and a type
 * node into a C++ element type, so pulling, pushing and array calls are each written once as
 * templates. Table reading recurses and shares thread-local depth, path and cycle state, which
 * each level must enter and leave in pairs.
 */
#include "engine/lua/LuaVariant.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Abstract.h"
#include "base/Log.h"
#include "engine/API.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaArrays.h"
#include "model/api/APINode.h"

namespace TAV {

namespace {

using Root::Variant;
using ObjectPtr = StrongPtr<Abstract>;
using WeakObject = WeakPtr<Abstract>;
using Flags = Root::Enum_APINodeFlags;
using NodeType = Root::Enum_APINodeType;

// A structure element is held by the variant as a raw pointer.
using Structure = void*;

// The handle is a member pointer, so the node is read from gAPI at the time of the call. A null
// type or an unset gAPI matches nothing.
bool IsType(const LuaNodePtr& type, LuaNodePtr API::*handle) { return type && gAPI && type == gAPI->*handle; }

// Calls f(std::type_identity<E>{}) with the element kind that the kind bits
// and the type choose, in the order the API tests them: weak pointers,
// strong pointers, bool, byte, short, int (enumerations too), Long, float,
// double, the two string types, structures.
template <class F> decltype(auto) VisitKind(Flags flags, const LuaNodePtr& type, F&& f) {
  // The flag bits are tested before the type because a pointer variant also carries the type of
  // its object. With both bits set, weak wins. The result of f must have the same type for each
  // kind, since this function's return type is deduced from all the branches.
  if (Root::HasAny(flags, Flags::E_weak)) return f(std::type_identity<WeakObject>{});
  if (Root::HasAny(flags, Flags::E_pointer)) return f(std::type_identity<ObjectPtr>{});
  if (IsType(type, &API::mTypeBool)) return f(std::type_identity<bool>{});
  if (IsType(type, &API::mTypeByte)) return f(std::type_identity<uint8_t>{});
  if (IsType(type, &API::mTypeShort)) return f(std::type_identity<short>{});
  if (IsType(type, &API::mTypeInt) || (type && type->Get_IsEnumInt())) return f(std::type_identity<int>{});
  if (IsType(type, &API::mTypeLong)) return f(std::type_identity<int64_t>{});
  if (IsType(type, &API::mTypeFloat)) return f(std::type_identity<float>{});
  if (IsType(type, &API::mTypeDouble)) return f(std::type_identity<double>{});
  if (type && type->Get_IsString()) return f(std::type_identity<String>{});
  // Whatever matched nothing above ends here, a null type included, so callers must rule out a
  // null type before they use it as a structure type.
  return f(std::type_identity<Structure>{});
}

// The typed array a variant holds, as a copy; structures by their addresses.
template <class E> Array<E> ArrayOf(const Variant& value) {
  if constexpr (std::is_same_v<E, bool>) return value.Get_ValueArrayBool();
  if constexpr (std::is_same_v<E, uint8_t>) return value.Get_ValueArrayByte();
  if constexpr (std::is_same_v<E, short>) return value.Get_ValueArrayShort();
  if constexpr (std::is_same_v<E, int>) return value.Get_ValueArrayInt();
  if constexpr (std::is_same_v<E, int64_t>) return value.Get_ValueArrayLong();
  if constexpr (std::is_same_v<E, float>) return value.Get_ValueArrayFloat();
  if constexpr (std::is_same_v<E, double>) return value.Get_ValueArrayDouble();
  if constexpr (std::is_same_v<E, String>) return value.Get_ValueArrayString();
  if constexpr (std::is_same_v<E, ObjectPtr>) return value.Get_ValueArrayPointer();
  if constexpr (std::is_same_v<E, WeakObject>) return value.Get_ValueArrayWeak();
  if constexpr (std::is_same_v<E, Structure>) {
    // The size and element address functions are called on a non-const variant, hence the cast. No
    // structure is copied, so the addresses must not be used after the array they came from is
    // gone.
    Variant& array = const_cast<Variant&>(value);
    Array<Structure> addresses;
    for (int i = 0; i < array.Func__Size_SafeArray(); ++i) addresses.push_back(array.Func__ElementAddress_Array(i));
    return addresses;
  }
}

// The value of a scalar variant as the kind.
template <class E> E ScalarOf(const Variant& value) {
  // Only the arithmetic kinds have a branch. A caller must filter the others out at compile time,
  // as LuaPushVariantScalar does with is_arithmetic_v.
  if constexpr (std::is_same_v<E, bool>) return value.Get_Bool();
  if constexpr (std::is_same_v<E, uint8_t>) return value.Get_Byte();
  if constexpr (std::is_same_v<E, short>) return value.Get_Short();
  if constexpr (std::is_same_v<E, int>) {
    // An enumeration value is its stored integer.
    LuaNodePtr type = value.Get_Type().lock();
    return type && type->Get_IsEnumInt() ? value.Get_ValueInt() : value.Get_Int();
  }
  if constexpr (std::is_same_v<E, int64_t>) return value.Get_Long();
  if constexpr (std::is_same_v<E, float>) return value.Get_Float();
  if constexpr (std::is_same_v<E, double>) return value.Get_Double();
}

// A variant holding the values as an array of their kind, typed `type`.
template <class E> Variant ArrayVariant(Array<E>&& values, const LuaNodePtr& type) {
  if constexpr (std::is_same_v<E, WeakObject> || std::is_same_v<E, ObjectPtr>) {
    Variant result;
    // Pointer arrays are assembled by hand so that they carry the declared type given by the
    // caller along with the array and pointer bits.
    result.Set_Flags(Flags::E_array | (std::is_same_v<E, WeakObject> ? Flags::E_weak : Flags::E_pointer));
    result.Set_Type(type);
    if constexpr (std::is_same_v<E, WeakObject>) {
      result.Set_ValueArrayWeak(values);
    } else {
      result.Set_ValueArrayPointer(values);
    }
    return result;
  } else {
    return Variant(values);
  }
}

// The value of one argument as an element of the kind, read with the
// variant's type: a structure is copied, and the copy is owned by the
// variant it comes in.
template <class E> Variant PullElement(lua_State* state, int index, const LuaNodePtr& type) {
  if constexpr (std::is_same_v<E, WeakObject>) {
    // The weak pointer is locked at once, so the variant holds a strong one. LuaPullIntoVariant
    // turns it back into a weak variant when its target is weak.
    return Variant(LuaPullWeakPtr(state, index, type).lock());
  } else if constexpr (std::is_same_v<E, ObjectPtr>) {
    return Variant(LuaPullStrongPtr(state, index, type));
  } else if constexpr (std::is_same_v<E, Structure>) {
    void* address = LuaPullCPtr(state, index, type, true);
    // The type is dereferenced here, so it must not be null. Both callers see to that: the
    // accessor returns early for an untyped structure array, and LuaPullIntoVariant infers the
    // kind of an untyped target.
    return Variant(type->CopyStructure(address), type);
  } else {
    return Variant(LuaValueTraits<E>::Pull(state, index));
  }
}

// Appends the element of each array entry that `pull` reads (given the
// stack index of the entry), in traversal order.
template <class E, class Pull> Array<E> PullEach(lua_State* state, int index, Pull&& pull) {
  Array<E> values;
  // The pushes below would shift what a negative index refers to, so it is made absolute first.
  index = lua_absindex(state, index);
  LuaPushArrayTable(state, index);
  lua_pushnil(state);
  // With the table t on top, the stack runs t nil, then t key value after lua_next. The value is
  // read at -1 and popped, and the key must stay because lua_next needs it to find the next entry.
  // At the end lua_next pops the last key itself, which leaves t for the final pop.
  while (lua_next(state, -2) != 0) {
    values.push_back(pull(-1));
    lua_pop(state, 1);
  }
  lua_pop(state, 1);
  return values;
}

// A structure array of copies of the table's entries; an entry that is not
// such a structure raises the structure pull's error, and the copies made
// so far are freed with the array as the error unwinds.
Variant PullStructureCopies(lua_State* state, int index, const LuaNodePtr& type) {
  // The array gets its structure type before any element arrives, so an empty table still gives a
  // typed, empty array.
  Variant copies(Array<Structure>{}, type);
  // Only the traversal of PullEach is wanted here. The lambda appends to `copies` itself and
  // returns a null placeholder, and the array of placeholders is dropped.
  PullEach<Structure>(state, index, [&](int entry) {
    copies.Func__Add_Array(Variant(type->CopyStructure(LuaPullCPtr(state, entry, type, true)), type));
    return nullptr;
  });
  return copies;
}

// Tables inside tables are read up to this depth.
constexpr int kMaxTableDepth = 32;
// Counts the PullTable calls now open on this thread. It rises and falls together with gTablePath.
thread_local int gTableDepth = 0;
// The tables being read, outermost first. A table met again inside itself
// makes the whole conversion nil: each level reads its table more than once,
// so a table holding itself twice would otherwise take time exponential in
// the depth bound.
thread_local std::vector<const void*> gTablePath;
// Once set, each open level gives up with an empty variant. The outermost level clears it on
// leaving, so the next conversion starts afresh.
thread_local bool gTableCycle = false;

// The categories of table elements, in the order in which the first one
// present chooses the array a table becomes.
enum Category { kPointer, kRawPointer, kString, kDouble, kFloat, kLong, kInt, kShort, kByte, kBool, kCategories };

// kCategories doubles as the answer for an element that fits no category, such as an empty
// variant, and must therefore stay last in the enum.
Category CategoryOf(const Variant& element) {
  if (element.Get_IsPointer()) return kPointer;
  if (Root::HasAny(element.Get_Flags(), Flags::E_cpointer)) return kRawPointer;
  LuaNodePtr type = element.Get_Type().lock();
  if (type && type->Get_IsString()) return kString;
  constexpr std::pair<LuaNodePtr API::*, Category> kNumbers[] = {
      {&API::mTypeDouble, kDouble}, {&API::mTypeFloat, kFloat}, {&API::mTypeLong, kLong}, {&API::mTypeInt, kInt},
      {&API::mTypeShort, kShort},   {&API::mTypeByte, kByte},   {&API::mTypeBool, kBool}};
  for (auto [handle, category] : kNumbers)
    if (IsType(type, handle)) return category;
  return kCategories;
}

// Reads the table from Lua a second time, now with each entry converted straight to E, instead of
// converting the variants of the first pass.
template <class E> Variant TableAs(lua_State* state, int index) {
  Array<E> values;
  LuaPullArray(state, index, values);
  return Variant(values);
}

// Works in two passes: the first reads the entries as variants to learn their categories, the
// second builds one array of the category that comes first in the enum. For {1, 2.5} the
// categories are kLong and kDouble, and kDouble is tested first, so the result is an array of two
// doubles.
Variant PullTable(lua_State* state, int index) {
  if (gTableCycle) return Variant();
  // The outermost table arrives with depth 0 and the 32nd nested one with 31, so both are read.
  // The 33rd sees 32 and becomes an empty variant. Nothing has been counted yet at this point, so
  // returning needs no undoing.
  if (gTableDepth >= kMaxTableDepth) {
    Log(0, Level::Error, "Invalid Lua type to convert to Variant: table");
    return Variant();
  }
  const void* table = lua_topointer(state, index);
  // The path holds just the tables still being read, so a table that appears twice side by side,
  // as in {a, a}, is no cycle. Only meeting an enclosing table again is.
  if (std::find(gTablePath.begin(), gTablePath.end(), table) != gTablePath.end()) {
    Log(0, Level::Error, "Lua table contains itself: cannot convert to Variant.");
    gTableCycle = true;
    return Variant();
  }
  ++gTableDepth;
  gTablePath.push_back(table);
  // Restores the shared state on each way out, including an error that unwinds through here. It is
  // declared after the depth and path were changed, so the early returns above do not undo what
  // they never did. For a table t that holds t, the inner call sets the flag, the outer one
  // returns an empty variant, and the path is then empty, which clears the flag.
  struct Leave {
    ~Leave() {
      --gTableDepth;
      gTablePath.pop_back();
      if (gTablePath.empty()) gTableCycle = false;
    }
  } leave;
  Array<Variant> elements;
  LuaPullArray(state, index, elements);
  // This must come before the scan, which would otherwise report the empty variants left by the
  // abandoned levels as invalid values.
  if (gTableCycle) return Variant();
  bool present[kCategories] = {};
  LuaNodePtr elementType;
  bool sameStructureType = true;
  for (const Variant& element : elements) {
    Category category = CategoryOf(element);
    // An entry without a category ends the scan. The categories met before it still choose the
    // array, and if there were none the result is an empty variant.
    if (category == kCategories) {
      Log(0, Level::Error, "Lua table contains an invalid value.");
      break;
    }
    present[category] = true;
    LuaNodePtr type = element.Get_Type().lock();
    // Each structure is compared with the element before it. That element may belong to another
    // category, but such a mixture is refused below anyway.
    if (category == kRawPointer && elementType && type != elementType) sameStructureType = false;
    elementType = type;
  }
  bool regular = false;
  // Starting at kString relies on the enum order: the two pointer categories come before it and
  // the plain values after it.
  for (int c = kString; c < kCategories; ++c) regular = regular || present[c];
  // Structures of different types cannot share one array either.
  if ((present[kRawPointer] && (present[kPointer] || regular || !sameStructureType)) ||
      (present[kPointer] && regular)) {
    Log(0, Level::Error, "Lua table contains pointers mixed with regular values.");
    return Variant();
  }
  if (present[kPointer]) return TableAs<ObjectPtr>(state, index);
  if (present[kRawPointer]) {
    // The elements are the copies the variants above own; the array gets
    // copies of its own.
    Array<Structure> copies;
    for (const Variant& element : elements) {
      void* instance = element.Get_VoidPointer();
      // A null instance keeps its place as a null entry, so the positions after it do not shift.
      copies.push_back(instance && elementType ? elementType->CopyStructure(instance) : nullptr);
    }
    return Variant(copies, elementType);
  }
  if (present[kString]) return TableAs<String>(state, index);
  if (present[kDouble]) return TableAs<double>(state, index);
  if (present[kFloat]) {
    // No double is present here, as that case has already returned. Integers beside floats widen
    // the array to double because a float has 24 bits of precision: 16777217 would become
    // 16777216.
    bool wide = present[kLong] || present[kInt] || present[kShort] || present[kByte] || present[kBool];
    return wide ? TableAs<double>(state, index) : TableAs<float>(state, index);
  }
  if (present[kLong]) return TableAs<int64_t>(state, index);
  if (present[kInt]) return TableAs<int>(state, index);
  if (present[kShort]) return TableAs<short>(state, index);
  if (present[kByte]) return TableAs<uint8_t>(state, index);
  if (present[kBool]) return TableAs<bool>(state, index);
  // Reached when no category was recorded, as for an empty table, which has no element to take a
  // kind from.
  return Variant();
}

// Picks the reader from the type name of the userdata. Structures are copied, so the variant does
// not depend on how long the Lua block lives.
Variant PullUserdata(lua_State* state, int index) {
  String name = LuaGetTypeName(state, index);
  if (name == kVariantNewCPtrMetatable || name == kVariantCPtrMetatable) {
    // Gives a copy of the variant that Lua holds. If none can be reached, the name goes on to the
    // tests below.
    if (Variant* held = LuaPullVariantPointer(state, index, false)) return *held;
  }
  if (name.starts_with(kNewCPtrPrefix) || name.starts_with(kCPtrPrefix)) {
    LuaStructureBlock* block = LuaStructureBlockAt(state, index);
    // A missing block also gives an empty type, so the check below covers both cases and the block
    // can be dereferenced after it.
    LuaNodePtr type = block ? block->mType.lock() : LuaNodePtr();
    if (!type) {
      Log(0, Level::Error, "Unknown Lua type: " + name);
      return Variant();
    }
    void* address = block->Address();
    if (!address) {
      Log(0, Level::Error, "Lua is a nil pointer.");
      return Variant();
    }
    return Variant(type->CopyStructure(address), type);
  }
  if (name.starts_with(kStrongPtrPrefix) || name.starts_with(kWeakPtrPrefix)) {
    // The name alone is not enough to read the block as a pointer. The tag must be recognised too,
    // otherwise the value is reported as unknown.
    bool pointerBlock = LuaTaggedPointerAt(state, index) != nullptr;
    if (pointerBlock) return Variant(LuaPullStrongPtr(state, index, {}));
  }
  // A userdata of no kind of ours (a file handle of Lua's own libraries, a
  // renamed block): nothing in it is read.
  Log(0, Level::Error, "Unknown Lua type: " + name);
  return Variant();
}

// The accessor rows: code, array-function name, name in messages, argument
// count.
struct AccessorRow {
  LuaAccessor code;
  const char* function;
  const char* text;
  // Does not count the array itself, which sits at stack index 1.
  int arguments;
};
constexpr AccessorRow kAccessorRows[] = {
    {LuaAccessor::E_arrayer_add, "Add", "array add", 1},
    {LuaAccessor::E_arrayer_insertat, "InsertAt", "array insert at", 2},
    {LuaAccessor::E_arrayer_insert, "Insert", "array insert", 2},
    {LuaAccessor::E_arrayer_removeat, "RemoveAt", "array remove at", 1},
    {LuaAccessor::E_arrayer_remove, "Remove", "array remove", 1},
    {LuaAccessor::E_arrayer_getat, "GetAt", "array get at", 1},
    {LuaAccessor::E_arrayer_getbackat, "GetBackAt", "array get back at", 1},
    {LuaAccessor::E_arrayer_setat, "SetAt", "array set at", 2},
    {LuaAccessor::E_arrayer_setbackat, "SetBackAt", "array set back at", 2},
    {LuaAccessor::E_arrayer_clear, "Clear", "array clear", 0},
    {LuaAccessor::E_arrayer_size, "Size", "array size", 0},
};

// Gives null for a code without a row. The getter and setter codes have none and are handled
// before the lookup.
const AccessorRow* RowOf(int code) {
  for (const AccessorRow& row : kAccessorRows)
    if (static_cast<int>(row.code) == code) return &row;
  return nullptr;
}

bool HasArguments(lua_State* state, const char* text, int expected) {
  // Index 1 is the array, so InsertAt(3, x) has a stack top of 3 and 2 given arguments. This must
  // run before anything else is pushed.
  int given = lua_gettop(state) - 1;
  if (given == expected) return true;
  Log(0, Level::Error, LuaArgumentCountMessage(text, expected, given));
  return false;
}

int Index(lua_State* state, int argument) { return static_cast<int>(LuaPullInteger(state, argument)); }

// The structure a structure variant holds, reached again at each access.
void* HeldStructure(void* container, int) { return static_cast<Variant*>(container)->Get_VoidPointer(); }
// The element is found again by its index at each access, so Lua keeps no address that could go
// stale when the array changes its storage.
void* ArrayStructure(void* container, int index) {
  return static_cast<Variant*>(container)->Func__ElementAddress_Array(index);
}

void CheckType(const LuaNodePtr& type) {
  if (type && !(type->Is(NodeType::E_type) || type->Is(NodeType::E_class) || type->Get_IsEnumInt()))
    FailedAssertion("!type || type->Is(E_type) || type->Is(E_class) || type->Get_IsEnumInt()");
}

}  // namespace

void LuaPushVariantArray(lua_State* state, const Variant& value) {
  LuaNodePtr type = value.Get_Type().lock();
  Flags flags = value.Get_Flags();
  // Without a type or a pointer bit the kind cannot be told, and the dispatcher would take it for
  // a structure with a null type. The script gets an empty table. Pointer arrays pass without a
  // type because their flags name the kind.
  if (!type && !Root::HasAny(flags, Flags::E_weak | Flags::E_pointer)) {
    LuaNewArray(state);
    return;
  }
  VisitKind(flags, type, [&](auto tag) { LuaPushArray(state, ArrayOf<typename decltype(tag)::type>(value), type); });
}

bool LuaPushVariantScalar(lua_State* state, const Variant& value, const LuaNodePtr& type) {
  // Empty flags are passed so that the type alone chooses the kind. Strings, structures and a null
  // type give false with nothing pushed, which leaves the value to the caller.
  return VisitKind(Flags{}, type, [&](auto tag) {
    using E = typename decltype(tag)::type;
    if constexpr (std::is_arithmetic_v<E>) {
      LuaValueTraits<E>::Push(state, ScalarOf<E>(value), type);
      return true;
    } else {
      return false;
    }
  });
}

Variant LuaPullVariantValue(lua_State* state, int index) {
  index = lua_absindex(state, index);
  // The switch uses the exact Lua type, whereas lua_isnumber would also accept numeric text. The
  // string "10" therefore stays a string.
  switch (lua_type(state, index)) {
    case LUA_TNIL:
      return Variant();
    case LUA_TBOOLEAN:
      return Variant(lua_toboolean(state, index) != 0);
    case LUA_TNUMBER:
      // Lua keeps integers and floats apart, so 3 becomes a Long while 3.0 becomes a Double.
      if (lua_isinteger(state, index)) return Variant(LuaPullInteger(state, index));
      return Variant(LuaPullFloat(state, index));
    case LUA_TSTRING:
      return Variant(LuaPullString(state, index));
    case LUA_TLIGHTUSERDATA:
    case LUA_TUSERDATA:
      return PullUserdata(state, index);
    case LUA_TTABLE:
      return PullTable(state, index);
    default:
      Log(0, Level::Error, String("Invalid Lua type to convert to Variant: ") + luaL_typename(state, index));
      return Variant();
  }
}

Variant* LuaPullVariant(lua_State* state, int index) {
  index = lua_absindex(state, index);
  auto* variant = new Variant(LuaPullVariantValue(state, index));
  // Ownership of the heap variant passes to Lua here, so it must not be deleted on the C++ side.
  LuaPushNewCPtr(state, variant, Variant::GetType().lock());
  if (LuaPullVariantPointer(state, -1, true) != variant) FailedAssertion("p == var");
  // Pops the userdata just pushed. After that nothing on the stack keeps it, so a caller that
  // needs the variant for longer must copy it.
  lua_settop(state, -2);
  return variant;
}

void LuaPullIntoVariant(lua_State* state, Variant& target) {
  // The declared type and flags are taken before anything is written, because assigning to the
  // target replaces both.
  LuaNodePtr type = target.Get_Type().lock();
  Flags flags = target.Get_Flags();
  CheckType(type);
  bool isVariant = type && type == Variant::GetType().lock();
  if (Root::HasAny(flags, Flags::E_array)) {
    if (isVariant) {
      Log(0, Level::Error, "Variant arrays not supported yet!");
      return;
    }
    // The old array is dropped before the entries are read, so an entry that raises an error
    // leaves an empty variant and not the old values.
    target = Variant();
    VisitKind(flags, type, [&](auto tag) {
      using E = typename decltype(tag)::type;
      if constexpr (std::is_same_v<E, Structure>) {
        if (type) target = PullStructureCopies(state, -1, type);
      } else {
        // Pointer elements are read with the array's type, so an array
        // never holds an object that is not of it.
        target = ArrayVariant(PullEach<E>(state, -1,
                                          [&](int entry) {
                                            if constexpr (std::is_same_v<E, WeakObject>) {
                                              return LuaPullWeakPtr(state, entry, type);
                                            } else if constexpr (std::is_same_v<E, ObjectPtr>) {
                                              return LuaPullStrongPtr(state, entry, type);
                                            } else {
                                              return LuaValueTraits<E>::Pull(state, entry);
                                            }
                                          }),
                              type);
      }
    });
    return;
  }
  // Without a declared type, or with a target declared as a variant, the value decides its own
  // kind.
  if (isVariant || !type) {
    target = LuaPullVariantValue(state, -1);
    return;
  }
  bool structure = !Root::HasAny(flags, Flags::E_weak | Flags::E_pointer) && !type->Get_IsIntrinsic() &&
                   !type->Get_IsString() && !type->Get_IsEnumInt();
  // A type that is not a pointer, number, string or enumeration is read as a structure only if the
  // target holds a raw structure pointer. Otherwise the kind is inferred from the value.
  if (structure && !(Root::HasAny(flags, Flags::E_cpointer) && type->Get_IsStructure())) {
    target = LuaPullVariantValue(state, -1);
    return;
  }
  // A structure can only come from a full userdata. For nil, a table or a number the target keeps
  // its present value.
  if (structure && lua_type(state, -1) != LUA_TUSERDATA) {
    Log(0, Level::Error, "Could not pull value into nil pointer variable.");
    return;
  }
  // The value is completed in a local first, so an error raised by the pull leaves the target as
  // it was.
  Variant value;
  VisitKind(flags, type, [&](auto tag) { value = PullElement<typename decltype(tag)::type>(state, -1, type); });
  if (Root::HasAny(flags, Flags::E_weak)) {
    Variant weak;
    weak.Set_Weak(value.Get_Pointer());
    value = std::move(weak);
  }
  // The declared type is put back on pointers, since the next write reads it from the target to
  // decide which objects to accept.
  if (Root::HasAny(flags, Flags::E_weak | Flags::E_pointer)) value.Set_Type(type);
  target = std::move(value);
}

int LuaVariantArrayAccessor(lua_State* state, int code, Variant& target, ObjectPtr owner) {
  // The setter takes the value on top of the stack and does not check the argument count. The
  // array calls further down do.
  if (code == static_cast<int>(LuaAccessor::E_setter)) {
    LuaPullIntoVariant(state, target);
    return 0;
  }
  LuaNodePtr type = target.Get_Type().lock();
  Flags flags = target.Get_Flags();
  if (code == static_cast<int>(LuaAccessor::E_getter)) {
    // The variable itself is lent only with an owner that keeps it alive;
    // without one the script gets the value (tables and copies).
    if (owner && Root::HasAny(flags, Flags::E_array)) {
      LuaPushCPtr(state, &target, Variant::GetType().lock(), std::move(owner));
    } else if (owner && Root::HasAny(flags, Flags::E_cpointer) && type && type->Get_IsStructure()) {
      // Writing through the value changes the variable.
      LuaPushCPtrElement(state, type, std::move(owner), &HeldStructure, &target, 0);
    } else {
      LuaPushVariant(state, target);
    }
    return 1;
  }
  CheckType(type);
  const AccessorRow* row = RowOf(code);
  if (!row) {
    Log(0, Level::Error, "Unimplemented accessor: " + std::to_string(code));
    return 0;
  }
  if (!HasArguments(state, row->text, row->arguments)) return 0;
  return VisitKind(flags, type, [&](auto tag) -> int {
    using E = typename decltype(tag)::type;
    // An untyped array without pointer bits arrives as a structure. It is left alone, because
    // pulling or pushing an element would need its type.
    if constexpr (std::is_same_v<E, Structure>) {
      if (!type) return 0;
    }
    auto pull = [&](int argument) { return PullElement<E>(state, argument, type); };
    auto push = [&](int index) {
      if constexpr (std::is_same_v<E, Structure>) {
        if (!owner) return LuaValueTraits<Structure>::Push(state, target.Func__ElementAddress_Array(index), type);
        LuaPushCPtrElement(state, type, owner, &ArrayStructure, &target, index);
      } else if constexpr (std::is_same_v<E, WeakObject> || std::is_same_v<E, ObjectPtr>) {
        LuaPushObject(state, target.Func__GetAt_Array(index).Get_Pointer(), {});
      } else {
        LuaPushVariant(state, target.Func__GetAt_Array(index));
      }
    };
    // Index of the last element, for counting from the end. With 5 elements it is 4, so
    // GetBackAt(1) reads index 3 and GetBackAt(0) the last one.
    int back = target.Func__Size_Array() - 1;
    switch (row->code) {
      case LuaAccessor::E_arrayer_add:
        target.Func__Add_Array(pull(2));
        return 0;
      case LuaAccessor::E_arrayer_insertat:
        target.Func__InsertAt_Array(Index(state, 2), pull(3));
        return 0;
      case LuaAccessor::E_arrayer_insert:
        // Both arguments are pulled as elements here, whereas InsertAt takes an index first.
        target.Func__Insert_Array(pull(2), pull(3));
        return 0;
      case LuaAccessor::E_arrayer_removeat:
        target.Func__RemoveAt_Array(Index(state, 2));
        return 0;
      case LuaAccessor::E_arrayer_remove:
        target.Func__Remove_Array(pull(2));
        return 0;
      case LuaAccessor::E_arrayer_getat:
        push(Index(state, 2));
        return 1;
      case LuaAccessor::E_arrayer_getbackat:
        push(back - Index(state, 2));
        return 1;
      case LuaAccessor::E_arrayer_setat:
        target.Func__SetAt_Array(Index(state, 2), pull(3));
        return 0;
      case LuaAccessor::E_arrayer_setbackat:
        target.Func__SetAt_Array(back - Index(state, 2), pull(3));
        return 0;
      case LuaAccessor::E_arrayer_clear:
        target.Func__Clear_Array();
        return 0;
      // Size is the only row without a case of its own. A row added to the table needs a case
      // here, or it would answer with the size.
      default:
        lua_pushinteger(state, target.Func__Size_Array());
        return 1;
    }
  });
}

int LuaTableAccessor(lua_State* state, int code) {
  const char* text = code == static_cast<int>(LuaAccessor::E_arrayer_getat)      ? "Lua table get at"
                     : code == static_cast<int>(LuaAccessor::E_arrayer_insertat) ? "Lua table insert at"
                                                                                 : nullptr;
  if (!text) {
    Log(0, Level::Error, "Unimplemented Lua table accessor: " + std::to_string(code));
    return 0;
  }
  bool getAt = code == static_cast<int>(LuaAccessor::E_arrayer_getat);
  if (!HasArguments(state, text, getAt ? 1 : 2)) return 0;
  lua_Integer index = LuaPullInteger(state, 2);
  if (getAt) {
    // Scripts count from 0 and Lua tables from 1, hence the added 1. The raw read bypasses
    // metamethods, and an absent entry gives nil.
    lua_rawgeti(state, 1, index + 1);
    return 1;
  }
  // Entries move up from the top down so that none is overwritten before it has moved. Inserting x
  // at 1 in {a, b, c} moves key 3 to 4 and key 2 to 3, then writes x to key 2, giving {a, x, b,
  // c}.
  for (lua_Integer key = static_cast<lua_Integer>(lua_rawlen(state, 1)); key > index; --key) {
    lua_rawgeti(state, 1, key);
    lua_rawseti(state, 1, key + 1);
  }
  lua_pushvalue(state, 3);
  lua_rawseti(state, 1, index + 1);
  lua_remove(state, 2);
  return 0;
}

// The match is exact and case-sensitive. Zero can stand for no match because the codes are flag
// bits.
int LuaArrayFunctionCode(const String& name) {
  for (const AccessorRow& row : kAccessorRows)
    if (name == row.function) return static_cast<int>(row.code);
  return 0;
}

}  // namespace TAV
