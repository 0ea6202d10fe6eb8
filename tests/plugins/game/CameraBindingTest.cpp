// The script face of cameras: their own properties with the conversions of
// their kinds, the drawing members' counts, the factory and the clone, and
// the members cameras and views name again from Game.Object, driven from
// Lua on the live script host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLuaHost.h"
#include "RecordingPhysics.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"

namespace tavtest {
namespace camera_binding {

using GameCameraLua = GameLuaHost;

TEST_F(GameCameraLua, ANewCameraReadsItsDefaults) {
  EXPECT_EQ(Try("local c = Game.Camera._New() "
                "assert(c.Clearing == 3 and c.Projection == 0 and c.RangeNear == 32 and c.RangeFar == 8192) "
                "assert(c.Distance == 600 and math.abs(c.FieldOfView - math.pi / 2) < 1e-6) "
                "assert(c.VRForcePerspective == 0 and c.VRClampOrientation == 1) "
                "local b = c.BackgroundColor assert(b.Red == 0 and b.Alpha == 0) "
                "assert(c.TargetOffset.X == 0 and c.VectorUp.Z == 0)"),
            "");
}

TEST_F(GameCameraLua, PropertiesTravelByTheirKinds) {
  const LuaCase cases[] = {
      // A flag reads as 0 or 1, which a Lua condition takes as true alike.
      {"local c = Game.Camera._New() c.VRClampOrientation = false "
       "assert(c.VRClampOrientation == 0 and c:_Branch_VRClampOrientation() == 0)",
       ""},
      {"local c = Game.Camera._New() c.VRForcePerspective = 2 "
       "assert(c.VRForcePerspective == 1 and c:_Branch_VRForcePerspective() == 1)",
       ""},
      // An enumeration is stored unchecked.
      {"local c = Game.Camera._New() c.Projection = 5 assert(c.Projection == 5 and c:_Get_Projection() == 5)", ""},
      {"local c = Game.Camera._New() c:_Set_Clearing(1) assert(c.Clearing == 1)", ""},
      // A vector read is the camera's own; a colour assigned is copied.
      {"local c = Game.Camera._New() local t = c.TargetOffset t.X = 3 assert(c.TargetOffset.X == 3)", ""},
      {"local c = Game.Camera._New() local k = Root.ColorHDR(1, 0.5, 0.25, 1) c.BackgroundColor = k k.Red = 0 "
       "assert(c.BackgroundColor.Red == 1 and c.BackgroundColor.Green == 0.5)",
       ""},
      {"local c = Game.Camera._New() c:_Set_RangeFar(100) c.Distance = 12 "
       "assert(c:_Get_RangeFar() == 100 and c:_Get_Distance() == 12)",
       ""},
      {"Game.Camera._New().BackgroundColor = Root.Vector3(1, 2, 3)", nullptr},
      {"Game.Camera._New():_Set_FieldOfView()",
       "Setter function 'Game::Camera::FieldOfView' expected 1 argument, but 0 was provided."},
      {"Game.Camera._New():_Set_VectorUp(Root.Vector3(), 2)",
       "Setter function 'Game::Camera::VectorUp' expected 1 argument, but 2 was provided."},
  };
  for (const LuaCase& c : cases) {
    const std::string error = Try(c.code);
    if (c.error) {
      EXPECT_EQ(error, c.error) << c.code;
    } else {
      // A value of another kind is refused by its conversion.
      EXPECT_NE(error, "") << c.code;
    }
  }
}

TEST_F(GameCameraLua, DrawingMembersCountTheirArgumentsAndTheFactoryTakesNone) {
  const LuaCase cases[] = {
      {"Game.Camera._New():Draw()", "Function 'Game::Camera::Draw' expected 1 argument(s), but 0 was provided."},
      {"Game.Camera._New():Draw(1, 2)", "Function 'Game::Camera::Draw' expected 1 argument(s), but 2 was provided."},
      {"Game.Camera._New():DrawProcess()",
       "Function 'Game::Camera::DrawProcess' expected 1 argument(s), but 0 was provided."},
      // Tick and the factory ignore the values they are given.
      {"Game.Camera._New():Tick(1, 2)", ""},
      {"local c = Game.Camera._New(1, 2) "
       "assert(getmetatable(c).__name == 'Class__StrongPtr__Game__Camera', getmetatable(c).__name)",
       ""},
      {"local c = Game.Camera._New() c.Distance = 5 c.TargetOffset.Y = 2 local d = c:_Clone() "
       "assert(d ~= c and d.Distance == 5 and d.TargetOffset.Y == 2) d.Distance = 1 assert(c.Distance == 5)",
       ""},
  };
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

// The render group and the physics properties a camera or a view names
// again are its own nodes: each stores what it is given and tells the
// scene's back-end nothing, while Game.Object's node, given the same
// object, tells it.
TEST_F(GameCameraLua, MembersNamedAgainStoreWithoutTellingTheBackEnd) {
  const TAV::StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  const TAV::StrongPtr<RecordingPhysics> physics = RecordingPhysics::Func__New();
  scene->m_Physics = physics;
  const TAV::StrongPtr<Game::Camera> camera = Game::Camera::Func__New();
  const TAV::StrongPtr<Game::View> view = Game::View::Func__New();
  camera->m_Name = "camera";
  view->m_Name = "view";
  scene->Func__Add_Children(camera);
  scene->Func__Add_Children(view);
  physics->mCalls.clear();
  SetGlobal("camera", camera, camera->GetType().lock());
  SetGlobal("view", view, view->GetType().lock());
  for (const char* name : {"camera", "view"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Try(std::string("local x = ") + name +
                  " for _, p in ipairs({'PhysicsDensity', 'PhysicsFriction', 'PhysicsRestitution', "
                  "'PhysicsVelocityDamping', 'PhysicsRotationDamping', 'PhysicsInertiaMultiplier', "
                  "'PhysicsMaximumVelocity', 'PhysicsMaximumRotation', 'PhysicsGravityFactor'}) do "
                  "x[p] = 0.25 assert(x[p] == 0.25, p) end "
                  // Enumerations and flags unchecked, booleans as 0 or 1.
                  "for _, p in ipairs({'PhysicsType', 'PhysicsRotate', 'PhysicsTranslate', 'PhysicsOrientation'}) "
                  "do x[p] = 9 assert(x[p] == 9, p) end "
                  "for _, p in ipairs({'PhysicsSolid', 'PhysicsSweep', 'PhysicsSleep'}) do "
                  "x[p] = 2 assert(x[p] == 1, p) x[p] = 0 assert(x[p] == 0, p) end "
                  "x.RenderGroup = 'front' assert(x.RenderGroup == 'front')"),
              "");
  }
  for (const Game::Object* object : {static_cast<Game::Object*>(camera.Ptr()), static_cast<Game::Object*>(view.Ptr())}) {
    EXPECT_EQ(object->m_PhysicsDensity, 0.25f);
    EXPECT_EQ(int(object->m_PhysicsType), 9);
    EXPECT_FALSE(object->m_PhysicsSleep);
    EXPECT_EQ(object->m_RenderGroup, String("front"));
  }
  EXPECT_EQ(physics->mCalls, std::vector<std::string>());
  // Game.Object's own setter hands the change on.
  ASSERT_EQ(Try("Game.Object._Set_PhysicsDensity(camera, 2) Game.Object._Set_PhysicsDensity(view, 3)"), "");
  const std::string density = std::to_string(int(Game::Enum_PhysicsQueued::E_PhysicsDensity));
  EXPECT_EQ(physics->mCalls, std::vector<std::string>({"property camera " + density, "property view " + density}));
  EXPECT_EQ(camera->m_PhysicsDensity, 2.f);
  EXPECT_EQ(view->m_PhysicsDensity, 3.f);
}

}  // namespace camera_binding
}  // namespace tavtest
