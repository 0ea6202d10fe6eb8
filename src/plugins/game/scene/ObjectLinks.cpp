// What an object uses of its scene (object/SceneLinks.h).
#include "plugins/game/object/SceneLinks.h"

#include <algorithm>
#include <unordered_set>

#include "plugins/game/scene/Scene.h"

namespace Game::scene_links {

TAV::StrongPtr<Scene> AsScene(const TAV::StrongPtr<Root::Instance>& instance) {
  return TAV::DynamicCast<Scene>(instance);
}

TAV::StrongPtr<Physics> PhysicsOf(const Scene& scene) { return scene.m_Physics; }

// The cast is unchecked, so the caller must pass an object that really is a Scene; AsScene is the
// checked way.
TAV::StrongPtr<Physics> PhysicsOfScene(const Object& scene) { return static_cast<const Scene&>(scene).m_Physics; }

bool IsFrozen(const Scene& scene) { return scene.m_Frozen; }

TAV::StrongPtr<Root::ObjectResource> ResourceOf(const Scene& scene) { return scene.m_Resource.lock(); }

TAV::Engine* EngineOf(const Scene& scene) { return scene.mScriptEngine; }

void QueueRegister(Scene& scene, const TAV::StrongPtr<Object>& object) { scene.Func__Add_PhysicsQueuedRegisters(object); }

void DropQueuedRegister(Scene& scene, const Object* object) {
  auto& queued = scene.m_PhysicsQueuedRegisters;
  // From the end, so a removal shifts only entries already looked at; an object queued twice loses
  // both entries.
  for (int i = queued.size() - 1; i >= 0; --i) {
    if (queued[i].lock().Ptr() == object) queued.remove(i);
  }
}

void QueueUnregister(Scene& scene, PhysicsBody body) { scene.mPhysicsQueuedUnregisters.push_back(body); }

// One pass: the records kept close up in their order.
void DropRenderRecords(Scene& scene, const TAV::Array<TAV::StrongPtr<Object>>& objects) {
  TAV::Array<RenderRecord>& records = scene.mRenderRecords;
  if (records.empty()) return;
  std::unordered_set<const Object*> leaving;
  for (const TAV::StrongPtr<Object>& object : objects) leaving.insert(object.Ptr());
  // Records of A, B, A, C with A leaving close up to B, C, and the resize to 2 cuts the leftover
  // tail.
  const auto kept = std::remove_if(records.begin(), records.end(),
                                   [&leaving](const RenderRecord& record) { return leaving.count(record.mObject) > 0; });
  records.resize(static_cast<int>(kept - records.begin()));
}

}  // namespace Game::scene_links

namespace Game {

// Defined beside the scene, whose queues it fills: the back-end's folder lies
// below the scene's and cannot see it.
void Physics::Func_CollisionEvent(const TAV::StrongPtr<Object>& first, const TAV::StrongPtr<Object>& second,
                                  bool started) {
  const TAV::StrongPtr<Scene> scene = m_Scene.lock();
  if (!scene) return;
  // Stays empty for a scene without a mutex. Otherwise it holds the lock to the return, and being
  // declared after the strong scene pointer it unlocks before that reference is let go, so the
  // mutex outlives the lock.
  std::unique_lock<std::mutex> guard;
  if (scene->mPhysicsMutex.mMutex) guard = std::unique_lock<std::mutex>(*scene->mPhysicsMutex.mMutex);
  TAV::Array<TAV::WeakPtr<Object>>& queue =
      started ? scene->m_PhysicsQueuedCollisionStarts : scene->m_PhysicsQueuedCollisionEnds;
  // Each event takes two neighbouring entries, first then second, in the queue its kind chose.
  // Both are pushed under the one lock, so events from several threads cannot interleave their
  // halves.
  queue.push_back(first);
  queue.push_back(second);
}

}  // namespace Game
