// The type registration of the Lua scripter: the API node tree mirrored as
// Lua tables. Every namespace, enumeration and class gets named metatables
// (a class one per way a userdata holds its object) that double as the
// tables scripts index; functions become closures of the call entry,
// constants integers. Also the equality metamethods and the collectors.
#include <lua.hpp>

#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "base/Strings.h"
#include "base/Variant.h"
#include "engine/API.h"
#include "engine/APIChanges.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaInstance.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/ScripterLua.h"
#include "model/api/APINode.h"

namespace TAV {

namespace {

using Kind = Root::Enum_APINodeType;
using NodePtr = StrongPtr<Root::APINode>;

// "__gc" of a handle: releases the references the block holds.
template <class Handle> int CollectHandle(lua_State* state) {
  void* block = lua_touserdata(state, -1);
  if (!block || lua_rawlen(state, -1) != sizeof(Handle)) {
    Log(0, Level::Error, "Invalid instance destruction.");
    return 0;
  }
  static_cast<Handle*>(block)->~Handle();
  return 0;
}

// "__gc" of an object userdata: releases the pointer the block holds, of
// the kind its mark says (a script may have moved a metatable to a block
// of the other kind).
int CollectPointerBlock(lua_State* state) {
  LuaPointerBlock* block = LuaTaggedPointerAt(state, -1);
  if (!block) {
    Log(0, Level::Error, "Invalid instance destruction.");
    return 0;
  }
  const bool weak = block->mTag.mMark == LuaBlockMark::Weak;
  block->mTag.mMark = LuaBlockMark::None;  // no longer a block: a resurrected value reads as nothing
  if (weak)
    reinterpret_cast<LuaWeakPointerBlock*>(block)->~LuaWeakPointerBlock();
  else
    block->~LuaPointerBlock();
  return 0;
}

// One of the four metatables of a class: its name prefix and its
// metamethods. Structure blocks of both structure kinds have a collector:
// an owned copy is freed, a borrowed value lets go of its owner.
struct ClassKind {
  const char* prefix;
  lua_CFunction index;
  lua_CFunction newIndex;
  lua_CFunction equal;
  lua_CFunction collect;
  bool structure;
};
const ClassKind kClassKinds[] = {
    {kCPtrPrefix, &LuaIndex<LuaInstanceKind::Raw>, &LuaNewIndex<LuaInstanceKind::Raw>, &LuaEqualStructures,
     &LuaCollectStructure, true},
    {kNewCPtrPrefix, &LuaIndex<LuaInstanceKind::Raw>, &LuaNewIndex<LuaInstanceKind::Raw>, &LuaEqualStructures,
     &LuaCollectStructure, true},
    {kStrongPtrPrefix, &LuaIndex<LuaInstanceKind::Strong>, &LuaNewIndex<LuaInstanceKind::Strong>, &LuaEqualPointers,
     &CollectPointerBlock, false},
    {kWeakPtrPrefix, &LuaIndex<LuaInstanceKind::Weak>, &LuaNewIndex<LuaInstanceKind::Weak>, &LuaEqualPointers,
     &CollectPointerBlock, false},
};

// Which of the four metatables of a class are made (bits in the order of
// kClassKinds): a class is mirrored with its class table, and each other
// kind is made when a value of it is first pushed.
constexpr unsigned kClassTableOnly = 1;
constexpr unsigned kAllKinds = 15;

// The bit of the kind whose metatable of the class has that name; none for
// any other name.
unsigned KindOfName(const Root::APINode& type, const String& name) {
  for (unsigned i = 0; i < std::size(kClassKinds); ++i)
    if (name == LuaMetatableName(kClassKinds[i].prefix, type)) return 1u << i;
  return 0;
}

// Sets field `name` of the table on top to a closure of `function` over the
// node.
void SetClosure(lua_State* state, const char* name, lua_CFunction function, const NodePtr& node) {
  LuaPushNodeClosure(state, function, node);
  LuaSetField(state, name, false, true);
}

// Sets field `name` of the table at `table` (an absolute index) to the
// value on top, with a raw write, and pops it.
void SetRaw(lua_State* state, int table, const char* name) {
  lua_pushstring(state, name);
  lua_insert(state, -2);
  lua_rawset(state, table);
}

// Sets field `name` of the table at `table` to a closure of `function` over
// the node handle at `handle` (absolute indices): the closures of one node
// share its handle.
void SetHandleClosure(lua_State* state, int table, const char* name, lua_CFunction function, int handle) {
  lua_pushvalue(state, handle);
  lua_pushcclosure(state, function, 1);
  SetRaw(state, table, name);
}

constexpr const char* kMembersStamp = "TAV_MembersStamp";
constexpr const char* kKeptProperty = "TAV_KeptProperty";
// The registry's record of the classes that wait to be reached: a userdata
// holding the map from class table name to node, so that the classes a
// script never reaches cost the collection one object, not one each. It
// also names the class tables the mirror made: until code is first loaded
// into the state (LuaNoteCodeLoaded), nothing else can have put one into
// its registry, and a registration asks the names, not the registry.
constexpr const char* kWaitingClasses = "TAV_WaitingClasses";
struct WaitingClasses {
  std::unordered_map<String, WeakPtr<Root::APINode>> mWaiting;
  std::unordered_set<String> mMade;
  bool mCodeLoaded = false;
};
// The registry's record of node handles: one weak reference per node, at an
// address that stays while the state lives, that the closures over the node
// hold as a light userdata. The full collection of every idle frame then
// walks no handle block per function value and metamethod, and finalizes
// none. A node rebuilt at the address of one that is gone gets a record of
// its own: a value over the old node still finds its node gone. The records
// go with the state.
constexpr const char* kNodeHandles = "TAV_NodeHandles";
struct NodeHandles {
  std::unordered_map<const Root::APINode*, WeakPtr<Root::APINode>*> mCurrent;
  std::deque<WeakPtr<Root::APINode>> mRecords;
};

void LogGoneMember() { Log(0, Level::Error, "The API member this script value stands for no longer exists."); }

// The entries that reach a member handle without reading their upvalue:
// entry I runs the body of the handle in slot I. A call through a closure
// reads its upvalue by a pseudo-index, which costs a member call about as
// much as its type test; the slot is one load. A handle takes a free slot
// when it is made and gives it back when its state closes, so that a slot
// serves one handle for as long as a value of its entry can be called;
// handles made while none is free are run by LuaCallMember.
struct EntrySlot {
  LuaMemberBody body = nullptr;
  const LuaMemberHandle* handle = nullptr;
};
constexpr size_t kEntrySlots = kLuaMemberEntrySlots;
EntrySlot gEntrySlots[kEntrySlots];
template <size_t I> int SlotEntry(lua_State* state) { return gEntrySlots[I].body(state, gEntrySlots[I].handle); }
template <size_t... I> constexpr std::array<lua_CFunction, sizeof...(I)> MakeSlotEntries(std::index_sequence<I...>) {
  return {&SlotEntry<I>...};
}
constexpr std::array<lua_CFunction, kEntrySlots> kSlotEntries = MakeSlotEntries(std::make_index_sequence<kEntrySlots>{});
constexpr size_t kNoSlot = kEntrySlots;
// The free slots, the last one given back taken first. The slots are the
// process's and script states may live on several threads: taking and
// giving back are locked (a state's calls read only slots it holds).
class FreeSlots {
 public:
  static size_t Take() {
    std::lock_guard<std::mutex> lock(Mutex());
    std::vector<size_t>& free = List();
    if (free.empty()) return kNoSlot;
    const size_t slot = free.back();
    free.pop_back();
    return slot;
  }
  static void GiveBack(size_t slot) {
    std::lock_guard<std::mutex> lock(Mutex());
    List().push_back(slot);
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<size_t>& List() {
    static std::vector<size_t> free = [] {
      std::vector<size_t> all(kEntrySlots);
      for (size_t i = 0; i < kEntrySlots; ++i) all[i] = kEntrySlots - 1 - i;
      return all;
    }();
    return free;
  }
};

// The registry's record of member handles: one per function, class and
// body, at an address that stays while the state lives (the function values
// hold it as a light userdata), with the entry slot it took. As with node
// handles, a function or class rebuilt at the address of one that is gone
// gets a record of its own. The records, and their slots, go with the state.
constexpr const char* kMemberHandles = "TAV_MemberHandles";
struct MemberRecord {
  LuaMemberHandle handle;
  size_t slot = kNoSlot;
};
struct MemberKey {
  const Root::APINode* function;
  const void* classBlock;
  LuaMemberBody body;
  bool operator==(const MemberKey&) const = default;
};
struct MemberKeyHash {
  size_t operator()(const MemberKey& key) const {
    return std::hash<const void*>()(key.function) ^ (std::hash<const void*>()(key.classBlock) * 31) ^
           (reinterpret_cast<uintptr_t>(key.body) * 0x9E3779B97F4A7C15ull);
  }
};
int GoneMember(lua_State*, const LuaMemberHandle*) {
  LogGoneMember();
  return 0;
}
struct MemberHandles {
  MemberHandles() = default;
  MemberHandles(MemberHandles&&) = default;
  ~MemberHandles() {
    for (const MemberRecord& record : mRecords) {
      if (record.slot == kNoSlot) continue;
      // A value called while its state closes (from a collector) finds its
      // member gone, as once its handle was released.
      gEntrySlots[record.slot] = {&GoneMember, nullptr};
      FreeSlots::GiveBack(record.slot);
    }
  }
  std::unordered_map<MemberKey, MemberRecord*, MemberKeyHash> mCurrent;
  std::deque<MemberRecord> mRecords;
};

// Pushes a handle block with the registered metatable of its name, whose
// collector releases it.
template <class Handle> void PushHandle(lua_State* state, Handle handle, const char* name) {
  new (lua_newuserdata(state, sizeof(Handle))) Handle(std::move(handle));
  if (luaL_newmetatable(state, name)) {
    lua_pushcfunction(state, &CollectHandle<Handle>);
    lua_setfield(state, -2, "__gc");
  }
  lua_setmetatable(state, -2);
}

// The registry's record of the name, made on first use.
template <class Record> Record& RegistryRecord(lua_State* state, const char* name) {
  void* block = nullptr;
  if (lua_getfield(state, LUA_REGISTRYINDEX, name) == LUA_TUSERDATA && lua_rawlen(state, -1) == sizeof(Record))
    block = lua_touserdata(state, -1);
  lua_pop(state, 1);
  if (block) return *static_cast<Record*>(block);
  PushHandle(state, Record(), name);
  block = lua_touserdata(state, -1);
  lua_setfield(state, LUA_REGISTRYINDEX, name);
  return *static_cast<Record*>(block);
}

WaitingClasses& Waiting(lua_State* state) { return RegistryRecord<WaitingClasses>(state, kWaitingClasses); }

// The member access of the class metatable at `table`: "__index" and
// "__newindex" over the node handle at `handle`, the metatable's table of
// members found through it, the metatable itself and the stamp of that
// table (LuaInstance.h).
void SetMemberAccess(lua_State* state, int table, const ClassKind& kind, const NodePtr& node, int handle) {
  lua_newtable(state);
  PushHandle(state, LuaMembersStamp{gAPIChanges, node, {}}, kMembersStamp);
  for (auto [name, function] : {std::pair{"__index", kind.index}, std::pair{"__newindex", kind.newIndex}}) {
    lua_pushvalue(state, handle);
    lua_pushvalue(state, -3);  // the members
    lua_pushvalue(state, table);
    lua_pushvalue(state, -4);  // the stamp
    lua_pushcclosure(state, function, kMembersStampUpvalue);
    SetRaw(state, table, name);
  }
  lua_pop(state, 2);
}

// On a second registration of a class the members found so far are
// forgotten at the next access: the class's nodes may have changed.
void ResetMembers(lua_State* state) {
  lua_pushstring(state, "__index");
  lua_rawget(state, -2);
  if (lua_tocfunction(state, -1) && lua_getupvalue(state, -1, kMembersStampUpvalue)) {
    if (auto* stamp = static_cast<LuaMembersStamp*>(lua_touserdata(state, -1)))
      stamp->mChanges = LuaMembersStamp::kStale;
    lua_pop(state, 1);
  }
  lua_pop(state, 1);
}

// Whether the metatable at `table` was set up for the node: its "__index"
// stands for it. A node rebuilt under the same name (the App node's
// children, after each update of the App node) has its metatable set up
// anew.
bool MirrorsNode(lua_State* state, const Root::APINode* node, int table = -1) {
  table = lua_absindex(state, table);
  lua_pushstring(state, "__index");
  lua_rawget(state, table);
  bool mirrors = false;
  if (lua_tocfunction(state, -1) && lua_getupvalue(state, -1, 1)) {
    mirrors = LuaHandleNode(lua_touserdata(state, -1)) == node;
    lua_pop(state, 1);
  }
  lua_pop(state, 1);
  return mirrors;
}

// Makes the table on top its own metatable.
void MakeOwnMetatable(lua_State* state) {
  lua_pushvalue(state, -1);
  lua_setmetatable(state, -2);
}

bool IsTopLevel(const Root::APINode& node) {
  NodePtr parent = node.m_Parent.lock();
  return !parent || parent->Is(Kind::E_root);
}

// The members that are mirrored when a script first reaches them through
// the table of their namespace or class, not at registration
// (LuaMirrorMember): a namespace's functions, enumerations and constants,
// a class's functions. (A class's enumerations are fields of all four of
// its metatables, its nested classes are mirrored with it.)
bool IsOnDemand(const Root::APINode& node) {
  NodePtr parent = node.m_Parent.lock();
  if (!parent) return false;
  if (parent->Is(Kind::E_class)) return node.Is(Kind::E_function);
  return parent->Is(Kind::E_namespace) && (node.Is(Kind::E_function) || node.Is(Kind::E_enum) ||
                                           node.Is(Kind::E_flags) || node.Is(Kind::E_const));
}

// What a registration walk set into a table it made itself: such a table
// holds its metamethods (named "__...") and the members the walk set, under
// their escaped names. A member name starting with "__" may be a
// metamethod's or another's escaped name ("___end" for "end"): once one is
// set, what the table holds is no longer known here.
class FieldsSet {
 public:
  explicit FieldsSet(bool known) : mKnown(known) {}
  // Whether the table may hold a field for a member of that name.
  bool MayHold(std::string_view name) const {
    return !mKnown || name.starts_with("__") || std::find(mNames.begin(), mNames.end(), name) != mNames.end();
  }
  void Note(std::string_view name) {
    if (name.starts_with("__")) mKnown = false;
    if (mKnown) mNames.push_back(name);
  }
  bool Known() const { return mKnown; }

 private:
  bool mKnown;
  std::vector<std::string_view> mNames;  // of the nodes, which the walk holds
};

class Mirror {
 public:
  explicit Mirror(lua_State* state) : mState(state) {}

  // Registers the node; `inTable` says whether the table of the enclosing
  // node is on top of the stack. `fields`, when given, is what this walk
  // set into that table.
  void Register(const NodePtr& node, bool inTable, FieldsSet* fields = nullptr) {
    lua_State* state = mState;
    luaL_checkstack(state, 10, "RegisterType");
    bool leftTable = false;
    // A member made on demand is made again only when a script has reached
    // it already (its field is there), as registration sets every field
    // anew; a function of "Root" or "App" is a global at once.
    if (inTable && IsOnDemand(*node) && !node->m_Name.empty()) {
      bool reached = false;
      if (!fields || fields->MayHold(node->m_Name)) {
        const String name = LuaEscapeKeyword(node->m_Name);
        lua_pushstring(state, name.c_str());
        reached = lua_rawget(state, -2) != LUA_TNIL;
        lua_pop(state, 1);
      }
      if (!reached) {
        if (node->Is(Kind::E_function)) RegisterGlobal(node);
        return;
      }
    }
    // Each case below that sets a field into the enclosing table notes it.
    const auto setsField = [fields, &node] {
      if (fields) fields->Note(node->m_Name);
    };
    bool fresh = false;  // the table left on top was made here
    switch (node->m_NodeType) {
      case Kind::E_namespace: {
        fresh = luaL_newmetatable(state, LuaMetatableName("Namespace_", *node).c_str());
        const int table = lua_gettop(state);
        LuaPushNodeHandle(state, node);
        SetHandleClosure(state, table, "__index", &LuaTableIndex, table + 1);
        SetHandleClosure(state, table, "__newindex", &LuaTableNewIndex, table + 1);
        lua_pop(state, 1);
        MakeOwnMetatable(state);
        if (IsTopLevel(*node)) {
          lua_pushvalue(state, -1);
          LuaSetField(state, LuaEscapeKeyword(node->m_Name), true, true);
        }
        leftTable = true;
        break;
      }
      case Kind::E_class:
        // A class of a namespace is mirrored when a script first reaches it
        // (LuaMirrorClass), unless it was before: then it is kept or set
        // up anew as every mirrored class is.
        if (IsLazy(*node)) {
          String name = mClassNames.Of(*node);
          if (!HasMetatable(name)) {
            Wait(std::move(name), node);
            return;
          }
        }
        setsField();
        RegisterClass(node, inTable);
        return;
      case Kind::E_type:
        // The object base is a type node, yet values of it are objects: a
        // member typed Abstract pushes its objects with its metatables.
        if (node == LuaAbstractType()) {
          setsField();
          RegisterClass(node, inTable, kAllKinds);
        }
        break;
      case Kind::E_function:
        if (node->m_Name.empty() || !inTable) break;
        setsField();
        SetClosure(state, LuaEscapeKeyword(node->m_Name).c_str(), LuaCallEntryOf(*node), node);
        RegisterGlobal(node);
        break;
      case Kind::E_enum:
      case Kind::E_flags:
        PushEnum(node);
        if (inTable) {
          setsField();
          LuaSetField(state, LuaEscapeKeyword(node->m_Name), false, false);
        }
        leftTable = true;
        break;
      case Kind::E_const:
        if (!inTable) break;
        setsField();
        lua_pushinteger(state, node->Get_ConstantValue());
        LuaSetField(state, LuaEscapeKeyword(node->m_Name), false, true);
        break;
      default:
        break;
    }
    // The children go into the table left on top, or else into the
    // enclosing one.
    FieldsSet leftFields(fresh);
    const bool childrenInTable = leftTable || (inTable && !node->Is(Kind::E_root));
    FieldsSet* childrenFields = leftTable ? &leftFields : childrenInTable ? fields : nullptr;
    for (const NodePtr& child : node->Get_Children())
      if (child) Register(child, childrenInTable, childrenFields);
    if (leftTable) lua_pop(state, 1);
  }

  // A function directly under the top-level "Root" or "App" is a global too.
  void RegisterGlobal(const NodePtr& node) {
    if (node->m_Name.empty()) return;
    if (NodePtr parent = node->m_Parent.lock();
        parent && IsTopLevel(*parent) && (parent->m_Name == "App" || parent->m_Name == "Root")) {
      LuaPushNodeClosure(mState, LuaCallEntryOf(*node), node);
      LuaSetField(mState, LuaEscapeKeyword(node->m_Name), true, true);
    }
  }

  // Pushes the metatable of the enumeration, made or set up anew over the
  // node when it does not stand for it yet. Its constants are set by the
  // caller's walk of its children.
  void PushEnum(const NodePtr& node) {
    lua_State* state = mState;
    const bool fresh = luaL_newmetatable(state, LuaEnumMetatableName(*node).c_str());
    if (fresh || !MirrorsNode(state, node.Ptr())) {
      SetClosure(state, "__index", &LuaTableIndex, node);
      if (fresh) MakeOwnMetatable(state);
    }
  }

  // Mirrors a class that waited, its namespace's table on top.
  void RegisterLazyClass(const NodePtr& node, unsigned kinds) { RegisterClass(node, true, kinds); }

  // A class directly under a namespace waits to be reached.
  static bool IsLazy(const Root::APINode& node) {
    NodePtr parent = node.m_Parent.lock();
    return parent && parent->Is(Kind::E_namespace);
  }
  // Notes the class as one the registration went over: the registry's
  // record of waiting classes gives its node by its class table's name.
  void Wait(String classTable, const NodePtr& node) { Classes().mWaiting[std::move(classTable)] = node; }
  // Whether a class table of that name is in the registry.
  bool HasMetatable(const String& name) {
    if (!Classes().mCodeLoaded) return Classes().mMade.contains(name);
    const bool has = luaL_getmetatable(mState, name.c_str()) != LUA_TNIL;
    lua_pop(mState, 1);
    return has;
  }
  // The registry's record, found once (it stays while the state lives).
  WaitingClasses& Classes() {
    if (!mClasses) mClasses = &Waiting(mState);
    return *mClasses;
  }

  // The metatables of the class: those of the kinds in `kinds` (bits in
  // the order of kClassKinds; the class table always) made, and those that
  // exist kept or set up anew. Their closures share one handle of the node,
  // and the metamethods that do not depend on the kind are one closure for
  // all. The members are made with the first metatable set up here (the
  // class table, when it is made); the others share its values (one
  // function value of a member for every kind), and nested classes live in
  // the class table only.
  void RegisterClass(const NodePtr& node, bool inTable, unsigned kinds = kClassTableOnly) {
    lua_State* state = mState;
    luaL_checkstack(state, 20, "RegisterType");
    const int below = lua_gettop(state);  // the enclosing table, when `inTable`
    const bool isVariant = node == Root::Variant::sType.lock();
    LuaPushNodeHandle(state, node);
    const int handle = lua_gettop(state);
    const lua_CFunction sharedFunctions[] = {&LuaConstruct, kClassKinds[0].equal, kClassKinds[2].equal, &LuaLength,
                                             &LuaToString};
    for (int i = 0; i < (isVariant ? 5 : 3); ++i) {
      lua_pushvalue(state, handle);
      lua_pushcclosure(state, sharedFunctions[i], 1);
    }
    const int call = handle + 1, structureEqual = handle + 2, pointerEqual = handle + 3;
    int first = 0;  // the metatable that holds the members
    FieldsSet firstFields(false);
    for (unsigned i = 0; i < std::size(kClassKinds); ++i) {
      const ClassKind& kind = kClassKinds[i];
      const String name = LuaMetatableName(kind.prefix, *node);
      const bool exists = luaL_getmetatable(state, name.c_str()) != LUA_TNIL;
      if (!exists) {
        lua_pop(state, 1);
        if (!(kinds & (1u << i))) continue;
        luaL_newmetatable(state, name.c_str());
        if (i == 0) Classes().mMade.insert(name);
      }
      const int table = lua_gettop(state);
      const bool cptr = i == 0;
      if (exists && MirrorsNode(state, node.Ptr())) {
        ResetMembers(state);
        if (cptr) first = table;
        continue;
      }
      // The class table is its own metatable; it is made so before the
      // collector is set, since Lua would otherwise finalize the table
      // itself as if it were a userdata. (A metatable set up anew is its
      // own already.)
      if (cptr && !exists) MakeOwnMetatable(state);
      lua_pushvalue(state, call);
      SetRaw(state, table, "__call");
      SetMemberAccess(state, table, kind, node, handle);
      lua_pushvalue(state, kind.structure ? structureEqual : pointerEqual);
      SetRaw(state, table, "__eq");
      if (isVariant && kind.structure) {
        lua_pushvalue(state, handle + 4);
        SetRaw(state, table, "__len");
        lua_pushvalue(state, handle + 5);
        SetRaw(state, table, "__tostring");
      }
      lua_pushcfunction(state, kind.collect);
      SetRaw(state, table, "__gc");
      if (!first) {
        firstFields = FieldsSet(!exists);
        for (const NodePtr& child : node->Get_Children())
          if (child) Register(child, true, &firstFields);
        first = table;
      } else {
        ShareMembers(node, first, table, firstFields);
      }
      if (cptr && inTable) {
        lua_pushvalue(state, table);
        SetRaw(state, below, LuaEscapeKeyword(node->m_Name).c_str());
      }
    }
    lua_settop(state, below);
  }

  // Sets in the metatable at `to` the members of the class that the one at
  // `from` got: its functions, enumerations and constants, the same values.
  // `fromFields` is what the registration set into `from`.
  void ShareMembers(const NodePtr& node, int from, int to, const FieldsSet& fromFields) {
    // A table the walk did not make has its string keys read once (the
    // table holds their texts meanwhile): a member it lacks is not looked up
    // with a string made for it.
    std::vector<std::string_view> keys;
    const bool readKeys = !fromFields.Known();
    if (readKeys) {
      lua_pushnil(mState);
      while (lua_next(mState, from)) {
        size_t size = 0;
        if (lua_type(mState, -2) == LUA_TSTRING) keys.emplace_back(lua_tolstring(mState, -2, &size), size);
        lua_pop(mState, 1);
      }
    }
    for (const NodePtr& child : node->Get_Children()) {
      if (!child || child->Is(Kind::E_class) || child->m_Name.empty() || !fromFields.MayHold(child->m_Name)) continue;
      const String name = LuaEscapeKeyword(child->m_Name);
      if (readKeys && std::find(keys.begin(), keys.end(), std::string_view(name.c_str())) == keys.end()) continue;
      lua_pushstring(mState, name.c_str());
      if (lua_rawget(mState, from) == LUA_TNIL) {
        lua_pop(mState, 1);
        continue;
      }
      SetRaw(mState, to, name.c_str());
    }
  }

  lua_State* mState;
  WaitingClasses* mClasses = nullptr;
  LuaClassTableNames mClassNames;
};

// The address a structure userdata of the class (or of one derived from it)
// holds; null for any other value.
void* StructureAddress(lua_State* state, int index, const NodePtr& node) {
  LuaInstance instance = LuaInstanceOf(state, index, LuaInstanceKind::Raw);
  return instance.mType && instance.mType->Func_IsA(node) ? instance.mAddress : nullptr;
}

}  // namespace

String LuaClassTableNames::Of(const Root::APINode& type) {
  // The identifier path of a class named by itself, under a namespace other
  // than the root, is its namespace's path, "::" and its name, when that
  // path has a name of its own at its end (a clone is named by the node it
  // was made from).
  const auto namedBy = [](const Root::APINode& node, NodePtr& source) -> const Root::APINode& {
    source = node.m_CloneSource.lock();
    return source && source->m_NodeType == node.m_NodeType ? *source : node;
  };
  NodePtr space = type.m_Parent.lock();
  NodePtr source;
  bool plain = space && !space->Is(Kind::E_root) && type.Is(Kind::E_class) && &namedBy(type, source) == &type &&
               !type.Get_IsEnumInt() && !type.m_Name.empty();
  for (const char c : type.m_Name) plain = plain && c != ':' && c != '$';
  if (!plain) return LuaMetatableName(kCPtrPrefix, type);
  if (space.Ptr() != mSpace) {
    mSpace = space.Ptr();
    const String path = space->Func_GetIdentifierPath(true);
    mSpaceUsable = !namedBy(*space, source).m_Name.empty() && !path.empty() && path.back() != ':';
    if (mSpaceUsable) mSpacePrefix = LuaMetatableNameOfPath(kCPtrPrefix, path) + "__";
  }
  if (!mSpaceUsable) return LuaMetatableName(kCPtrPrefix, type);
  String name;
  name.reserve(mSpacePrefix.size() + type.m_Name.size());
  name.append(mSpacePrefix).append(type.m_Name);
  return name;
}

void LuaNoteCodeLoaded(lua_State* state) {
  luaL_checkstack(state, 4, "LuaNoteCodeLoaded");
  WaitingClasses& classes = Waiting(state);
  classes.mCodeLoaded = true;
  classes.mMade.clear();
}

bool LuaMirrorClass(lua_State* state, const Root::APINode& type, const String* metatable) {
  // The outermost class that holds the type (its nested classes are
  // mirrored with it).
  NodePtr outer = type.GetThis();
  if (outer && (outer->Is(Kind::E_enum) || outer->Is(Kind::E_flags))) outer = outer->m_Parent.lock();
  if (!outer || !outer->Is(Kind::E_class)) return false;
  NodePtr own = outer;
  for (NodePtr parent = outer->m_Parent.lock(); parent && parent->Is(Kind::E_class); parent = outer->m_Parent.lock())
    outer = parent;
  const int top = lua_gettop(state);
  luaL_checkstack(state, 10, "LuaMirrorClass");
  // The kind a push looks for, of the type's own class; every kind without
  // a name.
  const unsigned wanted = metatable ? KindOfName(*own, *metatable) : kAllKinds;
  // Only a class the type registration went over, with its namespace's
  // table: the node registered under the class's name, as the metatables
  // of that name would have stood for it (a value's class may be another
  // node of the same name).
  auto& classes = Waiting(state).mWaiting;
  const auto found = classes.find(LuaMetatableName(kCPtrPrefix, *outer));
  if (found != classes.end()) {
    NodePtr waiting = found->second.lock();
    NodePtr space = waiting ? waiting->m_Parent.lock() : NodePtr();
    const bool mirrors = space && space->Is(Kind::E_namespace) &&
                         luaL_getmetatable(state, LuaMetatableName("Namespace_", *space).c_str()) == LUA_TTABLE;
    if (mirrors) {
      classes.erase(found);
      Mirror(state).RegisterLazyClass(waiting, kClassTableOnly | (own == outer ? wanted : 0));
    }
    lua_settop(state, top);
    if (!mirrors) return false;
    if (own == outer) return true;
  }
  // A class mirrored before: a kind it lacks is made over the node its
  // class table stands for.
  unsigned missing = 0;
  for (unsigned i = 1; i < std::size(kClassKinds); ++i) {
    if ((wanted & (1u << i)) &&
        luaL_getmetatable(state, LuaMetatableName(kClassKinds[i].prefix, *own).c_str()) == LUA_TNIL)
      missing |= 1u << i;
    lua_settop(state, top);
  }
  if (!missing) return false;
  NodePtr mirrored;
  if (luaL_getmetatable(state, LuaMetatableName(kCPtrPrefix, *own).c_str()) == LUA_TTABLE) {
    lua_pushstring(state, "__index");
    lua_rawget(state, -2);
    if (lua_tocfunction(state, -1) && lua_getupvalue(state, -1, 1))
      if (Root::APINode* node = LuaHandleNode(lua_touserdata(state, -1))) mirrored = node->GetThis();
  }
  lua_settop(state, top);
  if (!mirrored) return false;
  Mirror(state).RegisterClass(mirrored, false, kClassTableOnly | missing);
  lua_settop(state, top);
  return true;
}

bool LuaMirrorMember(lua_State* state, Root::APINode& owner) {
  if (!lua_istable(state, 1) || lua_type(state, 2) != LUA_TSTRING ||
      !(owner.Is(Kind::E_namespace) || owner.Is(Kind::E_class)))
    return false;
  const NodePtr member = owner.Func_FindChild({LuaUnescapeKeyword(lua_tostring(state, 2))}, false);
  if (!member || member->m_Parent.lock().Ptr() != &owner || !IsOnDemand(*member) || member->m_Name.empty())
    return false;
  const int top = lua_gettop(state);
  luaL_checkstack(state, 10, "LuaMirrorMember");
  // The table of the namespace or class: the indexed table itself, or the
  // metatable of a nested namespace's stand-in.
  if (!lua_getmetatable(state, 1)) return false;
  const int table = lua_gettop(state);
  if (!MirrorsNode(state, &owner, table)) {
    lua_settop(state, top);
    return false;
  }
  const bool own = lua_rawequal(state, 1, table);
  if (member->Is(Kind::E_function)) {
    LuaPushNodeClosure(state, LuaCallEntryOf(*member), member);
  } else if (member->Is(Kind::E_const)) {
    lua_pushinteger(state, member->Get_ConstantValue());
  } else {
    Mirror(state).Register(member, false);
    luaL_getmetatable(state, LuaEnumMetatableName(*member).c_str());
  }
  lua_pushvalue(state, -1);
  SetRaw(state, table, LuaEscapeKeyword(member->m_Name).c_str());
  if (!own) {
    lua_settop(state, top);
    return false;
  }
  lua_remove(state, table);
  return true;
}

bool LuaWriteOverMember(lua_State* state, Root::APINode& owner) {
  if (lua_gettop(state) != 3 || !lua_istable(state, 1) || lua_type(state, 2) != LUA_TSTRING ||
      !(owner.Is(Kind::E_namespace) || owner.Is(Kind::E_class)))
    return false;
  // Only the name registration would have stored, in the table itself.
  const String key = lua_tostring(state, 2);
  const NodePtr member = owner.Func_FindChild({LuaUnescapeKeyword(key)}, false);
  if (!member || member->m_Parent.lock().Ptr() != &owner || !IsOnDemand(*member) || member->m_Name.empty() ||
      LuaEscapeKeyword(member->m_Name) != key || !MirrorsNode(state, &owner, 1) || !lua_getmetatable(state, 1))
    return false;
  const bool own = lua_rawequal(state, 1, -1);
  lua_pop(state, 1);
  if (!own) return false;
  lua_rawset(state, 1);
  return true;
}

void LuaPushNodeHandle(lua_State* state, const NodePtr& node) {
  static const WeakPtr<Root::APINode> kNoNode;
  if (!node) {
    lua_pushlightuserdata(state, const_cast<WeakPtr<Root::APINode>*>(&kNoNode));
    return;
  }
  NodeHandles& handles = RegistryRecord<NodeHandles>(state, kNodeHandles);
  WeakPtr<Root::APINode>*& record = handles.mCurrent[node.Ptr()];
  if (!record || LuaHandleNode(record) != node.Ptr()) record = &handles.mRecords.emplace_back(node);
  lua_pushlightuserdata(state, record);
}

void LuaPushMemberFunction(lua_State* state, const NodePtr& function, const WeakPtr<Root::APINode>& classNode,
                           LuaMemberBody body) {
  MemberHandles& handles = RegistryRecord<MemberHandles>(state, kMemberHandles);
  MemberRecord*& record = handles.mCurrent[{function.Ptr(), classNode.Block(), body}];
  if (!record || LuaHandleNode(&record->handle.mFunction) != function.Ptr()) {
    record = &handles.mRecords.emplace_back(MemberRecord{{function, classNode, body}});
    record->slot = FreeSlots::Take();
    if (record->slot != kNoSlot) gEntrySlots[record->slot] = {body, &record->handle};
  }
  lua_pushlightuserdata(state, &record->handle);
  lua_pushcclosure(state, record->slot == kNoSlot ? &LuaCallMember : kSlotEntries[record->slot], 1);
}

void LuaPushKeptProperty(lua_State* state, const NodePtr& property, const LuaMembersStamp& stamp) {
  PushHandle(state, LuaKeptProperty{property, &stamp}, kKeptProperty);
}

void LuaPushNodeClosure(lua_State* state, lua_CFunction function, const NodePtr& node) {
  LuaPushNodeHandle(state, node);
  lua_pushcclosure(state, function, 1);
}

NodePtr LuaClosureNode(lua_State* state) {
  auto* handle = static_cast<WeakPtr<Root::APINode>*>(lua_touserdata(state, lua_upvalueindex(1)));
  NodePtr node = handle ? handle->lock() : NodePtr();
  if (!node) LogGoneMember();
  return node;
}

String LuaEnumMetatableName(const Root::APINode& node) { return "Enum__" + ReplaceAll(node.Func_GetURI(), ".", "__"); }

void ScripterLua::RegisterType(StrongPtr<Root::APINode> node) {
  if (!node) return;
  int top = lua_gettop(mLuaState);
  Mirror(mLuaState).Register(node, false);
  lua_settop(mLuaState, top);
}

int LuaEqualStructures(lua_State* state) {
  NodePtr node = LuaClosureNode(state);
  void* first = StructureAddress(state, -1, node);
  void* second = StructureAddress(state, -2, node);
  // Lua asks only for distinct operands; one that holds no structure of the
  // class (a class table, an empty block, a structure of another class that
  // the comparison would read as this one) equals nothing, and is never
  // handed to the class's comparison.
  lua_pushboolean(state, first && second && node->CompareStructure(first, second));
  return 1;
}

int LuaEqualPointers(lua_State* state) {
  NodePtr abstract = gAPI ? gAPI->mTypeAbstract : NodePtr();
  StrongPtr<Abstract> first = LuaPullStrongPtr(state, -1, abstract);
  StrongPtr<Abstract> second = LuaPullStrongPtr(state, -2, abstract);
  lua_pushboolean(state, first.Ptr() == second.Ptr());
  return 1;
}

}  // namespace TAV
