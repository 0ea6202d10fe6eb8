// The object tick, forces, pushes and slides (Object.h).
#include <bit>
#include <cstdint>
#include <type_traits>

#include "base/Log.h"
#include "model/script/EventCall.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/object/SceneLinks.h"

namespace Game {

namespace {

using TickQueuedBits = std::underlying_type_t<Enum_PhysicsQueued>;

// The physics settings' bits (PhysicsDensity ... PhysicsGravityFactor).
constexpr TickQueuedBits kPropertyBits = 0xFFFE0;

bool TickQueuedHas(TickQueuedBits bits, Enum_PhysicsQueued bit) {
  return (bits & static_cast<TickQueuedBits>(bit)) != 0;
}

// The children pass that is running: the parent whose children it ticks and
// that parent's scene's back-end, held for the pass. A child of that parent
// takes the back-end from here instead of looking its scene up. A handler
// may move objects between scenes or change a scene's world, so the pass
// holds only while no handler has run since it looked: every Ticked raise
// counts, and a child after one looks its scene up again.
struct ChildrenPass {
  const Object* parent = nullptr;
  TAV::StrongPtr<Physics> physics;
  uint64_t handlers = 0;
};
const ChildrenPass* gPass = nullptr;
uint64_t gHandlersRun = 0;

class PassScope {
 public:
  explicit PassScope(ChildrenPass& pass) : mOuter(gPass) { gPass = &pass; }
  ~PassScope() { gPass = mOuter; }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

 private:
  const ChildrenPass* mOuter;
};

float ForceComponent(float velocity, float force) {
  if (velocity > 0.f && force > 0.f) return velocity - force > 0.f ? velocity - force : 0.f;
  if (velocity < 0.f && force < 0.f) return velocity - force < 0.f ? velocity - force : 0.f;
  return velocity;
}

Root::Vector3 VectorSum(const Root::Vector3& a, const Root::Vector3& b) {
  return Root::Vector3(a.m_X + b.m_X, a.m_Y + b.m_Y, a.m_Z + b.m_Z);
}

// The children a pass asks the memory for ahead of their tick: a child's
// members the tick reads lie on several cache lines, and a scene of many
// objects is seldom in the cache at all; asked for early, their misses
// overlap the ticks of the children before.
constexpr int kTickAhead = 8;

void AskAhead(const Object& object) {
  __builtin_prefetch(&object);
  __builtin_prefetch(&object.m_Parent);
  __builtin_prefetch(&object.m_Forces);
  __builtin_prefetch(&object.m_Time);
  __builtin_prefetch(&object.m_TickCallTime);
  __builtin_prefetch(&object.evt_Ticked);
}

// The physics back-end of the object's scene.
TAV::StrongPtr<Physics> PhysicsOfScene(const Object& object) {
  const TAV::StrongPtr<Scene> scene = object.Get_Scene();
  return scene ? scene_links::PhysicsOf(*scene) : TAV::StrongPtr<Physics>();
}

}  // namespace

Root::Vector3 Object::SubtractForceVelocity(const Root::Vector3& velocity, const PhysicsForce& force) {
  const Root::Vector3& push = force.m_Velocity;
  return Root::Vector3(ForceComponent(velocity.m_X, push.m_X), ForceComponent(velocity.m_Y, push.m_Y),
                       ForceComponent(velocity.m_Z, push.m_Z));
}

void Object::Func_Tick() {
  const ChildrenPass* pass = gPass;
  if (pass && pass->handlers == gHandlersRun && m_Parent.RawPtr() == pass->parent && !m_Parent.expired()) {
    TickIn(pass->physics);
    return;
  }
  TickIn(PhysicsOfScene(*this));
}

void Object::TickIn(const TAV::StrongPtr<Physics>& physics) {
  const float dt = static_cast<float>(Root::SystemInfo::Get_TickInterval());
  m_Time += dt;
  m_TickCallTime += dt;
  if (m_TickCallTime >= m_TickCallInterval) {
    if (evt_Ticked && evt_Ticked->Func_Valid()) {
      if (IsFrozen()) return;
      // The handler may let this object go: from the call on only the
      // source's weak pointer says whether it lives, and a gone object
      // stops here without touching itself.
      const TAV::StrongPtr<Root::Script> script = evt_Ticked;
      ++gHandlersRun;
      if (Root::CallEvent(Root::EventSourceOf(*this), g_event_Game_Object_Ticked, script, {}, {})) return;
    }
    m_TickCallTime = 0.f;
  }

  if (!m_Forces.empty()) {
    Root::Vector3 velocity = Get_Velocity();
    bool changed = false;
    for (int i = 0; i < m_Forces.size();) {
      PhysicsForce& force = m_Forces[i];
      force.m_Time -= dt;
      if (force.m_Time <= 0.f) {
        velocity = SubtractForceVelocity(velocity, force);
        m_Forces.remove(i);
        changed = true;
        continue;
      }
      if (!force.m_Constant) {
        velocity = VectorSum(SubtractForceVelocity(velocity, force), force.m_Velocity);
        changed = true;
      }
      ++i;
    }
    if (changed) Set_Velocity(velocity);
  }

  if (physics) {
    const TickQueuedBits queued = static_cast<TickQueuedBits>(m_PhysicsQueued);
    if (queued != 0) {
      // The stored values, through the setters that move the body.
      if (TickQueuedHas(queued, Enum_PhysicsQueued::E_Position)) Set_Position(m_Position);
      if (TickQueuedHas(queued, Enum_PhysicsQueued::E_Scale)) Set_Scale(m_Scale);
      if (TickQueuedHas(queued, Enum_PhysicsQueued::E_Orientation)) Set_Orientation(m_Orientation);
      if (TickQueuedHas(queued, Enum_PhysicsQueued::E_Velocity)) Set_Velocity(m_Velocity);
      if (TickQueuedHas(queued, Enum_PhysicsQueued::E_PhysicsType)) Set_PhysicsType(m_PhysicsType);
      // One setting changed: that one; several: the body built again from
      // them all.
      const TickQueuedBits properties = queued & kPropertyBits;
      if (std::popcount(properties) == 1) {
        physics->Func_SetPhysicsProperty(static_cast<int32_t>(properties), GetThis());
      } else if (properties != 0) {
        physics->Func_RegisterObject(GetThis());
      }
      m_PhysicsQueued = Enum_PhysicsQueued{};
    }
  } else {
    // Moved by its velocity, through the stored value so that the cached
    // matrices follow.
    Set_RawPosition(
        VectorSum(m_Position, Root::Vector3(m_Velocity.m_X * dt, m_Velocity.m_Y * dt, m_Velocity.m_Z * dt)));
  }

  if (m_Children.empty()) return;
  // By position, the count read again before every child: a child added
  // during the pass is ticked in it. This object is held for the pass: a
  // child's handler may let it go.
  const TAV::StrongPtr<Object> self = GetThis();
  ChildrenPass pass{this, physics, gHandlersRun};
  const PassScope scope(pass);
  for (int i = 0; i < m_Children.size(); ++i) {
    if (i + kTickAhead < m_Children.size()) {
      if (const Object* ahead = m_Children[i + kTickAhead].Ptr()) AskAhead(*ahead);
    }
    // Not held: a child that its handler lets go stops its own tick.
    Object* const child = m_Children[i].Ptr();
    if (!child) continue;
    child->Func_Tick();
    if (pass.handlers != gHandlersRun) {
      pass.physics = PhysicsOfScene(*this);
      pass.handlers = gHandlersRun;
    }
  }
}

void Object::Func_Push(const Root::Vector3& velocity, float duration, bool constant) {
  if (duration <= 0.f) {
    TAV::Log(0, TAV::Level::Error, "Invalid push duration.");
    return;
  }
  PhysicsForce force;
  force.m_Velocity = velocity;
  force.m_Time = duration;
  force.m_Constant = constant;
  m_Forces.push_back(force);
  Set_Velocity(VectorSum(Get_Velocity(), velocity));
}

void Object::Func_Slide(const Root::Vector3& distance, float duration, bool constant) {
  if (duration <= 0.f) {
    TAV::Log(0, TAV::Level::Error, "Invalid slide duration.");
    return;
  }
  Func_Push(Root::Vector3(distance.m_X / duration, distance.m_Y / duration, distance.m_Z / duration), duration,
            constant);
}

void Object::Set_Forces(const TAV::Array<PhysicsForce>& forces) {
  if (forces == m_Forces) return;
  Root::Vector3 velocity = Get_Velocity();
  for (const PhysicsForce& force : m_Forces) velocity = SubtractForceVelocity(velocity, force);
  for (const PhysicsForce& force : m_Forces) velocity = VectorSum(velocity, force.m_Velocity);
  m_Forces = forces;
  Set_Velocity(velocity);
}

}  // namespace Game
