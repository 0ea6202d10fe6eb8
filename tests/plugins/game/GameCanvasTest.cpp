// Game canvases pair scenes with views: the Scenes array's members and
// EnsureView, with stand-in scenes that record their Opened and Closed
// events (the order of the record is the order of the events).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "base/Variant.h"
#include "engine/lua/Engine.h"
#include "kit/LogCapture.h"
#include "model/script/Script.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/game/state/GameCanvas.h"
#include "plugins/game/state/GameState.h"

namespace tavtest {
namespace {

using Game::GameCanvas;
using Game::Scene;
using Game::View;
using TAV::StrongPtr;

std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

template <const char* kWhat>
void Record(StrongPtr<TAV::Abstract> object, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  Events().push_back(static_cast<Scene&>(*object).m_Name + " " + kWhat);
}
constexpr char kOpened[] = "Opened";
constexpr char kClosed[] = "Closed";

class GameCanvasPairs : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    Events().clear();
    mCanvas = GameCanvas::Func__New();
  }
  void TearDown() override {
    mCanvas = {};
    mScenes.clear();
    Events().clear();
    GameAPI::TearDown();
  }
  // A scene that records its events.
  StrongPtr<Scene> NewScene(const String& name) {
    StrongPtr<Scene> scene = Scene::Func__New();
    scene->m_Name = name;
    scene->evt_Opened = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, &Record<kOpened>, String());
    scene->evt_Closed = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, &Record<kClosed>, String());
    mScenes.push_back(scene);
    return scene;
  }
  // The view of the canvas that focuses the scene, or none.
  StrongPtr<View> ViewOf(const StrongPtr<Scene>& scene) const {
    for (const StrongPtr<View>& view : mCanvas->m_Views)
      if (view->m_FocusedScene.lock().Ptr() == scene.Ptr()) return view;
    return {};
  }

  StrongPtr<GameCanvas> mCanvas;
  std::vector<StrongPtr<Scene>> mScenes;
};

TEST_F(GameCanvasPairs, AddingASceneTwiceKeepsOneViewAndRemovingOneEntryClosesIt) {
  const StrongPtr<Scene> scene = NewScene("A");
  mCanvas->Func__Add_Scenes(scene);
  mCanvas->Func__Add_Scenes(scene);
  EXPECT_EQ(mCanvas->m_Scenes.size(), 2);
  ASSERT_EQ(mCanvas->m_Views.size(), 1);
  const StrongPtr<View> view = mCanvas->m_Views[0];
  EXPECT_EQ(view->m_Name, "_ManagedView");
  EXPECT_EQ(view->m_FocusedCanvas.lock().Ptr(), mCanvas.Ptr());
  EXPECT_EQ(view->m_OwnerInstance.lock().Ptr(), scene.Ptr());
  EXPECT_EQ(scene->m_FocusedViews.size(), 1);
  EXPECT_EQ(Events(), std::vector<std::string>({"A Opened"}));
  // Removing one of the two entries lets the view go, although the other
  // entry still names the scene.
  mCanvas->Func__RemoveAt_Scenes(1);
  EXPECT_EQ(mCanvas->m_Scenes.size(), 1);
  EXPECT_TRUE(mCanvas->m_Views.empty());
  EXPECT_TRUE(scene->m_FocusedViews.empty());
  EXPECT_EQ(Events(), std::vector<std::string>({"A Opened", "A Closed"}));
}

TEST_F(GameCanvasPairs, ASceneLayeredBelowKeepsTheViewWhenItIsRefocused) {
  const StrongPtr<Scene> below = NewScene("Below");
  const StrongPtr<Scene> other = NewScene("Other");
  mCanvas->Func__Add_Scenes(below);
  const StrongPtr<View> view = ViewOf(below);
  ASSERT_TRUE(view);
  view->m_LayeredScenesBelow.push_back(below);
  mCanvas->Func_EnsureView(other, true, view);
  EXPECT_EQ(view->m_FocusedScene.lock().Ptr(), other.Ptr());
  EXPECT_EQ(below->m_FocusedViews.size(), 1);
  EXPECT_EQ(other->m_FocusedViews.size(), 1);
  EXPECT_EQ(Events(), std::vector<std::string>({"Below Opened", "Other Opened"}));
}

TEST_F(GameCanvasPairs, AGivenViewOfAnotherSceneMovesToTheSceneWithoutANewView) {
  const StrongPtr<Scene> first = NewScene("First");
  const StrongPtr<Scene> second = NewScene("Second");
  mCanvas->Func__Add_Scenes(first);
  const StrongPtr<View> view = ViewOf(first);
  ASSERT_TRUE(view);
  Events().clear();
  mCanvas->Func_EnsureView(second, true, view);
  EXPECT_EQ(mCanvas->m_Views.size(), 1);
  EXPECT_EQ(view->m_FocusedScene.lock().Ptr(), second.Ptr());
  EXPECT_TRUE(first->m_FocusedViews.empty());
  EXPECT_EQ(second->m_FocusedViews.size(), 1);
  EXPECT_EQ(Events(), std::vector<std::string>({"First Closed", "Second Opened"}));
}

TEST_F(GameCanvasPairs, ClearingClosesEverySceneInArrayOrder) {
  for (const char* name : {"One", "Two", "Three"}) mCanvas->Func__Add_Scenes(NewScene(name));
  Events().clear();
  mCanvas->Func__Clear_Scenes();
  EXPECT_TRUE(mCanvas->m_Scenes.empty());
  EXPECT_TRUE(mCanvas->m_Views.empty());
  EXPECT_EQ(Events(), std::vector<std::string>({"One Closed", "Two Closed", "Three Closed"}));
  // The setter: the old entries closed, the new ones opened, in order.
  mCanvas->Func__Add_Scenes(mScenes[0]);
  Events().clear();
  mCanvas->Set_Scenes({mScenes[1], mScenes[2]});
  EXPECT_EQ(Events(), std::vector<std::string>({"One Closed", "Two Opened", "Three Opened"}));
}

TEST_F(GameCanvasPairs, SetAtPairsTheNewSceneAndLeavesTheOldView) {
  const StrongPtr<Scene> old = NewScene("Old");
  const StrongPtr<Scene> fresh = NewScene("New");
  mCanvas->Func__Add_Scenes(old);
  const StrongPtr<View> oldView = ViewOf(old);
  Events().clear();
  // The same scene: nothing.
  mCanvas->Func__SetAt_Scenes(0, old);
  EXPECT_EQ(mCanvas->m_Views.size(), 1);
  EXPECT_TRUE(Events().empty());
  // Another scene: paired with a view of its own; the old view still
  // focuses the old scene, which keeps it.
  mCanvas->Func__SetAt_Scenes(0, fresh);
  EXPECT_EQ(mCanvas->m_Scenes[0].lock().Ptr(), fresh.Ptr());
  EXPECT_EQ(mCanvas->m_Views.size(), 2);
  EXPECT_EQ(oldView->m_FocusedScene.lock().Ptr(), old.Ptr());
  EXPECT_EQ(old->m_FocusedViews.size(), 1);
  ASSERT_TRUE(ViewOf(fresh));
  EXPECT_EQ(Events(), std::vector<std::string>({"New Opened"}));
  // A bad index is refused as every array refuses it.
  LogCapture log;
  mCanvas->Func__SetAt_Scenes(5, old);
  EXPECT_EQ(mCanvas->m_Scenes.size(), 1);
  EXPECT_EQ(log.Count(), 1u);
}

// Scenes made (by the factory or a clone) while the application keeps a
// game state join its live scenes; before that they join nothing. A scene
// that owns itself (as a resource's started copy does) answers the scene
// resource it was made from as its owner.
TEST_F(GameCanvasPairs, EveryMadeSceneJoinsTheLiveScenesOfTheApplicationsGameState) {
  TAV::gEngine = new TAV::Engine();
  const StrongPtr<Scene> early = NewScene("Early");
  const StrongPtr<Game::GameState> state = Game::GameState::Func__New();
  TAV::gEngine->mScopes["App"].mValues["_GameState"] = Root::Variant(StrongPtr<TAV::Abstract>(state));
  const StrongPtr<Scene> made = NewScene("Made");
  const StrongPtr<Scene> cloned = made->Func__Clone();
  ASSERT_EQ(state->m_Scenes.size(), 2);
  EXPECT_EQ(state->m_Scenes[0].lock().Ptr(), made.Ptr());
  EXPECT_EQ(state->m_Scenes[1].lock().Ptr(), cloned.Ptr());
  EXPECT_FALSE(made->Get_OwnerResource());
  const StrongPtr<Game::SceneResource> resource = Game::SceneResource::Func__New();
  made->m_Resource = resource;
  made->m_OwnerInstance = made;
  EXPECT_EQ(made->Get_OwnerResource().Ptr(), resource.Ptr());
}

// A view that is not the canvas's is refused with an error: the canvas,
// the view and the scene stay as they were.
TEST_F(GameCanvasPairs, AGivenViewThatIsNotTheCanvasesIsRefused) {
  const StrongPtr<Scene> scene = NewScene("A");
  const StrongPtr<View> stranger = View::Func__New();
  LogCapture log;
  mCanvas->Func_EnsureView(scene, true, stranger);
  EXPECT_TRUE(log.Has(5, "The view given is not one of the canvas's Views."));
  EXPECT_TRUE(mCanvas->m_Views.empty());
  EXPECT_FALSE(stranger->m_FocusedScene.lock());
  EXPECT_TRUE(scene->m_FocusedViews.empty());
}

}  // namespace
}  // namespace tavtest
