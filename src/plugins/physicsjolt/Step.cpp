// The fixed-rate step: the scene's queued unregistrations and
// registrations, then whole sub-steps of 1/60 s, at most 30 a frame.
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Log.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/physicsjolt/World.h"

namespace PhysicsJolt {

namespace {

// The float nearest 1/60 s, and the most sub-steps one frame runs: time
// owed beyond them is dropped, so a long frame never makes the next longer.
constexpr float kSubStep = 0.016666668f;
constexpr int kMostSubSteps = 30;

// Bullet derives a kinematic body's velocity from how far it was moved
// since the last sub-step and never moves it itself; a controlled body
// moves by the velocity it was given, so each sub-step carries it on first.
void CarryKinematic(btDiscreteDynamicsWorld& world) {
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    auto* body = static_cast<Body*>(objects[i]);
    if (!body->isKinematicObject() || !body->isActive()) continue;
    btTransform next;
    btTransformUtil::integrateTransform(body->getWorldTransform(), body->getLinearVelocity(),
                                        body->getAngularVelocity(), kSubStep, next);
    body->setWorldTransform(next);
  }
}

}  // namespace

void Physics::Func_Step() {
  const TAV::StrongPtr<Game::Scene> scene = m_Scene.lock();
  // A script can step a back-end it made itself, which has no scene to
  // take bodies from or report contacts to.
  if (!scene) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: m_Scene");
    return;
  }
  // The bodies of objects that left the scene while the world was locked,
  // then the objects that joined it meanwhile; both lists are taken first,
  // so that what the calls queue waits for the next step.
  TAV::Array<Game::PhysicsBody> released;
  std::swap(released, scene->mPhysicsQueuedUnregisters);
  for (Game::PhysicsBody body : released) Func_UnregisterBody(body);
  TAV::Array<TAV::WeakPtr<Game::Object>> joined;
  std::swap(joined, scene->m_PhysicsQueuedRegisters);
  for (const TAV::WeakPtr<Game::Object>& weak : joined) {
    if (const TAV::StrongPtr<Game::Object> object = weak.lock()) Func_RegisterObject(object);
  }

  m_Time += static_cast<float>(Root::SystemInfo::Get_TickInterval());
  // Counted in double: a script may set Time itself, beyond what an int
  // holds (or to no number, which owes nothing).
  const double owed = std::floor(static_cast<double>(m_Time / kSubStep));
  if (!(owed > 0.0)) return;
  m_Time -= static_cast<float>(owed) * kSubStep;
  const int run = static_cast<int>(std::min(owed, static_cast<double>(kMostSubSteps)));
  btDiscreteDynamicsWorld& world = TheWorld().world;
  m_Updating = true;
  for (int i = 0; i < run; ++i) {
    CarryKinematic(world);
    // No sub-steps of Bullet's own: exactly one step of that length.
    world.stepSimulation(kSubStep, 0, kSubStep);
    AfterSubStep();
  }
  m_Updating = false;
}

void Physics::AfterSubStep() {
  btDiscreteDynamicsWorld& world = TheWorld().world;
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    auto* body = static_cast<Body*>(objects[i]);
    if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
    body->setLinearVelocity(ClampedLength(body->getLinearVelocity(), body->mMaxLinearVelocity));
    body->setAngularVelocity(ClampedLength(body->getAngularVelocity(), body->mMaxAngularVelocity));
  }
  if (mCollisionListener) mCollisionListener->AfterSubStep(*this, world);
}

}  // namespace PhysicsJolt
