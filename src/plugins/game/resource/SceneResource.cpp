// The scene resource's operations (declared in scene/Scene.h): its instance
// walk, the editing operations on the scene's objects, and the finish step
// with its three deferred stages.
#include <memory>
#include <mutex>

#include "base/Log.h"
#include "engine/lua/Defer.h"
#include "engine/lua/Engine.h"
#include "model/api/APINode.h"
#include "model/script/EventCall.h"
#include "model/script/Script.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/state/GameState.h"
#include "plugins/game/tile/Tilepatch.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/ResolveResource.h"

namespace Game {

namespace {

using InstancePtr = Root::ObjectResource::InstancePtr;

const char kFinishSource[] = "code/api/game/game/sceneresource/method_finish";
constexpr int kPlaceLine = 19;
constexpr int kPhysicsLine = 44;
constexpr int kCreatedLine = 123;

// The configured back-end whose contact reports come from its worker
// threads: a scene of that class guards its collision queues.
const char kThreadedPhysics[] = "PhysicsJolt.Physics";

// The first child at `from` or after it that is set.
TAV::StrongPtr<Object> ChildFrom(const Object& object, int from) {
  for (int i = from; i < object.m_Children.size(); ++i)
    if (object.m_Children[i]) return object.m_Children[i];
  return {};
}

int ChildIndex(const Object& parent, const Object* child) {
  for (int i = 0; i < parent.m_Children.size(); ++i)
    if (parent.m_Children[i].Ptr() == child) return i;
  return -1;
}

// The scene and every object under it, in the walk's order (pre-order).
TAV::Array<TAV::StrongPtr<Object>> SceneInstances(const TAV::StrongPtr<Scene>& scene) {
  TAV::Array<TAV::StrongPtr<Object>> all{scene};
  for (const TAV::StrongPtr<Object>& object : scene->Func_GetAllChildren()) all.push_back(object);
  return all;
}

// The defaults of the object kinds that take some when an editor adds them
// (tile patches, actors, holograms): a tile patch is a static body on the
// configured grid axes; an actor stands up (standard orientation 2), and a
// hologram also is no body.
void ApplyKindDefaults(Object& object, const TAV::StrongPtr<Config>& config) {
  if (dynamic_cast<Hologram*>(&object)) {
    object.Set_PhysicsType(Enum_PhysicsType::E_Disabled);
    object.Set_Orientation(Root::Vector4::Func_CreateStandardOrientation(Root::Enum_StandardOrientation::E_YP));
  }
  if (Tilepatch* patch = dynamic_cast<Tilepatch*>(&object)) {
    patch->Set_PhysicsType(Enum_PhysicsType::E_Static);
    if (config) {
      patch->m_TileAxisX = config->m_DefaultAxisX;
      patch->m_TileAxisY = config->m_DefaultAxisY;
      patch->m_TileAxisZ = config->m_DefaultAxisZ;
    }
  } else if (dynamic_cast<Actor*>(&object)) {
    object.Set_Orientation(Root::Vector4::Func_CreateStandardOrientation(Root::Enum_StandardOrientation::E_YP));
  } else if (dynamic_cast<Hologram*>(&object)) {
    object.Set_PhysicsType(Enum_PhysicsType::E_Disabled);
    object.Set_Orientation(Root::Vector4::Func_CreateStandardOrientation(Root::Enum_StandardOrientation::E_YP));
  }
}

// Whether the resource, resolved in a copy and asked for the format, is
// still loading.
template <class T> bool FormatPending(TAV::StrongPtr<T> resource, const TAV::StrongPtr<Root::APINode>& format) {
  TAV::ResolveResourceFormat<T>(format, resource, true);
  return resource && !resource->Func_Finished();
}

// Whether the sprite, its data's image list or one of its models is still
// loading; the data's own pointers stay as they are.
bool SpritePending(const TAV::StrongPtr<Sprite>& sprite) {
  if (!sprite) return false;
  sprite->Func_PrimeObject(false);
  bool pending = !sprite->Func_Finished();
  if (const TAV::StrongPtr<SpriteData> data = TAV::DynamicCast<SpriteData>(sprite->Get_Object())) {
    if (data->m_Images) pending |= FormatPending(data->m_Images, GUI::RFImageAtlas::sType.lock());
    for (const TAV::StrongPtr<Root::Model>& model : data->m_Models)
      pending |= FormatPending(model, OpenGL::RFModel::sType.lock());
  }
  return pending;
}

// Whether what the object shows is still loading (the sprites of an actor's
// layers, a tile patch's sprite, with their image lists and models). A tile
// patch is refreshed from its sprite first, which fills it once the sprite
// has loaded.
bool ContentPending(Object& object) {
  if (const Actor* actor = dynamic_cast<Actor*>(&object)) {
    bool pending = false;
    for (const ActorLayer& layer : actor->m_Layers) pending |= SpritePending(layer.m_Sprite.lock());
    return pending;
  }
  Tilepatch* patch = dynamic_cast<Tilepatch*>(&object);
  if (!patch) return false;
  patch->Set_Sprite(patch->Get_Sprite());
  return SpritePending(patch->Get_Sprite().lock());
}

// The step of a movement kind: to the back, one later, one earlier, to the
// front; 0 (refused by MoveChild) for any other kind.
int MovementStep(int kind) {
  constexpr int kSteps[] = {2, 1, -1, -2};
  return kind >= 0 && kind < 4 ? kSteps[kind] : 0;
}

// Stage 1: the scene joins every game canvas whose entry lists the resource,
// in the order of the entry's list.
void PlaceOnCanvases(const SceneResource& resource, const TAV::StrongPtr<Scene>& scene) {
  const TAV::StrongPtr<GameState> gamestate = TAV::DynamicCast<GameState>(AppGameStateValue());
  // The condition saw a value; one that is no game state came from a script.
  if (!gamestate) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: gamestate");
    return;
  }
  // A copy: adding a scene may make views, which may make scenes.
  const TAV::Array<TAV::StrongPtr<GameCanvas>> canvases = gamestate->m_Canvases;
  for (const TAV::StrongPtr<GameCanvas>& canvas : canvases) {
    if (!canvas) continue;
    const ConfigCanvas& entry = canvas->m_ConfigCanvas;
    const int place = SceneIndex(entry, &resource);
    if (place < 0) continue;
    const TAV::Array<TAV::WeakPtr<Scene>>& scenes = canvas->m_Scenes;
    bool present = false;
    int at = 0;
    for (int i = 0; i < scenes.size(); ++i) {
      const TAV::StrongPtr<Scene> shown = scenes[i].lock();
      if (shown.Ptr() == scene.Ptr()) present = true;
      const TAV::StrongPtr<SceneResource> from = shown ? shown->m_Resource.lock() : TAV::StrongPtr<SceneResource>();
      // Before the first scene whose resource the list does not place
      // earlier than this one.
      if (at == i && SceneIndex(entry, from.Ptr()) < place) at = i + 1;
    }
    if (present) continue;
    if (scenes.empty()) {
      canvas->Func__Add_Scenes(scene);
    } else {
      canvas->Func__InsertAt_Scenes(at, scene);
    }
  }
}

// Stage 2's condition: the content of every object has loaded. Every
// object is looked at, as the look refreshes tile patches.
bool ContentLoaded(const TAV::StrongPtr<Scene>& scene) {
  bool pending = false;
  for (const TAV::StrongPtr<Object>& object : SceneInstances(scene)) pending |= ContentPending(*object);
  return !pending;
}

// Stage 3: Created on the scene and every object in walk order, each
// handler followed by its linked script even when it cancelled; then the
// scene has finished. Objects that a handler destroys are skipped.
void RaiseCreated(const TAV::StrongPtr<Scene>& scene) {
  TAV::Array<TAV::WeakPtr<Object>> objects;
  for (const TAV::StrongPtr<Object>& object : SceneInstances(scene)) objects.push_back(object);
  for (const TAV::WeakPtr<Object>& weak : objects) {
    const TAV::StrongPtr<Object> object = weak.lock();
    if (!object) continue;
    Root::CallEvent(Root::EventSourceOf(*object), g_event_Game_Object_Created, object->evt_Created, {}, {},
                    Root::LinkedRun::Regardless);
  }
  scene->m_Finished = true;
}

// Stage 2: the physics world of the configured class, the scene its link
// and every object registered with it; then stage 3 waits for the
// application's start.
void MakePhysics(const TAV::WeakPtr<SceneResource>& resource, const TAV::WeakPtr<Scene>& weak,
                 const TAV::StrongPtr<Config>& config) {
  const TAV::StrongPtr<Scene> scene = weak.lock();
  if (resource.expired() || !scene) return;
  const TAV::StrongPtr<Root::APINode> type = config ? config->Get_Physics().lock() : TAV::StrongPtr<Root::APINode>();
  TAV::StrongPtr<Physics> physics;
  if (type && type->Func_IsA(Physics::sType.lock())) physics = TAV::DynamicCast<Physics>(type->Func_New());
  scene->m_Physics = physics;
  if (physics) {
    physics->m_Scene = scene;
    if (type->Func_GetURI() == kThreadedPhysics) scene->mPhysicsMutex.mMutex = std::make_unique<std::mutex>();
    for (const TAV::StrongPtr<Object>& object : SceneInstances(scene)) physics->Func_RegisterObject(object);
  }
  TAV::WaitUntil(
      kFinishSource, kCreatedLine,
      [resource, weak] { return resource.expired() || weak.expired() || (TAV::gEngine && TAV::gEngine->mStarted); },
      [resource, weak] {
        const TAV::StrongPtr<Scene> started = weak.lock();
        if (!resource.expired() && started) RaiseCreated(started);
      });
}

}  // namespace

void SceneResource::Func_ApplyDefault() {
  const TAV::StrongPtr<Scene> scene = Scene::Func__New();
  scene->m_InternalVersion = Scene::kVersion;
  Func__Add_Formats(Root::RFInternal::Func__New());
  Set_Type(Scene::sType);
  Set_Object(scene);
  const TAV::StrongPtr<Config> config = ConfigOf(this);
  if (!config) return;
  scene->m_GridAxisX = config->m_DefaultAxisX;
  scene->m_GridAxisY = config->m_DefaultAxisY;
  scene->m_GridAxisZ = config->m_DefaultAxisZ;
  if (scene->m_DefaultCamera) *scene->m_DefaultCamera = config->m_DefaultCamera;
}

InstancePtr SceneResource::Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& current) {
  const TAV::StrongPtr<Scene> scene = TAV::DynamicCast<Scene>(root);
  if (!scene) {
    TAV::Log(0, TAV::Level::Error, "No scene specified.");
    return nullptr;
  }
  if (!current) return scene;
  TAV::StrongPtr<Object> object = TAV::DynamicCast<Object>(current);
  if (!object) return nullptr;
  if (const TAV::StrongPtr<Object> first = ChildFrom(*object, 0)) return first;
  // Up to the first ancestor with a later sibling; the walk ends at the
  // scene. An object that its parent does not hold has no later sibling.
  while (object.Ptr() != scene.Ptr()) {
    const TAV::StrongPtr<Object> parent = object->m_Parent.lock();
    if (!parent) return nullptr;
    const int index = ChildIndex(*parent, object.Ptr());
    if (index >= 0) {
      if (const TAV::StrongPtr<Object> next = ChildFrom(*parent, index + 1)) return next;
    }
    object = parent;
  }
  return nullptr;
}

InstancePtr SceneResource::Func_GetInstanceParent(const TAV::StrongPtr<TAV::Abstract>& root,
                                                  const InstancePtr& instance) {
  if (!instance) {
    TAV::Log(0, TAV::Level::Error, "No instance specified.");
    return nullptr;
  }
  const TAV::StrongPtr<Object> object = TAV::DynamicCast<Object>(instance);
  return object ? InstancePtr(object->m_Parent.lock()) : nullptr;
}

Root::ObjectResource::InstanceList SceneResource::Func_GetInstanceChildren(const TAV::StrongPtr<TAV::Abstract>& root,
                                                                           const InstancePtr& instance) {
  InstanceList children;
  if (!instance) {
    TAV::Log(0, TAV::Level::Error, "No instance specified.");
    return children;
  }
  // Empty entries stay: the instances' check reports them.
  if (const TAV::StrongPtr<Object> object = TAV::DynamicCast<Object>(instance))
    for (const TAV::StrongPtr<Object>& child : object->m_Children) children.push_back(child);
  return children;
}

bool SceneResource::Func_AddInstance(const InstancePtr& parent, const InstancePtr& instance, bool rename) {
  if (!Root::ObjectResource::Func_AddInstance(parent, instance, rename)) return false;
  const TAV::StrongPtr<Object> adopter = TAV::DynamicCast<Object>(parent);
  if (!adopter) {
    TAV::Log(0, TAV::Level::Error, "Object resource could not add instance without parent specified.");
    return false;
  }
  const TAV::StrongPtr<Object> object = TAV::DynamicCast<Object>(instance);
  if (!object) {
    TAV::Log(0, TAV::Level::Error, "Cannot add a null object to a scene.");
    return false;
  }
  adopter->Func__Add_Children(object);
  if (rename) ApplyKindDefaults(*object, ConfigOf(this));
  return true;
}

void SceneResource::Func_MoveInstances(const InstanceList& instances, int kind) {
  const int step = MovementStep(kind);
  for (const InstancePtr& instance : instances) {
    const TAV::StrongPtr<Object> object = TAV::DynamicCast<Object>(instance);
    const TAV::StrongPtr<Object> parent = object ? object->m_Parent.lock() : TAV::StrongPtr<Object>();
    // Scripts name the instances: one without a parent is among no
    // children, as one its parent does not hold (MoveChild's message).
    if (!parent) {
      TAV::Log(0, TAV::Level::Error, "Failed assertion: index != INVALID");
      continue;
    }
    Object::MoveChild(parent->m_Children, object, step);
  }
}

void SceneResource::Func_Finish(const TAV::StrongPtr<TAV::Abstract>& root) {
  const TAV::StrongPtr<Scene> scene = TAV::DynamicCast<Scene>(root);
  if (!scene) return;
  scene->m_Frozen = false;
  scene->m_Resource = GetThis();
  scene->mScriptEngine = TAV::gEngine;
  const TAV::StrongPtr<Config> config = ConfigOf(this);
  // The stages hold the resource and the scene weakly: one that goes turns
  // what is left into nothing.
  const TAV::WeakPtr<SceneResource> resource = GetThis();
  const TAV::WeakPtr<Scene> weak = scene;
  if (config && ListsScene(*config, this)) {
    TAV::WaitUntil(kFinishSource, kPlaceLine, [] { return GameStateExists(); }, [resource, weak] {
      const TAV::StrongPtr<SceneResource> alive = resource.lock();
      const TAV::StrongPtr<Scene> placed = weak.lock();
      if (alive && placed) PlaceOnCanvases(*alive, placed);
    });
  }
  TAV::WaitUntil(
      kFinishSource, kPhysicsLine,
      [resource, weak] {
        const TAV::StrongPtr<Scene> loading = weak.lock();
        return resource.expired() || !loading || ContentLoaded(loading);
      },
      [resource, weak, config] { MakePhysics(resource, weak, config); });
}

}  // namespace Game
