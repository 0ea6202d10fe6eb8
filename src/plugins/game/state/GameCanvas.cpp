/*
 * Edits a canvas's scene list and keeps its views in step with it. The members that add, insert,
 * replace or remove scenes go through Func_EnsureView, which finds or makes a view, links it and
 * the scene to each other, and raises Opened or Closed as the scene's FocusedViews fills or
 * empties. Entries are stored before they are paired and let go before they are removed, so code
 * that edits m_Scenes directly leaves the views behind.
 */
#include "plugins/game/state/GameCanvas.h"

#include <algorithm>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/script/EventCall.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/handles/LinkedArrays.h"
#include "plugins/gui/controls/Canvas.h"

namespace Game {

TAV_DEFINE_MEMBERS(GameCursor, GAME_GAME_CURSOR_MEMBERS)
TAV_DEFINE_SERIALIZE_OBJECT(GameCursor, TAV::Abstract, GAME_GAME_CURSOR_MEMBERS)
TAV_DEFINE_MEMBERS(GameCanvas, GAME_GAME_CANVAS_MEMBERS)
TAV_DEFINE_SERIALIZE_OBJECT(GameCanvas, TAV::Abstract, GAME_GAME_CANVAS_MEMBERS)


void GameCanvas::Func_EnsureView(const TAV::StrongPtr<Scene>& scene, bool focus, const TAV::StrongPtr<View>& given) {
  if (!scene) return;
  TAV::StrongPtr<View> view = given;
  if (view) {
    bool listed = false;
    for (const TAV::StrongPtr<View>& entry : m_Views) listed = listed || entry.Ptr() == view.Ptr();
    // A script can pass any view: one of another canvas (or of none) is
    // refused and the canvas stays as it was.
    if (!listed) {
      TAV::Log(0, TAV::Level::Error, "The view given is not one of the canvas's Views.");
      return;
    }
  } else {
    for (const TAV::StrongPtr<View>& entry : m_Views)
      if (entry && entry->m_FocusedScene.lock().Ptr() == scene.Ptr()) {
        view = entry;
        break;
      }
  }
  if (view) {
    // Held strongly, as the scene is still used after it has lost the view and while Closed is
    // raised.
    const TAV::StrongPtr<Scene> old = view->m_FocusedScene.lock();
    // With focus true, a view already on this scene skips the release, so repeating the call
    // raises no Closed.
    if (old && (!focus || old.Ptr() != scene.Ptr()) && !SceneListHolds(view->m_LayeredScenesAbove, old.Ptr()) &&
        !SceneListHolds(view->m_LayeredScenesBelow, old.Ptr())) {
      old->Func__Remove_FocusedViews(view);
      if (old->m_FocusedViews.empty()) RaiseSceneEvent(*old, old->evt_Closed, g_event_Game_Scene_Closed);
    }
  }
  if (!focus) {
    // Only a view found by its scene is dropped; one passed in by the caller stays in Views.
    if (view && !given)
      if (const TAV::StrongPtr<GameCanvas> canvas = view->m_FocusedCanvas.lock()) canvas->Func__Remove_Views(view);
    return;
  }
  if (!view) {
    view = View::Func__New();
    view->m_Name = "_ManagedView";
    // This back link is what a later call with focus false follows to take the view out of Views.
    view->m_FocusedCanvas = GetThis();
    if (const TAV::StrongPtr<GUI::Canvas> canvas = m_Canvas.lock()) {
      const Root::Vector2 size = canvas->Get_Size().Get_ScaleDpi();
      view->Set_Scale(Root::Vector3(size.m_X, size.m_Y, 0));
    }
    m_Views.push_back(view);
  }
  if (view->m_FocusedScene.lock().Ptr() != scene.Ptr()) {
    view->m_FocusedScene = scene;
    view->m_OwnerInstance = scene;
    // The check keeps FocusedViews free of duplicates, so the size after adding tells a first view
    // from a further one: 0 to 1 raises Opened, 1 to 2 does not.
    if (!SceneListsView(*scene, view.Ptr())) {
      scene->Func__Add_FocusedViews(view);
      if (scene->m_FocusedViews.size() == 1) RaiseSceneEvent(*scene, scene->evt_Opened, g_event_Game_Scene_Opened);
    }
  }
}

bool FocusOnCanvas(GameCanvas& canvas, const TAV::StrongPtr<Scene>& scene, const TAV::StrongPtr<View>& view) {
  // Testing membership first turns an unlisted view into a plain false, without the error
  // EnsureView would log.
  const bool listed = std::any_of(canvas.m_Views.begin(), canvas.m_Views.end(),
                                  [&view](const TAV::StrongPtr<View>& entry) { return entry.Ptr() == view.Ptr(); });
  if (listed) canvas.Func_EnsureView(scene, true, view);
  return listed;
}

// A scene that is none or gone has no view to pair: the storing members
// refuse it.
static bool AdmitScene(const TAV::WeakPtr<Scene>& scene) {
  return AdmitLinkedElement("Game.GameCanvas.Scenes", scene.lock());
}

TAV::WeakPtr<Scene> GameCanvas::Func__GetAt_Scenes(int index) const { return m_Scenes.at(index); }

void GameCanvas::Func__Add_Scenes(const TAV::WeakPtr<Scene>& scene) {
  if (!AdmitScene(scene)) return;
  m_Scenes.push_back(scene);
  Func_EnsureView(scene.lock(), true, nullptr);
}

void GameCanvas::Func__InsertAt_Scenes(int index, const TAV::WeakPtr<Scene>& scene) {
  if (!AdmitScene(scene)) return;
  m_Scenes.insertat(index, scene);
  Func_EnsureView(scene.lock(), true, nullptr);
}

void GameCanvas::Func__RemoveAt_Scenes(int index) {
  // The entry is read before it is removed, since EnsureView needs the scene to find its view.
  if (index >= 0 && index < m_Scenes.size())
    if (const TAV::StrongPtr<Scene> scene = m_Scenes[index].lock()) Func_EnsureView(scene, false, nullptr);
  m_Scenes.remove(index);
}

void GameCanvas::Func__SetAt_Scenes(int index, const TAV::WeakPtr<Scene>& value) {
  if (!AdmitScene(value)) return;
  const TAV::StrongPtr<Scene> scene = value.lock();
  TAV::WeakPtr<Scene>& entry = m_Scenes.at(index);
  if (index < 0 || index >= m_Scenes.size() || entry.lock().Ptr() == scene.Ptr()) return;
  TAV::StrongPtr<View> found;
  // A view already on the new scene is handed over and left as it is; with none found, EnsureView
  // makes one.
  for (const TAV::StrongPtr<View>& view : m_Views)
    if (view && scene && view->m_FocusedScene.lock().Ptr() == scene.Ptr()) {
      found = view;
      break;
    }
  entry = value;
  Func_EnsureView(scene, true, found);
}

void GameCanvas::Func__Clear_Scenes() {
  // An entry whose scene is gone locks to null, which EnsureView ignores.
  for (int i = 0; i < m_Scenes.size(); ++i) Func_EnsureView(m_Scenes[i].lock(), false, nullptr);
  m_Scenes.clear();
}

void GameCanvas::Set_Scenes(const TAV::Array<TAV::WeakPtr<Scene>>& scenes) {
  // A copy: the array may be this canvas's own.
  const TAV::Array<TAV::WeakPtr<Scene>> taken = scenes;
  Func__Clear_Scenes();
  m_Scenes = taken;
  // A scene in both the old and new lists is paired afresh: going from [A] to [A, B], A can get
  // Closed and then Opened.
  for (int i = 0; i < m_Scenes.size(); ++i) Func_EnsureView(m_Scenes[i].lock(), true, nullptr);
}

}  // namespace Game
