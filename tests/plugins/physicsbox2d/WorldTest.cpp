// The PhysicsBox2D back-end's world and bodies on real Box2D, headless: the
// world a back-end makes, the conversions between scene and world, the
// registration of scenes, views and objects as bodies, and the back-end's
// lifetime with bodies left in its world and in its clones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "Box2DFixture.h"
#include "base/Log.h"
#include "kit/DescribedAPI.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "model/log/SystemLogOptions.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/scene/View.h"

namespace tavtest {
namespace {

using Game::Enum_PhysicsType;
using PhysicsBox2D::Enum_Axis;
using Root::Vector3;
using Root::Vector4;
using TAV::StrongPtr;

constexpr float kQuarter = std::numbers::pi_v<float> / 2;
constexpr float kNear = 1e-5f;
const Vector4 kQuarterAboutZ(0.f, 0.f, std::sqrt(0.5f), std::sqrt(0.5f));

const char* AxisName(Enum_Axis axis) { return axis == Enum_Axis::E_XZ ? "XZ" : "XY"; }

// A box fixture as SetAsBox made it: its centre, half-extents and angle.
struct BoxForm {
  b2Vec2 centre;
  b2Vec2 half;
  float angle;
};
BoxForm FormOf(const b2Fixture* fixture) {
  const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
  // SetAsBox's first normal is (0, -1) turned by the angle, its third
  // vertex (hx, hy) turned and moved to the centre.
  const b2Vec2 normal = polygon->m_normals[0];
  const float angle = std::atan2(normal.y, normal.x) + kQuarter;
  const b2Vec2 half = b2MulT(b2Rot(angle), polygon->m_vertices[2] - polygon->m_centroid);
  return {polygon->m_centroid, half, angle};
}

void ExpectNear(const b2Vec2& actual, float x, float y, const std::string& what) {
  EXPECT_NEAR(actual.x, x, kNear) << what;
  EXPECT_NEAR(actual.y, y, kNear) << what;
}

class Box2DWorld : public Box2DAPI {
 protected:
  void TearDown() override {
    Root::gSystemLogOptions.m_LogPhysicsVerbose = false;
    Box2DAPI::TearDown();
  }
};

// The plug-in's nodes as its registration left them: every node passes the
// node check, the back-end's factory is bound, and the enumeration names
// the two planes.
TEST_F(Box2DWorld, ThePluginsNodesAreBoundAndPassTheNodeCheck) {
  const size_t walked = VisitNodesBelow(mAPI->Find("PhysicsBox2D"), [](const TAV::StrongPtr<Root::APINode>& node) {
    for (const String& issue : node->Func_CheckErrors()) ADD_FAILURE() << node->Func_GetURI() << ": " << issue;
  });
  EXPECT_GT(walked, 71u);
  for (const char* name : {"PhysicsBox2D.Physics._New", "PhysicsBox2D.Physics.Step", "PhysicsBox2D.BodyUserData._New",
                           "PhysicsBox2D.BodyUserDataPositionLimit.Minimum"}) {
    const TAV::StrongPtr<Root::APINode> node = mAPI->Find(name);
    ASSERT_NE(node, nullptr) << name;
    EXPECT_NE(node->m_ScripterFunction, nullptr) << name;
  }
  EXPECT_NE(mAPI->Find("PhysicsBox2D.Axis.XY"), nullptr);
  EXPECT_NE(mAPI->Find("PhysicsBox2D.Axis.XZ"), nullptr);
  EXPECT_NE(PhysicsBox2D::Physics::sType.lock(), nullptr);
}

TEST_F(Box2DWorld, TheFactoryMakesAWorldWithoutGravityAndItsListener) {
  const StrongPtr<PhysicsBox2D::Physics> physics = MakeScene();
  ASSERT_NE(physics->World(), nullptr);
  ASSERT_NE(physics->Listener(), nullptr);
  EXPECT_EQ(physics->World()->GetGravity().x, 0.f);
  EXPECT_EQ(physics->World()->GetGravity().y, 0.f);
  EXPECT_EQ(physics->World()->GetBodyCount(), 0);
  EXPECT_FALSE(physics->Func_IsLocked());
}

// Position, box extents and angles in each plane: an Axis other than 1 is
// "XY".
TEST_F(Box2DWorld, PositionsBoxesAndAnglesGoIntoThePlaneAtOneMetrePerHundredUnits) {
  struct Case {
    Enum_Axis axis;
    b2Vec2 position;
    b2Vec2 half;
    // The angle of a body turned, and of a box placed, a quarter about Z.
    float turned;
  };
  const Case cases[] = {
      {Enum_Axis::E_XY, {2.5f, -1.f}, {0.5f, 0.25f}, kQuarter},
      {Enum_Axis::E_XZ, {2.5f, 0.4f}, {0.5f, 0.05f}, 0.f},
      {static_cast<Enum_Axis>(5), {2.5f, -1.f}, {0.5f, 0.25f}, kQuarter},
  };
  for (const Case& c : cases) {
    const std::string what = std::string("axis ") + std::to_string(static_cast<int>(c.axis));
    const StrongPtr<PhysicsBox2D::Physics> physics = MakeScene(c.axis);
    const StrongPtr<Game::Actor> plain = MakeActor("Plain", {Box(Vector3(100, 50, 10))});
    plain->Set_RawPosition(Vector3(250, -100, 40));
    mScene->Func__Add_Children(plain);
    b2Body* body = BodyOf(plain);
    ASSERT_NE(body, nullptr) << what;
    ExpectNear(body->GetPosition(), c.position.x, c.position.y, what);
    EXPECT_NEAR(body->GetAngle(), 0.f, kNear) << what;
    ASSERT_EQ(Fixtures(body).size(), 1u) << what;
    const BoxForm plainBox = FormOf(Fixtures(body)[0]);
    ExpectNear(plainBox.centre, 0.f, 0.f, what);
    ExpectNear(plainBox.half, c.half.x, c.half.y, what);
    EXPECT_NEAR(plainBox.angle, 0.f, kNear) << what;

    const StrongPtr<Game::Actor> turnedBody = MakeActor("TurnedBody", {Box(Vector3(100, 50, 10))});
    turnedBody->Set_RawOrientation(kQuarterAboutZ);
    mScene->Func__Add_Children(turnedBody);
    EXPECT_NEAR(BodyOf(turnedBody)->GetAngle(), c.turned, kNear) << what;

    const StrongPtr<Game::Actor> turnedBox = AddActor("TurnedBox", {Box(Vector3(100, 50, 10))}, kQuarterAboutZ);
    EXPECT_NEAR(BodyOf(turnedBox)->GetAngle(), 0.f, kNear) << what;
    EXPECT_NEAR(FormOf(Fixtures(BodyOf(turnedBox))[0]).angle, c.turned, kNear) << what;
  }
}

// The body angle keeps only the axes of PhysicsOrientation; the scale and
// a box's centre reach the fixture.
TEST_F(Box2DWorld, TheBodyAngleKeepsThePhysicsOrientationAxesAndFixturesTakeTheScale) {
  struct Case {
    Root::Enum_Axes orientation;
    Vector3 scale;
    float angle;
    b2Vec2 centre;
    b2Vec2 half;
  };
  const Case cases[] = {
      {Game::Object::kAllAxes, Vector3(1, 1, 1), kQuarter, {0.5f, 0.f}, {0.5f, 0.25f}},
      {Root::Enum_Axes::E_Z, Vector3(1, 1, 1), kQuarter, {0.5f, 0.f}, {0.5f, 0.25f}},
      {Root::Enum_Axes::E_X | Root::Enum_Axes::E_Y, Vector3(1, 1, 1), 0.f, {0.5f, 0.f}, {0.5f, 0.25f}},
      {Game::Object::kAllAxes, Vector3(2, -3, 1), kQuarter, {1.f, 0.f}, {1.f, 0.75f}},
  };
  MakeScene();
  for (const Case& c : cases) {
    const StrongPtr<Game::Actor> actor = MakeActor("Actor", {Box(Vector3(100, 50, 10), Vector3(50, 0, 0))});
    actor->Set_RawOrientation(kQuarterAboutZ);
    actor->m_PhysicsOrientation = c.orientation;
    actor->Set_RawScale(c.scale);
    mScene->Func__Add_Children(actor);
    const std::string what = "orientation " + std::to_string(static_cast<int>(c.orientation));
    EXPECT_NEAR(BodyOf(actor)->GetAngle(), c.angle, kNear) << what;
    const BoxForm box = FormOf(Fixtures(BodyOf(actor))[0]);
    ExpectNear(box.centre, c.centre.x, c.centre.y, what);
    ExpectNear(box.half, c.half.x, c.half.y, what);
  }
}

// Under a parent that passes on its position and scale, the body stands at
// the parent's MatrixNest applied to RawPosition and the fixtures take the
// scale it passes on.
TEST_F(Box2DWorld, UnderAParentTheBodyTakesTheParentsNestedPlaceAndScale) {
  struct Case {
    Enum_Axis axis;
    b2Vec2 position;
    b2Vec2 half;
  };
  const Case cases[] = {
      {Enum_Axis::E_XY, {2.f, 2.f}, {1.f, 0.5f}},
      {Enum_Axis::E_XZ, {2.f, 0.6f}, {1.f, 0.1f}},
  };
  for (const Case& c : cases) {
    MakeScene(c.axis);
    const StrongPtr<Game::Object> parent = Game::Object::Func__New();
    parent->m_PhysicsType = Enum_PhysicsType::E_Disabled;
    parent->Set_RawPosition(Vector3(100, 200, 0));
    parent->Set_RawScale(Vector3(2, 2, 2));
    parent->m_PropagatePosition = true;
    parent->m_PropagateScale = true;
    mScene->Func__Add_Children(parent);
    const StrongPtr<Game::Actor> actor = MakeActor("Child", {Box(Vector3(100, 50, 10))});
    actor->Set_RawPosition(Vector3(50, 0, 30));
    parent->Func__Add_Children(actor);
    ASSERT_NE(BodyOf(actor), nullptr) << AxisName(c.axis);
    ExpectNear(BodyOf(actor)->GetPosition(), c.position.x, c.position.y, AxisName(c.axis));
    ExpectNear(FormOf(Fixtures(BodyOf(actor))[0]).half, c.half.x, c.half.y, AxisName(c.axis));
  }
}

// A capsule gives a circle at each end, a sphere one; the radius takes the
// mean of the X and Y scales.
TEST_F(Box2DWorld, CapsulesBecomeOneCirclePerEndAndSpheresOne) {
  struct Circle {
    float x, y, radius;
  };
  struct Case {
    Enum_Axis axis;
    Vector3 b;
    Vector3 scale;
    std::vector<Circle> circles;
  };
  const Case cases[] = {
      {Enum_Axis::E_XY, Vector3(40, 0, 0), Vector3(1, 1, 1), {{0.f, 0.f, 0.1f}, {0.4f, 0.f, 0.1f}}},
      {Enum_Axis::E_XZ, Vector3(40, 0, 0), Vector3(1, 1, 1), {{0.f, 0.f, 0.1f}, {0.4f, 0.f, 0.1f}}},
      {Enum_Axis::E_XZ, Vector3(0, 0, 40), Vector3(1, 1, 1), {{0.f, 0.f, 0.1f}, {0.f, 0.4f, 0.1f}}},
      {Enum_Axis::E_XY, Vector3(), Vector3(1, 1, 1), {{0.f, 0.f, 0.1f}}},
      {Enum_Axis::E_XY, Vector3(40, 0, 0), Vector3(2, 4, 1), {{0.f, 0.f, 0.3f}, {0.8f, 0.f, 0.3f}}},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(AxisName(c.axis)) + " to " + std::to_string(c.b.m_X) + ", " +
                             std::to_string(c.b.m_Z);
    MakeScene(c.axis);
    const StrongPtr<Game::Actor> actor = MakeActor("Capsule", {Capsule(20, Vector3(), c.b)});
    actor->Set_RawScale(c.scale);
    mScene->Func__Add_Children(actor);
    const std::vector<b2Fixture*> fixtures = Fixtures(BodyOf(actor));
    ASSERT_EQ(fixtures.size(), c.circles.size()) << what;
    for (size_t i = 0; i < fixtures.size(); ++i) {
      ASSERT_EQ(fixtures[i]->GetType(), b2Shape::e_circle) << what;
      const auto* circle = static_cast<const b2CircleShape*>(fixtures[i]->GetShape());
      ExpectNear(circle->m_p, c.circles[i].x, c.circles[i].y, what);
      EXPECT_NEAR(circle->m_radius, c.circles[i].radius, kNear) << what;
    }
  }
}

// The user data's box is the union of the shapes in the object's space
// where their fixtures stand (moved by their offsets, scaled by the object's
// scale), made anew at each registration.
TEST_F(Box2DWorld, TheUserDataHoldsTheObjectAndTheUnionOfItsShapes) {
  MakeScene();
  const StrongPtr<Game::Shape> box = Box(Vector3(100, 50, 10), Vector3(10, 0, 0));
  const StrongPtr<Game::Actor> actor = AddActor("Actor", {box, Capsule(20, Vector3(0, 0, 30), Vector3(200, 0, 30))});
  actor->Set_RawScale(Vector3(3, 3, 3));
  PhysicsBox2D::BodyUserData* data = PhysicsBox2D::Physics::UserDataOf(BodyOf(actor));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_Object.lock().Ptr(), actor.Ptr());
  EXPECT_EQ(data->m_BoundingBox, Root::Box(-40, -25, -5, 250, 50, 45));
  EXPECT_TRUE(data->m_Shapes.empty());
  EXPECT_TRUE(data->m_PositionLimits.empty());

  static_cast<Game::ShapeBox&>(*box).Set_Size(Vector3(20, 20, 20));
  mScene->m_Physics->Func_RegisterObject(actor);
  EXPECT_EQ(PhysicsBox2D::Physics::UserDataOf(BodyOf(actor)), data);
  // Registered again at the scale of 3.
  EXPECT_EQ(data->m_BoundingBox, Root::Box(-30, -30, -30, 660, 60, 150));
}

TEST_F(Box2DWorld, EachPhysicsTypeMakesItsBodyTypeAndSaysSoUnderVerbosePhysicsLogging) {
  struct Case {
    Enum_PhysicsType type;
    b2BodyType body;
    const char* line;
  };
  const Case cases[] = {
      {Enum_PhysicsType::E_Static, b2_staticBody, "Registering STATIC physics object: Actor"},
      {Enum_PhysicsType::E_Controlled, b2_kinematicBody, "Registering KINEMATIC physics object: Actor"},
      {Enum_PhysicsType::E_Dynamic, b2_dynamicBody, "Registering DYNAMIC physics object: Actor"},
      {static_cast<Enum_PhysicsType>(9), b2_dynamicBody, "Registering DYNAMIC physics object: Actor"},
  };
  for (bool verbose : {true, false}) {
    Root::gSystemLogOptions.m_LogPhysicsVerbose = verbose;
    for (const Case& c : cases) {
      MakeScene();
      const StrongPtr<Game::Actor> actor =
          MakeActor("Actor", {Box(Vector3(100, 50, 10)), Capsule(20, Vector3(), Vector3(40, 0, 0))});
      actor->m_PhysicsType = c.type;
      actor->Set_RawPosition(Vector3(250, -100, 40));
      LogCapture log;
      mScene->Func__Add_Children(actor);
      ASSERT_NE(BodyOf(actor), nullptr) << c.line;
      EXPECT_EQ(BodyOf(actor)->GetType(), c.body) << c.line;
      const std::vector<std::string> lines = {c.line, " Physics Position: 2.500000, -1.000000, 40.000000",
                                              " Physics Box: (0.000000, 0.000000)-(0.500000, 0.250000)",
                                              " Physics Circle: (0.000000, 0.000000)-(0.100000)"};
      for (const std::string& line : lines) EXPECT_EQ(log.Has(TAV::Level::Debug, line), verbose) << line;
      if (!verbose) EXPECT_EQ(log.Count(), 0u) << c.line;
    }
  }
}

// The scene gives the world its gravity and nothing else; a view, an
// object without a parent and a disabled object give no body.
TEST_F(Box2DWorld, TheSceneSetsOnlyGravityAndViewsOrphansAndDisabledObjectsGetNoBody) {
  for (Enum_Axis axis : {Enum_Axis::E_XY, Enum_Axis::E_XZ}) {
    const StrongPtr<PhysicsBox2D::Physics> physics = MakeScene(axis);
    mScene->Set_RawGravity(Vector3(100, -980, 250));
    LogCapture log;
    physics->Func_RegisterObject(mScene);
    ExpectNear(physics->World()->GetGravity(), 1.f, axis == Enum_Axis::E_XZ ? 2.5f : -9.8f, AxisName(axis));
    EXPECT_EQ(mScene->mBody, nullptr);

    const StrongPtr<Game::View> view = Game::View::Func__New();
    mScene->Func__Add_Children(view);
    physics->Func_RegisterObject(view);
    EXPECT_EQ(view->mBody, nullptr);
    EXPECT_EQ(physics->World()->GetBodyCount(), 0);
    EXPECT_EQ(log.Count(), 0u);

    const StrongPtr<Game::Actor> orphan = MakeActor("Orphan", {Box(Vector3(100, 50, 10))});
    physics->Func_RegisterObject(orphan);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot register actor that has no parent."));
    EXPECT_EQ(orphan->mBody, nullptr);

    const StrongPtr<Game::Actor> disabled = MakeActor("Disabled", {Box(Vector3(100, 50, 10))});
    disabled->m_PhysicsType = Enum_PhysicsType::E_Disabled;
    mScene->Func__Add_Children(disabled);
    physics->Func_RegisterObject(disabled);
    EXPECT_EQ(disabled->mBody, nullptr);
    EXPECT_EQ(physics->World()->GetBodyCount(), 0);
    ExpectNear(physics->World()->GetGravity(), 1.f, axis == Enum_Axis::E_XZ ? 2.5f : -9.8f, AxisName(axis));
  }
}

// Registering again rebuilds the fixtures, transform, velocity, damping and
// fixed rotation of the same body and leaves its type, bullet, sleep and
// gravity scale; a disabled object's body is left as it is; an object
// without shapes loses its body.
TEST_F(Box2DWorld, RegisteringAgainKeepsTheBodyAndItsTypeAndNoShapesTakesItAway) {
  const StrongPtr<PhysicsBox2D::Physics> physics = MakeScene();
  const StrongPtr<Game::Shape> box = Box(Vector3(100, 50, 10));
  const StrongPtr<Game::Actor> actor = AddActor("Actor", {box});
  b2Body* body = BodyOf(actor);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetType(), b2_dynamicBody);
  EXPECT_TRUE(body->IsSleepingAllowed());

  actor->m_PhysicsType = Enum_PhysicsType::E_Static;
  actor->m_PhysicsSleep = false;
  actor->m_PhysicsGravityFactor = 3.f;
  actor->m_PhysicsVelocityDamping = 0.25f;
  actor->m_PhysicsRotationDamping = 0.5f;
  actor->Set_RawPosition(Vector3(100, 200, 0));
  actor->Set_RawVelocity(Vector3(300, 0, 0));
  static_cast<Game::ShapeBox&>(*box).Set_Size(Vector3(40, 40, 40));
  physics->Func_RegisterObject(actor);
  EXPECT_EQ(BodyOf(actor), body);
  EXPECT_EQ(physics->World()->GetBodyCount(), 1);
  EXPECT_EQ(body->GetType(), b2_dynamicBody);
  EXPECT_TRUE(body->IsSleepingAllowed());
  EXPECT_EQ(body->GetGravityScale(), 1.f);
  ExpectNear(body->GetPosition(), 1.f, 2.f, "position");
  ExpectNear(body->GetLinearVelocity(), 3.f, 0.f, "velocity");
  EXPECT_EQ(body->GetLinearDamping(), 0.25f);
  EXPECT_EQ(body->GetAngularDamping(), 0.5f);
  ASSERT_EQ(Fixtures(body).size(), 1u);
  ExpectNear(FormOf(Fixtures(body)[0]).half, 0.2f, 0.2f, "half-extents");

  actor->m_PhysicsType = Enum_PhysicsType::E_Disabled;
  static_cast<Game::ShapeBox&>(*box).Set_Size(Vector3(100, 100, 100));
  physics->Func_RegisterObject(actor);
  EXPECT_EQ(BodyOf(actor), body);
  ExpectNear(FormOf(Fixtures(body)[0]).half, 0.2f, 0.2f, "half-extents");

  actor->m_PhysicsType = Enum_PhysicsType::E_Dynamic;
  actor->m_Layers.clear();
  physics->Func_RegisterObject(actor);
  EXPECT_EQ(actor->mBody, nullptr);
  EXPECT_EQ(physics->World()->GetBodyCount(), 0);
  physics->Func_RegisterObject(actor);
  EXPECT_EQ(actor->mBody, nullptr);
}

// PhysicsRotate's height-axis bit lets the body turn: Z (4) in "XY", Y (2)
// in "XZ"; re-registration applies it again.
TEST_F(Box2DWorld, ThePhysicsRotateMaskOfTheHeightAxisLetsTheBodyTurn) {
  struct Case {
    Enum_Axis axis;
    Root::Enum_Axes rotate;
    bool fixed;
  };
  const Case cases[] = {
      {Enum_Axis::E_XY, Root::Enum_Axes::E_Z, false}, {Enum_Axis::E_XY, Root::Enum_Axes::E_Y, true},
      {Enum_Axis::E_XZ, Root::Enum_Axes::E_Y, false}, {Enum_Axis::E_XZ, Root::Enum_Axes::E_Z, true},
      {Enum_Axis::E_XY, Game::Object::kAllAxes, false}, {Enum_Axis::E_XZ, Root::Enum_Axes::E_X, true},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(AxisName(c.axis)) + " " + std::to_string(static_cast<int>(c.rotate));
    const StrongPtr<PhysicsBox2D::Physics> physics = MakeScene(c.axis);
    const StrongPtr<Game::Actor> actor = MakeActor("Actor", {Box(Vector3(100, 50, 10))});
    actor->m_PhysicsRotate = c.rotate;
    mScene->Func__Add_Children(actor);
    EXPECT_EQ(BodyOf(actor)->IsFixedRotation(), c.fixed) << what;
    actor->m_PhysicsRotate = c.fixed ? Game::Object::kAllAxes : Root::Enum_Axes::E_X;
    physics->Func_RegisterObject(actor);
    EXPECT_EQ(BodyOf(actor)->IsFixedRotation(), !c.fixed) << what;
  }
}

// A dynamic body whose only shape is a box without area in the plane keeps
// a finite mass and position: the box adds no mass (density 0), where
// Box2D would give the body a NaN centre of mass. Box2D 2.4 leaves such a
// body without mass, which gravity in the plane does not move; a box with
// area keeps its density and falls.
TEST_F(Box2DWorld, ABoxWithoutAreaInThePlaneAddsNoMassAndTheBodyStaysFinite) {
  using Type = Game::HologramParameters::Enum_HologramType;
  struct Case {
    Enum_Axis axis;
    Type type;
    float density;
  };
  const Case cases[] = {
      {Enum_Axis::E_XY, Type::E_PlaneTall, 0.f},
      {Enum_Axis::E_XZ, Type::E_PlaneFlat, 0.f},
      {Enum_Axis::E_XY, Type::E_PlaneFlat, 2.f},
      {Enum_Axis::E_XZ, Type::E_Box, 2.f},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(AxisName(c.axis)) + " " + std::to_string(static_cast<int>(c.type));
    const StrongPtr<PhysicsBox2D::Physics> physics = MakeScene(c.axis);
    mScene->Set_RawGravity(Vector3(0, -980, -980));
    physics->Func_RegisterObject(mScene);
    const StrongPtr<Game::Hologram> hologram = Game::Hologram::Func__New();
    hologram->m_Parameters.m_Type = c.type;
    hologram->m_PhysicsDensity = 2.f;
    hologram->Set_RawScale(Vector3(100, 100, 100));
    mScene->Func__Add_Children(hologram);
    b2Body* body = static_cast<b2Body*>(hologram->mBody);
    ASSERT_NE(body, nullptr) << what;
    ASSERT_EQ(Fixtures(body).size(), 1u) << what;
    EXPECT_EQ(Fixtures(body)[0]->GetDensity(), c.density) << what;
    for (int i = 0; i < 60; ++i) physics->World()->Step(1.f / 60, 8, 8);
    EXPECT_TRUE(std::isfinite(body->GetMass())) << what;
    EXPECT_EQ(body->GetMass() > 0.f, c.density > 0.f) << what;
    EXPECT_TRUE(std::isfinite(body->GetPosition().x) && std::isfinite(body->GetPosition().y)) << what;
    EXPECT_TRUE(std::isfinite(body->GetAngle())) << what;
    EXPECT_EQ(body->GetPosition().y < -1.f, c.density > 0.f) << what;
  }
}

// Boxes whose area Box2D counts as none (at most its epsilon, negative)
// add no mass either, where Debian's Box2D would stop the program; the
// others keep the object's density.
TEST_F(Box2DWorld, BoxesBox2DCountsAsWithoutAreaAddNoMassRatherThanStoppingTheProgram) {
  struct Case {
    Vector3 size;
    Vector3 center;
    Vector4 orientation;
    float density;
  };
  const Case cases[] = {
      {Vector3(100, 50, 10), Vector3(), Vector4(), 1.f},
      {Vector3(1, 1, 10), Vector3(), Vector4(), 1.f},
      {Vector3(0.03f, 0.03f, 10), Vector3(), Vector4(), 0.f},
      {Vector3(100, 0, 10), Vector3(), Vector4(), 0.f},
      {Vector3(-100, 50, 10), Vector3(), Vector4(), 0.f},
      {Vector3(-100, -50, 10), Vector3(), Vector4(), 1.f},
      {Vector3(100, 50, 10), Vector3(50, 0, 0), kQuarterAboutZ, 1.f},
  };
  MakeScene();
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.size.m_X) + " x " + std::to_string(c.size.m_Y) + " at " +
                             std::to_string(c.center.m_X) + ", turned " + std::to_string(c.orientation.m_X);
    const StrongPtr<Game::Actor> actor = AddActor("Actor", {Box(c.size, c.center)}, c.orientation);
    ASSERT_NE(BodyOf(actor), nullptr) << what;
    ASSERT_EQ(Fixtures(BodyOf(actor)).size(), 1u) << what;
    EXPECT_EQ(Fixtures(BodyOf(actor))[0]->GetDensity(), c.density) << what;
    EXPECT_TRUE(std::isfinite(BodyOf(actor)->GetMass())) << what;
  }
}

// A shape whose size or place is not finite gets no fixture and an Error:
// Box2D could neither weigh nor step it (Debian's build stops the program
// on a circle of such a radius once a body comes near). The object's other
// shapes still count, and bodies fall past it.
TEST_F(Box2DWorld, AShapeThatIsNotFiniteGetsNoFixtureAndTheWorldStepsOn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<StrongPtr<Game::Shape>> shapes;
    Vector4 orientation;
    size_t fixtures;
  };
  const Case cases[] = {
      {"box of infinite width", {Box(Vector3(infinity, 50, 10))}, Vector4(), 0},
      {"box at no number", {Box(Vector3(100, 50, 10), Vector3(nan, 0, 0))}, Vector4(), 0},
      {"box turned by no number", {Box(Vector3(100, 50, 10))}, Vector4(nan, 0.f, 0.f, 1.f), 0},
      {"sphere of no diameter", {Capsule(nan, Vector3(), Vector3())}, Vector4(), 0},
      {"capsule of infinite diameter", {Capsule(infinity, Vector3(), Vector3(40, 0, 0))}, Vector4(), 0},
      {"capsule ending at no number", {Capsule(20, Vector3(), Vector3(nan, 0, 0))}, Vector4(), 0},
      {"box beside a sphere of no diameter", {Box(Vector3(100, 50, 10)), Capsule(nan, Vector3(), Vector3())},
       Vector4(), 1},
  };
  for (const Case& c : cases) {
    const StrongPtr<PhysicsBox2D::Physics> physics = MakeScene();
    mScene->Set_RawGravity(Vector3(0, -980, 0));
    physics->Func_RegisterObject(mScene);
    LogCapture log;
    const StrongPtr<Game::Actor> actor = AddActor("Spoilt", c.shapes, c.orientation);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot add a physics shape whose size or place is not finite to: Spoilt"))
        << c.what;
    ASSERT_NE(BodyOf(actor), nullptr) << c.what;
    EXPECT_EQ(Fixtures(BodyOf(actor)).size(), c.fixtures) << c.what;
    actor->m_PhysicsType = Enum_PhysicsType::E_Static;
    const StrongPtr<Game::Actor> falling = MakeActor("Falling", {Capsule(40, Vector3(), Vector3())});
    falling->Set_RawPosition(Vector3(0, 100, 0));
    mScene->Func__Add_Children(falling);
    for (int i = 0; i < 60; ++i) physics->World()->Step(1.f / 60, 8, 8);
    EXPECT_TRUE(BodyOf(falling)->GetPosition().IsValid()) << c.what;
  }
}

// An object whose body Box2D could not simulate (a placement or velocity
// that is not finite, damping that is negative or not a number) is refused
// at Error, where Box2D would stop the program; a body it has stays as it
// was.
TEST_F(Box2DWorld, AnObjectBox2DCannotSimulateIsRefusedAtErrorAndItsBodyLeftAsItWas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    void (*spoil)(Game::Object& object, float bad);
    float bad;
  };
  const Case cases[] = {
      {"position", [](Game::Object& o, float bad) { o.Set_RawPosition(Vector3(bad, 0, 0)); }, nan},
      {"position", [](Game::Object& o, float bad) { o.Set_RawPosition(Vector3(0, bad, 0)); }, infinity},
      {"orientation", [](Game::Object& o, float bad) { o.Set_RawOrientation(Vector4(0, 0, bad, 1)); }, nan},
      {"velocity", [](Game::Object& o, float bad) { o.Set_RawVelocity(Vector3(0, bad, 0)); }, -infinity},
      {"velocity damping", [](Game::Object& o, float bad) { o.m_PhysicsVelocityDamping = bad; }, -1.f},
      {"rotation damping", [](Game::Object& o, float bad) { o.m_PhysicsRotationDamping = bad; }, nan},
  };
  const StrongPtr<PhysicsBox2D::Physics> physics = MakeScene();
  const std::string refusal =
      "Cannot register physics object with an invalid position, orientation, velocity or damping: Actor";
  for (const Case& c : cases) {
    const StrongPtr<Game::Actor> fresh = MakeActor("Actor", {Box(Vector3(100, 50, 10))});
    c.spoil(*fresh, c.bad);
    LogCapture log;
    mScene->Func__Add_Children(fresh);
    EXPECT_TRUE(log.Has(TAV::Level::Error, refusal)) << c.what;
    EXPECT_EQ(fresh->mBody, nullptr) << c.what;

    const StrongPtr<Game::Actor> registered = AddActor("Actor", {Box(Vector3(100, 50, 10))});
    b2Body* body = BodyOf(registered);
    ASSERT_NE(body, nullptr) << c.what;
    c.spoil(*registered, c.bad);
    log.Reset();
    physics->Func_RegisterObject(registered);
    EXPECT_TRUE(log.Has(TAV::Level::Error, refusal)) << c.what;
    EXPECT_EQ(BodyOf(registered), body) << c.what;
    ExpectNear(body->GetPosition(), 0.f, 0.f, c.what);
    EXPECT_EQ(body->GetLinearDamping(), 0.f) << c.what;
  }
}

TEST_F(Box2DWorld, UnregisteringDestroysTheBodyAndALentBodyGoesTheSameWay) {
  const StrongPtr<PhysicsBox2D::Physics> physics = MakeScene();
  const StrongPtr<Game::Actor> first = AddActor("First", {Box(Vector3(100, 50, 10))});
  const StrongPtr<Game::Actor> second = AddActor("Second", {Box(Vector3(100, 50, 10))});
  ASSERT_EQ(physics->World()->GetBodyCount(), 2);
  physics->Func_UnregisterObject(first);
  EXPECT_EQ(first->mBody, nullptr);
  EXPECT_EQ(physics->World()->GetBodyCount(), 1);
  physics->Func_UnregisterObject(first);
  EXPECT_EQ(physics->World()->GetBodyCount(), 1);
  // A body the scene lends after its object has left it.
  Game::PhysicsBody lent = second->mBody;
  second->mBody = nullptr;
  physics->Func_UnregisterBody(lent);
  EXPECT_EQ(physics->World()->GetBodyCount(), 0);
}

// Destroyed with bodies in its world, the back-end frees their user data
// and clears their objects' handles, so that the objects' later removal and
// destruction touch nothing freed (the sanitizers watch this case).
TEST_F(Box2DWorld, ABackEndDestroyedWithBodiesLeavesNoHandleToThemAndLeaksNothing) {
  StrongPtr<PhysicsBox2D::Physics> physics = MakeScene();
  std::vector<StrongPtr<Game::Actor>> actors;
  for (const char* name : {"A", "B", "C"}) {
    actors.push_back(AddActor(name, {Box(Vector3(100, 50, 10))}));
    actors.back()->Set_RawPosition(Vector3(static_cast<float>(actors.size()) * 60, 0, 0));
  }
  physics->Func_RegisterObject(actors[1]);
  // The boxes overlap: their contacts begin in the step.
  physics->World()->Step(1.f / 60, 8, 8);
  EXPECT_FALSE(mScene->m_PhysicsQueuedCollisionStarts.empty());
  // One object is gone before the back-end.
  mScene->Func__RemoveAt_Children(2);
  actors.pop_back();
  mScene->m_PhysicsQueuedCollisionEnds.clear();
  mScene->m_Physics = nullptr;
  physics = nullptr;
  for (const StrongPtr<Game::Actor>& actor : actors) EXPECT_EQ(actor->mBody, nullptr);
  // The listener went first: no contact end reached the scene.
  EXPECT_TRUE(mScene->m_PhysicsQueuedCollisionEnds.empty());

  const StrongPtr<PhysicsBox2D::Physics> later = PhysicsBox2D::Physics::Func__New();
  for (const StrongPtr<Game::Actor>& actor : actors) later->Func_UnregisterObject(actor);
  mScene->Func__Clear_Children();
  actors.clear();
  mScene = nullptr;
}

// A clone has a world and listener of its own, with Axis and Time copied
// and no bodies; it steps on after its source is gone, its contacts
// reaching the scene through its own listener.
TEST_F(Box2DWorld, ACloneHasItsOwnWorldAndStepsAfterItsSourceIsGone) {
  StrongPtr<PhysicsBox2D::Physics> source = MakeScene(Enum_Axis::E_XZ);
  source->m_Time = 0.0125f;
  AddActor("Source", {Box(Vector3(100, 50, 10))});
  const StrongPtr<PhysicsBox2D::Physics> clone = source->Func__Clone();
  ASSERT_NE(clone->World(), nullptr);
  EXPECT_NE(clone->World(), source->World());
  EXPECT_NE(clone->Listener(), source->Listener());
  EXPECT_EQ(clone->World()->GetBodyCount(), 0);
  EXPECT_EQ(clone->m_Axis, Enum_Axis::E_XZ);
  EXPECT_EQ(clone->m_Time, 0.0125f);
  EXPECT_FALSE(*clone == *source);
  EXPECT_TRUE(*source == *source);

  mScene->m_Physics = clone;
  source = nullptr;
  mScene->Set_RawGravity(Vector3(0, 0, -980));
  clone->Func_RegisterObject(mScene);
  const StrongPtr<Game::Actor> floor = MakeActor("Floor", {Box(Vector3(1000, 100, 20))});
  floor->m_PhysicsType = Enum_PhysicsType::E_Static;
  floor->Set_RawPosition(Vector3(0, 0, -100));
  mScene->Func__Add_Children(floor);
  const StrongPtr<Game::Actor> actor = AddActor("Falling", {Box(Vector3(100, 50, 10))});
  ASSERT_NE(BodyOf(actor), nullptr);
  mScene->m_PhysicsQueuedCollisionStarts.clear();
  Root::SystemInfo::Set_TickInterval(1.0 / 60);
  for (int i = 0; i < 30; ++i) clone->Func_Step();
  Root::SystemInfo::Set_TickInterval(0);
  EXPECT_LT(BodyOf(actor)->GetPosition().y, 0.f);
  EXPECT_FALSE(mScene->m_PhysicsQueuedCollisionStarts.empty());
}

// A back-end made without its factory's Constructor (the registry's plain
// construction, or a copy) has no world: registration and unregistration
// do nothing.
TEST_F(Box2DWorld, ABackEndWithoutAWorldRegistersNothing) {
  MakeScene();
  const StrongPtr<Game::Actor> actor = AddActor("Actor", {Box(Vector3(100, 50, 10))});
  const Game::PhysicsBody body = actor->mBody;
  const PhysicsBox2D::Physics copy(static_cast<const PhysicsBox2D::Physics&>(*mScene->m_Physics));
  EXPECT_EQ(copy.World(), nullptr);
  const StrongPtr<PhysicsBox2D::Physics> bare = TAV::NewPtr<PhysicsBox2D::Physics>();
  ASSERT_EQ(bare->World(), nullptr);
  bare->Func_RegisterObject(actor);
  bare->Func_UnregisterObject(actor);
  bare->Func_UnregisterBody(body);
  EXPECT_EQ(actor->mBody, body);
  EXPECT_FALSE(bare->Func_IsLocked());
}

// The stored form: Axis by its name and Time against their defaults, then
// the Game.Physics part; the world is not stored.
TEST_F(Box2DWorld, TheStoredFormHoldsAxisAndTimeAndTheInterfacesPart) {
  const StrongPtr<PhysicsBox2D::Physics> physics = MakeScene(Enum_Axis::E_XZ);
  physics->m_Time = 0.25f;
  physics->m_Updating = true;
  const String text = WriteXMLText(physics);
  EXPECT_NE(text.find("XZ"), String::npos) << text;
  const StrongPtr<PhysicsBox2D::Physics> read = ReadXMLText<PhysicsBox2D::Physics>(text);
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(read->m_Axis, Enum_Axis::E_XZ);
  EXPECT_EQ(read->m_Time, 0.25f);
  EXPECT_TRUE(read->m_Updating);
  EXPECT_NE(read->World(), physics->World());
  const String plain = WriteXMLText(PhysicsBox2D::Physics::Func__New());
  EXPECT_EQ(plain.find("Axis"), String::npos) << plain;
  EXPECT_EQ(plain.find("Time"), String::npos) << plain;
}

}  // namespace
}  // namespace tavtest
