// The type registration of the Lua scripter: the API node tree mirrored as
// Lua tables. Every namespace, enumeration and class gets named metatables
// (a class one per way a userdata holds its object) that double as the
// tables scripts index; functions become closures of the call entry,
// constants integers. Also the equality metamethods and the collectors.
#include <lua.hpp>

#include <new>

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

// Sets field `name` of the table on top to a closure of `function` over the
// node.
void SetClosure(lua_State* state, const char* name, lua_CFunction function, const NodePtr& node) {
  LuaPushNodeClosure(state, function, node);
  LuaSetField(state, name, false, true);
}

// The registered metatable of node handles: its collector lets go of the
// weak reference.
constexpr const char* kNodeHandle = "TAV_NodeHandle";
constexpr const char* kMemberHandle = "TAV_MemberHandle";
constexpr const char* kMembersStamp = "TAV_MembersStamp";
constexpr const char* kKeptProperty = "TAV_KeptProperty";
// The registry's table of the classes that wait to be reached.
constexpr const char* kWaitingClasses = "TAV_WaitingClasses";

void PushWaitingClasses(lua_State* state) {
  if (lua_getfield(state, LUA_REGISTRYINDEX, kWaitingClasses) == LUA_TTABLE) return;
  lua_pop(state, 1);
  lua_newtable(state);
  lua_pushvalue(state, -1);
  lua_setfield(state, LUA_REGISTRYINDEX, kWaitingClasses);
}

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

// The member access of the class metatable on top: "__index" and
// "__newindex" over the node, the metatable's table of members found
// through it, the metatable itself and the stamp of that table
// (LuaInstance.h).
void SetMemberAccess(lua_State* state, const ClassKind& kind, const NodePtr& node) {
  lua_newtable(state);
  PushHandle(state, LuaMembersStamp{gAPIChanges, node}, kMembersStamp);
  for (auto [name, function] : {std::pair{"__index", kind.index}, std::pair{"__newindex", kind.newIndex}}) {
    LuaPushNodeHandle(state, node);
    lua_pushvalue(state, -3);  // the members
    lua_pushvalue(state, -5);  // the metatable
    lua_pushvalue(state, -4);  // the stamp
    lua_pushcclosure(state, function, kMembersStampUpvalue);
    lua_pushstring(state, name);
    lua_insert(state, -2);
    lua_rawset(state, -5);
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

// Whether the metatable on top was set up for the node: its "__index"
// stands for it. A node rebuilt under the same name (the App node's
// children, after each update of the App node) has its metatable set up
// anew.
bool MirrorsNode(lua_State* state, const NodePtr& node) {
  lua_pushstring(state, "__index");
  lua_rawget(state, -2);
  bool mirrors = false;
  if (lua_tocfunction(state, -1) && lua_getupvalue(state, -1, 1)) {
    mirrors = LuaHandleNode(lua_touserdata(state, -1)) == node.Ptr();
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

class Mirror {
 public:
  explicit Mirror(lua_State* state) : mState(state) {}

  // Registers the node; `inTable` says whether the table of the enclosing
  // node is on top of the stack.
  void Register(const NodePtr& node, bool inTable) {
    lua_State* state = mState;
    luaL_checkstack(state, 10, "RegisterType");
    bool leftTable = false;
    switch (node->m_NodeType) {
      case Kind::E_namespace:
        luaL_newmetatable(state, LuaMetatableName("Namespace_", *node).c_str());
        SetClosure(state, "__index", &LuaTableIndex, node);
        SetClosure(state, "__newindex", &LuaTableNewIndex, node);
        MakeOwnMetatable(state);
        if (IsTopLevel(*node)) {
          lua_pushvalue(state, -1);
          LuaSetField(state, LuaEscapeKeyword(node->m_Name), true, true);
        }
        leftTable = true;
        break;
      case Kind::E_class:
        // A class of a namespace is mirrored when a script first reaches it
        // (LuaMirrorClass), unless it was before: then it is kept or set
        // up anew as every mirrored class is.
        if (IsLazy(*node) && !HasMetatable(LuaMetatableName(kCPtrPrefix, *node))) {
          Wait(node);
          return;
        }
        RegisterClass(node, inTable);
        return;
      case Kind::E_type:
        // The object base is a type node, yet values of it are objects: a
        // member typed Abstract pushes its objects with its metatables.
        if (node == LuaAbstractType()) RegisterClass(node, inTable);
        break;
      case Kind::E_function:
        if (node->m_Name.empty() || !inTable) break;
        SetClosure(state, LuaEscapeKeyword(node->m_Name).c_str(), LuaCallEntryOf(*node), node);
        if (NodePtr parent = node->m_Parent.lock();
            parent && IsTopLevel(*parent) && (parent->m_Name == "App" || parent->m_Name == "Root")) {
          LuaPushNodeClosure(state, LuaCallEntryOf(*node), node);
          LuaSetField(state, LuaEscapeKeyword(node->m_Name), true, true);
        }
        break;
      case Kind::E_enum:
      case Kind::E_flags:
        if (luaL_newmetatable(state, LuaEnumMetatableName(*node).c_str())) {
          SetClosure(state, "__index", &LuaTableIndex, node);
          MakeOwnMetatable(state);
        } else if (!MirrorsNode(state, node)) {
          SetClosure(state, "__index", &LuaTableIndex, node);
        }
        if (inTable) LuaSetField(state, LuaEscapeKeyword(node->m_Name), false, false);
        leftTable = true;
        break;
      case Kind::E_const:
        if (!inTable) break;
        lua_pushinteger(state, node->Get_ConstantValue());
        LuaSetField(state, LuaEscapeKeyword(node->m_Name), false, true);
        break;
      default:
        break;
    }
    for (const NodePtr& child : node->Get_Children())
      if (child) Register(child, leftTable || (inTable && !node->Is(Kind::E_root)));
    if (leftTable) lua_pop(state, 1);
  }

  // Mirrors a class that waited, its namespace's table on top.
  void RegisterLazyClass(const NodePtr& node) { RegisterClass(node, true); }

  // A class directly under a namespace waits to be reached.
  static bool IsLazy(const Root::APINode& node) {
    NodePtr parent = node.m_Parent.lock();
    return parent && parent->Is(Kind::E_namespace);
  }
  // Notes the class as one the registration went over: the registry's
  // table of waiting classes gives its handle by its class table's name.
  void Wait(const NodePtr& node) {
    PushWaitingClasses(mState);
    LuaPushNodeHandle(mState, node);
    lua_setfield(mState, -2, LuaMetatableName(kCPtrPrefix, *node).c_str());
    lua_pop(mState, 1);
  }
  bool HasMetatable(const String& name) {
    const bool has = luaL_getmetatable(mState, name.c_str()) != LUA_TNIL;
    lua_pop(mState, 1);
    return has;
  }

  void RegisterClass(const NodePtr& node, bool inTable) {
    lua_State* state = mState;
    bool isVariant = node == Root::Variant::sType.lock();
    for (const ClassKind& kind : kClassKinds) {
      const bool fresh = luaL_newmetatable(state, LuaMetatableName(kind.prefix, *node).c_str());
      if (!fresh && MirrorsNode(state, node)) {
        ResetMembers(state);
        lua_pop(state, 1);
        continue;
      }
      bool cptr = kind.prefix == kClassKinds[0].prefix;
      // The class table is its own metatable; it is made so before the
      // collector is set, since Lua would otherwise finalize the table
      // itself as if it were a userdata. (A metatable set up anew is its
      // own already.)
      if (cptr && fresh) MakeOwnMetatable(state);
      SetClosure(state, "__call", &LuaConstruct, node);
      SetMemberAccess(state, kind, node);
      SetClosure(state, "__eq", kind.equal, node);
      if (isVariant && kind.structure) {
        SetClosure(state, "__len", &LuaLength, node);
        SetClosure(state, "__tostring", &LuaToString, node);
      }
      lua_pushcfunction(state, kind.collect);
      LuaSetField(state, "__gc", false, true);
      for (const NodePtr& child : node->Get_Children())
        if (child) Register(child, true);
      if (cptr && inTable) LuaSetField(state, LuaEscapeKeyword(node->m_Name), false, false);
      lua_pop(state, 1);
    }
  }

  lua_State* mState;
};

// The address a structure userdata of the class (or of one derived from it)
// holds; null for any other value.
void* StructureAddress(lua_State* state, int index, const NodePtr& node) {
  LuaInstance instance = LuaInstanceOf(state, index, LuaInstanceKind::Raw);
  return instance.mType && instance.mType->Func_IsA(node) ? instance.mAddress : nullptr;
}

}  // namespace

namespace {

}  // namespace

bool LuaMirrorClass(lua_State* state, const Root::APINode& type) {
  // The outermost class that holds the type (its nested classes are
  // mirrored with it).
  NodePtr outer = type.GetThis();
  if (!outer || !outer->Is(Kind::E_class)) return false;
  for (NodePtr parent = outer->m_Parent.lock(); parent && parent->Is(Kind::E_class); parent = outer->m_Parent.lock())
    outer = parent;
  const int top = lua_gettop(state);
  luaL_checkstack(state, 10, "LuaMirrorClass");
  // Only a class the type registration went over, with its namespace's
  // table: the node registered under the class's name, as the metatables
  // of that name would have stood for it (a value's class may be another
  // node of the same name).
  const String name = LuaMetatableName(kCPtrPrefix, *outer);
  PushWaitingClasses(state);
  lua_getfield(state, -1, name.c_str());
  Root::APINode* registered = LuaHandleNode(lua_touserdata(state, -1));
  NodePtr waiting = registered ? registered->GetThis() : NodePtr();
  NodePtr space = waiting ? waiting->m_Parent.lock() : NodePtr();
  const bool mirrors = space && space->Is(Kind::E_namespace) &&
                       luaL_getmetatable(state, LuaMetatableName("Namespace_", *space).c_str()) == LUA_TTABLE;
  if (mirrors) {
    lua_pushnil(state);
    lua_setfield(state, top + 1, name.c_str());
    Mirror(state).RegisterLazyClass(waiting);
  }
  lua_settop(state, top);
  return mirrors;
}

void LuaPushNodeHandle(lua_State* state, const NodePtr& node) {
  PushHandle(state, WeakPtr<Root::APINode>(node), kNodeHandle);
}

void LuaPushMemberHandle(lua_State* state, const NodePtr& function, const WeakPtr<Root::APINode>& classNode) {
  PushHandle(state, LuaMemberHandle{function, classNode}, kMemberHandle);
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
  if (!node) Log(0, Level::Error, "The API member this script value stands for no longer exists.");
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
