// Root.SystemInfo's own members: the application name, DPI scaling, the
// version and the performance counters.
#include <gtest/gtest.h>

#include "engine/Crash.h"
#include "kit/SmallAPI.h"
#include "model/system/SystemInfo.h"

namespace {

using Root::SystemInfo;

// The name is trimmed first, and then the whole of it is compared without regard to case. "
// tav\t" therefore becomes "_TAV", while "MyTAV" and "Tavoria Quest", which merely contain such a
// name, are stored as given.
TEST(SystemInfo, TheKitsOwnNamesAreNotTakenAsApplicationNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"  tav\t", "_TAV"}, {"TAVORIA", "_Tavoria"}, {"Tavoria Quest", "Tavoria Quest"},
      {"MyTAV", "MyTAV"},  {" Game \n", "Game"},    {"", ""},
  };
  for (const auto& [given, stored] : cases) {
    SystemInfo::Set_AppName(given);
    EXPECT_EQ(SystemInfo::Get_AppName(), stored) << given;
  }
}

TEST(SystemInfo, DpiScalingTreatsAnUnsetDpiAsNinetySix) {
  struct Case {
    int dpi;
    float value, scaled;
  };
  // The factor is dpi / 96, so 10 at 144 dpi gives 15, and unscaling divides by it again. A dpi of
  // 0 must act as factor 1.
  const Case cases[] = {{144, 10, 15}, {96, 7, 7}, {0, 10, 10}, {192, 5, 10}};
  for (const Case& c : cases) {
    SystemInfo::Set_Dpi(c.dpi);
    EXPECT_FLOAT_EQ(SystemInfo::Func_ScaleDpi(c.value), c.scaled) << c.dpi;
    EXPECT_FLOAT_EQ(SystemInfo::Func_UnscaleDpi(c.scaled), c.value) << c.dpi;
  }
  // The dpi is static state, so it is put back to unset for whatever test runs next.
  SystemInfo::Set_Dpi(0);
}

TEST(SystemInfo, VersionNamesTheBuildUnlessADebuggerWatches) {
  String expected = "1.0.0.1592";
  if (!TAV::gDebuggerPresent) expected += " [" + SystemInfo::Get_VersionTimestamp() + "]";
  EXPECT_EQ(SystemInfo::Get_Version(), expected);
  EXPECT_FALSE(SystemInfo::Get_ExecutionFile().empty());
}

// Counters are variants of type double, which the registry provides.
class PerformanceCounters : public tavtest::SmallAPI {};

TEST_F(PerformanceCounters, MeasureFromTheirTick) {
  SystemInfo::Func_PerformanceTick("load");
  double elapsed = SystemInfo::Func_PerformanceTock("load");
  EXPECT_GE(elapsed, 0.0);
  // A loose bound, since a loaded machine may pause between the two calls.
  EXPECT_LT(elapsed, 10.0);
}

}  // namespace
