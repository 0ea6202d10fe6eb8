#pragma once
// The small test registry mirrored in Lua, with what the member-access and
// call tests need beside the bound classes of the binding tests: a native
// class Game.Robot with wrapped members (one named like a Lua keyword), a
// nested namespace, functions under Root, Game and App, scripted App
// functions with and without defaults, and an application class App.Thing
// with user properties.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <vector>

#include "bind/LuaWrappers.h"
#include "engine/lua/LuaNames.h"
#include "kit/LogCapture.h"
#include "kit/LuaBindFixture.h"

namespace tavtest {

class Robot : public TAV::ApiObject<Robot> {
 public:
  int Boost(int amount) { return m_Power += amount; }
  int End() const { return -1; }
  int m_Power = 1;
};

inline int Twice(int value) { return value * 2; }
inline int Shout() { return 3; }

class Mirror : public LuaBind {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A function node with the wrapper, or the Lua script `code`.
  NodePtr AddFunction(const NodePtr& parent, const String& name, const String& type,
                      Root::APINode::ScripterFunction wrapper);
  NodePtr AddScripted(const NodePtr& parent, const String& name, const String& type, const String& code);

  // Runs the Lua lines in a bare context, which must not fail; gives the
  // returned value.
  Root::Variant RunLines(TAV::Array<String> lines);
  // Runs the Lua code outside any script run; the error message, or empty.
  String TryLua(const char* code);

  TAV::StrongPtr<Robot> mRobot;
  NodePtr mRobotClass;
  NodePtr mThing;
};

}  // namespace tavtest
