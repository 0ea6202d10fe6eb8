// The cost of reaching the API from Lua beside its floor: a call of a native
// API function held in a local and one through the class metatables beside
// a bare lua_CFunction doing the same work reached the same ways, and a property read and write
// through the metamethods beside a plain Lua table field, beside bare
// entries of a property of its own and beside the floor of the mechanism
// (a userdata whose metamethods are trivial lua_CFunctions, the same with
// the member access's steps added one by one, or a table), a call that
// takes a default and a property write through the setter family (an object's field, a
// structure's field, a process-wide variable), each beside a bare
// lua_CFunction reached the same way (as a member; as a property's entry)
// and in a local, and a constructor of a value structure (Root.Vector3's
// _New2, an owned copy pushed) beside a bare lua_CFunction making and pushing
// the same owned copy, a static function over two value structures
// (Root.Vector3.Add: two structure pulls, the body, an owned result pushed)
// beside a bare lua_CFunction doing the same on the same userdata, a memory
// stream's WriteInt and ReadInt called as members beside bare
// lua_CFunctions doing the same reached the same way, a variant made from an
// integer and read back (Root.Variant._New6(i).Int) beside bare
// lua_CFunctions doing the same, an API node's Name read and IsA call beside
// bare functions doing the same reached the same ways, and Root.Text.Replace
// (three texts pulled, one pushed) beside a bare lua_CFunction doing the
// same, an object resource's FindInstance (four of its five arguments,
// the ID defaulted) beside a bare lua_CFunction doing the same reached the
// same way, a format's virtual GetPriority called as a member beside a
// bare lua_CFunction making the same virtual call reached the same way, an
// array accessor (an API node's _GetAt_Children) and a callback method whose
// call makes a callback (the callback maker) beside bare lua_CFunctions
// doing the same as members. The pairs are printed as one table of ratios,
// each under the kind of entry it measures, with the ratio a line aims at
// beside it where it has one.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdlib>
#include <vector>

#include "BenchTimes.h"
#include "base/Abstract.h"
#include "base/Serial.h"
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "bind/LuaWrappers.h"
#include "engine/API.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "bind/LuaFamilies.h"
#include "model/api/APINode.h"
#include "model/callback/Callback.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"
#include "model/stream/StreamMemory.h"
#include "model/text/Text.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"

namespace {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using Kind = Root::Enum_APINodeType;

class Counter : public TAV::ApiObject<Counter> {
 public:
  int Add(int amount) { return m_Value += amount; }
  // "by" defaults to 1.
  int Step(int steps, int by) { return m_Value += steps * by; }
  int m_Value = 0;
  // A process-wide property.
  static inline int s_Total = 0;
};

// The same work as Bench.Counter.Add without the API: the object straight
// from the userdata, the argument, the call, the result.
int BareAdd(lua_State* state) {
  auto* object = static_cast<TAV::StrongPtr<TAV::Abstract>*>(lua_touserdata(state, 1));
  int amount = static_cast<int>(lua_tointeger(state, 2));
  lua_pushinteger(state, static_cast<Counter*>(object->Ptr())->Add(amount));
  return 1;
}

Counter* CounterAt(lua_State* state) {
  return static_cast<Counter*>(static_cast<TAV::StrongPtr<TAV::Abstract>*>(lua_touserdata(state, 1))->Ptr());
}
// Bench.Counter.Step without the API, its default taken as the wrapper does.
int BareStep(lua_State* state) {
  const int given = lua_gettop(state) - 1;
  if (static_cast<unsigned>(given - 1) > 1u) return luaL_error(state, "%s", "count");
  int steps = static_cast<int>(lua_tointeger(state, 2));
  int by = given == 2 ? static_cast<int>(lua_tointeger(state, 3)) : 1;
  lua_pushinteger(state, CounterAt(state)->Step(steps, by));
  return 1;
}
// The Value setter without the API.
int BareSet(lua_State* state) {
  if (lua_gettop(state) != 2) return luaL_error(state, "%s", "count");
  CounterAt(state)->m_Value = static_cast<int>(lua_tointeger(state, 2));
  return 0;
}

// Root.Vector3._New2 without the API: three floats, a new vector, pushed as
// a value the script owns.
NodePtr gVector3;
int BareNewVector3(lua_State* state) {
  auto* vector =
      new Root::Vector3(static_cast<float>(lua_tonumber(state, 1)), static_cast<float>(lua_tonumber(state, 2)),
                        static_cast<float>(lua_tonumber(state, 3)));
  TAV::LuaPushNewCPtr(state, vector, gVector3);
  return 1;
}

// Root.Vector3.Add without the API: the count, the two vectors straight from
// their userdata, the sum as a new value the script owns.
int BareAddVector3(lua_State* state) {
  if (lua_gettop(state) != 2) return luaL_error(state, "%s", "count");
  const auto* a = static_cast<Root::Vector3*>(*static_cast<void**>(lua_touserdata(state, 1)));
  const auto* b = static_cast<Root::Vector3*>(*static_cast<void**>(lua_touserdata(state, 2)));
  TAV::LuaPushNewCPtr(state, new Root::Vector3(Root::Vector3::Func_Add(*a, *b)), gVector3);
  return 1;
}

// Root.Variant._New6 and Root.Variant.Int without the API: an integer, a new
// variant pushed as a value the script owns; the variant read back as an
// integer.
NodePtr gVariant;
int BareNewVariant(lua_State* state) {
  TAV::LuaPushNewCPtr(state, new Root::Variant(static_cast<int>(lua_tointeger(state, 1))), gVariant);
  return 1;
}
int BareVariantInt(lua_State* state) {
  lua_pushinteger(state, static_cast<Root::Variant*>(*static_cast<void**>(lua_touserdata(state, 1)))->Get_Int());
  return 1;
}

// A structure field written as the setter of Bench.Rect.Width writes it.
int BareRectWidth(lua_State* state) {
  if (lua_gettop(state) != 2) return luaL_error(state, "%s", "count");
  static_cast<Root::Rect*>(*static_cast<void**>(lua_touserdata(state, 1)))->m_Width =
      static_cast<float>(lua_tonumber(state, 2));
  return 0;
}
// The process-wide Total without the API.
int BareTotal(lua_State* state) {
  if (lua_gettop(state) != 1) return luaL_error(state, "%s", "count");
  Counter::s_Total = static_cast<int>(lua_tointeger(state, 1));
  return 0;
}

// The same setters, and the Value getter, as the member access reaches a
// property's entries: the instance handed in, a setter's value at index 3
// (the access counted it).
int BareGetValue(lua_State* state, void* instance) {
  lua_pushinteger(state, static_cast<Counter*>(static_cast<TAV::Abstract*>(instance))->m_Value);
  return 1;
}
int BareSetValue(lua_State* state, void* instance) {
  static_cast<Counter*>(static_cast<TAV::Abstract*>(instance))->m_Value = static_cast<int>(lua_tointeger(state, 3));
  return 0;
}
int BareSetWidth(lua_State* state, void* instance) {
  static_cast<Root::Rect*>(instance)->m_Width = static_cast<float>(lua_tonumber(state, 3));
  return 0;
}
int BareSetTotal(lua_State* state, void*) {
  Counter::s_Total = static_cast<int>(lua_tointeger(state, 3));
  return 0;
}

// The floor of the member access itself: a userdata holding the counter's
// address, whose "__index" and "__newindex" are lua_CFunctions that read
// and write the counter's value whatever the key: trivial ones, then with
// the steps of the member access one by one: the kept member found by its
// key in a table of the closure (`Lookup`), then the indexed value's
// metatable and block size tested against the closure's own (`Checked`).
// Beside them a userdata whose "__index" and "__newindex" are one table.
template <bool Lookup, bool Checked> Counter* StepwiseCounter(lua_State* state) {
  if constexpr (Lookup) {
    lua_pushvalue(state, 2);
    lua_rawget(state, lua_upvalueindex(1));
    if (!lua_touserdata(state, -1)) std::abort();
  }
  if constexpr (Checked) {
    if (!lua_getmetatable(state, 1) || !lua_rawequal(state, -1, lua_upvalueindex(2)) ||
        lua_rawlen(state, 1) != sizeof(Counter*))
      std::abort();
  }
  return *static_cast<Counter**>(lua_touserdata(state, 1));
}
template <bool Lookup, bool Checked> int StepwiseIndex(lua_State* state) {
  Counter* counter = StepwiseCounter<Lookup, Checked>(state);
  if constexpr (Lookup || Checked) lua_settop(state, 1);
  lua_pushinteger(state, counter->m_Value);
  return 1;
}
template <bool Lookup, bool Checked> int StepwiseNewIndex(lua_State* state) {
  StepwiseCounter<Lookup, Checked>(state)->m_Value = static_cast<int>(lua_tointeger(state, 3));
  return 0;
}
template <bool Lookup, bool Checked> void PushStepwiseAccess(lua_State* state, Counter* counter) {
  *static_cast<Counter**>(lua_newuserdata(state, sizeof(Counter*))) = counter;
  lua_newtable(state);
  lua_newtable(state);  // the kept members: the key gives a userdata
  lua_newuserdata(state, 1);
  lua_setfield(state, -2, "Value");
  for (auto [name, function] : {std::pair{"__index", &StepwiseIndex<Lookup, Checked>},
                                std::pair{"__newindex", &StepwiseNewIndex<Lookup, Checked>}}) {
    lua_pushvalue(state, -1);
    lua_pushvalue(state, -3);
    lua_pushcclosure(state, function, 2);
    lua_setfield(state, -3, name);
  }
  lua_pop(state, 1);
  lua_setmetatable(state, -2);
}
void PushTableAccess(lua_State* state) {
  lua_newuserdata(state, sizeof(void*));
  lua_newtable(state);
  lua_newtable(state);
  lua_pushinteger(state, 0);
  lua_setfield(state, -2, "Value");
  lua_pushvalue(state, -1);
  lua_setfield(state, -3, "__index");
  lua_setfield(state, -2, "__newindex");
  lua_setmetatable(state, -2);
}

// A memory stream's WriteInt and ReadInt without the API: the stream from
// the userdata, the value, the virtual call, the result.
Root::StreamMemory* StreamAt(lua_State* state) {
  return static_cast<Root::StreamMemory*>(*static_cast<void**>(lua_touserdata(state, 1)));
}
int BareWriteInt(lua_State* state) {
  if (lua_gettop(state) != 2) return luaL_error(state, "%s", "count");
  StreamAt(state)->Func_WriteInt(static_cast<int>(lua_tointeger(state, 2)));
  return 0;
}
int BareReadInt(lua_State* state) {
  lua_pushinteger(state, StreamAt(state)->Func_ReadInt());
  return 1;
}
// Both loops start at the stream's beginning, so it never grows.
int RewindStream(lua_State* state) {
  StreamAt(state)->Set_Seek(0);
  return 0;
}

// An object straight from its userdata.
TAV::StrongPtr<TAV::Abstract>& PointerAt(lua_State* state, int index) {
  return *static_cast<TAV::StrongPtr<TAV::Abstract>*>(lua_touserdata(state, index));
}

// Root.APINode.Name and Root.APINode.IsA without the API: the node from the
// userdata, the name pushed; the other node pulled, the test, the answer.
Root::APINode* NodeAt(lua_State* state, int index) {
  return static_cast<Root::APINode*>(PointerAt(state, index).Ptr());
}
int BareName(lua_State* state, void* instance) {
  const String& name = static_cast<Root::APINode*>(static_cast<TAV::Abstract*>(instance))->m_Name;
  lua_pushlstring(state, name.data(), name.size());
  return 1;
}
int BareIsA(lua_State* state) {
  if (lua_gettop(state) != 2) return luaL_error(state, "%s", "count");
  Root::APINode* other = NodeAt(state, 2);
  lua_pushinteger(state, NodeAt(state, 1)->Func_IsA(other ? other->GetThis() : NodePtr()) ? 1 : 0);
  return 1;
}

// A format's GetPriority without the API: the format from the userdata, the
// other format's class node, the flag, the virtual call, the answer.
int BareGetPriority(lua_State* state) {
  if (lua_gettop(state) != 3) return luaL_error(state, "%s", "count");
  auto* format =
      static_cast<Root::ResourceFormat*>(static_cast<TAV::StrongPtr<TAV::Abstract>*>(lua_touserdata(state, 1))->Ptr());
  Root::APINode* other = NodeAt(state, 2);
  lua_pushinteger(state, format->Func_GetPriority(other ? other->GetThis() : NodePtr(), lua_tointeger(state, 3) != 0));
  return 1;
}

// Root.APINode._GetAt_Children without the API: the node from the userdata,
// the index checked, the child pushed.
NodePtr gNodeClass;
int BareGetAtChildren(lua_State* state) {
  if (lua_gettop(state) != 2) return luaL_error(state, "%s", "count");
  const Root::APINode* node = NodeAt(state, 1);
  const lua_Integer index = lua_tointeger(state, 2);
  if (index < 0 || index >= static_cast<lua_Integer>(node->m_Children.size())) return luaL_error(state, "%s", "index");
  TAV::LuaPushStrongPtr(state, node->m_Children[static_cast<size_t>(index)], gNodeClass);
  return 1;
}

// The callback method Bench.Counter.Later (Add, called later) without the
// API: the counter and the amount pulled, the amount written into the
// callback's parameters, the callback pushed as a value the script owns.
NodePtr gLater;
NodePtr gCallbackClass;
int BareLater(lua_State* state) {
  if (lua_gettop(state) != 2) return luaL_error(state, "%s", "count");
  Root::StreamMemory parameters;
  parameters.Func_WriteInt(static_cast<int>(lua_tointeger(state, 2)));
  auto* callback = new Root::Callback(gLater, parameters, PointerAt(state, 1));
  TAV::LuaPushNewCPtr(state, callback, gCallbackClass);
  return 1;
}

// Root.Text.Replace without the API: three texts, the replacement, one text
// pushed.
int BareReplace(lua_State* state) {
  size_t length = 0;
  const char* text = lua_tolstring(state, 1, &length);
  String from = lua_tostring(state, 2), to = lua_tostring(state, 3);
  const String result = Root::Text::Func_Replace(String(text, length), from, to, true);
  lua_pushlstring(state, result.data(), result.size());
  return 1;
}

// An object resource whose walk is a root instance and its three children.
class Scene : public Root::ObjectResource {
 public:
  using Ptr = Root::ObjectResource::InstancePtr;
  Scene() {
    for (const char* name : {"Root", "Door", "Window", "Lamp"}) {
      mInstances.push_back(Root::Instance::Func__New());
      mInstances.back()->m_Name = name;
    }
  }
  Ptr Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>&, const Ptr& current) override {
    if (!current) return mInstances[0];
    for (size_t i = 0; i + 1 < mInstances.size(); ++i)
      if (mInstances[i].Ptr() == current.Ptr()) return mInstances[i + 1];
    return nullptr;
  }
  Ptr Func_GetInstanceParent(const TAV::StrongPtr<TAV::Abstract>&, const Ptr& instance) override {
    return instance.Ptr() == mInstances[0].Ptr() ? Ptr() : mInstances[0];
  }
  std::vector<Ptr> mInstances;
};

// Root.ObjectResource.FindInstance without the API: the resource, the
// object, the parent and the class straight from their userdata, the name,
// the ID defaulted, the call, the instance found pushed.
NodePtr gInstanceClass;
int BareFindInstance(lua_State* state) {
  const int given = lua_gettop(state) - 1;
  if (static_cast<unsigned>(given - 4) > 1u) return luaL_error(state, "%s", "count");
  size_t length = 0;
  const char* name = lua_tolstring(state, 5, &length);
  const int id = given == 5 ? static_cast<int>(lua_tointeger(state, 6)) : -1;
  auto* resource = static_cast<Root::ObjectResource*>(PointerAt(state, 1).Ptr());
  TAV::LuaPushStrongPtr(
      state,
      resource->Func_FindInstance(PointerAt(state, 2), TAV::StaticCast<Root::Instance>(PointerAt(state, 3)),
                                  TAV::StaticCast<Root::APINode>(PointerAt(state, 4)), String(name, length), id),
      gInstanceClass);
  return 1;
}

NodePtr AddNode(const NodePtr& parent, Kind kind, const String& name, const String& type = "") {
  NodePtr node = Root::APINode::Func__New();
  node->m_NodeType = kind;
  node->m_Name = name;
  parent->Func__Add_Children(node);
  if (!type.empty()) node->Set_Type(Root::APINode::Func_FindURI(type, {}, {}));
  return node;
}

// A registry with the intrinsic types and the class Bench.Counter, mirrored
// into one Lua state with a counter object as the global "counter".
struct World {
  World() {
    TAV::gAPI = &mAPI;
    NodePtr root = AddNode(mAPI.GetRootNode(), Kind::E_namespace, "Root");
    for (const char* name : {"byte", "short", "int", "Long", "float", "double", "bool"})
      AddNode(root, Kind::E_type, name)->m_Flags = Root::Enum_APINodeFlags::E_intrinsic;
    AddNode(root, Kind::E_type, "String");
    AddNode(root, Kind::E_class, "Abstract");
    mAPI.FindTypeNodes();
    mAPI.RegisterType<TAV::Abstract>("Root.Abstract");
    NodePtr bench = AddNode(mAPI.GetRootNode(), Kind::E_namespace, "Bench");
    mClass = AddNode(bench, Kind::E_class, "Counter", "Root.Abstract");
    mAPI.RegisterType<Counter>("Bench.Counter");
    NodePtr add = AddNode(mClass, Kind::E_function, "Add", "int");
    AddNode(add, Kind::E_arg, "amount", "int");
    add->m_ScripterFunction = &TAV::LuaWrapper<&Counter::Add>;
    NodePtr value = AddNode(mClass, Kind::E_property, "Value", "int");
    value->m_ScripterFunction = &TAV::LuaGetter<&Counter::m_Value>;
    value->m_ScripterSetter = &TAV::LuaSetter<&Counter::m_Value>;
    NodePtr step = AddNode(mClass, Kind::E_function, "Step", "int");
    AddNode(step, Kind::E_arg, "steps", "int");
    AddNode(step, Kind::E_arg, "by", "int")->m_Default =
        String(1, '1');  // GCC 12 misreads a literal here as an overlapping copy
    step->m_ScripterFunction = &TAV::LuaWrapper<&Counter::Step, 1>;
    // A callback method: a script's call of it makes a callback of Add on
    // the counter, as the callback re-binding of the registration stores it.
    gCallbackClass = AddNode(root, Kind::E_class, "Callback");
    gCallbackClass->m_Flags = Root::Enum_APINodeFlags::E_struct;
    mAPI.RegisterStruct<Root::Callback>("Root.Callback");
    gLater = AddNode(mClass, Kind::E_function, "Later");
    gLater->m_Flags = Root::Enum_APINodeFlags::E_callback;
    AddNode(gLater, Kind::E_arg, "amount", "int");
    gLater->m_ScripterCaller = &TAV::family::NativeCall<&Counter::Add>;
    gLater->m_ScripterFunction = &TAV::family::LuaCallbackMaker<&Counter::Add>;
    gVector3 = AddNode(root, Kind::E_class, "Vector3");
    gVector3->m_Flags = Root::Enum_APINodeFlags::E_struct;
    mAPI.RegisterStruct<Root::Vector3>("Root.Vector3");
    NodePtr newVector = AddNode(gVector3, Kind::E_function, "_New2", "Root.Vector3");
    newVector->m_Flags = Root::Enum_APINodeFlags::E_static | Root::Enum_APINodeFlags::E_cpointer;
    for (const char* name : {"X", "Y", "Z"}) AddNode(newVector, Kind::E_arg, name, "float");
    newVector->m_ScripterFunction = &TAV::LuaFactory<&TAV::NewWith<Root::Vector3, float, float, float>>;
    NodePtr addVectors = AddNode(gVector3, Kind::E_function, "Add", "Root.Vector3");
    addVectors->m_Flags = Root::Enum_APINodeFlags::E_static;
    for (const char* name : {"A", "B"}) AddNode(addVectors, Kind::E_arg, name, "Root.Vector3");
    addVectors->m_ScripterFunction = &TAV::LuaWrapper<&Root::Vector3::Func_Add>;
    NodePtr total = AddNode(mClass, Kind::E_property, "Total", "int");
    total->m_Flags = Root::Enum_APINodeFlags::E_static;
    total->m_ScripterFunction = &TAV::LuaGetter<&Counter::s_Total>;
    total->m_ScripterSetter = &TAV::LuaSetter<&Counter::s_Total>;
    // The bare twins of Value and Total as properties of their own.
    NodePtr bareValue = AddNode(mClass, Kind::E_property, "BareValue", "int");
    bareValue->m_ScripterFunction = &BareGetValue;
    bareValue->m_ScripterSetter = &BareSetValue;
    NodePtr bareTotal = AddNode(mClass, Kind::E_property, "BareTotal", "int");
    bareTotal->m_Flags = Root::Enum_APINodeFlags::E_static;
    bareTotal->m_ScripterSetter = &BareSetTotal;
    // Root.Variant with its construction form from an int and its Int getter.
    gVariant = AddNode(root, Kind::E_class, "Variant");
    gVariant->m_Flags = Root::Enum_APINodeFlags::E_struct;
    mAPI.RegisterStruct<Root::Variant>("Root.Variant");
    NodePtr newVariant = AddNode(gVariant, Kind::E_function, "_New6", "Root.Variant");
    newVariant->m_Flags = Root::Enum_APINodeFlags::E_static | Root::Enum_APINodeFlags::E_cpointer;
    AddNode(newVariant, Kind::E_arg, "Value", "int");
    newVariant->m_ScripterFunction = &TAV::LuaFactory<&TAV::NewWith<Root::Variant, int>>;
    AddNode(gVariant, Kind::E_property, "Int", "int")->m_ScripterFunction = &TAV::LuaGetter<&Root::Variant::Get_Int>;
    mRectClass = AddNode(bench, Kind::E_class, "Rect");
    mAPI.RegisterStruct<Root::Rect>("Bench.Rect");
    mStreamClass = AddNode(bench, Kind::E_class, "StreamMemory");
    mStreamClass->m_Flags = Root::Enum_APINodeFlags::E_struct;
    mAPI.RegisterStruct<Root::StreamMemory>("Bench.StreamMemory");
    NodePtr writeInt = AddNode(mStreamClass, Kind::E_function, "WriteInt");
    AddNode(writeInt, Kind::E_arg, "Value", "int");
    writeInt->m_ScripterFunction = &TAV::LuaWrapper<&Root::StreamMemory::Func_WriteInt>;
    NodePtr readInt = AddNode(mStreamClass, Kind::E_function, "ReadInt", "int");
    readInt->m_ScripterFunction = &TAV::LuaWrapper<&Root::StreamMemory::Func_ReadInt>;
    for (int i = 0; i < 1000; ++i) mStream.Func_WriteInt(i);
    NodePtr width = AddNode(mRectClass, Kind::E_property, "Width", "float");
    width->m_ScripterFunction = &TAV::LuaGetter<&Root::Rect::m_Width>;
    width->m_ScripterSetter = &TAV::LuaSetter<&Root::Rect::m_Width>;
    AddNode(mRectClass, Kind::E_property, "BareWidth", "float")->m_ScripterSetter = &BareSetWidth;
    // Root.APINode with its Name getter and IsA method, and the getter's
    // bare twin as a property of its own.
    mNodeClass = AddNode(root, Kind::E_class, "APINode", "Root.Abstract");
    mAPI.RegisterType<Root::APINode>("Root.APINode");
    AddNode(mNodeClass, Kind::E_property, "Name", "String")->m_ScripterFunction =
        &TAV::LuaGetter<&Root::APINode::m_Name>;
    AddNode(mNodeClass, Kind::E_property, "BareName", "String")->m_ScripterFunction = &BareName;
    NodePtr isA = AddNode(mNodeClass, Kind::E_function, "IsA", "bool");
    AddNode(isA, Kind::E_arg, "Node", "Root.APINode");
    isA->m_ScripterFunction = &TAV::LuaWrapper<&Root::APINode::Func_IsA>;
    mNode->m_Name = "Node";
    mOther->Set_Type(mNode);
    // The array accessor _GetAt_Children, on a node with one child.
    gNodeClass = mNodeClass;
    mGetAtChildren = AddNode(mNodeClass, Kind::E_function, "_GetAt_Children", "Root.APINode");
    mGetAtChildren->m_Flags = Root::Enum_APINodeFlags::E_pointer;
    AddNode(mGetAtChildren, Kind::E_arg, "Index", "int");
    mGetAtChildren->m_ScripterFunction = &TAV::LuaWrapper<&Root::APINode::Func__GetAt_Children>;
    mNode->Func__Add_Children(Root::APINode::Func__New());

    // Root.Text.Replace with its case flag's default.
    NodePtr text = AddNode(root, Kind::E_class, "Text");
    text->m_Flags = Root::Enum_APINodeFlags::E_struct;
    NodePtr replace = AddNode(text, Kind::E_function, "Replace", "String");
    replace->m_Flags = Root::Enum_APINodeFlags::E_static;
    for (const char* name : {"Text", "From", "To"}) AddNode(replace, Kind::E_arg, name, "String");
    AddNode(replace, Kind::E_arg, "CaseSensitive", "bool")->m_Default = String("true");
    replace->m_ScripterFunction = &TAV::LuaWrapper<&Root::Text::Func_Replace, true>;

    AddFindInstance(root);
    // A format class with its virtual GetPriority, as the format classes bind it.
    mFormatClass = AddNode(bench, Kind::E_class, "Format", "Root.Abstract");
    mAPI.RegisterType<Root::RFFilenames>("Bench.Format");
    NodePtr getPriority = AddNode(mFormatClass, Kind::E_function, "GetPriority", "int");
    AddNode(getPriority, Kind::E_arg, "Format", "Root.APINode");
    AddNode(getPriority, Kind::E_arg, "Other", "bool");
    getPriority->m_ScripterFunction = &TAV::LuaWrapper<&Root::RFFilenames::Func_GetPriority>;

    mScripter.RegisterType(mAPI.GetRootNode());
    TAV::gSuppressNativeCalls = false;
    lua_State* state = mScripter.mLuaState;
    TAV::LuaPushStrongPtr(state, mCounter, mClass);
    TAV::LuaSetField(state, "counter", true, true);
    lua_pushcfunction(state, &BareAdd);
    TAV::LuaSetField(state, "bareAdd", true, true);
    lua_pushcfunction(state, &BareStep);
    TAV::LuaSetField(state, "bareStep", true, true);
    lua_pushcfunction(state, &BareSet);
    TAV::LuaSetField(state, "bareSet", true, true);
    lua_pushcfunction(state, &BareAddVector3);
    TAV::LuaSetField(state, "bareAddVector3", true, true);
    lua_pushcfunction(state, &BareNewVector3);
    TAV::LuaSetField(state, "bareNewVector3", true, true);
    lua_newtable(state);
    TAV::LuaSetField(state, "plain", true, true);
    PushStepwiseAccess<false, false>(state, mCounter.Ptr());
    TAV::LuaSetField(state, "trivial", true, true);
    PushStepwiseAccess<true, false>(state, mCounter.Ptr());
    TAV::LuaSetField(state, "lookup", true, true);
    PushStepwiseAccess<true, true>(state, mCounter.Ptr());
    TAV::LuaSetField(state, "checked", true, true);
    PushTableAccess(state);
    TAV::LuaSetField(state, "tabled", true, true);
    TAV::LuaPushCPtr(state, &mRect, mRectClass);
    TAV::LuaSetField(state, "rect", true, true);
    lua_pushcfunction(state, &BareRectWidth);
    TAV::LuaSetField(state, "bareWidth", true, true);
    lua_pushcfunction(state, &BareTotal);
    TAV::LuaSetField(state, "bareTotal", true, true);
    lua_pushcfunction(state, &BareNewVariant);
    TAV::LuaSetField(state, "bareNewVariant", true, true);
    lua_pushcfunction(state, &BareVariantInt);
    TAV::LuaSetField(state, "bareVariantInt", true, true);
    lua_pushcfunction(state, &BareReplace);
    TAV::LuaSetField(state, "bareReplace", true, true);
    TAV::LuaPushStrongPtr(state, mCounter, mClass);
    AddBareMember(state, "Add", add, "BareAdd", &BareAdd);
    TAV::LuaPushStrongPtr(state, mCounter, mClass);
    AddBareMember(state, "Step", step, "BareStep", &BareStep);
    TAV::LuaPushCPtr(state, &mStream, mStreamClass);
    lua_pushvalue(state, -1);
    TAV::LuaSetField(state, "stream", true, true);
    AddBareMember(state, "WriteInt", writeInt, "BareWriteInt", &BareWriteInt);
    TAV::LuaPushCPtr(state, &mStream, mStreamClass);
    AddBareMember(state, "ReadInt", readInt, "BareReadInt", &BareReadInt);
    lua_pushcfunction(state, &RewindStream);
    TAV::LuaSetField(state, "rewind", true, true);
    TAV::LuaPushStrongPtr(state, mNode, mNodeClass);
    TAV::LuaSetField(state, "node", true, true);
    TAV::LuaPushStrongPtr(state, mOther, mNodeClass);
    TAV::LuaSetField(state, "other", true, true);
    TAV::LuaPushStrongPtr(state, mNode, mNodeClass);
    AddBareMember(state, "IsA", isA, "BareIsA", &BareIsA);
    TAV::LuaPushStrongPtr(state, mNode, mNodeClass);
    AddBareMember(state, "_GetAt_Children", mGetAtChildren, "BareGetAtChildren", &BareGetAtChildren);
    TAV::LuaPushStrongPtr(state, mCounter, mClass);
    AddBareMember(state, "Later", gLater, "BareLater", &BareLater);
    TAV::LuaPushStrongPtr(state, mFormat, mFormatClass);
    TAV::LuaSetField(state, "format", true, true);
    TAV::LuaPushStrongPtr(state, mFormat, mFormatClass);
    AddBareMember(state, "GetPriority", getPriority, "BareGetPriority", &BareGetPriority);
    PushScene(state);
  }
  // Root.Instance and Root.ObjectResource with FindInstance, its ID
  // defaulted.
  void AddFindInstance(const NodePtr& root) {
    gInstanceClass = AddNode(root, Kind::E_class, "Instance", "Root.Abstract");
    mAPI.RegisterType<Root::Instance>("Root.Instance");
    mResourceClass = AddNode(root, Kind::E_class, "ObjectResource", "Root.Abstract");
    mAPI.RegisterType<Root::ObjectResource>("Root.ObjectResource");
    mFind = AddNode(mResourceClass, Kind::E_function, "FindInstance", "Root.Instance");
    AddNode(mFind, Kind::E_arg, "Root", "Root.Abstract");
    AddNode(mFind, Kind::E_arg, "Instance", "Root.Instance");
    AddNode(mFind, Kind::E_arg, "Type", "Root.APINode");
    AddNode(mFind, Kind::E_arg, "Name", "String");
    AddNode(mFind, Kind::E_arg, "ID", "int")->m_Default = String("-1");
    mFind->m_ScripterFunction = &TAV::LuaWrapper<&Root::ObjectResource::Func_FindInstance, -1>;
  }
  // The scene as "scene" with its bare FindInstance, its root instance as
  // "sceneRoot", the class Root.Instance as "instanceClass".
  void PushScene(lua_State* state) {
    TAV::LuaPushStrongPtr(state, mScene->mInstances[0], gInstanceClass);
    TAV::LuaSetField(state, "sceneRoot", true, true);
    TAV::LuaPushStrongPtr(state, gInstanceClass, mNodeClass);
    TAV::LuaSetField(state, "instanceClass", true, true);
    TAV::LuaPushStrongPtr(state, mScene, mResourceClass);
    lua_pushvalue(state, -1);
    TAV::LuaSetField(state, "scene", true, true);
    AddBareMember(state, "FindInstance", mFind, "BareFindInstance", &BareFindInstance);
  }
  // The bare function as a member of the class of the value on top of the
  // stack (popped), found as its API member is: in the table of members of
  // the value's metatable, over a handle of the member's node. A first
  // access brings the table up to the registry's changes, which would
  // otherwise empty it at the first access of the run.
  static void AddBareMember(lua_State* state, const char* member, const NodePtr& node, const char* name,
                            lua_CFunction bare) {
    lua_getfield(state, -1, member);
    lua_pop(state, 1);
    lua_getmetatable(state, -1);
    lua_pushstring(state, "__index");
    lua_rawget(state, -2);
    if (!lua_getupvalue(state, -1, 2)) std::abort();
    TAV::LuaPushNodeHandle(state, node);
    lua_pushcclosure(state, bare, 1);
    lua_setfield(state, -2, name);
    lua_pop(state, 4);
  }
  ~World() { TAV::gAPI = nullptr; }

  // A Lua function of the loop body, compiled once.
  int Compile(const char* code) {
    lua_State* state = mScripter.mLuaState;
    if (luaL_loadstring(state, code) != LUA_OK) std::abort();
    return luaL_ref(state, LUA_REGISTRYINDEX);
  }
  void Run(int function) {
    lua_State* state = mScripter.mLuaState;
    lua_rawgeti(state, LUA_REGISTRYINDEX, function);
    if (lua_pcall(state, 0, 0, 0) != LUA_OK) std::abort();
  }

  TAV::API mAPI;
  NodePtr mClass;
  NodePtr mRectClass;
  NodePtr mStreamClass;
  Root::Rect mRect;
  Root::StreamMemory mStream;
  TAV::StrongPtr<Counter> mCounter = Counter::Func__New();
  NodePtr mNodeClass;
  NodePtr mNode = Root::APINode::Func__New();
  NodePtr mGetAtChildren;
  NodePtr mOther = Root::APINode::Func__New();
  NodePtr mResourceClass;
  NodePtr mFind;
  TAV::StrongPtr<Scene> mScene = TAV::NewObject<Scene>();
  NodePtr mFormatClass;
  TAV::StrongPtr<Root::RFFilenames> mFormat = Root::RFFilenames::Func__New();
  TAV::ScripterLua mScripter;
};

World& TheWorld() {
  static World* world = new World();  // lives to the end of the process
  return *world;
}

void Loop(benchmark::State& state, const char* name, const char* code) {
  World& world = TheWorld();
  int function = world.Compile(code);
  tavbench::Measure(state, name, [&] { world.Run(function); });
}

// The measured loops, in the order they run: the name a ratio refers to
// and the Lua code, a loop of 1000 calls.
const struct {
  const char* name;
  const char* code;
} kLoops[] = {
    {"api call", "local c = counter for i = 1, 1000 do c:Add(1) end"},
    {"bare call", "local c, add = counter, bareAdd for i = 1, 1000 do add(c, 1) end"},
    {"local api call", "local c = counter local add = c.Add for i = 1, 1000 do add(c, 1) end"},
    {"member bare call", "local c = counter for i = 1, 1000 do c:BareAdd(1) end"},
    {"property", "local c = counter for i = 1, 1000 do c.Value = c.Value + 1 end"},
    {"table field", "local t = plain t.Value = 0 for i = 1, 1000 do t.Value = t.Value + 1 end"},
    {"trivial access", "local u = trivial for i = 1, 1000 do u.Value = u.Value + 1 end"},
    {"lookup access", "local u = lookup for i = 1, 1000 do u.Value = u.Value + 1 end"},
    {"checked access", "local u = checked for i = 1, 1000 do u.Value = u.Value + 1 end"},
    {"table access", "local u = tabled for i = 1, 1000 do u.Value = u.Value + 1 end"},
    {"range call", "local c = counter for i = 1, 1000 do c:Step(1) end"},
    {"bare range", "local c, step = counter, bareStep for i = 1, 1000 do step(c, 1) end"},
    {"member bare range", "local c = counter for i = 1, 1000 do c:BareStep(1) end"},
    {"bare property", "local c = counter for i = 1, 1000 do c.BareValue = c.BareValue + 1 end"},
    {"bare property setter", "local c = counter for i = 1, 1000 do c.BareValue = i end"},
    {"bare property field", "local r = rect for i = 1, 1000 do r.BareWidth = i end"},
    {"bare property static", "local k = Bench.Counter for i = 1, 1000 do k.BareTotal = i end"},
    {"constructor", "local new = Root.Vector3._New2 for i = 1, 1000 do new(i, 2, 3) end"},
    {"bare constructor", "local new = bareNewVector3 for i = 1, 1000 do new(i, 2, 3) end"},
    {"vector add",
     "local add, a, b = Root.Vector3.Add, Root.Vector3._New2(1, 2, 3), Root.Vector3._New2(4, 5, 6)"
     " for i = 1, 1000 do add(a, b) end"},
    {"bare vector add",
     "local add, a, b = bareAddVector3, Root.Vector3._New2(1, 2, 3), Root.Vector3._New2(4, 5, 6)"
     " for i = 1, 1000 do add(a, b) end"},
    {"setter", "local c = counter for i = 1, 1000 do c.Value = i end"},
    {"bare setter", "local c, set = counter, bareSet for i = 1, 1000 do set(c, i) end"},
    {"field setter", "local r = rect for i = 1, 1000 do r.Width = i end"},
    {"bare field", "local r, set = rect, bareWidth for i = 1, 1000 do set(r, i) end"},
    {"static setter", "local k = Bench.Counter for i = 1, 1000 do k.Total = i end"},
    {"bare static", "local set = bareTotal for i = 1, 1000 do set(i) end"},
    {"stream write", "local s = stream rewind(s) for i = 1, 1000 do s:WriteInt(i) end"},
    {"bare stream write", "local s = stream rewind(s) for i = 1, 1000 do s:BareWriteInt(i) end"},
    {"stream read", "local s = stream rewind(s) for i = 1, 1000 do s:ReadInt() end"},
    {"bare stream read", "local s = stream rewind(s) for i = 1, 1000 do s:BareReadInt() end"},
    {"variant round trip", "local new = Root.Variant._New6 for i = 1, 1000 do local v = new(i) local n = v.Int end"},
    {"bare variant round trip",
     "local new, int = bareNewVariant, bareVariantInt for i = 1, 1000 do local v = new(i) local n = int(v) end"},
    {"node getter", "local n, s = node for i = 1, 1000 do s = n.Name end"},
    {"bare node getter", "local n, s = node for i = 1, 1000 do s = n.BareName end"},
    {"node method", "local n, o = node, other for i = 1, 1000 do o:IsA(n) end"},
    {"bare node method", "local n, o = node, other for i = 1, 1000 do o:BareIsA(n) end"},
    {"text replace", "local replace, s = Root.Text.Replace, 'banana' for i = 1, 1000 do replace(s, 'a', 'b') end"},
    {"bare text replace", "local replace, s = bareReplace, 'banana' for i = 1, 1000 do replace(s, 'a', 'b') end"},
    {"find instance",
     "local r, root, class = scene, sceneRoot, instanceClass for i = 1, 1000 do r:FindInstance(root, root, class, "
     "'Lamp') end"},
    {"bare find instance",
     "local r, root, class = scene, sceneRoot, instanceClass for i = 1, 1000 do r:BareFindInstance(root, root, class, "
     "'Lamp') end"},
    {"format member", "local f, n = format, node for i = 1, 1000 do f:GetPriority(n, 0) end"},
    {"bare format member", "local f, n = format, node for i = 1, 1000 do f:BareGetPriority(n, 0) end"},
    {"accessor", "local n = node for i = 1, 1000 do n:_GetAt_Children(0) end"},
    {"bare accessor", "local n = node for i = 1, 1000 do n:BareGetAtChildren(0) end"},
    {"callback maker", "local c = counter for i = 1, 1000 do c:Later(1) end"},
    {"bare callback maker", "local c = counter for i = 1, 1000 do c:BareLater(1) end"},
};

}  // namespace

int main(int argc, char** argv) {
  for (const auto& loop : kLoops)
    benchmark::RegisterBenchmark(loop.name, [loop](benchmark::State& state) { Loop(state, loop.name, loop.code); })
        ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Every kind of entry beside its bare pair, one table.
  const tavbench::RatioRow kRows[] = {
      {"function", "API function in a local / bare lua_CFunction in a local", "local api call", "bare call", "<= 1.3x"},
      {"function", "c:Add(1) / bare lua_CFunction as a member", "api call", "member bare call", "<= 1.3x"},
      {"function", "c:Add(1) / bare lua_CFunction in a local", "api call", "bare call"},
      {"function", "Root.Vector3.Add(a, b) / bare, owned sum pushed", "vector add", "bare vector add"},
      {"function", "stream:WriteInt(i) / bare as a member", "stream write", "bare stream write"},
      {"function", "stream:ReadInt() / bare as a member", "stream read", "bare stream read"},
      {"function", "node:IsA(other) / bare as a member", "node method", "bare node method", "<= 1.3x"},
      {"function", "Root.Text.Replace(s, 'a', 'b') / bare", "text replace", "bare text replace", "<= 1.3x"},
      {"function", "format:GetPriority(node, 0) / bare as a member", "format member", "bare format member", "<= 1.3x"},
      {"range", "c:Step(1), default taken / bare as a member", "range call", "member bare range"},
      {"range", "c:Step(1), default taken / bare in a local", "range call", "bare range"},
      {"range", "resource:FindInstance(o, p, c, n) / bare as a member", "find instance", "bare find instance"},
      {"getter", "node.Name / bare getter", "node getter", "bare node getter"},
      {"getter+setter", "c.Value = c.Value + 1 / table field", "property", "table field"},
      {"getter+setter", "c.Value = c.Value + 1 / bare property entries", "property", "bare property"},
      {"getter+setter", "bare property entries / table field", "bare property", "table field"},
      {"getter+setter", "trivial C __index/__newindex / table field", "trivial access", "table field"},
      {"getter+setter", "+ kept-member lookup / trivial C __index/__newindex", "lookup access", "trivial access"},
      {"getter+setter", "+ class test / + kept-member lookup", "checked access", "lookup access"},
      {"getter+setter", "c.Value = c.Value + 1 / + class test", "property", "checked access"},
      {"getter+setter", "c.Value = c.Value + 1 / trivial C __index/__newindex", "property", "trivial access",
       "<= 1.7x"},
      {"getter+setter", "__index/__newindex a table / table field", "table access", "table field"},
      {"setter", "c.Value = i / bare property setter", "setter", "bare property setter"},
      {"setter", "c.Value = i / bare in a local", "setter", "bare setter"},
      {"setter", "rect.Width = w / bare property setter", "field setter", "bare property field"},
      {"setter", "rect.Width = w / bare in a local", "field setter", "bare field"},
      {"setter", "process-wide setter / bare property setter", "static setter", "bare property static"},
      {"setter", "process-wide setter / bare in a local", "static setter", "bare static"},
      {"accessor", "node:_GetAt_Children(0) / bare as a member", "accessor", "bare accessor"},
      {"constructor", "Root.Vector3._New2 / bare, owned copy pushed", "constructor", "bare constructor"},
      {"constructor+getter", "Root.Variant._New6(i).Int / bare", "variant round trip", "bare variant round trip"},
      {"callback maker", "c:Later(1) / bare as a member, callback pushed", "callback maker", "bare callback maker"},
  };
  tavbench::PrintRatioTable("Root call figures: an entry's call beside its bare pair", kRows);
  return 0;
}
