#pragma once
// What every physics back-end's script face shares, from Lua: the
// interface's functions with their argument counts (the three without
// arguments make no count test), the property before the object in
// SetPhysicsProperty, IsLocked as an integer and the vectors read as copies
// the script owns, on a back-end of the class given ("PhysicsBox2D.Physics")
// in a scene with one object.
#include <gtest/gtest.h>

#include <string>

#include "plugins/game/GameLuaHost.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/scene/Scene.h"

namespace tavtest {

template <class BackEnd>
class BackEndLuaHost : public GameLuaHost {
 protected:
  explicit BackEndLuaHost(RegisteredPlugin plugin) : GameLuaHost({plugin}) {}

  // A scene with a back-end made by its factory, linked both ways, and one
  // object in it: the globals `physics` and `o`.
  void SetUp() override {
    GameLuaHost::SetUp();
    mScene = Game::Scene::Func__New();
    mPhysics = BackEnd::Func__New();
    mPhysics->m_Scene = mScene;
    mScene->m_Physics = mPhysics;
    mObject = Game::Object::Func__New();
    mScene->Func__Add_Children(mObject);
    SetGlobal("physics", mPhysics, mPhysics->GetType().lock());
    SetGlobal("o", mObject, mObject->GetType().lock());
  }
  void TearDown() override {
    mObject = nullptr;
    mScene = nullptr;
    mPhysics = nullptr;
    GameLuaHost::TearDown();
  }

  void ExpectTheInterfacesFace(const std::string& className) {
    const std::string native = className.substr(0, className.find('.')) + "::Physics::";
    EXPECT_EQ(Try("physics:SetPosition(o)"),
              "Function '" + native + "SetPosition' expected 2 argument(s), but 1 was provided.");
    EXPECT_EQ(Try("physics:GetPosition()"),
              "Function '" + native + "GetPosition' expected 1 argument(s), but 0 was provided.");
    EXPECT_EQ(Try("physics:Step(1, 2, 3) "
                  "assert(physics:IsLocked(1, 2) == 0 and math.type(physics:IsLocked()) == 'integer') "
                  "assert(physics:GetGravity(1, 2, 3) ~= nil)"),
              "");
    // The property first: the object in its place is no integer.
    EXPECT_EQ(Try("physics:SetPhysicsProperty(o, 1)"), "Integer value expected; found: Class__StrongPtr__Game__Object");
    EXPECT_EQ(Try("physics:SetPhysicsProperty(1, o)"), "");
    EXPECT_EQ(Try("local v = physics:GetPosition(o) local x = v.X v.X = x + 1234 "
                  "assert(physics:GetPosition(o).X == x, 'a copy') "
                  "local g = physics:GetGravity() local y = g.Y g.Y = y + 5 "
                  "assert(physics:GetGravity().Y == y, 'a copy')"),
              "");
  }

  TAV::StrongPtr<Game::Scene> mScene;
  TAV::StrongPtr<BackEnd> mPhysics;
  TAV::StrongPtr<Game::Object> mObject;
};

}  // namespace tavtest
