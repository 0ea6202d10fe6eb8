// The PhysicsBox2D back-end's stepping, contacts, body access and debug
// drawing on real Box2D, headless: sub-steps and the time they leave, the
// height pass, the position limits and collision reports of contacts, the
// pre-solve along the height, the Get and Set operations (inside the world's
// step too), the debug drawing into a recording context, a box dropped on
// another one through the scene's tick, and a back-end without a scene
// driven from Lua.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cfloat>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Box2DFixture.h"
#include "kit/LogCapture.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/GameLuaHost.h"
#include "plugins/gui/render/RenderContext.h"

namespace tavtest {
namespace {

using Game::Enum_PhysicsQueued;
using Game::Enum_PhysicsType;
using PhysicsBox2D::Enum_Axis;
using Root::Vector3;
using Root::Vector4;
using TAV::StrongPtr;
using ActorPtr = StrongPtr<Game::Actor>;

constexpr float kSubStep = 0.016666668f;
const Vector3 kCube(100.f, 100.f, 100.f);

class Box2DStep : public Box2DAPI {
 protected:
  void TearDown() override {
    Root::SystemInfo::Set_TickInterval(0);
    mPhysics = nullptr;
    Box2DAPI::TearDown();
  }

  // A scene of that plane with its back-end, kept as mPhysics.
  void Plane(Enum_Axis axis = Enum_Axis::E_XY) { mPhysics = MakeScene(axis); }
  // A cube actor of the scene at the position, registered as it joins.
  ActorPtr Cube(const char* name, const Vector3& position, Enum_PhysicsType type = Enum_PhysicsType::E_Dynamic,
                const Vector3& size = kCube) {
    const ActorPtr actor = MakeActor(name, {Box(size)});
    actor->m_PhysicsType = type;
    actor->Set_RawPosition(position);
    mScene->Func__Add_Children(actor);
    return actor;
  }
  // One frame of the interval through the back-end's step.
  void Step(double seconds) {
    Root::SystemInfo::Set_TickInterval(seconds);
    mPhysics->Func_Step();
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) Step(kSubStep);
  }
  static PhysicsBox2D::BodyUserData& DataOf(const ActorPtr& actor) {
    return *PhysicsBox2D::Physics::UserDataOf(BodyOf(actor));
  }
  // The names of a scene queue's entries, in order.
  static std::vector<std::string> Names(const TAV::Array<TAV::WeakPtr<Game::Object>>& queue) {
    std::vector<std::string> names;
    for (const auto& entry : queue) {
      const StrongPtr<Game::Object> object = entry.lock();
      names.push_back(object ? std::string(object->m_Name) : "gone");
    }
    return names;
  }
  // A pair of names in either order.
  static bool IsPair(const std::vector<std::string>& names, const std::string& a, const std::string& b) {
    return names == std::vector<std::string>{a, b} || names == std::vector<std::string>{b, a};
  }

  StrongPtr<PhysicsBox2D::Physics> mPhysics;
};

// ---- Stepping ----

TEST_F(Box2DStep, AFrameRunsTheWholeSubStepsItOwesAtMostThirtyAndDropsTheRest) {
  struct Case {
    std::vector<double> frames;
    int subSteps;
    float time;
  };
  const Case cases[] = {
      {{0.01}, 0, 0.01f},
      {{0.01, 0.01}, 1, 0.0033333f},
      {{0.02, 0.02, 0.02}, 3, 0.01f},
      // 1 / 0.016666668 is just below 60 in single precision: 59 are due.
      {{1.0}, 30, 0.0166666f},
      // The 89 sub-steps beyond 30 are not carried into the next frame.
      {{2.0, 0.01}, 31, 0.0266665f - kSubStep},
  };
  for (const Case& c : cases) {
    Plane();
    // 60 scene units a second: one unit a sub-step.
    const ActorPtr mover = Cube("mover", Vector3());
    mPhysics->Func_SetVelocity(mover, Vector3(60.f, 0.f, 0.f));
    for (double frame : c.frames) Step(frame);
    EXPECT_NEAR(mPhysics->Func_GetPosition(mover).m_X, float(c.subSteps), 1e-3f) << c.frames.size();
    EXPECT_NEAR(mPhysics->m_Time, c.time, 1e-5f) << c.frames.size();
    EXPECT_LT(mPhysics->m_Time, kSubStep) << c.frames.size();
    EXPECT_FALSE(mPhysics->m_Updating);
  }
}

TEST_F(Box2DStep, TheHeightPassMovesOnlyTheHeightAxisOfThePlaneAndOnlyBodiesThatAreNotStatic) {
  struct Case {
    const char* name;
    Enum_Axis axis;
    Enum_PhysicsType type;
    Vector3 gravity, velocity;
    Vector3 position, velocityAfter;
  };
  // From (10, 20, 30) over one sub-step; the height gravity adds its whole
  // due time to the speed before the sub-step moves the object.
  const float fall = -600.f * kSubStep * kSubStep;
  const Case cases[] = {
      {"XY falls along Z", Enum_Axis::E_XY, Enum_PhysicsType::E_Dynamic, {0, 0, -600}, {}, {10, 20, 30 + fall},
       {0, 0, -600 * kSubStep}},
      {"XZ falls along Y", Enum_Axis::E_XZ, Enum_PhysicsType::E_Dynamic, {0, -600, 0}, {}, {10, 20 + fall, 30},
       {0, -600 * kSubStep, 0}},
      {"XZ leaves the plane's gravity to the world", Enum_Axis::E_XZ, Enum_PhysicsType::E_Dynamic, {0, 0, -600}, {},
       {10, 20, 30}, {}},
      {"no gravity, no speed: nothing moves", Enum_Axis::E_XY, Enum_PhysicsType::E_Dynamic, {}, {}, {10, 20, 30}, {}},
      {"no gravity: the speed alone moves", Enum_Axis::E_XY, Enum_PhysicsType::E_Dynamic, {}, {0, 0, 60},
       {10, 20, 31}, {0, 0, 60}},
      {"a controlled body moves too", Enum_Axis::E_XY, Enum_PhysicsType::E_Controlled, {}, {0, 0, 60}, {10, 20, 31},
       {0, 0, 60}},
      {"a static body stays", Enum_Axis::E_XY, Enum_PhysicsType::E_Static, {0, 0, -600}, {0, 0, 60}, {10, 20, 30},
       {0, 0, 60}},
  };
  for (const Case& c : cases) {
    Plane(c.axis);
    mScene->Set_Gravity(c.gravity);
    const ActorPtr actor = Cube("actor", Vector3(10.f, 20.f, 30.f), c.type);
    actor->Set_RawVelocity(c.velocity);
    Step(kSubStep);
    const Vector3 p = actor->Get_RawPosition();
    const Vector3 v = actor->Get_RawVelocity();
    EXPECT_NEAR(p.m_X, c.position.m_X, 1e-4f) << c.name;
    EXPECT_NEAR(p.m_Y, c.position.m_Y, 1e-4f) << c.name;
    EXPECT_NEAR(p.m_Z, c.position.m_Z, 1e-4f) << c.name;
    EXPECT_NEAR(v.m_X, c.velocityAfter.m_X, 1e-4f) << c.name;
    EXPECT_NEAR(v.m_Y, c.velocityAfter.m_Y, 1e-4f) << c.name;
    EXPECT_NEAR(v.m_Z, c.velocityAfter.m_Z, 1e-4f) << c.name;
  }
}

// ---- Contacts ----

TEST_F(Box2DStep, TouchingBodiesRecordTheLimitsOfRestingOnEachOther) {
  const float none = FLT_MAX;
  struct Case {
    Enum_Axis axis;
    float height;  // of the mover, above the static cube at 0
    float moverLow, moverHigh, baseLow, baseHigh;
  };
  const Case cases[] = {
      // Resting on top: the mover at least 100 above, the base at most 100
      // below.
      {Enum_Axis::E_XY, 100.f, 100.f, none, -none, -100.f},
      {Enum_Axis::E_XY, 90.f, 100.f, none, -none, -100.f},
      {Enum_Axis::E_XZ, 95.f, 100.f, none, -none, -100.f},
      // Hanging below.
      {Enum_Axis::E_XY, -100.f, -none, -100.f, 100.f, none},
      // Overlapping more deeply than 90 % of the gap: no bound.
      {Enum_Axis::E_XY, 89.f, -none, none, -none, none},
      {Enum_Axis::E_XZ, 0.f, -none, none, -none, none},
  };
  for (const Case& c : cases) {
    Plane(c.axis);
    Vector3 at;
    (c.axis == Enum_Axis::E_XZ ? at.m_Y : at.m_Z) = c.height;
    const ActorPtr base = Cube("base", Vector3(), Enum_PhysicsType::E_Static);
    const ActorPtr mover = Cube("mover", at);
    Step(kSubStep);
    const auto& moverLimits = DataOf(mover).m_PositionLimits;
    const auto& baseLimits = DataOf(base).m_PositionLimits;
    ASSERT_EQ(moverLimits.size(), 1) << c.height;
    ASSERT_EQ(baseLimits.size(), 1) << c.height;
    EXPECT_EQ(moverLimits[0].m_Object.lock(), base) << c.height;
    EXPECT_EQ(baseLimits[0].m_Object.lock(), mover) << c.height;
    EXPECT_EQ(moverLimits[0].m_Minimum, c.moverLow) << c.height;
    EXPECT_EQ(moverLimits[0].m_Maximum, c.moverHigh) << c.height;
    EXPECT_EQ(baseLimits[0].m_Minimum, c.baseLow) << c.height;
    EXPECT_EQ(baseLimits[0].m_Maximum, c.baseHigh) << c.height;
  }
}

TEST_F(Box2DStep, BodiesAtHeightsThatDoNotOverlapPassEachOtherYetReportTheirContact) {
  struct Case {
    float height;
    bool passes;
  };
  // The mover crosses the static cube along X at 10 units a sub-step.
  const Case cases[] = {{200.f, true}, {100.f, true}, {-150.f, true}, {0.f, false}, {60.f, false}};
  for (const Case& c : cases) {
    Plane();
    const ActorPtr base = Cube("base", Vector3(), Enum_PhysicsType::E_Static);
    const ActorPtr mover = Cube("mover", Vector3(-300.f, 0.f, c.height));
    mPhysics->Func_SetVelocity(mover, Vector3(600.f, 0.f, 0.f));
    Steps(30);
    // Half-way the two touch in the plane.
    EXPECT_TRUE(IsPair(Names(mScene->m_PhysicsQueuedCollisionStarts), "base", "mover")) << c.height;
    EXPECT_EQ(DataOf(mover).m_PositionLimits.size(), 1) << c.height;
    Steps(30);
    const float x = mPhysics->Func_GetPosition(mover).m_X;
    if (c.passes) {
      EXPECT_NEAR(x, 300.f, 1e-2f) << c.height;
      EXPECT_TRUE(IsPair(Names(mScene->m_PhysicsQueuedCollisionEnds), "base", "mover")) << c.height;
      EXPECT_TRUE(DataOf(mover).m_PositionLimits.empty()) << c.height;
      EXPECT_TRUE(DataOf(base).m_PositionLimits.empty()) << c.height;
    } else {
      EXPECT_LT(x, -99.f) << c.height;
      EXPECT_TRUE(mScene->m_PhysicsQueuedCollisionEnds.empty()) << c.height;
    }
    EXPECT_EQ(Names(mScene->m_PhysicsQueuedCollisionStarts).size(), 2u) << c.height;
  }
}

TEST_F(Box2DStep, AHeightSpeedTowardsARestingPartnerTurnsBackAtHalf) {
  struct Case {
    const char* name;
    float height, speed;
    // After one sub-step: the pre-solve's turn, then the height pass within
    // the limit (a body leaving its range halves its speed again and stops
    // at the edge).
    float heightAfter, speedAfter;
  };
  const Case cases[] = {
      {"above, falling towards it", 95.f, -60.f, 100.f, 15.f},
      {"above, rising away", 95.f, 60.f, 100.f, 30.f},
      {"above, still", 95.f, 0.f, 95.f, 0.f},
      {"below, rising towards it", -95.f, 60.f, -100.f, -15.f},
      {"below, falling away", -95.f, -60.f, -100.f, -30.f},
      // Overlapping deeply: no resting, no turn, no bound.
      {"deep, falling", 50.f, -60.f, 49.f, -60.f},
  };
  for (const Case& c : cases) {
    Plane();
    Cube("base", Vector3(), Enum_PhysicsType::E_Static);
    const ActorPtr mover = Cube("mover", Vector3(0.f, 0.f, c.height));
    mover->Set_RawVelocity(Vector3(0.f, 0.f, c.speed));
    Step(kSubStep);
    EXPECT_NEAR(mover->Get_RawPosition().m_Z, c.heightAfter, 1e-4f) << c.name;
    EXPECT_NEAR(mover->Get_RawVelocity().m_Z, c.speedAfter, 1e-4f) << c.name;
  }
}

TEST_F(Box2DStep, EachContactsStartAndEndReachTheScenesQueues) {
  struct Case {
    const char* name;
    std::function<void(const ActorPtr&)> end;
    bool bodyStays;
  };
  const Case cases[] = {
      {"moved apart", [this](const ActorPtr& a) {
         mPhysics->Func_SetPosition(a, Vector3(1000.f, 0.f, 200.f));
         Step(kSubStep);
       }, true},
      {"unregistered", [this](const ActorPtr& a) { mPhysics->Func_UnregisterObject(a); }, false},
      {"disabled", [](const ActorPtr& a) { a->Set_PhysicsType(Enum_PhysicsType::E_Disabled); }, true},
      {"taken out of the scene", [this](const ActorPtr& a) { mScene->Func__Remove_Children(a); }, false},
  };
  for (const Case& c : cases) {
    Plane();
    const ActorPtr base = Cube("base", Vector3(), Enum_PhysicsType::E_Static);
    const ActorPtr mover = Cube("mover", Vector3(0.f, 0.f, 200.f));
    Step(kSubStep);
    const std::vector<std::string> started = Names(mScene->m_PhysicsQueuedCollisionStarts);
    EXPECT_TRUE(IsPair(started, "base", "mover")) << c.name;
    EXPECT_TRUE(mScene->m_PhysicsQueuedCollisionEnds.empty()) << c.name;
    c.end(mover);
    EXPECT_EQ(Names(mScene->m_PhysicsQueuedCollisionEnds), started) << c.name;
    EXPECT_EQ(Names(mScene->m_PhysicsQueuedCollisionStarts), started) << c.name;
    EXPECT_TRUE(DataOf(base).m_PositionLimits.empty()) << c.name;
    EXPECT_EQ(mover->mBody != nullptr, c.bodyStays) << c.name;
    if (c.bodyStays) EXPECT_TRUE(DataOf(mover).m_PositionLimits.empty()) << c.name;
  }
}

TEST_F(Box2DStep, ABodyWhoseObjectHasGoneBoundsNothingAndItsContactStillEnds) {
  Plane();
  // A script can register an object that no scene holds; its body stays in
  // the world after the object has gone.
  StrongPtr<Game::Object> holder = Game::Object::Func__New();
  ActorPtr stranger = MakeActor("stranger", {Box(kCube)});
  holder->Func__Add_Children(stranger);
  mPhysics->Func_RegisterObject(stranger);
  ASSERT_NE(BodyOf(stranger), nullptr);
  const ActorPtr mover = Cube("mover", Vector3(0.f, 0.f, 100.f));
  Step(kSubStep);
  ASSERT_EQ(DataOf(mover).m_PositionLimits.size(), 1);
  EXPECT_EQ(DataOf(mover).m_PositionLimits[0].m_Minimum, 100.f);
  stranger = nullptr;
  holder = nullptr;
  // Falling through where the limit held, and not pushed in the plane: the
  // contact goes on in the world, but its partner bounds nothing any more.
  mover->Set_RawVelocity(Vector3(0.f, 0.f, -60.f));
  Steps(2);
  EXPECT_NEAR(mover->Get_RawPosition().m_Z, 98.f, 1e-4f);
  EXPECT_EQ(mover->Get_RawVelocity().m_Z, -60.f);
  EXPECT_EQ(BodyOf(mover)->GetPosition(), b2Vec2(0.f, 0.f));
  EXPECT_EQ(mPhysics->World()->GetBodyCount(), 2);
  mPhysics->Func_UnregisterObject(mover);
  EXPECT_TRUE(IsPair(Names(mScene->m_PhysicsQueuedCollisionEnds), "gone", "mover"));
}

// ---- Get and Set ----

// Runs an action once inside the world's step: the library asks the filter
// about the pair a moving body makes as it reaches another, while the world
// is locked.
class DuringStep : public b2ContactFilter {
 public:
  std::function<void()> action;
  bool ran = false;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    if (!ran && a->GetBody()->GetWorld()->IsLocked()) {
      ran = true;
      action();
    }
    return b2ContactFilter::ShouldCollide(a, b);
  }
};

// What a change could alter of a body.
struct BodyState {
  b2Vec2 position, velocity;
  float angle, friction, extent;
  b2BodyType type;
  bool operator==(const BodyState&) const = default;
};

BodyState StateOf(b2Body* body) {
  const auto* polygon = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
  float extent = 0.f;
  for (int i = 0; i < polygon->m_count; ++i) extent = std::max(extent, std::fabs(polygon->m_vertices[i].x));
  return {body->GetPosition(),  body->GetLinearVelocity(), body->GetAngle(), body->GetFixtureList()->GetFriction(),
          extent, body->GetType()};
}

TEST_F(Box2DStep, ASetWhileTheWorldStepsOnlyQueuesItsBitForTheObjectsTickButAVelocityIsTaken) {
  struct Case {
    const char* name;
    std::function<void(PhysicsBox2D::Physics&, Game::Object&)> set;
    uint32_t queued;
    // Whether the object's next tick, which applies its stored values again,
    // changes the body: the object's own Scale setter does not reach the
    // back-end, and a rebuild from unchanged values changes nothing.
    bool tickShows;
  };
  const Vector4 quarter = Vector4::Func_CreateAnglesXYZ(Vector3(0.f, 0.f, 1.5707964f));
  const Case cases[] = {
      {"position", [](auto&, Game::Object& o) { o.Set_Position(Vector3(500.f, 500.f, 0.f)); }, 0x1, true},
      {"scale", [](auto& p, Game::Object& o) {
         o.Set_RawScale(Vector3(2.f, 2.f, 2.f));
         p.Func_SetScale(o.GetThis(), Vector3(2.f, 2.f, 2.f));
       }, 0x2, false},
      {"orientation", [&](auto&, Game::Object& o) { o.Set_Orientation(quarter); }, 0x4, true},
      {"type", [](auto&, Game::Object& o) { o.Set_PhysicsType(Enum_PhysicsType::E_Static); }, 0x10, true},
      {"friction", [](auto&, Game::Object& o) { o.Set_PhysicsFriction(0.25f); }, 0x40, true},
      {"a setting that rebuilds", [](auto&, Game::Object& o) { o.Set_PhysicsOrientation(Root::Enum_Axes::E_Z); },
       0x4000, false},
      {"velocity", [](auto&, Game::Object& o) { o.Set_Velocity(Vector3(0.f, 100.f, 0.f)); }, 0, false},
  };
  for (const Case& c : cases) {
    Plane();
    Cube("base", Vector3(), Enum_PhysicsType::E_Static);
    const ActorPtr mover = Cube("mover", Vector3(-250.f, 0.f, 0.f));
    mPhysics->Func_SetVelocity(mover, Vector3(600.f, 0.f, 0.f));
    const ActorPtr other = Cube("other", Vector3(0.f, 1000.f, 0.f));
    BodyState before{};
    bool locked = false;
    DuringStep filter;
    filter.action = [&] {
      locked = mPhysics->Func_IsLocked();
      before = StateOf(BodyOf(other));
      c.set(*mPhysics, *other);
    };
    mPhysics->World()->SetContactFilter(&filter);
    for (int i = 0; i < 30 && !filter.ran; ++i) Step(kSubStep);
    mPhysics->World()->SetContactFilter(nullptr);
    ASSERT_TRUE(filter.ran) << c.name;
    EXPECT_TRUE(locked) << c.name;
    EXPECT_EQ(uint32_t(other->m_PhysicsQueued), c.queued) << c.name;
    BodyState after = StateOf(BodyOf(other));
    if (c.queued == 0) {
      // Taken at once: the body moves on with it.
      EXPECT_NEAR(after.velocity.y, 1.f, 1e-6f) << c.name;
      after.velocity = before.velocity;
      after.position = before.position;
    }
    EXPECT_TRUE(after == before) << c.name;
    other->Func_Tick();
    EXPECT_EQ(uint32_t(other->m_PhysicsQueued), 0u) << c.name;
    if (c.queued != 0) EXPECT_EQ(!(StateOf(BodyOf(other)) == before), c.tickShows) << c.name;
  }
}

TEST_F(Box2DStep, APositionIsAnsweredInTheSpaceOfTheParentAsItIsNow) {
  struct Case {
    const char* name;
    Vector3 parentAfter;
    Vector4 turnAfter;
    Vector3 answer;
  };
  const Vector4 none(0.f, 0.f, 0.f, 1.f);
  const Vector4 quarter = Vector4::Func_CreateAnglesXYZ(Vector3(0.f, 0.f, 1.5707964f));
  const Case cases[] = {
      {"the parent where it was", {1000, 0, 0}, none, {10, 20, 30}},
      {"the parent moved on", {1500, 0, 0}, none, {-490, 20, 30}},
      {"the parent turned a quarter", {1000, 0, 0}, quarter, {20, -10, 30}},
  };
  for (const Case& c : cases) {
    Plane();
    const StrongPtr<Game::Object> parent = Game::Object::Func__New();
    parent->m_PhysicsType = Enum_PhysicsType::E_Disabled;
    parent->m_PropagatePosition = true;
    parent->m_PropagateOrientation = true;
    parent->Set_RawPosition(Vector3(1000.f, 0.f, 0.f));
    mScene->Func__Add_Children(parent);
    const ActorPtr child = MakeActor("child", {Box(kCube)});
    child->Set_RawPosition(Vector3(10.f, 20.f, 30.f));
    parent->Func__Add_Children(child);
    ASSERT_NE(BodyOf(child), nullptr) << c.name;
    EXPECT_NEAR(BodyOf(child)->GetPosition().x, 10.1f, 1e-5f) << c.name;
    parent->Set_RawPosition(c.parentAfter);
    parent->Set_RawOrientation(c.turnAfter);
    const Vector3 answer = mPhysics->Func_GetPosition(child);
    EXPECT_NEAR(answer.m_X, c.answer.m_X, 1e-3f) << c.name;
    EXPECT_NEAR(answer.m_Y, c.answer.m_Y, 1e-3f) << c.name;
    EXPECT_NEAR(answer.m_Z, c.answer.m_Z, 1e-3f) << c.name;
  }
  // Under the scene the plane is the body's × 100, the height the object's.
  Plane();
  const ActorPtr actor = Cube("actor", Vector3(0.f, 0.f, 30.f));
  BodyOf(actor)->SetTransform(b2Vec2(1.5f, -2.5f), 0.f);
  const Vector3 answer = mPhysics->Func_GetPosition(actor);
  EXPECT_NEAR(answer.m_X, 150.f, 1e-4f);
  EXPECT_NEAR(answer.m_Y, -250.f, 1e-4f);
  EXPECT_EQ(answer.m_Z, 30.f);
}

TEST_F(Box2DStep, ASetScaleRebuildsABodyFromTheStoredScaleAndLeavesAnObjectWithoutOne) {
  Plane();
  const ActorPtr actor = Cube("actor", Vector3());
  b2Body* body = BodyOf(actor);
  EXPECT_NEAR(StateOf(body).extent, 0.5f, 1e-6f);
  actor->Set_RawScale(Vector3(2.f, 2.f, 2.f));
  // The stored scale builds the body; the one given is not read.
  mPhysics->Func_SetScale(actor, Vector3(7.f, 7.f, 7.f));
  EXPECT_EQ(BodyOf(actor), body);
  EXPECT_NEAR(StateOf(body).extent, 1.f, 1e-6f);
  EXPECT_EQ(mPhysics->Func_GetScale(actor), Vector3(2.f, 2.f, 2.f));

  const ActorPtr disabled = Cube("disabled", Vector3(), Enum_PhysicsType::E_Disabled);
  ASSERT_EQ(disabled->mBody, nullptr);
  mPhysics->Func_SetScale(disabled, Vector3(2.f, 2.f, 2.f));
  EXPECT_EQ(disabled->mBody, nullptr);
  EXPECT_EQ(mPhysics->World()->GetBodyCount(), 1);
}

TEST_F(Box2DStep, EachPhysicsPropertyReachesTheBodyInPlaceOrByRebuildingIt) {
  struct Case {
    const char* name;
    std::function<void(Game::Object&)> set;
    std::function<bool(b2Body&)> holds;
  };
  const auto fixture = [](b2Body& body) -> b2Fixture& { return *body.GetFixtureList(); };
  const Case cases[] = {
      // A new density leaves the mass as it was.
      {"density", [](Game::Object& o) { o.Set_PhysicsDensity(3.f); },
       [&](b2Body& b) { return fixture(b).GetDensity() == 3.f && std::fabs(b.GetMass() - 1.f) < 1e-4f; }},
      {"friction", [](Game::Object& o) { o.Set_PhysicsFriction(0.25f); },
       [&](b2Body& b) { return fixture(b).GetFriction() == 0.25f; }},
      {"restitution", [](Game::Object& o) { o.Set_PhysicsRestitution(0.5f); },
       [&](b2Body& b) { return fixture(b).GetRestitution() == 0.5f; }},
      {"not solid", [](Game::Object& o) { o.Set_PhysicsSolid(false); },
       [&](b2Body& b) { return fixture(b).IsSensor(); }},
      {"velocity damping", [](Game::Object& o) { o.Set_PhysicsVelocityDamping(0.3f); },
       [](b2Body& b) { return b.GetLinearDamping() == 0.3f && b.GetAngularDamping() == 0.f; }},
      // The linear damping the body was made with stays.
      {"rotation damping", [](Game::Object& o) { o.Set_PhysicsRotationDamping(0.7f); },
       [](b2Body& b) { return b.GetAngularDamping() == 0.7f && b.GetLinearDamping() == 0.2f; }},
      {"rotation about X only", [](Game::Object& o) { o.Set_PhysicsRotate(Root::Enum_Axes::E_X); },
       [](b2Body& b) { return b.IsFixedRotation(); }},
      {"rotation about Z", [](Game::Object& o) { o.Set_PhysicsRotate(Root::Enum_Axes::E_Z); },
       [](b2Body& b) { return !b.IsFixedRotation(); }},
      {"sweep", [](Game::Object& o) { o.Set_PhysicsSweep(true); }, [](b2Body& b) { return b.IsBullet(); }},
      {"no sleep", [](Game::Object& o) { o.Set_PhysicsSleep(false); },
       [](b2Body& b) { return !b.IsSleepingAllowed(); }},
      {"gravity factor", [](Game::Object& o) { o.Set_PhysicsGravityFactor(2.f); },
       [](b2Body& b) { return b.GetGravityScale() == 2.f; }},
      // Settings this back-end has no use for change nothing: the body stays
      // where it was moved.
      {"maximum velocity", [](Game::Object& o) { o.Set_PhysicsMaximumVelocity(1.f); },
       [](b2Body& b) { return b.GetPosition().x == 5.f; }},
      {"inertia", [](Game::Object& o) { o.Set_PhysicsInertiaMultiplier(2.f); },
       [](b2Body& b) { return b.GetPosition().x == 5.f; }},
      // The orientation mask rebuilds the body from the object: back at its
      // stored position.
      {"orientation mask", [](Game::Object& o) { o.Set_PhysicsOrientation(Root::Enum_Axes::E_Z); },
       [](b2Body& b) { return b.GetPosition().x == 0.f; }},
  };
  for (const Case& c : cases) {
    Plane();
    const ActorPtr actor = MakeActor("actor", {Box(kCube)});
    actor->m_PhysicsVelocityDamping = 0.2f;
    mScene->Func__Add_Children(actor);
    b2Body* body = BodyOf(actor);
    ASSERT_NE(body, nullptr) << c.name;
    body->SetTransform(b2Vec2(5.f, 0.f), 0.f);
    c.set(*actor);
    EXPECT_EQ(BodyOf(actor), body) << c.name;
    EXPECT_TRUE(c.holds(*body)) << c.name;
    EXPECT_EQ(uint32_t(actor->m_PhysicsQueued), 0u) << c.name;
  }
}

TEST_F(Box2DStep, ADensityOrDampingBox2DDoesNotTakeIsRefusedAtErrorAndTheBodyKeepsItsOwn) {
  struct Case {
    const char* name;
    std::function<void(Game::Object&)> set;
  };
  const Case cases[] = {
      {"density below 0", [](Game::Object& o) { o.Set_PhysicsDensity(-1.f); }},
      {"density not a number", [](Game::Object& o) { o.Set_PhysicsDensity(std::nanf("")); }},
      {"velocity damping below 0", [](Game::Object& o) { o.Set_PhysicsVelocityDamping(-1.f); }},
      {"rotation damping not a number", [](Game::Object& o) { o.Set_PhysicsRotationDamping(std::nanf("")); }},
  };
  for (const Case& c : cases) {
    Plane();
    const ActorPtr actor = Cube("actor", Vector3());
    b2Body* body = BodyOf(actor);
    LogCapture log;
    c.set(*actor);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot set an invalid physics density or damping: actor")) << c.name;
    EXPECT_EQ(body->GetFixtureList()->GetDensity(), 1.f) << c.name;
    EXPECT_EQ(body->GetLinearDamping(), 0.f) << c.name;
    EXPECT_EQ(body->GetAngularDamping(), 0.f) << c.name;
    Steps(2);
  }
}

TEST_F(Box2DStep, ATypeChangeDisablesOrRetypesTheBodyAndRegistersAnObjectWithoutOne) {
  struct Change {
    Enum_PhysicsType type;
    bool enabled;
    b2BodyType bodyType;
  };
  const std::vector<Change> changes = {
      {Enum_PhysicsType::E_Disabled, false, b2_dynamicBody},
      {Enum_PhysicsType::E_Dynamic, true, b2_dynamicBody},
      {Enum_PhysicsType::E_Static, true, b2_staticBody},
      {Enum_PhysicsType::E_Controlled, true, b2_kinematicBody},
      {Enum_PhysicsType::E_Disabled, false, b2_kinematicBody},
      {Enum_PhysicsType::E_Dynamic, true, b2_dynamicBody},
  };
  Plane();
  const ActorPtr actor = Cube("actor", Vector3());
  b2Body* body = BodyOf(actor);
  for (const Change& s : changes) {
    actor->Set_PhysicsType(s.type);
    ASSERT_EQ(BodyOf(actor), body) << int(s.type);
    EXPECT_EQ(body->IsEnabled(), s.enabled) << int(s.type);
    EXPECT_EQ(body->GetType(), s.bodyType) << int(s.type);
  }
  // Made without a body, an object gets one with its new type.
  const ActorPtr later = Cube("later", Vector3(500.f, 0.f, 0.f), Enum_PhysicsType::E_Disabled);
  ASSERT_EQ(later->mBody, nullptr);
  later->Set_PhysicsType(Enum_PhysicsType::E_Static);
  ASSERT_NE(BodyOf(later), nullptr);
  EXPECT_EQ(BodyOf(later)->GetType(), b2_staticBody);
}

// ---- Debug drawing ----

// The lines and ellipses a drawing made, with their colours.
class RecordingContext : public TAV::ApiObject<RecordingContext, GUI::RenderContext> {
 public:
  struct Line {
    Root::Vector2 from, to;
    Root::Color color;
  };
  struct Ellipse {
    Root::Rect bounds;
    Root::Color color;
  };
  std::vector<Line> lines;
  std::vector<Ellipse> ellipses;
  void Func_DrawPath(const Points& points, const Root::Color& color, bool segments) override {
    ASSERT_EQ(points.size(), 2);
    ASSERT_FALSE(segments);
    lines.push_back({points[0], points[1], color});
  }
  void Func_DrawUnfilledEllipse(const Root::Rect& bounds, const Root::Color& color) override {
    ellipses.push_back({bounds, color});
  }
};

TEST_F(Box2DStep, TheDebugDrawingOutlinesPolygonsAndCirclesOnThePlaneInBothPlanes) {
  struct Case {
    Enum_Axis axis;
    // The static cube's outline and the sphere's bounds on the canvas.
    float left, top;
    Root::Rect sphere;
  };
  // The cube at (250, -100, 40), the sphere of diameter 20 at (-300, 60, 70).
  const Case cases[] = {
      {Enum_Axis::E_XY, 200.f, -150.f, Root::Rect(-310.f, 50.f, 20.f, 20.f)},
      {Enum_Axis::E_XZ, 200.f, -10.f, Root::Rect(-310.f, 60.f, 20.f, 20.f)},
  };
  for (const Case& c : cases) {
    Plane(c.axis);
    Cube("cube", Vector3(250.f, -100.f, 40.f), Enum_PhysicsType::E_Static);
    const ActorPtr sphere = MakeActor("sphere", {Capsule(20.f, Vector3(), Vector3())});
    sphere->Set_RawPosition(Vector3(-300.f, 60.f, 70.f));
    mScene->Func__Add_Children(sphere);
    const StrongPtr<RecordingContext> context = TAV::NewObject<RecordingContext>();
    mPhysics->Func_DrawDebug(context);

    // Four segments round the square, each from where the last ended.
    ASSERT_EQ(context->lines.size(), 4u) << int(c.axis);
    std::set<std::pair<int, int>> corners;
    for (size_t i = 0; i < 4; ++i) {
      const auto& line = context->lines[i];
      EXPECT_EQ(line.from, context->lines[(i + 3) % 4].to) << i;
      corners.insert({int(std::lround(line.from.m_X)), int(std::lround(line.from.m_Y))});
      // A static body in Box2D's green, each channel × 255 truncated.
      EXPECT_EQ(line.color, Root::Color(127, 229, 127, 255)) << i;
    }
    const int l = int(c.left), t = int(c.top);
    EXPECT_EQ(corners, (std::set<std::pair<int, int>>{{l, t}, {l + 100, t}, {l, t + 100}, {l + 100, t + 100}}))
        << int(c.axis);
    ASSERT_EQ(context->ellipses.size(), 1u) << int(c.axis);
    const Root::Rect& bounds = context->ellipses[0].bounds;
    EXPECT_NEAR(bounds.m_X, c.sphere.m_X, 1e-3f) << int(c.axis);
    EXPECT_NEAR(bounds.m_Y, c.sphere.m_Y, 1e-3f) << int(c.axis);
    EXPECT_NEAR(bounds.m_Width, c.sphere.m_Width, 1e-3f) << int(c.axis);
    EXPECT_NEAR(bounds.m_Height, c.sphere.m_Height, 1e-3f) << int(c.axis);
    // An awake dynamic body in Box2D's pink.
    EXPECT_EQ(context->ellipses[0].color, Root::Color(229, 178, 178, 255)) << int(c.axis);
    // No context, nothing drawn.
    mPhysics->Func_DrawDebug(StrongPtr<GUI::RenderContext>());
    EXPECT_EQ(mPhysics->World()->GetBodyCount(), 2);
  }
}

// ---- A scene ----

TEST_F(Box2DStep, ABoxDroppedOnAStaticBoxComesToRestThroughTheScenesTick) {
  struct Case {
    const char* name;
    Enum_Axis axis;
    Vector3 gravity, start, rest;
  };
  const Case cases[] = {
      // Along the world's own gravity in the plane: Box2D's contact holds it
      // (the polygons' skin keeps it a little above 100).
      {"in the plane XY", Enum_Axis::E_XY, {0, -981, 0}, {0, 300, 0}, {0, 100, 0}},
      {"in the plane XZ", Enum_Axis::E_XZ, {0, 0, -981}, {0, 0, 300}, {0, 0, 100}},
      // Along the height: the position limits hold it.
      {"along Z", Enum_Axis::E_XY, {0, 0, -981}, {0, 0, 300}, {0, 0, 100}},
      {"along Y", Enum_Axis::E_XZ, {0, -981, 0}, {0, 300, 0}, {0, 100, 0}},
  };
  for (const Case& c : cases) {
    Plane(c.axis);
    // As a started scene resource leaves it: its own owner, not frozen.
    mScene->m_OwnerInstance = mScene;
    mScene->m_Frozen = false;
    mScene->m_AlwaysProcess = true;
    mScene->Set_Gravity(c.gravity);
    Cube("floor", Vector3(), Enum_PhysicsType::E_Static);
    const ActorPtr box = Cube("box", c.start);
    Root::SystemInfo::Set_TickInterval(kSubStep);
    Vector3 low(FLT_MAX, FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int frame = 0; frame < 180; ++frame) {
      mScene->Func_SceneTick();
      if (frame < 120) continue;
      const Vector3 p = box->Get_Position();
      low = Vector3::Func_Minimum(low, p);
      high = Vector3::Func_Maximum(high, p);
    }
    // Still over the last second, on top of the floor.
    EXPECT_LT(high.m_X - low.m_X, 0.05f) << c.name;
    EXPECT_LT(high.m_Y - low.m_Y, 0.05f) << c.name;
    EXPECT_LT(high.m_Z - low.m_Z, 0.05f) << c.name;
    EXPECT_NEAR(high.m_X, c.rest.m_X, 2.f) << c.name;
    EXPECT_NEAR(high.m_Y, c.rest.m_Y, 2.f) << c.name;
    EXPECT_NEAR(high.m_Z, c.rest.m_Z, 2.f) << c.name;
    // The contact reached the box as a collision of the scene's tick.
    ASSERT_EQ(box->m_CollisionObjects.size(), 1) << c.name;
    EXPECT_EQ(box->m_CollisionObjects[0].lock()->m_Name, "floor") << c.name;
  }
}

// Scaled objects keep apart along the height by their scaled extents: a
// unit cube at the scale of 100 dropped onto one at the scale of 400 rests
// with its bottom on the other's top (their boxes' limits, like their
// fixtures, take the scale).
TEST_F(Box2DStep, ScaledCubesRestOnEachOtherByTheirScaledExtents) {
  Plane(Enum_Axis::E_XY);
  mScene->m_OwnerInstance = mScene;
  mScene->m_Frozen = false;
  mScene->m_AlwaysProcess = true;
  mScene->Set_Gravity(Vector3(0, 0, -981));
  const ActorPtr floor = Cube("floor", Vector3(), Enum_PhysicsType::E_Static, Vector3(1, 1, 1));
  const ActorPtr box = Cube("box", Vector3(0, 0, 500), Enum_PhysicsType::E_Dynamic, Vector3(1, 1, 1));
  floor->Set_RawScale(Vector3(400, 400, 400));
  box->Set_RawScale(Vector3(100, 100, 100));
  mPhysics->Func_RegisterObject(floor);
  mPhysics->Func_RegisterObject(box);
  Root::SystemInfo::Set_TickInterval(kSubStep);
  for (int frame = 0; frame < 180; ++frame) mScene->Func_SceneTick();
  EXPECT_NEAR(box->Get_Position().m_Z, 250.f, 2.f);
}

// ---- From Lua ----

class Box2DLua : public GameLuaHost {
 protected:
  Box2DLua()
      : GameLuaHost({{{"PhysicsBox2D", PhysicsBox2D::Preregister, PhysicsBox2D::Register}, PhysicsBox2D::Registrar}}) {}
  double Number(const char* name) {
    lua_getglobal(mLua, name);
    const double value = lua_tonumber(mLua, -1);
    lua_pop(mLua, 1);
    return value;
  }
};

TEST_F(Box2DLua, ABackEndWithoutASceneSaysSoAtItsStepAndTheScriptGoesOn) {
  LogCapture log;
  EXPECT_EQ(Try("PhysicsBox2D.Physics._New():Step() rawset(_G, 'after', 1)"), "");
  EXPECT_EQ(Number("after"), 1.0);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: m_Scene")) << ::testing::PrintToString(log.Messages());
  EXPECT_FALSE(log.Has(TAV::Level::Fatal, "Failed assertion: m_Scene"));

  // The other operations leave an object without a body alone and answer
  // its own values.
  EXPECT_EQ(Try("local p = PhysicsBox2D.Physics._New() "
                "local o = Game.Object._New() "
                "o.Position = Root.Vector3(1, 2, 3) "
                "p:SetPosition(o, Root.Vector3(5, 5, 5)) "
                "p:SetVelocity(o, Root.Vector3(5, 5, 5)) "
                "p:SetOrientation(o, Root.Vector4(0, 0, 1, 0)) "
                "p:SetScale(o, Root.Vector3(5, 5, 5)) "
                "p:SetPhysicsProperty(64, o) "
                "p:SetGravity(Root.Vector3(0, -981, 0)) "
                "rawset(_G, 'x', p:GetPosition(o).X) "
                "rawset(_G, 'vx', p:GetVelocity(o).X) "
                "rawset(_G, 'w', p:GetOrientation(o).W) "
                "rawset(_G, 'sx', p:GetScale(o).X) "
                "rawset(_G, 'gy', p:GetGravity().Y) "
                "rawset(_G, 'locked', p:IsLocked()) "
                "p:Step()"),
            "");
  EXPECT_EQ(Number("x"), 1.0);
  EXPECT_EQ(Number("vx"), 0.0);
  EXPECT_EQ(Number("w"), 1.0);
  EXPECT_EQ(Number("sx"), 1.0);
  EXPECT_NEAR(Number("gy"), -981.0, 1e-3);
  EXPECT_EQ(Number("locked"), 0.0);
}

}  // namespace
}  // namespace tavtest
