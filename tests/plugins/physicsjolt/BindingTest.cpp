// The PhysicsJolt plug-in's script face on the live script host: the
// plug-in's two entry points, the back-end's functions and the body
// record's object, from Lua.
#include <gtest/gtest.h>

#include "plugins/game/BackEndLuaFace.h"
#include "plugins/physicsjolt/Physics.h"
#include "plugins/physicsjolt/Registration.h"

namespace tavtest {
namespace {

class JoltScriptFace : public BackEndLuaHost<PhysicsJolt::Physics> {
 protected:
  JoltScriptFace()
      : BackEndLuaHost({{"PhysicsJolt", PhysicsJolt::Preregister, PhysicsJolt::Register}, PhysicsJolt::Registrar}) {}
};

TEST_F(JoltScriptFace, TheBackEndsFunctionsKeepTheInterfacesFace) { ExpectTheInterfacesFace("PhysicsJolt.Physics"); }

// The end of the plug-in takes any arguments, gives nothing back and leaves
// every world working; a new back-end's gravity is the library's default.
TEST_F(JoltScriptFace, TerminatingThePlugInLeavesWorldsWorking) {
  EXPECT_EQ(Try("assert(select('#', PhysicsJolt.PluginTerminate(1, 'two', {})) == 0) "
                "assert(select('#', PhysicsJolt.PluginInit()) == 0) "
                "local g = PhysicsJolt.Physics._New():GetGravity() "
                "assert(g.X == 0 and math.abs(g.Y + 9.81) < 1e-5 and g.Z == 0, g.Y) "
                "assert(physics:IsLocked() == 0) physics:Step()"),
            "");
}

TEST_F(JoltScriptFace, TheBodyRecordsObjectEmptiesWhenSetToNull) {
  EXPECT_EQ(Try("local d = PhysicsJolt.BodyUserData._New() assert(d.Object == Root.null) "
                "d.Object = o assert(d.Object == o) d.Object = Root.null assert(d.Object == Root.null)"),
            "");
}

}  // namespace
}  // namespace tavtest
