// The OpenXR back-end against a fake runtime in the loader's entry-point
// table and the recording GL table: what reaches the runtime at the start,
// the colour format, the GL version check, the reference spaces, the frame
// without drawing, the eyes' depth textures, the session states and the
// controllers' input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeOpenXR.h"
#include "RecordingGL.h"
#include "platform/gl/vr/VRBackends.h"

namespace tavtest {
namespace {

namespace k = platform::gl::constant;
using platform::gl::vr::gXr;
using platform::gl::vr::VRResult;

class OpenXRBackEnd : public ::testing::Test {
 protected:
  // gXrFake is a global, so events, counters and settings of the test before would carry over
  // without this reset.
  void SetUp() override {
    gXrFake = {};
    UseXrFake();
  }
  // The back-end is destroyed while the fake entry points are still in the table, so its closing
  // calls do not go to the real loader.
  void TearDown() override {
    mBackend.reset();
    gXr = platform::gl::vr::DefaultXrEntryPoints();
  }
  // Space 0 is the local and 1 the stage reference space. Each call replaces the back-end, but the
  // counters in gXrFake run on.
  VRResult Start(int32_t space = 1, const std::string& name = "App") {
    mBackend = platform::gl::vr::MakeOpenXRBackend();
    VRResult result;
    mBackend->init(result, space, name);
    return result;
  }
  // Started, and the session running after the runtime's READY.
  void Run() {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(Start().success);
    // Queuing the event changes nothing by itself: the session begins when pollEvents reads it.
    gXrFake.events.push_back(XrFakeStateEvent(XR_SESSION_STATE_READY));
    VRResult polled;
    mBackend->pollEvents(polled);
    ASSERT_TRUE(mBackend->isRunning());
  }

  // Stands in for GL from before the test body until after the back-end is gone, so no context is
  // needed.
  RecordingGL mGL;
  std::unique_ptr<platform::gl::vr::VRBackend> mBackend;
};

TEST_F(OpenXRBackEnd, TheApplicationNameReachesTheRuntimeCutOrBlankAndTheInstanceIsKeptOverAPartialShutdown) {
  const std::string longName(200, 'n');
  struct Case {
    std::string given, reached;
  };
  // The runtime's name field holds 128 bytes with the closing zero, so 200 letters are cut to 127.
  // An empty name is replaced by one blank.
  for (const Case& c : {Case{longName, longName.substr(0, 127)}, Case{"", " "}, Case{"Game", "Game"}}) {
    gXrFake.instances = 0;
    const VRResult result = Start(1, c.given);
    EXPECT_TRUE(result.success) << result.code;
    EXPECT_FALSE(mBackend->needsInit());
    EXPECT_EQ(gXrFake.applicationName, c.reached);
    VRResult again;
    mBackend->reinit(again);
    EXPECT_TRUE(again.success);
    // The start makes one instance and one session. The reinit adds a session on the same
    // instance, hence 1 and 2.
    EXPECT_EQ(gXrFake.instances, 1);
    EXPECT_EQ(gXrFake.sessions, 2);
    // The next case counts its sessions from zero again; instances are reset at the top of the
    // loop.
    gXrFake.sessions = 0;
  }
}

TEST_F(OpenXRBackEnd, TheColourFormatFollowsTheRuntimesOrder) {
  struct Case {
    std::vector<int64_t> offered;
    int64_t chosen;
  };
  // The first offered format that the back-end knows wins. In the second case 0x1234 is passed
  // over and 0x881A taken, although RGBA8 is offered too. With no known format 0 is chosen, and
  // the start still succeeds.
  const Case cases[] = {{{k::RGBA8, 0x881A}, k::RGBA8}, {{0x1234, 0x881A, k::RGBA8}, 0x881A}, {{0x1234}, 0}};
  for (const Case& c : cases) {
    gXrFake.formats = c.offered;
    EXPECT_TRUE(Start().success);
    EXPECT_EQ(gXrFake.chosenFormat, c.chosen);
  }
}

TEST_F(OpenXRBackEnd, AGLVersionBelowTheRuntimesMinimumMakesNoSession) {
  // The one value answers both the major and the minor version query.
  mGL.parameters["glGetIntegerv"] = 3;  // GL 3.3
  gXrFake.minGL = XR_MAKE_VERSION(4, 0, 0);
  const VRResult result = Start();
  EXPECT_EQ(result.code, -4);
  EXPECT_FALSE(result.success);
  // The version is compared before a session is made, so a refusal leaves none behind.
  EXPECT_EQ(gXrFake.sessions, 0);
  EXPECT_TRUE(mBackend->needsInit());
  VRResult status;
  mBackend->getStatus(status);
  EXPECT_EQ(status.code, -4);
}

TEST_F(OpenXRBackEnd, TheReferenceSpaceIsLocalOrStageAndNothingElse) {
  EXPECT_TRUE(Start(0).success);
  EXPECT_EQ(gXrFake.space, XR_REFERENCE_SPACE_TYPE_LOCAL);
  EXPECT_TRUE(Start(1).success);
  EXPECT_EQ(gXrFake.space, XR_REFERENCE_SPACE_TYPE_STAGE);
  const VRResult refused = Start(2);
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.message, "Unknown reference space type");
  EXPECT_TRUE(mBackend->needsInit());
}

TEST_F(OpenXRBackEnd, AFrameNotToBeDrawnSubmitsNoLayer) {
  Run();
  gXrFake.shouldRender = XR_FALSE;
  platform::gl::vr::VRFrameState frame;
  mBackend->beginFrame(frame);
  EXPECT_TRUE(frame.result.success);
  EXPECT_FALSE(frame.shouldRender);
  VRResult ended;
  // A frame that was begun must be ended even when nothing is drawn, so the runtime still gets the
  // call, with no layers.
  mBackend->endFrame(ended);
  gXrFake.shouldRender = XR_TRUE;
  mBackend->beginFrame(frame);
  EXPECT_TRUE(frame.shouldRender);
  mBackend->endFrame(ended);
  // One entry per ended frame: 0 layers for the first and 1 for the second, which has its layer
  // although no eye was begun in it.
  EXPECT_EQ(gXrFake.layersEnded, (std::vector<uint32_t>{0, 1}));
}

TEST_F(OpenXRBackEnd, AReusedColourImageKeepsItsDepthTextureAndANewOneGetsItsOwn) {
  Run();
  // The image indices handed out by the next three acquisitions. Index 0 is colour texture 11 and
  // index 1 is 12.
  gXrFake.acquired = {0, 0, 1};
  platform::gl::vr::VRFrameState frame;
  mBackend->beginFrame(frame);
  ASSERT_TRUE(frame.shouldRender);
  // Drops the calls made by the start, so the counts below cover the eyes alone.
  mGL.calls.clear();
  std::vector<uint32_t> textures;
  // The third pass takes eye 0 again but gets image 1, so it shows that the depth texture goes
  // with the colour image and not with the eye.
  for (int eye : {0, 1, 0}) {
    platform::gl::vr::VREyeView view;
    mBackend->beginEye(eye, view);
    EXPECT_TRUE(view.result.success);
    EXPECT_EQ(view.viewport[2], 256);
    EXPECT_FLOAT_EQ(view.fov[0], eye == 0 ? -0.5f : -1.5f);
    textures.push_back(view.texture);
    VRResult ended;
    mBackend->endEye(ended, eye);
  }
  EXPECT_EQ(textures, (std::vector<uint32_t>{11, 11, 12}));
  // One depth texture per colour image: 11, then 12.
  EXPECT_EQ(mGL.Calls("glGenTextures").size(), 2u);
  const auto depthImages = mGL.Calls("glTexImage2D");
  ASSERT_EQ(depthImages.size(), 2u);
  // Argument 2 of glTexImage2D is the internal format.
  EXPECT_EQ(depthImages[0].arguments[2], k::DEPTH_COMPONENT32);
}

TEST_F(OpenXRBackEnd, OneSessionStateChangePerPollAndInputOnlyInCallsWithoutOne) {
  ASSERT_TRUE(Start().success);
  XrEventDataBuffer loss{};
  loss.type = XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING;
  struct Step {
    std::vector<XrEventDataBuffer> events;
    // What the back-end must report after the step's poll. The counts in the next field are
    // running totals over all steps, not per step.
    bool running, needsInit;
    int syncs, beginSessions, endSessions;
  };
  // The first poll takes READY and leaves STOPPING queued, so the session ends only in the second.
  // Input is synced in the fifth step, the first poll that finds the session running and no state
  // change. A pending loss asks for a new init while the session still counts as running.
  const Step steps[] = {
      {{XrFakeStateEvent(XR_SESSION_STATE_READY), XrFakeStateEvent(XR_SESSION_STATE_STOPPING)}, true, false, 0, 1, 0},
      {{}, false, false, 0, 1, 1},  // the STOPPING left over
      {{}, false, false, 0, 1, 1},  // stopped: no input
      {{XrFakeStateEvent(XR_SESSION_STATE_READY)}, true, false, 0, 2, 1},
      {{}, true, false, 1, 2, 1},
      {{XrFakeStateEvent(XR_SESSION_STATE_LOSS_PENDING)}, true, true, 1, 2, 1},
      {{XrFakeStateEvent(XR_SESSION_STATE_EXITING)}, true, false, 1, 2, 1},
      {{loss}, true, true, 1, 2, 1},
  };
  int index = 0;
  for (const Step& step : steps) {
    for (const XrEventDataBuffer& event : step.events) gXrFake.events.push_back(event);
    VRResult result;
    mBackend->pollEvents(result);
    // The index names the failing step, as all of them share these lines.
    EXPECT_TRUE(result.success) << index;
    EXPECT_EQ(mBackend->isRunning(), step.running) << index;
    EXPECT_EQ(mBackend->needsInit(), step.needsInit) << index;
    EXPECT_EQ(gXrFake.syncs, step.syncs) << index;
    EXPECT_EQ(gXrFake.beginSessions, step.beginSessions) << index;
    EXPECT_EQ(gXrFake.endSessions, step.endSessions) << index;
    ++index;
  }
  // A change naming another session is refused.
  gXrFake.events.push_back(XrFakeStateEvent(XR_SESSION_STATE_READY, XrFakeHandle<XrSession>(99)));
  VRResult other;
  mBackend->pollEvents(other);
  // The event carries handle 99, which is not the back-end's session, and the poll reports -6.
  EXPECT_EQ(other.code, -6);
}

TEST_F(OpenXRBackEnd, InputFillsButtonsAndAxesPerHandAndAHandIsLocatedOnlyWithBothValidBits) {
  Run();
  VRResult result;
  mBackend->pollEvents(result);
  // The poll inside Run() was spent on READY and synced nothing, so this is the first sync.
  EXPECT_EQ(gXrFake.syncs, 1);
  for (int button = 0; button < 5; ++button) {
    EXPECT_FALSE(mBackend->getButton(0, button)) << button;
    EXPECT_TRUE(mBackend->getButton(1, button)) << button;
  }
  // Axes 0 to 3 belong to hand 0 and 4 to 7 to hand 1: axis 5 is hand 1, axis 1.
  for (int axis = 0; axis < 8; ++axis) EXPECT_EQ(mBackend->getAxis(axis / 4, axis % 4), 0.25f) << axis;
  struct Case {
    XrSpaceLocationFlags flags;
    bool located;
  };
  const Case cases[] = {{0, false},
                        {XR_SPACE_LOCATION_ORIENTATION_VALID_BIT, false},
                        {XR_SPACE_LOCATION_POSITION_VALID_BIT, false},
                        {XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_POSITION_VALID_BIT, true}};
  for (const Case& c : cases) {
    gXrFake.handFlags = c.flags;
    platform::gl::vr::VRPose pose;
    EXPECT_EQ(mBackend->locateHand(1, pose), c.located) << c.flags;
    // The pose is new in each case, so its height is 0 unless the hand was located.
    EXPECT_EQ(pose.position[1], c.located ? 1.5f : 0.f) << c.flags;
  }
}

}  // namespace
}  // namespace tavtest
