#include "engine/lua/LuaValues.h"

#include <array>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "base/Abstract.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "base/Strings.h"
#include "engine/API.h"
#include "engine/APIChanges.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaArrays.h"
#include "engine/lua/LuaVariant.h"
#include "model/api/APINode.h"

namespace TAV {

namespace {

using Root::Variant;
using ObjectPtr = StrongPtr<Abstract>;
using WeakObject = WeakPtr<Abstract>;


// The kinds that hold a raw structure address and those that hold an object
// pointer, in the order in which a name is tried against them.
constexpr const char* kStructureKinds[] = {kNewCPtrPrefix, kCPtrPrefix};
constexpr const char* kPointerKinds[] = {kStrongPtrPrefix, kWeakPtrPrefix};

template <class Kinds> const char* KindOf(const String& name, const Kinds& kinds) {
  for (const char* kind : kinds)
    if (name.starts_with(kind)) return kind;
  return nullptr;
}
bool IsStructureKind(const char* kind) { return KindOf(String(kind), kStructureKinds) != nullptr; }

// The size of a block of that kind.
size_t BlockSize(const char* kind) {
  return IsStructureKind(kind) ? sizeof(LuaStructureBlock) : sizeof(LuaPointerBlock);
}

// Whether the value is a userdata holding a block of that kind: by its
// name and by its size, since a script can rename a metatable.
bool IsBlockOf(lua_State* state, int index, const char* kind) {
  return kind && lua_type(state, index) == LUA_TUSERDATA && lua_rawlen(state, index) == BlockSize(kind);
}

// The object of a pointer block: a weak one locked (empty when the object is
// gone). The block's own mark says which kind it is.
ObjectPtr ObjectOf(const LuaPointerBlock& block) {
  if (block.mTag.mMark == LuaBlockMark::Weak)
    return reinterpret_cast<const LuaWeakPointerBlock&>(block).mObject.lock();
  return block.mObject;
}

// The object a pointer block holds. `isBlock` says whether the value was a
// pointer block of a kind its name gives.
ObjectPtr ReadPointerBlock(lua_State* state, int index, const String& name, bool& isBlock) {
  const char* kind = KindOf(name, kPointerKinds);
  LuaPointerBlock* block = kind ? LuaTaggedPointerAt(state, index) : nullptr;
  isBlock = block != nullptr;
  return block ? ObjectOf(*block) : ObjectPtr();
}

// The registry's dotted name of a metatable name: the kind prefix cut, "__"
// as ".".
String DottedTypeName(const String& name) {
  String rest = name;
  for (const char* kind : {kNewCPtrPrefix, kCPtrPrefix, kStrongPtrPrefix, kWeakPtrPrefix}) {
    if (rest.starts_with(kind)) {
      rest = rest.substr(String(kind).size());
      break;
    }
  }
  return ReplaceAll(rest, "__", ".");
}

// The answers of LuaTagIsA for a class and an expected class that differ,
// each found once by the class test and kept while the registry's change
// count stands and both classes live. The weak references keep both count
// blocks, so a block compared equal is the very class kept.
struct KnownAncestry {
  WeakPtr<Root::APINode> tagged;
  WeakPtr<Root::APINode> expected;
  uint64_t changes = 0;
  bool isA = false;
};
constexpr size_t kKnownAncestries = 256;
// The thread's table behind `table`, made on its first use: a thread's own
// storage is cleared page by page when the thread starts, the process's
// first one included, so the tables are not kept there.
template <class Table> Table& MadeOnFirstUse(std::unique_ptr<Table>& table) {
  if (!table) table = std::make_unique<Table>();
  return *table;
}
thread_local std::unique_ptr<std::array<KnownAncestry, kKnownAncestries>> tKnownAncestries;

// The value `null`: a pointer block of the object base's type holding no
// object. It passes every type test.
bool IsNull(lua_State* state, int index, const String& name) {
  bool isBlock = false;
  ObjectPtr object = ReadPointerBlock(state, index, name, isBlock);
  if (!isBlock || object) return false;
  LuaNodePtr type = LuaTypeFromName(name);
  return type && gAPI && type == gAPI->mTypeAbstract;
}

String DottedName(const LuaNodePtr& type) { return type ? type->Func_GetURI() : String("void"); }

// How a structure instance of the type is freed: its class's destroyer;
// instances of application classes are plain objects; anything else is a
// plain heap block.
void FreeBlock(void* instance) { ::operator delete(instance); }
TypeDestroyFunction DestroyerOf(const LuaNodePtr& type) {
  if (type && type->m_TypeDestroy) return type->m_TypeDestroy;
  if (type && !type->m_TypeConstruct && type->Has(Root::Enum_APINodeGeneratedFlags::E_user))
    return &TypeDestroy<Abstract>;
  return &FreeBlock;
}

// The metatable name of kind (one of the kind prefixes) and type, made once
// per kind and type node: what is found for a node holds, as the member
// tables' findings do, until the registry's change count moves on, or the
// node is renamed.
struct KnownMetatableName {
  const char* kind = nullptr;
  WeakPtr<Root::APINode> type;
  uint64_t changes = 0;
  String ownName;  // the node's name when it was made
  String name;
};
constexpr size_t kKnownMetatableNames = 128;
thread_local std::unique_ptr<std::array<KnownMetatableName, kKnownMetatableNames>> tKnownMetatableNames;

const String& MetatableNameOf(const char* kind, const Root::APINode& type) {
  const uintptr_t key = reinterpret_cast<uintptr_t>(&type) ^ (reinterpret_cast<uintptr_t>(kind) << 3);
  KnownMetatableName& slot = MadeOnFirstUse(tKnownMetatableNames)[(key >> 4) % kKnownMetatableNames];
  if (slot.kind != kind || slot.changes != gAPIChanges || slot.type.expired() || slot.type.RawPtr() != &type ||
      slot.ownName != type.m_Name) {
    slot.name = LuaMetatableName(kind, type);
    slot.ownName = type.m_Name;
    slot.kind = kind;
    slot.type = type.GetThis();
    slot.changes = gAPIChanges;
  }
  return slot.name;
}

// Pushes the registered metatable of that name (nil when there is none),
// the class of the type mirrored first when a script reaches it now.
// `missing` receives the name when there is none: the name given may lie in
// storage that mirroring reuses.
bool PushMetatable(lua_State* state, const String& name, const Root::APINode* type, String* missing = nullptr) {
  if (luaL_getmetatable(state, name.c_str()) != LUA_TNIL) return true;
  lua_pop(state, 1);
  String kept = name;
  if (type) {
    LuaMirrorClass(state, *type, &kept);
  } else if (const LuaNodePtr named = LuaTypeFromName(kept)) {
    LuaMirrorClass(state, *named, &kept);
  }
  const bool found = luaL_getmetatable(state, kept.c_str()) != LUA_TNIL;
  if (!found && missing) *missing = std::move(kept);
  return found;
}

// Pushes a structure block: the metatable is looked up first, so a refused
// push raises before anything is made.
void PushStructureBlock(lua_State* state, const char* kind, const LuaNodePtr& type, LuaStructureBlock block) {
  if (!type) LuaRaiseError(state, "Invalid pointer type to be pushed.");
  block.mType = type;
  // A name with no registered metatable leaves the userdata without one:
  // it is then no block of any kind, and nothing collects it, so it holds
  // nothing that needs releasing.
  bool hasMetatable = PushMetatable(state, MetatableNameOf(kind, *type), type.Ptr());
  if (!hasMetatable) {
    lua_pop(state, 1);
    new (lua_newuserdata(state, sizeof(LuaStructureBlock))) LuaStructureBlock();
    return;
  }
  auto* stored = new (lua_newuserdata(state, sizeof(LuaStructureBlock))) LuaStructureBlock();
  lua_insert(state, -2);
  lua_setmetatable(state, -2);
  block.mMark = LuaBlockMark::Structure;
  *stored = std::move(block);
}

}  // namespace

// The path's "::" become "__" in place: the same length, taken from the
// left as ReplaceAll takes them (no prefix holds a colon).
String LuaMetatableName(const char* prefix, const Root::APINode& type) {
  return LuaMetatableNameOfPath(prefix, type.Func_GetIdentifierPath(true));
}

String LuaMetatableNameOfPath(const char* prefix, const String& path) {
  String name = prefix;
  const size_t start = name.size();
  name += path;
  for (size_t at = name.find("::", start); at != String::npos; at = name.find("::", at + 2)) name[at] = name[at + 1] = '_';
  return name;
}

void LuaRaiseError(lua_State* state, const String& message) {
  luaL_error(state, "%s", message.c_str());
  __builtin_unreachable();
}

String LuaGetTypeName(lua_State* state, int index) {
  index = lua_absindex(state, index);
  if (!lua_getmetatable(state, index)) return "void";
  lua_pushliteral(state, "__name");
  lua_rawget(state, -2);
  String name = LuaPullString(state, -1);
  lua_pop(state, 2);
  return name;
}

bool LuaHasTypeName(lua_State* state, int index) {
  index = lua_absindex(state, index);
  if (!lua_getmetatable(state, index)) return false;
  lua_pushliteral(state, "__name");
  lua_rawget(state, -2);
  bool named = lua_type(state, -1) == LUA_TSTRING && lua_rawlen(state, -1) != 0;
  lua_pop(state, 2);
  return named;
}

bool LuaTagIsAOther(const WeakPtr<Root::APINode>& tagged, const Root::APINode* expected) {
  if (!expected || tagged.expired()) return false;
  const uintptr_t key = reinterpret_cast<uintptr_t>(tagged.Block()) ^ (reinterpret_cast<uintptr_t>(expected) >> 3);
  KnownAncestry& slot = MadeOnFirstUse(tKnownAncestries)[(key >> 4) % kKnownAncestries];
  if (slot.changes == gAPIChanges && slot.tagged.Block() == tagged.Block() && slot.expected.RawPtr() == expected &&
      !slot.expected.expired())
    return slot.isA;
  const LuaNodePtr type = tagged.lock();
  const LuaNodePtr other = expected->GetThis();
  if (!type || !other) return false;
  // An unresolved class logs its test: it is never kept, so each test does.
  const bool isA = type->Func_IsA(other);
  if (!type->Is(Root::Enum_APINodeType::E_unresolved) && !other->Is(Root::Enum_APINodeType::E_unresolved)) {
    slot.tagged = tagged;
    slot.expected = other;
    slot.changes = gAPIChanges;
    slot.isA = isA;
  }
  return isA;
}

LuaNodePtr LuaTypeFromName(const String& name) {
  const String rest = DottedTypeName(name);
  // The registry's own lookup: a name a script made up adds no placeholder.
  if (rest.empty() || !gAPI) return {};
  LuaNodePtr node = gAPI->Find(rest);
  if (node && node->Is(Root::Enum_APINodeType::E_unresolved)) return {};
  return node;
}

LuaStructureBlock* LuaStructureBlockAt(lua_State* state, int index) { return LuaTaggedStructureAt(state, index); }

bool LuaIsType(String& typeName, lua_State* state, int index, const LuaNodePtr& type,
               std::initializer_list<const char*> kinds) {
  if (!type) FailedAssertion("type");
  index = lua_absindex(state, index);
  typeName = LuaGetTypeName(state, index);
  if (IsNull(state, index, typeName)) return true;
  const char* kind = KindOf(typeName, kinds);
  if (!kind) return false;
  LuaNodePtr found;
  if (lua_type(state, index) != LUA_TUSERDATA) {
    found = LuaTypeFromName(typeName);  // a class table: matched, then refused as no pointer
  } else if (!IsBlockOf(state, index, kind)) {
    return false;
  } else if (IsStructureKind(kind)) {
    LuaStructureBlock* block = LuaTaggedStructureAt(state, index);
    found = block ? block->mType.lock() : LuaNodePtr();
  } else if (LuaPointerBlock* block = LuaTaggedPointerAt(state, index); block && block->mTag.mClass.Block()) {
    // The class the block was pushed as, whatever its metatable now says.
    found = block->mTag.mClass.lock();
  } else {
    found = LuaTypeFromName(typeName);
  }
  return found && found->Func_IsA(type);
}

int64_t LuaPullInteger(lua_State* state, int index) { return LuaPullIntegerAtOnce(state, index); }

int64_t LuaPullOtherInteger(lua_State* state, int index) {
  switch (lua_type(state, index)) {
    case LUA_TBOOLEAN:
      return lua_toboolean(state, index) ? 1 : 0;
    case LUA_TUSERDATA:
      if (Variant* variant = LuaPullVariantPointer(state, index, false)) return variant->Get_Long();
      LuaRaiseError(state, "Integer value expected; found: " + LuaGetTypeName(state, index));
    default:
      return 0;
  }
}

double LuaPullFloat(lua_State* state, int index) {
  int converted = 0;
  const lua_Number value = lua_tonumberx(state, index, &converted);
  if (converted) return static_cast<double>(value);
  switch (lua_type(state, index)) {
    case LUA_TBOOLEAN:
      return lua_toboolean(state, index) ? 1.0 : 0.0;
    case LUA_TUSERDATA:
      if (Variant* variant = LuaPullVariantPointer(state, index, false)) return variant->Get_Double();
      LuaRaiseError(state, "Floating-point value expected; found: " + LuaGetTypeName(state, index));
    case LUA_TFUNCTION:
      LuaRaiseError(state, "Value cannot be converted to a number.");
    default:
      return 0.0;
  }
}

String LuaPullString(lua_State* state, int index) {
  switch (lua_type(state, index)) {
    case LUA_TUSERDATA:
      return LuaPullVariantPointer(state, index, true)->Get_String();
    case LUA_TNUMBER:
      return FormatFloat(LuaPullFloat(state, index), 6, false);
    case LUA_TTABLE:
      Log(0, Level::Error, "Array cannot be converted to string.");
      return String();
    case LUA_TFUNCTION:
      LuaRaiseError(state, "Value cannot be converted to a string.");
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(state, index, &length);
      return String(text, length);
    }
    default:
      return String();
  }
}

namespace {

// The common pull without building any name: a structure block of the type
// or a subtype holding an address. Anything else (null, other kinds, errors)
// takes the full test below.
void* StructureAddressOf(lua_State* state, int index, const LuaNodePtr& type) {
  LuaStructureBlock* block = LuaTaggedStructureAt(state, index);
  return block && LuaTagIsA(block->mType, type.Ptr()) ? block->Address() : nullptr;
}

}  // namespace

void* LuaPullCPtr(lua_State* state, int index, const LuaNodePtr& type, bool required) {
  if (type)
    if (void* address = StructureAddressOf(state, index, type)) return address;
  String typeName;
  if (!LuaIsType(typeName, state, index, type, {kCPtrPrefix, kNewCPtrPrefix})) {
    if (!required) return nullptr;
    LuaRaiseError(state, "Value of type '" + DottedName(type) + "' expected; found: " + typeName);
  }
  if (lua_type(state, index) != LUA_TUSERDATA)
    LuaRaiseError(state, "Value of type '" + DottedName(type) + "' expected to be a pointer.");
  LuaStructureBlock* block = LuaStructureBlockAt(state, index);
  void* address = block ? block->Address() : nullptr;
  if (!address) LuaRaiseError(state, "Structure of type '" + DottedName(type) + "' is null.");
  return address;
}

Variant* LuaPullVariantPointer(lua_State* state, int index, bool required) {
  LuaNodePtr type = Variant::GetType().lock();
  if (!type) {
    if (required) LuaRaiseError(state, "Value of type 'Root.Variant' expected; found: " + LuaGetTypeName(state, index));
    return nullptr;
  }
  return static_cast<Variant*>(LuaPullCPtr(state, index, type, required));
}

ObjectPtr LuaPullStrongPtr(lua_State* state, int index, const LuaNodePtr& type) {
  index = lua_absindex(state, index);
  String typeName;
  if (type && !LuaIsType(typeName, state, index, type, {kStrongPtrPrefix, kWeakPtrPrefix}))
    LuaRaiseError(state, "Value of type '" + DottedName(type) + "' expected; found: " + typeName);
  if (lua_type(state, index) != LUA_TUSERDATA) LuaRaiseError(state, "Value expected to be a pointer.");
  bool isBlock = false;
  return ReadPointerBlock(state, index, LuaGetTypeName(state, index), isBlock);
}

WeakObject LuaPullWeakPtr(lua_State* state, int index, const LuaNodePtr& type) {
  return WeakObject(LuaPullStrongPtr(state, index, type));
}

bool LuaCheckTable(lua_State* state, int index) {
  index = lua_absindex(state, index);
  if (lua_istable(state, index)) return true;
  if (lua_type(state, index) != LUA_TUSERDATA) return false;
  Variant* variant = LuaPullVariantPointer(state, index, false);
  if (!variant) return false;
  LuaPushVariant(state, *variant);
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    return false;
  }
  lua_copy(state, -1, index);
  lua_pop(state, 1);
  return true;
}

void LuaPushString(lua_State* state, const String& text) { lua_pushlstring(state, text.data(), text.size()); }
void LuaPushByte(lua_State* state, uint8_t value) { LuaValueTraits<uint8_t>::Push(state, value, {}); }
void LuaPushBool(lua_State* state, bool value) { LuaValueTraits<bool>::Push(state, value, {}); }
void LuaPushShort(lua_State* state, short value) { LuaValueTraits<short>::Push(state, value, {}); }
void LuaPushInt(lua_State* state, int value) { LuaValueTraits<int>::Push(state, value, {}); }
void LuaPushFloat(lua_State* state, float value) { LuaValueTraits<float>::Push(state, value, {}); }

void LuaPushCPtr(lua_State* state, void* address, const LuaNodePtr& type, ObjectPtr owner) {
  LuaStructureBlock block;
  block.mAddress = address;
  block.mOwner = std::move(owner);
  PushStructureBlock(state, kCPtrPrefix, type, std::move(block));
}

void LuaPushCPtrElement(lua_State* state, const LuaNodePtr& type, ObjectPtr owner,
                        LuaStructureBlock::ElementResolver resolve, void* container, int index) {
  LuaStructureBlock block;
  block.mOwner = std::move(owner);
  block.mResolve = resolve;
  block.mContainer = container;
  block.mIndex = index;
  PushStructureBlock(state, kCPtrPrefix, type, std::move(block));
}

namespace {
// The part itself, where the container is the part.
void* WholeContainer(void* container, int) { return container; }
}  // namespace

void LuaPushCPtrPart(lua_State* state, const LuaNodePtr& type, int parentIndex, LuaStructureBlock* parent, int offset,
                     LuaStructureBlock::ElementResolver resolve, int index) {
  parentIndex = lua_absindex(state, parentIndex);
  LuaStructureBlock block;
  block.mResolve = resolve ? resolve : &WholeContainer;
  block.mParent = parent;
  block.mOffset = offset;
  block.mIndex = index;
  PushStructureBlock(state, kCPtrPrefix, type, std::move(block));
  lua_pushvalue(state, parentIndex);
  lua_setuservalue(state, -2);
}

void LuaPushNewCPtr(lua_State* state, void* instance, const LuaNodePtr& type, TypeDestroyFunction destroy) {
  // Owned by the block from here on: a refused push frees the instance as
  // the error unwinds.
  LuaStructureBlock block;
  block.mAddress = instance;
  block.mDestroy = destroy ? destroy : DestroyerOf(type);
  PushStructureBlock(state, kNewCPtrPrefix, type, std::move(block));
}

void LuaPushNewCPtr(lua_State* state, Array<Variant>* variants) {
  std::unique_ptr<Array<Variant>> owned(variants);
  LuaNewArray(state);
  if (!owned) return;
  const LuaNodePtr type = Variant::GetType().lock();
  for (int i = 0; i < owned->size(); ++i) {
    LuaPushNewCPtr(state, new Variant((*owned)[i]), type);
    lua_rawseti(state, -2, i + 1);
  }
}

namespace {

// Pushes a pointer block tagged with the type (none when only a name is
// given). The metatable is fetched before the block is made: making it may
// run finalizers that push other kinds and reuse the storage holding the
// name. The block holds nothing until its metatable (and with it the
// collector that releases the reference) is known to be there.
void PushPointerBlock(lua_State* state, ObjectPtr object, const String& metatableName, const LuaNodePtr& type) {
  String name;
  if (!PushMetatable(state, metatableName, type.Ptr(), &name)) {
    lua_pop(state, 1);
    new (lua_newuserdata(state, sizeof(LuaPointerBlock))) LuaPointerBlock(ObjectPtr());
    luaL_checkudata(state, -1, name.c_str());  // raises: no such kind
    return;
  }
  auto* block = new (lua_newuserdata(state, sizeof(LuaPointerBlock))) LuaPointerBlock(ObjectPtr());
  lua_insert(state, -2);
  lua_setmetatable(state, -2);
  block->mObject = std::move(object);
  block->mTag.mClass = type;
}

}  // namespace

void LuaPushStrongPtr(lua_State* state, ObjectPtr object, const LuaNodePtr& type) {
  if (!type) LuaRaiseError(state, "Invalid pointer type to be pushed.");
  PushPointerBlock(state, std::move(object), MetatableNameOf(kStrongPtrPrefix, *type), type);
}

void LuaPushStrongPtr(lua_State* state, ObjectPtr object, const String& metatableName) {
  PushPointerBlock(state, std::move(object), metatableName, {});
}

void LuaPushWeakPtr(lua_State* state, const WeakObject& object, const LuaNodePtr& type) {
  LuaPushStrongPtr(state, object.lock(), type);
}

void LuaPushObject(lua_State* state, const ObjectPtr& object, const LuaNodePtr& fallbackType) {
  LuaPushObject(state, ObjectPtr(object), fallbackType);
}

void LuaPushObject(lua_State* state, ObjectPtr&& object, const LuaNodePtr& fallbackType) {
  LuaNodePtr type = object ? object->GetType(false).lock() : fallbackType;
  if (!type && gAPI) type = gAPI->mTypeAbstract;
  LuaPushStrongPtr(state, std::move(object), type);
}

void LuaNewArray(lua_State* state, int count) {
  lua_createtable(state, count > 0 ? count : 0, 0);
  lua_newtable(state);
  lua_pushcfunction(state, &LuaArrayIndex);
  lua_setfield(state, -2, "__index");
  lua_setmetatable(state, -2);
}

void LuaPushVariant(lua_State* state, const Variant& value) {
  using Flags = Root::Enum_APINodeFlags;
  LuaNodePtr type = value.Get_Type().lock();
  Flags flags = value.Get_Flags();
  if (type &&
      !(type->Is(Root::Enum_APINodeType::E_type) || type->Is(Root::Enum_APINodeType::E_class) || type->Get_IsEnumInt()))
    FailedAssertion("!type || type->Is(E_type) || type->Is(E_class) || type->Get_IsEnumInt()");
  if (Root::HasAny(flags, Flags::E_array)) {
    LuaPushVariantArray(state, value);
    return;
  }
  if (Root::HasAny(flags, Flags::E_weak | Flags::E_pointer)) {
    ObjectPtr object = Root::HasAny(flags, Flags::E_weak) ? value.Get_Weak().lock() : value.Get_Pointer();
    LuaPushObject(state, object, type);
    return;
  }
  if (!type) {
    lua_pushnil(state);
    return;
  }
  if (LuaPushVariantScalar(state, value, type)) return;
  if (type->Get_IsString()) {
    LuaPushString(state, value.Get_String());
    return;
  }
  // A structure: a copy that Lua owns.
  void* instance = value.Get_VoidPointer();
  LuaPushNewCPtr(state, instance ? type->CopyStructure(instance) : nullptr, type);
}

int LuaArrayIndex(lua_State* state) {
  if (lua_gettop(state) != 2) FailedAssertion("lua_gettop(L) == 2");
  int isInteger = 0;
  lua_Integer key = lua_tointegerx(state, 2, &isInteger);
  if (isInteger) {
    lua_pop(state, 1);
    lua_pushinteger(state, key - 1);
    return LuaTableAccessor(state, static_cast<int>(LuaAccessor::E_arrayer_getat));
  }
  String name = LuaPullString(state, 2);
  int code = LuaArrayFunctionCode(name);
  if (code == 0) {
    Log(0, Level::Error, "Unknown array function: " + name);
    return 0;
  }
  if (code == static_cast<int>(LuaAccessor::E_arrayer_size)) {
    lua_len(state, 1);
    return 1;
  }
  lua_pushinteger(state, code);
  lua_pushcclosure(
      state,
      [](lua_State* inner) {
        return LuaTableAccessor(inner, static_cast<int>(LuaPullInteger(inner, lua_upvalueindex(1))));
      },
      1);
  return 1;
}

int LuaCollectStructure(lua_State* state) {
  // Only the blocks pushed here carry this collector; the size is checked,
  // not the name, which a script may have changed since.
  bool isBlock = lua_type(state, -1) == LUA_TUSERDATA && lua_rawlen(state, -1) == sizeof(LuaStructureBlock);
  auto* block = isBlock ? static_cast<LuaStructureBlock*>(lua_touserdata(state, -1)) : nullptr;
  if (!block) {
    Log(0, Level::Error, "Invalid instance destruction.");
    return 0;
  }
  block->mMark = LuaBlockMark::None;
  block->~LuaStructureBlock();
  return 0;
}

LuaStructureBlock& LuaStructureBlock::operator=(LuaStructureBlock&& other) noexcept {
  if (this == &other) return *this;
  if (mDestroy && mAddress) mDestroy(mAddress);
  mAddress = std::exchange(other.mAddress, nullptr);
  mDestroy = std::exchange(other.mDestroy, nullptr);
  mType = std::move(other.mType);
  mOwner = std::move(other.mOwner);
  mResolve = std::exchange(other.mResolve, nullptr);
  mContainer = std::exchange(other.mContainer, nullptr);
  mParent = std::exchange(other.mParent, nullptr);
  mOffset = other.mOffset;
  mIndex = other.mIndex;
  mMark = other.mMark;
  return *this;
}

LuaStructureBlock::~LuaStructureBlock() {
  if (mDestroy && mAddress) mDestroy(mAddress);
}

namespace {

// The common pointer pull without building any name: the object of a
// pointer block holding one, and the node its metatable's name gives
// (LuaTypeFromName). Null for anything else (null, an expired weak value,
// the other kinds), which takes the full test.
const LuaPointerBlock* KnownPointerOf(lua_State* state, int index, ObjectPtr& object) {
  const LuaPointerBlock* block = LuaTaggedPointerAt(state, index);
  if (!block || !block->mTag.mClass.Block()) return nullptr;
  object = ObjectOf(*block);
  return object ? block : nullptr;
}

}  // namespace

ObjectPtr LuaPullPointerOf(lua_State* state, int index, const WeakPtr<Root::APINode>& expected) {
  index = lua_absindex(state, index);
  ObjectPtr object;
  // A value of the class itself needs no hold on the class's node.
  const LuaPointerBlock* block = KnownPointerOf(state, index, object);
  if (block && LuaTagIsA(block->mTag.mClass, expected)) return object;
  return LuaPullPointerOf(state, index, expected.lock());
}

// The object of the value when it is a pointer of the expected type, else
// of a class or enumeration table naming an API node (when nodes are
// expected), else of a variant userdata holding such a pointer.
ObjectPtr LuaPullPointerOf(lua_State* state, int index, const LuaNodePtr& expected) {
  index = lua_absindex(state, index);
  if (ObjectPtr object; expected) {
    const LuaPointerBlock* block = KnownPointerOf(state, index, object);
    if (block && LuaTagIsA(block->mTag.mClass, expected.Ptr())) return object;
  }
  // An empty expected type stops in the type test: registration fills every
  // handle before a script runs.
  String typeName;
  if (LuaIsType(typeName, state, index, expected, {kStrongPtrPrefix, kWeakPtrPrefix})) {
    if (lua_type(state, index) != LUA_TUSERDATA)
      LuaRaiseError(state, "Value of type '" + DottedName(expected) + "' expected to be a pointer.");
    bool isBlock = false;
    return ReadPointerBlock(state, index, typeName, isBlock);
  }
  LuaNodePtr nodeType = Root::APINode::sType.lock();
  if (nodeType && expected->Func_IsA(nodeType)) {
    // A class table names its class by its metatable, an enumeration table
    // its enumeration.
    String name = typeName;
    if (name.starts_with(kCPtrPrefix)) name = name.substr(String(kCPtrPrefix).size());
    if (name.starts_with("Enum__")) name = name.substr(6);
    name = ReplaceAll(name, "__", ".");
    // Any other name gives the node the registry finds for it, the
    // unresolved placeholder of a name it lacks included.
    LuaNodePtr node = Root::APINode::Func_FindURI(name, {}, {});
    if (!node) LuaRaiseError(state, "Could not resolve to type: " + name);
    return node;
  }
  Variant* variant = lua_type(state, index) == LUA_TUSERDATA ? LuaPullVariantPointer(state, index, false) : nullptr;
  if (!variant) LuaRaiseError(state, "Value of type '" + DottedName(expected) + "' expected; found: " + typeName);
  LuaNodePtr held = variant->Get_Type().lock();
  if (!held || !held->Func_IsA(expected))
    LuaRaiseError(state, "Value of type '" + DottedName(expected) + "' expected; found: " + DottedName(held));
  ObjectPtr object = variant->Get_Pointer();
  // The object itself must be of the type too, whatever the variant says.
  LuaNodePtr own = object ? object->GetType(false).lock() : held;
  if (!own || !own->Func_IsA(expected))
    LuaRaiseError(state, "Value of type '" + DottedName(expected) + "' expected; found: " + DottedName(own));
  return object;
}

LuaNodePtr LuaAbstractType() { return gAPI ? gAPI->mTypeAbstract : Abstract::sType.lock(); }

// The element traits that need the pulls above.

void LuaRaiseExpected(lua_State* state, int index, const LuaNodePtr& type) {
  LuaRaiseError(state, "Value of type '" + DottedName(type) + "' expected; found: " + LuaGetTypeName(state, index));
}

Abstract* LuaPullObjectCPtr(lua_State* state, int index, const LuaNodePtr& type) {
  void* address = LuaPullCPtr(state, index, type, true);
  // Only the value of an object class (the object base, a class whose
  // objects the registry makes, an application class) has an object at its
  // address: a plain structure passes the class test of the object base too.
  LuaStructureBlock* block = LuaStructureBlockAt(state, index);
  LuaNodePtr pushed = block ? block->mType.lock() : LuaNodePtr();
  const bool object =
      pushed && !pushed->Get_IsStructure() &&
      (pushed == LuaAbstractType() || pushed->m_TypeNew || pushed->Has(Root::Enum_APINodeGeneratedFlags::E_user));
  if (!object) LuaRaiseExpected(state, index, type);
  return static_cast<Abstract*>(address);
}

void LuaValueTraits<void*>::Push(lua_State* state, void* value, const LuaNodePtr& type) {
  if (!type) LuaRaiseError(state, "Invalid pointer type to be pushed.");
  LuaPushNewCPtr(state, value ? type->CopyStructure(value) : nullptr, type);
}

void* LuaValueTraits<void*>::Pull(lua_State* state, int index) {
  LuaStructureBlock* block = LuaStructureBlockAt(state, index);
  return block ? block->Address() : nullptr;
}

LuaStructureCopy LuaValueTraits<LuaStructureCopy>::Pull(lua_State* state, int index) {
  LuaStructureBlock* block = LuaStructureBlockAt(state, index);
  LuaNodePtr type = block ? block->mType.lock() : LuaNodePtr();
  if (!type)
    LuaRaiseError(state, "Value of type '" + DottedName(type) + "' expected; found: " + LuaGetTypeName(state, index));
  void* address = LuaPullCPtr(state, index, type, true);
  return {Variant(type->CopyStructure(address), type)};
}

Variant LuaValueTraits<Variant>::Pull(lua_State* state, int index) { return LuaPullVariantValue(state, index); }

void LuaPushArrayTable(lua_State* state, int index, const LuaNodePtr& structureType) {
  index = lua_absindex(state, index);
  // Tables inside tables are read by nested calls: each needs its slots.
  luaL_checkstack(state, 8, "array");
  lua_pushvalue(state, index);
  if (!lua_istable(state, -1)) {
    Variant* variant = LuaPullVariantPointer(state, -1, false);
    if (!variant || !variant->Get_IsArray()) {
      if (structureType)
        LuaRaiseError(state,
                      "Array of type '" + structureType->Func_GetURI() + "' expected but non-array was provided.");
      LuaRaiseError(state, "Array expected but non-array was provided.");
    }
    lua_pop(state, 1);
    LuaPushVariant(state, *variant);
  }
  if (LuaHasTypeName(state, -1)) LuaRaiseError(state, "Array expected; found: " + LuaGetTypeName(state, -1));
}

}  // namespace TAV
