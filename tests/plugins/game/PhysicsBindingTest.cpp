// The script faces of the physics interface, the collision shapes and the
// object members that reach the back-end, driven from Lua on the live
// script host with the recording back-end in a scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLuaHost.h"
#include "RecordingPhysics.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/sprite/Sprite.h"

namespace tavtest {
namespace physics_binding {

using TAV::StrongPtr;

// Runs short Lua chunks against a scene whose physics back-end writes down the calls it gets, then
// checks the error a chunk raised, the recorded calls, or the C++ objects afterwards. The fixture
// links back-end, scene and object and hands them to the script as globals. Try runs a chunk and
// returns its error, empty on success; CallsOf also returns the calls that chunk made. Many
// expected values sit in asserts inside the Lua code, so a wrong value appears as an error where
// none was expected. Rows of a table run in order on the same objects, and some later rows build
// on earlier ones.
struct LuaCase {
  const char* code;
  // The error the chunk raises, empty when it runs through.
  const char* error;
};

class GamePhysicsLua : public GameLuaHost {
 protected:
  void SetUp() override {
    // The base comes first because the lines below already use its mAPI and its script globals.
    GameLuaHost::SetUp();
    // The recording back-end, a class of the registry as a back-end's is.
    AddNode(mAPI->Find("Game"), Kind::E_class, "RecordingPhysics", "Game.Physics");
    mAPI->RegisterType<RecordingPhysics>("Game.RecordingPhysics");
    mPhysics = TAV::NewObject<RecordingPhysics>();
    mScene = Game::Scene::Func__New();
    mScene->m_Name = "scene";
    mScene->m_Physics = mPhysics;
    // The links serve opposite directions: an object's setters end in calls on the scene's
    // m_Physics, while collision events go from the back-end to the queues of m_Scene. m_Scene is
    // a weak pointer, so the fixture's mScene has to keep the scene alive.
    mPhysics->m_Scene = mScene;
    mObject = Game::Object::Func__New();
    mObject->m_Name = "o";
    mScene->Func__Add_Children(mObject);
    // Held as the interface, as a script finds a scene's back-end.
    SetGlobal("physics", mPhysics, mAPI->Find("Game.Physics"));
    Global("scene", mScene);
    Global("o", mObject);
    // Drops whatever the linking above recorded. Tests that use Try instead of CallsOf, and then
    // expect an empty list, depend on this.
    mPhysics->mCalls.clear();
  }
  void TearDown() override {
    // The fixture's members would otherwise live until its destructor, after the base has taken
    // the host down, so the references are given up here first.
    mObject = nullptr;
    mScene = nullptr;
    mPhysics = nullptr;
    GameLuaHost::TearDown();
  }
  // Publishes the object under its own run-time type, so the script sees the members of the
  // derived class. The back-end does not go through here, since it has to appear as the interface.
  void Global(const char* name, const StrongPtr<TAV::Abstract>& object) {
    SetGlobal(name, object, object->GetType().lock());
  }
  // The back-end calls the code made.
  std::vector<std::string> CallsOf(const std::string& code) {
    // Cleared before the run, so the result holds this chunk's calls alone and rows do not add up.
    // A chunk that fails is reported but does not stop the test, and the calls it made before
    // failing are still returned.
    mPhysics->mCalls.clear();
    EXPECT_EQ(Try(code), "") << code;
    return mPhysics->mCalls;
  }

  StrongPtr<RecordingPhysics> mPhysics;
  StrongPtr<Game::Scene> mScene;
  StrongPtr<Game::Object> mObject;
};

using BackEndCalls = std::vector<std::string>;

TEST_F(GamePhysicsLua, InterfaceCallsReachTheBackEndWithTheirArgumentsInTheirOrder) {
  struct BackEndCase {
    const char* code;
    BackEndCalls calls;
  };
  // The recording writes flags in decimal, so 0x40 comes back as 64, and it names the object by
  // its m_Name. The vector calls record the object alone, so these rows prove which member was
  // reached, not which values arrived. IsLocked answers 0 and leaves no entry.
  const BackEndCase cases[] = {
      // No count test on the members without arguments.
      {"physics:Step(1)", {"step"}},
      {"assert(physics:IsLocked(2) == 0)", {}},
      // The flag first for the property, the object first for the type.
      {"physics:SetPhysicsProperty(0x40, o)", {"property o 64"}},
      {"physics:SetPhysicsType(o, 3)", {"type o 3"}},
      {"physics:SetPosition(o, Root.Vector3(1, 2, 3))", {"position o"}},
      {"physics:SetScale(o, Root.Vector3(1, 2, 3))", {"scale o"}},
      {"physics:SetOrientation(o, Root.Vector4(0, 0, 0, 1))", {"orientation o"}},
      {"physics:SetVelocity(o, Root.Vector3(1, 0, 0))", {"velocity o"}},
      {"physics:RegisterObject(o) physics:UnregisterObject(o)", {"register o", "unregister o"}},
  };
  // Whole lists are compared, so an extra, missing or misplaced call fails the row.
  for (const BackEndCase& c : cases) EXPECT_EQ(CallsOf(c.code), c.calls) << c.code;
}

TEST_F(GamePhysicsLua, VectorResultsAreNewCopiesAndGravityGoesThroughTheBackEnd) {
  // Differs from the object's own position, which stays at zero, so a result of 4 can have come
  // from the back-end's body alone.
  mPhysics->mBodyPosition = Root::Vector3(4, 5, 6);
  // Each getter row writes to one result or reads known values: after a.X = 9 a second GetPosition
  // must still give 4, and after g.Z = 3 the gravity must still read -10.
  const LuaCase cases[] = {
      {"local a = physics:GetPosition(o) a.X = 9 local b = physics:GetPosition(o) "
       "assert(b.X == 4 and not rawequal(a, b))",
       ""},
      {"local s = physics:GetScale(o) assert(s.X == 1 and s.Z == 1)", ""},
      {"local q = physics:GetOrientation(o) assert(q.W == 1)", ""},
      {"physics:SetGravity(Root.Vector3(0, 0, -10)) local g = physics:GetGravity() g.Z = 3 "
       "assert(physics:GetGravity().Z == -10)",
       ""},
  };
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
  // The script wrote 9 into its copy; the body keeps 4, and reading it has not moved the object
  // either.
  EXPECT_EQ(mPhysics->mBodyPosition.m_X, 4.f);
  EXPECT_EQ(mObject->Get_RawPosition().m_X, 0.f);
}

TEST_F(GamePhysicsLua, CountsAndKindsAreCheckedBeforeAnythingIsCalled) {
  // The object before the colon is not counted: physics:SetPosition(o) is reported as 1 argument
  // provided, although Lua passes two values.
  const LuaCase cases[] = {
      {"physics:SetPosition(o)", "Function 'Game::Physics::SetPosition' expected 2 argument(s), but 1 was provided."},
      {"physics:GetPosition()", "Function 'Game::Physics::GetPosition' expected 1 argument(s), but 0 was provided."},
      {"physics:SetPhysicsProperty(0x40)",
       "Function 'Game::Physics::SetPhysicsProperty' expected 2 argument(s), but 1 was provided."},
      {"physics:CollisionEvent(o, o)",
       "Function 'Game::Physics::CollisionEvent' expected 3 argument(s), but 2 was provided."},
  };
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
  // The swapped call fails in the conversion of the flag.
  EXPECT_NE(Try("physics:SetPhysicsProperty(o, 0x40)").find("Integer value expected; found: "), std::string::npos);
  EXPECT_TRUE(mPhysics->mCalls.empty());
}

TEST_F(GamePhysicsLua, UpdatingIsStoredAndCollisionEventsQueueTheirPairOnTheScene) {
  const StrongPtr<Game::Object> other = Game::Object::Func__New();
  Global("other", other);
  // Booleans reach Lua as the numbers 0 and 1. Lua takes 0 as true, so a bare assert on the member
  // would pass for either value; compare with the number.
  EXPECT_EQ(Try("assert(physics.Updating == 0) physics.Updating = 1 assert(physics.Updating == 1)"), "");
  EXPECT_TRUE(mPhysics->m_Updating);
  EXPECT_EQ(Try("physics:CollisionEvent(o, other, 1) physics:CollisionEvent(other, o, 0)"), "");
  // One contact appends two entries, its first object and then its second, and the last argument
  // picks the array: 1 for starts, 0 for ends. The size is asserted first so that the indexing
  // below stays in range.
  ASSERT_EQ(mScene->m_PhysicsQueuedCollisionStarts.size(), 2);
  EXPECT_EQ(mScene->m_PhysicsQueuedCollisionStarts[0].lock(), mObject);
  EXPECT_EQ(mScene->m_PhysicsQueuedCollisionStarts[1].lock(), other);
  ASSERT_EQ(mScene->m_PhysicsQueuedCollisionEnds.size(), 2);
  EXPECT_EQ(mScene->m_PhysicsQueuedCollisionEnds[0].lock(), other);
}

TEST_F(GamePhysicsLua, ObjectSettersTellTheBackEndOnlyThroughTheirOwnForms) {
  struct BackEndCase {
    const char* code;
    BackEndCalls calls;
  };
  // The order of the rows matters. Setting PhysicsType to 0 is itself reported, but after it the
  // last row's Position no longer is; that row also leaves X at 5 for the check after the loop.
  const BackEndCase cases[] = {
      // A Dynamic object in a scene with a back-end: told even of an equal value.
      {"o.Position = Root.Vector3(1, 0, 0)", {"position o"}},
      {"o.Position = Root.Vector3(1, 0, 0)", {"position o"}},
      {"o.RawPosition = Root.Vector3(2, 0, 0)", {}},
      {"o.Scale = Root.Vector3(2, 2, 2) o.RawScale = Root.Vector3(3, 3, 3)", {}},
      {"o.PhysicsFriction = 0.5", {"property o 64"}},
      {"o.PhysicsType = 0", {"type o 0"}},
      {"o.Position = Root.Vector3(5, 0, 0)", {}},
  };
  for (const BackEndCase& c : cases) EXPECT_EQ(CallsOf(c.code), c.calls) << c.code;
  // Raw forms read copies; the plain form lends the member.
  EXPECT_EQ(Try("o.RawPosition.X = 7 assert(o.RawPosition.X == 5) o.Position.X = 8 assert(o.RawPosition.X == 8)"),
            "");
}

TEST_F(GamePhysicsLua, ObjectMembersCheckTheirCountsAndKeepTheirDefaults) {
  // The range 2 to 3 comes from an optional last parameter, which is the force's Constant: the
  // push that omits it stores 1, the push that passes 0 stores 0. Both forces are then read from
  // the object's own list.
  const LuaCase cases[] = {
      {"o:Push(Root.Vector3(1, 0, 0))", "Function 'Game::Object::Push' expected 2 to 3 arguments, but 1 was provided."},
      {"o:Slide(Root.Vector3(1, 0, 0), 1, 1, 1)",
       "Function 'Game::Object::Slide' expected 2 to 3 arguments, but 4 was provided."},
      {"o:Draw()", "Function 'Game::Object::Draw' expected 1 argument(s), but 0 was provided."},
      // Members without parameters take extra values.
      {"o:Tick(1, 2) o:MatrixPrepare(7) o:MatrixUnprepare(1) o:DrawPre(3)", ""},
      {"local h = o.EditorHighlight assert(h.Red == 0 and h.Green == 0 and h.Blue == 0 and h.Alpha == 1)", ""},
      {"o.PhysicsType = 0 o:Push(Root.Vector3(1, 0, 0), 1) o:Push(Root.Vector3(2, 0, 0), 1, 0) "
       "assert(o:_Size_Forces() == 2) assert(o:_GetAt_Forces(0).Constant == 1 and o:_GetAt_Forces(1).Constant == 0)",
       ""},
  };
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

TEST_F(GamePhysicsLua, PushWithoutADurationLogsAndLeavesForcesAndVelocity) {
  mObject->Set_PhysicsType(Game::Enum_PhysicsType::E_Disabled);
  LogCapture log;
  // Zero and a negative duration are both refused. The refusal goes to the log and not to the
  // script, hence the empty error.
  EXPECT_EQ(Try("o:Push(Root.Vector3(1, 0, 0), 0) o:Slide(Root.Vector3(1, 0, 0), -1)"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid push duration."));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid slide duration."));
  EXPECT_EQ(mObject->m_Forces.size(), 0);
  EXPECT_EQ(mObject->m_Velocity.m_X, 0.f);
}

TEST_F(GamePhysicsLua, ForcesAreLentInPlaceAndReplacedWithTheVelocityAdjusted) {
  mObject->Set_PhysicsType(Game::Enum_PhysicsType::E_Disabled);
  // The second row needs the state of the first. Push puts its 3 into the velocity at once, and
  // that 3 remains after the list is replaced, while the new force's 4 is not yet in Y. Lua tables
  // count from 1 and _GetAt_Forces from 0, so t[1] is force 0.
  const LuaCase cases[] = {
      {"o:Push(Root.Vector3(3, 0, 0), 2) local t = o.Forces t[1].Time = 5 assert(o:_GetAt_Forces(0).Time == 5) "
       "assert(o.Velocity.X == 3)",
       ""},
      // The replaced list's forces are re-asserted; the new one adds its
      // velocity on a later tick, not now.
      {"local f = Game.PhysicsForce._New() f.Velocity = Root.Vector3(0, 4, 0) f.Time = 1 o.Forces = {f} "
       "assert(o:_Size_Forces() == 1 and o:_GetAt_Forces(0).Velocity.Y == 4) "
       "assert(o.Velocity.X == 3 and o.Velocity.Y == 0)",
       ""},
  };
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

TEST_F(GamePhysicsLua, ChildrenGoThroughTheLinkingMembersAndParentIsAWeakStoreOnly) {
  const StrongPtr<Game::Object> other = Game::Object::Func__New();
  const StrongPtr<Game::Object> lone = Game::Object::Func__New();
  Global("other", other);
  Global("lone", lone);
  LogCapture log;
  // lone has no parent, so its Parent passes a null object to the linking member, which logs the
  // refusal, adds nothing and raises no script error.
  EXPECT_EQ(Try("other:_Add_Children(lone.Parent) assert(other:_Size_Children() == 0)"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot add a null object to a scene."));
  // _GetBackAt_Children counts from the end: with a, b and c added in that order, 0 gives c and 2
  // gives a. Linking through _Add_Children sets the child's Parent, but setting Parent adds no
  // child.
  const LuaCase cases[] = {
      {"lone.Parent = other assert(other:_Size_Children() == 0 and lone.Parent == other)", ""},
      {"local a, b, c = Game.Object._New(), Game.Object._New(), Game.Object._New() "
       "other:_Add_Children(a) other:_Add_Children(b) other:_Add_Children(c) "
       "assert(a.Parent == other and other:_GetBackAt_Children(0) == c and other:_GetBackAt_Children(2) == a)",
       ""},
  };
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

TEST_F(GamePhysicsLua, GetShapesGivesANewTableOfOwnCopiesHoldingTheSameShapeObject) {
  const StrongPtr<Game::Hologram> box = Game::Hologram::Func__New();
  box->m_Parameters.m_Type = Game::HologramParameters::Enum_HologramType::E_Box;
  Global("box", box);
  // Fetched on the C++ side, so the script can compare its own results with the very object the
  // back-end hands out. Taking entry 0 relies on a box hologram having a shape.
  Global("shared", mPhysics->Func_GetShapes(box)[0].m_Shape);
  // The second row sets a copy's Orientation.X to 1 and expects the next list to hold 1 less, that
  // is 0. An object without shapes gives an empty table, not nil.
  const LuaCase cases[] = {
      {"local a, b = physics:GetShapes(box), physics:GetShapes(box) "
       "assert(#a == 1 and #b == 1 and not rawequal(a, b) and not rawequal(a[1], b[1])) "
       "assert(a[1].Shape == shared and b[1].Shape == shared)",
       ""},
      // A copy's placement is its own: the object's next list starts afresh.
      {"local a = physics:GetShapes(box) a[1].Offset = Root.Vector3(5, 0, 0) a[1].Orientation.X = 1 "
       "local c = physics:GetShapes(box) "
       "assert(a[1].Offset.X == 5 and c[1].Offset.X == 0 and c[1].Orientation.X == a[1].Orientation.X - 1) "
       "assert(a[1].Shape == c[1].Shape)",
       ""},
      {"local t = physics:GetShapes(o) assert(type(t) == 'table' and #t == 0)", ""},
      {"physics:GetShapes()", "Function 'Game::Physics::GetShapes' expected 1 argument(s), but 0 was provided."},
  };
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
  // Asked again from C++ after the script moved its copy by 5: the placement handed out still has
  // offset 0.
  const TAV::Array<Game::PhysicsShape> after = mPhysics->Func_GetShapes(box);
  EXPECT_EQ(after[0].m_Offset.m_X, 0.f);
}

// --- Shapes ---

TEST_F(GamePhysicsLua, AShapesIndexIsItsPlaceInItsSpriteDataOrMinusOne) {
  const StrongPtr<Game::SpriteData> data = Game::SpriteData::Func__New();
  const StrongPtr<Game::ShapeBox> first = Game::ShapeBox::Func__New();
  const StrongPtr<Game::ShapeCapsule> second = Game::ShapeCapsule::Func__New();
  data->Func__Add_PhysicsShapes(first);
  data->Func__Add_PhysicsShapes(second);
  const StrongPtr<Game::ShapeBox> orphan = Game::ShapeBox::Func__New();
  StrongPtr<Game::ShapeBox> bereft = Game::ShapeBox::Func__New();
  {
    // Its sprite data goes; the shape stays with the script.
    const StrongPtr<Game::SpriteData> gone = Game::SpriteData::Func__New();
    // Really linked, unlike orphan, so this covers a parent that has expired. At the end of the
    // block the sprite data loses its last owner here, while bereft is still held outside.
    gone->Func__Add_PhysicsShapes(bereft);
  }
  Global("first", first);
  Global("second", second);
  Global("orphan", orphan);
  Global("bereft", bereft);
  Global("data", data);
  // The index is the place found in the parent's array, not a stored number: orphan still answers
  // -1 once its Parent is set, because data's array does not contain it.
  const LuaCase cases[] = {
      {"assert(first.Index == 0 and second.Index == 1)", ""},
      {"assert(orphan.Index == -1)", ""},
      {"assert(bereft.Index == -1)", ""},
      // Parent is a weak store only: the array does not change.
      {"orphan.Parent = data assert(orphan.Index == -1 and data:_Size_PhysicsShapes() == 2)", ""},
  };
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

TEST_F(GamePhysicsLua, ShapeMembersNameTheirOwnClassAndAnEmptyShapeMeetsNothing) {
  Global("box", Game::ShapeBox::Func__New());
  Global("capsule", Game::ShapeCapsule::Func__New());
  // Draw and ExpandVector report the concrete class, but Intersect reports Game::Shape, so the
  // expected prefixes differ on purpose. A new PhysicsShape holds no shape, and meeting it answers
  // 0. Game.Shape itself offers neither _New nor _Clone.
  const LuaCase cases[] = {
      {"box:Draw()", "Function 'Game::ShapeBox::Draw' expected 1 argument(s), but 0 was provided."},
      {"capsule:Draw()", "Function 'Game::ShapeCapsule::Draw' expected 1 argument(s), but 0 was provided."},
      {"box:Intersect()", "Function 'Game::Shape::Intersect' expected 1 argument(s), but 0 was provided."},
      {"box:ExpandVector()", "Function 'Game::ShapeBox::ExpandVector' expected 1 argument(s), but 0 was provided."},
      {"assert(box:Intersect(Game.PhysicsShape._New().Shape) == 0)", ""},
      {"assert(Game.Shape._New == nil and Game.Shape._Clone == nil)", ""},
      {"local c = box:_Clone() assert(c ~= box and c.CornerRadius == box.CornerRadius)", ""},
  };
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

TEST_F(GamePhysicsLua, ShapesMeetFromLuaAndANullShapeIsAnsweredAndLogged) {
  LogCapture log;
  // The orientation in the third row is a quarter turn about Z around the origin, not around the
  // box's centre. It carries the centre from (10, 0, 0) onto the Y axis, away from the small
  // capsule, until AxisAligned makes the turn ignored. In the fourth row the capsules touch at (0,
  // 300, 0), the PointB end; with Sphere set only PointA at the origin counts, 300 away.
  const LuaCase cases[] = {
      {"local a, b = Game.ShapeBox._New(), Game.ShapeBox._New() b.Center = Root.Vector3(60, 0, 0) "
       "assert(a:Intersect(b) == 1)",
       ""},
      {"local a, c = Game.ShapeBox._New(), Game.ShapeCapsule._New() c.PointA = Root.Vector3(0, 500, 0) "
       "assert(a:Intersect(c) == 0 and c:Intersect(a) == 0)",
       ""},
      // The flags set alone: the box stands unturned again, the capsule
      // about PointA alone.
      {"local a = Game.ShapeBox._New() a.Size = Root.Vector3(4, 4, 4) a.Center = Root.Vector3(10, 0, 0) "
       "a.AxisOrientation = Root.Vector4(0, 0, math.sqrt(0.5), math.sqrt(0.5)) "
       "local p = Game.ShapeCapsule._New() p.Diameter = 2 p.PointA = Root.Vector3(10, 0, 0) "
       "assert(a.AxisAligned == 0 and a:Intersect(p) == 0) a.AxisAligned = 1 assert(a:Intersect(p) == 1)",
       ""},
      {"local c = Game.ShapeCapsule._New() c.PointB = Root.Vector3(0, 300, 0) "
       "local p = Game.ShapeCapsule._New() p.PointA = Root.Vector3(0, 300, 0) "
       "assert(c.Sphere == 0 and c:Intersect(p) == 1) c.Sphere = 1 assert(c:Intersect(p) == 0)",
       ""},
      // The script-side null is answered; nil is no object.
      {"local a = Game.ShapeBox._New() assert(a.Index == -1 and a:Intersect(Root.null) == 0)", ""},
      {"Game.ShapeBox._New():Intersect(nil)", "Value of type 'Game.Shape' expected; found: void"},
  };
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: Game.Shape"));
  // Exactly one entry for the whole table: the Root.null row logs, while nil is stopped as a
  // script error and the geometry rows stay silent.
  EXPECT_EQ(log.Count(), 1u);
}

TEST_F(GamePhysicsLua, ExpandVectorLogsThatItIsMissingAndLeavesTheVector) {
  Global("box", Game::ShapeBox::Func__New());
  LogCapture log;
  // The call succeeds as far as the script can tell; the Error entry in the log is the one sign
  // that nothing was done.
  EXPECT_EQ(Try("local v = Root.Vector3(1, 2, 3) box:ExpandVector(v) assert(v.X == 1 and v.Y == 2 and v.Z == 3)"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Not implemented yet!"));
}

TEST_F(GamePhysicsLua, ANewForceAndANewPlacedShapeStartEmpty) {
  // Empty does not mean zero throughout: a new placement has W at 1, the quaternion that turns
  // nothing, where four zeros would be no rotation at all.
  const LuaCase cases[] = {
      {"local f = Game.PhysicsForce._New() assert(f.Velocity.X == 0 and f.Velocity.Y == 0 and f.Velocity.Z == 0) "
       "assert(f.Time == 0 and f.Constant == 0)",
       ""},
      {"local s = Game.PhysicsShape._New() assert(s.Orientation.W == 1 and s.Offset.X == 0)", ""},
      {"local f = Game.PhysicsForce._New() f.Time = 2 f.Constant = 1 assert(f.Time == 2 and f.Constant == 1)", ""},
  };
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

}  // namespace physics_binding
}  // namespace tavtest
