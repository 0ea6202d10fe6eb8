// The script faces of the Game configuration and its canvas entries: the
// defaults, the lent and copied vectors, the render groups renumbered by
// every change, the physics class by node and by URI, and the arrays of
// canvases and sprite poses, driven from Lua on the live script host.
#include <gtest/gtest.h>

#include <string>

#include "GameLuaHost.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/scene/Scene.h"

namespace tavtest {
namespace config_binding {

using TAV::StrongPtr;

class GameConfigLua : public GameLuaHost {
 protected:
  void SetUp() override {
    GameLuaHost::SetUp();
    mConfig = Game::Config::Func__New();
    SetGlobal("config", mConfig, mConfig->GetType().lock());
  }
  void TearDown() override {
    mConfig = nullptr;
    GameLuaHost::TearDown();
  }
  std::string Orders() {
    std::string text;
    for (const Game::RenderGroup& group : mConfig->m_RenderGroups) text += std::to_string(group.m_OrderIndex);
    return text;
  }

  StrongPtr<Game::Config> mConfig;
};

TEST_F(GameConfigLua, ANewConfigurationReadsItsDefaults) {
  EXPECT_EQ(Try("local c = Game.Config._New() "
                "assert(c.CursorHitTestFramerate == 30 and c.VRScale == 100) "
                "assert(c.VROffset.X == 0 and c.VROffset.Y == 0 and c.VROffset.Z == 0) "
                "assert(c.DefaultAxisX.X == 32 and c.DefaultAxisX.Y == 0 and c.DefaultAxisY.Y == 32) "
                "assert(c.DefaultAxisZ.Z == 32 and c.DefaultAxisZ.X == 0) "
                "assert(c:_Size_Canvases() == 0 and c:_Size_Keybinds() == 0) "
                "assert(c:_Size_SpritePoses() == 0 and c:_Size_RenderGroups() == 0)"),
            "");
}

TEST_F(GameConfigLua, AVectorReadIsTheConfigurationsOwnAndOneAssignedIsCopied) {
  ASSERT_EQ(Try("local y = config.DefaultAxisY y.X = 5 "
                "local v = Root.Vector3(1, 2, 3) config.DefaultAxisZ = v v.X = 9"),
            "");
  EXPECT_EQ(mConfig->m_DefaultAxisY.m_X, 5.f);
  EXPECT_EQ(mConfig->m_DefaultAxisZ.m_X, 1.f);
  EXPECT_EQ(mConfig->m_DefaultAxisZ.m_Z, 3.f);
}

TEST_F(GameConfigLua, RenderGroupsAreRenumberedByEveryChange) {
  // None, Neighbor, Group, NeighborGroup, Group: a neighbouring group shares
  // the number of the group after it.
  ASSERT_EQ(Try("for i, sorting in ipairs({0, 3, 1, 2, 1}) do local g = Game.RenderGroup._New() "
                "g.Name = 'g' .. i g.Sorting = sorting config:_Add_RenderGroups(g) end"),
            "");
  EXPECT_EQ(Orders(), "01122");
  ASSERT_EQ(Try("config:_RemoveAt_RenderGroups(0)"), "");
  EXPECT_EQ(Orders(), "0011");
  // The script reads the numbers the configuration gave, not its own.
  EXPECT_EQ(Try("assert(config:_GetAt_RenderGroups(3).OrderIndex == 1)"), "");
  // An insert past the end appends and renumbers all the same.
  ASSERT_EQ(Try("local g = Game.RenderGroup._New() g.Name = 'last' g.Sorting = 1 "
                "config:_InsertAt_RenderGroups(99, g)"),
            "");
  EXPECT_EQ(Orders(), "00112");
  EXPECT_EQ(mConfig->m_RenderGroups.back().m_Name, "last");
  EXPECT_EQ(mConfig->m_RenderGroupIndex.Func_Get("last"), 4);
}

TEST_F(GameConfigLua, OfTwoGroupsOfOneNameTheLaterIsFound) {
  ASSERT_EQ(Try("local a = Game.RenderGroup._New() a.Name = 'same' local b = Game.RenderGroup._New() "
                "b.Name = 'other' config.RenderGroups = {a, b, a}"),
            "");
  EXPECT_EQ(mConfig->m_RenderGroupIndex.Func_Get("same"), 2);
  EXPECT_EQ(mConfig->m_RenderGroupIndex.Func_Get("other"), 1);
}

TEST_F(GameConfigLua, PhysicsIsANodeKeptByItsURI) {
  ASSERT_EQ(Try("config.Physics = Game.Scene assert(config.Physics == config:_Get_Physics())"), "");
  EXPECT_EQ(mConfig->m_PhysicsURI, "Game.Scene");
  EXPECT_EQ(mConfig->m_Physics.lock().Ptr(), mAPI->Find("Game.Scene").Ptr());
  // A reference gone is found again by the text it was set with.
  mConfig->m_Physics.reset();
  EXPECT_EQ(Try("config.Physics = config.Physics"), "");
  EXPECT_EQ(mConfig->m_Physics.lock().Ptr(), mAPI->Find("Game.Scene").Ptr());
  ASSERT_EQ(Try("config.Physics = Root.null"), "");
  EXPECT_EQ(mConfig->m_PhysicsURI, "");
  EXPECT_FALSE(mConfig->Get_Physics().lock());
}

TEST_F(GameConfigLua, CanvasEntriesAreCopiedInAndMatchedWhole) {
  const StrongPtr<Game::SceneResource> scene = Game::SceneResource::Func__New();
  SetGlobal("scene", scene, scene->GetType().lock());
  const LuaCase cases[] = {
      {"local e = Game.ConfigCanvas._New() assert(e.ControlName == '' and e:_Size_Scenes() == 0)", ""},
      {"local e = Game.ConfigCanvas._New() e.ControlName = 'canvas' e:_Add_Scenes(scene) "
       "config:_Add_Canvases(e) e.ControlName = 'changed' e:_Clear_Scenes() "
       "assert(config:_GetAt_Canvases(0).ControlName == 'canvas' and config:_GetAt_Canvases(0):_Size_Scenes() == 1)",
       ""},
      // Same name, other scenes: not the entry stored.
      {"local e = Game.ConfigCanvas._New() e.ControlName = 'canvas' config:_Remove_Canvases(e) "
       "assert(config:_Size_Canvases() == 1)",
       ""},
      {"local e = Game.ConfigCanvas._New() e.ControlName = 'canvas' e:_Add_Scenes(scene) "
       "config:_Remove_Canvases(e) assert(config:_Size_Canvases() == 0)",
       ""},
      {"config:_Add_SpritePoses('first') config:_Add_SpritePoses('last') "
       "assert(config:_GetBackAt_SpritePoses(0) == 'last' and config:_GetBackAt_SpritePoses(1) == 'first')",
       ""},
      {"assert(Game.ConfigCanvas._Clone == nil)", ""},
  };
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

// The default camera lives inside the configuration: read, it is the
// configuration's own camera; assigned, the camera given is copied whole
// into it through either of its two setter nodes, and the configuration
// keeps nothing of the script's. What is assigned is read as a structure,
// as the reference the property lends is: a camera object is refused.
TEST_F(GameConfigLua, TheDefaultCameraIsLentAndCopiedInto) {
  ExpectLua({
      {"local c = config.DefaultCamera c.Distance = 250 c.TargetOffset.X = 4 "
       "assert(config:_Get_DefaultCamera().Distance == 250) "
       "assert(getmetatable(c).__name == 'Class__CPtr__Game__Camera', getmetatable(c).__name)",
       ""},
      {"local other = Game.Config._New() local cam = other.DefaultCamera cam.Distance = 7 cam.Name = 'Eye' "
       "config.DefaultCamera = cam cam.Distance = 8 cam.TargetOffset.X = 1 "
       "assert(config.DefaultCamera.Distance == 7 and config.DefaultCamera.Name == 'Eye')",
       ""},
      {"local other = Game.Config._New() other.DefaultCamera.RangeFar = 64 other.DefaultCamera.Name = 'Eye' "
       "other.DefaultCamera.Distance = 7 config:_Set_DefaultCamera(other.DefaultCamera) "
       "other.DefaultCamera.RangeFar = 1",
       ""},
      {"config.DefaultCamera = Game.Camera._New()",
       "Value of type 'Game.Camera' expected; found: Class__StrongPtr__Game__Camera"},
      {"config.DefaultCamera = Root.Vector3(1, 2, 3)",
       "Value of type 'Game.Camera' expected; found: Class__NewCPtr__Root__Vector3"},
      {"config:_Set_DefaultCamera()",
       "Setter function 'Game::Config::DefaultCamera' expected 1 argument, but 0 was provided."},
  });
  EXPECT_EQ(mConfig->m_DefaultCamera.m_Distance, 7.f);
  EXPECT_EQ(mConfig->m_DefaultCamera.m_RangeFar, 64.f);
  EXPECT_EQ(mConfig->m_DefaultCamera.m_TargetOffset.m_X, 0.f);
  EXPECT_EQ(mConfig->m_DefaultCamera.m_Name, String("Eye"));
}

}  // namespace config_binding
}  // namespace tavtest
