// The object tick on the fake frame pump: Ticked at the object's interval,
// a frozen object, cancelled and gone handlers, forces taken off and
// re-asserted, pushes and slides with and without physics, the force list
// replaced, the queued hand-over to the recording back-end, and the
// children ticked by position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TickFixture.h"
#include "kit/LogCapture.h"

namespace tavtest {
namespace {

using Game::Enum_PhysicsQueued;
using Game::Enum_PhysicsType;
using Game::Object;
using Game::PhysicsForce;
using Game::Scene;
using Root::Vector3;
using TAV::StrongPtr;

using GameObjectTick = GameTick;

void ExpectVector(const Vector3& got, const Vector3& want) {
  EXPECT_NEAR(got.m_X, want.m_X, 1e-4f);
  EXPECT_NEAR(got.m_Y, want.m_Y, 1e-4f);
  EXPECT_NEAR(got.m_Z, want.m_Z, 1e-4f);
}

PhysicsForce Force(const Vector3& velocity, float time, bool constant) {
  PhysicsForce force;
  force.m_Velocity = velocity;
  force.m_Time = time;
  force.m_Constant = constant;
  return force;
}

// An object whose Ticked script notes it.
StrongPtr<Object> Noted(const char* name) {
  StrongPtr<Object> object = TickNamed(name);
  object->evt_Ticked = TickScript(&TickNote<kTicked>);
  return object;
}

// Ticks of the object alone, outside any scene tick.
void TickObject(Object& object, double seconds, int ticks) {
  Root::SystemInfo::Set_TickInterval(seconds);
  for (int i = 0; i < ticks; ++i) object.Func_Tick();
}

TEST_F(GameObjectTick, TickedFiresAtTheObjectsIntervalAndTheClockRestarts) {
  struct Case {
    float interval;
    std::vector<int> firing;  // the frames (from 1) that raise Ticked
  };
  const Case cases[] = {{0.015f, {1, 2, 3, 4, 5, 6}}, {0.05f, {3, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    TickLines().clear();
    StrongPtr<Scene> scene = TickingScene(false);
    StrongPtr<Object> object = TickNamed("A");
    object->m_TickCallInterval = c.interval;
    object->evt_Ticked = TickScript(&TickNote<kTicked>);
    scene->Func__Add_Children(object);
    StartFrames();
    std::vector<int> fired;
    for (int frame = 1; frame <= 6; ++frame) {
      const size_t before = TickLines().size();
      RunFrame(0.0167);
      if (TickLines().size() == before) continue;
      fired.push_back(frame);
      // Restarted from 0 at each Ticked, the surplus dropped.
      EXPECT_EQ(object->m_TickCallTime, 0.f) << frame;
    }
    EXPECT_EQ(fired, c.firing);
    EXPECT_NEAR(object->m_Time, 6 * 0.0167f, 1e-4f);
    ResetStep();
  }
}

TEST_F(GameObjectTick, AFrozenObjectWithATickedScriptDoesNothingElse) {
  StrongPtr<Scene> frozen = TickingScene(false);
  frozen->m_Frozen = true;
  struct Case {
    bool script;
    bool moves;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.script);
    TickLines().clear();
    StrongPtr<Object> object = TickNamed("A");
    StrongPtr<Object> child = TickNamed("A1");
    child->evt_Ticked = TickScript(&TickNote<kTicked>);
    object->m_OwnerInstance = frozen;
    object->Func__Add_Children(child);
    if (c.script) object->evt_Ticked = TickScript(&TickNote<kTicked>);
    object->m_Velocity = Vector3(1, 0, 0);
    object->Func_Push(Vector3(1, 0, 0), 1.f, false);
    TickObject(*object, 0.02, 2);
    EXPECT_TRUE(TickLines().empty()) << testing::PrintToString(TickLines());
    EXPECT_NEAR(object->m_TickCallTime, c.moves ? 0.f : 0.04f, 1e-6f);
    EXPECT_NEAR(object->m_Time, 0.04f, 1e-6f);
    EXPECT_NEAR(object->m_Forces[0].m_Time, c.moves ? 0.96f : 1.f, 1e-6f);
    ExpectVector(object->m_Position, c.moves ? Vector3(0.08f, 0, 0) : Vector3());
    // The child is frozen too: its own Ticked script stops it.
    EXPECT_NEAR(child->m_Time, c.moves ? 0.04f : 0.f, 1e-6f);
  }
}

void CancelTick(StrongPtr<TAV::Abstract> object, StrongPtr<TAV::Abstract> owner,
                const TAV::Array<Root::Variant>& arguments) {
  TickNote<kTicked>(object, owner, arguments);
  Root::SystemInfo::Set_CancelEvent(true);
}

TEST_F(GameObjectTick, ACancellingOrLeavingHandlerEndsTheTickBeforeItsLinkedScript) {
  StrongPtr<Scene> scene = TickingScene(false);
  const StrongPtr<Root::Script> linked = TickScript(&TickNote<kLinked>);
  // Cancelled: no linked script, no forces, no move, no children, and the
  // clock goes on.
  StrongPtr<Object> cancelling = TickNamed("C");
  cancelling->evt_Ticked = TickScript(&CancelTick);
  cancelling->evt_Ticked->m_LinkedScript = linked;
  cancelling->m_Velocity = Vector3(1, 0, 0);
  StrongPtr<Object> below = TickNamed("C1");
  below->evt_Ticked = TickScript(&TickNote<kTicked>);
  cancelling->Func__Add_Children(below);
  scene->Func__Add_Children(cancelling);
  // Leaving: the handler takes the object out of the tree, its last owner;
  // neither its linked script nor its child runs.
  TAV::WeakPtr<Object> leaving;
  {
    StrongPtr<Object> object = TickNamed("L");
    object->evt_Ticked = TickScript(&TickAct);
    object->evt_Ticked->m_LinkedScript = linked;
    StrongPtr<Object> child = TickNamed("L1");
    child->evt_Ticked = TickScript(&TickNote<kTicked>);
    object->Func__Add_Children(child);
    scene->Func__Add_Children(object);
    leaving = object;
  }
  TickAction() = [](Object& object) {
    TickLines().push_back(std::string(object.m_Name) + " leaves");
    const StrongPtr<Object> parent = object.m_Parent.lock();
    for (int i = 0; i < parent->m_Children.size(); ++i) {
      if (parent->m_Children[i].Ptr() == &object) parent->Func__RemoveAt_Children(i);
    }
  };

  Root::SystemInfo::Set_TickInterval(0.02);
  scene->Func_SceneTick();
  EXPECT_EQ(TickLines(), (std::vector<std::string>{"C Ticked", "L leaves"}));
  EXPECT_TRUE(leaving.expired());
  EXPECT_NEAR(cancelling->m_TickCallTime, 0.02f, 1e-6f);
  ExpectVector(cancelling->m_Position, Vector3());
  EXPECT_EQ(below->m_Time, 0.f);
}

TEST_F(GameObjectTick, AForceIsTakenOffPerComponentNeverPastZero) {
  struct Case {
    Vector3 velocity;
    Vector3 force;
    Vector3 left;
  };
  const Case cases[] = {
      {{-1, 0, 0}, {2, 0, 0}, {-1, 0, 0}},   {{1, 0, 0}, {2, 0, 0}, {0, 0, 0}},   {{5, 0, 0}, {2, 0, 0}, {3, 0, 0}},
      {{-3, 0, 0}, {-2, 0, 0}, {-1, 0, 0}},  {{-1, 0, 0}, {-2, 0, 0}, {0, 0, 0}}, {{0, 4, 0}, {0, 0, 1}, {0, 4, 0}},
      {{3, -3, 2}, {1, -1, -1}, {2, -2, 2}},
  };
  for (const Case& c : cases) {
    ExpectVector(Object::SubtractForceVelocity(c.velocity, Force(c.force, 1.f, true)), c.left);
  }
}

TEST_F(GameObjectTick, APushMovesUntilItsTimeRunsOutAndLeavesNoVelocity) {
  for (const bool constant : {true, false}) {
    SCOPED_TRACE(constant);
    StrongPtr<Object> object = TickNamed("A");
    object->Func_Push(Vector3(3, 0, 0), 1.f, constant);
    ExpectVector(object->m_Velocity, Vector3(3, 0, 0));
    for (int tick = 1; tick <= 3; ++tick) {
      TickObject(*object, 0.25, 1);
      ExpectVector(object->m_Position, Vector3(0.75f * tick, 0, 0));
      ASSERT_EQ(object->m_Forces.size(), 1);
      ExpectVector(object->m_Velocity, Vector3(3, 0, 0));
    }
    TickObject(*object, 0.25, 1);
    EXPECT_TRUE(object->m_Forces.empty());
    ExpectVector(object->m_Velocity, Vector3());
    ExpectVector(object->m_Position, Vector3(2.25f, 0, 0));
  }
}

TEST_F(GameObjectTick, ASlideAddsTheForceThatCarriesItOverTheDistance) {
  StrongPtr<Object> object = TickNamed("A");
  object->Func_Slide(Vector3(10, 0, 0), 2.f, true);
  ASSERT_EQ(object->m_Forces.size(), 1);
  EXPECT_TRUE(object->m_Forces[0] == Force(Vector3(5, 0, 0), 2.f, true));
  // After 1 s it has gone half the way; once the 2 s are over the force
  // has gone with its velocity.
  TickObject(*object, 0.25, 4);
  ExpectVector(object->m_Position, Vector3(5, 0, 0));
  TickObject(*object, 0.25, 4);
  EXPECT_TRUE(object->m_Forces.empty());
  ExpectVector(object->m_Velocity, Vector3());
}

TEST_F(GameObjectTick, APushOrSlideOfNoDurationIsRefused) {
  struct Case {
    bool slide;
    float duration;
    const char* message;
  };
  const Case cases[] = {{false, 0.f, "Invalid push duration."},
                        {false, -1.f, "Invalid push duration."},
                        {true, 0.f, "Invalid slide duration."},
                        {true, -0.5f, "Invalid slide duration."}};
  for (const Case& c : cases) {
    StrongPtr<Object> object = TickNamed("A");
    object->m_Velocity = Vector3(1, 0, 0);
    LogCapture log;
    if (c.slide) {
      object->Func_Slide(Vector3(4, 0, 0), c.duration, true);
    } else {
      object->Func_Push(Vector3(4, 0, 0), c.duration, true);
    }
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << testing::PrintToString(log.Messages());
    EXPECT_TRUE(object->m_Forces.empty());
    ExpectVector(object->m_Velocity, Vector3(1, 0, 0));
  }
}

TEST_F(GameObjectTick, ForcesAreReassertedUnlessConstantAndReplacingTheListAddsNothing) {
  // A force that is not constant brings a slowed object back up, and
  // leaves a faster one as it is.
  struct Case {
    Vector3 velocity;
    Vector3 after;
  };
  for (const Case& c : {Case{{0.5f, 0, 0}, {2, 0, 0}}, Case{{5, 0, 0}, {5, 0, 0}}}) {
    StrongPtr<Object> object = TickNamed("A");
    object->Func_Push(Vector3(2, 0, 0), 10.f, false);
    object->m_Velocity = c.velocity;
    TickObject(*object, 0.01, 1);
    ExpectVector(object->m_Velocity, c.after);
  }

  StrongPtr<Object> object = TickNamed("A");
  object->Func_Push(Vector3(2, 0, 0), 10.f, false);
  object->m_Velocity = Vector3(0.5f, 0, 0);
  // The same list: nothing, not even the velocity.
  object->Set_Forces(TAV::Array<PhysicsForce>(object->m_Forces));
  ExpectVector(object->m_Velocity, Vector3(0.5f, 0, 0));
  // Another list: the forces there re-asserted, the new ones not added.
  TAV::Array<PhysicsForce> other;
  other.push_back(Force(Vector3(1, 0, 0), 1.f, false));
  object->Set_Forces(other);
  ExpectVector(object->m_Velocity, Vector3(2, 0, 0));
  EXPECT_TRUE(object->m_Forces == other);

  // A force added to the list changes nothing at once; the next tick adds
  // it when it is not constant, never when it is; either is taken off when
  // its time runs out.
  struct Added {
    bool constant;
    Vector3 next;
  };
  for (const Added& added : {Added{true, {0.5f, 0, 0}}, Added{false, {1, 0, 0}}}) {
    SCOPED_TRACE(added.constant);
    StrongPtr<Object> pushed = TickNamed("B");
    pushed->m_Velocity = Vector3(0.5f, 0, 0);
    pushed->Func__Add_Forces(Force(Vector3(1, 0, 0), 0.1f, added.constant));
    ExpectVector(pushed->m_Velocity, Vector3(0.5f, 0, 0));
    TickObject(*pushed, 0.05, 1);
    ExpectVector(pushed->m_Velocity, added.next);
    TickObject(*pushed, 0.05, 1);
    EXPECT_TRUE(pushed->m_Forces.empty());
    ExpectVector(pushed->m_Velocity, Vector3());
  }
}

TEST_F(GameObjectTick, QueuedChangesReachTheBackEndInOneHandOver) {
  constexpr auto kDensity = Enum_PhysicsQueued::E_PhysicsDensity;
  constexpr auto kFriction = Enum_PhysicsQueued::E_PhysicsFriction;
  struct Case {
    std::vector<Enum_PhysicsQueued> queued;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{}, {}},
      {{Enum_PhysicsQueued::E_Position}, {"position A"}},
      {{Enum_PhysicsQueued::E_Scale}, {}},
      {{Enum_PhysicsQueued::E_Orientation}, {"orientation A"}},
      {{Enum_PhysicsQueued::E_Velocity}, {"velocity A"}},
      {{Enum_PhysicsQueued::E_PhysicsType}, {"type A 2"}},
      {{kDensity}, {"property A 32"}},
      {{Enum_PhysicsQueued::E_PhysicsGravityFactor}, {"property A 524288"}},
      {{kDensity, kFriction}, {"register A"}},
      {{Enum_PhysicsQueued::E_Position, Enum_PhysicsQueued::E_Scale, Enum_PhysicsQueued::E_Orientation,
        Enum_PhysicsQueued::E_Velocity, Enum_PhysicsQueued::E_PhysicsType, kFriction},
       {"position A", "orientation A", "velocity A", "type A 2", "property A 64"}},
  };
  for (const Case& c : cases) {
    StrongPtr<Scene> scene = TickingScene();
    StrongPtr<Object> object = TickNamed("A");
    object->m_PhysicsType = Enum_PhysicsType::E_Controlled;
    scene->Func__Add_Children(object);
    int bits = 0;
    for (const Enum_PhysicsQueued bit : c.queued) bits |= static_cast<int>(bit);
    SCOPED_TRACE(bits);
    object->m_PhysicsQueued = static_cast<Enum_PhysicsQueued>(bits);
    object->m_Velocity = Vector3(1, 0, 0);
    mPhysics->mCalls.clear();
    Root::SystemInfo::Set_TickInterval(0.02);
    scene->Func_SceneTick();
    std::vector<std::string> want{"step"};
    want.insert(want.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(mPhysics->mCalls, want);
    EXPECT_EQ(static_cast<int>(object->m_PhysicsQueued), 0);
    // The world moves a body; the tick does not.
    ExpectVector(object->m_Position, Vector3());
  }
}

TEST_F(GameObjectTick, WithoutAWorldTheObjectMovesByItsVelocityAndItsMatricesFollow) {
  StrongPtr<Scene> scene = TickingScene(false);
  StrongPtr<Object> object = TickNamed("A");
  StrongPtr<Object> child = TickNamed("A1");
  object->m_PropagatePosition = true;
  object->Func__Add_Children(child);
  scene->Func__Add_Children(object);
  object->m_Velocity = Vector3(2, 0, 0);
  ExpectVector(child->Get_PositionWorld(), Vector3());
  Root::SystemInfo::Set_TickInterval(0.5);
  scene->Func_SceneTick();
  ExpectVector(object->m_Position, Vector3(1, 0, 0));
  ExpectVector(object->Get_MatrixWorld().Func_TransformPosition(Vector3()), Vector3(1, 0, 0));
  ExpectVector(child->Get_PositionWorld(), Vector3(1, 0, 0));
}

TEST_F(GameObjectTick, ChildrenAreTickedByPosition) {
  // What the handler of child "B" (the second of A, B, C) does to the
  // children of their parent, and the Ticked lines of one pass.
  struct Case {
    const char* what;
    std::function<void(Object& parent)> change;
    std::vector<std::string> ticked;
  };
  const Case cases[] = {
      {"nothing", [](Object&) {}, {"A", "B", "C"}},
      {"appends D", [](Object& parent) { parent.Func__Add_Children(Noted("D")); }, {"A", "B", "C", "D"}},
      {"inserts D at the front",
       [](Object& parent) { parent.Func__InsertAt_Children(0, Noted("D")); },
       {"A", "B", "B", "C"}},
      {"removes A", [](Object& parent) { parent.Func__RemoveAt_Children(0); }, {"A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TickLines().clear();
    StrongPtr<Scene> scene = TickingScene(false);
    StrongPtr<Object> parent = TickNamed("P");
    scene->Func__Add_Children(parent);
    for (const char* name : {"A", "B", "C"}) parent->Func__Add_Children(Noted(name));
    // The first Ticked of B changes the children, then its linked script
    // notes it as the others' scripts do.
    const StrongPtr<Root::Script> note = parent->m_Children[1]->evt_Ticked;
    parent->m_Children[1]->evt_Ticked = TickScript(&TickAct);
    parent->m_Children[1]->evt_Ticked->m_LinkedScript = note;
    bool changed = false;
    TickAction() = [&](Object& object) {
      if (!changed) c.change(*object.m_Parent.lock());
      changed = true;
    };
    Root::SystemInfo::Set_TickInterval(0.02);
    scene->Func_SceneTick();
    std::vector<std::string> ticked;
    for (const std::string& line : TickLines()) ticked.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(ticked, c.ticked);
  }
}

}  // namespace
}  // namespace tavtest
