// Member access from Lua: the index and new-index metamethods of the API's
// metatables, the length and text of variants, array functions taken from
// variants, and the hooks of the globals table. Lookup failures log an Error
// and give nil; wrong values raise Lua errors.
#include <lua.hpp>

#include <cstdint>
#include <span>
#include <vector>

#include "base/Log.h"
#include "base/Variant.h"
#include "engine/API.h"
#include "engine/APIChanges.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaInstance.h"
#include "engine/lua/LuaMemberEntry.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/LuaVariant.h"
#include "engine/lua/NativeCallGuard.h"
#include "model/api/APINode.h"

namespace TAV {

namespace {

using Kind = Root::Enum_APINodeType;
using NodePtr = StrongPtr<Root::APINode>;
constexpr char kQuote = '"';

int Code(LuaAccessor accessor) { return static_cast<int>(accessor); }

// The member name a key stands for: its text without the escaping of Lua
// keywords.
String MemberName(lua_State* state, int index) { return LuaUnescapeKeyword(LuaPullString(state, index)); }

bool IsIntegerKey(lua_State* state, int index) {
  int isInteger = 0;
  lua_tointegerx(state, index, &isInteger);
  return isInteger != 0;
}

String NotAMember(const String& member, const Root::APINode& node) {
  return kQuote + member + kQuote + " is not a member of " + kQuote + node.m_Name + kQuote + ".";
}

// A new empty table with the registered metatable of that name; a class
// reached for the first time (or the class of an enumeration) is mirrored
// first.
void PushTableWithMetatable(lua_State* state, const String& metatable, const Root::APINode* mirrored = nullptr) {
  lua_newtable(state);
  if (luaL_getmetatable(state, metatable.c_str()) == LUA_TNIL && mirrored &&
      LuaMirrorClass(state, *mirrored, &metatable)) {
    lua_pop(state, 1);
    luaL_getmetatable(state, metatable.c_str());
  }
  lua_setmetatable(state, -2);
}

// The variant a variant userdata at the index holds (null for any other
// value) and the owner that keeps a borrowed one alive.
Root::Variant* VariantAt(lua_State* state, int index, StrongPtr<Abstract>* owner = nullptr) {
  if (lua_type(state, index) != LUA_TUSERDATA) return nullptr;
  Root::Variant* variant = LuaPullVariantPointer(state, index, false);
  if (variant && owner) {
    LuaStructureBlock* block = LuaStructureBlockAt(state, index);
    if (block) *owner = block->mOwner;
  }
  return variant;
}

// The members of variants: an element by integer key, an array function by
// name. Gives -1 when the key is neither, and the lookup goes on with
// `node` (Root.Array when it has a member of that name).
int IndexVariant(lua_State* state, NodePtr& node, bool& redirected) {
  StrongPtr<Abstract> owner;
  Root::Variant* variant = VariantAt(state, 1, &owner);
  if (!variant) {
    Log(0, Level::Error, "Variant function expected instance.");
    return 0;
  }
  int isInteger = 0;
  lua_Integer key = lua_tointegerx(state, 2, &isInteger);
  if (isInteger) {
    lua_pop(state, 1);
    lua_pushinteger(state, key - 1);
    return LuaVariantArrayAccessor(state, Code(LuaAccessor::E_arrayer_getat), *variant, owner);
  }
  String name = LuaPullString(state, 2);
  if (int code = LuaArrayFunctionCode(name)) {
    lua_pop(state, 1);
    if (lua_gettop(state) != 1) FailedAssertion("lua_gettop(L) == 1");
    if (code == Code(LuaAccessor::E_arrayer_size)) {
      lua_pushinteger(state, variant->Func__Size_Array());
      return 1;
    }
    // The function keeps the userdata, not the variant's address: the
    // variant is found again when the function is called, so a function
    // kept longer than the userdata's variant never reaches a freed one.
    lua_pushinteger(state, code);
    lua_pushvalue(state, 1);
    lua_pushcclosure(state, &LuaCallVariantAccessor, 2);
    return 1;
  }
  if (lua_gettop(state) != 2) FailedAssertion("lua_gettop(L) == 2");
  if (NodePtr array = gAPI ? gAPI->Find("Root.Array") : NodePtr()) {
    for (const NodePtr& child : array->Get_Children()) {
      if (child && child->m_Name == name) {
        node = array;
        redirected = true;
        break;
      }
    }
  }
  return -1;
}

}  // namespace

LuaInstance LuaInstanceOf(lua_State* state, int index, LuaInstanceKind kind) {
  LuaInstance instance;
  if (lua_type(state, index) != LUA_TUSERDATA) return instance;
  if (kind == LuaInstanceKind::Raw) {
    if (LuaStructureBlock* block = LuaStructureBlockAt(state, index)) {
      instance.mAddress = block->Address();
      instance.mType = block->mType.lock();
    }
    return instance;
  }
  // The block's own mark says its kind, whatever its metatable's name.
  LuaPointerBlock* block = LuaTaggedPointerAt(state, index);
  const LuaBlockMark mark = kind == LuaInstanceKind::Strong ? LuaBlockMark::Strong : LuaBlockMark::Weak;
  if (!block || block->mTag.mMark != mark) return instance;
  instance.mObject = kind == LuaInstanceKind::Strong ? block->mObject
                                                     : reinterpret_cast<LuaWeakPointerBlock*>(block)->mObject.lock();
  if (instance.mObject) {
    instance.mAddress = static_cast<Abstract*>(instance.mObject.Ptr());
    instance.mType = instance.mObject->GetType(false).lock();
  }
  return instance;
}

LuaInstance LuaAnyInstanceOf(lua_State* state, int index) {
  for (LuaInstanceKind kind : {LuaInstanceKind::Raw, LuaInstanceKind::Strong, LuaInstanceKind::Weak}) {
    LuaInstance instance = LuaInstanceOf(state, index, kind);
    if (instance.mAddress) return instance;
  }
  return {};
}

void LuaCheckInstanceType(lua_State* state, int index, const LuaInstance& instance, const NodePtr& memberClass) {
  if (!memberClass || !memberClass->Is(Kind::E_class)) return;
  if (instance.mType && instance.mType->Func_IsA(memberClass)) return;
  LuaRaiseError(state,
                "Value of type '" + memberClass->Func_GetURI() + "' expected; found: " + LuaGetTypeName(state, index));
}

namespace {

// The member the key at index 2 names and, when the member needs one, the
// instance of the indexed value at index 1 (of the member's class when
// `checkType`). False when the access ends here; the reason is logged.
bool FindMember(lua_State* state, const NodePtr& node, LuaInstanceKind kind, bool reading, bool checkType,
                NodePtr& child, LuaInstance& instance) {
  String member = MemberName(state, 2);
  child = node->Func_FindChild({member}, true);
  if (!child) {
    if (reading && IsIntegerKey(state, 2)) {
      Log(0, Level::Error,
          "Attempting to access object of type " + (kQuote + node->m_Name + kQuote) +
              " as if it were an array (index: " + kQuote + member + kQuote + ").");
    } else {
      Log(0, Level::Error, NotAMember(member, *node));
    }
    return false;
  }
  if (!child->Get_HasInstanceParameter()) return true;
  instance = LuaInstanceOf(state, 1, kind);
  if (!instance.mAddress) {
    Log(0, Level::Error,
        (reading ? "Function expected instance: " : "Property expected instance: ") + child->Func_GetURI());
    return false;
  }
  if (checkType) LuaCheckInstanceType(state, 1, instance, child->m_Parent.lock());
  return true;
}

// The stamp of the running member access's kept members; null for an
// access that keeps none.
inline LuaMembersStamp* RunningStamp(lua_State* state) {
  return static_cast<LuaMembersStamp*>(lua_touserdata(state, lua_upvalueindex(kMembersStampUpvalue)));
}

// Empties the table of members of the running member access and stamps it
// with the registry's change count.
void ForgetMembers(lua_State* state, LuaMembersStamp& stamp) {
  const int members = lua_upvalueindex(kMembersUpvalue);
  lua_pushnil(state);
  while (lua_next(state, members) != 0) {
    lua_pop(state, 1);
    lua_pushvalue(state, -1);
    lua_pushnil(state);
    lua_rawset(state, members);
  }
  for (LuaMembersStamp::Slot& slot : stamp.mSlots) slot = {};
  stamp.mChanges = gAPIChanges;
}

// The table of members of the running member access when it keeps one and
// holds: the registry has not changed since it was last emptied.
bool KnownMembersHold(lua_State* state) {
  LuaMembersStamp* stamp = RunningStamp(state);
  if (!stamp) return false;
  if (stamp->mChanges == gAPIChanges) return true;
  ForgetMembers(state, *stamp);
  return true;
}

// What a kept function value read through the access gives: the value on
// top of the stack.
int GiveKeptValue(lua_State*, void*) { return 1; }

// The entry of a kept property for an access of `height` values (the
// indexed value, the key, a setter's value, and the handle when it was
// looked up in the table): its getter (`reading`) or setter on the object
// in slot 1 when the object's class tag is the metatable's class or derives
// from it, or that of a process-wide property with no instance (`locked`
// holds a weak value's object for the call). Null when the access takes
// the full road.
template <LuaInstanceKind K>
[[gnu::always_inline]] inline Root::APINode::ScripterFunction KeptPropertyEntry(lua_State* state, bool reading,
                                                                                 const LuaMembersStamp& stamp,
                                                                                 const LuaKeptProperty& handle,
                                                                                 int height, void*& instance,
                                                                                 StrongPtr<Abstract>& locked) {
  Root::APINode* node = stamp.mChanges == gAPIChanges ? LuaHandleNode(&handle.mProperty) : nullptr;
  const Root::APINode::ScripterFunction entry =
      !node ? nullptr : reading ? node->m_ScripterFunction : node->m_ScripterSetter;
  if (!entry || (!reading && lua_gettop(state) != height)) return nullptr;
  // A process-wide property's entries take no instance.
  const bool processWide = node->Has(Root::Enum_APINodeFlags::E_static);
  instance = processWide ? nullptr : LuaOwnInstance<K>(state, stamp.mClass, locked);
  if (!instance && !processWide) return nullptr;
  if (!reading) gLuaAccessNode = node;
  gLuaCalledNode = node;
  return entry;
}

// An access through the members kept before (the key at index 2): the
// entry that completes it, `instance` set: the function value of a function
// (GiveKeptValue), or a property's entry (KeptPropertyEntry). The stack is
// left as the entry takes it: a getter pushes its result above the key
// (and the kept handle, when the table gave it), which is what the access
// gives; a setter takes its value at index 3 (gLuaAccessNode). Null, with
// the stack as it came, when the access takes the full road. A property
// whose key is in its slot of the stamp costs no probe of the table; any
// other key one probe. Inlined, so that the entry is the access's last
// call.
template <LuaInstanceKind K>
[[gnu::always_inline]] inline Root::APINode::ScripterFunction KnownMemberEntry(lua_State* state, bool reading,
                                                                                void*& instance,
                                                                                StrongPtr<Abstract>& locked) {
  LuaMembersStamp& stamp = *RunningStamp(state);
  if (lua_type(state, 2) == LUA_TSTRING) {
    const char* key = lua_tolstring(state, 2, nullptr);
    const LuaMembersStamp::Slot& slot = stamp.SlotOf(key);
    if (slot.key == key) return KeptPropertyEntry<K>(state, reading, stamp, *slot.property, 3, instance, locked);
  }
  lua_pushvalue(state, 2);
  const int kept = lua_rawget(state, lua_upvalueindex(kMembersUpvalue));
  if (kept == LUA_TUSERDATA) {
    const auto* handle = static_cast<const LuaKeptProperty*>(lua_touserdata(state, -1));
    if (auto entry = KeptPropertyEntry<K>(state, reading, stamp, *handle, 4, instance, locked)) return entry;
  } else if (kept == LUA_TFUNCTION && reading) {
    if (stamp.mChanges == gAPIChanges) return &GiveKeptValue;
  }
  lua_settop(state, -2);
  return nullptr;
}

// Keeps the member for the key at index 2, when the member access keeps
// members: the value on top of the stack. True when it did.
bool KeepMember(lua_State* state) {
  if (!KnownMembersHold(state)) return false;
  lua_pushvalue(state, 2);
  lua_pushvalue(state, -2);
  lua_rawset(state, lua_upvalueindex(kMembersUpvalue));
  return true;
}

// Notes the kept property in the slot of its key when the key's string is
// the only one with its text (Lua keeps one string per short text): then
// the string the table keeps is the key's own, and so is the address of
// its text. The property's handle is on top of the stack.
void NoteKeptProperty(lua_State* state, LuaMembersStamp& stamp) {
  if (lua_type(state, 2) != LUA_TSTRING) return;
  size_t length = 0;
  const char* key = lua_tolstring(state, 2, &length);
  lua_pushlstring(state, key, length);
  const bool only = lua_tostring(state, -1) == key;
  lua_pop(state, 1);
  if (only) stamp.SlotOf(key) = {key, static_cast<const LuaKeptProperty*>(lua_touserdata(state, -1))};
}

// Keeps a property with the wrapper that the access uses, when it needs an
// instance or is process-wide: later accesses run the wrapper at once. Not
// a process-wide one of Root.Variant, whose full road reads the indexed
// value as a variant first, and stops there for its class table.
void KeepProperty(lua_State* state, const NodePtr& owner, const NodePtr& property) {
  const bool processWide =
      property->Has(Root::Enum_APINodeFlags::E_static) && owner != Root::Variant::sType.lock();
  if (!(processWide || property->Get_HasInstanceParameter())) return;
  LuaMembersStamp* stamp = RunningStamp(state);
  if (!stamp) return;
  LuaPushKeptProperty(state, property, *stamp);
  if (KeepMember(state)) NoteKeptProperty(state, *stamp);
  lua_pop(state, 1);
}

// Pushes the function value of the member and, when `keep`, keeps it for
// the key at index 2. A function needing an instance that has a wrapper
// also holds the handle of the class it was found through: a call on a
// value tagged with that class (or one derived from it) takes the object as
// it stands (its wrapper's direct entry, or the shared body). A
// process-wide one with a wrapper goes straight to it (its direct entry, or
// LuaCallStatic).
template <LuaInstanceKind K> void PushMemberFunction(lua_State* state, const NodePtr& child, bool keep) {
  const auto* owner = static_cast<const WeakPtr<Root::APINode>*>(lua_touserdata(state, lua_upvalueindex(1)));
  if (owner && lua_type(state, lua_upvalueindex(kOwnMetatableUpvalue)) == LUA_TTABLE && child->m_ScripterFunction &&
      child->Get_HasInstanceParameter()) {
    const LuaMemberBody direct = LuaMemberEntryOf(child->m_ScripterFunction, K);
    LuaPushMemberFunction(state, child, *owner, direct ? direct : &LuaCallMemberDirect<nullptr, K>);
  } else {
    LuaPushNodeHandle(state, child);
    lua_pushcclosure(state, LuaCallEntryOf(*child), 1);
  }
  if (keep) KeepMember(state);
}

}  // namespace

// The bounds of the section of the direct entries (LuaMemberEntry.h), which
// the linker gives a section named as an identifier; weak, so that a program
// without a wrapper has no rows.
extern "C" {
[[gnu::weak, gnu::visibility("hidden")]] extern const LuaMemberEntryRow __start_tav_lua_member_entries[];
[[gnu::weak, gnu::visibility("hidden")]] extern const LuaMemberEntryRow __stop_tav_lua_member_entries[];
}

namespace {
// The rows by wrapper in one open-addressed table, read from the section once
// when a function value is first made: thousands of rows, of which a run
// looks up a few hundred (a map would make a node of each, and free each
// at exit). A wrapper has one row (its kind follows from its function);
// should two rows share a wrapper, the first in the section counts.
class EntryRows {
 public:
  EntryRows() {
    const std::span<const LuaMemberEntryRow> rows = AllRows();
    size_t capacity = 16;
    while (capacity < rows.size() * 2) capacity *= 2;
    mSlots.resize(capacity);
    mMask = capacity - 1;
    for (const LuaMemberEntryRow& row : rows) {
      const LuaMemberWrapper wrapper = row.Wrapper();
      Slot& slot = Place(wrapper);
      if (!slot.row) slot = {wrapper, &row};
    }
  }
  // The row of the wrapper's direct entry; null when it has none.
  const LuaMemberEntryRow* Find(LuaMemberWrapper wrapper) { return Place(wrapper).row; }

 private:
  static std::span<const LuaMemberEntryRow> AllRows() {
    if (!__start_tav_lua_member_entries) return {};
    return {__start_tav_lua_member_entries, __stop_tav_lua_member_entries};
  }
  struct Slot {
    LuaMemberWrapper wrapper = nullptr;
    const LuaMemberEntryRow* row = nullptr;
  };
  // The wrapper's slot, or the empty one where it would go.
  Slot& Place(LuaMemberWrapper wrapper) {
    size_t at = (reinterpret_cast<uintptr_t>(wrapper) * 0x9E3779B97F4A7C15ull >> 32) & mMask;
    while (mSlots[at].row && mSlots[at].wrapper != wrapper) at = (at + 1) & mMask;
    return mSlots[at];
  }
  std::vector<Slot> mSlots;
  size_t mMask = 0;
};

const LuaMemberEntryRow* EntryRowOf(LuaMemberWrapper wrapper) {
  static EntryRows rows;
  return rows.Find(wrapper);
}
}  // namespace

LuaMemberBody LuaMemberEntryOf(LuaMemberWrapper wrapper, LuaInstanceKind kind) {
  const LuaMemberEntryRow* row = EntryRowOf(wrapper);
  return row && !row->mStatic && row->mKind == kind ? row->Body() : nullptr;
}

LuaCallEntry LuaStaticEntryOf(LuaMemberWrapper wrapper) {
  const LuaMemberEntryRow* row = EntryRowOf(wrapper);
  return row && row->mStatic ? row->Entry() : nullptr;
}

int LuaCallMember(lua_State* state) {
  const auto* handle = static_cast<const LuaMemberHandle*>(lua_touserdata(state, lua_upvalueindex(1)));
  return handle ? handle->mBody(state, handle) : LuaCallFunction(state);
}

namespace {

// A script may call a metatable's "__index" or "__newindex" itself with
// too few or too many values: the access is refused at Error, not stopped.
[[gnu::noinline]] bool RefusedArgumentCount(lua_State* state, int expected) {
  if (lua_gettop(state) == expected) return false;
  Log(0, Level::Error, expected == 2 ? "Failed assertion: lua_gettop(L) == 2" : "Failed assertion: lua_gettop(L) == 3");
  return true;
}

// The full road of a member read: the member found by its name, kept for
// the next access.
template <LuaInstanceKind K> [[gnu::noinline]] int IndexByName(lua_State* state) {
  NodePtr node = LuaClosureNode(state);
  if (!node || RefusedArgumentCount(state, 2)) return 0;
  if (LuaMirrorMember(state, *node)) return 1;
  bool redirected = false;
  // A kept function is given without a look at the indexed value, which a
  // variant's members need: they are found afresh.
  const bool variant = node == Root::Variant::sType.lock();
  if (variant) {
    int results = IndexVariant(state, node, redirected);
    if (results >= 0) return results;
  }
  NodePtr child;
  LuaInstance instance;
  if (!FindMember(state, node, K, true, !redirected, child, instance)) return 0;
  if (child->Is(Kind::E_property) && child->m_ScripterFunction) {
    if (!redirected) KeepProperty(state, node, child);
    // A getter runs as the dispatcher runs a wrapper: the indexed value stays
    // in slot 1, so a borrowed field can keep the value it belongs to alive.
    lua_pop(state, 1);
    gLuaCalledNode = child.Ptr();
    return child->m_ScripterFunction(state, instance.mAddress);
  }
  if (child->Is(Kind::E_event) && !child->Get_HasInstanceParameter())
    FailedAssertion("childNode->Get_HasInstanceParameter()");
  if (child->Is(Kind::E_function) || child->Is(Kind::E_event)) {
    if (redirected) {
      lua_pop(state, 2);
      LuaPushNodeClosure(state, &LuaCallFunction, child);
    } else {
      PushMemberFunction<K>(state, child, !variant);
    }
    return 1;
  }
  // A class reached for the first time: its class table, as its namespace
  // now holds it (the class's other metatables are made with its values).
  const String classTable = child->Is(Kind::E_class) ? LuaMetatableName(kCPtrPrefix, *child) : String();
  if (child->Is(Kind::E_class) && LuaMirrorClass(state, *child, &classTable) && lua_type(state, 1) == LUA_TTABLE) {
    lua_pushvalue(state, 2);
    if (lua_rawget(state, 1) == LUA_TTABLE) return 1;
    lua_pop(state, 1);
  }
  lua_pop(state, 2);
  switch (child->m_NodeType) {
    case Kind::E_namespace:
      PushTableWithMetatable(state, LuaMetatableName("Namespace_", *child));
      return 1;
    case Kind::E_class:
      PushTableWithMetatable(state, LuaMetatableName(kCPtrPrefix, *child), child.Ptr());
      return 1;
    case Kind::E_enum:
    case Kind::E_flags:
      PushTableWithMetatable(state, LuaEnumMetatableName(*child), child.Ptr());
      return 1;
    case Kind::E_const:
      lua_pushinteger(state, child->Get_ConstantValue());
      return 1;
    case Kind::E_property:
      return LuaAccessVariable(state, child, instance.mObject, Code(LuaAccessor::E_getter), String());
    default:
      return 0;
  }
}

// The full road of a member write.
template <LuaInstanceKind K> [[gnu::noinline]] int NewIndexByName(lua_State* state) {
  NodePtr node = LuaClosureNode(state);
  if (!node || RefusedArgumentCount(state, 3)) return 0;
  if (LuaWriteOverMember(state, *node)) return 0;
  NodePtr child;
  LuaInstance instance;
  if (!FindMember(state, node, K, false, true, child, instance)) return 0;
  if (!child->Is(Kind::E_property)) {
    Log(0, Level::Error, "Setter used on non-property.");
    return 0;
  }
  // Not for a variant, whose reading road may take the key to Root.Array.
  if (child->m_ScripterSetter) {
    if (node != Root::Variant::sType.lock()) KeepProperty(state, node, child);
    // The access's own stack: the indexed value, the key and the value.
    gLuaAccessNode = child.Ptr();
    gLuaCalledNode = child.Ptr();
    return child->m_ScripterSetter(state, instance.mAddress);
  }
  // The indexed value and the new value remain.
  lua_rotate(state, -2, 1);
  lua_settop(state, -2);
  return LuaAccessVariable(state, child, instance.mObject, Code(LuaAccessor::E_setter), String());
}

}  // namespace

template <LuaInstanceKind K> int LuaIndex(lua_State* state) {
  void* instance = nullptr;
  StrongPtr<Abstract> locked;
  if (auto entry = KnownMemberEntry<K>(state, true, instance, locked)) return entry(state, instance);
  return IndexByName<K>(state);
}

template <LuaInstanceKind K> int LuaNewIndex(lua_State* state) {
  void* instance = nullptr;
  StrongPtr<Abstract> locked;
  if (auto entry = KnownMemberEntry<K>(state, false, instance, locked)) return entry(state, instance);
  return NewIndexByName<K>(state);
}

int LuaTableIndex(lua_State* state) { return IndexByName<LuaInstanceKind::Raw>(state); }

int LuaTableNewIndex(lua_State* state) { return NewIndexByName<LuaInstanceKind::Raw>(state); }

template int LuaIndex<LuaInstanceKind::Raw>(lua_State*);
template int LuaIndex<LuaInstanceKind::Strong>(lua_State*);
template int LuaIndex<LuaInstanceKind::Weak>(lua_State*);
template int LuaNewIndex<LuaInstanceKind::Raw>(lua_State*);
template int LuaNewIndex<LuaInstanceKind::Strong>(lua_State*);
template int LuaNewIndex<LuaInstanceKind::Weak>(lua_State*);

int LuaLength(lua_State* state) {
  NodePtr node = LuaClosureNode(state);
  if (!node) return 0;
  if (node != Root::Variant::sType.lock()) {
    Log(0, Level::Error, "Invalid use of length operator.");
    return 0;
  }
  Root::Variant* variant = VariantAt(state, -2);
  if (!variant) {
    Log(0, Level::Error, "Size function expected instance.");
    return 0;
  }
  lua_pop(state, 1);
  return LuaVariantArrayAccessor(state, Code(LuaAccessor::E_arrayer_size), *variant);
}

int LuaToString(lua_State* state) {
  NodePtr node = LuaClosureNode(state);
  if (!node) return 0;
  if (node != Root::Variant::sType.lock()) {
    Log(0, Level::Error, "Invalid use of string conversion.");
    return 0;
  }
  Root::Variant* variant = VariantAt(state, -1);
  if (!variant) {
    Log(0, Level::Error, "String conversion function expected instance.");
    return 0;
  }
  String text = variant->Get_String();
  lua_pop(state, 1);
  LuaPushString(state, text);
  return 1;
}

int LuaGlobalIndex(lua_State* state) {
  String name = MemberName(state, -1);
  return LuaAccessVariable(state, {}, {}, Code(LuaAccessor::E_getter), name);
}

int LuaGlobalNewIndex(lua_State* state) {
  String name = MemberName(state, -2);
  return LuaAccessVariable(state, {}, {}, Code(LuaAccessor::E_setter), name);
}

int LuaCallVariantAccessor(lua_State* state) {
  int code = static_cast<int>(LuaPullInteger(state, lua_upvalueindex(1)));
  lua_pushvalue(state, lua_upvalueindex(2));
  StrongPtr<Abstract> owner;
  Root::Variant* variant = VariantAt(state, -1, &owner);
  lua_pop(state, 1);
  if (!variant) {
    Log(0, Level::Error, "Member function expected instance.");
    return 0;
  }
  return LuaVariantArrayAccessor(state, code, *variant, owner);
}

}  // namespace TAV
