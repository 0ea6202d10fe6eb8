/*
 * Builds, clones, stores and tears down a scene, and keeps its ties to the engine: its entry in
 * the game state's scenes, its tick callback and its physics world. Construction and cloning both
 * end in the same wait, which adds the scene once the game state exists; the destructor undoes
 * that entry and the tick registration. Gravity is cached in m_Gravity, while a physics world,
 * when present, supplies the value on read and receives it on write.
 */
#include "plugins/game/scene/Scene.h"

#include "plugins/game/scene/View.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "engine/API.h"
#include "engine/lua/Defer.h"
#include "engine/lua/Engine.h"
#include "model/script/Script.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/callback/CallbackBuilder.h"

namespace Game {

TAV_DEFINE_MEMBERS(Scene, GAME_SCENE_MEMBERS)

namespace {

const char kConstructorSource[] = "code/api/game/game/scene/constructor";
constexpr int kConstructorLine = 6;
const char kCopyConstructorSource[] = "code/api/game/game/scene/copyconstructor";
constexpr int kCopyConstructorLine = 18;

// The tick's node while the registry lives.
TAV::StrongPtr<Root::APINode> SceneTickNode() {
  return TAV::gAPI ? g_function_Game_Scene_SceneTick : TAV::StrongPtr<Root::APINode>();
}

bool SystemRunning() { return TAV::gEngine && Root::SystemInfo::Get_State() == Root::Enum_SystemState::E_Running; }

}  // namespace

Scene::Scene() {
  TurnPhysicsOff(*this);
  m_DefaultCamera = Camera::Func__New();
}

Scene::~Scene() {
  if (mPhysicsMutex.mMutex) {
    m_Physics = {};
    mPhysicsMutex.mMutex->lock();
    // Released before the reset, since destroying a held std::mutex is undefined behaviour.
    mPhysicsMutex.mMutex->unlock();
    mPhysicsMutex.mMutex.reset();
  }
  if (SystemRunning()) RemoveFromGameState(this);
  if (const TAV::StrongPtr<Root::APINode> node = SceneTickNode()) Root::SystemInfo::Func_UnregisterTick(node, this);
}

void Scene::PostInit() {
  Object::PostInit();
  if (SceneTickNode()) Root::SystemInfo::Func_RegisterTick(Func__Callback_SceneTick(GetThis()));
}

Root::Callback Scene::Func__Callback_SceneTick(const TAV::StrongPtr<Scene>& This) {
  return Root::BuildCallback<&Scene::Func_SceneTick>(g_function_Game_Scene_SceneTick, This);
}

void Scene::Constructor() {
  Object::Constructor();
  JoinGameStateWhenRunning(kConstructorSource, kConstructorLine);
}

void Scene::JoinGameStateWhenRunning(const char* source, int line) {
  // Outside a running system no wait is queued, so starting the system later does not add this
  // scene.
  if (!SystemRunning()) return;
  // The wait holds the scene weakly: a scene that goes first joins nothing.
  const TAV::WeakPtr<Scene> scene = GetThis();
  TAV::WaitUntil(source, line, [] { return GameStateExists(); }, [scene] {
    if (const TAV::StrongPtr<Scene> alive = scene.lock()) AddToGameState(alive);
  });
}

void Scene::CopyConstructor(const Scene& source) {
  Object::CopyConstructor(source);
  m_DefaultCamera = source.m_DefaultCamera ? source.m_DefaultCamera->Func__Clone() : TAV::StrongPtr<Camera>();
  const TAV::StrongPtr<Scene> self = GetThis();
  m_OwnerInstance = self;
  // Follows the Object step, so the objects walked here are the clone's own children.
  for (const TAV::StrongPtr<Object>& child : Func_GetAllChildren()) child->m_OwnerInstance = self;
  // A world shared with the source would be stepped by both scenes' ticks.
  m_Physics = {};
  mPhysicsMutex.mMutex.reset();
  // What the source drew points into the source's tree.
  mRenderRecords.clear();
  mLights.clear();
  JoinGameStateWhenRunning(kCopyConstructorSource, kCopyConstructorLine);
}

// Not the rule's form: RawGravity is stored for processors only, and the
// version step runs between the scene's members and the Object part.
void Scene::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  TAV_SERIALIZE_FIELDS(GAME_SCENE_HEAD_ROWS)
  if (serial->IsProcessor()) {
    // Reads the cached value, because Get_Gravity would first overwrite it from the physics world.
    Root::Vector3 raw = Get_RawGravity();
    TAV::SerializeField(serial, "RawGravity", raw, Root::Vector3());
    if (!serial->IsWriting()) Set_RawGravity(raw);
  }
  // These rows read DefaultCamera, which the version step below may change.
  TAV_SERIALIZE_FIELDS(GAME_SCENE_TAIL_ROWS)
  if (!serial->IsWriting() && !serial->IsProcessor()) MigrateVersion();
  Object::Serialize(serial);
}

void Scene::CopyEvents() {
  Object::CopyEvents();
  TAV_COPY_EVENTS(GAME_SCENE_MEMBERS)
}

void Scene::MigrateVersion() {
  // Version 0 with background alpha 255 switches to E_ColorDepth; alpha 0, or version 100000,
  // keeps the stored clearing.
  if (m_InternalVersion < kVersion && m_DefaultCamera && m_DefaultCamera->m_BackgroundColor.m_Alpha != 0.f)
    m_DefaultCamera->m_Clearing = GUI::Enum_CanvasClearing::E_ColorDepth;
  m_InternalVersion = kVersion;
}

const Root::Vector3& Scene::Get_Gravity() {
  // Refreshes the cache, so the last value read outlives the world.
  if (m_Physics) m_Gravity = m_Physics->Func_GetGravity();
  return m_Gravity;
}

void Scene::Set_Gravity(const Root::Vector3& gravity) {
  m_Gravity = gravity;
  if (m_Physics) m_Physics->Func_SetGravity(gravity);
}

TAV::StrongPtr<View> Scene::Get_ManagedView() const {
  // Only the first entry is tried: if it has expired the result is null, whatever follows it.
  return m_FocusedViews.empty() ? TAV::StrongPtr<View>() : m_FocusedViews[0].lock();
}

}  // namespace Game
