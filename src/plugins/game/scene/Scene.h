#pragma once
// Game.Scene, Game.SceneResource and Game.View: for now the
// part of them that the game state and its canvases use. A scene is drawn
// through the views that focus it (FocusedViews) in the order of its
// RenderOrderIndex; it raises Opened when its first view arrives, Closed
// when its last one leaves (the game canvas decides both) and Resized with
// its canvas. Every scene that is made joins the live scenes of the game
// state (SetSceneBorn). A scene's owner resource is the scene resource it
// was made from. A view is the object that draws a scene on a game canvas:
// its focused scene, the scenes drawn above and below it, and the canvas
// it belongs to. The scene objects and their resources extend these
// classes.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "bind/ObjectFieldRule.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "plugins/game/handles/GameHandles.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/object/Object.h"

namespace Game {

class GameCanvas;
class Scene;
class View;

#define GAME_SCENE_RESOURCE_MEMBERS(X, C) X(C, BIND, _New, TAV::Constructor<&SceneResource::Func__New>)

// A scene resource stores one scene; starting it (the object resource's
// start) makes a copy that answers the resource as its owner. The scene is
// its only instance until the scene objects come.
class SceneResource : public TAV::ApiObject<SceneResource, Root::ObjectResource> {
 public:
  // An empty scene read through the internal format, of class Game.Scene.
  void Func_ApplyDefault() override;
  // The scene itself, then nothing; nothing for an object that is no scene.
  InstancePtr Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& current) override;
  // The started copy answers this resource as its owner resource.
  void Func_Finish(const TAV::StrongPtr<TAV::Abstract>& root) override;
};

// clang-format off
#define GAME_SCENE_MEMBERS(X, C)                                                  \
  X(C, FIELD, RenderOrderIndex, int32_t, 0, kept, field)                          \
  X(C, FIELD, FocusedViews, TAV::Array<TAV::WeakPtr<View>>, , state, field)       \
  X(C, ARRAY, FocusedViews, TAV::WeakPtr<View>, member, TAV::kUnlinked)           \
  X(C, EVENT, Opened, g_event_Game_Scene_Opened)                                  \
  X(C, EVENT, Closed, g_event_Game_Scene_Closed)                                  \
  X(C, EVENT, Resized, g_event_Game_Scene_Resized)                                \
  X(C, BIND, SceneDrawPrepare, TAV::Function<&Scene::Func_SceneDrawPrepare>)      \
  X(C, BIND, _New, TAV::Constructor<&Scene::Func__New>)                           \
  X(C, BIND, _Clone, TAV::Clone<Scene>)
// clang-format on

class Scene : public TAV::ApiObject<Scene, Root::Instance> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SCENE_MEMBERS)
  TAV_OBJECT_SCHEME(Scene, Root::Instance, GAME_SCENE_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The Abstract step, then the scene joins the live scenes.
  void PostInit();
  // Readies the render context for the scene's views; nothing yet.
  virtual void Func_SceneDrawPrepare(const TAV::StrongPtr<OpenGL::RenderContext>& context) {}
  TAV::StrongPtr<Root::ObjectResource> Get_OwnerResource() const override;
  // Who is told of every scene made (the game state's list of live scenes
  // installs itself; a layer above this folder).
  static void SetSceneBorn(void (*born)(const TAV::StrongPtr<Scene>&));

  // The scene resource the scene was made from; none for a scene a script
  // made.
  TAV::WeakPtr<SceneResource> mOwnerResource;
};

// clang-format off
#define GAME_VIEW_MEMBERS(X, C)                                                        \
  X(C, FIELD, FocusedScene, TAV::WeakPtr<Scene>, , state, field)                       \
  X(C, FIELD, FocusedCanvas, TAV::WeakPtr<GameCanvas>, , state, field)                 \
  X(C, FIELD, LayeredScenesAbove, TAV::Array<TAV::WeakPtr<Scene>>, , state, field)     \
  X(C, ARRAY, LayeredScenesAbove, TAV::WeakPtr<Scene>, member, TAV::kUnlinked)         \
  X(C, FIELD, LayeredScenesBelow, TAV::Array<TAV::WeakPtr<Scene>>, , state, field)     \
  X(C, ARRAY, LayeredScenesBelow, TAV::WeakPtr<Scene>, member, TAV::kUnlinked)         \
  X(C, BIND, _New, TAV::Constructor<&View::Func__New>)                                 \
  X(C, BIND, _Clone, TAV::Clone<View>)
// clang-format on

class View : public TAV::ApiObject<View, Object> {
 public:
  TAV_DECLARE_MEMBERS(GAME_VIEW_MEMBERS)
  TAV_OBJECT_SCHEME(View, Object, GAME_VIEW_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
};

}  // namespace Game
