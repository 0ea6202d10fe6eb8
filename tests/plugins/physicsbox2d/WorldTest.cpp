// The PhysicsBox2D back-end's world and bodies on real Box2D, headless: the
// world a back-end makes, the conversions between scene and world, the
// registration of scenes, views and objects as bodies, and the back-end's
// lifetime with bodies left in its world.
#include <gtest/gtest.h>

#include "Box2DFixture.h"

namespace tavtest {
namespace {

using PhysicsBox2D::Enum_Axis;

class Box2DWorld : public Box2DAPI {};

TEST_F(Box2DWorld, TheFactoryMakesAWorldWithoutGravityAndItsListener) {
  const TAV::StrongPtr<PhysicsBox2D::Physics> physics = MakeScene();
  ASSERT_NE(physics->World(), nullptr);
  ASSERT_NE(physics->Listener(), nullptr);
  EXPECT_EQ(physics->World()->GetGravity().x, 0.f);
  EXPECT_EQ(physics->World()->GetGravity().y, 0.f);
  EXPECT_EQ(physics->World()->GetBodyCount(), 0);
  EXPECT_FALSE(physics->Func_IsLocked());
}

}  // namespace
}  // namespace tavtest
