/*
 * Checks how the program ends on fatal errors. Each fatal path runs in a child process, and the
 * parent judges it by exit code and error output. Code 1 is the ordinary fatal stop, while 3 can
 * only come from the replaced spawner.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "base/Log.h"
#include "engine/Crash.h"
#include "model/log/Log.h"
#include "platform/sys/Debug.h"
#include "platform/sys/Process.h"

namespace {

// In the child: a started report process is seen as exit code 3.
void CrashWithReportSeenAsExit3(bool lowered) {
  // Exiting inside the spawner keeps a real report process from starting; the printed arguments
  // let the parent match them.
  platform::sys::SetSpawner([](const std::vector<std::string>& argv, bool) -> int {
    std::fprintf(stderr, "report args: %s %s\n", argv[1].c_str(), argv.size() > 2 ? argv[2].c_str() : "-");
    platform::sys::ExitImmediately(3);
  });
  if (lowered) platform::sys::LowerOwnPriority();
  // A fixed timestamp makes the report's second argument predictable.
  Root::Log::Timestamp = "2024-06-02.19-10-44";
  Root::Func_Crash();
}

TEST(FatalStopDeathTest, StartsTheCrashReportAtNormalPriority) {
  // The child inherits this priority, so no report would start and the expected code 3 could not
  // appear.
  if (platform::sys::IsBelowNormalPriority()) GTEST_SKIP() << "tests already run at lowered priority";
  EXPECT_EXIT(CrashWithReportSeenAsExit3(false), testing::ExitedWithCode(3),
              "Memory usage: [0-9.]+ MB / [0-9.]+ MB(.|\n)*report args: --crash 2024-06-02.19-10-44");
}

TEST(FatalStopDeathTest, NoCrashReportAtLoweredPriority) {
  // Code 1 instead of 3 proves the spawner was not called.
  EXPECT_EXIT(CrashWithReportSeenAsExit3(true), testing::ExitedWithCode(1), "Memory usage: ");
}

TEST(FatalStopDeathTest, FailedAssertionStops) {
  EXPECT_EXIT(TAV_ASSERT(1 + 1 == 3), testing::ExitedWithCode(1), "\\[Fatal\\] Failed assertion: 1 \\+ 1 == 3");
}

void OnSignal(uint32_t code) { TAV::ExceptionFilter(code); }

void WriteToAnInvalidAddress() {
  platform::sys::InstallFatalSignalHandlers(OnSignal);
  // Not address 0, which the undefined-behaviour checks would catch first;
  // read from a volatile so the compiler does not see (and warn of) the write.
  volatile uintptr_t address = 8;
  *reinterpret_cast<volatile int*>(address) = 1;
}

TEST(FatalStopDeathTest, RealSegmentationFaultIsReportedAsAccessViolation) {
  // 3221225477 is 0xC0000005, the Windows access violation code, here produced from a segmentation
  // fault signal.
  EXPECT_EXIT(WriteToAnInvalidAddress(), testing::ExitedWithCode(1), "\\[Fatal\\] Exception occurred: 3221225477");
}

TEST(FatalSignals, CodesFollowTheExceptionNumbering) {
  EXPECT_EQ(platform::sys::ExceptionCodeForSignal(SIGSEGV, 0), 3221225477u);
  // The second argument is the signal's detail code, here integer division by zero.
  EXPECT_EQ(platform::sys::ExceptionCodeForSignal(SIGFPE, FPE_INTDIV), 0xC0000094u);
  EXPECT_EQ(platform::sys::ExceptionCodeForSignal(SIGILL, 0), 0xC000001Du);
}

}  // namespace
