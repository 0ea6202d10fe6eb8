// The script face of views: the focus setters keeping scene, camera and
// actor in step, the layered scene lists assigned whole through their
// accessors, and a view whose canvas does not list it, driven from Lua on
// the live script host.
#include <gtest/gtest.h>

#include <string>

#include "GameLuaHost.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/game/state/GameCanvas.h"

namespace tavtest {
namespace view_binding {

using TAV::StrongPtr;

// Two scenes, an actor in the first, a camera in the second and a view;
// an object value that holds no object is not nil but equals Root.null.
class GameViewLua : public GameLuaHost {
 protected:
  std::string TryWithScenes(const std::string& code) {
    return Try("local function empty(x) return x ~= nil and x == Root.null end "
               "local s1 = Game.Scene._New() local s2 = Game.Scene._New() local actor = Game.Object._New() "
               "s1:_Add_Children(actor) local cam = Game.Camera._New() s2:_Add_Children(cam) "
               "local view = Game.View._New() " +
               code);
  }
};

TEST_F(GameViewLua, FocusSettersKeepSceneCameraAndActorInStep) {
  EXPECT_EQ(TryWithScenes(
                "view.FocusedActor = actor assert(view.FocusedScene == s1 and view.FocusedActor == actor) "
                // The camera's scene is focused and the actor of the old
                // scene let go.
                "view.FocusedCamera = cam assert(view.FocusedScene == s2 and view.FocusedCamera == cam) "
                "assert(empty(view.FocusedActor)) "
                // The scene already focused changes nothing.
                "view.FocusedScene = s2 assert(view.FocusedCamera == cam) "
                "view.FocusedScene = s1 assert(empty(view.FocusedCamera) and view:_Get_FocusedScene() == s1)"),
            "");
  // The scene held already keeps both an actor and a camera that lie in it.
  EXPECT_EQ(TryWithScenes("local near = Game.Camera._New() s1:_Add_Children(near) "
                          "view.FocusedActor = actor view.FocusedCamera = near view.FocusedScene = s1 "
                          "assert(view.FocusedActor == actor and view.FocusedCamera == near)"),
            "");
  EXPECT_EQ(TryWithScenes("assert(view.FocusedFree == 0 and view:_Branch_FocusedFree() == 0) view.FocusedFree = 5 "
                          "assert(view.FocusedFree == 1)"),
            "");
}

TEST_F(GameViewLua, ACameraDestroyedReadsAsAnEmptyCamera) {
  EXPECT_EQ(TryWithScenes("do local c = Game.Camera._New() view.FocusedCamera = c end "
                "collectgarbage() collectgarbage() local c = view.FocusedCamera "
                "assert(getmetatable(c).__name == 'Class__StrongPtr__Game__Camera', getmetatable(c).__name) "
                "assert(empty(c))"),
            "");
}

TEST_F(GameViewLua, LayeredScenesChangeAsWholeAssignments) {
  EXPECT_EQ(TryWithScenes(
                "view:_Add_LayeredScenesAbove(s1) view:_Add_LayeredScenesAbove(s2) "
                "assert(view:_Size_LayeredScenesAbove() == 2 and view:_GetBackAt_LayeredScenesAbove(0) == s2) "
                "assert(s1:_Size_FocusedViews() == 1 and s1:_GetAt_FocusedViews(0) == view) "
                "view:_RemoveAt_LayeredScenesAbove(0) "
                "assert(s1:_Size_FocusedViews() == 0 and s2:_Size_FocusedViews() == 1) "
                // No element equal to the one to insert before: nothing
                // changes.
                "view:_Add_LayeredScenesBelow(s2) view:_Insert_LayeredScenesBelow(s1, s2) "
                "assert(view:_Size_LayeredScenesBelow() == 1) "
                "view.LayeredScenesBelow = {} view.LayeredScenesAbove = {} assert(s2:_Size_FocusedViews() == 0)"),
            "");
}

TEST_F(GameViewLua, AViewItsCanvasDoesNotListKeepsTheSceneItself) {
  const StrongPtr<Game::GameCanvas> canvas = Game::GameCanvas::Func__New();
  SetGlobal("canvas", canvas, canvas->GetType().lock());
  ASSERT_EQ(TryWithScenes("view.FocusedCanvas = canvas view.FocusedScene = s1 "
                          "assert(view.FocusedScene == s1 and view.FocusedCanvas == canvas) "
                          "assert(s1:_Size_FocusedViews() == 0)"),
            "");
  EXPECT_TRUE(canvas->m_Views.empty());
  EXPECT_TRUE(canvas->m_Scenes.empty());
  // A listed view still goes through its canvas, which keeps the scene's
  // views.
  ASSERT_EQ(TryWithScenes("view.FocusedCanvas = canvas canvas:_Add_Views(view) view.FocusedScene = s2 "
                          "assert(view.FocusedScene == s2 and s2:_Size_FocusedViews() == 1)"),
            "");
}

// The managed camera is a plain store, which focuses nothing; the
// projection is lent in place and copied when assigned.
TEST_F(GameViewLua, TheManagedCameraIsStoredAndTheProjectionLent) {
  EXPECT_EQ(TryWithScenes("view.FocusedActor = actor view.ManagedCamera = cam "
                          "assert(view.ManagedCamera == cam and view.FocusedScene == s1 and view.FocusedActor == actor) "
                          "local p = view.ProjectionInfo p.ViewportMaxZ = 5 "
                          "assert(getmetatable(p).__name == 'Class__CPtr__Root__MatrixProjectionInfo', "
                          "getmetatable(p).__name) "
                          "assert(view:_Get_ProjectionInfo().ViewportMaxZ == 5) "
                          "local q = Root.MatrixProjectionInfo() q.ViewportMinZ = 2 view.ProjectionInfo = q "
                          "q.ViewportMinZ = 3 "
                          "assert(view.ProjectionInfo.ViewportMinZ == 2 and view.ProjectionInfo.ViewportMaxZ == 0)"),
            "");
}

// The counts a view's members test name the view; Tick and the factory
// take what they are given.
TEST_F(GameViewLua, MembersCountTheirArgumentsUnderTheViewsName) {
  const LuaCase cases[] = {
      {"Game.View._New():Draw()", "Function 'Game::View::Draw' expected 1 argument(s), but 0 was provided."},
      {"Game.View._New():DrawProcess(1, 2)",
       "Function 'Game::View::DrawProcess' expected 1 argument(s), but 2 was provided."},
      {"Game.View._New():_Add_LayeredScenesAbove()",
       "Function 'Game::View::_Add_LayeredScenesAbove' expected 1 argument(s), but 0 was provided."},
      {"Game.View._New():_SetBackAt_LayeredScenesBelow(0)",
       "Function 'Game::View::_SetBackAt_LayeredScenesBelow' expected 2 argument(s), but 1 was provided."},
      {"Game.View._New():_Set_FocusedPosition()",
       "Setter function 'Game::View::FocusedPosition' expected 1 argument, but 0 was provided."},
      {"Game.View._New():Tick(1, 2)", ""},
      {"local v = Game.View._New(1, 2) v.CameraSourceOffset.Z = 4 local w = v:_Clone() "
       "assert(getmetatable(w).__name == 'Class__StrongPtr__Game__View' and w ~= v and w.CameraSourceOffset.Z == 4)",
       ""},
  };
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

}  // namespace view_binding
}  // namespace tavtest
