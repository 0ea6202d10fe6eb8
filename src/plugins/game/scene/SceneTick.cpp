// The scene tick (Scene.h): the physics step, the collision events the
// back-end queued, and the object step of the tree.
#include <utility>

#include "base/Variant.h"
#include "model/api/APINode.h"
#include "model/script/EventCall.h"
#include "model/script/Script.h"
#include "plugins/game/object/NamedKinds.h"
#include "plugins/game/scene/Scene.h"

namespace Game {

namespace {

bool Touches(const Object& object, const Object* other) {
  for (const auto& touched : object.m_CollisionObjects) {
    if (touched.lock().Ptr() == other) return true;
  }
  return false;
}

void StopTouching(Object& object, const Object* other) {
  auto& touched = object.m_CollisionObjects;
  for (int i = touched.size() - 1; i >= 0; --i) {
    if (touched[i].lock().Ptr() == other) touched.remove(i);
  }
}

// One collision event of the scene: the other object under `name`. The
// linked script runs whatever the handler did.
void RaiseCollision(const TAV::StrongPtr<Object>& object, TAV::StrongPtr<Root::Script> script,
                    const TAV::StrongPtr<Root::APINode>& node, const char* name, const TAV::StrongPtr<Object>& other) {
  if (!script || !script->Func_Valid()) return;
  const char* const names[] = {name};
  TAV::Array<Root::Variant> arguments;
  arguments.push_back(Root::Variant(TAV::StrongPtr<TAV::Abstract>(other)));
  Root::CallEvent(Root::EventSourceOf(*object), node, script, names, arguments, Root::LinkedRun::Regardless);
}

// A contact's events on both sides, in order: a's plain event (the other
// object as "Object"), a's actor event when b is an actor ("Actor"), then
// b's two. `started` picks the start events, else the end events.
void RaiseBothSides(bool started, const TAV::StrongPtr<Object>& a, const TAV::StrongPtr<Object>& b) {
  for (const auto& [object, other] : {std::pair{a, b}, std::pair{b, a}}) {
    if (started) {
      RaiseCollision(object, object->evt_CollisionStarted, g_event_Game_Object_CollisionStarted, "Object", other);
    } else {
      RaiseCollision(object, object->evt_CollisionEnded, g_event_Game_Object_CollisionEnded, "Object", other);
    }
    if (!IsOfNamedKind(*other, NamedKind::Actor)) continue;
    if (started) {
      RaiseCollision(object, object->evt_CollisionActorStarted, g_event_Game_Object_CollisionActorStarted, "Actor",
                     other);
    } else {
      RaiseCollision(object, object->evt_CollisionActorEnded, g_event_Game_Object_CollisionActorEnded, "Actor", other);
    }
  }
}

// The pairs of a queue, the size read again before each (pairs that a
// handler appends are processed in the same loop), then the queue emptied.
// An incomplete last pair, and a pair of which an object has gone, are
// skipped.
template <class F> void TakePairs(TAV::Array<TAV::WeakPtr<Object>>& queue, F&& handle) {
  for (int i = 0; i + 1 < queue.size(); i += 2) {
    const TAV::StrongPtr<Object> a = queue[i].lock();
    const TAV::StrongPtr<Object> b = queue[i + 1].lock();
    if (a && b) handle(a, b);
  }
  queue.clear();
}

bool BodyDriven(const Object& object) {
  return object.m_PhysicsType == Enum_PhysicsType::E_Controlled || object.m_PhysicsType == Enum_PhysicsType::E_Dynamic;
}

// The objects that physics moves read their transform from their bodies
// again; the others keep their matrices. The walk asks for the members of
// the children some steps ahead (a large tree is seldom in the cache).
constexpr int kUnprepareAhead = 8;

void UnprepareBodies(Object& object) {
  if (BodyDriven(object)) object.m_MatrixPrepared = false;
  const auto& children = object.m_Children;
  for (int i = 0; i < children.size(); ++i) {
    if (i + kUnprepareAhead < children.size()) {
      if (const Object* ahead = children[i + kUnprepareAhead].Ptr()) {
        __builtin_prefetch(&ahead->m_PhysicsType);
        __builtin_prefetch(&ahead->m_MatrixPrepared);
        __builtin_prefetch(&ahead->m_Children);
      }
    }
    if (Object* const child = children[i].Ptr()) UnprepareBodies(*child);
  }
}

}  // namespace

void Scene::Func_SceneTick() {
  if (IsFrozen()) return;
  if (!m_AlwaysProcess && m_FocusedViews.empty()) return;
  // Held through the tick: a handler may let the scene go.
  const TAV::StrongPtr<Scene> self = GetThis();
  if (const TAV::StrongPtr<Physics> physics = m_Physics) {
    physics->Func_Step();
    TakePairs(m_PhysicsQueuedCollisionStarts,
              [](const TAV::StrongPtr<Object>& a, const TAV::StrongPtr<Object>& b) {
                const bool aTouchesB = Touches(*a, b.Ptr());
                const bool bTouchesA = Touches(*b, a.Ptr());
                if (aTouchesB && bTouchesA) return;
                if (!aTouchesB) a->Func__Add_CollisionObjects(b);
                if (!bTouchesA) b->Func__Add_CollisionObjects(a);
                RaiseBothSides(true, a, b);
              });
    TakePairs(m_PhysicsQueuedCollisionEnds, [](const TAV::StrongPtr<Object>& a, const TAV::StrongPtr<Object>& b) {
      if (!Touches(*a, b.Ptr()) && !Touches(*b, a.Ptr())) return;
      StopTouching(*a, b.Ptr());
      StopTouching(*b, a.Ptr());
      RaiseBothSides(false, a, b);
    });
    UnprepareBodies(*this);
  }
  Func_Tick();
}

void Scene::Func_Tick() { TickIn(m_Physics); }

}  // namespace Game
