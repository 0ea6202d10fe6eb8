#include "plugins/game/physics/Physics.h"

#include "model/ArrayAccessors.h"
#include "plugins/game/scene/Scene.h"

namespace Game {

void Physics::Func_CollisionEvent(const TAV::StrongPtr<Object>& first, const TAV::StrongPtr<Object>& second,
                                  bool started) {
  const TAV::StrongPtr<Scene> scene = m_Scene.lock();
  if (!scene) return;
  std::unique_lock<std::mutex> guard;
  if (scene->mPhysicsMutex.mMutex) guard = std::unique_lock<std::mutex>(*scene->mPhysicsMutex.mMutex);
  TAV::Array<TAV::WeakPtr<Object>>& queue =
      started ? scene->m_PhysicsQueuedCollisionStarts : scene->m_PhysicsQueuedCollisionEnds;
  queue.push_back(first);
  queue.push_back(second);
}

}  // namespace Game
