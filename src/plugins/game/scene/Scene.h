#pragma once
// Game.Scene and Game.SceneResource: for now the
// part of them that the game state and its canvases use. A scene is drawn
// through the views that focus it (FocusedViews) in the order of its
// RenderOrderIndex; it raises Opened when its first view arrives, Closed
// when its last one leaves (the game canvas decides both) and Resized with
// its canvas. A scene made while the system runs joins the live scenes of
// the game state. A scene that owns itself (a clone, a resource's started
// copy) answers for itself and its objects with its own Resource, script
// host and Frozen; one without an owner instance answers nothing, no host
// and not frozen, like any object. The views that show scenes are in
// View.h. The scene objects and their resources extend these classes.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "bind/ObjectFieldRule.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "plugins/game/handles/GameHandles.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/physics/Physics.h"
#include "plugins/game/render/RenderRecord.h"

namespace Game {

class GameCanvas;
class Light;
class Scene;
class View;

#define GAME_SCENE_RESOURCE_MEMBERS(X, C) X(C, BIND, _New, TAV::Constructor<&SceneResource::Func__New>)

// A scene resource stores one scene (its object, of class Game.Scene); its
// instances are the scene and its objects, walked depth first in pre-order.
// Declared here, where the scene and the configuration name it; defined
// above the game state and the configuration that it uses
// (resource/SceneResource.cpp).
//
// Finishing a started copy unfreezes it, binds it to this resource and the
// current script host, and then, in stages that the per-frame step polls:
// puts it on the game canvases whose configuration lists this resource (once
// the game state exists), makes its physics world from the configured class
// and registers every object with it (once its content has loaded), and
// raises Created on the scene and every object in walk order (once the
// application has started), marking the scene Finished.
class SceneResource : public TAV::ApiObject<SceneResource, Root::ObjectResource> {
 public:
  // An empty scene of the current format read through the internal format,
  // with the configuration's default axes and camera.
  void Func_ApplyDefault() override;
  // The scene itself for no instance, then its objects in pre-order; empty
  // after the last, and (with "No scene specified.") without a scene.
  InstancePtr Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& current) override;
  // The object's parent; the object's children. An empty instance answers
  // empty with "No instance specified.".
  InstancePtr Func_GetInstanceParent(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& instance) override;
  InstanceList Func_GetInstanceChildren(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& instance) override;
  void Func_Finish(const TAV::StrongPtr<TAV::Abstract>& root) override;
  InstancePtr Func_GetSpawnInstance() override { return nullptr; }
  // The object resource's step, then the parent object adopts the object;
  // with `rename` the kinds that have defaults take them. False when
  // nothing was added.
  bool Func_AddInstance(const InstancePtr& parent, const InstancePtr& instance, bool rename) override;
  // Changes nothing.
  void Func_RemoveInstances(const InstanceList& instances) override {}
  // Each object in list order among its siblings: kind 0 to the back, 1 one
  // place later, 2 one place earlier, 3 to the front ("Invalid array
  // movement." for any other kind, once per object). An instance that is
  // not among its parent's children is skipped with "Failed assertion:
  // index != INVALID".
  void Func_MoveInstances(const InstanceList& instances, int kind) override;
  void Func_PropertyChanged(const TAV::Array<TAV::StrongPtr<Root::APINode>>& nodes, const TAV::Array<int>& indices,
                            const Root::Variant& value, int aspect, bool record, bool notify) override {}
};

// The scene's rows in stored order: the head up to Gravity, RawGravity
// (stored for processors only, by the class's own Serialize), then the
// tail; the version step and the Object part follow them.
// clang-format off
#define GAME_SCENE_HEAD_ROWS(X, C)                                                                          \
  X(C, FIELD, Resource, TAV::WeakPtr<SceneResource>, , state, field)                                        \
  X(C, FIELD, Frozen, bool, true, state, field)                                                             \
  X(C, FIELD, Finished, bool, false, kept, field)                                                           \
  X(C, FIELD, InternalVersion, int32_t, 0, kept, field)                                                     \
  X(C, FIELD, AlwaysProcess, bool, false, kept, field)                                                      \
  X(C, FIELD, Physics, TAV::StrongPtr<Physics>, , state, field)                                             \
  X(C, FIELD, PhysicsQueuedRegisters, TAV::Array<TAV::WeakPtr<Object>>, , state, field)                     \
  X(C, ARRAY, PhysicsQueuedRegisters, TAV::WeakPtr<Object>, member, TAV::kUnlinked)                         \
  X(C, FIELD, PhysicsQueuedCollisionStarts, TAV::Array<TAV::WeakPtr<Object>>, , state, field)               \
  X(C, ARRAY, PhysicsQueuedCollisionStarts, TAV::WeakPtr<Object>, member, TAV::kUnlinked)                   \
  X(C, FIELD, PhysicsQueuedCollisionEnds, TAV::Array<TAV::WeakPtr<Object>>, , state, field)                 \
  X(C, ARRAY, PhysicsQueuedCollisionEnds, TAV::WeakPtr<Object>, member, TAV::kUnlinked)                     \
  X(C, FIELD, AmbientLightColor, Root::ColorHDR, (1.f, 1.f, 1.f, 1.f), kept, field)                         \
  X(C, FIELD, RenderOrderIndex, int32_t, 0, kept, field)                                                    \
  X(C, FIELD, RenderDepth, bool, true, kept, field)                                                         \
  X(C, FIELD, Gravity, Root::Vector3, , via, accessors)
#define GAME_SCENE_TAIL_ROWS(X, C)                                                                          \
  X(C, FIELD, GridAxisX, Root::Vector3, , kept, field)                                                      \
  X(C, FIELD, GridAxisY, Root::Vector3, , kept, field)                                                      \
  X(C, FIELD, GridAxisZ, Root::Vector3, , kept, field)                                                      \
  X(C, FIELD, DefaultCamera, TAV::StrongPtr<Camera>, , kept, field)                                         \
  X(C, FIELD, EditorCamera, TAV::StrongPtr<Camera>, , state, field)                                         \
  X(C, FIELD, FocusedViews, TAV::Array<TAV::WeakPtr<View>>, , state, field)                                 \
  X(C, ARRAY, FocusedViews, TAV::WeakPtr<View>, member, TAV::kUnlinked)                                     \
  X(C, PROPERTY, ManagedView, getter)                                                                       \
  X(C, EVENT, Opened, g_event_Game_Scene_Opened)                                                            \
  X(C, EVENT, Closed, g_event_Game_Scene_Closed)                                                            \
  X(C, EVENT, Navigation, g_event_Game_Scene_Navigation)                                                    \
  X(C, EVENT, Accepted, g_event_Game_Scene_Accepted)                                                        \
  X(C, EVENT, Cancelled, g_event_Game_Scene_Cancelled)                                                      \
  X(C, EVENT, Resized, g_event_Game_Scene_Resized)
#define GAME_SCENE_MEMBERS(X, C)                                                                            \
  GAME_SCENE_HEAD_ROWS(X, C)                                                                                \
  X(C, PROPERTY, RawGravity, accessors)                                                                     \
  GAME_SCENE_TAIL_ROWS(X, C)                                                                                \
  X(C, BIND, SceneTick, TAV::Invoked<&Scene::Func_SceneTick>)                                              \
  X(C, BIND, _Callback_SceneTick, TAV::CallbackMaker<&Scene::Func_SceneTick>)                               \
  X(C, BIND, SceneDrawPrepare, TAV::Function<&Scene::Func_SceneDrawPrepare>)                                \
  X(C, BIND, _New, TAV::Constructor<&Scene::Func__New>)                                                     \
  X(C, BIND, _Clone, TAV::Clone<Scene>)
// clang-format on

// The lock of a scene's collision queues while a back-end reports contacts
// from its worker threads: it belongs to one scene, so a copy (a clone, an
// Overwrite) gets none and keeps its own.
class ScenePhysicsMutex {
 public:
  ScenePhysicsMutex() = default;
  ScenePhysicsMutex(const ScenePhysicsMutex&) {}
  ScenePhysicsMutex& operator=(const ScenePhysicsMutex&) { return *this; }
  std::unique_ptr<std::mutex> mMutex;
};

class Scene : public TAV::ApiObject<Scene, Object> {
 public:
  bool IsScene() const override { return true; }
  // The current format version of a stored scene: from it on a stored
  // default camera keeps its own clearing.
  static constexpr int32_t kVersion = 100000;
  TAV_DECLARE_MEMBERS(GAME_SCENE_MEMBERS)
  TAV_OBJECT_SCHEME(Scene, Object, GAME_SCENE_MEMBERS)
  // Every member (the events too) from another scene; the mutex stays this
  // scene's own.
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // Physics off, as for every object that is not a body of its own, and a
  // default camera of its own.
  Scene();
  // The physics world goes first, then the collision queues' lock is taken
  // and let go once (a report still running finishes) before it is freed;
  // while the system runs the scene then leaves the game state's scenes,
  // and its tick leaves the tick list.
  ~Scene() override;
  // A clone: clones of the children and of the default camera, the clone
  // as the owner of itself and every descendant, no physics world.
  void CopyConstructor(const Scene& source);
  // The Object step, then the scene's per-frame step registered on
  // "Game.Scene.SceneTick".
  void PostInit();
  // The scene's per-frame step (SceneTick.cpp): nothing while frozen or
  // unviewed unless AlwaysProcess; else the physics step, the collision
  // events, and the object step of the whole tree.
  virtual void Func_SceneTick();
  // The Object step with the scene's own back-end.
  void Func_Tick() override;
  static Root::Callback Func__Callback_SceneTick(const TAV::StrongPtr<Scene>& This);
  // One shadow map per shadow-mapping light, drawn from the light with the
  // records of the last Draw phase (render/draw/ShadowMaps.cpp).
  virtual void Func_SceneDrawPrepare(const TAV::StrongPtr<OpenGL::RenderContext>& context);
  // The whole tree for the renderer's camera and phase: in the Draw phase
  // (and in HitTest under DebugPixelClicks) the records and lights are
  // collected and sorted again, then culled and drawn
  // (render/draw/SceneDraw.cpp).
  void Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) override;
  // While the system runs, the scene joins the game state's scenes at once
  // or as soon as the game state is kept.
  void Constructor();

  // The stored gravity, first taken from the physics world when there is
  // one; setting it also sets the world's.
  const Root::Vector3& Get_Gravity();
  void Set_Gravity(const Root::Vector3& gravity);
  // The stored gravity alone, the physics world untouched.
  Root::Vector3 Get_RawGravity() const { return m_Gravity; }
  void Set_RawGravity(const Root::Vector3& gravity) { m_Gravity = gravity; }
  // The first view that shows the scene, or none.
  TAV::StrongPtr<View> Get_ManagedView() const;

  // The script host that the scene resource's finish step found current;
  // the scene and its objects run their events on it (GetEngine).
  TAV::Engine* mScriptEngine = nullptr;
  // Bodies of detached objects, unregistered at the world's next step.
  TAV::Array<PhysicsBody> mPhysicsQueuedUnregisters;
  ScenePhysicsMutex mPhysicsMutex;
  // What the objects drew in the scene's last draw, in arrival order; an
  // object that leaves the scene takes its records with it.
  TAV::Array<RenderRecord> mRenderRecords;
  // The lights the last collection found, in tree order.
  TAV::Array<TAV::WeakPtr<Light>> mLights;

 private:
  // Joins the game state's scenes while the system runs: at once when the
  // game state exists, else once it is kept (a wait at the given source).
  void JoinGameStateWhenRunning(const char* source, int line);
  // Scenes stored before the current format cleared the target of their
  // default camera when its background was not transparent.
  void MigrateVersion();
};

// What a scene uses of the game state (a layer above this folder; defined
// in state/GameState.cpp): whether the App object keeps one, adding a scene
// to its scenes, and dropping every entry of a scene that is going.
bool GameStateExists();
void AddToGameState(const TAV::StrongPtr<Scene>& scene);
void RemoveFromGameState(const Scene* scene);

}  // namespace Game
