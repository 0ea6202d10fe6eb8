// The game sample (samples/game, as its package is built) run by the
// runtime's Main in this process on the headless window system, its frames
// on a fake clock: keys injected through the window system's input reach
// the Game plug-in's keyboard and its keybinds. The case runs the whole
// start-up, which a process does once (tav_test's ALONE list).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Plugins.h"
#include "app/ToolkitLoop.h"
#include "engine/start/Main.h"
#include "base/Log.h"
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "model/log/Log.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"

namespace tavtest {
namespace {

namespace ui = platform::ui;

// What the sample's scripts logged, without the "Game: " in front.
std::vector<std::string> SampleGameLines(const LogCapture& log) {
  std::vector<std::string> lines;
  for (const std::string& message : log.Messages())
    if (message.rfind("Game: ", 0) == 0) lines.push_back(message.substr(6));
  return lines;
}

bool SampleLogged(const LogCapture& log, const std::string& line) {
  for (const std::string& game : SampleGameLines(log))
    if (game == line) return true;
  return false;
}

// The player's part, played between the frames (in the frame's sleep): once
// the scene is created the right arrow goes down before the demo's first
// step, so the keyboard plays alone; once "Walk" is played it stays down for
// a fifth of a second of frames, then comes up; once "Idle" is played,
// Escape quits. A run that does not get there within half a minute of frames
// is ended.
class SamplePlayer {
 public:
  explicit SamplePlayer(const LogCapture& log) : mLog(log) {}

  void Frame(std::int64_t now) {
    switch (mStep) {
      case Step::Start:
        if (SampleLogged(mLog, "scene Level created.")) Press(ui::Key::Right, true, Step::Walking);
        break;
      case Step::Walking:
        if (!mWalkSince && SampleLogged(mLog, "Walk played.")) mWalkSince = now;
        if (mWalkSince && now - mWalkSince >= 200'000'000) Press(ui::Key::Right, false, Step::Stopping);
        break;
      case Step::Stopping:
        if (SampleLogged(mLog, "Idle played.")) Press(ui::Key::Escape, true, Step::Quitting);
        break;
      case Step::Quitting:
        if (SampleLogged(mLog, "Escape pressed: quitting.")) Press(ui::Key::Escape, false, Step::Done);
        break;
      case Step::Done:
        break;
    }
    if (!mStart) mStart = now;
    if (!mGaveUp && now - mStart > 30'000'000'000) {
      mGaveUp = true;
      TAV::MainLoop::PostQuit();
    }
  }
  bool GaveUp() const { return mGaveUp; }

 private:
  enum class Step { Start, Walking, Stopping, Quitting, Done };
  void Press(int key, bool down, Step next) {
    ui::InjectKey(key, down);
    mStep = next;
  }

  const LogCapture& mLog;
  Step mStep = Step::Start;
  std::int64_t mStart = 0;
  std::int64_t mWalkSince = 0;
  bool mGaveUp = false;
};

int RunSampleMain() {
  std::string program = "tav";
  char* argv[] = {program.data(), nullptr};
  return TAV::Main(1, argv, TAV::ProgramPlugins(), TAV::ProgramLoop());
}

// The right arrow, pressed through the window system, plays "Walk" and
// walks the actor right while it is held; its release plays "Idle" with the
// actor right of where it started (-160); Escape quits cleanly.
// The demo never plays (its presses come from the cursor).
TEST(GameSampleInProcess, TheRightArrowWalksTheActorAndItsReleasePlaysIdle) {
  const std::string folder = MakeTemporaryFolder("game-sample");
  ASSERT_FALSE(folder.empty());
  std::filesystem::copy_file(TAV_GAME_SAMPLE_PACKAGE, folder + "/app.tav");
  ASSERT_EQ(chdir(folder.c_str()), 0);
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);

  LogCapture log;
  SamplePlayer player(log);
  std::int64_t now = 1'000'000'000;
  platform::sys::SetSteadyClock([&now] { return now; });
  // Each frame lasts a sixtieth of a second, as on a display of that rate.
  platform::sys::SetSleeper([&](std::int64_t nanoseconds) {
    now += std::max<std::int64_t>(nanoseconds, 1'000'000'000 / 60);
    player.Frame(now);
  });
  const int code = RunSampleMain();
  platform::sys::SetSleeper(nullptr);
  platform::sys::SetSteadyClock(nullptr);

  const std::vector<std::string> lines = SampleGameLines(log);
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  EXPECT_FALSE(player.GaveUp()) << all;
  EXPECT_EQ(code, 0) << all;
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;

  // In this order, each once.
  const std::vector<std::string> expected = {"Right pressed on the keyboard.", "Walk played.",
                                             "Right released on the keyboard.", "Idle played."};
  long previous = -1;
  for (const std::string& line : expected) {
    long index = 0;
    int count = 0;
    for (long i = 0; i < static_cast<long>(lines.size()); ++i)
      if (lines[i] == line) index = i, ++count;
    EXPECT_EQ(count, 1) << line << "\n" << all;
    EXPECT_GT(index, previous) << line << "\n" << all;
    previous = index;
  }
  // The release says where the actor stands: held for more than a fifth of
  // a second, at 120 units a second, it went more than 24 units right of
  // -160, on the floor's line.
  ASSERT_LT(previous + 1, static_cast<long>(lines.size())) << all;
  float x = 0, y = 0;
  ASSERT_EQ(std::sscanf(lines[previous + 1].c_str(), "the actor at (%f, %f).", &x, &y), 2) << all;
  EXPECT_GT(x, -160.f + 24) << all;
  EXPECT_EQ(y, -64.f) << all;
  EXPECT_EQ(all.find("on the cursor"), std::string::npos) << all;
  EXPECT_NE(all.find("Escape pressed: quitting."), std::string::npos) << all;
}

}  // namespace
}  // namespace tavtest
