// The value types and Root.Math as scripts reach them: vectors and
// quaternions, rectangles and boxes, matrices, colours and the math
// functions, through their wrappers on the runtime's own description. Each
// case is a chunk that returns numbers, compared with a tolerance (0: the
// exact value, its sign included); then the count errors, the flags given
// as Lua booleans, the new values results are, and the integer rounding at
// the ends of the 32-bit range.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "kit/RootLuaFixture.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/value/RandomEngine.h"

namespace tavtest {
namespace {

// Marks an expected value that must be not-a-number. It equals nothing, itself included, so Expect
// tests for it before comparing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.1415927410125732;  // the single-precision pi
// The ends of the 32-bit range; a double holds both exactly, so they can stand in a list of
// expected values and be compared without tolerance.
constexpr int kIntMax = std::numeric_limits<int32_t>::max();
constexpr int kIntMin = std::numeric_limits<int32_t>::min();

// Short names for the chunks: constructors and the fields of a result.
const char* const kPrelude = R"(
local V2, V3, V4 = Root.Vector2._New2, Root.Vector3._New2, Root.Vector4._New2
local R, RI, B = Root.Rect._New2, Root.RectInt._New2, Root.Box._New2
local C, H, M, Mat = Root.Color._New2, Root.ColorHDR._New2, Root.Math, Root.Matrix4x4
local function xy(v) return {v.X, v.Y} end
local function xyz(v) return {v.X, v.Y, v.Z} end
local function xyzw(v) return {v.X, v.Y, v.Z, v.W} end
local function rect(r) return {r.X, r.Y, r.Width, r.Height} end
local function box(b) return {b.X, b.Y, b.Z, b.Width, b.Height, b.Depth} end
local function rgba(c) return {c.Red, c.Green, c.Blue, c.Alpha} end
local function cat(...)
  local all = {}
  for _, v in ipairs({...}) do
    if type(v) == 'table' then for _, x in ipairs(v) do all[#all + 1] = x end else all[#all + 1] = v end
  end
  return table.unpack(all)
end
)";

// One chunk and the numbers it must return, in order. The chunk has to end in its return
// statement, because Numbers rewrites everything behind the last "return ".
struct Case {
  const char* code;
  std::vector<double> expected;
  // Leaves room for single-precision rounding; a case sets 0 to demand the exact value and its
  // sign.
  double tolerance = 1e-5;
};

// Runs chunks in the fixture's Lua state and compares what they return. Numbers puts the prelude
// and mSetup in front of the code, Expect checks one case, and ExpectAll goes through a table of
// them.
class MathBindings : public RootCalls {
 protected:
  // The DPI is global, so it is set back here even when a test stops early; otherwise later tests
  // would scale by it.
  void TearDown() override {
    Root::SystemInfo::Set_Dpi(0);
    RootCalls::TearDown();
  }
  // The numbers the chunk returns (flags come as 0 and 1), run after the
  // prelude's short names.
  std::vector<double> Numbers(const String& code) {
    // The stack height before the chunk. Results lie above it, and both ways out return to it, so
    // one case leaves nothing behind for the next.
    const int base = lua_gettop(mLua);
    std::vector<double> numbers;
    // What the chunk returns goes through cat, which flattens the fields.
    String body = code;
    // Takes the last return, so that functions inside the chunk keep theirs. "return xy(v), 5"
    // becomes "return cat(xy(v), 5)", which spreads the table into X, Y and 5. The number 7 is the
    // length of "return ". A nil among the results ends the list early, and the size check in
    // Expect then fails.
    const size_t last = body.rfind("return ");
    if (last != String::npos) body = body.substr(0, last) + "return cat(" + body.substr(last + 7) + ")";
    // All results of the chunk stay on the stack. On an error only the message is there: it is
    // reported with the code, and the empty list returned fails the size check as well.
    if (luaL_dostring(mLua, (kPrelude + mSetup + body).c_str()) != LUA_OK) {
      ADD_FAILURE() << code << ": " << lua_tostring(mLua, -1);
      lua_settop(mLua, base);
      return numbers;
    }
    // lua_tonumber gives 0 for what is not a number, a Lua true included, so flags are only seen
    // correctly when the bindings return them as 1 and 0.
    for (int i = base + 1; i <= lua_gettop(mLua); ++i) numbers.push_back(lua_tonumber(mLua, i));
    lua_settop(mLua, base);
    return numbers;
  }
  void Expect(const Case& c) {
    SCOPED_TRACE(c.code);
    const std::vector<double> got = Numbers(c.code);
    // Guards the indexing below. The assertion leaves only this function, so ExpectAll still runs
    // the remaining cases.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      const double want = c.expected[i];
      // Has to come first: a comparison with not-a-number fails even when the result is right.
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got[i])) << "value " << i << ": " << got[i];
      } else if (c.tolerance == 0) {
        EXPECT_EQ(got[i], want) << "value " << i;
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own, as for the negated
        // vector (0, 1), whose X must be -0.0.
        EXPECT_EQ(std::signbit(got[i]), std::signbit(want)) << "sign of value " << i;
      } else {
        EXPECT_NEAR(got[i], want, c.tolerance) << "value " << i;
      }
    }
  }
  void ExpectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) Expect(c);
  }
  // Lines every chunk runs first.
  String mSetup;
};

// Zero input differs by type: a normalized Vector3 of zeros stays zero, a Vector4 gives four
// not-a-numbers, and the inverse of a zero quaternion is (0, 0, 0, 1). Otherwise the inverse
// negates X, Y and Z and divides by the squared length: 1 + 4 + 9 + 16 = 30 gives -1/30 for X and
// 4/30 for W. -0.0 counts as zero for IsZero.
TEST_F(MathBindings, Vectors) {
  // Snap goes down to a multiple of the step: 7.5 by 2 gives 6 and -0.5 by 1 gives -1. ScaleAspect
  // uses one factor for both sides: 200 by 100 into 100 by 100 is halved to 100 by 50.
  // _GetAt_Array and _GetBackAt_Array count from 0, so back 0 of four is the fourth, while the
  // Array table counts from 1 as Lua does. For the quaternions sixty degrees apart d is 0.8660254,
  // so 1 - d * d is 0.25 and the approximate result is pi / 4, against the exact pi / 3.
  ExpectAll({
      {"return xyz(V3(0, 0, 0).Normalized)", {0, 0, 0}, 0},
      {"return xyzw(V4(0, 0, 0, 0).Normalized)", {kNaN, kNaN, kNaN, kNaN}},
      {"return xyzw(V4(0, 0, 0, 0).Inverted)", {0, 0, 0, 1}, 0},
      {"return xyzw(V4(1, 2, 3, 4).Inverted)", {-1 / 30., -2 / 30., -3 / 30., 4 / 30.}},
      {"return xy(V2(0, 1).Negated)", {-0.0, -1}, 0},
      {"return xyz(V3(3, 0, 4).Normalized), V3(3, 0, 4).Length, V3(3, 0, 4).LengthSquared", {0.6, 0, 0.8, 5, 25}},
      // Constructor defaults: Z of _New3, W of _New2.
      {"return xyz(Root.Vector3._New3(V2(1, 2)))", {1, 2, 0}, 0},
      {"return xyz(Root.Vector3._New3(V2(1, 2), 7))", {1, 2, 7}, 0},
      {"return xyzw(V4(1, 2, 3))", {1, 2, 3, 1}, 0},
      {"return xyzw(Root.Vector4._New())", {0, 0, 0, 1}, 0},
      {"return xy(Root.Vector2._New3(V3(5, 6, 7)))", {5, 6}, 0},
      {"return xyz(Root.Vector3._New4(V4(1, 2, 3, 4)))", {1, 2, 3}, 0},
      {"return xyz(Root.Vector3.Cross(V3(1, 0, 0), V3(0, 1, 0)))", {0, 0, 1}, 0},
      {"return Root.Vector3.Dot(V3(1, 2, 3), V3(4, 5, 6))", {32}, 0},
      {"return xyz(Root.Vector3.Maximum(V3(1, 5, 3), V3(2, 4, 1)))", {2, 5, 3}, 0},
      {"return xy(Root.Vector2.Add(V2(1, 2), V2(3, 4))), xy(Root.Vector2.Divide(V2(1, 2), 2))", {4, 6, 0.5, 1}, 0},
      {"return xy(Root.Vector2.Lerp(V2(0, 0), V2(1, 3), 0.5)), Root.Vector2.Distance(V2(0, 0), V2(3, 4))",
       {0.5, 1.5, 5}},
      {"return xy(Root.Vector2.Snap(V2(7.5, -0.5), V2(2, 1)))", {6, -1}, 0},
      {"return xy(V2(3, 4).OnlyX), xy(V2(3, 4).OnlyY)", {3, 0, 0, 4}, 0},
      {"return xy(Root.Vector2.ScaleAspect(V2(200, 100), V2(100, 100)))", {100, 50}},
      {"return xy(Root.Vector2.ScaleAspect(V2(100, 200), V2(100, 100)))", {50, 100}},
      {"return V3(0, -0.0, 0).IsZero, V3(0, 1, 0).IsZero, V3(0, 0, 0):_Branch_IsZero()", {1, 0, 1}, 0},
      // The computed arrays: built afresh, counted from the back.
      {"local v = V4(1, 2, 3, 4) return v:_GetBackAt_Array(0), v:_GetAt_Array(1), v:_Size_Array()", {4, 2, 4}, 0},
      {"local v = V3(1, 2, 3) return v:_Size_Array(), v:_GetBackAt_Array(2), #v.Array, v.Array[3]", {3, 1, 3, 3}, 0},
      // Quaternions.
      {"return xyzw(Root.Vector4.CreateLookAt(V3(1, 2, 3), V3(1, 2, 3), V3(0, 1, 0)))", {0, 0, 0, 1}, 0},
      {"return xyzw(Root.Vector4.CreateStandardOrientation(0))", {0, 0, 0, 1}},
      {"return xyzw(Root.Vector4.CreateStandardOrientation(6))", {0, 0, 0, 1}, 0},
      {"return xyzw(Root.Vector4.CreateStandardOrientation(1))", {0, 0, 1, 0}},
      {"local q = V4(0, 0, 0.7071068, 0.7071068) return xyzw(q:Flipped(0))", {0, 0, 0.7071068, 0.7071068}, 1e-7},
      {"return xyz(Root.Vector4.CreateAnglesXYZDeg(V3(0, 0, 90)):TransformDirection(V3(1, 0, 0)))", {0, 1, 0}},
      {"return xyz(V4(0, 0, 0, 1):OffsetPosition(V3(1, 2, 3), 5))", {6, 2, 3}},
      {"return xyz(Root.Vector4.CreatePlaneNormal(V3(0, 0, 2), V3(0, 0, 1)):PlaneProject(V3(4, 5, 9)))", {4, 5, 2}},
      {"return xyz(Root.Vector4.CreateAnglesXYZ(V3(0.5, 0, 0)).AnglesXYZ)", {0.5, 0, 0}},
      {"return Root.Vector4.AngleDifferenceQuaternion(V4(0, 0, 0, 1), V4(1, 0, 0, 0), 1)", {kPi}},
      {"return Root.Vector4.AngleDifferenceQuaternion(V4(0, 0, 0, 1), V4(1, 0, 0, 0))", {kPi}},
      // Sixty degrees apart: (1 - d^2) pi approximately, the angle exactly;
      // the flag reads a Lua boolean as 1 and 0 do.
      {"local q, r = V4(0, 0, 0, 1), V4(0.5, 0, 0, 0.8660254)"
       " return Root.Vector4.AngleDifferenceQuaternion(q, r, true), Root.Vector4.AngleDifferenceQuaternion(q, r, 1),"
       " Root.Vector4.AngleDifferenceQuaternion(q, r, false), Root.Vector4.AngleDifferenceQuaternion(q, r, 0)",
       {kPi / 4, kPi / 4, kPi / 3, kPi / 3}},
      {"local q = V4(0.1, 0.2, 0.3, 0.9) return Root.Vector4.AngleDifferenceQuaternion(q, q),"
       " Root.Vector4.AngleDifferenceQuaternion(q, q, 0)",
       {0, 0},
       1e-3},
  });
}

// The mirrored rotation keeps forward and up mirrored on every axis by default.
TEST_F(MathBindings, FlippedMirrorsAllThreeAxesByDefault) {
  // Both calls use the same quaternion in one chunk, so the first four numbers come from the
  // default and the last four from 7, which is 1 + 2 + 4, a bit for each axis.
  const std::vector<double> all =
      Numbers("local q = Root.Vector4.CreateAnglesXYZDeg(V3(10, 20, 30)) return xyzw(q:Flipped()), xyzw(q:Flipped(7))");
  // The loop reads up to index 7, so the test must stop here if a number is missing.
  ASSERT_EQ(all.size(), 8u);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(all[i], all[i + 4]);
}

// The factor is the DPI over 96: 144 / 96 = 1.5, so (10, 20) becomes (15, 30) and unscaling
// divides by it again. A rectangle scales its position as well as its size.
TEST_F(MathBindings, DpiScalingOfVectorsAndRectangles) {
  Root::SystemInfo::Set_Dpi(144);
  ExpectAll({
      {"return xy(V2(10, 20).ScaleDpi), xy(V2(15, 30).UnscaleDpi)", {15, 30, 10, 20}},
      {"return rect(R(2, 4, 6, 8).ScaleDpi), rect(R(3, 6, 9, 12).UnscaleDpi)", {3, 6, 9, 12, 2, 4, 6, 8}},
  });
  // No display set a DPI: 96.
  Root::SystemInfo::Set_Dpi(0);
  Expect({"return xy(V2(10, 20).ScaleDpi), rect(R(2, 4, 6, 8).UnscaleDpi)", {10, 20, 2, 4, 6, 8}});
}

// Without the flag a rectangle contains a point on its right edge but not one at its lowest or
// highest Y; with the flag it contains those too. Rectangles that only touch do not intersect,
// while touching boxes do. Made from a position and a size, a negative size is turned round: X 10
// with width -4 becomes X 6 with width 4. Made from a size alone, it stays negative.
TEST_F(MathBindings, RectanglesAndBoxes) {
  // Expanding takes the union: 0 to 10 with 20 to 25 gives width 25, and Y from -5 to 10 gives
  // height 15. It changes the rectangle in place and returns nothing, hence the count 0. With its
  // flag set, ExpandBox takes over the other box instead. TransformPosition maps a fraction into
  // the rectangle: 100 + 0.5 * 200 = 200. Given a source rectangle, it first finds the fraction
  // there: 5 of 10 is 0.5, so 100 + 0.5 * 20 = 110.
  ExpectAll({
      {"local r = R(0, 0, 10, 10) return r:ContainsVector(V2(10, 5)), r:ContainsVector(V2(5, 10)),"
       " r:ContainsVector(V2(5, 0)), r:ContainsVector(V2(5, 10), 1), r:ContainsVector(V2(5, 0), 1)",
       {1, 0, 0, 1, 1},
       0},
      // A Lua boolean is a flag like 1 and 0.
      {"local r = R(0, 0, 10, 10) return r:ContainsVector(V2(5, 10), true), r:ContainsVector(V2(5, 10), false)",
       {1, 0},
       0},
      // The box tests Z as well.
      {"local b = B(0, 0, 0, 10, 10, 10) return b:ContainsVector(V3(5, 5, 100)), b:ContainsVector(V3(5, 5, 5)),"
       " b:ContainsVector(V3(5, 10, 5), true)",
       {0, 1, 1},
       0},
      {"return R(0, 0, 10, 10):IntersectRect(R(10, 0, 5, 5)), R(0, 0, 10, 10):IntersectRect(R(9, 0, 5, 5))", {0, 1}, 0},
      {"return B(0, 0, 0, 10, 10, 10):IntersectBox(B(10, 0, 0, 5, 5, 5))", {1}, 0},
      {"return rect(Root.Rect._New3(V2(10, 10), V2(-4, 6))), rect(Root.Rect._New4(V2(-4, 6)))",
       {6, 10, 4, 6, 0, 0, -4, 6},
       0},
      {"return box(Root.Box._New3(V3(1, 2, 3), V3(-1, 2, -3))), box(Root.Box._New4(V3(4, 5, 6)))",
       {0, 2, 0, 1, 2, 3, 0, 0, 0, 4, 5, 6},
       0},
      {"local r = R(0, 0, 10, 10) local n = select('#', r:ExpandRect(R(20, -5, 5, 5))) return n, rect(r)",
       {0, 0, -5, 25, 15},
       0},
      {"local b = B(0, 0, 0, 10, 10, 10) b:ExpandBox(B(1, 1, 1, 2, 2, 2), true) return box(b)", {1, 1, 1, 2, 2, 2}, 0},
      {"local b = B(0, 0, 0, 10, 10, 10) b:ExpandBox(B(1, 1, 1, 2, 2, 2), 1) return box(b)", {1, 1, 1, 2, 2, 2}, 0},
      {"local b = B(0, 0, 0, 1, 1, 1) b:ExpandBox(B(5, 5, 5, 1, 1, 1)) return box(b)", {0, 0, 0, 6, 6, 6}, 0},
      {"return xy(R(100, 100, 200, 50):TransformPosition(V2(0.5, 0.5)))", {200, 125}, 0},
      {"return xy(R(100, 100, 20, 40):TransformPosition(V2(5, 5), R(0, 0, 10, 10)))", {110, 120}, 0},
      {"return rect(R(10, 20, 100, 50):Portioned(R(0.5, 0, 0.5, 1)))", {60, 20, 50, 50}, 0},
      {"local r = RI(1, 2, 3, 4) return xy(r.Center), r.Right, xy(r.BottomRight), xy(r.Size)",
       {2.5, 4, 4, 4, 6, 3, 4},
       0},
      {"local b = B(1, 2, 3, 4, 5, 6) return b.Front, b.Back, xyz(b.Center), xyz(b.Size)",
       {3, 9, 3, 4.5, 6, 4, 5, 6},
       0},
  });
}

// Vectors multiply from the left, so a translation sits in M41 to M43 and moves to M14 to M34 when
// transposed. Multiply applies its first argument first: translating by (1, 2, 3) and then scaling
// by the same gives 1, 4 and 9. Directions ignore the translation. IsIdentity compares exactly, so
// 1.0000001 in one element is enough to fail it.
TEST_F(MathBindings, Matrices) {
  // A transformed position whose W comes out as 0 gives the zero vector instead of dividing by it.
  // For the perspective, near and far are 2 and 2 + 8 = 10 when both are given as 0, so M33 is 10
  // / 8, M43 is -2 * 10 / 8 and M11 is 2 * 2 / 2 = 2. With 1 and 3 given, they are 3 / 2 and -1 *
  // 3 / 2.
  ExpectAll({
      {"local m = Root.Matrix4x4._New() local n = Root.Matrix4x4._New() n.M44 = 1.0000001"
       " return m.IsIdentity, n.IsIdentity, m:_Branch_IsIdentity()",
       {1, 0, 1},
       0},
      {"local t = Mat.CreateTranslation(V3(10, 20, 30))"
       " return xyz(t:TransformPosition(V3(1, 2, 3))), xyz(t:TransformDirection(V3(1, 2, 3)))",
       {11, 22, 33, 1, 2, 3},
       0},
      {"local m = Mat.CreateIdentity() m.M44 = 0 return xyz(m:TransformPosition(V3(1, 2, 3)))", {0, 0, 0}, 0},
      {"return xyz(Mat.CreateScaling(V3(1, 2, 3)).Inverted:TransformPosition(V3(1, 2, 3)))", {1, 1, 1}},
      {"local m = Mat.CreateTranslation(V3(1, 2, 3)).Transposed return m.M14, m.M24, m.M34, m.M41", {1, 2, 3, 0}, 0},
      {"return xyzw(Mat.CreateIdentity():TransformVector(V4(1, 2, 3, 4)))", {1, 2, 3, 4}, 0},
      {"local m = Mat.Multiply(Mat.CreateTranslation(V3(1, 2, 3)), Mat.CreateScaling(V3(1, 2, 3)))"
       " return m.M41, m.M42, m.M43",
       {1, 4, 9},
       0},
      // Up (0, 0, 1) along the view: (0, -1, 0) takes its place.
      {"local m = Mat.CreateLookAt(V3(0, 0, 0), V3(0, 0, 5), V3(0, 0, 1)) return m.M11, m.M21, m.M31, m.M33",
       {-1, 0, 0, 1}},
      // Up (0, 1, 0) along the view stays: x is the zero vector.
      {"local m = Mat.CreateLookAt(V3(0, 0, 0), V3(0, 5, 0), V3(0, 1, 0)) return m.M11, m.M21, m.M31", {0, 0, 0}, 1e-9},
      // Near = far = 0: the depth range of the box, front 2 and back 10.
      {"local m = Mat.CreatePerspectiveOffCenter(B(-1, -1, 2, 2, 2, 8), 0, 0) return m.M33, m.M43, m.M11",
       {10. / 8., -20. / 8., 2}},
      {"local m = Mat.CreatePerspectiveOffCenter(B(-1, -1, 2, 2, 2, 8), 1, 3) return m.M33, m.M43", {1.5, -1.5}},
  });
}

TEST_F(MathBindings, ProjectionInfoAndUnprojectionOntoAPlane) {
  // The matrix field is the instance's own: writing through it changes it.
  Expect(
      {"local info = Root.MatrixProjectionInfo._New() local m = info.Matrix m.M41 = 5"
       " return info.Matrix.M41, info:_Get_Matrix().M41",
       {5, 5},
       0});
  // Numbers puts these lines in front of every later chunk of this test, so info and plane are
  // made anew for each case. They come after the first check, which makes an info of its own. The
  // plane is the set of points with Z = 0.5.
  mSetup =
      "local info = Root.MatrixProjectionInfo._New() info.Viewport = R(0, 0, 100, 100) info.ViewportMinZ = 0"
      " info.ViewportMaxZ = 1 info.Matrix = Mat.CreateIdentity() local plane = V4(0, 0, 1, -0.5) ";
  // With an identity matrix the visible range -1 to 1 fills the viewport: X 0 lands at 50 and X 1
  // at 100. Y runs the other way, so the screen point (100, 0) is (1, 1) on the plane. A maximum
  // distance of 0 gives the same result as leaving it out.
  ExpectAll({
      {"return xyz(Mat.VectorProject(info, V3(0, 0, 0.5)))", {50, 50, 0.5}},
      {"return xyz(Mat.VectorUnproject(info, V3(50, 50, 0.5)))", {0, 0, 0.5}},
      // Three arguments: no clamp; a maximum distance pulls the hit back.
      {"return xyz(Mat.VectorUnprojectPlane(info, V2(100, 0), plane))", {1, 1, 0.5}},
      {"return xyz(Mat.VectorUnprojectPlane(info, V2(100, 0), plane, 0))", {1, 1, 0.5}},
  });
}

// Packed words reach Lua as signed 32-bit numbers: all bits set reads as -1, and -2130771968 is
// 0x80ff0000, so alpha 128 and red 255. Channels given as integers keep their low byte: 256
// becomes 0 and 300 becomes 44. Add and Subtract stop at the ends instead, while Lerp with factor
// 2 wraps: 400 - 256 = 144. Conversion from floats clamps and cuts, so 2 gives 255 and 0.5 gives
// 127.
TEST_F(MathBindings, Colours) {
  ExpectAll({
      {"return rgba(C(10, 20, 30)), rgba(C(256, 0, 0, 0))", {10, 20, 30, 255, 0, 0, 0, 0}, 0},
      {"return rgba(H(0.5, 0.5, 0.5))", {0.5, 0.5, 0.5, 1}, 0},
      {"local c = Root.Color._New() return c.ABGR, c.ARGB, c.Value", {-1, -1, -1}, 0},
      {"local c = C(1, 2, 3, 4) return c.ABGR, c.ARGB, c.Value", {0x04030201, 0x04010203, 0x04010203}, 0},
      {"local c = C(9, 200, 3, 4) return c.Brightness, c.Chroma, c.Saturation", {0, 0, 0}, 0},
      {"return rgba(Root.Color.Add(C(200, 0, 0, 255), C(100, 0, 0, 255)))", {255, 0, 0, 255}, 0},
      {"return rgba(Root.Color.Subtract(C(0, 0, 0, 0), C(1, 1, 1, 1)))", {0, 0, 0, 0}, 0},
      {"return Root.Color.Average(C(1, 1, 1, 1), C(2, 2, 2, 2)).Red", {1}, 0},
      {"return rgba(Root.Color.Blend(C(0, 0, 0, 255), C(255, 255, 255, 0)))", {0, 0, 0, 255}, 0},
      {"return rgba(Root.Color.Blend(C(0, 0, 0, 255), C(255, 255, 255, 255)))", {255, 255, 255, 255}, 0},
      {"return Root.Color.Lerp(C(0, 0, 0, 0), C(200, 0, 0, 0), 0.5).Red,"
       " Root.Color.Lerp(C(0, 0, 0, 0), C(200, 0, 0, 0), 2).Red",
       {100, 144},
       0},
      // LerpRange with only a value maps it onto itself; a zero source width
      // gives the target low in that channel.
      {"return rgba(Root.Color.LerpRange(C(1, 2, 3, 4))), rgba(Root.ColorHDR.LerpRange(H(0.1, 0.2, 0.3, 0.4)))",
       {1, 2, 3, 4, 0.1, 0.2, 0.3, 0.4}},
      {"return rgba(Root.Color.LerpRange(C(5, 5, 5, 5), C(7, 0, 0, 0), C(7, 255, 255, 255), C(9, 0, 0, 0)))",
       {9, 5, 5, 5},
       0},
      {"return rgba(Root.Color._New4(H(2, -1, 0.5, 1)))", {255, 0, 127, 255}, 0},
      {"return rgba(Root.Color._New5(-2130771968)), rgba(Root.Color._New3(C(1, 2, 3, 4), 300))",
       {255, 0, 0, 128, 1, 2, 3, 44},
       0},
      {"local h = H(0.1, 0.2, 0.3, 0.4) return h:_Size_Array(), h:_GetBackAt_Array(0), h:_GetAt_Array(1), h.Array[3]",
       {4, 0.4, 0.2, 0.3}},
      {"return rgba(Root.ColorHDR._New4(C(255, 0, 51, 255))), rgba(Root.ColorHDR.Modulate(H(0.5, 1, 2, 1), H(2, 2, 2, "
       "1)))",
       {1, 0, 0.2, 1, 1, 2, 4, 1}},
  });
}

TEST_F(MathBindings, MathFunctions) {
  // RoundPower2 goes up to the next power, 5 to 8 and 1000 to 1024, and gives 0 for zero and for
  // negative input. The text checks accept an empty string. IsInteger allows a blank in front but
  // none behind, and no hexadecimal. The random functions are called with equal bounds, or with a
  // deviation of 0, because only then is the result known in advance.
  ExpectAll({
      {"return M.Round(7), M.RoundDown(7.9), M.RoundUp(7.1), M.Round(7, 5), M.Round(7.5, 5), M.Round(-2.5)",
       {7, 7, 8, 5, 10, -3},
       0},
      {"return M.RoundInt(7.5), M.RoundDownInt(-0.5), M.RoundUpInt(10.1, 5), M.RoundUpInt(1.6, 1)", {8, -1, 15, 2}, 0},
      {"return M.RoundIntInt(7), M.RoundIntInt(7, 2), M.RoundDownIntInt(7, 2), M.RoundUpIntInt(7, 2)", {7, 8, 6, 8}, 0},
      {"return M.GCD(12, 18, 0), M.GCD(12, 18, 99), M.GCD(0, -5, 0), M.GCD(7.5, 5, 0)", {6, 6, 5, 2.5}, 0},
      {"return M.LCM(4, 6, 0), M.LCM(-4, 6, 0), M.LCM(0, 0, 0)", {12, -12, kNaN}, 0},
      {"return M.GCD(1/0, 5, 0), M.GCD(0/0, 5, 0), M.LCM(1/0, 5, 0), M.LCM(4, 0/0, 0)", {kNaN, kNaN, kNaN, kNaN}},
      {"return M.LerpRange(5, 0, 10, 100, 200), M.LerpRange(20, 0, 10, 100, 200), M.Lerp(1, 3, 2)", {150, 300, 5}, 0},
      {"return M.RoundPower2(1), M.RoundPower2(0), M.RoundPower2(5), M.RoundPower2(1000), M.RoundPower2(-8)",
       {1, 0, 8, 1024, 0},
       0},
      {"return M.IsInteger('42'), M.IsInteger(' -7'), M.IsInteger(''), M.IsInteger('4.2'), M.IsInteger('42 '),"
       " M.IsInteger('0x10')",
       {1, 1, 1, 0, 0, 0},
       0},
      {"return M.IsNumeric('1e3'), M.IsNumeric('-.5'), M.IsNumeric(''), M.IsNumeric('1,5'), M.IsNumeric('abc')",
       {1, 1, 1, 0, 0},
       0},
      {"return M.Pi, M._Get_Pi(1, 2), M.ToDegrees(M.Pi), M.ToRadians(180)", {kPi, kPi, 180, kPi}, 1e-4},
      {"return M.RandomInt(3, 3), M.RandomLong(-4, -4), M.DeviateExp(2, 0)", {3, -4, 2}, 1e-9},
  });
}

// Reversed bounds still give a value between the two.
TEST_F(MathBindings, RandomNumbersStayInsideTheirBounds) {
  // The engine is shared by the whole program. A fixed seed makes the draws repeatable, so the
  // check that every face turns up cannot fail by chance from one run to the next.
  gRandomEngine.seed(5);
  const std::vector<double> values = Numbers(
      "local t = {} for i = 1, 200 do t[#t + 1] = M.RandomInt(1, 6) end"
      " for i = 1, 50 do t[#t + 1] = M.RandomInt(6, 1) t[#t + 1] = M.RandomLong(6, 1) end"
      " return table.unpack(t)");
  // 200 draws with the bounds in order and 50 rounds of two with them reversed make 300.
  ASSERT_EQ(values.size(), 300u);
  // Indexed by the face itself, 1 to 6; slot 0 stays unused.
  bool seen[7] = {};
  for (double v : values) {
    // Has to stop the test on a bad value, because the next line uses it as an index into seen.
    ASSERT_TRUE(v >= 1 && v <= 6 && v == std::floor(v)) << v;
    seen[static_cast<int>(v)] = true;
  }
  for (int face = 1; face <= 6; ++face) EXPECT_TRUE(seen[face]) << face;
  // With equal bounds the result may be the bound or the very next double above it, and nothing
  // else.
  for (double v : Numbers("local t = {} for i = 1, 50 do t[#t + 1] = M.RandomDouble(2, 2) end return table.unpack(t)"))
    EXPECT_TRUE(v == 2 || v == std::nextafter(2.0, 3.0)) << v;
}

// The rounded quotient times the step saturates at the ends of the 32-bit
// range, and a quotient that is no number gives 0.
TEST_F(MathBindings, IntegerRoundingSaturates) {
  // 3e9 by 2 is 1.5e9 steps, and times 2 that is past the top, so the result is 2147483647. With
  // integers, 2147483647 / 2 = 1073741823.5 rounds to 1073741824, whose double is one too large
  // and is held at the top too. -2147483648 by 2 divides evenly and just fits. A negative step can
  // turn the sign: 3e9 by -1 ends at the top. A step of 0 gives 0 whatever the value.
  ExpectAll({
      {"return M.RoundInt(3e9, 2), M.RoundDownInt(-3e9, 1), M.RoundUpInt(3e9, -1), M.RoundInt(1e300, 7)",
       {kIntMax, kIntMin, kIntMax, kIntMax},
       0},
      {"return M.RoundInt(5, 0), M.RoundDownInt(0, 0), M.RoundUpInt(0/0), M.RoundIntInt(7, 0), M.RoundUpIntInt(0, 0)",
       {0, 0, 0, 0, 0},
       0},
      {"return M.RoundIntInt(2147483647, 2), M.RoundUpIntInt(-2147483648, 2), M.RoundDownIntInt(2147483647, -2)",
       {kIntMax, kIntMin, kIntMax},
       0},
  });
}

// Calls with a wrong number or kind of arguments, and the message each must raise. A call with a
// colon does not count the object itself: ContainsVector() reports 0 arguments. The last entry has
// the right count but a Vector2 where a Vector3 belongs.
const struct {
  const char* code;
  // Looked for anywhere in the raised message, so an entry may leave out the end of the sentence.
  const char* message;
} kCountErrors[] = {
    {"M.RoundDownIntInt(7)", "Function 'Root::Math::RoundDownIntInt' expected 2 argument(s), but 1 was provided."},
    {"M.Round(1, 2, 3)", "Function 'Root::Math::Round' expected 1 to 2 arguments, but 3 was provided."},
    {"M.GCD(1, 2)", "Function 'Root::Math::GCD' expected 3 argument(s), but 2 was provided."},
    {"Root.Vector3.Add(V3(1, 2, 3))", "Function 'Root::Vector3::Add' expected 2 argument(s), but 1 was provided."},
    {"V4(1, 2)", "Function 'Root::Vector4::_New2' expected 3 to 4 arguments, but 2 was provided."},
    {"R(0, 0, 1, 1):ContainsVector()", "Function 'Root::Rect::ContainsVector' expected 1 to 2 arguments, but 0"},
    {"Root.Color.LerpRange()", "Function 'Root::Color::LerpRange' expected 1 to 5 arguments, but 0 was provided."},
    {"Mat.VectorUnprojectPlane(1, 2)", "Function 'Root::Matrix4x4::VectorUnprojectPlane' expected 3 to 4 arguments"},
    {"Root.Vector3.Add(V2(1, 2), V3(1, 2, 3))",
     "Value of type 'Root.Vector3' expected; found: Class__NewCPtr__Root__Vector2"},
};

TEST_F(MathBindings, CountAndKindErrorsAreRaised) {
  for (const auto& c : kCountErrors) {
    // This does not go through Numbers, so the prelude is added here; without it V3, M and the
    // other short names would be nil and raise a different error. The String is needed because two
    // character pointers cannot be added.
    const String message = Error(kPrelude + String(c.code));
    EXPECT_NE(message.find(c.message), String::npos) << c.code << ": " << message;
  }
}

// Every result is a value of its own: changing it changes no argument.
TEST_F(MathBindings, ResultsAreNewValues) {
  // Each chunk changes the result and then reads the argument. Adding zero, scaling by 1, flipping
  // no axis and taking the whole portion give results equal to the argument, where handing back
  // the argument itself would pass a check of values alone.
  ExpectAll({
      {"local a = V3(1, 2, 3) local b = V3(0, 0, 0) local s = Root.Vector3.Add(a, b) s.X = 99 return a.X, b.X",
       {1, 0},
       0},
      {"local a = V2(1, 2) local n = a.OnlyX n.X = 99 local c = Root.Vector2.Scale(a, 1) c.Y = 99 return xy(a)",
       {1, 2},
       0},
      {"local q = V4(0, 0, 0, 1) local f = q:Flipped(0) f.W = 5 return q.W", {1}, 0},
      {"local r = R(1, 2, 3, 4) local s = r:Portioned(R(0, 0, 1, 1)) s.X = 99 return r.X", {1}, 0},
  });
}

}  // namespace
}  // namespace tavtest
