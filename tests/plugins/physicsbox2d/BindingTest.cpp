// The PhysicsBox2D plug-in's script face on the live script host: the
// back-end's functions, the records' properties and the two arrays of the
// body record, from Lua.
#include <gtest/gtest.h>

#include "engine/lua/NativeCallGuard.h"
#include "kit/LogCapture.h"
#include "plugins/game/BackEndLuaFace.h"
#include "plugins/physicsbox2d/Physics.h"
#include "plugins/physicsbox2d/Registration.h"

namespace tavtest {
namespace {

class Box2DScriptFace : public BackEndLuaHost<PhysicsBox2D::Physics> {
 protected:
  Box2DScriptFace()
      : BackEndLuaHost(
            {{"PhysicsBox2D", PhysicsBox2D::Preregister, PhysicsBox2D::Register}, PhysicsBox2D::Registrar}) {}
};

TEST_F(Box2DScriptFace, TheBackEndsFunctionsKeepTheInterfacesFace) { ExpectTheInterfacesFace("PhysicsBox2D.Physics"); }

// The body record's box is its own, lent to the script; a limit's object is
// observed, not kept.
TEST_F(Box2DScriptFace, TheRecordsLendTheirBoxAndObserveTheirObjects) {
  EXPECT_EQ(Try("local d = PhysicsBox2D.BodyUserData._New() local b = d.BoundingBox b.Width = 7 "
                "assert(d.BoundingBox.Width == 7, 'the record changed') "
                "local l = PhysicsBox2D.BodyUserDataPositionLimit._New() "
                "do local x = Game.Object._New() l.Object = x assert(l.Object == x) end "
                "collectgarbage() collectgarbage() assert(l.Object == Root.null, 'gone') "
                "l.Minimum = -2.5 l.Maximum = 4 assert(l.Minimum == -2.5 and l.Maximum == 4)"),
            "");
}

// The arrays' accessors report a bad index and change nothing; a table
// replaces the array whole, or not at all when it holds a value of another
// kind.
TEST_F(Box2DScriptFace, TheBodyRecordsArraysTakeWholeTablesAndRefuseBadIndices) {
  LogCapture log;
  EXPECT_EQ(Try("local d = PhysicsBox2D.BodyUserData._New() "
                "assert(d:_GetAt_Shapes(-1) == Root.null) "
                "d.PositionLimits = {PhysicsBox2D.BodyUserDataPositionLimit._New()} "
                "d:_RemoveAt_PositionLimits(d:_Size_PositionLimits()) assert(d:_Size_PositionLimits() == 1) "
                "local shapes = {Game.ShapeBox._New(), Game.ShapeCapsule._New(), Game.ShapeBox._New()} "
                "d.Shapes = shapes assert(d:_Size_Shapes() == 3 and d:_GetAt_Shapes(1) == shapes[2]) "
                "local ok, error = pcall(function() d.Shapes = {Game.ShapeBox._New(), 5} end) "
                "assert(not ok and error:find(\"Value of type 'Game.Shape' expected; found: \", 1, true), error) "
                "assert(d:_Size_Shapes() == 3 and d:_GetAt_Shapes(2) == shapes[3], 'unchanged')"),
            "");
  EXPECT_TRUE(log.Contains("Invalid 'Game::Shape' array index: 4294967295, size: 0"))
      << testing::PrintToString(log.Messages());
  EXPECT_TRUE(log.Contains("Invalid 'PhysicsBox2D::BodyUserDataPositionLimit' array remove index: 1"))
      << testing::PrintToString(log.Messages());
}

// A script that hands no render context gets the Error line, nothing is
// drawn, and the script goes on.
TEST_F(Box2DScriptFace, DrawingIntoNoRenderContextIsSaidAndTheScriptGoesOn) {
  LogCapture log;
  EXPECT_EQ(Try("physics:DrawDebug(Root.null) error('went on')"), "went on");
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unexpected null pointer of type: GUI.RenderContext"});
}

// Before the first script has run, native calls are held back: SetGravity
// changes nothing, GetGravity still answers.
TEST_F(Box2DScriptFace, BeforeTheFirstScriptSetGravityChangesNothing) {
  const Root::Vector3 before = mPhysics->Func_GetGravity();
  ASSERT_EQ(Try("rawset(_G, 'down', Root.Vector3(1, 2, 3))"), "");
  const bool suppressed = TAV::gSuppressNativeCalls;
  TAV::gSuppressNativeCalls = true;
  EXPECT_EQ(Try("assert(select('#', physics:SetGravity(rawget(_G, 'down'))) == 0) "
                "local g = physics:GetGravity() assert(g ~= nil and g.Y ~= 2, g.Y)"),
            "");
  TAV::gSuppressNativeCalls = suppressed;
  EXPECT_EQ(mPhysics->Func_GetGravity(), before);
}

}  // namespace
}  // namespace tavtest
