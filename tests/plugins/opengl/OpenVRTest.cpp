// The second VR runtime's back-end: on this system's client, which has no
// runtime, and on a fake client with a headset and two controllers, first
// on the recording GL table and then drawing its eye targets off-screen on
// Mesa.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RecordingGL.h"
#include "platform/gl/Context.h"
#include "platform/gl/vr/VRBackends.h"
#include "platform/gl/vr/VRRuntimeClient.h"
#include "platform/kit/WindowFixture.h"

namespace tavtest {
namespace {

namespace vr = platform::gl::vr;
namespace k = platform::gl::constant;
using vr::VRResult;

// Builds an unrotated pose: the 3x3 part is the identity and the offset sits in the last column,
// which is where VRPoseFromMatrix takes the position from.
vr::VRMatrix34 OpenVRTranslation(float x, float y, float z) {
  return {{{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}}};
}

// A headset at device 0 and controllers at 1 and 2 (left, right) unless
// told otherwise; a compositor that counts its calls.
class OpenVRFakeClient final : public vr::VRRuntimeClient,
                               vr::VRSystemInterface,
                               vr::VRCompositorInterface,
                               vr::VRInputInterface {
 public:
  // Makes Compositor() answer null whatever version is asked for. Set it before Start(), as the
  // interface is asked for during the start.
  bool compositorMissing = false;
  vr::VRDeviceClass classes[vr::kVRMaxDevices] = {vr::VRDeviceClass::Headset, vr::VRDeviceClass::Controller,
                                                  vr::VRDeviceClass::Controller};
  vr::VRControllerRole roles[vr::kVRMaxDevices] = {vr::VRControllerRole::Invalid, vr::VRControllerRole::LeftHand,
                                                   vr::VRControllerRole::RightHand};
  // compositorCalls sums WaitGetPoses and Submit, so zero proves that neither ran. events is the
  // number of events still to hand out.
  int compositorCalls = 0, classLookups = 0, events = 3, actionUpdates = 0;
  // Texture handles in the order of the Submit calls. Submit ignores its eye argument, so indexing
  // this by eye relies on the left eye being submitted first.
  std::vector<uintptr_t> submitted;

  // Any application type other than the scene type gets error 1, so a successful start also shows
  // that the right type was passed.
  int32_t Init(int32_t type) override { return type == vr::kVRApplicationScene ? vr::kVRInitNone : 1; }
  void Shutdown() override {}
  const char* GetInitErrorAsEnglishDescription(int32_t) override { return "?"; }
  // The version must match exactly, here and in the two getters below. A back-end that moves to
  // another interface version gets null until these strings follow.
  vr::VRSystemInterface* System(const char* version) override {
    return std::string(version) == "IVRSystem_022" ? this : nullptr;
  }
  vr::VRCompositorInterface* Compositor(const char* version) override {
    return compositorMissing || std::string(version) != "IVRCompositor_027" ? nullptr : this;
  }
  vr::VRInputInterface* Input(const char* version) override {
    return std::string(version) == "IVRInput_010" ? this : nullptr;
  }

  void GetRecommendedRenderTargetSize(uint32_t& width, uint32_t& height) override { width = 64, height = 48; }
  // These are tangents of the half angles, not angles. The back-end's view is expected to hold
  // their arctangents, so bottom = 0.5 turns up as atan(0.5) in fov[2].
  void GetProjectionRaw(int32_t, float& left, float& right, float& top, float& bottom) override {
    left = -1, right = 1, top = -0.5f, bottom = 0.5f;
  }
  vr::VRMatrix34 GetEyeToHeadTransform(int32_t eye) override {
    return OpenVRTranslation(eye == 0 ? -0.03f : 0.03f, 0, 0);
  }
  // Counts its calls so that a test can tell whether a later frame classified the devices again.
  vr::VRDeviceClass GetTrackedDeviceClass(uint32_t device) override {
    ++classLookups;
    return classes[device];
  }
  vr::VRControllerRole GetControllerRoleForTrackedDeviceIndex(uint32_t device) override { return roles[device]; }
  // Every device reports the same axes, but only device 2 has A pressed, so a mix-up of the hands
  // shows in the buttons and not in the axes.
  bool GetControllerState(uint32_t device, vr::VRControllerState& state, uint32_t) override {
    state = {};
    state.buttonPressed = device == 2 ? vr::kVRButtonA : 0;
    state.axis[0] = {0.25f, -0.5f};
    state.axis[1] = {0.75f, 0};
    return true;
  }
  // Tells the back-end what the raw axes mean: axis 0 is the joystick and axis 1 the trigger.
  // Other properties answer 0.
  int32_t GetInt32TrackedDeviceProperty(uint32_t, int32_t property) override {
    if (property == vr::kVRPropAxis0Type) return static_cast<int32_t>(vr::VRAxisType::Joystick);
    if (property == vr::kVRPropAxis0Type + 1) return static_cast<int32_t>(vr::VRAxisType::Trigger);
    return 0;
  }
  // With another size the && stops before the decrement, so no event is used up. Otherwise the
  // calls see 3, 2 and 1, then 0, which ends the draining and leaves events at -1.
  bool PollNextEvent(void*, uint32_t size) override { return size == 64 && events-- > 0; }
  // Puts each device at x equal to its index, so a pose tells which device it came from: x = 2 is
  // device 2. Devices from 3 on are invalid, and the second pose array is left unfilled.
  int32_t WaitGetPoses(vr::VRTrackedDevicePose* render, uint32_t count, vr::VRTrackedDevicePose*, uint32_t) override {
    ++compositorCalls;
    for (uint32_t device = 0; device < count; ++device) {
      render[device] = {};
      render[device].poseIsValid = device < 3;
      render[device].deviceToAbsoluteTracking = OpenVRTranslation(static_cast<float>(device), 1.5f, 0);
    }
    return 0;
  }
  int32_t Submit(int32_t, const vr::VRTexture& texture) override {
    ++compositorCalls;
    submitted.push_back(texture.handle);
    return 0;
  }
  // Adds 1 only for a call with the expected structure size and a single action set. A call with
  // other arguments still succeeds but goes uncounted.
  int32_t UpdateActionState(const void*, uint32_t size, uint32_t count) override {
    actionUpdates += size == 32 && count == 1;
    return 0;
  }
};

class OpenVRBackEnd : public ::testing::Test {
 protected:
  // The back-end goes first, while its client is still installed. The global pointer must then
  // leave the fixture's clients, which are destroyed with the fixture.
  void TearDown() override {
    mBackend.reset();
    vr::gVRRuntimeClient = &vr::NoVRRuntime();
  }
  // Uses whichever client gVRRuntimeClient points to, so set that first. On a second call the new
  // back-end is made before the assignment destroys the old one, so the old client must still be
  // alive.
  VRResult Start() {
    mBackend = vr::MakeOpenVRBackend();
    VRResult result;
    mBackend->init(result, 1, "App");
    return result;
  }
  // Begins a frame without ending it, which is enough for the tests that want the poses and hands
  // of that frame.
  vr::VRFrameState Frame() {
    vr::VRFrameState frame;
    mBackend->beginFrame(frame);
    return frame;
  }
  // The clients outlive the back-end, which shuts its runtime down.
  OpenVRFakeClient mClient, mZero;
  // Members are destroyed in reverse order, so being declared after the clients keeps this one
  // from outliving them even without the reset in TearDown.
  std::unique_ptr<vr::VRBackend> mBackend;
};

TEST_F(OpenVRBackEnd, WithoutARuntimeTheStartReportsItAndNoFrameIsSetUp) {
  RecordingGL gl;
  const VRResult result = Start();
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "Unable to init VR runtime: No VR runtime is installed.");
  EXPECT_TRUE(mBackend->needsInit());
  VRResult status;
  mBackend->getStatus(status);
  EXPECT_EQ(status.message, result.message);
  const vr::VRFrameState frame = Frame();
  EXPECT_EQ(frame.result.message, "VR not setup");
  EXPECT_FALSE(frame.shouldRender);
  VRResult again;
  // A retry without a runtime has to fail with the same message, not with the "VR not setup" that
  // the frame gave in between.
  mBackend->reinit(again);
  EXPECT_EQ(again.message, result.message);
  EXPECT_TRUE(gl.calls.empty());
}

TEST_F(OpenVRBackEnd, ControllersKeepTheHandTheyGotWhenFirstSeenAndDeviceZeroIsNoHand) {
  RecordingGL gl;
  OpenVRFakeClient& client = mClient;
  vr::gVRRuntimeClient = &client;
  ASSERT_TRUE(Start().success);
  EXPECT_TRUE(Frame().shouldRender);
  vr::VRPose pose;
  ASSERT_TRUE(mBackend->locateHand(0, pose));
  // x is the device index, so 1 means that hand 0 is device 1, the left controller.
  EXPECT_EQ(pose.position[0], 1.f);
  // The roles change: the hands stay, and no class is looked up again.
  client.roles[1] = vr::VRControllerRole::RightHand;
  client.roles[2] = vr::VRControllerRole::LeftHand;
  // Taken after the roles are swapped and before the next frame, so any new lookup in that frame
  // would raise the count.
  const int lookups = client.classLookups;
  Frame();
  EXPECT_EQ(client.classLookups, lookups);
  ASSERT_TRUE(mBackend->locateHand(1, pose));
  // Device 2 now claims the left hand but is still found as hand 1.
  EXPECT_EQ(pose.position[0], 2.f);
  // The right controller's A button, the joystick on axis 0 and the trigger on axis 1.
  EXPECT_FALSE(mBackend->getButton(0, 0));
  EXPECT_TRUE(mBackend->getButton(1, 0));
  // The back-end's axis numbers differ from the runtime's: 0 is the trigger (raw axis 1), while 2
  // and 3 are the joystick's x and y (raw axis 0).
  EXPECT_EQ(mBackend->getAxis(1, 0), 0.75f);
  EXPECT_EQ(mBackend->getAxis(1, 2), 0.25f);
  EXPECT_EQ(mBackend->getAxis(1, 3), -0.5f);
  // Events are drained, then the action state is updated once.
  VRResult polled;
  mBackend->pollEvents(polled);
  EXPECT_EQ(client.events, -1);
  EXPECT_EQ(client.actionUpdates, 1);

  // A controller at device 0 never becomes a hand.
  OpenVRFakeClient& zero = mZero;
  zero.classes[0] = vr::VRDeviceClass::Controller;
  zero.roles[0] = vr::VRControllerRole::LeftHand;
  // Device 1 keeps its left-hand role but is now the headset, so no device is left that may become
  // hand 0. Device 2 is still the right controller and fills hand 1.
  zero.classes[1] = vr::VRDeviceClass::Headset;
  vr::gVRRuntimeClient = &zero;
  ASSERT_TRUE(Start().success);
  Frame();
  EXPECT_FALSE(mBackend->locateHand(0, pose));
  EXPECT_TRUE(mBackend->locateHand(1, pose));
}

TEST_F(OpenVRBackEnd, AMissingCompositorIsNeverCalled) {
  RecordingGL gl;
  OpenVRFakeClient& client = mClient;
  client.compositorMissing = true;
  vr::gVRRuntimeClient = &client;
  const VRResult result = Start();
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "Compositor initialization failed.");
  // The back-end counts as running although its start failed, so the frame calls below are what
  // must cope with the null compositor.
  EXPECT_TRUE(mBackend->isRunning());
  EXPECT_FALSE(Frame().shouldRender);
  VRResult ended;
  mBackend->endFrame(ended);
  EXPECT_EQ(client.compositorCalls, 0);
}

TEST_F(OpenVRBackEnd, APoseMatrixBecomesAQuaternionOnEachBranch) {
  struct Case {
    const char* branch;
    vr::VRMatrix34 matrix;
    // In the order x, y, z, w, so the identity is (0, 0, 0, 1).
    float orientation[4];
  };
  // The identity, then half turns about x, y and z.
  const Case cases[] = {
      {"trace", {{{1, 0, 0, 4}, {0, 1, 0, 5}, {0, 0, 1, 6}}}, {0, 0, 0, 1}},
      {"x largest", {{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}}}, {1, 0, 0, 0}},
      {"y largest", {{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}}}, {0, 1, 0, 0}},
      {"z largest", {{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}}}, {0, 0, 1, 0}},
  };
  // The identity has trace 3. The half turns have trace 1 - 1 - 1 = -1, where w is 0 and cannot be
  // divided by, so the largest diagonal element picks the component to start from.
  for (const Case& c : cases) {
    const vr::VRPose pose = vr::VRPoseFromMatrix(c.matrix);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(pose.orientation[i], c.orientation[i]) << c.branch << " " << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pose.position[i], c.matrix.m[i][3]) << c.branch;
  }
  // A quarter turn about z: (0, 0, sin 45°, cos 45°).
  const vr::VRPose quarter = vr::VRPoseFromMatrix({{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}}});
  // The trace is 1, so w = sqrt(1 + 1) / 2, about 0.707, and z = (1 - (-1)) / (4w), the same.
  // Reading the matrix transposed would turn the sign of z.
  EXPECT_FLOAT_EQ(quarter.orientation[2], std::sqrt(0.5f));
  EXPECT_FLOAT_EQ(quarter.orientation[3], std::sqrt(0.5f));
}

// Off-screen on Mesa: the eyes' targets are complete with four samples, an
// eye draws into the multisampled texture and the compositor gets the
// resolved one.
class OpenVRTargets : public WindowFixture {
 protected:
  // The back-end is destroyed while the context it drew with still exists. The drawable follows,
  // then the context, and last the window they were made for.
  void TearDown() override {
    mBackend.reset();
    vr::gVRRuntimeClient = &vr::NoVRRuntime();
    platform::gl::ReleaseDrawable(mDrawable);
    // A context this test made (without debug output) is not left for the
    // next test, which makes its own with the flags it asks for.
    if (mMadeContext) platform::gl::DeleteContext();
    WindowFixture::TearDown();
  }
  OpenVRFakeClient mClient;
  bool mMadeContext = false;
  std::unique_ptr<vr::VRBackend> mBackend;
  platform::gl::Drawable mDrawable = platform::gl::kNoDrawable;
};

TEST_F(OpenVRTargets, EyesDrawMultisampledAndTheCompositorGetsTheResolvedTextures) {
  using platform::gl::gGL;
  const platform::ui::WindowHandle window =
      MakeWindow(platform::ui::Style::Popup | platform::ui::Style::Visible, {0, 0, 16, 16});
  mDrawable = platform::gl::MakeDrawable(window);
  // Has to be asked before CreateContext, after which a context exists either way and TearDown
  // could not tell whose it is.
  mMadeContext = !platform::gl::HasContext();
  ASSERT_EQ(platform::gl::CreateContext(mDrawable, false), 0);
  OpenVRFakeClient& client = mClient;
  vr::gVRRuntimeClient = &client;
  mBackend = vr::MakeOpenVRBackend();
  VRResult started;
  mBackend->init(started, 1, "App");
  ASSERT_TRUE(started.success);
  vr::VRFrameState frame;
  mBackend->beginFrame(frame);
  constexpr platform::gl::Enum kTextureSamples = 0x9106;
  std::vector<uint32_t> drawn;
  for (int eye = 0; eye < 2; ++eye) {
    vr::VREyeView view;
    mBackend->beginEye(eye, view);
    // Between beginEye and endEye the back-end names its own framebuffer; after endEye it is back
    // to 0, the default one.
    EXPECT_NE(mBackend->getFrameBuffer(), 0u);
    EXPECT_EQ(gGL.CheckFramebufferStatus(k::FRAMEBUFFER), k::FRAMEBUFFER_COMPLETE) << eye;
    EXPECT_EQ(view.viewport[2], 64);
    EXPECT_EQ(view.viewport[3], 48);
    EXPECT_FLOAT_EQ(view.fov[0], std::atan(-1.f));
    EXPECT_FLOAT_EQ(view.fov[2], std::atan(0.5f));
    // The headset is device 0 at x = 0, so the eye's x is just its offset from the head.
    EXPECT_FLOAT_EQ(view.position[0], eye == 0 ? -0.03f : 0.03f);
    platform::gl::Int samples = 0;
    gGL.BindTexture(k::TEXTURE_2D_MULTISAMPLE, view.texture);
    gGL.GetTexLevelParameteriv(k::TEXTURE_2D_MULTISAMPLE, 0, kTextureSamples, &samples);
    EXPECT_EQ(samples, 4) << eye;
    drawn.push_back(view.texture);
    // Red goes into whatever framebuffer beginEye left bound. The same colour is looked for in the
    // submitted texture after the frame.
    gGL.ClearColor(1, 0, 0, 1);
    gGL.Clear(k::COLOR_BUFFER_BIT);
    VRResult ended;
    mBackend->endEye(ended, eye);
    EXPECT_EQ(mBackend->getFrameBuffer(), 0u);
  }
  VRResult submitted;
  mBackend->endFrame(submitted);
  ASSERT_EQ(client.submitted.size(), 2u);
  for (int eye = 0; eye < 2; ++eye) {
    const auto resolved = static_cast<platform::gl::Uint>(client.submitted[eye]);
    // The multisampled texture itself must not reach the compositor.
    EXPECT_NE(resolved, drawn[eye]);
    platform::gl::Int width = 0;
    gGL.BindTexture(k::TEXTURE_2D, resolved);
    gGL.GetTexLevelParameteriv(k::TEXTURE_2D, 0, k::TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 64) << eye;
    // The resolve carried the eye's red over.
    std::vector<uint8_t> pixels(64 * 48 * 4);
    // Reads back 64 x 48 pixels of four bytes, 12288 in all, which is the buffer's exact size. A
    // larger target would need a larger buffer here.
    gGL.GetTexImage(k::TEXTURE_2D, 0, k::RGBA, k::UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(pixels[0], 255) << eye;
    EXPECT_EQ(pixels[1], 0) << eye;
  }
  // GL holds an error until it is read, so one check at the end can catch a bad call made anywhere
  // above.
  EXPECT_EQ(gGL.GetError(), k::NO_ERROR);
  mBackend->shutdown(true);
}

}  // namespace
}  // namespace tavtest
