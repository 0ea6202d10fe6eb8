// The PhysicsBox2D plug-in's registration follows from its description: the
// whole table against PhysicsBox2DRegistrationTable.txt with its counts, and
// the stops of a description that lacks a node or a class.
#include <gtest/gtest.h>

#include "kit/RegistrationTableFile.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/physicsbox2d/Registration.h"

namespace tavtest {
namespace {

// The runtime's listed description files with Root, GUI, OpenGL and Game
// registered: PhysicsBox2D's steps are the test's.
class Box2DUnregistered : public UnregisteredPlugin {
 protected:
  Box2DUnregistered()
      : UnregisteredPlugin({{"PhysicsBox2D", PhysicsBox2D::Preregister, PhysicsBox2D::Register},
                            PhysicsBox2D::Registrar},
                           {{{"GUI", GUI::Preregister, GUI::Register}, GUI::Registrar},
                            {{"OpenGL", OpenGL::Preregister, OpenGL::Register}, OpenGL::Registrar},
                            {{"Game", Game::Preregister, Game::Register}, Game::Registrar}}) {}
};
using Box2DUnregisteredDeathTest = Box2DUnregistered;

// The enumeration, the two records' properties and factories, then the
// back-end's properties, factory, clone and seventeen functions are kept;
// the spawn pass's 40 accessor nodes follow each class's kept rows. The three
// factories have native invokers, every node but the enumeration a script
// function, the nine properties a setter.
TEST_F(Box2DUnregistered, TheWholeTableFollowsTheDescriptionAndCountsEveryNodeOnce) {
  RegisterWhole();
  ExpectWholeTable("PhysicsBox2D", "plugins/physicsbox2d/PhysicsBox2DRegistrationTable.txt",
                   {.rows = 71, .kept = 31, .invokers = 3, .functions = 70, .setters = 9});
}

// A description without the step function stops at its row: the function
// before it is bound, the one after it not.
TEST_F(Box2DUnregisteredDeathTest, AMissingFunctionStopsAtItsRow) {
  ExpectMissingNodeStops("PhysicsBox2D.Physics.Step", "PhysicsBox2D.Physics.UnregisterObject",
                         "PhysicsBox2D.Physics.IsLocked");
}

TEST_F(Box2DUnregisteredDeathTest, AMissingClassIsReportedOnceThenStopsAtItsFirstMember) {
  ExpectMissingClassStops("PhysicsBox2D.BodyUserData", "PhysicsBox2D.BodyUserData.Object");
}

}  // namespace
}  // namespace tavtest
