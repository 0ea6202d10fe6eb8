// The collision volumes of the geometry: every pairing of the four kinds
// met, touched and missed, in both orders; the oriented boxes' tolerance;
// the growth of a box around each kind; an oriented box set from an
// axis-aligned one turned about the origin.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugins/root/geometry/Geometry.h"

namespace tavtest {
namespace volumes {

using namespace TAV::Geometry;

AABB Box(float x, float y, float z, float hx, float hy, float hz) {
  return AABB{{x - hx, y - hy, z - hz}, {x + hx, y + hy, z + hz}};
}
OBB Turned(const AABB& box, const Quat& rotation) {
  OBB turned;
  turned.SetFrom(box, rotation);
  return turned;
}
// Turns whose matrices hold no rounding: the identity and the half turns.
const Quat kNoTurn{0.f, 0.f, 0.f, 1.f};
const Quat kHalfTurnZ{0.f, 0.f, 1.f, 0.f};
const Quat kHalfTurnX{1.f, 0.f, 0.f, 0.f};
// An eighth of a turn about Z: a unit cube becomes a diamond in XY, its
// corners sqrt(2) from its centre along X and Y.
const Quat kEighthTurnZ{0.f, 0.f, std::sin(0.3926991f), std::cos(0.3926991f)};
const float kRoot2 = std::sqrt(2.f);
// The unit cube turned so, then moved to stand about (x, y, 0).
OBB DiamondAt(float x, float y) {
  OBB diamond = Turned(Box(0.f, 0.f, 0.f, 1.f, 1.f, 1.f), kEighthTurnZ);
  diamond.center = Float3{x, y, 0.f};
  return diamond;
}

template <class A, class B> struct PairCase {
  const char* name;
  A a;
  B b;
  bool meets;
};

template <class A, class B> void ExpectPairs(const std::vector<PairCase<A, B>>& cases) {
  for (const PairCase<A, B>& c : cases) {
    EXPECT_EQ(Intersects(c.a, c.b), c.meets) << c.name;
    EXPECT_EQ(Intersects(c.b, c.a), c.meets) << c.name << ", the other way round";
  }
}

const AABB kUnitCube = Box(0.f, 0.f, 0.f, 1.f, 1.f, 1.f);

TEST(Volumes, AxisAlignedBoxes) {
  ExpectPairs<AABB, AABB>({
      {"overlapping", kUnitCube, Box(1.5f, 0.5f, 0.f, 1.f, 1.f, 1.f), true},
      {"one inside the other", kUnitCube, Box(0.f, 0.f, 0.f, 0.25f, 0.25f, 0.25f), true},
      {"faces touching", kUnitCube, Box(2.f, 0.f, 0.f, 1.f, 1.f, 1.f), true},
      {"corners touching", kUnitCube, Box(2.f, 2.f, 2.f, 1.f, 1.f, 1.f), true},
      {"apart along X", kUnitCube, Box(2.01f, 0.f, 0.f, 1.f, 1.f, 1.f), false},
      {"apart along Z only", kUnitCube, Box(0.5f, 0.5f, 2.01f, 1.f, 1.f, 1.f), false},
  });
}

TEST(Volumes, AxisAlignedAgainstOrientedBoxes) {
  // The diamond's corner reaches sqrt(2) from its centre along X.
  ExpectPairs<AABB, OBB>({
      {"overlapping", kUnitCube, Turned(Box(2.f, 0.f, 0.f, 1.f, 1.f, 1.f), kNoTurn), true},
      {"diamond's corner in the face", kUnitCube, DiamondAt(2.f, 0.f), true},
      {"diamond's corner on the face", kUnitCube, DiamondAt(1.f + kRoot2, 0.f),
       true},
      {"half-turned faces touching", kUnitCube, Turned(Box(-2.f, 0.f, 0.f, 1.f, 1.f, 1.f), kHalfTurnZ), true},
      {"diamond apart", kUnitCube, DiamondAt(1.1f + kRoot2, 0.f), false},
      // The diamond's bounds overlap the cube's corner region; the diamond
      // itself does not.
      {"diamond beside the corner", kUnitCube, DiamondAt(1.8f, 1.8f), false},
  });
}

TEST(Volumes, AxisAlignedBoxesAgainstSpheres) {
  ExpectPairs<AABB, Sphere>({
      {"overlapping", kUnitCube, Sphere{{1.5f, 0.f, 0.f}, 1.f}, true},
      {"inside", kUnitCube, Sphere{{0.f, 0.f, 0.f}, 0.1f}, true},
      {"touching a face", kUnitCube, Sphere{{2.f, 0.f, 0.f}, 1.f}, true},
      {"apart", kUnitCube, Sphere{{2.01f, 0.f, 0.f}, 1.f}, false},
      // The closest point is the corner (1, 1, 0), 0.8 * sqrt(2) away.
      {"beside the corner", kUnitCube, Sphere{{1.8f, 1.8f, 0.f}, 1.f}, false},
      {"reaching the corner", kUnitCube, Sphere{{1.8f, 1.8f, 0.f}, 1.2f}, true},
  });
}

TEST(Volumes, AxisAlignedBoxesAgainstCapsules) {
  ExpectPairs<AABB, Capsule>({
      {"crossing, both ends outside", kUnitCube, Capsule{{-5.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, 0.1f}, true},
      {"touching the top face", kUnitCube, Capsule{{-5.f, 2.f, 0.f}, {5.f, 2.f, 0.f}, 1.f}, true},
      {"above the top face", kUnitCube, Capsule{{-5.f, 2.f, 0.f}, {5.f, 2.f, 0.f}, 0.9f}, false},
      {"end cap touching", kUnitCube, Capsule{{3.f, 0.f, 0.f}, {9.f, 0.f, 0.f}, 2.f}, true},
      // The line x + y = 3 passes the corner (1, 1) at 1 / sqrt(2).
      {"slanting past the corner", kUnitCube, Capsule{{3.f, 0.f, 0.f}, {0.f, 3.f, 0.f}, 0.6f}, false},
      {"slanting over the corner", kUnitCube, Capsule{{3.f, 0.f, 0.f}, {0.f, 3.f, 0.f}, 0.8f}, true},
      {"a point of a capsule", kUnitCube, Capsule{{2.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, 0.5f}, false},
  });
}

TEST(Volumes, OrientedBoxes) {
  const OBB diamond = Turned(kUnitCube, kEighthTurnZ);
  ExpectPairs<OBB, OBB>({
      {"overlapping diamonds", diamond, DiamondAt(2.f, 0.f), true},
      {"diamonds' corners touching", diamond, DiamondAt(2.f * kRoot2, 0.f),
       true},
      {"diamonds apart", diamond, DiamondAt(2.f * kRoot2 + 0.1f, 0.f), false},
      {"diamond against a half-turned box", diamond, Turned(Box(-2.f, 0.f, 0.f, 1.f, 1.f, 1.f), kHalfTurnX), true},
      {"diamond beside a cube's corner", diamond, Turned(Box(1.8f, 1.8f, 0.f, 1.f, 1.f, 1.f), kNoTurn), false},
      // Parallel faces 0.002 apart lie within the tolerance (three half
      // extents of 1 times 0.001); 0.01 apart they do not.
      {"within the tolerance", Turned(kUnitCube, kNoTurn), Turned(Box(2.002f, 0.f, 0.f, 1.f, 1.f, 1.f), kNoTurn),
       true},
      {"beyond the tolerance", Turned(kUnitCube, kNoTurn), Turned(Box(2.01f, 0.f, 0.f, 1.f, 1.f, 1.f), kNoTurn),
       false},
  });
  // Without the tolerance the faces 0.002 apart are apart.
  EXPECT_FALSE(Intersects(Turned(kUnitCube, kNoTurn), Turned(Box(2.002f, 0.f, 0.f, 1.f, 1.f, 1.f), kNoTurn), 0.f));
}

TEST(Volumes, OrientedBoxesAgainstSpheres) {
  // A 1 x 2 x 3 box about (5, 0, 0) half-turned about Z: it stands about
  // (-5, 0, 0), its Y faces at -2 and 2.
  const OBB turned = Turned(Box(5.f, 0.f, 0.f, 1.f, 2.f, 3.f), kHalfTurnZ);
  const OBB diamond = Turned(kUnitCube, kEighthTurnZ);
  ExpectPairs<OBB, Sphere>({
      {"overlapping", turned, Sphere{{-5.f, 3.f, 0.f}, 1.5f}, true},
      {"touching", turned, Sphere{{-5.f, 3.f, 0.f}, 1.f}, true},
      {"apart", turned, Sphere{{-5.f, 3.f, 0.f}, 0.9f}, false},
      {"where the box stood before it turned", turned, Sphere{{5.f, 0.f, 0.f}, 1.f}, false},
      // 1.2 * sqrt(2) from the diamond's centre along its face normal, whose
      // face lies at 1: 0.697 away, inside the diamond's bounds.
      {"beside the diamond's face", diamond, Sphere{{1.2f, 1.2f, 0.f}, 0.6f}, false},
      {"reaching the diamond's face", diamond, Sphere{{1.2f, 1.2f, 0.f}, 0.8f}, true},
  });
}

TEST(Volumes, OrientedBoxesAgainstCapsules) {
  const OBB turned = Turned(kUnitCube, kHalfTurnX);
  const OBB diamond = Turned(kUnitCube, kEighthTurnZ);
  ExpectPairs<OBB, Capsule>({
      {"crossing", turned, Capsule{{-5.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, 0.1f}, true},
      {"touching a face along it", turned, Capsule{{-5.f, 2.f, 0.f}, {5.f, 2.f, 0.f}, 1.f}, true},
      {"along a face, apart", turned, Capsule{{-5.f, 2.f, 0.f}, {5.f, 2.f, 0.f}, 0.9f}, false},
      // The line x + y = 3 lies 3 / sqrt(2) = 2.12 from the diamond's
      // centre, 1.12 from its face.
      {"parallel to the diamond's face, apart", diamond, Capsule{{3.f, 0.f, 0.f}, {0.f, 3.f, 0.f}, 1.f}, false},
      {"parallel to the diamond's face, over it", diamond, Capsule{{3.f, 0.f, 0.f}, {0.f, 3.f, 0.f}, 1.2f}, true},
  });
}

TEST(Volumes, Spheres) {
  const Sphere one{{0.f, 0.f, 0.f}, 1.f};
  ExpectPairs<Sphere, Sphere>({
      {"overlapping", one, Sphere{{2.5f, 0.f, 0.f}, 2.f}, true},
      {"touching", one, Sphere{{3.f, 0.f, 0.f}, 2.f}, true},
      {"apart", one, Sphere{{3.1f, 0.f, 0.f}, 2.f}, false},
  });
}

TEST(Volumes, SpheresAgainstCapsules) {
  const Capsule rod{{0.f, 0.f, 0.f}, {10.f, 0.f, 0.f}, 1.f};
  ExpectPairs<Sphere, Capsule>({
      {"overlapping the middle", Sphere{{5.f, 3.f, 0.f}, 2.5f}, rod, true},
      {"touching the middle", Sphere{{5.f, 3.f, 0.f}, 2.f}, rod, true},
      {"apart from the middle", Sphere{{5.f, 3.5f, 0.f}, 2.f}, rod, false},
      {"touching an end", Sphere{{13.f, 0.f, 0.f}, 2.f}, rod, true},
      {"apart from an end", Sphere{{13.5f, 0.f, 0.f}, 2.f}, rod, false},
  });
}

TEST(Volumes, Capsules) {
  const Capsule rod{{0.f, 0.f, 0.f}, {10.f, 0.f, 0.f}, 1.f};
  ExpectPairs<Capsule, Capsule>({
      {"parallel, touching", rod, Capsule{{0.f, 2.f, 0.f}, {10.f, 2.f, 0.f}, 1.f}, true},
      {"parallel, apart", rod, Capsule{{0.f, 2.5f, 0.f}, {10.f, 2.5f, 0.f}, 1.f}, false},
      {"crossed above, touching", rod, Capsule{{5.f, -5.f, 3.f}, {5.f, 5.f, 3.f}, 2.f}, true},
      {"crossed above, overlapping", rod, Capsule{{5.f, -5.f, 3.f}, {5.f, 5.f, 3.f}, 2.5f}, true},
      {"crossed above, apart", rod, Capsule{{5.f, -5.f, 3.f}, {5.f, 5.f, 3.f}, 1.5f}, false},
      {"end to end, touching", rod, Capsule{{12.f, 0.f, 0.f}, {20.f, 0.f, 0.f}, 1.f}, true},
      {"end to end, apart", rod, Capsule{{12.5f, 0.f, 0.f}, {20.f, 0.f, 0.f}, 1.f}, false},
      {"beyond an end, off the line", rod, Capsule{{12.f, 1.f, 0.f}, {12.f, 5.f, 0.f}, 1.f}, false},
  });
}

void ExpectBox(const AABB& box, const AABB& expected, const char* name) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR((&box.minPoint.x)[i], (&expected.minPoint.x)[i], 1e-5f) << name << " min " << i;
    EXPECT_NEAR((&box.maxPoint.x)[i], (&expected.maxPoint.x)[i], 1e-5f) << name << " max " << i;
  }
}

TEST(Volumes, EncloseGrowsTheBoxToHoldEachKind) {
  const AABB start = Box(0.f, 0.f, 0.f, 0.5f, 0.5f, 0.5f);
  struct EncloseCase {
    const char* name;
    void (*grow)(AABB&);
    AABB expected;
  };
  const EncloseCase cases[] = {
      {"a box", [](AABB& b) { Enclose(b, Box(3.f, 0.f, 0.f, 1.f, 1.f, 1.f)); },
       AABB{{-0.5f, -1.f, -1.f}, {4.f, 1.f, 1.f}}},
      {"a box inside", [](AABB& b) { Enclose(b, Box(0.f, 0.f, 0.f, 0.1f, 0.1f, 0.1f)); }, start},
      {"a diamond", [](AABB& b) { Enclose(b, Turned(Box(3.f, 0.f, 0.f, 1.f, 1.f, 1.f), kEighthTurnZ)); },
       // Its centre turned to (3 cos 45, 3 sin 45), its corners sqrt(2) from it.
       AABB{{-0.5f, -0.5f, -1.f}, {3.f / kRoot2 + kRoot2, 3.f / kRoot2 + kRoot2, 1.f}}},
      {"a sphere", [](AABB& b) { Enclose(b, Sphere{{0.f, -4.f, 0.f}, 1.f}); },
       AABB{{-1.f, -5.f, -1.f}, {1.f, 0.5f, 1.f}}},
      {"a capsule", [](AABB& b) { Enclose(b, Capsule{{-3.f, 0.f, 0.f}, {0.f, 0.f, 6.f}, 1.f}); },
       AABB{{-4.f, -1.f, -1.f}, {1.f, 1.f, 7.f}}},
  };
  for (const EncloseCase& c : cases) {
    AABB grown = start;
    c.grow(grown);
    ExpectBox(grown, c.expected, c.name);
  }
}

TEST(Volumes, SetFromTurnsTheWholeBoxAboutTheOrigin) {
  const AABB box = Box(10.f, 0.f, 0.f, 1.f, 2.f, 3.f);
  const float s = std::sqrt(0.5f);
  struct SetFromCase {
    const char* name;
    Quat rotation;
    Float3 center, firstAxis;
  };
  const SetFromCase cases[] = {
      {"unturned", kNoTurn, {10.f, 0.f, 0.f}, {1.f, 0.f, 0.f}},
      {"a quarter turn about Z", {0.f, 0.f, s, s}, {0.f, 10.f, 0.f}, {0.f, 1.f, 0.f}},
      // Made unit length first.
      {"a quarter turn about Z, not unit length", {0.f, 0.f, 2.f, 2.f}, {0.f, 10.f, 0.f}, {0.f, 1.f, 0.f}},
      {"a half turn about X", kHalfTurnX, {10.f, 0.f, 0.f}, {1.f, 0.f, 0.f}},
  };
  for (const SetFromCase& c : cases) {
    const OBB turned = Turned(box, c.rotation);
    EXPECT_NEAR(turned.center.x, c.center.x, 1e-5f) << c.name;
    EXPECT_NEAR(turned.center.y, c.center.y, 1e-5f) << c.name;
    EXPECT_NEAR(turned.center.z, c.center.z, 1e-5f) << c.name;
    EXPECT_NEAR(turned.axes[0].x, c.firstAxis.x, 1e-6f) << c.name;
    EXPECT_NEAR(turned.axes[0].y, c.firstAxis.y, 1e-6f) << c.name;
    // The extents are the box's own, whatever the turn.
    EXPECT_FLOAT_EQ(turned.halfExtents.x, 1.f) << c.name;
    EXPECT_FLOAT_EQ(turned.halfExtents.y, 2.f) << c.name;
    EXPECT_FLOAT_EQ(turned.halfExtents.z, 3.f) << c.name;
  }
  // The quarter-turned box meets what stands about (0, 10, 0), no longer
  // what stands about (10, 0, 0).
  const OBB quarter = Turned(box, Quat{0.f, 0.f, s, s});
  EXPECT_TRUE(Intersects(quarter, Sphere{{0.f, 10.f, 0.f}, 0.1f}));
  EXPECT_FALSE(Intersects(quarter, Sphere{{10.f, 0.f, 0.f}, 0.1f}));
}

}  // namespace volumes
}  // namespace tavtest
