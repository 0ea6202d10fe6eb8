// A render window's VR back-ends on fake back-ends: which ones its project
// allows are made, which one a VR canvas starts and keeps active, what the
// frame's operations answer without one, the five-second retry, and the
// input state's index bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OpenGLFixture.h"
#include "RecordingGL.h"
#include "plugins/opengl/window/OGLContext.h"

namespace tavtest {
namespace {

namespace k = platform::gl::constant;
using OpenGL::VRResult;

// What each fake back-end does, by slot, and what was asked of them.
struct VRChoiceScript {
  // Index 0 is the fake that logs as "xr." and index 1 the one that logs as "vr."; a slot left
  // unset fails to start.
  bool initWorks[2] = {};
  bool reinitWorks[2] = {};
  std::vector<std::string> calls;
};
// Global because the makers take no arguments through which a test could hand its script to the
// fakes.
VRChoiceScript gVRChoice;

// The last init or reinit decides mStarted, from which needsInit and isRunning answer; shutdown
// leaves it alone. endEye, endFrame and pollEvents answer the distinct codes 2, 3 and 4, so a
// result passed on by the context shows which call produced it.
class VRChoiceFake final : public platform::gl::vr::VRBackend {
 public:
  explicit VRChoiceFake(int slot) : mName(slot == 0 ? "xr." : "vr."), mSlot(slot) {}
  bool locateHand(int32_t, platform::gl::vr::VRPose&) override { return Note("locateHand"), true; }
  void init(VRResult& result, int32_t space, const std::string& name) override {
    Note("init " + std::to_string(space) + " " + name);
    // The code is 1 for a slot that works (-1 + 2 × 1) and -1 for one that fails.
    result = {-1 + 2 * gVRChoice.initWorks[mSlot], gVRChoice.initWorks[mSlot], {}};
    mStarted = result.success;
  }
  void shutdown(bool full) override { Note(full ? "shutdown full" : "shutdown"); }
  void reinit(VRResult& result) override {
    Note("reinit");
    result = {0, gVRChoice.reinitWorks[mSlot], {}};
    mStarted = result.success;
  }
  void beginFrame(platform::gl::vr::VRFrameState& state) override {
    Note("beginFrame");
    state = {{0, true, {}}, true};
  }
  void beginEye(int32_t eye, platform::gl::vr::VREyeView& view) override {
    Note("beginEye " + std::to_string(eye));
    view.result = {0, true, {}};
    view.texture = 9;
  }
  void endEye(VRResult& result, int32_t eye) override {
    Note("endEye " + std::to_string(eye));
    result = {2, true, {}};
  }
  void endFrame(VRResult& result) override {
    Note("endFrame");
    result = {3, true, {}};
  }
  void pollEvents(VRResult& result) override {
    Note("pollEvents");
    result = {4, true, {}};
  }
  bool needsInit() const override { return !mStarted; }
  // 40 for slot 0 and 41 for slot 1, which leaves 0 to mean that no back-end is active.
  uint32_t getFrameBuffer() const override { return 40 + mSlot; }
  // A failure even while running, so a context status of code 0 cannot have come from here; the
  // message names the slot that was asked.
  void getStatus(VRResult& result) const override { result = {-7, false, mName}; }
  bool isRunning() const override { return mStarted; }
  // Writes the input state inherited from the base class. Axis i holds i + 1, so no stored axis is
  // 0 and a 0 read back means the index was refused.
  void Fill() {
    for (bool& button : mButtons) button = true;
    for (int i = 0; i < 8; ++i) mAxes[i] = static_cast<float>(i + 1);
  }

 private:
  // The const queries don't call this, so the expected call lists hold operations only, however
  // often the context asks for state.
  void Note(const std::string& call) const { gVRChoice.calls.push_back(mName + call); }
  std::string mName;
  int mSlot;
  bool mStarted = false;
};

// The slot is a template argument so that each instance is a plain function without parameters, as
// the maker table takes them.
template <int kSlot>
std::unique_ptr<platform::gl::vr::VRBackend> MakeVRChoiceFake() {
  return std::make_unique<VRChoiceFake>(kSlot);
}

class VRChoice : public ::testing::Test {
 protected:
  // The makers must be replaced before a test builds its context, because the constructor already
  // makes and starts back-ends.
  void SetUp() override {
    gVRChoice = {};
    OpenGL::gVRBackendMakers = {{&MakeVRChoiceFake<0>, &MakeVRChoiceFake<1>}};
  }
  // The maker table is global, so the fakes would otherwise stay in place for later tests.
  void TearDown() override { OpenGL::gVRBackendMakers = OpenGL::DefaultVRBackendMakers(); }
  // Bit 1 of support allows slot 0 and bit 2 allows slot 1, so 3 allows both.
  static std::unique_ptr<OpenGL::OGLContext> Context(bool vrEnabled, int support) {
    // Starts at a value other than 0, so a constructor that never wrote it would fail the check
    // below.
    int32_t error = -1;
    auto context = std::make_unique<OpenGL::OGLContext>(platform::ui::kNoWindow, vrEnabled, (support & 1) != 0,
                                                        (support & 2) != 0, false, 1, "App", error);
    EXPECT_EQ(error, 0);
    return context;
  }

  RecordingGL mGL;
  FakeGLLayer mLayer;
};

TEST_F(VRChoice, TheProjectAllowsTheBackEndsAndAVRCanvasStartsThemInSlotOrder) {
  struct Case {
    const char* what;
    bool vrEnabled;
    int support;
    bool xrWorks, vrWorks;
    std::vector<std::string> calls;
    uint32_t frameBuffer;  // of the active back-end, 0 without one
    bool shouldRender;
  };
  // With both allowed and the first one working, the second is not even initialised. Without any
  // back-end a VR canvas is told not to render, while a plain canvas still is.
  const Case cases[] = {
      {"the second runtime alone", true, 2, true, true, {"vr.init 1 App", "vr.beginFrame"}, 41, true},
      {"both: OpenXR wins", true, 3, true, true, {"xr.init 1 App", "xr.beginFrame"}, 40, true},
      {"no OpenXR runtime", true, 3, false, true, {"xr.init 1 App", "vr.init 1 App", "vr.beginFrame"}, 41, true},
      {"a plain canvas", false, 3, true, true, {}, 0, true},
      {"no back-end allowed", true, 0, true, true, {}, 0, false},
      {"no back-end allowed, plain canvas", false, 0, true, true, {}, 0, true},
  };
  for (const Case& c : cases) {
    // Set before the context exists, since init runs in its constructor.
    gVRChoice = {{c.xrWorks, c.vrWorks}, {}, {}};
    {
      auto context = Context(c.vrEnabled, c.support);
      EXPECT_EQ(context->beginFrame().shouldRender, c.shouldRender) << c.what;
      EXPECT_EQ(gVRChoice.calls, c.calls) << c.what;
      EXPECT_EQ(context->getFrameBuffer(), c.frameBuffer) << c.what;
      // Leaves only what the context's destructor adds at the end of this scope.
      gVRChoice.calls.clear();
    }
    // Every back-end made is shut down fully with its context.
    std::vector<std::string> ends;
    // Depends on support alone: back-ends that failed to start, were not tried or belong to a
    // plain canvas are shut down too.
    if (c.support & 1) ends.push_back("xr.shutdown full");
    if (c.support & 2) ends.push_back("vr.shutdown full");
    EXPECT_EQ(gVRChoice.calls, ends) << c.what;
  }
}

TEST_F(VRChoice, AFailedStartIsRetriedEveryFiveSecondsAndTheFirstToStartBecomesActive) {
  auto context = Context(true, 3);
  EXPECT_FALSE(context->beginFrame().shouldRender);
  // Neither started: the status is the first back-end's.
  EXPECT_EQ(context->getStatus().message, "xr.");
  // Only the second slot will recover, so the retry has to go past the first one's failure.
  gVRChoice.reinitWorks[1] = true;
  gVRChoice.calls.clear();
  // 19 × 0.25 = 4.75 seconds, still short of five. Quarters add up exactly in binary, so the next
  // update reaches 5.0 without rounding.
  for (int call = 1; call <= 19; ++call) {
    const VRResult waiting = context->update(0.25);
    EXPECT_EQ(waiting.code, 1) << call;
    EXPECT_TRUE(waiting.success) << call;
  }
  EXPECT_TRUE(gVRChoice.calls.empty());
  // The update that restarts a back-end also polls it, hence pollEvents' code 4 rather than
  // reinit's 0.
  const VRResult tried = context->update(0.25);
  EXPECT_EQ(gVRChoice.calls, (std::vector<std::string>{"xr.reinit", "vr.reinit", "vr.pollEvents"}));
  EXPECT_EQ(tried.code, 4);
  // Active and running now: every update polls, the status is plain success.
  gVRChoice.calls.clear();
  EXPECT_EQ(context->update(0.25).code, 4);
  EXPECT_EQ(gVRChoice.calls, (std::vector<std::string>{"vr.pollEvents"}));
  EXPECT_EQ(context->getStatus().code, 0);
  EXPECT_TRUE(context->getStatus().success);
  EXPECT_EQ(context->getFrameBuffer(), 41u);
}

TEST_F(VRChoice, TheFrameGoesThroughTheActiveBackEndAndEyeMinusOneSkipsIt) {
  gVRChoice.initWorks[0] = true;
  auto context = Context(true, 1);
  // Drops the constructor's init, so the list at the end holds the frame's calls only.
  gVRChoice.calls.clear();
  mGL.calls.clear();
  EXPECT_EQ(context->beginEye(0).texture, 9u);
  EXPECT_EQ(context->endEye(0).code, 2);
  // The default frame buffer is bound again before the back-end ends the eye.
  ASSERT_EQ(mGL.Calls("glBindFramebuffer").size(), 1u);
  EXPECT_EQ(mGL.Calls("glBindFramebuffer")[0].arguments, (std::vector<double>{k::FRAMEBUFFER, 0}));
  // Eye -1 answers success by itself: the bind count stays at 1 and no second endEye is logged.
  const VRResult skipped = context->endEye(-1);
  EXPECT_EQ(skipped.code, 0);
  EXPECT_TRUE(skipped.success);
  EXPECT_EQ(mGL.Calls("glBindFramebuffer").size(), 1u);
  // The window's swap comes first, then the back-end's submission.
  EXPECT_EQ(context->endFrame().code, 3);
  EXPECT_EQ(mLayer.State().swaps[FakeGLLayer::Id(context->getDrawable())], 1);
  EXPECT_EQ(gVRChoice.calls, (std::vector<std::string>{"xr.beginEye 0", "xr.endEye 0", "xr.endFrame"}));
}

TEST_F(VRChoice, ButtonsAndAxesAreReadInsideTheirRangesOnly) {
  // Used without a context: the fake doesn't override getButton or getAxis, so the base class's
  // own bounds are tested.
  VRChoiceFake backend(0);
  backend.Fill();
  // Index hand × 5 + button (0 to 9), hand × 4 + axis (0 to 7); axis i holds i + 1.
  struct Case {
    int hand, which;
    bool button;
    float axis;
  };
  // Only the combined index is bounded, not the number within a hand: {0, 7} reads axis 7, which
  // is hand 1's axis 3, and gives 8. {0, 9} is the last button but past the axes; {1, 5} gives
  // button 10 and axis 9, both outside.
  const Case cases[] = {{0, 0, true, 1},   {1, 3, true, 8},   {0, 9, true, 0},   {0, 7, true, 8},
                        {1, 5, false, 0},  {2, 0, false, 0},  {-1, 2, false, 0}, {0, -1, false, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(backend.getButton(c.hand, c.which), c.button) << c.hand << "," << c.which;
    EXPECT_EQ(backend.getAxis(c.hand, c.which), c.axis) << c.hand << "," << c.which;
  }
  // Without an active back-end a context answers false and 0.
  auto context = Context(true, 0);
  EXPECT_FALSE(context->getButton(0, 0));
  EXPECT_EQ(context->getAxis(0, 0), 0.f);
  platform::gl::vr::VRPose pose;
  // The fake's locateHand answers true, so false can only be the context's own answer.
  EXPECT_FALSE(context->locateHand(0, pose));
}

}  // namespace
}  // namespace tavtest
