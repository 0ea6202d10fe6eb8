// Cameras: their defaults and stored keys, Overwrite and equality, and their
// application to the OpenGL renderer for one draw slot over the recording
// GL table: the clearing by kind (none in the HitTest phase), the orthogonal
// and perspective projections, eye, target and up with the view's values,
// and a headset's off-centre projection with the orientation clamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../opengl/RecordingGL.h"
#include "GameAPIFixture.h"
#include "base/serial/SerialXML.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/root/value/Matrix.h"

namespace tavtest {
namespace {

namespace k = platform::gl::constant;
using Game::ApplyCamera;
using Game::Camera;
using Game::CameraPlacement;
using Game::CameraViewValues;
using Clearing = GUI::Enum_CanvasClearing;
using Projection = Game::Enum_CameraProjection;
using Phase = OpenGL::Renderer::Enum_RenderPhase;
using Root::Matrix4x4;
using Root::Vector3;
using Root::Vector4;
using TAV::StrongPtr;

// Streams print six significant digits by default, so vectors compared as text may differ by a
// last rounding step and still match.
std::string Text(const Vector3& v) {
  std::ostringstream out;
  out << v.m_X << "," << v.m_Y << "," << v.m_Z;
  return out.str();
}

// Reads sixteen floats in a row starting at m_M11, so it relies on the matrix keeping its cells
// next to each other as members, and the text follows that member order.
std::string Text(const Matrix4x4& m) {
  std::ostringstream out;
  const float* cells = &m.m_M11;
  for (int i = 0; i < 16; ++i) out << (i ? "," : "") << cells[i];
  return out.str();
}

// One GL call as name(arguments).
std::string Call(const char* name, std::vector<double> arguments) {
  // Expected and recorded calls both go through this function, so they are rounded to the same six
  // digits before they are compared as strings.
  std::ostringstream out;
  out << name << "(";
  for (size_t i = 0; i < arguments.size(); ++i) out << (i ? "," : "") << arguments[i];
  return out.str() + ")";
}

class GameCamera : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    mRenderer = OpenGL::Renderer::Func__New();
    mRenderer->Set_Viewport(Root::Rect(0.f, 0.f, 800.f, 600.f));
    mRenderer->m_ViewportMinZ = 32.f;
    mRenderer->m_ViewportMaxZ = 8192.f;
    mContext = OpenGL::RenderContext::Func__New();
    mCamera = Camera::Func__New();
  }
  // The camera, context and renderer are released before the base fixture takes down the API they
  // were made under.
  void TearDown() override {
    mCamera = {};
    mContext = {};
    mRenderer = {};
    GameAPI::TearDown();
  }
  // The GL calls of one application, each as name(arguments).
  std::vector<std::string> Apply(const CameraViewValues& view = {}, const CameraPlacement& placement = {},
                                 Camera* source = nullptr) {
    // Dropping earlier calls leaves just those of this application in the result. The renderer's
    // matrices and phase are not reset here, so a test that applies twice sees what the first
    // application left.
    mGL.calls.clear();
    // When a source camera is given, it receives the same source, destination, forward and up
    // vectors as the camera that is applied.
    ApplyCamera(*mCamera, placement, *mRenderer, mContext, view, source);
    std::vector<std::string> calls;
    for (const GLCall& call : mGL.calls) calls.push_back(Call(call.name.c_str(), call.arguments));
    return calls;
  }
  std::string Projected() const { return Text(mRenderer->Get_MatrixProjection()); }
  std::string Viewed() const { return Text(mRenderer->Get_MatrixView()); }

  RecordingGL mGL;
  StrongPtr<OpenGL::Renderer> mRenderer;
  StrongPtr<OpenGL::RenderContext> mContext;
  StrongPtr<Camera> mCamera;
};

TEST_F(GameCamera, ANewCameraIsOrthogonalClearsNothingAndProjectsTheViewportBetweenItsRanges) {
  const Camera& camera = *mCamera;
  EXPECT_EQ(camera.m_Clearing, Clearing::E_None);
  EXPECT_EQ(camera.m_Projection, Projection::E_Orthogonal);
  // This is the default bit for bit, three float steps below the float nearest to half pi. The
  // steps here are about 1.19e-7, and three of them make the gap of 3.58e-7. EXPECT_FLOAT_EQ
  // accepts a difference of up to four steps, so the memcmp is what pins the exact value.
  const float fieldOfView = 1.570796012878418f;
  EXPECT_EQ(std::memcmp(&camera.m_FieldOfView, &fieldOfView, sizeof(float)), 0);
  EXPECT_FLOAT_EQ(std::nextafter(std::nextafter(std::nextafter(camera.m_FieldOfView, 2.f), 2.f), 2.f),
                  1.5707963705062866f);
  EXPECT_EQ(camera.m_RangeNear, 32.f);
  EXPECT_EQ(camera.m_RangeFar, 8192.f);
  EXPECT_EQ(camera.m_Distance, 600.f);
  EXPECT_FALSE(camera.m_VRForcePerspective);
  EXPECT_TRUE(camera.m_VRClampOrientation);
  EXPECT_TRUE(camera.m_BackgroundColor == Root::ColorHDR(0.f, 0.f, 0.f, 0.f));
  EXPECT_EQ(Text(camera.m_TargetOffset) + " " + Text(camera.m_VectorSource) + " " + Text(camera.m_VectorUp),
            "0,0,0 0,0,0 0,0,0");

  // Like every object that is never a body, a camera has physics off.
  EXPECT_EQ(camera.m_PhysicsType, Game::Enum_PhysicsType::E_Disabled);
  EXPECT_EQ(camera.m_PhysicsDensity + camera.m_PhysicsFriction + camera.m_PhysicsGravityFactor +
                camera.m_PhysicsMaximumVelocity + camera.m_PhysicsInertiaMultiplier,
            0.f);
  // The flags are joined with OR, so the result is zero only when each of the three is zero.
  EXPECT_EQ(static_cast<int>(camera.m_PhysicsRotate) | static_cast<int>(camera.m_PhysicsTranslate) |
                static_cast<int>(camera.m_PhysicsOrientation),
            0);
  EXPECT_FALSE(camera.m_PhysicsSolid || camera.m_PhysicsSweep || camera.m_PhysicsSleep);

  // Even with nothing to clear, the scissor test is switched on and off again around the empty
  // clearing.
  EXPECT_EQ(Apply(), (std::vector<std::string>{Call("glEnable", {k::SCISSOR_TEST}),
                                               Call("glDisable", {k::SCISSOR_TEST})}));
  EXPECT_EQ(Projected(), Text(Matrix4x4::Func_CreateOrtho(800.f, 600.f, 32.f, 8192.f)));
}

TEST_F(GameCamera, TheOrthogonalAreaIsTheViewportDividedByTheScale) {
  // Width and height are divided by their own axis: 800 / 2 = 400 and 600 / 4 = 150.
  mCamera->Set_Scale(Vector3(2.f, 4.f, 1.f));
  Apply();
  EXPECT_EQ(Projected(), Text(Matrix4x4::Func_CreateOrtho(400.f, 150.f, 32.f, 8192.f)));
  // The scale of 2 and 4 is still set, yet the expected aspect stays 800 / 600. A scaled area
  // would give 400 / 150, so the perspective projection takes the viewport unscaled.
  mCamera->m_Projection = Projection::E_Perspective;
  Apply();
  EXPECT_EQ(Projected(), Text(Matrix4x4::Func_CreatePerspectiveFov(mCamera->m_FieldOfView, 800.f / 600.f, 32.f,
                                                                    8192.f)));
  // A value outside the enumeration leaves the projection as it was.
  mCamera->m_Projection = static_cast<Projection>(7);
  // The perspective matrix of the previous step is replaced first, so a projection that was left
  // alone can be told from one that was computed again.
  mRenderer->Set_MatrixProjection(Matrix4x4());
  Apply();
  EXPECT_EQ(Projected(), Text(Matrix4x4()));
}

TEST_F(GameCamera, EyeTargetAndUpFollowPositionOffsetsAndTheViewsValues) {
  struct Case {
    const char* what;
    CameraViewValues view;
    CameraPlacement placement;
    Vector3 targetOffset;
    const char *eye, *target, *forward, *up;
  };
  const float turn = std::sqrt(0.5f);  // a quarter turn about Z
  // The target is the placement's position, or the view's focus in its place, plus the target
  // offset. The eye lies the default distance of 600 behind it, plus the view's last vector.
  // Placed at 10,20,30 with an offset of 0,0,5 the target is 10,20,35 and the eye's X is 10 - 600
  // = -590. The raised eye looks along 600,0,-100, whose length is about 608.276, which gives
  // 0.986394 and -0.164399.
  const Case cases[] = {
      {"at the origin", {}, {}, {}, "-600,0,0", "0,0,0", "1,0,0", "0,0,1"},
      {"a raised eye", {false, {}, {0.f, 0.f, 100.f}}, {}, {}, "-600,0,100", "0,0,0", "0.986394,0,-0.164399",
       "0,0,1"},
      {"placed and offset", {}, {{10.f, 20.f, 30.f}, {0.f, 0.f, 0.f, 1.f}}, {0.f, 0.f, 5.f}, "-590,20,35",
       "10,20,35", "1,0,0", "0,0,1"},
      {"focused freely", {true, {1.f, 2.f, 3.f}, {}}, {{10.f, 20.f, 30.f}, {0.f, 0.f, 0.f, 1.f}}, {}, "-599,2,3",
       "1,2,3", "1,0,0", "0,0,1"},
      {"turned about Z", {}, {{}, {0.f, 0.f, turn, turn}}, {}, "0,-600,0", "0,0,0", "0,1,0", "0,0,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mCamera->m_TargetOffset = c.targetOffset;
    // A new source for each case keeps vectors of the case before from passing the comparison
    // below.
    StrongPtr<Camera> source = Camera::Func__New();
    Apply(c.view, c.placement, source.get());
    // The quarter turn leaves tiny remainders where a component should be zero, and a negative
    // zero would print as -0. Both become plain 0 here before the text is compared.
    auto rounded = [](const Vector3& v) {
      auto r = [](float f) { return std::abs(f) < 1e-4f ? 0.f : std::round(f * 1e6f) / 1e6f; };
      return Text(Vector3(r(v.m_X), r(v.m_Y), r(v.m_Z)));
    };
    EXPECT_EQ(rounded(mCamera->m_VectorSource), c.eye);
    EXPECT_EQ(rounded(mCamera->m_VectorDestination), c.target);
    EXPECT_EQ(rounded(mCamera->m_VectorForward), c.forward);
    EXPECT_EQ(rounded(mCamera->m_VectorUp), c.up);
    // The look-at matrix is built from the camera's unrounded vectors, so it checks that the
    // renderer was given the very values the camera keeps.
    EXPECT_EQ(Viewed(), Text(Matrix4x4::Func_CreateLookAt(mCamera->m_VectorSource, mCamera->m_VectorDestination,
                                                         mCamera->m_VectorUp)));
    EXPECT_EQ(Text(source->m_VectorSource) + " " + Text(source->m_VectorDestination) + " " +
                  Text(source->m_VectorForward) + " " + Text(source->m_VectorUp),
              Text(mCamera->m_VectorSource) + " " + Text(mCamera->m_VectorDestination) + " " +
                  Text(mCamera->m_VectorForward) + " " + Text(mCamera->m_VectorUp));
  }
}

TEST_F(GameCamera, WithoutAPlacementTheCameraStandsWhereItsGettersSay) {
  mCamera->Set_Position(Vector3(10.f, 20.f, 30.f));
  const float turn = std::sqrt(0.5f);
  mCamera->Set_Orientation(Vector4(0.f, 0.f, turn, turn));
  ApplyCamera(*mCamera, *mRenderer, mContext, {});
  const Vector3 eye = mCamera->m_VectorSource;
  // The quarter turn makes the camera look along +Y, so the eye is 600 behind on that axis: 20 -
  // 600 = -580. The tolerance absorbs the rounding of the turn, which is scaled up by the
  // distance.
  EXPECT_NEAR(eye.m_X, 10.f, 1e-3f);
  EXPECT_NEAR(eye.m_Y, -580.f, 1e-3f);
  EXPECT_NEAR(eye.m_Z, 30.f, 1e-3f);
  EXPECT_EQ(Text(mCamera->m_VectorDestination), "10,20,30");
}

TEST_F(GameCamera, ClearingPassesTheColourThroughTruncatedBytesAndSkipsTheHitTestPhase) {
  // A half becomes 0.5 * 255 = 127.5, cut to 127, and returns as 127 / 255, about 0.498. Rounding
  // to nearest would give 128 / 255, about 0.502, and fail the comparison.
  const double half = 127.0 / 255.0;
  const std::string on = Call("glEnable", {k::SCISSOR_TEST}), off = Call("glDisable", {k::SCISSOR_TEST});
  struct Case {
    Clearing clearing;
    Phase phase;
    std::vector<std::string> calls;
  };
  // Clearing depth alone also sets the stencil clear value, though the mask holds just the depth
  // bit. Clearing both sets no stencil value and uses one glClear with the two bits joined. The
  // HitTest phase makes no calls at all, not even the scissor pair.
  const Case cases[] = {
      {Clearing::E_Color, Phase::E_Draw,
       {on, Call("glClearColor", {1.0, static_cast<float>(half), 0.0, 1.0}), Call("glClear", {k::COLOR_BUFFER_BIT}),
        off}},
      {Clearing::E_Depth, Phase::E_Draw,
       {on, Call("glClearDepth", {1.0}), Call("glClearStencil", {0.0}), Call("glClear", {k::DEPTH_BUFFER_BIT}), off}},
      {Clearing::E_ColorDepth, Phase::E_Draw,
       {on, Call("glClearColor", {1.0, static_cast<float>(half), 0.0, 1.0}), Call("glClearDepth", {1.0}),
        Call("glClear", {k::COLOR_BUFFER_BIT | k::DEPTH_BUFFER_BIT}), off}},
      {Clearing::E_None, Phase::E_Draw, {on, off}},
      {Clearing::E_ColorDepth, Phase::E_HitTest, {}},
      {Clearing::E_Color, Phase::E_HitTest, {}},
  };
  mCamera->m_BackgroundColor = Root::ColorHDR(1.f, 0.5f, 0.f, 1.f);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.clearing) * 10 + static_cast<int>(c.phase));
    mCamera->m_Clearing = c.clearing;
    mRenderer->m_CurrentPhase = c.phase;
    // Both matrices are reset so that those of the previous case cannot satisfy the checks after
    // the application.
    mRenderer->Set_MatrixProjection(Matrix4x4());
    mRenderer->Set_MatrixView(Matrix4x4());
    EXPECT_EQ(Apply(), c.calls);
    // The matrices are set in every phase.
    EXPECT_EQ(Projected(), Text(Matrix4x4::Func_CreateOrtho(800.f, 600.f, 32.f, 8192.f)));
    EXPECT_NE(Viewed(), Text(Matrix4x4()));
  }
}

TEST_F(GameCamera, AHeadsetProjectsOffCentreAndKeepsOnlyTheTurnAboutZ) {
  mRenderer->m_CurrentVREnabled = true;
  mRenderer->m_CurrentVREyeFOV = Root::Rect(-0.8f, -0.6f, 1.4f, 1.1f);
  const Vector4 tilted = Vector4::Func_CreateAnglesXYZ(Vector3(0.3f, -0.2f, 0.5f));
  // The Z angle is read back from the tilted orientation instead of written as 0.5, so the
  // conversion's rounding is the same on both sides of the later comparison.
  const Vector4 turned = Vector4::Func_CreateAnglesXYZ(Vector3(0.f, 0.f, tilted.Get_AnglesXYZ().m_Z));

  // An orthogonal camera stays orthogonal, its orientation whole.
  Apply({}, {{}, tilted});
  EXPECT_EQ(Projected(), Text(Matrix4x4::Func_CreateOrtho(800.f, 600.f, 32.f, 8192.f)));
  const std::string unclamped = Viewed();

  // The projection kind is still orthogonal; this flag alone switches to perspective while the
  // headset is on. The field of view set next has no part in the expected matrix, which comes from
  // the eye's four angles.
  mCamera->m_VRForcePerspective = true;
  mCamera->m_FieldOfView = 1.5707963705062866f / 2.f;
  Apply({}, {{}, tilted});
  // Half of the angle is taken in float and its tangent in double, then narrowed to float. The
  // result is the edge's offset at a distance of one.
  const auto side = [](float angle) { return static_cast<float>(std::tan(static_cast<double>(angle * 0.5f))); };
  const Root::Rect& eye = mRenderer->m_CurrentVREyeFOV;
  const float left = side(eye.Get_Left()), top = side(eye.Get_Top()), right = side(eye.Get_Right()),
              bottom = side(eye.Get_Bottom());
  EXPECT_EQ(Projected(), Text(Matrix4x4::Func_CreatePerspectiveOffCenter(
                             Root::Box(left, top, 1.f, right - left, bottom - top, 8191.f), 32.f, 8192.f)));
  const std::string clamped = Viewed();
  EXPECT_NE(clamped, unclamped);
  // The orientation turned about Z alone must give the same view as the clamped tilt, which shows
  // that the clamp removed the X and Y angles and nothing else.
  Apply({}, {{}, turned});
  EXPECT_EQ(Viewed(), clamped);

  // Without the clamp the tilt stays.
  mCamera->m_VRClampOrientation = false;
  Apply({}, {{}, tilted});
  EXPECT_NE(Viewed(), clamped);
}

TEST_F(GameCamera, StoresItsKeysInOrderBeforeTheObjectPartAndNotTheVectors) {
  mCamera->m_Clearing = Clearing::E_Depth;
  mCamera->m_BackgroundColor = Root::ColorHDR(1.f, 0.5f, 0.f, 1.f);
  mCamera->m_Projection = Projection::E_Perspective;
  mCamera->m_FieldOfView = 1.f;
  mCamera->m_RangeNear = 1.f;
  mCamera->m_RangeFar = 100.f;
  mCamera->m_TargetOffset = Vector3(1.f, 2.f, 3.f);
  mCamera->m_Distance = 50.f;
  mCamera->m_VRForcePerspective = true;
  mCamera->m_VRClampOrientation = false;
  // The vector gets a value that is not its default, so its absence from the text shows that it is
  // never stored, not that it was skipped as a default.
  mCamera->m_VectorSource = Vector3(9.f, 9.f, 9.f);
  mCamera->m_Selectable = false;
  const std::string text = WriteXMLText(mCamera);
  std::vector<size_t> at;
  // Plain values are attributes in the order written, the composite ones
  // nested elements in theirs.
  for (const char* key : {" Clearing=\"Depth\"", " Projection=\"Perspective\"", " FieldOfView=", " RangeNear=",
                          " RangeFar=", " Distance=", " VRForcePerspective=", " VRClampOrientation=", " Selectable=",
                          "<BackgroundColor", "<TargetOffset"}) {
    // The offsets are kept in the order of the expected keys, so a sorted list proves the order in
    // the text. Selectable belongs to the object part and must follow the camera's own attributes.
    at.push_back(text.find(key));
    EXPECT_NE(at.back(), std::string::npos) << key << " in " << text;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;
  EXPECT_EQ(text.find("Vector"), std::string::npos) << text;

  const StrongPtr<Camera> back = ReadXMLText<Camera>(text);
  ASSERT_TRUE(back);
  // The vector was not stored but counts for equality, so it returns to its default before the
  // comparison with the camera read back.
  mCamera->m_VectorSource = Vector3();
  EXPECT_TRUE(*back == *mCamera);

  // A default camera writes none of its own keys (its object part stores
  // the physics it turned off).
  const std::string plain = WriteXMLText(Camera::Func__New());
  for (const char* key : {"Clearing", "BackgroundColor", "Projection", "FieldOfView", "RangeNear", "RangeFar",
                          "TargetOffset", "Distance", "VRForcePerspective", "VRClampOrientation"})
    EXPECT_EQ(plain.find(key), std::string::npos) << key << " in " << plain;
}

TEST_F(GameCamera, OverwriteCopiesACameraWholeAndIgnoresAnythingElse) {
  StrongPtr<Camera> source = Camera::Func__New();
  source->m_Distance = 10.f;
  source->m_VectorUp = Vector3(0.f, 1.f, 0.f);
  source->Set_Scale(Vector3(2.f, 2.f, 2.f));
  // The cameras must differ beforehand, or the equality after Overwrite would prove nothing.
  EXPECT_FALSE(*source == *mCamera);
  mCamera->Overwrite(source);
  EXPECT_TRUE(*source == *mCamera);
  EXPECT_EQ(Text(mCamera->Get_Scale()), "2,2,2");

  const StrongPtr<Camera> before = Camera::Func__New();
  // The first call makes the two cameras equal. The null handle and the plain object that follow
  // must leave that copy untouched, which the equality after them checks.
  before->Overwrite(mCamera);
  before->Overwrite(StrongPtr<TAV::Abstract>());
  before->Overwrite(Game::Object::Func__New());
  EXPECT_TRUE(*before == *mCamera);
  // The vectors count for equality.
  before->m_VectorForward = Vector3(1.f, 0.f, 0.f);
  EXPECT_FALSE(*before == *mCamera);
}

}  // namespace
}  // namespace tavtest
