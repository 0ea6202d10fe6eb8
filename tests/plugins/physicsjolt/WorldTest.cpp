// Start-up, worlds, the collision layers and their table, and the
// registration and unregistration of bodies, on real Bullet.
#include <gtest/gtest.h>

#include "PhysicsJoltFixture.h"

namespace tavtest {
namespace {

using PhysicsJoltWorld = PhysicsJoltAPI;

TEST_F(PhysicsJoltWorld, ANewBackEndHasTheDefaultGravityIsUnlockedAndOwesNoTime) {
  const TAV::StrongPtr<PhysicsJolt::Physics> physics = PhysicsJolt::Physics::Func__New();
  const Root::Vector3 gravity = physics->Func_GetGravity();
  EXPECT_FLOAT_EQ(gravity.m_X, 0.f);
  EXPECT_FLOAT_EQ(gravity.m_Y, -9.81f);
  EXPECT_FLOAT_EQ(gravity.m_Z, 0.f);
  EXPECT_FALSE(physics->Func_IsLocked());
  EXPECT_EQ(physics->m_Time, 0.f);
}

}  // namespace
}  // namespace tavtest
