// The composition root's loop: the engine's run enters the toolkit's loop.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ToolkitFixture.h"
#include "app/ToolkitLoop.h"
#include "model/lifecycle/Lifecycle.h"
#include "platform/ui/Queue.h"

namespace {

using tavtest::RecordingListener;

// Puts the toolkit's loop in place of the engine's own for each test. TearDown takes it out first,
// while the toolkit is still up.
class Run : public tavtest::ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    Drain();
    TAV::MainLoop::Install(TAV::ProgramLoop());
  }
  void TearDown() override {
    TAV::MainLoop::Install(nullptr);
    ToolkitFixture::TearDown();
  }
};

TEST_F(Run, TheEnginesIdleStepIsTheToolkitsIdleEvent) {
  // Each engine idle step ticks the frame, which sleeps on the fake clock.
  RecordingListener counter;
  int idles = 0;
  counter.also = [&](const std::string& name) {
    // The count rises before the comparison, so the third idle event posts the quit. That pass
    // still finishes its frame, which is why three sleeps are expected as well.
    if (name == "on_idle" && ++idles == 3) TAV::MainLoop::PostQuit();
  };
  gui_application::instance()->add_listener(&counter, 5, false, true);
  mSlept.clear();
  // The step passed in must not run, because the installed loop supplies its own.
  TAV::MainLoop::Run([] { FAIL() << "the stand-in's idle step ran"; });
  EXPECT_EQ(idles, 3);
  EXPECT_EQ(mSlept.size(), 3u);
  EXPECT_TRUE(gui_quit_flag);
  // The run consumes the posted quit, so a later run would not end at once.
  EXPECT_FALSE(TAV::MainLoop::QuitPosted());
  // The frame listener is gone after the run.
  gui_application::instance()->idle();
  // Idling by hand still reaches the counter, but no frame sleeps.
  EXPECT_EQ(idles, 4);
  EXPECT_EQ(mSlept.size(), 3u);
}

TEST_F(Run, AQuitPostedBeforeTheRunEndsItAtItsFirstPass) {
  TAV::MainLoop::PostQuit();
  EXPECT_TRUE(TAV::MainLoop::QuitPosted());
  mSlept.clear();
  TAV::MainLoop::Run([] {});
  // No sleep means that no frame ran.
  EXPECT_TRUE(mSlept.empty());
  EXPECT_TRUE(gui_quit_flag);
  EXPECT_FALSE(TAV::MainLoop::QuitPosted());
}

TEST_F(Run, QuittingPostsTheToolkitsQuitMessage) {
  Root::Func_Quit();
  platform::ui::QueuedMessage message;
  ASSERT_TRUE(platform::ui::PeekMessage(message));
  EXPECT_EQ(message.message, platform::ui::Message::Quit);
}

TEST_F(Run, StartingTakesTheWindowSystemHeadlessWithoutADisplay) {
  if (std::getenv("DISPLAY")) GTEST_SKIP() << "a display is open";
  TAV::MainLoop::Start();
  EXPECT_EQ(platform::ui::CurrentBackend(), platform::ui::BackendKind::Headless);
}

}  // namespace
