// Stepping, the reads and writes of bodies, physics types and properties,
// and the contacts, on real Bullet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "PhysicsJoltFixture.h"
#include "base/Log.h"
#include "kit/LogCapture.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/GameLuaHost.h"
#include "plugins/physicsjolt/World.h"

namespace tavtest {
namespace {

using Game::Enum_PhysicsQueued;
using Game::Enum_PhysicsType;
using PhysicsJolt::Body;
using Root::Vector3;
using Root::Vector4;
using ObjectPtr = TAV::StrongPtr<Game::Object>;

// As a float this lies slightly above a true sixtieth, so one second holds 59 whole sub-steps and
// not 60. kFrame narrowed to float gives the same value, so one frame of kFrame owes one sub-step
// with nothing left over.
constexpr float kSubStep = 0.016666668f;
constexpr double kFrame = 1.0 / 60.0;
const Vector4 kIdentity(0.f, 0.f, 0.f, 1.f);

Vector3 FromBullet(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
// Bullet's quaternion in the x, y, z, w order that the runtime's Vector4 orientations use, in
// world space.
Vector4 TurnOf(const Body* body) {
  const btQuaternion q = body->getWorldTransform().getRotation();
  return Vector4(q.x(), q.y(), q.z(), q.w());
}

// The distance between two vectors, for the cases' messages too.
float Apart(const Vector3& a, const Vector3& b) { return Vector3::Func_Distance(a, b); }
std::string Text(const Vector3& v) {
  return "(" + std::to_string(v.m_X) + ", " + std::to_string(v.m_Y) + ", " + std::to_string(v.m_Z) + ")";
}
// Two quaternions that turn alike (q and -q are the same turn).
bool SameTurn(const Vector4& a, const Vector4& b) {
  // For unit quaternions the dot product is the cosine of half the angle between the turns, so the
  // sign is dropped and 1 means equal. The tolerance of 1e-4 admits about 1.6 degrees; an eighth
  // of a turn against the identity gives 0.924 and fails.
  const float dot = a.m_X * b.m_X + a.m_Y * b.m_Y + a.m_Z * b.m_Z + a.m_W * b.m_W;
  return std::fabs(std::fabs(dot) - 1.f) < 1e-4f;
}

// Bullet's own count of the sub-steps a world ran, and in how many of them
// the back-end said it was updating.
struct SubSteps {
  PhysicsJolt::Physics* physics = nullptr;
  int run = 0;
  int updating = 0;
};
// Bullet calls this after each internal sub-step. The counter arrives through the user info given
// to setInternalTickCallback, so a SubSteps must live as long as its world can still step, or be
// replaced by another registration first.
void CountSubStep(btDynamicsWorld* world, btScalar) {
  auto* count = static_cast<SubSteps*>(world->getWorldUserInfo());
  ++count->run;
  if (count->physics->m_Updating) ++count->updating;
}

// The tests drive the back-end through its own functions or the scene's, then read the outcome
// straight from Bullet's world and bodies, so that a wrong reader in the back-end cannot hide a
// wrong body. Contacts are read from the scene's queues, where the back-end leaves them.
class PhysicsJoltStep : public PhysicsJoltAPI {
 protected:
  void TearDown() override {
    // The interval is global to the process, so a test that left it set would hand its frame
    // length to the next one.
    Root::SystemInfo::Set_TickInterval(0);
    PhysicsJoltAPI::TearDown();
  }

  // The object attached to the scene, which registers it.
  template <class T> TAV::StrongPtr<T> Add(const TAV::StrongPtr<T>& object) {
    // An object made by Shaped has no body until this call, so properties that the body takes when
    // it is built have to be set before it.
    mScene->Func__Add_Children(object);
    return object;
  }
  // A static floor whose top lies at y = 0.
  TAV::StrongPtr<Game::Actor> Floor() {
    // One unit thick and centred at -0.5, the floor reaches from -1 to 0.
    return Add(Shaped("Floor", {Box(Vector3(20.f, 1.f, 20.f))}, Vector3(0.f, -0.5f, 0.f), Enum_PhysicsType::E_Static));
  }
  // A cube of edge 1 has a volume of 1, so its mass equals its density.
  TAV::StrongPtr<Game::Actor> Cube(const char* name, const Vector3& position,
                                   Enum_PhysicsType type = Enum_PhysicsType::E_Dynamic) {
    return Add(Shaped(name, {Box(Vector3(1.f, 1.f, 1.f))}, position, type));
  }
  // Frames of that length, each one step of the back-end.
  void Frames(int count, double seconds = kFrame) {
    // The step reads its frame length from this global rather than from an argument. It stays set
    // after the loop, until the next call or TearDown.
    Root::SystemInfo::Set_TickInterval(seconds);
    for (int i = 0; i < count; ++i) mPhysics->Func_Step();
  }
  // Looked up through mPhysics at each call, because a test may replace the back-end and with it
  // the world.
  btDiscreteDynamicsWorld& World() { return mPhysics->TheWorld().world; }
  // Answers the body that the object's handle names, whichever back-end built it, and null when
  // there is none. The object itself must not be null.
  static Body* BodyOf(const ObjectPtr& object) { return PhysicsJolt::Physics::BodyOf(*object); }
  // The place in world space, not relative to a parent. The body must exist, so tests that may
  // lose it assert that first.
  static Vector3 Origin(const ObjectPtr& object) { return FromBullet(BodyOf(object)->getWorldTransform().getOrigin()); }
  // Manifolds holding a point between the two objects' bodies.
  int TouchingManifolds(const ObjectPtr& a, const ObjectPtr& b) {
    // Bullet may keep a manifold without points while two bounding boxes merely overlap, so only
    // those with a contact count. The bodies are compared as sets because either may be body 0. A
    // body of several shapes can have one manifold for each touching pair of sub-shapes.
    btDispatcher* dispatcher = World().getDispatcher();
    int touching = 0;
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
      const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
      const std::set<const btCollisionObject*> pair{manifold->getBody0(), manifold->getBody1()};
      if (manifold->getNumContacts() > 0 && pair == std::set<const btCollisionObject*>{BodyOf(a), BodyOf(b)})
        ++touching;
    }
    return touching;
  }
  // The names in the scene's queue of starts or ends, pair by pair
  // ("A+B"), and the queue emptied as the scene's tick empties it.
  std::vector<std::string> TakePairs(bool starts) {
    // A reference, so that the clear below empties the scene's own queue and the next call sees
    // only pairs queued since.
    auto& queue = starts ? mScene->m_PhysicsQueuedCollisionStarts : mScene->m_PhysicsQueuedCollisionEnds;
    std::vector<std::string> pairs;
    EXPECT_EQ(queue.size() % 2, 0);
    // Entries 2n and 2n + 1 form one pair. The bound i + 1 keeps an odd last entry, already
    // reported above, from being read past the end.
    for (int i = 0; i + 1 < queue.size(); i += 2) {
      // The queue holds weak pointers, so an object destroyed since its contact shows as "gone"
      // instead of being dereferenced.
      const ObjectPtr a = queue[i].lock();
      const ObjectPtr b = queue[i + 1].lock();
      pairs.push_back(std::string(a ? a->m_Name : "gone") + "+" + std::string(b ? b->m_Name : "gone"));
    }
    queue.clear();
    return pairs;
  }
  // The same with each pair's names in alphabetical order.
  std::vector<std::string> TakeSortedPairs(bool starts) {
    std::vector<std::string> pairs = TakePairs(starts);
    for (std::string& pair : pairs) {
      // The first plus sign splits the pair, so the objects' names must not contain one.
      // "Plank+Pads" becomes "Pads+Plank".
      const size_t plus = pair.find('+');
      const std::string a = pair.substr(0, plus), b = pair.substr(plus + 1);
      pair = std::min(a, b) + "+" + std::max(a, b);
    }
    // With the pairs sorted too, a test using this does not depend on the order in which contacts
    // began.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }
  // Marks the object's body, so that a test sees whether a change built a
  // new one.
  static void Mark(const ObjectPtr& object) { BodyOf(object)->setUserIndex2(171); }
  // A newly built body does not carry the mark, so false means rebuilt or gone. The null check
  // lets a lost body fail the expectation instead of crashing the test.
  static bool Marked(const ObjectPtr& object) { return BodyOf(object) && BodyOf(object)->getUserIndex2() == 171; }
};

// ---- Stepping ----

TEST_F(PhysicsJoltStep, FramesRunWholeSubStepsOfASixtiethAtMostThirtyUpdatingDuringThem) {
  struct Case {
    std::vector<double> frames;
    int subSteps;
    float time;  // owed afterwards
  };
  // The remainders follow from the count: two frames of 0.01 owe 0.01 after the first, which runs
  // nothing, then 0.02, which runs one sub-step and leaves about 0.00333.
  const Case cases[] = {
      {{0.05}, 3, 0.05f - 3 * kSubStep},
      // 59 sub-steps owed, 30 run, the rest dropped.
      {{1.0}, 30, 1.f - 59 * kSubStep},
      {{0.01}, 0, 0.01f},
      {{0.01, 0.01}, 1, 0.02f - kSubStep},
      {{kFrame, kFrame, kFrame}, 3, 0.f},
      {{0.0}, 0, 0.f},
  };
  for (const Case& c : cases) {
    // A new back-end for each case starts with no owed time and an empty world. It has to be
    // linked both ways: the scene registers objects through m_Physics, and the step needs m_Scene.
    mPhysics = PhysicsJolt::Physics::Func__New();
    mPhysics->m_Scene = mScene;
    mScene->m_Physics = mPhysics;
    const ObjectPtr ball = Add(Shaped("Ball", {Capsule(1.f)}, Vector3(0.f, 100.f, 0.f)));
    // Only the pointer is given; both counters keep their initial zero.
    SubSteps count{mPhysics.Ptr()};
    // Set on the world of this case's back-end, as the callback of the previous case belonged to a
    // world that was replaced.
    World().setInternalTickCallback(CountSubStep, &count);
    for (double frame : c.frames) Frames(1, frame);
    EXPECT_EQ(count.run, c.subSteps) << c.frames.size() << " " << c.frames[0];
    EXPECT_EQ(count.updating, c.subSteps) << c.frames[0];
    EXPECT_FALSE(mPhysics->m_Updating);
    EXPECT_NEAR(mPhysics->m_Time, c.time, 1e-6f) << c.frames[0];
    // Whole sub-steps beyond the thirty are dropped, not carried over. In the one-second case
    // keeping them would leave about half a second owed and make the next frame run long.
    EXPECT_LT(mPhysics->m_Time, kSubStep);
    // Each sub-step lasts a sixtieth: the ball falls as freely for that long.
    EXPECT_NEAR(mPhysics->Func_GetVelocity(ball).m_Y, -9.81f * kSubStep * c.subSteps, 1e-3f) << c.frames[0];
    // Removed while the scene still links the back-end that holds the ball's body, before the next
    // case swaps it.
    mScene->Func__Remove_Children(ball);
  }

  // Time that a script set beyond any count, or to no number.
  const float owed[] = {1e30f, std::nanf("")};
  // 1e30 seconds is more sub-steps than an integer can count and still has to end at the cap of
  // thirty. NaN compares false with everything and has to run none.
  const int run[] = {30, 0};
  for (int i = 0; i < 2; ++i) {
    SubSteps count{mPhysics.Ptr()};
    World().setInternalTickCallback(CountSubStep, &count);
    // With a frame of zero length, this value alone decides how many sub-steps run. No object is
    // left in the world by now, which does not stop it from stepping.
    mPhysics->m_Time = owed[i];
    Frames(1, 0.0);
    EXPECT_EQ(count.run, run[i]) << owed[i];
    EXPECT_FALSE(mPhysics->m_Updating);
  }
}

TEST_F(PhysicsJoltStep, AStepFirstReleasesTheQueuedBodiesThenRegistersTheQueuedObjectsStillAlive) {
  const ObjectPtr leaving = Cube("Leaving", Vector3(0.f, 0.f, 0.f));
  const ObjectPtr joining = Shaped("Joining", {Box(Vector3(1.f, 1.f, 1.f))}, Vector3(5.f, 0.f, 0.f));
  // Setting the parent directly makes the object belong to the scene without registering it, so
  // the queue is its only way to a body.
  joining->m_Parent = mScene;
  ObjectPtr gone = Shaped("Gone", {Box(Vector3(1.f, 1.f, 1.f))}, Vector3(9.f, 0.f, 0.f));
  gone->m_Parent = mScene;
  // As the scene queues them while its world is locked.
  mScene->mPhysicsQueuedUnregisters.push_back(leaving->mBody);
  // The queue now holds the body and the object no longer names it, yet it stays in Bullet's world
  // until the step releases it.
  leaving->mBody = nullptr;
  mScene->Func__Add_PhysicsQueuedRegisters(joining);
  mScene->Func__Add_PhysicsQueuedRegisters(gone);
  // This drops the test's last reference. Being queued must not keep the object alive, and the
  // step has to skip the dead entry.
  gone = nullptr;
  // The one object in the world is still the body of Leaving; Joining has none yet.
  ASSERT_EQ(World().getNumCollisionObjects(), 1);

  // A frame of zero length runs no sub-step, so what follows is the work on the queues alone and
  // Joining has not started to fall.
  Frames(1, 0.0);
  // One again, but a different one: Leaving's body went, Joining's came, and Gone added none.
  EXPECT_EQ(World().getNumCollisionObjects(), 1);
  ASSERT_NE(BodyOf(joining), nullptr);
  EXPECT_LT(Apart(Origin(joining), Vector3(5.f, 0.f, 0.f)), 1e-6f);
  EXPECT_EQ(leaving->mBody, nullptr);
  EXPECT_EQ(mScene->mPhysicsQueuedUnregisters.size(), 0);
  EXPECT_EQ(mScene->m_PhysicsQueuedRegisters.size(), 0);
}

// ---- The back-end without a scene ----

TEST_F(PhysicsJoltStep, WithoutASceneAStepLogsTheAssertionAndNothingElseChangesTheBodies) {
  const ObjectPtr cube = Cube("Cube", Vector3(0.f, 3.f, 0.f));
  // Two ways to have no scene: a link never set or cleared, and a weak link whose target has been
  // destroyed. Both must be treated alike.
  const std::function<void()> unlink[] = {
      [&] { mPhysics->m_Scene = TAV::WeakPtr<Game::Scene>(); },
      // A scene that was linked and is gone.
      [&] {
        TAV::StrongPtr<Game::Scene> brief = Game::Scene::Func__New();
        mPhysics->m_Scene = brief;
        brief = nullptr;
      },
  };
  for (const auto& Unlink : unlink) {
    // The previous case left the back-end unlinked, so each one starts from a working link and no
    // owed time.
    mPhysics->m_Scene = mScene;
    mPhysics->m_Time = 0.f;
    // Kept to compare addresses later: a scale or type change that got through would have built
    // another body.
    Body* const body = BodyOf(cube);
    Unlink();
    SubSteps count{mPhysics.Ptr()};
    World().setInternalTickCallback(CountSubStep, &count);
    LogCapture log;
    // With a scene this frame would run thirty sub-steps. Without one it must not even add to the
    // owed time, or relinking would release a burst of steps.
    Frames(1, 1.0);
    EXPECT_TRUE(log.Has(int(TAV::Level::Error), "Failed assertion: m_Scene"));
    EXPECT_EQ(count.run, 0);
    EXPECT_EQ(mPhysics->m_Time, 0.f);

    // The writes do nothing; the reads answer the object's own values.
    cube->Set_RawPosition(Vector3(7.f, 7.f, 7.f));
    // The raw setters change only the object's fields. They now differ from the body's values, so
    // the reads below show which of the two they answer.
    cube->Set_RawVelocity(Vector3(1.f, 2.f, 3.f));
    mPhysics->Func_SetPosition(cube, Vector3(4.f, 4.f, 4.f));
    mPhysics->Func_SetVelocity(cube, Vector3(9.f, 9.f, 9.f));
    mPhysics->Func_SetOrientation(cube, Vector4(0.f, 0.7071068f, 0.f, 0.7071068f));
    mPhysics->Func_SetScale(cube, Vector3(3.f, 3.f, 3.f));
    mPhysics->Func_SetPhysicsType(cube, int32_t(Enum_PhysicsType::E_Static));
    // The field is written directly and the back-end told separately, which tests its own entry
    // point rather than the object's setter.
    cube->m_PhysicsFriction = 0.25f;
    mPhysics->Func_SetPhysicsProperty(int32_t(Enum_PhysicsQueued::E_PhysicsFriction), cube);
    EXPECT_EQ(BodyOf(cube), body);
    EXPECT_LT(Apart(Origin(cube), Vector3(0.f, 3.f, 0.f)), 1e-6f);
    EXPECT_EQ(body->getLinearVelocity(), btVector3(0.f, 0.f, 0.f));
    EXPECT_EQ(body->getFriction(), 1.f);
    EXPECT_TRUE(SameTurn(TurnOf(body), kIdentity));
    EXPECT_EQ(mPhysics->Func_GetPosition(cube), Vector3(7.f, 7.f, 7.f));
    EXPECT_EQ(mPhysics->Func_GetVelocity(cube), Vector3(1.f, 2.f, 3.f));
    // The writes are not put off either: a bit left here could be applied once a scene is linked
    // again.
    EXPECT_EQ(cube->m_PhysicsQueued, Enum_PhysicsQueued{});
    // The object's place and velocity go back to what the body still has, so that the second case
    // starts as the first did.
    cube->Set_RawPosition(Vector3(0.f, 3.f, 0.f));
    cube->Set_RawVelocity(Vector3());
  }
}

// ---- Writes and reads ----

TEST_F(PhysicsJoltStep, WritesWhileTheWorldStepsOnlyQueueTheirBitOnTheObject) {
  struct Case {
    const char* what;
    Enum_PhysicsType type;
    std::function<void(PhysicsJolt::Physics&, const ObjectPtr&)> write;
    // The whole mask expected on the object afterwards, so a write that set a second bit as well
    // would fail.
    uint32_t queued;
  };
  const Case cases[] = {
      {"position", Enum_PhysicsType::E_Dynamic,
       [](auto& physics, const ObjectPtr& o) { physics.Func_SetPosition(o, Vector3(5.f, 5.f, 5.f)); }, 0x1},
      {"scale", Enum_PhysicsType::E_Dynamic,
       [](auto& physics, const ObjectPtr& o) { physics.Func_SetScale(o, Vector3(2.f, 2.f, 2.f)); }, 0x2},
      {"orientation", Enum_PhysicsType::E_Dynamic,
       [](auto& physics, const ObjectPtr& o) {
         physics.Func_SetOrientation(o, Vector4(0.f, 0.7071068f, 0.f, 0.7071068f));
       },
       0x4},
      {"velocity", Enum_PhysicsType::E_Dynamic,
       [](auto& physics, const ObjectPtr& o) { physics.Func_SetVelocity(o, Vector3(1.f, 0.f, 0.f)); }, 0x8},
      // A static body takes no velocity, later either.
      {"static velocity", Enum_PhysicsType::E_Static,
       [](auto& physics, const ObjectPtr& o) { physics.Func_SetVelocity(o, Vector3(1.f, 0.f, 0.f)); }, 0},
      {"type", Enum_PhysicsType::E_Dynamic,
       [](auto& physics, const ObjectPtr& o) { physics.Func_SetPhysicsType(o, int32_t(Enum_PhysicsType::E_Static)); },
       0x10},
      {"friction", Enum_PhysicsType::E_Dynamic,
       [](auto& physics, const ObjectPtr& o) { physics.Func_SetPhysicsProperty(0x40, o); }, 0x40},
      {"density", Enum_PhysicsType::E_Dynamic,
       [](auto& physics, const ObjectPtr& o) { physics.Func_SetPhysicsProperty(0x20, o); }, 0x20},
  };
  for (const Case& c : cases) {
    const ObjectPtr cube = Cube("Cube", Vector3(1.f, 2.f, 3.f), c.type);
    Mark(cube);
    // Friction and density are changed on the object beforehand, so that a back-end applying them
    // at once would show it on the body, by friction or by a lost mark.
    cube->m_PhysicsFriction = 0.25f;
    cube->m_PhysicsDensity = 4.f;
    // Set by hand, the flag makes the back-end behave as it does when called from inside a
    // sub-step, without needing a callback in the middle of one.
    mPhysics->m_Updating = true;
    c.write(*mPhysics, cube);
    // Cleared before the checks and the removal below, which belong outside a step.
    mPhysics->m_Updating = false;
    EXPECT_EQ(static_cast<uint32_t>(cube->m_PhysicsQueued), c.queued) << c.what;
    // The mark matters for scale, density and type, which would replace the body if they were
    // applied at once.
    ASSERT_TRUE(Marked(cube)) << c.what;
    const Body* body = BodyOf(cube);
    EXPECT_LT(Apart(Origin(cube), Vector3(1.f, 2.f, 3.f)), 1e-6f) << c.what;
    EXPECT_TRUE(SameTurn(TurnOf(body), kIdentity)) << c.what;
    EXPECT_EQ(body->getLinearVelocity(), btVector3(0.f, 0.f, 0.f)) << c.what;
    EXPECT_EQ(body->getFriction(), 1.f) << c.what;
    mScene->Func__Remove_Children(cube);
  }
}

TEST_F(PhysicsJoltStep, VelocitiesAreClampedToTheBodysMaximumAndAStaticBodyHasNone) {
  struct Case {
    Enum_PhysicsType type;
    float maximum;
    Vector3 set;
    Vector3 read;
  };
  // Clamping shortens the vector and keeps its direction: (30, 0, 40) has length 50, so a maximum
  // of 10 scales it by 0.2 to (6, 0, 8). Clamping each component would give (10, 0, 10).
  const Case cases[] = {
      {Enum_PhysicsType::E_Dynamic, 500.f, Vector3(3.f, 0.f, 4.f), Vector3(3.f, 0.f, 4.f)},
      {Enum_PhysicsType::E_Dynamic, 10.f, Vector3(30.f, 0.f, 40.f), Vector3(6.f, 0.f, 8.f)},
      {Enum_PhysicsType::E_Controlled, 10.f, Vector3(0.f, 30.f, 40.f), Vector3(0.f, 6.f, 8.f)},
      {Enum_PhysicsType::E_Static, 500.f, Vector3(3.f, 0.f, 4.f), Vector3()},
  };
  for (const Case& c : cases) {
    const ObjectPtr cube = Shaped("Cube", {Box(Vector3(1.f, 1.f, 1.f))}, Vector3(), c.type);
    cube->m_PhysicsMaximumVelocity = c.maximum;
    // A velocity of the object's own that no case expects to read. It tells the static body's zero
    // apart from an answer taken from the object's field.
    cube->Set_RawVelocity(Vector3(1.f, 1.f, 1.f));
    Add(cube);
    mPhysics->Func_SetVelocity(cube, c.set);
    EXPECT_LT(Apart(mPhysics->Func_GetVelocity(cube), c.read), 1e-5f)
        << int(c.type) << " " << Text(mPhysics->Func_GetVelocity(cube));
    mScene->Func__Remove_Children(cube);
  }

  // After every sub-step too, for falling and for spinning.
  const ObjectPtr ball = Shaped("Ball", {Capsule(1.f)}, Vector3(0.f, 50.f, 0.f));
  // Both maxima are set before the object is added, so the body is built with them.
  ball->m_PhysicsMaximumVelocity = 1.f;
  ball->m_PhysicsMaximumRotation = 2.f;
  Add(ball);
  // Written to Bullet directly, past the back-end's own clamp, so only the clamp after a sub-step
  // can bring 30 down to 2.
  BodyOf(ball)->setAngularVelocity(btVector3(0.f, 30.f, 0.f));
  // Gravity adds about 0.16 in each sub-step, so the fall reaches its maximum of 1 in the seventh
  // frame and stays limited for the rest.
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1);
    EXPECT_LE(BodyOf(ball)->getLinearVelocity().length(), 1.f + 1e-5f) << frame;
    EXPECT_LE(BodyOf(ball)->getAngularVelocity().length(), 2.f + 1e-5f) << frame;
  }
  // The ball did reach its maximum; without this, a ball that never moved would pass the bounds
  // above.
  EXPECT_NEAR(BodyOf(ball)->getLinearVelocity().length(), 1.f, 1e-5f);
}

TEST_F(PhysicsJoltStep, ReadsAndWritesGoThroughTheParentsPlaceInTheWorld) {
  struct Case {
    const char* what;
    Vector3 position;
    Vector4 orientation;
    Vector3 scale;
  };
  // An eighth of a turn: a quarter would put zeros on the diagonal that
  // scales a body's shapes.
  const Vector4 eighthAboutY(0.f, 0.3826834f, 0.f, 0.9238795f);
  // In the moved case the child's (1, 2, 3) lies at (11, 0, 7) in the world, and the back-end's
  // reader has to answer (1, 2, 3) again. The later cases add a turn and a scale that the same
  // conversion has to undo.
  const Case cases[] = {
      {"in place", Vector3(), kIdentity, Vector3(1.f, 1.f, 1.f)},
      {"moved", Vector3(10.f, -2.f, 4.f), kIdentity, Vector3(1.f, 1.f, 1.f)},
      {"moved and turned", Vector3(10.f, -2.f, 4.f), eighthAboutY, Vector3(1.f, 1.f, 1.f)},
      {"moved, turned and scaled", Vector3(10.f, -2.f, 4.f), eighthAboutY, Vector3(2.f, 2.f, 2.f)},
  };
  // The sine and cosine of 22.5 degrees make a turn of 45 degrees, here about z, so it does not
  // commute with the parent's turn about y and a wrong order of multiplication shows.
  const Vector4 turned(0.f, 0.f, 0.3826834f, 0.9238795f);
  for (const Case& c : cases) {
    // A disabled parent has no body of its own and only lends its place, so nothing moves the
    // child's frame of reference during the test.
    const ObjectPtr parent = Game::Object::Func__New();
    parent->m_PhysicsType = Enum_PhysicsType::E_Disabled;
    parent->Set_RawPosition(c.position);
    parent->Set_RawOrientation(c.orientation);
    parent->Set_RawScale(c.scale);
    Add(parent);
    const ObjectPtr cube = Shaped("Cube", {Box(Vector3(1.f, 1.f, 1.f))}, Vector3(1.f, 2.f, 3.f));
    // The parent is already in the scene, so attaching the child is enough to register it.
    parent->Func__Add_Children(cube);
    ASSERT_NE(BodyOf(cube), nullptr) << c.what;
    // The matrix from the space of the parent's children to the world, used here as the
    // independent measure of where the body should be.
    const Root::Matrix4x4 nest = parent->Get_MatrixNest();
    EXPECT_LT(Apart(Origin(cube), nest.Func_TransformPosition(Vector3(1.f, 2.f, 3.f))), 1e-4f) << c.what;
    EXPECT_LT(Apart(mPhysics->Func_GetPosition(cube), Vector3(1.f, 2.f, 3.f)), 1e-4f) << c.what;
    EXPECT_TRUE(SameTurn(mPhysics->Func_GetOrientation(cube), kIdentity)) << c.what;

    // Writes take values relative to the parent, as the object stores them; the body has to end at
    // their image in the world.
    mPhysics->Func_SetPosition(cube, Vector3(-4.f, 5.f, 6.f));
    mPhysics->Func_SetOrientation(cube, turned);
    EXPECT_LT(Apart(Origin(cube), nest.Func_TransformPosition(Vector3(-4.f, 5.f, 6.f))), 1e-4f) << c.what;
    EXPECT_TRUE(SameTurn(TurnOf(BodyOf(cube)), nest.Func_TransformQuaternion(turned))) << c.what;
    EXPECT_LT(Apart(mPhysics->Func_GetPosition(cube), Vector3(-4.f, 5.f, 6.f)), 1e-4f) << c.what;
    EXPECT_TRUE(SameTurn(mPhysics->Func_GetOrientation(cube), turned)) << c.what;
    // The object's own readers take the body's values.
    EXPECT_LT(Apart(cube->Get_Position(), Vector3(-4.f, 5.f, 6.f)), 1e-4f) << c.what;
    // The child leaves the scene along with its parent.
    mScene->Func__Remove_Children(parent);
  }
}

TEST_F(PhysicsJoltStep, AnotherBackEndsBodyIsNeitherReadNorWritten) {
  const ObjectPtr cube = Cube("Cube", Vector3(1.f, 2.f, 3.f));
  // A script registers the object with a second back-end too: the object's
  // handle names that one's body.
  const TAV::StrongPtr<PhysicsJolt::Physics> other = PhysicsJolt::Physics::Func__New();
  other->m_Scene = mScene;
  other->Func_RegisterObject(cube);
  // Remembered so that the writes through the wrong back-end can be shown to leave this very body
  // in place.
  Body* const theirs = BodyOf(cube);
  cube->Set_RawPosition(Vector3(7.f, 7.f, 7.f));
  mPhysics->Func_SetPosition(cube, Vector3(4.f, 4.f, 4.f));
  mPhysics->Func_SetVelocity(cube, Vector3(9.f, 9.f, 9.f));
  // The same while stepping: a body of another back-end must not get a queued bit either, which
  // the check of m_PhysicsQueued below covers.
  mPhysics->m_Updating = true;
  mPhysics->Func_SetOrientation(cube, Vector4(0.f, 0.7071068f, 0.f, 0.7071068f));
  mPhysics->m_Updating = false;
  EXPECT_EQ(BodyOf(cube), theirs);
  EXPECT_LT(Apart(Origin(cube), Vector3(1.f, 2.f, 3.f)), 1e-6f);
  EXPECT_EQ(theirs->getLinearVelocity(), btVector3(0.f, 0.f, 0.f));
  EXPECT_EQ(cube->m_PhysicsQueued, Enum_PhysicsQueued{});
  // The read falls back to the object's own field, set to (7, 7, 7) above, and not to the other
  // back-end's body at (1, 2, 3).
  EXPECT_EQ(mPhysics->Func_GetPosition(cube), Vector3(7.f, 7.f, 7.f));
  // Its own back-end moves it.
  other->Func_SetPosition(cube, Vector3(4.f, 4.f, 4.f));
  EXPECT_LT(Apart(Origin(cube), Vector3(4.f, 4.f, 4.f)), 1e-6f);
}

TEST_F(PhysicsJoltStep, ATypeChangeKeepsTheBodyWhereItHasGotTo) {
  struct Case {
    const char* what;
    Enum_PhysicsType from;
    Enum_PhysicsType to;
    // The height and the vertical velocity half a second after the change,
    // made after half a second of falling from y = 0 (none: no body).
    bool body;
    float height;
    float velocity;
  };
  // Half a second of free fall, 30 sub-steps of v += g dt, x += v dt.
  const float v30 = -9.81f * 30 * kSubStep;
  // The velocity is updated before the position, so the n-th sub-step moves by n g dt squared and
  // thirty add up to 30 * 31 / 2 = 465 of those. That is about -1.267, where the continuous
  // formula would give -1.226, well outside the tolerance below.
  const float y30 = -9.81f * kSubStep * kSubStep * 30 * 31 / 2;
  // The expected heights join both halves. Dynamic to controlled falls to -1.267 and then coasts
  // at -4.905 for half a second, ending near -3.72. Controlled to dynamic has no velocity at
  // first, so it stays at 0 and only then falls by y30.
  const Case cases[] = {
      // A static box switched to Dynamic falls.
      {"static to dynamic", Enum_PhysicsType::E_Static, Enum_PhysicsType::E_Dynamic, true, y30, v30},
      {"dynamic to static", Enum_PhysicsType::E_Dynamic, Enum_PhysicsType::E_Static, true, y30, 0.f},
      // A controlled body goes on at its velocity, gravity or not.
      {"dynamic to controlled", Enum_PhysicsType::E_Dynamic, Enum_PhysicsType::E_Controlled, true, y30 + v30 * 0.5f,
       v30},
      {"controlled to dynamic", Enum_PhysicsType::E_Controlled, Enum_PhysicsType::E_Dynamic, true, y30, v30},
      {"dynamic to disabled", Enum_PhysicsType::E_Dynamic, Enum_PhysicsType::E_Disabled, false, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    const ObjectPtr cube = Cube("Cube", Vector3(), c.from);
    Frames(30);
    // Only a cube that began as dynamic has fallen by now; the static and the controlled one are
    // still at the origin.
    const Vector3 before = c.from == Enum_PhysicsType::E_Dynamic ? Vector3(0.f, y30, 0.f) : Vector3();
    ASSERT_LT(Apart(Origin(cube), before), 1e-3f) << c.what << " " << Text(Origin(cube));
    cube->Set_PhysicsType(c.to);
    // A disabled object has no body whose height or velocity could be measured, so this case ends
    // here.
    if (!c.body) {
      EXPECT_EQ(cube->mBody, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(BodyOf(cube), nullptr) << c.what;
    EXPECT_LT(Apart(Origin(cube), before), 1e-3f) << c.what;
    Frames(30);
    EXPECT_NEAR(Origin(cube).m_Y, c.height, 2e-3f) << c.what;
    EXPECT_NEAR(mPhysics->Func_GetVelocity(cube).m_Y, c.velocity, 1e-3f) << c.what;
    mScene->Func__Remove_Children(cube);
  }

  // An object without a body gets one when its type gets one.
  const ObjectPtr cube = Cube("Cube", Vector3(), Enum_PhysicsType::E_Disabled);
  EXPECT_EQ(cube->mBody, nullptr);
  cube->Set_PhysicsType(Enum_PhysicsType::E_Dynamic);
  EXPECT_NE(cube->mBody, nullptr);
}

TEST_F(PhysicsJoltStep, AControlledBodyMovesByItsVelocity) {
  const ObjectPtr cube = Cube("Cube", Vector3(), Enum_PhysicsType::E_Controlled);
  cube->Set_Velocity(Vector3(1.f, 0.f, -2.f));
  // Sixty sub-steps last about a second, so the cube travels its velocity once, to (1, 0, -2). Its
  // height stays 0 because gravity does not act on it.
  Frames(60);
  EXPECT_LT(Apart(Origin(cube), Vector3(60 * kSubStep, 0.f, -120 * kSubStep)), 1e-3f) << Text(Origin(cube));
  EXPECT_LT(Apart(cube->Get_Velocity(), Vector3(1.f, 0.f, -2.f)), 1e-3f);
  // A move is no motion: the velocity stays what it was.
  cube->Set_Position(Vector3(0.f, 10.f, 0.f));
  // Bullet can derive a kinematic body's velocity from its displacement. Ten units in one sub-step
  // would then read as 600 a second.
  Frames(1);
  EXPECT_LT(Apart(cube->Get_Velocity(), Vector3(1.f, 0.f, -2.f)), 1e-3f) << Text(cube->Get_Velocity());
}

TEST_F(PhysicsJoltStep, APropertyChangesInPlaceOrBuildsTheBodyAgain) {
  struct Case {
    const char* what;
    std::function<void(Game::Object&)> set;
    // True when the existing body takes the new value, false when the back-end has to build
    // another one.
    bool inPlace;
    std::function<bool(const Body&)> holds;
  };
  // Friction, restitution, solidity and sleep change on the living body. Density, gravity factor,
  // maximum velocity and translation axes rebuild it. Density 2 on a unit cube gives mass 2, and
  // half the gravity gives -4.905.
  const Case cases[] = {
      {"friction", [](Game::Object& o) { o.Set_PhysicsFriction(0.25f); }, true,
       [](const Body& b) { return b.getFriction() == 0.25f; }},
      {"restitution", [](Game::Object& o) { o.Set_PhysicsRestitution(0.5f); }, true,
       [](const Body& b) { return b.getRestitution() == 0.5f; }},
      {"not solid", [](Game::Object& o) { o.Set_PhysicsSolid(false); }, true,
       [](const Body& b) { return (b.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0; }},
      {"sleepless", [](Game::Object& o) { o.Set_PhysicsSleep(false); }, true,
       [](const Body& b) { return b.getActivationState() == DISABLE_DEACTIVATION; }},
      {"density", [](Game::Object& o) { o.Set_PhysicsDensity(2.f); }, false,
       [](const Body& b) { return std::fabs(b.getMass() - 2.f) < 1e-5f; }},
      {"gravity factor", [](Game::Object& o) { o.Set_PhysicsGravityFactor(0.5f); }, false,
       [](const Body& b) { return std::fabs(b.getGravity().y() + 9.81f * 0.5f) < 1e-5f; }},
      {"maximum velocity", [](Game::Object& o) { o.Set_PhysicsMaximumVelocity(3.f); }, false,
       [](const Body& b) { return b.mMaxLinearVelocity == 3.f; }},
      {"translation", [](Game::Object& o) { o.Set_PhysicsTranslate(Root::Enum_Axes::E_Y); }, false,
       [](const Body& b) { return b.getLinearFactor() == btVector3(0.f, 1.f, 0.f); }},
  };
  for (const Case& c : cases) {
    const ObjectPtr cube = Cube("Cube", Vector3());
    // After half a second of falling the body is about 1.27 below its start, so a rebuild at the
    // starting place would be noticed.
    Frames(30);
    const Vector3 fallen = Origin(cube);
    // Marked right before the change, so a lost mark can only come from the setter.
    Mark(cube);
    c.set(*cube);
    ASSERT_NE(BodyOf(cube), nullptr) << c.what;
    EXPECT_EQ(Marked(cube), c.inPlace) << c.what;
    EXPECT_TRUE(c.holds(*BodyOf(cube))) << c.what;
    // Either way the body stays where it had got to.
    EXPECT_LT(Apart(Origin(cube), fallen), 1e-4f) << c.what;
    mScene->Func__Remove_Children(cube);
  }
}

TEST_F(PhysicsJoltStep, ABodyAllowedToSleepAgainFallsAsleepAtRest) {
  Floor();
  const ObjectPtr cube = Shaped("Cube", {Box(Vector3(1.f, 1.f, 1.f))}, Vector3(0.f, 0.5f, 0.f));
  cube->m_PhysicsSleep = false;
  Add(cube);
  // Four seconds at rest are longer than the two that Bullet waits by default before it lets a
  // body sleep, so staying awake is due to the property.
  Frames(240);
  EXPECT_TRUE(BodyOf(cube)->isActive());
  cube->Set_PhysicsSleep(true);
  // The same length again, now with sleep allowed: the setter has to put the body back under
  // Bullet's timer, not merely change the object's field.
  Frames(240);
  EXPECT_FALSE(BodyOf(cube)->isActive());
}

TEST_F(PhysicsJoltStep, AScaleChangeBuildsTheBodyFromTheObjectsOwnScale) {
  const ObjectPtr cube = Cube("Cube", Vector3());
  Frames(30);
  const Vector3 fallen = Origin(cube);
  // The raw setter leaves the body alone, so the new scale reaches it only through the back-end's
  // call.
  cube->Set_RawScale(Vector3(2.f, 3.f, 4.f));
  // The argument is not what counts.
  mPhysics->Func_SetScale(cube, Vector3(9.f, 9.f, 9.f));
  btVector3 low, high;
  // Under the identity transform the bounding box is that of the shape alone. A unit cube scaled
  // by (2, 3, 4) therefore measures (2, 3, 4), whereas the argument would have given 9 on each
  // side.
  BodyOf(cube)->getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
  EXPECT_LT(Apart(FromBullet(high - low), Vector3(2.f, 3.f, 4.f)), 1e-4f) << Text(FromBullet(high - low));
  EXPECT_LT(Apart(Origin(cube), fallen), 1e-4f);
  EXPECT_EQ(mPhysics->Func_GetScale(cube), Vector3(2.f, 3.f, 4.f));
}

// ---- Contacts ----

TEST_F(PhysicsJoltStep, ABodyOfTwoBoxesLandingStartsOneCollision) {
  Floor();
  const ObjectPtr pair = Add(Shaped("Pair",
                                    {Box(Vector3(1.f, 1.f, 1.f), 0.f, Vector3(-1.f, 0.f, 0.f)),
                                     Box(Vector3(1.f, 1.f, 1.f), 0.f, Vector3(1.f, 0.f, 0.f))},
                                    Vector3(0.f, 1.f, 0.f)));
  Frames(120);
  // Each box has its own manifold with the floor, the scene's first child, yet only one start may
  // be queued because both belong to one pair of objects.
  EXPECT_EQ(TouchingManifolds(pair, mScene->m_Children[0]), 2);
  EXPECT_EQ(TakeSortedPairs(true), std::vector<std::string>{"Floor+Pair"});
  EXPECT_TRUE(TakePairs(false).empty());
}

TEST_F(PhysicsJoltStep, OneOfTwoSubShapePairsGoingEndsNothingTheLastEndsTheCollision) {
  // Two pads, one body, and a plank lying across both.
  const ObjectPtr pads = Add(Shaped("Pads",
                                    {Box(Vector3(1.f, 1.f, 1.f), 0.f, Vector3(-2.f, 0.f, 0.f)),
                                     Box(Vector3(1.f, 1.f, 1.f), 0.f, Vector3(2.f, 0.f, 0.f))},
                                    Vector3(0.f, -0.5f, 0.f), Enum_PhysicsType::E_Static));
  // It stays level: it only moves.
  const ObjectPtr plank = Shaped("Plank", {Box(Vector3(6.f, 1.f, 1.f))}, Vector3(0.f, 0.5f, 0.f));
  // With no axis to rotate about, the plank cannot tip once a single pad carries it at one side,
  // so that contact lasts.
  plank->m_PhysicsRotate = Root::Enum_Axes{};
  Add(plank);
  Frames(60);
  // The pads span 1.5 to 2.5 on either side of the centre and the plank reaches from -3 to 3, so
  // it rests on both.
  ASSERT_EQ(TouchingManifolds(plank, pads), 2);
  EXPECT_EQ(TakeSortedPairs(true), std::vector<std::string>{"Pads+Plank"});

  // Over the right pad alone.
  mPhysics->Func_SetPosition(plank, Vector3(4.f, Origin(plank).m_Y, 0.f));
  // Centred at 4 the plank spans 1 to 7, which still covers the right pad and has left the other.
  Frames(10);
  ASSERT_EQ(TouchingManifolds(plank, pads), 1);
  EXPECT_TRUE(TakePairs(true).empty());
  EXPECT_TRUE(TakePairs(false).empty());

  // Over neither.
  mPhysics->Func_SetPosition(plank, Vector3(20.f, Origin(plank).m_Y, 0.f));
  // Spanning 17 to 23 it touches neither pad, so the last manifold goes and only now is the end
  // queued, once.
  Frames(10);
  EXPECT_EQ(TouchingManifolds(plank, pads), 0);
  EXPECT_TRUE(TakePairs(true).empty());
  EXPECT_EQ(TakeSortedPairs(false), std::vector<std::string>{"Pads+Plank"});
}

TEST_F(PhysicsJoltStep, ABodyUnregisteredWhileTouchingEndsNothing) {
  Floor();
  const ObjectPtr cube = Cube("Cube", Vector3(0.f, 0.5f, 0.f));
  Frames(10);
  // Taking the start here empties the queue, so the starts checked in the loop are new ones.
  EXPECT_EQ(TakeSortedPairs(true), std::vector<std::string>{"Cube+Floor"});
  const std::function<void()> removals[] = {
      [&] { mPhysics->Func_UnregisterObject(cube); },
      // As the scene hands over the body of an object that left it while
      // the world was locked.
      [&] {
        // The body is still in the world after this and goes only in the first step of the frames
        // that follow, unlike in the direct removal above.
        mScene->mPhysicsQueuedUnregisters.push_back(cube->mBody);
        cube->mBody = nullptr;
      },
  };
  // Each removal starts from a cube in contact whose start was already taken, the second one
  // thanks to the registration at the end of the first pass.
  for (const auto& Remove : removals) {
    Remove();
    Frames(10);
    EXPECT_TRUE(TakePairs(false).empty());
    // Registered again it starts anew.
    mPhysics->Func_RegisterObject(cube);
    // The pair has to be forgotten along with the old body; if it were still remembered, the new
    // contact would count as a continuing one and queue no start.
    Frames(10);
    EXPECT_EQ(TakeSortedPairs(true), std::vector<std::string>{"Cube+Floor"});
  }
}

TEST_F(PhysicsJoltStep, EachContactQueuesItsTwoObjectsSideBySideInTheScenesStartsWithTheLockInPlace) {
  // The lock is optional and the other contact tests but one run without it. A std::mutex is not
  // recursive, so the back-end must not take it again while it holds it.
  mScene->mPhysicsMutex.mMutex = std::make_unique<std::mutex>();
  Floor();
  Cube("A", Vector3(-3.f, 2.f, 0.f));
  Cube("B", Vector3(0.f, 3.f, 0.f));
  Cube("C", Vector3(3.f, 1.f, 0.f));
  // Two seconds are ample: B has the longest way, 2.5 units, and lands after about 0.7 seconds.
  Frames(120);
  // Three contacts with two entries each.
  EXPECT_EQ(mScene->m_PhysicsQueuedCollisionStarts.size(), 6);
  // Each pair in the order of the two bodies' registration, the pairs in
  // the order they began (C was nearest the floor, B farthest).
  EXPECT_EQ(TakePairs(true), (std::vector<std::string>{"Floor+C", "Floor+A", "Floor+B"}));
  EXPECT_TRUE(TakePairs(false).empty());
}

TEST_F(PhysicsJoltStep, ASensorReportsItsContactsAsASolidBodyDoes) {
  struct Case {
    bool solid;
    std::vector<std::string> ends;
    bool above;  // the floor's top, afterwards
  };
  // The solid ball still rests on the floor at the end, so its collision has no end. The sensor
  // leaves the floor behind, so it has one. Both start once, however many sub-steps the contact
  // lasts.
  const Case cases[] = {
      {true, {}, true},
      // It falls through, touching on its way.
      {false, {"Ball+Floor"}, false},
  };
  for (const Case& c : cases) {
    const ObjectPtr floor = Floor();
    const ObjectPtr ball = Shaped("Ball", {Capsule(1.f)}, Vector3(0.f, 2.f, 0.f));
    ball->m_PhysicsSolid = c.solid;
    Add(ball);
    // The sensor reaches the floor at about 5.4 units a second, or 0.09 in each sub-step, so it
    // spends many sub-steps inside the floor and cannot skip past it.
    Frames(180);
    EXPECT_EQ(TakeSortedPairs(true), std::vector<std::string>{"Ball+Floor"}) << c.solid;
    EXPECT_EQ(TakeSortedPairs(false), c.ends) << c.solid;
    EXPECT_EQ(Origin(ball).m_Y > 0.f, c.above) << c.solid;
    // Ball and floor both go, as the next case builds its own floor and a second one would add
    // contacts.
    mScene->Func__Remove_Children(ball);
    mScene->Func__Remove_Children(floor);
  }
}

TEST_F(PhysicsJoltStep, TheScenesTickTurnsTheQueuedContactsIntoTouchingObjects) {
  // A scene that ticks, with the lock a scene of this back-end has.
  mScene->m_OwnerInstance = mScene;
  mScene->m_Frozen = false;
  mScene->m_AlwaysProcess = true;
  mScene->mPhysicsMutex.mMutex = std::make_unique<std::mutex>();
  const ObjectPtr floor = Floor();
  const ObjectPtr ball = Shaped("Ball", {Capsule(1.f)}, Vector3(0.f, 1.f, 0.f));
  ball->m_PhysicsSolid = false;
  Add(ball);
  // Compares the objects themselves. An entry whose object has died locks to null and so matches
  // no living one.
  const auto touches = [](const ObjectPtr& object, const ObjectPtr& other) {
    for (const auto& touched : object->m_CollisionObjects)
      if (touched.lock().Ptr() == other.Ptr()) return true;
    return false;
  };
  // Set directly because the scene's tick, not the Frames helper, runs the back-end's step here.
  Root::SystemInfo::Set_TickInterval(kFrame);
  // Counts only frames in which each of the two lists the other, as a contact has to be entered on
  // both sides.
  int touchingFrames = 0;
  for (int frame = 0; frame < 120; ++frame) {
    mScene->Func_SceneTick();
    if (touches(ball, floor) && touches(floor, ball)) ++touchingFrames;
  }
  // The sensor fell through the floor, touching it on its way.
  EXPECT_GT(touchingFrames, 0);
  // The end of the contact must take the ball's entry out again, or it would stay listed long
  // after the ball fell past.
  EXPECT_FALSE(touches(ball, floor));
  EXPECT_LT(ball->Get_Position().m_Y, -1.f);
  // The tick empties the queue it works through, so no start is handled a second time.
  EXPECT_EQ(mScene->m_PhysicsQueuedCollisionStarts.size(), 0);
}

TEST_F(PhysicsJoltStep, ASphereDroppedOnAStaticBoxComesToRestOnItsTop) {
  Add(Shaped("Box", {Box(Vector3(4.f, 1.f, 4.f))}, Vector3(), Enum_PhysicsType::E_Static));
  const ObjectPtr ball = Add(Shaped("Ball", {Capsule(1.f)}, Vector3(0.3f, 3.f, -0.2f)));
  // The ball falls two units before it touches, which leaves more than two of the three seconds
  // for it to settle.
  Frames(180);
  // The box's top at 0.5, the ball's radius 0.5.
  EXPECT_LT(Apart(ball->Get_Position(), Vector3(0.3f, 1.f, -0.2f)), 0.02f) << Text(ball->Get_Position());
  EXPECT_LT(ball->Get_Velocity().Get_Length(), 0.05f) << Text(ball->Get_Velocity());
}

// ---- From scripts ----

class PhysicsJoltLua : public GameLuaHost {
 protected:
  // The host for the Game plug-in's scripts, with PhysicsJolt's registration added so that scripts
  // can reach its classes.
  PhysicsJoltLua()
      : GameLuaHost({{{"PhysicsJolt", PhysicsJolt::Preregister, PhysicsJolt::Register}, PhysicsJolt::Registrar}}) {}
};

TEST_F(PhysicsJoltLua, AStepOfABackEndWithoutASceneIsLoggedAndTheScriptGoesOn) {
  LogCapture log;
  // The script ends by raising an error of its own, which Try returns as the message. It is
  // reached only if both steps came back normally; an error raised by a step would be returned in
  // its place.
  EXPECT_EQ(Try("local physics = PhysicsJolt.Physics._New() physics:Step() physics:Step() error('went on')"),
            "went on");
  const std::vector<std::string> messages = log.Messages();
  // Two steps give two messages: the assertion is logged at each call, not just the first time.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Failed assertion: m_Scene"), 2);
  EXPECT_TRUE(log.Has(int(TAV::Level::Error), "Failed assertion: m_Scene"));
}

}  // namespace
}  // namespace tavtest
