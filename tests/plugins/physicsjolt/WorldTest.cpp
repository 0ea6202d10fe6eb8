// Start-up, worlds, the collision layers and their table, the back-end's
// copies and stored form, and the registration and unregistration of
// bodies with their settings and shapes, on real Bullet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PhysicsJoltFixture.h"
#include "kit/LogCapture.h"
#include "model/log/SystemLogOptions.h"
#include "plugins/game/scene/View.h"
#include "plugins/physicsjolt/World.h"

namespace tavtest {
namespace {

using Game::Enum_PhysicsType;
using PhysicsJolt::Body;
using PhysicsJolt::Physics;
using Root::Vector3;
using Root::Vector4;
using TAV::StrongPtr;

// Fixture over the shared PhysicsJoltAPI, which supplies the scene `mScene`, the back-end
// `mPhysics` and the shape builders. Tests reach the back-end through the scene, by adding and
// removing actors, or by direct calls, and then read the resulting Bullet objects through the
// helpers here instead of trusting the engine's own getters.
class PhysicsJoltWorld : public PhysicsJoltAPI {
 protected:
  void TearDown() override {
    // This flag is global to the process, so it is cleared after each test; left on, it would make
    // registrations in later tests write verbose lines into their captured logs.
    Root::gSystemLogOptions.m_LogPhysicsVerbose = false;
    PhysicsJoltAPI::TearDown();
  }
  // The actor added to the scene, which registers it with the back-end.
  StrongPtr<Game::Actor> Added(const char* name, std::vector<StrongPtr<Game::Shape>> shapes,
                               const Vector3& position = Vector3(),
                               Enum_PhysicsType type = Enum_PhysicsType::E_Dynamic) {
    // The body takes the actor's settings at registration, so this helper suits tests that need
    // just shapes, a position and a type. A test that changes damping, density, axes and the like
    // calls `Shaped` itself, sets the fields, and adds the child afterwards.
    StrongPtr<Game::Actor> actor = Shaped(name, std::move(shapes), position, type);
    mScene->Func__Add_Children(actor);
    return actor;
  }
  // The pointer can be null when registration made no body, and it goes stale once the actor is
  // removed or registered again, so fetch it anew after either.
  static Body* BodyOf(const StrongPtr<Game::Actor>& actor) { return Physics::BodyOf(*actor); }
  // A reference into the fixture's back-end: it can't be used after a test has let go of
  // `mPhysics`.
  btDiscreteDynamicsWorld& BulletWorld() { return mPhysics->TheWorld().world; }
  // The sub-shape of the body's compound at the index.
  static const btCollisionShape* Child(const Body& body, int index) {
    // The cast is unchecked and relies on the body's root shape being a compound even when it has
    // a single child, which is also what lets each child carry its own offset.
    return static_cast<const btCompoundShape*>(body.getCollisionShape())->getChildShape(index);
  }
  static const btTransform& ChildTransform(const Body& body, int index) {
    return static_cast<const btCompoundShape*>(body.getCollisionShape())->getChildTransform(index);
  }
  static int ChildCount(const Body& body) {
    return static_cast<const btCompoundShape*>(body.getCollisionShape())->getNumChildShapes();
  }
  // The body pairs that Bullet's narrow phase finds touching now.
  int TouchingPairs() {
    // This runs Bullet's broad and narrow phase without integrating motion, so the bodies are
    // judged exactly where they were placed and no gravity or push-out alters the answer.
    BulletWorld().performDiscreteCollisionDetection();
    btDispatcher* dispatcher = BulletWorld().getDispatcher();
    int touching = 0;
    // A manifold can exist for a pair whose bounds overlap but whose shapes have no contact point,
    // so the contact count decides, not the number of manifolds.
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i)
      if (dispatcher->getManifoldByIndexInternal(i)->getNumContacts() > 0) ++touching;
    return touching;
  }
  // The tolerance is absolute and applies to each component separately, so a caller comparing very
  // small values, such as inverse inertias, passes a tighter one.
  static void ExpectVector(const btVector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x(), expected.m_X, tolerance);
    EXPECT_NEAR(actual.y(), expected.m_Y, tolerance);
    EXPECT_NEAR(actual.z(), expected.m_Z, tolerance);
  }
};

// ---- Start-up and world ----

TEST_F(PhysicsJoltWorld, ANewBackEndHasTheDefaultGravityIsUnlockedAndOwesNoTime) {
  // `Func__New` already yields a back-end with its world, unlike the bare constructor, which
  // leaves `mPhysicsSystem` null until first use.
  const StrongPtr<Physics> physics = Physics::Func__New();
  const Vector3 gravity = physics->Func_GetGravity();
  EXPECT_FLOAT_EQ(gravity.m_X, 0.f);
  EXPECT_FLOAT_EQ(gravity.m_Y, -9.81f);
  EXPECT_FLOAT_EQ(gravity.m_Z, 0.f);
  EXPECT_FALSE(physics->Func_IsLocked());
  EXPECT_EQ(physics->m_Time, 0.f);
  EXPECT_NE(physics->mPhysicsSystem, nullptr);
}

TEST_F(PhysicsJoltWorld, GravityIsSetAndReadBackAndReachesEveryBodyTimesItsFactor) {
  const StrongPtr<Game::Actor> plain = Added("Plain", {Box(Vector3(1, 1, 1))});
  StrongPtr<Game::Actor> half = Shaped("Half", {Box(Vector3(1, 1, 1))});
  // The factor is set while the actor is still outside the scene, because adding it is what
  // creates the body.
  half->m_PhysicsGravityFactor = 0.5f;
  mScene->Func__Add_Children(half);
  // Both bodies exist before the first of these values is set, so each change has to reach bodies
  // already in the world. For (1, 2, 3) the plain body must show (1, 2, 3) and the halved one
  // (0.5, 1, 1.5).
  const Vector3 cases[] = {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(0, -20, 0)};
  for (const Vector3& gravity : cases) {
    mPhysics->Func_SetGravity(gravity);
    const Vector3 read = mPhysics->Func_GetGravity();
    // Exact equality is meant here: the gravity comes back as it was given, with no scaling or
    // rounding on the way.
    EXPECT_EQ(read.m_X, gravity.m_X);
    EXPECT_EQ(read.m_Y, gravity.m_Y);
    EXPECT_EQ(read.m_Z, gravity.m_Z);
    ExpectVector(BodyOf(plain)->getGravity(), gravity);
    ExpectVector(BodyOf(half)->getGravity(), Vector3::Func_Scale(gravity, 0.5f));
  }
}

TEST_F(PhysicsJoltWorld, AWorldMadeBeforeStartUpWorksAndKeepsWorkingAfterTheEnd) {
  // The back-end of the fixture was made before either entry point ran in
  // this test; start-up twice leaves the one shared configuration as it is.
  const StrongPtr<Game::Actor> falling = Added("Falling", {Box(Vector3(1, 1, 1))}, Vector3(0, 10, 0));
  // The address is kept so that the later comparisons show the same object surviving both
  // start-ups and the end, not merely an equal one. Worlds hold on to this configuration, so
  // replacing or freeing it would leave the fixture's world with a dangling pointer.
  btCollisionConfiguration* before = &PhysicsJolt::SharedCollisionConfiguration();
  PhysicsJolt::Func_PluginInit();
  PhysicsJolt::Func_PluginInit();
  EXPECT_EQ(&PhysicsJolt::SharedCollisionConfiguration(), before);
  PhysicsJolt::Func_PluginTerminate();
  EXPECT_EQ(&PhysicsJolt::SharedCollisionConfiguration(), before);
  // With a maximum of 0 sub-steps Bullet takes one step of exactly the time passed. Thirty steps
  // of 1/60 make 0.5 s, in which a free fall covers about 9.81 × 0.25 / 2 = 1.2, so a body from
  // height 10 ends near 8.8, below the bound of 9.
  for (int step = 0; step < 30; ++step) BulletWorld().stepSimulation(1.f / 60.f, 0, 1.f / 60.f);
  EXPECT_LT(BodyOf(falling)->getWorldTransform().getOrigin().y(), 9.f);
  // And a world made after the end works as well.
  const StrongPtr<Physics> later = Physics::Func__New();
  EXPECT_FLOAT_EQ(later->Func_GetGravity().m_Y, -9.81f);
}

TEST_F(PhysicsJoltWorld, TheBroadPhaseLayersAreNamedAndMapOntoThemselves) {
  struct Case {
    uint8_t layer;
    const char* name;
  };
  // 2 is the first number past the two real layers and 255 the largest a `uint8_t` holds, so both
  // ends of the unknown range must give a name and not read past a table.
  const Case cases[] = {{0, "NON_MOVING"}, {1, "MOVING"}, {2, "INVALID"}, {255, "INVALID"}};
  for (const Case& c : cases) EXPECT_STREQ(PhysicsJolt::BroadPhaseLayers::GetBroadPhaseLayerName(c.layer), c.name);
  EXPECT_EQ(PhysicsJolt::BroadPhaseLayers::GetNumBroadPhaseLayers(), 2u);
  EXPECT_EQ(PhysicsJolt::BroadPhaseLayers::GetBroadPhaseLayer(0), 0);
  EXPECT_EQ(PhysicsJolt::BroadPhaseLayers::GetBroadPhaseLayer(1), 1);
}

TEST_F(PhysicsJoltWorld, TheCollisionTableLetsStaticBodiesMeetOnlyMovingOnes) {
  struct Case {
    uint16_t first;
    uint16_t second;
    bool collide;
  };
  // The first argument picks the rule: 0 accepts just 1, 1 accepts 0, 1 and 2, and 2 accepts
  // nothing. That is why (1, 2) and (2, 1) differ, and why the order of arguments matters to a
  // caller.
  const Case cases[] = {{0, 0, false}, {0, 1, true}, {0, 2, false}, {1, 0, true}, {1, 1, true},
                        {1, 2, true},  {2, 0, false}, {2, 1, false}, {2, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " with " + std::to_string(c.second));
    EXPECT_EQ(PhysicsJolt::ObjectPairFilter(c.first, c.second), c.collide);
    // The broad-phase filter must give the same answers as the pair filter, since broad-phase
    // layers map one to one onto object layers; a disagreement would drop pairs early or let
    // through ones refused later.
    EXPECT_EQ(PhysicsJolt::ObjectVsBroadPhaseFilter(c.first, static_cast<uint8_t>(c.second)), c.collide);
  }
}

TEST_F(PhysicsJoltWorld, OverlappingStaticBodiesNeverTouchWhileAMovingBodyTouchesEither) {
  struct Case {
    const char* what;
    Enum_PhysicsType first;
    Enum_PhysicsType second;
    int touching;
  };
  // The mixed pair is listed in both orders because the order of adding can decide which body the
  // filter sees first. A kinematic body counts as moving, so it meets a dynamic one.
  const Case cases[] = {
      {"static with static", Enum_PhysicsType::E_Static, Enum_PhysicsType::E_Static, 0},
      {"static with dynamic", Enum_PhysicsType::E_Static, Enum_PhysicsType::E_Dynamic, 1},
      {"dynamic with static", Enum_PhysicsType::E_Dynamic, Enum_PhysicsType::E_Static, 1},
      {"dynamic with dynamic", Enum_PhysicsType::E_Dynamic, Enum_PhysicsType::E_Dynamic, 1},
      {"kinematic with dynamic", Enum_PhysicsType::E_Controlled, Enum_PhysicsType::E_Dynamic, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two boxes 2 wide, centred at 0 and 0.5 in X, overlap by 1.5, so a count of 0 can come from
    // the layer filter alone and not from a gap between them.
    const StrongPtr<Game::Actor> first = Added("First", {Box(Vector3(2, 2, 2))}, Vector3(), c.first);
    const StrongPtr<Game::Actor> second = Added("Second", {Box(Vector3(2, 2, 2))}, Vector3(0.5f, 0, 0), c.second);
    EXPECT_EQ(TouchingPairs(), c.touching);
    // Both actors leave before the next case, and the check that follows proves the world empty; a
    // leftover body would add touching pairs to the next count.
    mScene->Func__Remove_Children(first);
    mScene->Func__Remove_Children(second);
    EXPECT_EQ(BulletWorld().getNumCollisionObjects(), 0);
  }
}

// ---- Copies and stored form ----

TEST_F(PhysicsJoltWorld, ACloneHasAWorldOfItsOwnAndNoneOfTheSourcesBodies) {
  const StrongPtr<Game::Actor> actor = Added("A", {Box(Vector3(1, 1, 1))});
  // Time and gravity are both moved off their defaults so that the checks can tell them apart: the
  // time must appear in the clone, while the zero gravity must not.
  mPhysics->m_Time = 0.01f;
  mPhysics->Func_SetGravity(Vector3(0, 0, 0));
  StrongPtr<Physics> clone = mPhysics->Func__Clone();
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->m_Time, 0.01f);
  EXPECT_EQ(clone->m_Scene.lock().Ptr(), mScene.Ptr());
  EXPECT_NE(clone->mPhysicsSystem, nullptr);
  // The world and the listener must be separate objects, as each back-end releases its own;
  // sharing either would leave one of the two with a freed pointer when the other goes.
  EXPECT_NE(clone->mPhysicsSystem, mPhysics->mPhysicsSystem);
  EXPECT_NE(clone->mCollisionListener, mPhysics->mCollisionListener);
  // Made as Constructor makes a world: the library's gravity, no body.
  EXPECT_FLOAT_EQ(clone->Func_GetGravity().m_Y, -9.81f);
  EXPECT_EQ(clone->TheWorld().world.getNumCollisionObjects(), 0);
  // The clone is unequal to its source even though time and scene agree, while an object still
  // equals itself.
  EXPECT_FALSE(*clone == *mPhysics);
  EXPECT_TRUE(*mPhysics == *mPhysics);
  // Each goes on its own; the source's body stays the actor's.
  clone = nullptr;
  EXPECT_EQ(BulletWorld().getNumCollisionObjects(), 1);
  EXPECT_NE(actor->mBody, nullptr);
}

TEST_F(PhysicsJoltWorld, OverwriteTakesTimeAndTheSceneAndKeepsItsOwnWorldAndBodies) {
  const StrongPtr<Game::Actor> actor = Added("A", {Box(Vector3(1, 1, 1))});
  const StrongPtr<Physics> other = Physics::Func__New();
  other->m_Time = 0.005f;
  other->m_Updating = false;
  const StrongPtr<Game::Scene> otherScene = Game::Scene::Func__New();
  other->m_Scene = otherScene;
  // The world's address is taken before the call so that the checks can show `Overwrite` neither
  // swapped nor rebuilt it. Bodies point into that world, so losing it would break the actor's
  // handle.
  PhysicsJolt::World* world = mPhysics->mPhysicsSystem;
  mPhysics->Overwrite(other);
  EXPECT_EQ(mPhysics->m_Time, 0.005f);
  EXPECT_EQ(mPhysics->m_Scene.lock().Ptr(), otherScene.Ptr());
  EXPECT_EQ(mPhysics->mPhysicsSystem, world);
  EXPECT_NE(other->mPhysicsSystem, world);
  EXPECT_EQ(BulletWorld().getNumCollisionObjects(), 1);
  // The user pointer leads from the body to its record, so a non-null one shows that the record
  // stayed attached along with the body.
  EXPECT_EQ(Physics::BodyOf(*actor)->getUserPointer() != nullptr, true);
  // An object of another class, or itself, changes nothing.
  mPhysics->Overwrite(mPhysics);
  mPhysics->Overwrite(Game::Scene::Func__New());
  EXPECT_EQ(mPhysics->m_Time, 0.005f);
}

TEST_F(PhysicsJoltWorld, ABackEndMadeByTheConstructCallbackGetsItsWorldOnFirstUse) {
  // Built directly instead of through `Func__New`, the object starts without a world; asking for
  // the gravity makes it. Code that reads `mPhysicsSystem` before such a call has to expect null.
  Physics made;
  EXPECT_EQ(made.mPhysicsSystem, nullptr);
  EXPECT_FLOAT_EQ(made.Func_GetGravity().m_Y, -9.81f);
  EXPECT_NE(made.mPhysicsSystem, nullptr);
}

TEST_F(PhysicsJoltWorld, TheStoredFormIsTimeAndTheInterfacesPart) {
  // A value other than the default, so that the equality after reading proves it went through the
  // text. The object read back must also have a working world of its own.
  mPhysics->m_Time = 0.0125f;
  const String text = WriteXMLText(mPhysics);
  EXPECT_NE(text.find("Time"), String::npos) << text;
  const StrongPtr<Physics> read = ReadXMLText<Physics>(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->m_Time, 0.0125f);
  EXPECT_FLOAT_EQ(read->Func_GetGravity().m_Y, -9.81f);
}

TEST_F(PhysicsJoltWorld, DestroyingABackEndTakesItsBodiesAndTheirHandles) {
  const StrongPtr<Game::Actor> actor = Added("A", {Box(Vector3(1, 1, 1))});
  ASSERT_NE(actor->mBody, nullptr);
  // The scene and the fixture each hold the back-end, so both references are dropped to destroy
  // it. The actor outlives it, and its handle must then be null or a later unregistration would
  // follow a dead pointer.
  mScene->m_Physics = nullptr;
  mPhysics = nullptr;
  EXPECT_EQ(actor->mBody, nullptr);
}

// ---- Registration ----

TEST_F(PhysicsJoltWorld, AViewDoesNothingTheSceneSetsTheGravityAndDisabledGivesNoBody) {
  // Gravity is set to an unusual value first; if registering the view touched it, as registering a
  // scene does, the check below would see something other than -1.
  mPhysics->Func_SetGravity(Vector3(0, -1, 0));
  const StrongPtr<Game::View> view = Game::View::Func__New();
  mScene->Func__Add_Children(view);
  mPhysics->Func_RegisterObject(view);
  EXPECT_EQ(view->mBody, nullptr);
  EXPECT_FLOAT_EQ(mPhysics->Func_GetGravity().m_Y, -1.f);

  // Registering the scene hands its gravity to the back-end as a whole vector: Z becomes -5 and
  // the earlier Y of -1 is replaced by 0, not kept.
  mScene->Set_RawGravity(Vector3(0, 0, -5));
  mPhysics->Func_RegisterObject(mScene);
  EXPECT_EQ(mScene->mBody, nullptr);
  EXPECT_FLOAT_EQ(mPhysics->Func_GetGravity().m_Z, -5.f);
  EXPECT_FLOAT_EQ(mPhysics->Func_GetGravity().m_Y, 0.f);

  const StrongPtr<Game::Actor> disabled = Added("Off", {Box(Vector3(1, 1, 1))}, Vector3(), Enum_PhysicsType::E_Disabled);
  EXPECT_EQ(disabled->mBody, nullptr);
  EXPECT_EQ(BulletWorld().getNumCollisionObjects(), 0);
}

TEST_F(PhysicsJoltWorld, AnObjectWithoutAParentIsRefusedAtError) {
  // `Shaped` leaves the actor outside the scene, so it has no parent, and the back-end is called
  // directly to reach the refusal.
  const StrongPtr<Game::Actor> orphan = Shaped("Orphan", {Box(Vector3(1, 1, 1))});
  LogCapture log;
  mPhysics->Func_RegisterObject(orphan);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot register actor that has no parent.")) << testing::PrintToString(log.Messages());
  EXPECT_EQ(orphan->mBody, nullptr);
  // A parent that is gone counts as none.
  {
    // The strong pointer ends with this block, while the actor's link to its parent is left in
    // place but expired. Registration must therefore check that the parent is alive, not just that
    // one was assigned.
    const StrongPtr<Game::Object> parent = Game::Object::Func__New();
    orphan->m_Parent = parent;
  }
  // Without the reset, the message from the first refusal would satisfy the second check.
  log.Reset();
  mPhysics->Func_RegisterObject(orphan);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot register actor that has no parent."));
  EXPECT_EQ(BulletWorld().getNumCollisionObjects(), 0);
}

TEST_F(PhysicsJoltWorld, VerboseLoggingNamesTheMotionTypeAndThePosition) {
  struct Case {
    Enum_PhysicsType type;
    const char* line;
  };
  const Case cases[] = {{Enum_PhysicsType::E_Static, "Registering STATIC physics object: Logged"},
                        {Enum_PhysicsType::E_Controlled, "Registering KINEMATIC physics object: Logged"},
                        {Enum_PhysicsType::E_Dynamic, "Registering DYNAMIC physics object: Logged"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The line is written during registration, so the switch has to be on before `Added` runs.
    Root::gSystemLogOptions.m_LogPhysicsVerbose = true;
    LogCapture log;
    const StrongPtr<Game::Actor> actor = Added("Logged", {Box(Vector3(1, 1, 1))}, Vector3(1.5f, -2, 0.25f), c.type);
    EXPECT_TRUE(log.Has(TAV::Level::Debug, c.line)) << testing::PrintToString(log.Messages());
    // The position is printed with six decimals; 1.5, -2 and 0.25 are exact in binary, so the
    // expected text can't vary through rounding.
    EXPECT_TRUE(log.Has(TAV::Level::Debug, " Physics Position: 1.500000, -2.000000, 0.250000"));
    Root::gSystemLogOptions.m_LogPhysicsVerbose = false;
    // The captured lines are cleared and the same actor is registered once more with the switch
    // off, so silence here is due to the switch and not to a registration that never ran.
    log.Reset();
    mScene->Func__Remove_Children(actor);
    mScene->Func__Add_Children(actor);
    EXPECT_FALSE(log.Contains("physics object"));
    mScene->Func__Remove_Children(actor);
  }
}

TEST_F(PhysicsJoltWorld, TheMotionTypeAndLayerFollowThePhysicsTypeAndTheDegreesOfFreedom) {
  struct Case {
    const char* what;
    Enum_PhysicsType type;
    int translate;
    int rotate;
    bool isStatic;
    bool kinematic;
    int layer;
  };
  // The two numbers are axis masks with bit 1 for X, 2 for Y and 4 for Z: 7 is all axes, 5 is X
  // and Z, 2 is Y alone. With both masks 0 the body turns static and lands in layer 0 whatever its
  // type; one free axis is enough to keep it moving.
  const Case cases[] = {
      {"static", Enum_PhysicsType::E_Static, 7, 7, true, false, 0},
      {"controlled", Enum_PhysicsType::E_Controlled, 7, 7, false, true, 1},
      {"dynamic", Enum_PhysicsType::E_Dynamic, 7, 7, false, false, 1},
      {"dynamic without any freedom", Enum_PhysicsType::E_Dynamic, 0, 0, true, false, 0},
      {"controlled without any freedom", Enum_PhysicsType::E_Controlled, 0, 0, true, false, 0},
      {"dynamic turning only", Enum_PhysicsType::E_Dynamic, 0, 2, false, false, 1},
      {"dynamic moving only", Enum_PhysicsType::E_Dynamic, 5, 0, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StrongPtr<Game::Actor> actor = Shaped("A", {Box(Vector3(2, 2, 2))}, Vector3(), c.type);
    actor->m_PhysicsTranslate = static_cast<Root::Enum_Axes>(c.translate);
    actor->m_PhysicsRotate = static_cast<Root::Enum_Axes>(c.rotate);
    mScene->Func__Add_Children(actor);
    const Body* body = BodyOf(actor);
    ASSERT_NE(body, nullptr);
    // Bullet gives kinematic bodies an inverse mass of 0 as well, so this check can't separate
    // them from static ones; the kinematic flag on the next line does.
    EXPECT_EQ(body->getInvMass() == 0.f, c.isStatic || c.kinematic);
    EXPECT_EQ(body->isKinematicObject(), c.kinematic);
    EXPECT_EQ(body->Layer(), c.layer);
    if (!c.isStatic) {
      // Each bit of the mask becomes a factor of 0 or 1, so a mask of 5 gives (1, 0, 1). Static
      // bodies are skipped, as they don't move by these factors.
      ExpectVector(body->getLinearFactor(), Vector3(c.translate & 1, (c.translate >> 1) & 1, (c.translate >> 2) & 1));
      ExpectVector(body->getAngularFactor(), Vector3(c.rotate & 1, (c.rotate >> 1) & 1, (c.rotate >> 2) & 1));
    }
    mScene->Func__Remove_Children(actor);
  }
}

TEST_F(PhysicsJoltWorld, ABoxsCornerRadiusIsItsMarginKeptInsideItsHalfExtents) {
  struct Case {
    Vector3 size;
    float radius;
    Vector3 half;
    float margin;
  };
  // The radius becomes Bullet's collision margin, clamped to the box: 5 exceeds the half extent of
  // 1 and is cut to just under it, 0.25 fits and is kept, and -1 is raised to 0. The half extents
  // including the margin stay half the size in each case, so rounding never grows the box.
  const Case cases[] = {
      {Vector3(2, 2, 2), 5.f, Vector3(1, 1, 1), 1.f - 1e-6f},
      {Vector3(2, 4, 6), 0.25f, Vector3(1, 2, 3), 0.25f},
      {Vector3(2, 2, 2), -1.f, Vector3(1, 1, 1), 0.f},
  };
  for (const Case& c : cases) {
    const StrongPtr<Game::Actor> actor = Added("Box", {Box(c.size, c.radius)});
    const Body* body = BodyOf(actor);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(ChildCount(*body), 1);
    const auto* box = static_cast<const btBoxShape*>(Child(*body, 0));
    // The cast above isn't checked at run time, so the shape type must be confirmed before
    // box-only members are read.
    ASSERT_EQ(box->getShapeType(), BOX_SHAPE_PROXYTYPE);
    ExpectVector(box->getHalfExtentsWithMargin(), c.half);
    EXPECT_FLOAT_EQ(box->getMargin(), c.margin);
    mScene->Func__Remove_Children(actor);
  }
}

TEST_F(PhysicsJoltWorld, SpheresAndCapsulesKeepTheirRadiusAndCylinderAlongY) {
  // A sphere at its point; a capsule from (0, 0, 0) to (0, 4, 0): radius 1,
  // cylinder 4, centred between the points.
  const StrongPtr<Game::Actor> actor =
      Added("Round", {Capsule(2.f, Vector3(3, 0, 0), Vector3(3, 0, 0)), Capsule(2.f, Vector3(0, 0, 0), Vector3(0, 4, 0))});
  const Body* body = BodyOf(actor);
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(ChildCount(*body), 2);
  // The first argument of `Capsule` is a diameter, so 2 gives radius 1. Equal end points leave no
  // cylinder, and the shape becomes a sphere placed at that point.
  const auto* sphere = static_cast<const btSphereShape*>(Child(*body, 0));
  ASSERT_EQ(sphere->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
  EXPECT_FLOAT_EQ(sphere->getRadius(), 1.f);
  ExpectVector(ChildTransform(*body, 0).getOrigin(), Vector3(3, 0, 0));
  const auto* capsule = static_cast<const btCapsuleShape*>(Child(*body, 1));
  ASSERT_EQ(capsule->getShapeType(), CAPSULE_SHAPE_PROXYTYPE);
  EXPECT_EQ(capsule->getUpAxis(), 1);
  EXPECT_FLOAT_EQ(capsule->getRadius(), 1.f);
  // Bullet's half height covers the cylinder without its round caps: points 4 apart give 2, and
  // the caps add the radius beyond that at each end.
  EXPECT_FLOAT_EQ(capsule->getHalfHeight(), 2.f);
  ExpectVector(ChildTransform(*body, 1).getOrigin(), Vector3(0, 2, 0));
  // Its cylinder runs from one point to the other.
  const btVector3 top = ChildTransform(*body, 1) * btVector3(0, 2, 0);
  const btVector3 bottom = ChildTransform(*body, 1) * btVector3(0, -2, 0);
  // The absolute difference is compared because the capsule may be turned either way round;
  // swapping its ends gives the same shape.
  EXPECT_NEAR(std::fabs(top.y() - bottom.y()), 4.f, 1e-4f);
  EXPECT_NEAR(top.x(), 0.f, 1e-4f);
  EXPECT_NEAR(top.z(), 0.f, 1e-4f);
}

TEST_F(PhysicsJoltWorld, ShapesTooSmallAreLeftOutAndABodyOfNoneIsNoBody) {
  // A box flat in Z is kept by the shape list but has no half extent here;
  // after it, the object without any shape loses its earlier body.
  const StrongPtr<Game::Actor> actor = Added("Mixed", {Box(Vector3(1, 1, 0)), Box(Vector3(1, 1, 1), 0.f, Vector3(0, 3, 0))});
  const Body* body = BodyOf(actor);
  ASSERT_NE(body, nullptr);
  // One child of two remains, and the offset (0, 3, 0) identifies it as the second box, so a
  // dropped shape leaves no empty slot in the compound.
  ASSERT_EQ(ChildCount(*body), 1);
  ExpectVector(ChildTransform(*body, 0).getOrigin(), Vector3(0, 3, 0));

  const StrongPtr<Game::Actor> flat = Added("Flat", {Box(Vector3(1, 1, 0))});
  EXPECT_EQ(flat->mBody, nullptr);
  EXPECT_EQ(BulletWorld().getNumCollisionObjects(), 1);
  // With no layers the actor has no shapes. Registering it again must remove the old body even
  // though no new one replaces it, taking the count from 1 to 0.
  actor->m_Layers.clear();
  mPhysics->Func_RegisterObject(actor);
  EXPECT_EQ(actor->mBody, nullptr);
  EXPECT_EQ(BulletWorld().getNumCollisionObjects(), 0);
}

TEST_F(PhysicsJoltWorld, ABodyTakesTheObjectsSettings) {
  StrongPtr<Game::Actor> actor = Shaped("Set", {Box(Vector3(2, 2, 2))}, Vector3(0, 1, 0));
  // The four factors differ from one another, so a setting passed to the wrong Bullet field would
  // show. They are also exact binary fractions and survive conversion unchanged.
  actor->m_PhysicsFriction = 0.25f;
  actor->m_PhysicsRestitution = 0.5f;
  actor->m_PhysicsVelocityDamping = 0.125f;
  actor->m_PhysicsRotationDamping = 0.375f;
  actor->m_PhysicsMaximumVelocity = 12.f;
  actor->m_PhysicsMaximumRotation = 3.f;
  actor->Set_RawVelocity(Vector3(1, 2, 3));
  mScene->Func__Add_Children(actor);
  const Body* body = BodyOf(actor);
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->getFriction(), 0.25f);
  EXPECT_FLOAT_EQ(body->getRestitution(), 0.5f);
  EXPECT_FLOAT_EQ(body->getLinearDamping(), 0.125f);
  EXPECT_FLOAT_EQ(body->getAngularDamping(), 0.375f);
  // The speed limits are read from `Body` itself, as Bullet's rigid body has no such fields.
  EXPECT_FLOAT_EQ(body->mMaxLinearVelocity, 12.f);
  EXPECT_FLOAT_EQ(body->mMaxAngularVelocity, 3.f);
  ExpectVector(body->getLinearVelocity(), Vector3(1, 2, 3));
  ExpectVector(body->getAngularVelocity(), Vector3(0, 0, 0));
  ExpectVector(body->getWorldTransform().getOrigin(), Vector3(0, 1, 0));
  // Without this flag Bullet overwrites the body's gravity with the world's when the body is added
  // or the world's gravity changes, and the per-object gravity factor would be lost.
  EXPECT_TRUE(body->getFlags() & BT_DISABLE_WORLD_GRAVITY);
  // The body's record leads back to the object.
  ASSERT_NE(body->UserData(), nullptr);
  EXPECT_EQ(body->UserData()->m_Object.lock().Ptr(), actor.Ptr());
  EXPECT_EQ(body->getUserPointer(), body->UserData());
}

TEST_F(PhysicsJoltWorld, TheSwitchesReachTheBodysFlags) {
  struct Case {
    const char* what;
    bool solid;
    bool sweep;
    bool sleep;
  };
  const Case cases[] = {{"defaults", true, false, true}, {"sensor", false, false, true},
                        {"swept", true, true, true},      {"awake", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StrongPtr<Game::Actor> actor = Shaped("S", {Box(Vector3(2, 4, 6))});
    actor->m_PhysicsSolid = c.solid;
    actor->m_PhysicsSweep = c.sweep;
    actor->m_PhysicsSleep = c.sleep;
    mScene->Func__Add_Children(actor);
    const Body* body = BodyOf(actor);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ((body->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0, !c.solid);
    // A swept body gets 1 for both values, the smallest half extent of the 2 × 4 × 6 box. A
    // threshold of 0 turns Bullet's continuous collision off.
    EXPECT_FLOAT_EQ(body->getCcdMotionThreshold(), c.sweep ? 1.f : 0.f);
    EXPECT_FLOAT_EQ(body->getCcdSweptSphereRadius(), c.sweep ? 1.f : 0.f);
    // A body that must not sleep is held in this state, which Bullet doesn't leave by itself when
    // the body comes to rest.
    EXPECT_EQ(body->getActivationState() == DISABLE_DEACTIVATION, !c.sleep);
    mScene->Func__Remove_Children(actor);
  }
}

TEST_F(PhysicsJoltWorld, TheMassIsTheDensityTimesTheVolumesAndTheInertiaIsMultiplied) {
  struct Case {
    float density;
    float multiplier;
    float mass;
  };
  // Two boxes of 2 × 2 × 2: volume 16.
  const Case cases[] = {{1.f, 1.f, 16.f}, {0.5f, 1.f, 8.f}, {1.f, 3.f, 16.f}, {0.f, 1.f, 16e-6f}, {-2.f, 1.f, 16e-6f}};
  // Filled by the row with density 1 and multiplier 1, which has to stay ahead of the row with
  // multiplier 3 that compares against it.
  btVector3 plainInertia;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.density);
    StrongPtr<Game::Actor> actor =
        Shaped("M", {Box(Vector3(2, 2, 2)), Box(Vector3(2, 2, 2), 0.f, Vector3(0, 2, 0))});
    actor->m_PhysicsDensity = c.density;
    actor->m_PhysicsInertiaMultiplier = c.multiplier;
    mScene->Func__Add_Children(actor);
    const Body* body = BodyOf(actor);
    ASSERT_NE(body, nullptr);
    // The tolerance scales with the expected mass, since one fixed value couldn't suit both 16 and
    // 16e-6.
    EXPECT_NEAR(1.f / body->getInvMass(), c.mass, c.mass * 1e-4f);
    const btVector3 inertia = body->getInvInertiaDiagLocal();
    if (c.density == 1.f && c.multiplier == 1.f) plainInertia = inertia;
    // Bullet stores the inverse: three times the inertia leaves a third of the inverse, so
    // multiplying by 3 must give back the plain value.
    if (c.density == 1.f && c.multiplier == 3.f) ExpectVector(inertia * 3.f, PhysicsJolt::FromBullet(plainInertia), 1e-6f);
    mScene->Func__Remove_Children(actor);
  }
}

TEST_F(PhysicsJoltWorld, ABodyStandsWhereTheParentsNestPutsTheObject) {
  // A parent at (10, 0, 0), scaled 2 in X, its child at (1, 2, 3) with a box
  // of 2 × 2 × 2 centred at (0, 1, 0).
  const StrongPtr<Game::Object> parent = Game::Object::Func__New();
  parent->Set_RawPosition(Vector3(10, 0, 0));
  parent->Set_RawScale(Vector3(2, 1, 1));
  parent->m_PropagateScale = true;
  // The parent is disabled so that it gets no body of its own and serves purely as a frame for the
  // child.
  parent->m_PhysicsType = Enum_PhysicsType::E_Disabled;
  mScene->Func__Add_Children(parent);
  StrongPtr<Game::Actor> child = Shaped("Child", {Box(Vector3(2, 2, 2), 0.f, Vector3(0, 1, 0))}, Vector3(1, 2, 3));
  parent->Func__Add_Children(child);
  const Body* body = BodyOf(child);
  ASSERT_NE(body, nullptr);
  const Root::Matrix4x4& nest = parent->Get_MatrixNest();
  // The expected place comes from the parent's nest matrix instead of a written number, so the
  // test follows whatever that matrix combines and checks that the body uses the same one.
  const Vector3 expected = nest.Func_TransformPosition(Vector3(1, 2, 3));
  ExpectVector(body->getWorldTransform().getOrigin(), expected);
  const auto* box = static_cast<const btBoxShape*>(Child(*body, 0));
  // The half extents start as 1 each, so the expected ones are the matrix's scale factors, taken
  // as absolute values because an extent can't be negative.
  ExpectVector(box->getHalfExtentsWithMargin(), Vector3(std::fabs(nest.m_M11), std::fabs(nest.m_M22), std::fabs(nest.m_M33)));
  // The box's offset is scaled but not moved by the nest: the parent's translation is already in
  // the body's transform and would count twice if it appeared here too.
  ExpectVector(ChildTransform(*body, 0).getOrigin(), Vector3(0, std::fabs(nest.m_M22), 0));
}

TEST_F(PhysicsJoltWorld, AnOrientationIsConstrainedToTheAxesOfPhysicsOrientation) {
  const Vector4 turned = Vector4::Func_CreateAnglesXYZ(Vector3(0.3f, 0.5f, 0.7f));
  struct Case {
    int axes;
    Vector3 angles;
  };
  // The masks use bit 1 for X, 2 for Y and 4 for Z: 4 keeps the turn about Z alone, 3 drops it,
  // and 0 leaves the body unturned.
  const Case cases[] = {{7, Vector3(0.3f, 0.5f, 0.7f)}, {4, Vector3(0, 0, 0.7f)}, {3, Vector3(0.3f, 0.5f, 0)},
                        {0, Vector3(0, 0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axes);
    // The angles are read back from the quaternion and then masked, so the expectation goes
    // through the same conversion the constraint works on.
    const Vector4 expected = Vector4::Func_CreateAnglesXYZ(
        c.axes == 7 ? turned.Get_AnglesXYZ()
                    : Vector3((c.axes & 1) ? turned.Get_AnglesXYZ().m_X : 0.f, (c.axes & 2) ? turned.Get_AnglesXYZ().m_Y : 0.f,
                              (c.axes & 4) ? turned.Get_AnglesXYZ().m_Z : 0.f));
    StrongPtr<Game::Actor> actor = Shaped("Turned", {Box(Vector3(2, 2, 2))});
    actor->Set_RawOrientation(turned);
    actor->m_PhysicsOrientation = static_cast<Root::Enum_Axes>(c.axes);
    mScene->Func__Add_Children(actor);
    const btQuaternion rotation = BodyOf(actor)->getWorldTransform().getRotation();
    // The same turn, whichever sign the quaternion has.
    const float dot = rotation.x() * expected.m_X + rotation.y() * expected.m_Y + rotation.z() * expected.m_Z +
                      rotation.w() * expected.m_W;
    // A quaternion and its negative describe the same rotation, giving a dot product of 1 or -1,
    // hence the absolute value.
    EXPECT_NEAR(std::fabs(dot), 1.f, 1e-4f);
    mScene->Func__Remove_Children(actor);
  }
}

TEST_F(PhysicsJoltWorld, RegisteringAgainReplacesTheBodyAndUnregisteringRemovesIt) {
  const StrongPtr<Game::Actor> actor = Added("Again", {Box(Vector3(1, 1, 1))});
  const Game::PhysicsBody first = actor->mBody;
  ASSERT_NE(first, nullptr);
  actor->Set_RawPosition(Vector3(0, 5, 0));
  mPhysics->Func_RegisterObject(actor);
  ASSERT_NE(actor->mBody, nullptr);
  // The count of 1 and the new position show that the old body was replaced. Comparing handles
  // would prove little, as the allocator may reuse the address.
  EXPECT_EQ(BulletWorld().getNumCollisionObjects(), 1);
  ExpectVector(BodyOf(actor)->getWorldTransform().getOrigin(), Vector3(0, 5, 0));

  mPhysics->Func_UnregisterObject(actor);
  EXPECT_EQ(actor->mBody, nullptr);
  EXPECT_EQ(BulletWorld().getNumCollisionObjects(), 0);
  // Without a body, and for no object, nothing happens.
  mPhysics->Func_UnregisterObject(actor);
  mPhysics->Func_UnregisterObject(StrongPtr<Game::Object>());
  mPhysics->Func_RegisterObject(StrongPtr<Game::Object>());
}

TEST_F(PhysicsJoltWorld, ALentBodyIsRemovedWithItsRecord) {
  const StrongPtr<Game::Actor> actor = Added("Lent", {Box(Vector3(1, 1, 1))});
  const Game::PhysicsBody body = actor->mBody;
  // With the actor's handle cleared, the back-end can't go through the actor and has to remove the
  // body and its record from the handle alone.
  actor->mBody = nullptr;
  mPhysics->Func_UnregisterBody(body);
  EXPECT_EQ(BulletWorld().getNumCollisionObjects(), 0);
  mPhysics->Func_UnregisterBody(nullptr);
}

TEST_F(PhysicsJoltWorld, ABodyPastTheWorldsLimitIsRefusedAndTheObjectKeepsNone) {
  Physics::sBodyLimit = 3;
  std::vector<StrongPtr<Game::Actor>> actors;
  // The unit boxes stand at X 0, 3 and 6, clear of one another, and fill the lowered limit
  // exactly.
  for (int i = 0; i < 3; ++i) actors.push_back(Added("Kept", {Box(Vector3(1, 1, 1))}, Vector3(3.f * i, 0, 0)));
  LogCapture log;
  const StrongPtr<Game::Actor> extra = Added("Extra", {Box(Vector3(1, 1, 1))});
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot create physics body for 'Extra': the world holds its limit of 3 bodies."))
      << testing::PrintToString(log.Messages());
  EXPECT_EQ(extra->mBody, nullptr);
  EXPECT_EQ(BulletWorld().getNumCollisionObjects(), 3);
  // A body registered again at the limit takes the place of its own.
  mPhysics->Func_RegisterObject(actors[0]);
  // This works at a full world only if the actor's old body is released before the limit is
  // checked; the other way round, registering again would be refused and the actor left with none.
  EXPECT_NE(actors[0]->mBody, nullptr);
  EXPECT_EQ(BulletWorld().getNumCollisionObjects(), 3);
  // Nothing touches the body that was not made.
  mPhysics->Func_UnregisterObject(extra);
  // Removing the refused actor from the scene must cope with its null handle and leave the three
  // kept bodies alone.
  mScene->Func__Remove_Children(extra);
  EXPECT_EQ(BulletWorld().getNumCollisionObjects(), 3);
}

}  // namespace
}  // namespace tavtest
