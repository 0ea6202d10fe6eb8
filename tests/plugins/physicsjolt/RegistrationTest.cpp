// The PhysicsJolt plug-in's registration follows from its description: the
// whole table against PhysicsJoltRegistrationTable.txt with its counts, and
// the stops of a description that lacks a node or a class.
#include <gtest/gtest.h>

#include "kit/RegistrationTableFile.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/physicsjolt/Registration.h"

namespace tavtest {
namespace {

// The runtime's listed description files with Root, GUI, OpenGL and Game
// registered (PhysicsBox2D registers nothing the 3D back-end uses):
// PhysicsJolt's steps are the test's.
class JoltUnregistered : public UnregisteredPlugin {
 protected:
  JoltUnregistered()
      : UnregisteredPlugin({{"PhysicsJolt", PhysicsJolt::Preregister, PhysicsJolt::Register}, PhysicsJolt::Registrar},
                           {{{"GUI", GUI::Preregister, GUI::Register}, GUI::Registrar},
                            {{"OpenGL", OpenGL::Preregister, OpenGL::Register}, OpenGL::Registrar},
                            {{"Game", Game::Preregister, Game::Register}, Game::Registrar}}) {}
};
using JoltUnregisteredDeathTest = JoltUnregistered;

// The two entry points, the record's property and factory, the back-end's
// Time, factory, clone and seventeen functions are kept; the four accessor
// nodes of Object and Time follow their classes' kept rows. The entry points
// and the two factories have native invokers, every node a script function,
// the two properties a setter.
TEST_F(JoltUnregistered, TheWholeTableFollowsTheDescriptionAndCountsEveryNodeOnce) {
  RegisterWhole();
  ExpectWholeTable("PhysicsJolt", "plugins/physicsjolt/PhysicsJoltRegistrationTable.txt",
                   {.rows = 28, .kept = 24, .invokers = 4, .functions = 28, .setters = 2});
}

// A description without GetGravity stops at its row: SetGravity before it is
// bound, SetPosition after it not.
TEST_F(JoltUnregisteredDeathTest, AMissingFunctionStopsAtItsRow) {
  ExpectMissingNodeStops("PhysicsJolt.Physics.GetGravity", "PhysicsJolt.Physics.SetGravity",
                         "PhysicsJolt.Physics.SetPosition");
}

TEST_F(JoltUnregisteredDeathTest, AMissingClassIsReportedOnceThenStopsAtItsFirstMember) {
  ExpectMissingClassStops("PhysicsJolt.Physics", "PhysicsJolt.Physics.Time");
}

}  // namespace
}  // namespace tavtest
