// Game objects: world values and matrices over parent chains (and what the
// kinds above the object's folder change of them, through stand-in classes
// registered by those kinds' names), the values a physics body backs, the
// settings that reach the back-end, attaching and detaching children with
// the calls they make on the scenes' physics (a recording back-end), the
// child order helpers, the Created event by the system's state and what its
// handler leaves behind, what an object answers from its owner scene, the
// stored form (the hologram parameters' Drawing flags on a record of their
// own) and clones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "RecordingPhysics.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/scene/Scene.h"

namespace tavtest {
namespace {

using Game::Enum_PhysicsQueued;
using Game::Enum_PhysicsType;
using Game::Object;
using Game::Scene;
using Root::Vector3;
using Root::Vector4;
using TAV::StrongPtr;

using GameObject = GameAPI;

StrongPtr<Object> Named(const char* name) {
  StrongPtr<Object> object = Object::Func__New();
  object->m_Name = name;
  return object;
}

StrongPtr<Scene> NamedScene(const char* name, const StrongPtr<RecordingPhysics>& physics) {
  StrongPtr<Scene> scene = Scene::Func__New();
  scene->m_Name = name;
  scene->m_Physics = physics;
  return scene;
}

std::vector<std::string> Names(const TAV::Array<StrongPtr<Object>>& objects) {
  std::vector<std::string> names;
  for (const auto& object : objects) names.push_back(object ? std::string(object->m_Name) : "null");
  return names;
}

void ExpectNear(const Vector3& got, const Vector3& want) {
  EXPECT_NEAR(got.m_X, want.m_X, 1e-4f);
  EXPECT_NEAR(got.m_Y, want.m_Y, 1e-4f);
  EXPECT_NEAR(got.m_Z, want.m_Z, 1e-4f);
}

void ExpectNear(const Root::Box& got, const Root::Box& want) {
  ExpectNear(Vector3(got.m_X, got.m_Y, got.m_Z), Vector3(want.m_X, want.m_Y, want.m_Z));
  ExpectNear(Vector3(got.m_Width, got.m_Height, got.m_Depth), Vector3(want.m_Width, want.m_Height, want.m_Depth));
}

float Length(const Vector3& v) { return std::sqrt(v.m_X * v.m_X + v.m_Y * v.m_Y + v.m_Z * v.m_Z); }

// A quarter turn about Z, and one about X.
const Vector4 kQuarterZ(0.f, 0.f, std::sqrt(0.5f), std::sqrt(0.5f));
const Vector4 kQuarterX(std::sqrt(0.5f), 0.f, 0.f, std::sqrt(0.5f));

// Stand-ins for the object kinds whose classes sit above the object's
// folder: registered below under their names (Game.Light, Game.Label,
// Game.Hologram) and, for the light, a class derived from it.
template <int N> class NamedKind : public TAV::ApiObject<NamedKind<N>, Object> {};
using StandInLight = NamedKind<0>;
using StandInLabel = NamedKind<1>;
using StandInHologram = NamedKind<2>;
class StandInSpotLight : public TAV::ApiObject<StandInSpotLight, StandInLight> {};

class GameObjectKinds : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    const NodePtr game = Node("Game");
    AddNode(game, Kind::E_class, "Light", "Game.Object");
    AddNode(game, Kind::E_class, "Label", "Game.Object");
    AddNode(game, Kind::E_class, "Hologram", "Game.Object");
    AddNode(game, Kind::E_class, "StandInSpotLight", "Game.Light");
    mAPI->RegisterType<StandInLight>("Game.Light");
    mAPI->RegisterType<StandInLabel>("Game.Label");
    mAPI->RegisterType<StandInHologram>("Game.Hologram");
    mAPI->RegisterType<StandInSpotLight>("Game.StandInSpotLight");
    // As after any change of the registry's nodes, what was found in it
    // before is forgotten.
    mAPI->ClearCaches();
  }
};

TEST_F(GameObject, ParentsPassOnOnlyWhatTheyPropagate) {
  StrongPtr<Object> root = Named("root");
  StrongPtr<Object> parent = Named("parent");
  StrongPtr<Object> child = Named("child");
  root->Func__Add_Children(parent);
  parent->Func__Add_Children(child);
  root->Set_RawPosition(Vector3(100, 0, 0));
  parent->Set_RawPosition(Vector3(10, 0, 0));
  parent->Set_RawScale(Vector3(2, 2, 2));
  parent->Set_RawOrientation(kQuarterZ);
  child->Set_RawPosition(Vector3(1, 0, 0));
  child->Set_RawScale(Vector3(3, 3, 3));

  // No flag anywhere: the child's world matrix is its local one.
  EXPECT_EQ(child->Get_MatrixWorld(), child->Get_MatrixLocal());
  ExpectNear(child->Get_PositionWorld(), Vector3(1, 0, 0));

  // Position alone: the origin moves, the child is neither turned nor scaled.
  parent->m_PropagatePosition = true;
  parent->Func_MatrixUnprepare();
  ExpectNear(child->Get_PositionWorld(), Vector3(11, 0, 0));
  ExpectNear(child->Get_MatrixWorld().Func_TransformPosition(Vector3(1, 0, 0)), Vector3(14, 0, 0));
  ExpectNear(child->Get_ScaleWorld(), Vector3(3, 3, 3));

  // Scale and orientation stop at the first ancestor that propagates them.
  root->m_PropagateScale = true;
  root->Set_RawScale(Vector3(5, 5, 5));
  ExpectNear(child->Get_ScaleWorld(), Vector3(15, 15, 15));
  parent->m_PropagateScale = true;
  ExpectNear(child->Get_ScaleWorld(), Vector3(30, 30, 30));
  root->m_PropagateOrientation = true;
  root->Set_RawOrientation(kQuarterZ);
  const Vector4 once = child->Get_OrientationWorld();
  EXPECT_NEAR(once.m_Z, kQuarterZ.m_Z, 1e-5f);
  parent->m_PropagateOrientation = true;
  const Vector4 twice = child->Get_OrientationWorld();
  EXPECT_NEAR(std::fabs(twice.m_Z), 1.f, 1e-5f);

  // Passing on all three: the nest is the local transform under the
  // parent's nest, the same matrix the transformation builds.
  const Root::Matrix4x4 above = root->Get_MatrixNest();
  EXPECT_EQ(parent->Get_MatrixNest(), Root::Matrix4x4::Func_Multiply(parent->Get_MatrixLocal(), above));
  EXPECT_EQ(parent->Get_MatrixWorld(), Root::Matrix4x4::Func_CreateTransformation(
                                           Vector3(10, 0, 0), Vector3(2, 2, 2), kQuarterZ, above));
}

// A light, a label, a hologram or a class derived from one draws at its own
// size: its world matrix leaves its scale out, while what it hands down to
// its children, passing on all three components, keeps it.
TEST_F(GameObjectKinds, LightsLabelsAndHologramsLeaveTheirScaleOutOfTheWorldMatrix) {
  struct Case {
    const char* kind;
    StrongPtr<Object> (*make)();
    float worldReach;  // of a unit step under the world matrix
  };
  const Case cases[] = {
      {"Game.Object", [] { return Object::Func__New(); }, 6.f},
      {"Game.Speaker", [] { return StrongPtr<Object>(Game::Speaker::Func__New()); }, 6.f},
      {"Game.Light", [] { return StrongPtr<Object>(StandInLight::Func__New()); }, 3.f},
      {"Game.Label", [] { return StrongPtr<Object>(StandInLabel::Func__New()); }, 3.f},
      {"Game.Hologram", [] { return StrongPtr<Object>(StandInHologram::Func__New()); }, 3.f},
      {"Game.StandInSpotLight", [] { return StrongPtr<Object>(StandInSpotLight::Func__New()); }, 3.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    StrongPtr<Object> parent = Named("parent");
    parent->m_PropagatePosition = parent->m_PropagateScale = parent->m_PropagateOrientation = true;
    parent->Set_RawPosition(Vector3(10, 0, 0));
    parent->Set_RawScale(Vector3(3, 3, 3));
    StrongPtr<Object> object = c.make();
    ASSERT_EQ(object->GetType(false).lock(), Node(c.kind));
    parent->Func__Add_Children(object);
    object->m_PropagatePosition = object->m_PropagateScale = object->m_PropagateOrientation = true;
    object->Set_RawPosition(Vector3(1, 0, 0));
    object->Set_RawScale(Vector3(2, 2, 2));
    object->Set_RawOrientation(kQuarterZ);

    const Root::Matrix4x4& world = object->Get_MatrixWorld();
    const Vector3 origin = world.Func_TransformPosition(Vector3());
    ExpectNear(origin, Vector3(13, 0, 0));
    const Vector3 step = Root::Vector3::Func_Subtract(world.Func_TransformPosition(Vector3(1, 0, 0)), origin);
    EXPECT_NEAR(Length(step), c.worldReach, 1e-4f);
    ExpectNear(step, Vector3(0, c.worldReach, 0));
    // The nest carries the scale for every kind: the local matrix under the
    // parent's nest.
    const Root::Matrix4x4& nest = object->Get_MatrixNest();
    ExpectNear(nest.Func_TransformPosition(Vector3()), Vector3(13, 0, 0));
    EXPECT_NEAR(Length(Root::Vector3::Func_Subtract(nest.Func_TransformPosition(Vector3(1, 0, 0)), origin)), 6.f,
                1e-4f);
    EXPECT_EQ(object->Get_ScaleWorld(), Vector3(6, 6, 6));
  }
}

// The world box: the object's box scaled by ScaleWorld (a hologram's left
// at its own size), turned by the stored orientation (not the world one)
// and moved to the stored position in the world (not the body's).
TEST_F(GameObjectKinds, TheWorldBoxIsScaledTurnedByTheStoredOrientationAndPlacedAtTheStoredPosition) {
  struct Case {
    const char* kind;
    StrongPtr<Object> (*make)();
    Root::Box world;
  };
  const Case cases[] = {
      {"Game.Object", [] { return Object::Func__New(); }, Root::Box(10, 0, 0, 2, 2, 6)},
      {"Game.Hologram", [] { return StrongPtr<Object>(StandInHologram::Func__New()); }, Root::Box(11, 0, 0, 1, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    StrongPtr<RecordingPhysics> physics = TAV::NewObject<RecordingPhysics>();
    physics->mBodyPosition = Vector3(100, 100, 100);
    physics->mBodyOrientation = kQuarterX;
    StrongPtr<Scene> scene = NamedScene("S", physics);
    // The parent hands down position, scale and a quarter turn about X.
    StrongPtr<Object> parent = Named("parent");
    parent->m_PhysicsType = Enum_PhysicsType::E_Disabled;
    parent->m_PropagatePosition = parent->m_PropagateScale = parent->m_PropagateOrientation = true;
    parent->Set_RawPosition(Vector3(10, 0, 0));
    parent->Set_RawScale(Vector3(2, 2, 2));
    parent->Set_RawOrientation(kQuarterX);
    scene->Func__Add_Children(parent);
    // A dynamic body elsewhere: only the stored values count.
    StrongPtr<Object> object = c.make();
    parent->Func__Add_Children(object);
    object->Set_RawPosition(Vector3(1, 0, 0));
    object->Set_RawScale(Vector3(1, 1, 3));
    object->Set_RawOrientation(kQuarterZ);
    object->Set_BoundingBox(Root::Box(0, 0, 0, 1, 1, 1));
    ExpectNear(object->Get_BoundingBoxWorld(), c.world);
    EXPECT_EQ(object->Get_RawPosition(), Vector3(1, 0, 0));
  }
}

TEST_F(GameObject, TheBodyBacksPositionUnlessItsChangeIsQueuedAndVelocityAlways) {
  StrongPtr<RecordingPhysics> physics = TAV::NewObject<RecordingPhysics>();
  StrongPtr<Scene> scene = NamedScene("S", physics);
  StrongPtr<Object> object = Named("A");
  scene->Func__Add_Children(object);
  object->Set_RawPosition(Vector3(1, 2, 3));
  object->Set_RawVelocity(Vector3(1, 1, 1));
  physics->mBodyPosition = Vector3(7, 8, 9);
  physics->mBodyVelocity = Vector3(4, 0, 0);

  object->m_PhysicsQueued = Enum_PhysicsQueued::E_Position;
  EXPECT_EQ(object->Get_Position(), Vector3(1, 2, 3));
  EXPECT_EQ(object->Get_Velocity(), Vector3(4, 0, 0));
  object->m_PhysicsQueued = Enum_PhysicsQueued{};
  EXPECT_EQ(object->Get_Position(), Vector3(7, 8, 9));
  EXPECT_EQ(object->Get_MatrixLocal().Func_TransformPosition(Vector3()), Vector3(7, 8, 9));

  StrongPtr<Object> still = Named("B");
  scene->Func__Add_Children(still);
  still->m_PhysicsType = Enum_PhysicsType::E_Static;
  still->Set_RawPosition(Vector3(1, 0, 0));
  EXPECT_EQ(still->Get_Position(), Vector3(1, 0, 0));
}

TEST_F(GameObject, SettingsReachTheBackEndWithTheirOwnBitAndScaleNever) {
  StrongPtr<RecordingPhysics> physics = TAV::NewObject<RecordingPhysics>();
  StrongPtr<Scene> scene = NamedScene("S", physics);
  StrongPtr<Object> object = Named("A");
  scene->Func__Add_Children(object);
  physics->mCalls.clear();

  object->Set_Scale(Vector3(2, 2, 2));
  object->Set_PhysicsDensity(object->m_PhysicsDensity);
  object->Set_PhysicsFriction(2);
  object->Set_PhysicsRestitution(0);
  object->Set_PhysicsVelocityDamping(1);
  object->Set_PhysicsRotationDamping(1);
  object->Set_PhysicsInertiaMultiplier(1);
  object->Set_PhysicsSolid(false);
  object->Set_PhysicsRotate(Object::kAllAxes);
  object->Set_PhysicsTranslate(Object::kAllAxes);
  object->Set_PhysicsOrientation(Object::kAllAxes);
  object->Set_PhysicsSweep(true);
  object->Set_PhysicsSleep(true);
  object->Set_PhysicsMaximumVelocity(1);
  object->Set_PhysicsMaximumRotation(1);
  object->Set_PhysicsGravityFactor(0.5f);
  object->Set_PhysicsType(Enum_PhysicsType::E_Disabled);
  object->Set_Position(Vector3(1, 0, 0));
  std::vector<std::string> want;
  for (int bit = 5; bit <= 19; ++bit) want.push_back("property A " + std::to_string(1 << bit));
  want.push_back("type A 0");
  EXPECT_EQ(physics->mCalls, want);
  EXPECT_EQ(want[14], "property A 524288");
}

// The back-end told is the one of the nearest scene up the parents, the
// object's own when it is a scene; an object of no scene tells none.
TEST_F(GameObject, SettingsReachTheBackEndOfTheNearestSceneUpTheParents) {
  const StrongPtr<RecordingPhysics> outerPhysics = TAV::NewObject<RecordingPhysics>();
  const StrongPtr<RecordingPhysics> innerPhysics = TAV::NewObject<RecordingPhysics>();
  const StrongPtr<Scene> outer = NamedScene("Outer", outerPhysics), inner = NamedScene("Inner", innerPhysics);
  const StrongPtr<Object> middle = Named("Middle"), deep = Named("Deep"), nested = Named("Nested");
  outer->Func__Add_Children(middle);
  middle->Func__Add_Children(deep);
  outer->Func__Add_Children(inner);
  inner->Func__Add_Children(nested);
  struct Case {
    StrongPtr<Object> object;
    std::vector<std::string> outer, inner;
  };
  const Case cases[] = {
      {deep, {"property Deep 64"}, {}},     {nested, {}, {"property Nested 64"}},
      {inner, {}, {"property Inner 64"}},   {outer, {"property Outer 64"}, {}},
      {Named("Alone"), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object->m_Name));
    outerPhysics->mCalls.clear();
    innerPhysics->mCalls.clear();
    c.object->Set_PhysicsFriction(2);
    EXPECT_EQ(outerPhysics->mCalls, c.outer);
    EXPECT_EQ(innerPhysics->mCalls, c.inner);
  }
}

TEST_F(GameObject, AttachingRegistersTheSubtreeAddedObjectLastAndALockedWorldQueues) {
  StrongPtr<RecordingPhysics> first = TAV::NewObject<RecordingPhysics>();
  StrongPtr<RecordingPhysics> second = TAV::NewObject<RecordingPhysics>();
  StrongPtr<Scene> one = NamedScene("One", first);
  StrongPtr<Scene> two = NamedScene("Two", second);
  StrongPtr<Object> holder = Named("H");
  one->Func__Add_Children(holder);
  first->mCalls.clear();

  StrongPtr<Object> b = Named("B");
  StrongPtr<Object> b1 = Named("B1");
  StrongPtr<Object> b11 = Named("B11");
  StrongPtr<Object> b2 = Named("B2");
  b->Func__Add_Children(b1);
  b1->Func__Add_Children(b11);
  b->Func__Add_Children(b2);
  holder->Func__Add_Children(b);
  EXPECT_EQ(first->mCalls, (std::vector<std::string>{"register B1", "register B11", "register B2", "register B"}));
  EXPECT_EQ(b11->m_OwnerInstance.lock().Ptr(), holder->m_OwnerInstance.lock().Ptr());

  // Within one scene nothing reaches the physics.
  first->mCalls.clear();
  one->Func__Add_Children(b);
  EXPECT_TRUE(first->mCalls.empty()) << testing::PrintToString(first->mCalls);

  // To another scene: out of the first before into the second; the second
  // is locked and queues.
  second->mLocked = true;
  two->Func__Add_Children(b);
  EXPECT_EQ(first->mCalls,
            (std::vector<std::string>{"unregister B1", "unregister B11", "unregister B2", "unregister B"}));
  EXPECT_TRUE(second->mCalls.empty());
  EXPECT_EQ(two->m_PhysicsQueuedRegisters.size(), 4);

  // Back while the second is locked: the queued registrations are dropped
  // and the bodies there are (B's) wait for its step.
  first->mCalls.clear();
  b->mBody = b.Ptr();
  one->Func__Add_Children(b);
  EXPECT_EQ(two->m_PhysicsQueuedRegisters.size(), 0);
  ASSERT_EQ(two->mPhysicsQueuedUnregisters.size(), 1);
  EXPECT_EQ(two->mPhysicsQueuedUnregisters[0], static_cast<void*>(b.Ptr()));
  // The first world, not locked, builds new bodies at once.
  EXPECT_EQ(first->mCalls, (std::vector<std::string>{"register B1", "register B11", "register B2", "register B"}));
}

TEST_F(GameObject, ASecondParentTakesTheChildFromTheFirst) {
  StrongPtr<RecordingPhysics> physics = TAV::NewObject<RecordingPhysics>();
  StrongPtr<Scene> scene = NamedScene("S", physics);
  StrongPtr<Object> first = Named("First");
  StrongPtr<Object> second = Named("Second");
  StrongPtr<Object> child = Named("Child");
  scene->Func__Add_Children(first);
  scene->Func__Add_Children(second);
  first->Func__Add_Children(child);
  physics->mCalls.clear();

  second->Func__Add_Children(child);
  EXPECT_TRUE(first->m_Children.empty());
  EXPECT_EQ(Names(second->m_Children), std::vector<std::string>{"Child"});
  EXPECT_EQ(child->m_Parent.lock().Ptr(), second.Ptr());
  EXPECT_TRUE(physics->mCalls.empty()) << testing::PrintToString(physics->mCalls);
  // Clearing the first parent leaves the child where it lives.
  first->Func__Clear_Children();
  EXPECT_EQ(child->m_Parent.lock().Ptr(), second.Ptr());
}

TEST_F(GameObject, RemovingUnregistersUnlinksCollisionsAndClearsTheParent) {
  StrongPtr<RecordingPhysics> physics = TAV::NewObject<RecordingPhysics>();
  StrongPtr<Scene> scene = NamedScene("S", physics);
  StrongPtr<Object> a = Named("A");
  StrongPtr<Object> a1 = Named("A1");
  StrongPtr<Object> other = Named("Other");
  a->Func__Add_Children(a1);
  scene->Func__Add_Children(a);
  scene->Func__Add_Children(other);
  a1->m_CollisionObjects.push_back(other);
  other->m_CollisionObjects.push_back(a1);
  physics->mCalls.clear();

  LogCapture log;
  scene->Func__RemoveAt_Children(5);
  EXPECT_FALSE(log.Messages().empty());
  EXPECT_EQ(scene->m_Children.size(), 2);
  EXPECT_TRUE(physics->mCalls.empty());

  scene->Func__RemoveAt_Children(0);
  EXPECT_EQ(physics->mCalls, (std::vector<std::string>{"unregister A1", "unregister A"}));
  EXPECT_TRUE(other->m_CollisionObjects.empty());
  EXPECT_TRUE(a1->m_CollisionObjects.empty());
  EXPECT_FALSE(a->m_Parent.lock());
  EXPECT_EQ(a->m_OwnerInstance.lock().Ptr(), scene->m_OwnerInstance.lock().Ptr());
  EXPECT_EQ(Names(scene->m_Children), std::vector<std::string>{"Other"});
}

TEST_F(GameObject, ChildrenAreGatheredInPreOrderAndClearedFromTheBack) {
  StrongPtr<RecordingPhysics> physics = TAV::NewObject<RecordingPhysics>();
  StrongPtr<Scene> scene = NamedScene("S", physics);
  StrongPtr<Object> a = Named("A");
  a->Func__Add_Children(Named("A1"));
  a->Func__Add_Children(Named("A2"));
  scene->Func__Add_Children(a);
  scene->Func__Add_Children(Named("B"));
  EXPECT_EQ(Names(scene->Func_GetAllChildren()), (std::vector<std::string>{"A", "A1", "A2", "B"}));

  physics->mCalls.clear();
  scene->Func__Clear_Children();
  EXPECT_EQ(physics->mCalls,
            (std::vector<std::string>{"unregister B", "unregister A1", "unregister A2", "unregister A"}));
  EXPECT_TRUE(scene->m_Children.empty());

  LogCapture log;
  scene->Func__Add_Children(StrongPtr<Object>());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot add a null object to a scene."));
  EXPECT_TRUE(scene->m_Children.empty());
}

TEST_F(GameObject, MoveChildStepsAndRefusesOtherSteps) {
  struct Case {
    int element;
    int step;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {2, -2, {"C", "A", "B", "D"}}, {2, -1, {"A", "C", "B", "D"}}, {0, -1, {"A", "B", "C", "D"}},
      {1, 1, {"A", "C", "B", "D"}},  {3, 1, {"A", "B", "C", "D"}},  {0, 2, {"B", "C", "D", "A"}},
      {1, 3, {"A", "B", "C", "D"}},
  };
  for (const Case& c : cases) {
    TAV::Array<StrongPtr<Object>> children;
    for (const char* name : {"A", "B", "C", "D"}) children.push_back(Named(name));
    LogCapture log;
    Object::MoveChild(children, children[c.element], c.step);
    EXPECT_EQ(Names(children), c.order) << c.element << " " << c.step;
    EXPECT_EQ(log.Has(TAV::Level::Error, "Invalid array movement."), c.step == 3);
  }
}

int& CreatedCount() {
  static int count = 0;
  return count;
}
void CountCreated(StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  ++CreatedCount();
}

TEST_F(GameObject, CreatedFiresOnAttachingOnlyInARunningUnfrozenScene) {
  struct Case {
    Root::Enum_SystemState state;
    bool frozen;
    bool inScene;
    int fired;
  };
  const Case cases[] = {
      {Root::Enum_SystemState::E_Running, false, true, 1}, {Root::Enum_SystemState::E_Hybrid, false, true, 1},
      {Root::Enum_SystemState::E_Editing, false, true, 0}, {Root::Enum_SystemState::E_Paused, false, true, 0},
      {Root::Enum_SystemState::E_Running, true, true, 0},  {Root::Enum_SystemState::E_Running, false, false, 0},
  };
  const Root::Enum_SystemState before = Root::SystemInfo::Get_State();
  for (const Case& c : cases) {
    StrongPtr<Scene> scene = NamedScene("S", {});
    scene->m_Frozen = c.frozen;
    StrongPtr<Object> holder = Named("H");
    if (c.inScene) scene->Func__Add_Children(holder);
    StrongPtr<Object> object = Named("A");
    object->evt_Created = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, &CountCreated, "");
    Root::SystemInfo::Set_State(c.state);
    CreatedCount() = 0;
    holder->Func__Add_Children(object);
    // Attached again elsewhere: fires again.
    if (c.inScene) scene->Func__Add_Children(object);
    Root::SystemInfo::Set_State(before);
    EXPECT_EQ(CreatedCount(), c.fired * 2) << int(c.state) << " " << c.frozen << " " << c.inScene;
  }
}

// What Created's handler leaves behind decides whether the script chained
// to it runs: not once the handler cancelled the event, nor once the object
// has gone with it (its parent let it go and nothing else held it).
StrongPtr<Object>* gCreatedHolder = nullptr;
int gChainedRuns = 0;
void LeaveAlone(StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {}
void Cancel(StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  Root::SystemInfo::Set_CancelEvent(true);
}
void LetGo(StrongPtr<TAV::Abstract> object, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  TAV::DynamicCast<Object>(object)->m_Parent.lock()->Func__Clear_Children();
  gCreatedHolder->reset();
}
void CountChained(StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  ++gChainedRuns;
}

TEST_F(GameObject, CreatedsChainedScriptRunsUnlessTheHandlerCancelledOrTheObjectWent) {
  struct Case {
    const char* handler;
    Root::Script::InternalFunction function;
    int chained;
  };
  const Case cases[] = {{"nothing", &LeaveAlone, 1}, {"cancel", &Cancel, 0}, {"let go", &LetGo, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler);
    StrongPtr<Scene> scene = NamedScene("S", {});
    scene->m_Frozen = false;
    StrongPtr<Object> holder = Named("H");
    scene->Func__Add_Children(holder);
    StrongPtr<Object> object = Named("A");
    const TAV::WeakPtr<Object> watched = object;
    const StrongPtr<Root::Script> chained =
        Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, &CountChained, "");
    object->evt_Created = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, c.function, "");
    object->evt_Created->m_LinkedScript = chained;
    gCreatedHolder = &object;
    gChainedRuns = 0;
    holder->Func__Add_Children(object);
    EXPECT_EQ(gChainedRuns, c.chained);
    EXPECT_EQ(watched.expired(), c.function == &LetGo);
    Root::SystemInfo::Set_CancelEvent(false);
  }
  gCreatedHolder = nullptr;
}

// An object answers its resource, script host and frozen state from the
// scene that owns it (its OwnerInstance), and runs its handlers on that
// host; without an owner scene (none, gone, or an owner that is no scene)
// it answers none, none and not frozen.
TEST_F(GameObject, AnObjectAnswersFromItsOwnerScene) {
  TAV::Engine host;
  const StrongPtr<Game::SceneResource> resource = Game::SceneResource::Func__New();
  StrongPtr<Scene> owner = NamedScene("Owner", {});
  owner->m_Resource = resource;
  owner->mScriptEngine = &host;
  owner->m_Frozen = false;
  StrongPtr<Scene> gone = NamedScene("Gone", {});
  const StrongPtr<Object> other = Named("Other");
  struct Case {
    const char* owner;
    TAV::WeakPtr<Root::Instance> instance;
    bool answers;
  };
  const Case cases[] = {
      {"none", {}, false}, {"scene", owner, true}, {"gone", gone, false}, {"no scene", other, false}};
  gone.reset();
  ASSERT_TRUE(cases[2].instance.expired());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    StrongPtr<Object> object = Named("A");
    object->m_OwnerInstance = c.instance;
    EXPECT_EQ(object->Get_OwnerResource().Ptr(), c.answers ? resource.Ptr() : nullptr);
    EXPECT_EQ(object->GetEngine(), c.answers ? &host : nullptr);
    EXPECT_FALSE(object->IsFrozen());
  }
  StrongPtr<Object> object = Named("A");
  object->m_OwnerInstance = owner;
  owner->m_Frozen = true;
  EXPECT_TRUE(object->IsFrozen());
  owner->m_Frozen = false;

  // Created runs on the owner scene's host, and the host before it is
  // current again after.
  static TAV::Engine* sHandlerEngine = nullptr;
  TAV::Engine* const current = TAV::gEngine;
  object->evt_Created = Root::Script::NewScript(
      Root::Enum_ScriptLanguage::E_Internal,
      [](StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
        sHandlerEngine = TAV::gEngine;
      },
      "");
  owner->Func__Add_Children(object);
  EXPECT_EQ(sHandlerEngine, &host);
  EXPECT_EQ(TAV::gEngine, current);
}

TEST_F(GameObject, TheStoredFormKeepsTheValuesAndTheChildrenAndReadsTheDefaults) {
  const StrongPtr<Object> plain = ReadXMLText<Object>("<Root><Object><Game.Object/></Object></Root>");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->m_PhysicsType, Enum_PhysicsType::E_Dynamic);
  EXPECT_EQ(plain->m_Scale, Vector3(1, 1, 1));
  EXPECT_EQ(plain->m_Orientation, Vector4(0, 0, 0, 1));
  EXPECT_TRUE(plain->m_Selectable);
  EXPECT_FLOAT_EQ(plain->m_PhysicsMaximumRotation, 47.12389f);
  EXPECT_EQ(plain->m_PhysicsRotate, Object::kAllAxes);

  StrongPtr<Object> object = Named("A");
  object->Set_RawPosition(Vector3(1, 2, 3));
  object->m_PhysicsType = Enum_PhysicsType::E_Static;
  object->m_PropagateScale = true;
  object->m_RenderGroup = "front";
  object->Func__Add_Children(Game::Speaker::Func__New());
  object->Func__Add_Children(Named("A2"));
  const String text = WriteXMLText(object);
  EXPECT_EQ(text.find("RawPosition"), String::npos);
  EXPECT_NE(text.find("PhysicsType"), String::npos);
  const StrongPtr<Object> read = ReadXMLText<Object>(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->m_Position, Vector3(1, 2, 3));
  EXPECT_EQ(read->m_PhysicsType, Enum_PhysicsType::E_Static);
  EXPECT_TRUE(read->m_PropagateScale);
  ASSERT_EQ(read->m_Children.size(), 2);
  EXPECT_TRUE(TAV::DynamicCast<Game::Speaker>(read->m_Children[0]));
  EXPECT_EQ(read->m_Children[1]->m_Name, "A2");
}

// Enumerations and flags sets are stored by name: PhysicsType a plain one,
// PhysicsRotate a set of Root.Axes names joined by ",", each left out at its
// default; a name no table holds keeps the default and is reported (an
// enumeration's at Warning, a flag's at Verbose).
TEST_F(GameObject, EnumerationMembersAreStoredByName) {
  StrongPtr<Object> object = Named("A");
  object->m_PhysicsType = Enum_PhysicsType::E_Static;
  object->m_PhysicsRotate = static_cast<Root::Enum_Axes>(5);
  const String text = WriteXMLText(object);
  EXPECT_NE(text.find("PhysicsType=\"Static\""), String::npos) << text;
  EXPECT_NE(text.find("PhysicsRotate=\"X,Z\""), String::npos) << text;
  EXPECT_EQ(text.find("PhysicsTranslate"), String::npos) << text;

  struct Case {
    const char* attributes;
    Enum_PhysicsType type;
    int rotate;
    int level;  // of the report, -1 for none
    const char* report;
  };
  const Case cases[] = {
      {"", Enum_PhysicsType::E_Dynamic, 7, -1, ""},
      {"PhysicsType=\"Controlled\" PhysicsRotate=\"Y\"", Enum_PhysicsType::E_Controlled, 2, -1, ""},
      {"PhysicsRotate=\"X,Z\"", Enum_PhysicsType::E_Dynamic, 5, -1, ""},
      {"PhysicsType=\"Sideways\"", Enum_PhysicsType::E_Dynamic, 7,
       Root::SystemInfo::LaunchModeLevel(TAV::Level::Warning), "Unknown XML enum constant for 'PhysicsType': Sideways."},
      {"PhysicsRotate=\"X,W\"", Enum_PhysicsType::E_Dynamic, 1, TAV::Level::Verbose,
       "Unknown XML flag constant for 'PhysicsRotate': W."},
  };
  for (const Case& c : cases) {
    LogCapture log;
    const StrongPtr<Object> read =
        ReadXMLText<Object>(String("<Root><Object><Game.Object ") + c.attributes + "/></Object></Root>");
    ASSERT_TRUE(read) << c.attributes;
    EXPECT_EQ(read->m_PhysicsType, c.type) << c.attributes;
    EXPECT_EQ(static_cast<int>(read->m_PhysicsRotate), c.rotate) << c.attributes;
    if (c.level >= 0) {
      EXPECT_TRUE(log.Has(c.level, c.report)) << testing::PrintToString(log.Messages());
    }
  }
}

// The hologram parameters' Drawing member as their class declares it: a
// flags set over the plug-in's DrawingFlags names, Tinted, Lit and Depth
// (13) by default, through the same member rows as every class.
// clang-format off
#define TEST_DRAWING_RECORD_MEMBERS(X, C)                                                          \
  X(C, FIELD, Drawing, Enum_DrawingFlags, static_cast<Enum_DrawingFlags>(13), kept, field)
// clang-format on
struct DrawingRecord : TAV::RecordType<DrawingRecord> {
  TAV_MEMBER_FLAGS(DrawingFlags, GAME_DRAWING_FLAGS_NAMES);
  TAV_DECLARE_MEMBERS(TEST_DRAWING_RECORD_MEMBERS)
  void Serialize(TAV::Serial* serial) { TAV_SERIALIZE_FIELDS(TEST_DRAWING_RECORD_MEMBERS) }
};
TAV_MEMBER_ENUM_NAMES(DrawingRecord, DrawingFlags, GAME_DRAWING_FLAGS_NAMES);

// Written: the names of the set bits joined by ",", nothing at the default.
// Read: the default without an entry; an entry starts from no bit and sets
// the bit of each name, an unknown one skipped with its Verbose line (a
// plain enumeration's unknown name keeps its default instead, above).
TEST_F(GameObject, HologramDrawingFlagsAreStoredByName) {
  using Flags = DrawingRecord::Enum_DrawingFlags;
  EXPECT_EQ(int(Flags::E_Tinted) | int(Flags::E_Lit) | int(Flags::E_Depth), 13);
  struct Written {
    int drawing;
    const char* entry;  // null for none
  };
  const Written written[] = {{13, nullptr}, {9, "Drawing=\"Tinted,Depth\""}, {2, "Drawing=\"Smooth\""},
                             {0, "Drawing=\"\""}};
  for (const Written& w : written) {
    DrawingRecord record;
    record.m_Drawing = static_cast<Flags>(w.drawing);
    TAV::SerialXMLWrite xml;
    record.Serialize(&xml);
    const String text = xml.GetText();
    if (w.entry) {
      EXPECT_NE(text.find(w.entry), String::npos) << text;
    } else {
      EXPECT_EQ(text.find("Drawing"), String::npos) << text;
    }
    DrawingRecord back;
    back.m_Drawing = Flags{};
    TAV::SerialXMLRead reader;
    reader.Parse(text);
    back.Serialize(&reader);
    EXPECT_EQ(static_cast<int>(back.m_Drawing), w.drawing) << text;
  }

  struct Read {
    const char* attributes;
    int drawing;
    const char* report;  // at Verbose, null for none
  };
  const Read reads[] = {
      {"", 13, nullptr},
      {"Drawing=\"Tinted,Depth\"", 9, nullptr},
      {"Drawing=\"Depth,Tinted\"", 9, nullptr},
      {"Drawing=\"Tinted,Glossy\"", 1, "Unknown XML flag constant for 'Drawing': Glossy."},
      {"Drawing=\"Glossy\"", 0, "Unknown XML flag constant for 'Drawing': Glossy."},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.attributes);
    TAV::SerialXMLRead reader;
    reader.Parse(String("<Root ") + r.attributes + "/>");
    LogCapture log;
    DrawingRecord record;
    record.Serialize(&reader);
    EXPECT_EQ(static_cast<int>(record.m_Drawing), r.drawing);
    if (r.report) {
      EXPECT_TRUE(log.Has(TAV::Level::Verbose, r.report)) << testing::PrintToString(log.Messages());
    } else {
      EXPECT_EQ(log.Count(), 0u) << testing::PrintToString(log.Messages());
    }
  }
}

// The serialiser's bound on element counts holds for both arrays that an
// object stores: a count too large is refused with its member's name.
TEST_F(GameObject, AnOversizedChildrenOrForcesCountIsRefused) {
  StrongPtr<Object> object = Named("Marker");
  Game::PhysicsForce force;
  force.m_Velocity = Vector3(1234.5f, 0, 0);
  object->m_Forces.push_back(force);
  String data;
  TAV::SerialBinaryWrite writer(&data);
  StrongPtr<TAV::Abstract> written = object;
  writer.SerializeDynamic("Object", written);
  // The children's count is the first count after the type name; the
  // forces' comes before their only element, whose first member (its
  // velocity, marked) opens with a count of its own.
  const size_t type = data.find("Game.Object");
  ASSERT_NE(type, String::npos);
  const size_t children = data.find(String(4, '\0'), type + 11);
  ASSERT_NE(children, String::npos);
  const float marked = force.m_Velocity.m_X;
  const size_t element = data.find(String(reinterpret_cast<const char*>(&marked), sizeof(marked)));
  ASSERT_NE(element, String::npos);
  ASSERT_GE(element, 8u);
  const size_t forces = element - 8;
  ASSERT_EQ(data.substr(forces, 8), String("\x01\x00\x00\x00\x01\x00\x00\x00", 8));
  struct Case {
    size_t count;
    const char* message;
  };
  const Case cases[] = {{children, "Invalid count value for Children: 2130706432"},
                        {forces, "Invalid count value for Forces: 2130706432"}};
  for (const Case& c : cases) {
    String changed = data;
    changed.replace(c.count, 4, String("\x00\x00\x00\x7f", 4));
    LogCapture log;
    TAV::SerialBinaryRead reader(&changed);
    StrongPtr<TAV::Abstract> read;
    reader.SerializeDynamic("Object", read);
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << testing::PrintToString(log.Messages());
    const StrongPtr<Object> back = TAV::DynamicCast<Object>(read);
    if (back && c.count == forces) {
      EXPECT_TRUE(back->m_Forces.empty());
    }
  }
}

TEST_F(GameObject, ACloneOwnsFreshChildrenAndNoBody) {
  StrongPtr<Object> object = Named("A");
  StrongPtr<Object> child = Named("A1");
  object->Func__Add_Children(child);
  object->mBody = object.Ptr();
  const StrongPtr<Object> clone = object->Func__Clone();
  ASSERT_EQ(clone->m_Children.size(), 1);
  EXPECT_NE(clone->m_Children[0].Ptr(), child.Ptr());
  EXPECT_EQ(clone->m_Children[0]->m_Name, "A1");
  EXPECT_EQ(clone->m_Children[0]->m_Parent.lock().Ptr(), clone.Ptr());
  EXPECT_EQ(child->m_Parent.lock().Ptr(), object.Ptr());
  EXPECT_EQ(clone->mBody, nullptr);
  const StrongPtr<Game::Speaker> speaker = Game::Speaker::Func__New();
  const StrongPtr<Game::Speaker> copy = speaker->Func__Clone();
  EXPECT_TRUE(*copy == *speaker);
}

}  // namespace
}  // namespace tavtest
