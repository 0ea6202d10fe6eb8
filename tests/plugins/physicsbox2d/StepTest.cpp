// The PhysicsBox2D back-end's stepping, contacts, body access and debug
// drawing on real Box2D, headless.
#include <gtest/gtest.h>

#include "Box2DFixture.h"

namespace tavtest {
namespace {

class Box2DStep : public Box2DAPI {};

TEST_F(Box2DStep, TheWorldIsUnlockedOutsideItsStep) { EXPECT_FALSE(MakeScene()->Func_IsLocked()); }

}  // namespace
}  // namespace tavtest
