// Stepping: the scene's queued unregistrations and registrations, the fixed
// sub-steps of the world and the height pass beside it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/Log.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/physicsbox2d/Physics.h"

namespace PhysicsBox2D {

namespace {

// One sub-step, 1/60 s in single precision, and the most a call runs.
constexpr float kSubStep = 0.016666668f;
constexpr int kMostSubSteps = 30;
constexpr int kIterations = 8;

// What the height passes move: bodies that are not static.
bool MovesAlongHeight(const Game::Object& object) {
  return object.mBody && object.m_PhysicsType != Game::Enum_PhysicsType::E_Static;
}

// The heights the object's body may take: within every limit whose partner
// is still alive. A partner that has gone without its body (an object a
// script registered outside the scene) bounds nothing.
std::pair<float, float> HeightRange(const Physics& physics, const BodyUserData& data) {
  float low = -std::numeric_limits<float>::max();
  float high = std::numeric_limits<float>::max();
  for (const BodyUserDataPositionLimit& limit : data.m_PositionLimits) {
    const TAV::StrongPtr<Game::Object> partner = limit.m_Object.lock();
    if (!partner) continue;
    const float at = physics.Height(partner->Get_RawPosition());
    low = std::max(low, at + limit.m_Minimum);
    high = std::min(high, at + limit.m_Maximum);
  }
  return {low, high};
}

// One sub-step of the object along the height: moved by its height speed
// within its range; leaving the range halves the speed and stops the object
// at the edge it would cross (an empty range keeps it where it is).
void MoveAlongHeight(const Physics& physics, Game::Object& object) {
  Root::Vector3 velocity = object.Get_RawVelocity();
  const float speed = physics.Height(velocity);
  if (speed == 0.f) return;
  const BodyUserData* data = Physics::UserDataOf(Physics::BodyOf(object));
  if (!data) return;
  Root::Vector3 position = object.Get_RawPosition();
  const float moved = speed * kSubStep + physics.Height(position);
  const auto [low, high] = HeightRange(physics, *data);
  if (low <= moved && moved <= high) {
    physics.SetHeight(position, moved);
    object.Set_RawPosition(position);
    return;
  }
  physics.SetHeight(velocity, speed * 0.5f);
  object.Set_RawVelocity(velocity);
  if (high > low) {
    physics.SetHeight(position, moved > high ? high : low);
    object.Set_RawPosition(position);
  }
}

}  // namespace

void Physics::Func_Step() {
  // A back-end a script made by itself has no scene to take queues from or
  // to report contacts to: said, and nothing happens.
  const TAV::StrongPtr<Game::Scene> scene = m_Scene.lock();
  if (!scene || !World()) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: m_Scene");
    return;
  }
  // Taken out of the scene first: what the calls below add goes to the
  // next step.
  TAV::Array<Game::PhysicsBody> released;
  released.swap(scene->mPhysicsQueuedUnregisters);
  for (Game::PhysicsBody body : released) Func_UnregisterBody(body);
  TAV::Array<TAV::WeakPtr<Game::Object>> queued;
  queued.swap(scene->m_PhysicsQueuedRegisters);
  for (const TAV::WeakPtr<Game::Object>& entry : queued) {
    if (const TAV::StrongPtr<Game::Object> object = entry.lock()) Func_RegisterObject(object);
  }

  m_Time += static_cast<float>(Root::SystemInfo::Get_TickInterval());
  // Counted in double: an interval a script made huge owes more sub-steps
  // than an integer holds (and runs the most a call runs); one that is not
  // a number owes none.
  const double due = std::floor(static_cast<double>(m_Time / kSubStep));
  if (!(due >= 1.0)) return;
  const float owed = static_cast<float>(due);
  m_Time -= owed * kSubStep;
  const int steps = due < kMostSubSteps ? static_cast<int>(due) : kMostSubSteps;

  const TAV::Array<TAV::StrongPtr<Game::Object>> objects = scene->Func_GetAllChildren();
  // The height gravity of the whole owed time, once, also for the
  // sub-steps that are dropped.
  const float gravity = Height(scene->Get_Gravity());
  if (gravity != 0.f) {
    for (const TAV::StrongPtr<Game::Object>& object : objects) {
      if (!MovesAlongHeight(*object)) continue;
      Root::Vector3 velocity = object->Get_RawVelocity();
      SetHeight(velocity, Height(velocity) + gravity * owed * kSubStep);
      object->Set_RawVelocity(velocity);
    }
  }
  for (int i = 0; i < steps; ++i) {
    m_Updating = true;
    World()->Step(kSubStep, kIterations, kIterations);
    m_Updating = false;
    for (const TAV::StrongPtr<Game::Object>& object : objects) {
      if (MovesAlongHeight(*object)) MoveAlongHeight(*this, *object);
    }
  }
}

bool Physics::Func_IsLocked() { return World() && World()->IsLocked(); }

}  // namespace PhysicsBox2D
