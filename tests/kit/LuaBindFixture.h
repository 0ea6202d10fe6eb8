#pragma once
// A live Lua state over the small test registry, with native classes bound
// to its actor, player and point nodes and to "Root.Variant", and what the
// binding tests do with it: run Lua, call native code in a protected call,
// read the error it raised.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <functional>

#include "base/Abstract.h"
#include "engine/lua/LuaProtect.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/LuaVariant.h"
#include "kit/LuaHost.h"

namespace tavtest {

// A structure that counts its live instances, so tests see copies freed by
// their destructor.
struct Point {
  Point() { ++sLive; }
  Point(float x, float y) : X(x), Y(y) { ++sLive; }
  Point(const Point& other) : X(other.X), Y(other.Y) { ++sLive; }
  Point& operator=(const Point&) = default;
  ~Point() { --sLive; }
  bool operator==(const Point& other) const { return X == other.X && Y == other.Y; }
  void Serialize(TAV::Serial*) {}
  float X = 0;
  float Y = 0;
  static inline int sLive = 0;
  static inline TAV::WeakPtr<Root::APINode> sType;
};

class Actor : public TAV::ApiObject<Actor> {
 public:
  Point m_Spot;
  TAV::Array<Point> m_Path;
};
class Player : public TAV::ApiObject<Player, Actor> {};

class LuaBind : public LuaHost {
 protected:
  void SetUp() override {
    LuaHost::SetUp();
    AddNode(mRoot, Kind::E_class, "Variant");
    mAPI->RegisterStruct<Root::Variant>("Root.Variant");
    mAPI->RegisterType<Actor>("Game.Actor");
    mAPI->RegisterType<Player>("Game.Player");
    mAPI->RegisterStruct<Point>("Game.Point");
    mScripter->RegisterType(mAPI->GetRootNode());
    mVariantType = Node("Root.Variant");
  }
  void TearDown() override {
    Root::Variant::sType.reset();
    LuaHost::TearDown();  // closes the Lua state, which collects every value
    EXPECT_EQ(Point::sLive, 0);
  }

  // Runs the Lua code, which must not fail.
  void Run(const char* code) { ASSERT_EQ(luaL_dostring(mLua, code), LUA_OK) << lua_tostring(mLua, -1); }
  // Puts the result of the Lua expression on top of the stack.
  void Eval(const String& expression) { Run(("return " + expression).c_str()); }

  // Runs body in a protected call with the top `arguments` values; the
  // message of the error it raised, empty when none. The stack keeps
  // `results` values from the body.
  String Protected(const std::function<int(lua_State*)>& body, int arguments = 0, int results = 0) {
    if (TAV::LuaProtectedCall(mLua, arguments, results, body)) return String();
    String message = lua_tostring(mLua, -1);
    lua_pop(mLua, 1);
    return message;
  }

  TAV::StrongPtr<Actor> NewActor() { return Actor::Func__New(); }
  TAV::StrongPtr<Player> NewPlayer() { return Player::Func__New(); }

  NodePtr mVariantType;
};

}  // namespace tavtest
