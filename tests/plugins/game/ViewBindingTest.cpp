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

}  // namespace view_binding
}  // namespace tavtest
