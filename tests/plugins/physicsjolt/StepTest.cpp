// Stepping, the reads and writes of bodies, physics types and properties,
// and the contacts, on real Bullet.
#include <gtest/gtest.h>

#include "PhysicsJoltFixture.h"
