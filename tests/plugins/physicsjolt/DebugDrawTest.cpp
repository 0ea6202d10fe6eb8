// Debug drawing of the 3D back-end on real Bullet into a recording render
// context: the drawer's batches, the bodies' shapes under their model
// matrices on an OpenGL renderer, what happens without one, and a missing
// render context from C++ and from Lua.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "PhysicsJoltFixture.h"
#include "kit/LogCapture.h"
#include "plugins/game/GameLuaHost.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/gui/render/Renderer.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/physicsjolt/DebugDrawer.h"

namespace tavtest {
namespace debug_draw {

using Game::Enum_PhysicsType;
using PhysicsJolt::Batch;
using PhysicsJolt::DebugDrawer;
using Root::Matrix4x4;
using Root::Vector3;
using Root::Vector4;
using TAV::StrongPtr;

// The 3D paths and texts drawn into it, each path with the world matrix of
// the OpenGL renderer at the time (when there is one).
class RecordingDebugContext : public GUI::RenderContext {
 public:
  struct Path {
    std::vector<Vector3> points;
    // Address of the list that was passed in, kept for comparing identity and not for reading. Two
    // draws of one batch give the same address, while the copied points would look alike even for
    // two equal batches.
    const Points3D* drawn;
    Root::Color color;
    bool segments;
    // False when no OpenGL renderer was active during the call. The world field then holds a
    // default matrix and says nothing about where the path was placed.
    bool placed;
    Matrix4x4 world;
  };
  struct Text {
    String text;
    Root::Rect rect;
    Root::Color color, background;
    bool font;
  };
  std::vector<Path> paths;
  std::vector<Text> texts;

  void Func_Draw3DPath(const Points3D& points, const Root::Color& color, bool segments) override {
    // The matrix has to be read during the call: the bodies' drawing changes it and sets it back
    // afterwards, so a test that read it later would get the marker instead.
    const StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
    paths.push_back({std::vector<Vector3>(points.begin(), points.end()), &points, color, segments,
                     static_cast<bool>(renderer), renderer ? renderer->Get_MatrixWorld() : Matrix4x4()});
  }
  void Func_DrawText(const String& text, const Root::Rect& rect, const Root::Color& color,
                     const Root::Color& background, const StrongPtr<Root::Font>& font) override {
    // The font is reduced to whether one was given, so the record keeps no reference to it.
    texts.push_back({text, rect, color, background, static_cast<bool>(font)});
  }
};

bool SameColor(const Root::Color& a, const Root::Color& b) {
  return a.m_Red == b.m_Red && a.m_Green == b.m_Green && a.m_Blue == b.m_Blue && a.m_Alpha == b.m_Alpha;
}

// The smallest box around the path's points as the world matrix places them.
struct Bounds {
  // The box starts inside out, so the first point replaces both corners. A path without points
  // stays at low 1e9 and high -1e9, which fails a comparison with real bounds instead of passing
  // by chance.
  Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
};
// Uses the matrix stored with the path, not the renderer's present one, so it gives the right
// answer after the draw has ended.
Bounds PlacedBounds(const RecordingDebugContext::Path& path) {
  Bounds b;
  for (const Vector3& p : path.points) {
    const Vector3 w = path.world.Func_TransformPosition(p);
    b.low = Vector3(std::min(b.low.m_X, w.m_X), std::min(b.low.m_Y, w.m_Y), std::min(b.low.m_Z, w.m_Z));
    b.high = Vector3(std::max(b.high.m_X, w.m_X), std::max(b.high.m_Y, w.m_Y), std::max(b.high.m_Z, w.m_Z));
  }
  return b;
}
void ExpectBounds(const Bounds& b, const Vector3& low, const Vector3& high, const char* what) {
  // Turning and moving points in floats leaves small rounding errors, so each side of the box is
  // compared with a tolerance instead of exactly.
  constexpr float kNear = 1e-4f;
  EXPECT_NEAR(b.low.m_X, low.m_X, kNear) << what;
  EXPECT_NEAR(b.low.m_Y, low.m_Y, kNear) << what;
  EXPECT_NEAR(b.low.m_Z, low.m_Z, kNear) << what;
  EXPECT_NEAR(b.high.m_X, high.m_X, kNear) << what;
  EXPECT_NEAR(b.high.m_Y, high.m_Y, kNear) << what;
  EXPECT_NEAR(b.high.m_Z, high.m_Z, kNear) << what;
}

float Distance(const Vector3& a, const Vector3& b) {
  const float x = a.m_X - b.m_X, y = a.m_Y - b.m_Y, z = a.m_Z - b.m_Z;
  return std::sqrt(x * x + y * y + z * z);
}

// Fixture for the C++ tests: it adds a recording context to the physics set-up. The renderer is
// opt-in through UseOpenGLRenderer, because some tests need drawing to run without one.
class PhysicsJoltDraw : public PhysicsJoltAPI {
 protected:
  void SetUp() override {
    PhysicsJoltAPI::SetUp();
    mContext = TAV::NewObject<RecordingDebugContext>();
  }
  void TearDown() override {
    // The active renderer is a global, so it is emptied here to keep one test's renderer out of
    // the next. The fixture's own references go before the base class takes its part down, the
    // reverse of SetUp.
    GUI::g_ActiveRenderer = {};
    mRenderer = {};
    mContext = {};
    PhysicsJoltAPI::TearDown();
  }
  // An OpenGL renderer in "GUI.ActiveRenderer", its world matrix the marker.
  void UseOpenGLRenderer() {
    mRenderer = OpenGL::Renderer::Func__New();
    mRenderer->Set_MatrixWorld(Marker());
    GUI::g_ActiveRenderer = mRenderer;
  }
  // A translation far from where the tests put their bodies. If drawing left a body's matrix
  // behind, or multiplied onto this one, the comparison with the marker or the placed bounds would
  // show it.
  static Matrix4x4 Marker() { return Matrix4x4::Func_CreateTranslation(Vector3(100.f, 200.f, 300.f)); }

  StrongPtr<Game::Actor> Added(const StrongPtr<Game::Scene>& scene, std::vector<StrongPtr<Game::Shape>> shapes,
                               const Vector3& position, Enum_PhysicsType type = Enum_PhysicsType::E_Dynamic,
                               const Vector4& orientation = Vector4(0.f, 0.f, 0.f, 1.f)) {
    StrongPtr<Game::Actor> actor = Shaped("Drawn", std::move(shapes), position, type);
    // Position and orientation are both set before the actor joins the scene, so the body checked
    // below is found on an actor already in its final pose. The default orientation (0, 0, 0, 1)
    // is no rotation.
    actor->Set_RawOrientation(orientation);
    scene->Func__Add_Children(actor);
    EXPECT_TRUE(PhysicsJolt::Physics::BodyOf(*actor));
    return actor;
  }

  StrongPtr<OpenGL::Renderer> mRenderer;
  StrongPtr<RecordingDebugContext> mContext;
};

// ---- The drawer's batches ----

TEST_F(PhysicsJoltDraw, TrianglesAndIndexedVerticesBecomeLinePairsInOrder) {
  DebugDrawer drawer;
  drawer.mPhysics = mPhysics;
  const PhysicsJolt::DebugTriangle triangles[3] = {
      {{btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(0, 1, 0)}},
      {{btVector3(2, 0, 0), btVector3(3, 0, 0), btVector3(2, 1, 0)}},
      {{btVector3(0, 0, 5), btVector3(0, 1, 5), btVector3(1, 1, 5)}},
  };
  const Batch fromTriangles = drawer.CreateTriangleBatch(triangles, 3);
  // Three triangles of three edges with two points each make 18. This is an ASSERT because the
  // loop below indexes up to point 17.
  ASSERT_EQ(fromTriangles->mPoints.size(), 18);
  for (int t = 0; t < 3; ++t) {
    const btVector3* c = triangles[t].mCorners;
    // The edges of one triangle as separate pairs: 0-1, 1-2 and 2-0. The last pair closes the
    // outline, and each corner therefore appears twice.
    const btVector3 expected[6] = {c[0], c[1], c[1], c[2], c[2], c[0]};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(fromTriangles->mPoints[t * 6 + i], Vector3(expected[i].x(), expected[i].y(), expected[i].z()))
          << "triangle " << t << " point " << i;
  }

  // A quad of two triangles: 0, 1, 2 and 0, 2, 3.
  const btVector3 vertices[4] = {btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(1, 1, 0), btVector3(0, 1, 0)};
  const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
  const Batch quad = drawer.CreateTriangleBatch(vertices, 4, indices, 6);
  const std::vector<Vector3> quadPoints(quad->mPoints.begin(), quad->mPoints.end());
  // The indices are resolved to points, and shared edges are not merged: the diagonal between (0,
  // 0, 0) and (1, 1, 0) closes the first triangle and opens the second, so 6 indices give 12
  // points.
  EXPECT_EQ(quadPoints, (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 0, 0},
                                               {0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}}));
  // The drawer keeps no reference of its own to a batch it has built, so the caller's is the sole
  // one.
  EXPECT_EQ(quad->RefCount(), 1u);
}

TEST_F(PhysicsJoltDraw, ABatchFromNoDataIsTheSharedEmptyBatchWithOneMoreReference) {
  DebugDrawer drawer;
  drawer.mPhysics = mPhysics;
  // Bound by reference, so looking at the shared batch does not itself raise the count that is
  // measured below.
  const Batch& empty = drawer.EmptyBatch();
  // Six points at the origin are one triangle of no size in the same line-pair form, so the empty
  // batch still has points to draw.
  ASSERT_EQ(empty->mPoints.size(), 6);
  for (const Vector3& p : empty->mPoints) EXPECT_EQ(p, Vector3());
  const btVector3 vertices[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
  const uint32_t indices[3] = {0, 1, 2};
  const PhysicsJolt::DebugTriangle triangle = {{vertices[0], vertices[1], vertices[2]}};
  struct NoData {
    const char* name;
    const btVector3* vertices;
    int vertexCount;
    const uint32_t* indices;
    int indexCount;
  };
  const NoData cases[] = {
      {"no vertices", nullptr, 3, indices, 3}, {"no vertex count", vertices, 0, indices, 3},
      {"no indices", vertices, 3, nullptr, 3}, {"no index count", vertices, 3, indices, 0},
  };
  // The count is taken relative to this value, since the drawer's own holding of the batch is part
  // of it.
  const uint32_t before = empty->RefCount();
  for (const NoData& c : cases) {
    // The batch lives for one pass of the loop. If its reference were not given back, the second
    // case would already see before + 2.
    const Batch batch = drawer.CreateTriangleBatch(c.vertices, c.vertexCount, c.indices, c.indexCount);
    EXPECT_EQ(batch.Get(), empty.Get()) << c.name;
    EXPECT_EQ(empty->RefCount(), before + 1) << c.name;
  }
  // A typed null: it picks the triangle overload, and it lets both tuples below have the same
  // type, which the braced list in the loop needs.
  const PhysicsJolt::DebugTriangle* const none = nullptr;
  for (const auto& [name, triangles, count] :
       {std::tuple{"no triangles", none, 1}, std::tuple{"a count of 0", &triangle, 0}}) {
    const Batch batch = drawer.CreateTriangleBatch(triangles, count);
    EXPECT_EQ(batch.Get(), empty.Get()) << name;
    EXPECT_EQ(empty->RefCount(), before + 1) << name;
  }
  EXPECT_EQ(empty->RefCount(), before);
}

// ---- Bodies ----

TEST_F(PhysicsJoltDraw, ABoxBodyDrawsItsEdgesUnderItsModelMatrixAndSetsTheWorldMatrixBack) {
  UseOpenGLRenderer();
  // A quarter turn about Y swaps the box's X and Z extents.
  const float half = std::sqrt(0.5f);
  // The quaternion of a turn by 90 degrees about Y is (0, sin 45, 0, cos 45), and both values are
  // the square root of 0.5.
  Added(mScene, {Box(Vector3(2.f, 4.f, 6.f))}, Vector3(1.f, 2.f, 3.f), Enum_PhysicsType::E_Dynamic,
        Vector4(0.f, half, 0.f, half));
  LogCapture log;
  mPhysics->Func_DrawDebug(mContext);
  ASSERT_EQ(mContext->paths.size(), 1u);
  const RecordingDebugContext::Path& path = mContext->paths[0];
  EXPECT_TRUE(path.placed);
  EXPECT_TRUE(path.segments);
  EXPECT_TRUE(SameColor(path.color, PhysicsJolt::kDynamicBodyColor));
  // Twelve triangles, three edges each, in the box's own space.
  EXPECT_EQ(path.points.size(), 72u);
  // The points are the box's corners before the matrix is applied, so they lie at half of the size
  // 2, 4, 6 whatever the body's pose.
  for (const Vector3& p : path.points) {
    EXPECT_FLOAT_EQ(std::fabs(p.m_X), 1.f);
    EXPECT_FLOAT_EQ(std::fabs(p.m_Y), 2.f);
    EXPECT_FLOAT_EQ(std::fabs(p.m_Z), 3.f);
  }
  // After the turn the half extents 1, 2, 3 become 3, 2, 1. About the centre (1, 2, 3) that gives
  // X from -2 to 4, Y from 0 to 4 and Z from 2 to 4.
  ExpectBounds(PlacedBounds(path), Vector3(-2.f, 0.f, 2.f), Vector3(4.f, 4.f, 4.f), "turned box");
  EXPECT_EQ(mRenderer->Get_MatrixWorld(), Marker());
  EXPECT_EQ(log.Count(), 0u);

  // Drawn again: the same batch, not a new one.
  const RecordingDebugContext::Points3D* first = path.drawn;
  mPhysics->Func_DrawDebug(mContext);
  ASSERT_EQ(mContext->paths.size(), 2u);
  EXPECT_EQ(mContext->paths[1].drawn, first);
}

TEST_F(PhysicsJoltDraw, SpheresCapsulesAndEachBoxOfACompoundLieOnTheirShapes) {
  UseOpenGLRenderer();
  // The first argument is the diameter: 2 gives the radius 1 checked below. Without end points the
  // capsule has no length and is drawn as a sphere.
  Added(mScene, {Capsule(2.f)}, Vector3(0.f, 10.f, 0.f));
  Added(mScene, {Capsule(1.f, Vector3(0.f, -1.f, 0.f), Vector3(0.f, 1.f, 0.f))}, Vector3(5.f, 0.f, 0.f));
  const Vector3 unit(1.f, 1.f, 1.f);
  // Two shapes on one actor make a compound body, each box carrying its own offset from the actor.
  Added(mScene, {Box(unit, 0.f, Vector3(-2.f, 0.f, 0.f)), Box(unit, 0.f, Vector3(2.f, 0.f, 0.f))}, Vector3(0.f, -5.f, 0.f));
  mPhysics->Func_DrawDebug(mContext);
  // One path each for the sphere and the capsule and two for the compound, whose boxes are drawn
  // separately. The checks below rely on the paths coming in the order in which the bodies and
  // their shapes were added.
  ASSERT_EQ(mContext->paths.size(), 4u);
  for (const RecordingDebugContext::Path& path : mContext->paths) {
    EXPECT_TRUE(path.segments);
    EXPECT_FALSE(path.points.empty());
    // Triangles come as three line pairs, so a count that is not a multiple of 6 would mean a
    // broken outline.
    EXPECT_EQ(path.points.size() % 6, 0u);
  }
  // The sphere: radius 1 about (0, 10, 0).
  for (const Vector3& p : mContext->paths[0].points)
    EXPECT_NEAR(Distance(mContext->paths[0].world.Func_TransformPosition(p), Vector3(0.f, 10.f, 0.f)), 1.f, 1e-4f);
  // The capsule: radius 0.5 about the segment from (5, -1, 0) to (5, 1, 0).
  for (const Vector3& p : mContext->paths[1].points) {
    const Vector3 w = mContext->paths[1].world.Func_TransformPosition(p);
    // Clamping Y to the segment gives the nearest point on the axis. A point at the top, (5, 1.5,
    // 0), is measured from (5, 1, 0), and one on the side at Y 0.3 from (5, 0.3, 0); both must be
    // 0.5 away.
    const Vector3 nearest(5.f, std::clamp(w.m_Y, -1.f, 1.f), 0.f);
    EXPECT_NEAR(Distance(w, nearest), 0.5f, 1e-4f);
  }
  // The distance check alone would pass if part of the capsule were missing. The bounds show that
  // the points reach the full extent: 1 + 0.5 along Y and 0.5 to the sides.
  ExpectBounds(PlacedBounds(mContext->paths[1]), Vector3(4.5f, -1.5f, -0.5f), Vector3(5.5f, 1.5f, 0.5f), "capsule");
  // The two boxes, each at its own offset from the body.
  ExpectBounds(PlacedBounds(mContext->paths[2]), Vector3(-2.5f, -5.5f, -0.5f), Vector3(-1.5f, -4.5f, 0.5f), "left box");
  ExpectBounds(PlacedBounds(mContext->paths[3]), Vector3(1.5f, -5.5f, -0.5f), Vector3(2.5f, -4.5f, 0.5f), "right box");
}

TEST_F(PhysicsJoltDraw, EachMotionTypeHasItsOwnColour) {
  UseOpenGLRenderer();
  Added(mScene, {Box(Vector3(1.f, 1.f, 1.f))}, Vector3(0.f, 0.f, 0.f), Enum_PhysicsType::E_Static);
  // A controlled actor is a kinematic body and is expected in the kinematic colour.
  Added(mScene, {Box(Vector3(1.f, 1.f, 1.f))}, Vector3(3.f, 0.f, 0.f), Enum_PhysicsType::E_Controlled);
  Added(mScene, {Box(Vector3(1.f, 1.f, 1.f))}, Vector3(6.f, 0.f, 0.f), Enum_PhysicsType::E_Dynamic);
  mPhysics->Func_DrawDebug(mContext);
  ASSERT_EQ(mContext->paths.size(), 3u);
  const Root::Color expected[3] = {PhysicsJolt::kStaticBodyColor, PhysicsJolt::kKinematicBodyColor,
                                   PhysicsJolt::kDynamicBodyColor};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameColor(mContext->paths[i].color, expected[i])) << i;
  // If two of the constants were equal, the loop above could not tell a wrong colour from the
  // right one.
  EXPECT_FALSE(SameColor(expected[0], expected[1]));
  EXPECT_FALSE(SameColor(expected[1], expected[2]));
  EXPECT_FALSE(SameColor(expected[0], expected[2]));
}

TEST_F(PhysicsJoltDraw, WithoutAnOpenGLRendererTheBodiesAreSkippedAndLinesTrianglesAndTextsStillDrawn) {
  Added(mScene, {Box(Vector3(2.f, 2.f, 2.f))}, Vector3(1.f, 2.f, 3.f));
  struct RendererCase {
    const char* name;
    StrongPtr<GUI::Renderer> renderer;
  };
  // The second case has an active renderer that is not an OpenGL one, so a mere check for null
  // would not be enough to skip the bodies.
  const RendererCase cases[] = {{"no renderer", {}}, {"a plain GUI.Renderer", GUI::Renderer::Func__New()}};
  for (const RendererCase& c : cases) {
    GUI::g_ActiveRenderer = c.renderer;
    mContext->paths.clear();
    mContext->texts.clear();
    LogCapture log;
    // Besides showing that the bodies are skipped, this call gives the shared drawer its context:
    // the direct calls below draw into mContext because of it.
    mPhysics->Func_DrawDebug(mContext);
    EXPECT_TRUE(mContext->paths.empty()) << c.name;
    DebugDrawer& drawer = *PhysicsJolt::gDebugDrawer;
    // The four channels differ, so swapped or dropped ones would be noticed.
    drawer.DrawLine(btVector3(0, 0, 0), btVector3(1, 2, 3), Root::Color(1, 2, 3, 4));
    drawer.DrawTriangle(btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(0, 1, 0), Root::Color(5, 6, 7, 8));
    drawer.DrawText3D(btVector3(7, 8, 9), "label", Root::Color(9, 9, 9, 9), 12.f);
    ASSERT_EQ(mContext->paths.size(), 2u) << c.name;
    EXPECT_EQ(mContext->paths[0].points, (std::vector<Vector3>{{0, 0, 0}, {1, 2, 3}})) << c.name;
    // The points form a connected line here, unlike the batches, which are drawn as separate
    // segments.
    EXPECT_FALSE(mContext->paths[0].segments) << c.name;
    EXPECT_TRUE(SameColor(mContext->paths[0].color, Root::Color(1, 2, 3, 4))) << c.name;
    // The triangle's closed outline: all three edges.
    EXPECT_EQ(mContext->paths[1].points, (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}})) << c.name;
    EXPECT_FALSE(mContext->paths[1].segments) << c.name;
    EXPECT_TRUE(SameColor(mContext->paths[1].color, Root::Color(5, 6, 7, 8))) << c.name;
    ASSERT_EQ(mContext->texts.size(), 1u) << c.name;
    const RecordingDebugContext::Text& text = mContext->texts[0];
    EXPECT_EQ(text.text, "label");
    // X and Y of the position become the corner of the rectangle, Z is dropped and the size stays
    // 0. The position is not projected.
    EXPECT_EQ(text.rect, Root::Rect(7.f, 8.f, 0.f, 0.f)) << c.name;
    EXPECT_TRUE(SameColor(text.color, Root::Color(9, 9, 9, 9))) << c.name;
    EXPECT_TRUE(SameColor(text.background, Root::Color(0, 0, 0, 0))) << c.name;
    EXPECT_FALSE(text.font) << c.name;
    EXPECT_EQ(log.Count(), 0u) << c.name;
  }
}

TEST_F(PhysicsJoltDraw, TwoBackEndsDrawnInTurnEachGoToTheirOwnContext) {
  UseOpenGLRenderer();
  Added(mScene, {Box(Vector3(1.f, 1.f, 1.f))}, Vector3(0.f, 0.f, 0.f));
  const StrongPtr<PhysicsJolt::Physics> otherPhysics = PhysicsJolt::Physics::Func__New();
  const StrongPtr<Game::Scene> otherScene = Game::Scene::Func__New();
  // Scene and back-end are linked in both directions before an actor is added, so that the actor's
  // body goes into the second back-end.
  otherScene->m_Physics = otherPhysics;
  otherPhysics->m_Scene = otherScene;
  Added(otherScene, {Box(Vector3(1.f, 1.f, 1.f))}, Vector3(10.f, 0.f, 0.f));
  const StrongPtr<RecordingDebugContext> otherContext = TAV::NewObject<RecordingDebugContext>();

  mPhysics->Func_DrawDebug(mContext);
  otherPhysics->Func_DrawDebug(otherContext);
  // The first back-end draws again after the second, which shows that the drawer switches back to
  // the earlier context and does not just keep the latest one.
  mPhysics->Func_DrawDebug(mContext);
  ASSERT_EQ(mContext->paths.size(), 2u);
  ASSERT_EQ(otherContext->paths.size(), 1u);
  for (const RecordingDebugContext::Path& path : mContext->paths)
    ExpectBounds(PlacedBounds(path), Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f), "first back-end");
  // The bodies are 10 apart, so a box drawn by the wrong back-end would fall outside these bounds.
  ExpectBounds(PlacedBounds(otherContext->paths[0]), Vector3(9.5f, -0.5f, -0.5f), Vector3(10.5f, 0.5f, 0.5f),
               "second back-end");
}

TEST_F(PhysicsJoltDraw, AnEmptyRenderContextIsLoggedAtErrorAndNothingIsDrawn) {
  UseOpenGLRenderer();
  Added(mScene, {Box(Vector3(1.f, 1.f, 1.f))}, Vector3());
  // A valid draw comes first so that the drawer has had a context. Otherwise the check that
  // nothing reaches the earlier context would prove nothing.
  mPhysics->Func_DrawDebug(mContext);
  ASSERT_EQ(mContext->paths.size(), 1u);
  // The capture starts after the valid draw, so the count of 1 belongs to the call with the empty
  // context.
  LogCapture log;
  mPhysics->Func_DrawDebug({});
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: GUI.RenderContext"));
  // Not into the context of the call before either.
  EXPECT_EQ(mContext->paths.size(), 1u);
  EXPECT_EQ(mRenderer->Get_MatrixWorld(), Marker());
}

// ---- From Lua ----

class PhysicsJoltDrawLua : public GameLuaHost {
 protected:
  PhysicsJoltDrawLua()
      : GameLuaHost({{{"PhysicsJolt", PhysicsJolt::Preregister, PhysicsJolt::Register}, PhysicsJolt::Registrar}}) {}
};

TEST_F(PhysicsJoltDrawLua, DrawDebugOfNullLogsTheErrorAndTheScriptGoesOn) {
  LogCapture log;
  // The script ends by raising its own error, and Try returns that text. Getting 'went on' proves
  // that DrawDebug returned normally; an error raised by the call itself would have ended the
  // script earlier with another message.
  EXPECT_EQ(Try("local p = PhysicsJolt.Physics._New() p:DrawDebug(null) error('went on')"), "went on");
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: GUI.RenderContext"));
}

}  // namespace debug_draw
}  // namespace tavtest
