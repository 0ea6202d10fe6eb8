/*
 * Builds a small tree of API nodes, mirrors it into Lua and offers two ways to run code against
 * it. SetUp adds the nodes first, then registers the whole tree from its root, and last publishes
 * a live robot as a global. Native functions carry a wrapper in m_ScripterFunction, scripted ones
 * a Lua script in m_Script; the two Add helpers differ only there. RunLines goes through a
 * ScriptContext, while TryLua runs directly on the Lua state.
 */
#include "engine/lua/MirrorFixture.h"

#include "engine/lua/ScriptContext.h"

namespace tavtest {

namespace {

// The property Game.Robot.Power through hand-written wrappers, as the
// member access runs them: the setter's value at index 3.
int GetPower(lua_State* state, void* instance) {
  // The void pointer goes back through TAV::Abstract first, since a static_cast from void is valid
  // only to the type the pointer was made from; the step down to Robot then adjusts it if needed.
  lua_pushinteger(state, static_cast<Robot*>(static_cast<TAV::Abstract*>(instance))->m_Power);
  return 1;
}
int SetPower(lua_State* state, void* instance) {
  static_cast<Robot*>(static_cast<TAV::Abstract*>(instance))->m_Power =
      static_cast<int>(TAV::LuaPullInteger(state, 3));
  return 0;
}

}  // namespace

void Mirror::SetUp() {
  LuaBind::SetUp();
  // As once a script has run: wrappers call their bodies.
  TAV::gSuppressNativeCalls = false;
  AddFunction(mRoot, "Twice", "int", &TAV::LuaWrapper<&Twice>);
  AddNode(Node("Root.Twice"), Kind::E_arg, "value", "int");
  AddFunction(mGame, "Shout", "int", &TAV::LuaWrapper<&Shout>);
  NodePtr sub = AddNode(mGame, Kind::E_namespace, "Sub");
  AddFunction(sub, "Hello", "int", &TAV::LuaWrapper<&Shout>);

  mRobotClass = AddNode(mGame, Kind::E_class, "Robot", "Root.Abstract");
  // Ties the C++ class to the node of that path, which was added just above.
  mAPI->RegisterType<Robot>("Game.Robot");
  NodePtr boost = AddFunction(mRobotClass, "Boost", "int", &TAV::LuaWrapper<&Robot::Boost>);
  AddNode(boost, Kind::E_arg, "amount", "int");
  AddFunction(mRobotClass, "end", "int", &TAV::LuaWrapper<&Robot::End>);
  NodePtr power = AddNode(mRobotClass, Kind::E_property, "Power", "int");
  power->m_ScripterFunction = &GetPower;
  power->m_ScripterSetter = &SetPower;
  AddNode(mRobotClass, Kind::E_enum, "Gear");
  AddNode(Node("Game.Robot.Gear"), Kind::E_const, "Low");
  AddNode(Node("Game.Robot.Gear"), Kind::E_const, "High");
  AddNode(mRobotClass, Kind::E_class, "Part", "Root.Abstract");

  NodePtr add = AddScripted(mApp, "Add", "int", "return a + b");
  AddNode(add, Kind::E_arg, "a", "int");
  // Only b has a default, written as text: with a = 5 alone the sum is 15.
  AddNode(add, Kind::E_arg, "b", "int")->m_Default = "10";
  // The factor shows the order of arguments: 1 and 2 give 12, swapped they give 21.
  NodePtr pair = AddScripted(mApp, "Pair", "int", "return a * 10 + b");
  AddNode(pair, Kind::E_arg, "a", "int");
  AddNode(pair, Kind::E_arg, "b", "int");
  // Declares no type yet returns 5; Silent below is the reverse, an int function that returns
  // nothing.
  AddScripted(mApp, "Quiet", "", "return 5");
  AddScripted(mApp, "Silent", "int", "local n = 1");
  AddScripted(mApp, "Slow", "int", "pause()\nreturn 7");

  mThing = AddNode(mApp, Kind::E_class, "Thing", "Root.Abstract", Flag{}, Generated::E_user);
  AddNode(mThing, Kind::E_property, "Health", "int", Flag{}, Generated::E_user);
  NodePtr tags = AddNode(mThing, Kind::E_property, "Tags", "int", Flag::E_array | Flag::E_scripted, Generated::E_user);
  for (auto [name, code] :
       {std::pair{"Tags_Add", Generated::E_arrayer_add}, std::pair{"Tags_Size", Generated::E_arrayer_size}}) {
    NodePtr accessor = AddNode(mThing, Kind::E_function, name, "", Flag{}, code);
    // Links the accessor to the array property it serves; only Tags_Add takes a value.
    accessor->m_CloneSource = tags;
    if (code == Generated::E_arrayer_add) AddNode(accessor, Kind::E_arg, "value", "int");
  }
  NodePtr heal = AddScripted(mThing, "Heal", "", "this.Health = this.Health + amount");
  AddNode(heal, Kind::E_arg, "amount", "int");
  mThing->Func__SetAt_GeneratedFunctions(
      0, AddNode(mThing, Kind::E_function, "_New", "App.Thing", Flag{}, Generated::E_constructor));
  AddNode(mApp, Kind::E_class, "Bare", "Root.Abstract", Flag{}, Generated::E_user);

  // Comes after the nodes above, so that this one call covers them all.
  mScripter->RegisterType(mAPI->GetRootNode());
  mRobot = Robot::Func__New();
  TAV::LuaPushStrongPtr(mLua, mRobot, mRobotClass);
  TAV::LuaSetField(mLua, "robot", true, true);
}

void Mirror::TearDown() {
  // Released before the base teardown, like the nodes after it.
  mRobot = nullptr;
  mRobotClass = mThing = nullptr;
  LuaBind::TearDown();
}

NodePtr Mirror::AddFunction(const NodePtr& parent, const String& name, const String& type,
                            Root::APINode::ScripterFunction wrapper) {
  NodePtr function = AddNode(parent, Kind::E_function, name, type);
  function->m_ScripterFunction = wrapper;
  return function;
}

NodePtr Mirror::AddScripted(const NodePtr& parent, const String& name, const String& type, const String& code) {
  NodePtr function = AddNode(parent, Kind::E_function, name, type);
  function->m_Script = LuaScript(code);
  return function;
}

Root::Variant Mirror::RunLines(TAV::Array<String> lines) {
  TAV::ScriptContext context(TAV::gEngine);
  Execute(context, std::move(lines));
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the result
  // is returned even after a failure.
  EXPECT_FALSE(context.mFailed) << context.mFailedLine;
  return context.mReturn;
}

String Mirror::TryLua(const char* code) {
  // Syntax errors and runtime errors both end up below, as the call loads the code and then runs
  // it protected.
  if (luaL_dostring(mLua, code) == LUA_OK) {
    lua_settop(mLua, 0);
    return String();
  }
  // Copied before the stack is cleared, because Lua may free the text once it is popped.
  String message = lua_tostring(mLua, -1);
  lua_settop(mLua, 0);
  return message;
}

}  // namespace tavtest
