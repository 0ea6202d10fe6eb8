// The process-wide state, the log options, the themes and the Root
// configuration as scripts reach them: the frame interval within and across
// frames, the version with and without a debugger, performance counters on
// a fake wall clock, DPI scaling, event scripts found and made, the loaded
// resources after a project unloads, and the records' defaults and clones.
#include <gtest/gtest.h>

#include "kit/RootLuaFixture.h"
#include "engine/Crash.h"
#include "kit/FakeFrame.h"
#include "platform/sys/Process.h"
#include "platform/sys/Time.h"
#include "plugins/root/resource/Raw.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/system/VersionTimestamp.h"

namespace tavtest {
namespace {

using Root::SystemInfo;

// A Lua chunk and the text it must give. The code pointer is not owned, so a chunk put together
// from strings must stay alive until ExpectAll returns; a temporary in the argument list does,
// since it lasts to the end of the full expression.
struct Case {
  const char* code;
  String outcome;
};

// SystemInfo, the debugger flag and the wall clock belong to the process, not to the fixture, so
// whatever a test changes there is put back in TearDown. A test that changes other process state
// has to restore it itself.
class SystemFaces : public FakeFrameOver<RootCalls> {
 protected:
  void SetUp() override {
    FakeFrameOver<RootCalls>::SetUp();
    mDebugger = TAV::gDebuggerPresent;
    // The clock reads mWall anew at each call, so a test moves time on by adding nanoseconds to
    // it. The lambda holds this, which is why TearDown must remove it before the fixture goes
    // away.
    platform::sys::SetWallClock([this] { return mWall; });
  }
  void TearDown() override {
    platform::sys::SetWallClock(nullptr);
    TAV::gDebuggerPresent = mDebugger;
    // Zero stands for an unset DPI, the state in which the scaling test starts.
    SystemInfo::Set_Dpi(0);
    SystemInfo::Set_AppName("");
    // Counters left behind would change the count of one that the performance test expects.
    SystemInfo::Edit_PerformanceCounters().Func_Clear();
    FakeFrameOver<RootCalls>::TearDown();
  }
  // The cases run in order and may build on each other: a global or a setting made by one is seen
  // by those after it. A failure prints the chunk that gave it.
  void ExpectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(Outcome(c.code), c.outcome) << c.code;
  }

  // Nanoseconds since 1970 on the fake wall clock.
  int64_t mWall = 1700000000LL * 1000000000LL;
  bool mDebugger = false;
};

TEST_F(SystemFaces, TheFrameIntervalHoldsForTheWholeFrame) {
  // The first frame only starts the clock, so the frame of 0.25 s after it is the first with an
  // interval to read.
  StartFrames();
  RunFrame(0.25);
  const char* both = "return Root.SystemInfo.TickInterval .. ' ' .. Root.SystemInfo._Get_TickInterval()";
  EXPECT_EQ(Outcome(both), "0.25 0.25");
  // Asked again within the same frame, the answer must not have moved, through the property or
  // through its getter.
  EXPECT_EQ(Outcome(both), "0.25 0.25");
  RunFrame(0.5);
  EXPECT_EQ(Outcome(both), "0.5 0.5");
}

TEST_F(SystemFaces, TheVersionShowsTheBuildTimeOnlyWithoutADebugger) {
  const String stamped = "1.0.0.1592 [" + String(Root::kVersionTimestamp) + "]";
  TAV::gDebuggerPresent = false;
  ExpectAll({{"return Root.SystemInfo.Version", stamped},
             {"return Root.SystemInfo._Get_Version()", stamped},
             {"return Root.SystemInfo.VersionTimestamp", Root::kVersionTimestamp}});
  TAV::gDebuggerPresent = true;
  // Major 1, minor 0 and revision 0 are joined without separators, hence "100", followed by build
  // 1592.
  ExpectAll({{"return Root.SystemInfo.Version", "1.0.0.1592"},
             {"return Root.SystemInfo.VersionMajor .. Root.SystemInfo.VersionMinor .. "
              "Root.SystemInfo._Get_VersionRevision() .. ' ' .. Root.SystemInfo._Get_VersionBuild()",
              "100 1592"}});
  EXPECT_EQ(Outcome("return Root.SystemInfo.ExecutionFile"), platform::sys::OwnExecutablePath());
}

// The build's time in the form weekday, month name, day, year and the
// 12-hour time with seconds.
TEST(VersionTimestamp, HasTheFormOfALongDateAndTime) {
  // The value differs from build to build, so only its shape is checked. Day and hour carry no
  // leading zero: an hour of 9 matches, 09 does not, while minutes and seconds always have two
  // digits.
  EXPECT_TRUE(testing::internal::RE::FullMatch(
      Root::kVersionTimestamp,
      testing::internal::RE("[A-Z][a-z]+day, [A-Z][a-z]+ [1-9][0-9]?, [0-9]{4} (1[0-2]|[1-9]):[0-5][0-9]:[0-5][0-9] "
                            "[AP]M")))
      << Root::kVersionTimestamp;
}

TEST_F(SystemFaces, APerformanceTockMeasuresFromTheLastTickOfItsName) {
  // Three decimals keep floating-point noise in the difference of two clock readings out of the
  // comparison.
  const char* tock = "return string.format('%.3f', Root.SystemInfo.PerformanceTock('load'))";
  ASSERT_EQ(Outcome("Root.SystemInfo.PerformanceTick('load')"), "");
  mWall += 500000000;
  EXPECT_EQ(Outcome(tock), "0.500");
  // The tick stays: a later tock measures the larger total.
  mWall += 1250000000;
  // 0.5 s and 1.25 s since the tick make 1.750; had the first tock restarted the count, this would
  // be 1.250.
  EXPECT_EQ(Outcome(tock), "1.750");
  EXPECT_EQ(Outcome("return Root.SystemInfo.PerformanceCounters.Size"), "1");
  // A new tick of the name starts again.
  ASSERT_EQ(Outcome("Root.SystemInfo.PerformanceTick('load')"), "");
  mWall += 100000000;
  EXPECT_EQ(Outcome(tock), "0.100");
  // A failed call comes back from Outcome as text starting with "error: ", so wrong argument
  // counts are compared like any other result.
  EXPECT_EQ(Outcome("return Root.SystemInfo.PerformanceTock()"),
            "error: Function 'Root::SystemInfo::PerformanceTock' expected 1 argument(s), but 0 was provided.");
}

TEST_F(SystemFaces, DpiScalingCountsAnUnsetDpiAsNinetySix) {
  // The order matters, as the second case sets the DPI for the third. Unset, 10 * 96 / 96 stays
  // 10; at 144, 10 * 144 / 96 gives 15 and 15 * 96 / 144 gives 10 back.
  ExpectAll({{"return Root.SystemInfo.ScaleDpi(10) .. ' ' .. Root.SystemInfo.UnscaleDpi(15)", "10.0 15.0"},
             {"Root.SystemInfo._Set_Dpi(144) return Root.SystemInfo.Dpi", "144"},
             {"return Root.SystemInfo.ScaleDpi(10) .. ' ' .. Root.SystemInfo.UnscaleDpi(15)", "15.0 10.0"},
             {"return Root.SystemInfo.ScaleDpi(1, 2)",
              "error: Function 'Root::SystemInfo::ScaleDpi' expected 1 argument(s), but 2 was provided."}});
}

TEST_F(SystemFaces, AnEventsScriptIsMadeOnRequestAndFoundAfterwards) {
  // The timer and the event node are stored as globals because a local would end with its chunk,
  // and the cases below need the same objects.
  ASSERT_EQ(Outcome("rawset(_G, 'timer', Root.Timer._New()) "
                    "rawset(_G, 'finished', Root.APINode.FindURI('Root.Timer.Finished'))"), "");
  // The call is left open on purpose: each use appends either the closing parenthesis or a create
  // argument and then the parenthesis.
  const char* get = "Root.SystemInfo.GetObjectEventScript(timer, {finished}, {-1}";
  // The first case must run before the second, which makes the script and keeps it as made; later
  // cases compare against that object to show that no second one is created.
  ExpectAll({
      // Without create an event that has none gives nothing.
      {("return Root.Structure.PointerValid(" + String(get) + "))").c_str(), "0"},
      {("rawset(_G, 'made', " + String(get) + ", 1)) return Root.Structure.PointerValid(made)").c_str(), "1"},
      // A new script is a Flow script with its start node.
      {"return made.Language == Root.ScriptLanguage.Flow and #made.RootNode.Nodes", "1"},
      {("return tostring(" + String(get) + ", 0) == made) .. tostring(" + String(get) + ", 1) == made)").c_str(),
       "truetrue"},
      // A path that leads to no event stores nothing and gives nothing.
      {"timer.Limit = 7 return Root.Structure.PointerValid(Root.SystemInfo.GetObjectEventScript(timer, "
       "{Root.APINode.FindURI('Root.Timer.Limit')}, {-1}, 1)) .. ' ' .. timer.Limit",
       "0 7"},
      {"return Root.Structure.PointerValid(Root.SystemInfo.GetObjectEventScript(Root.null, {finished}, {-1}, 1))",
       "0"},
      {"return Root.Structure.PointerValid(Root.SystemInfo.GetObjectEventScript(timer, {}, {}, 1)) .. "
       "Root.Structure.PointerValid(Root.SystemInfo.GetObjectEventScript(timer, {Root.null}, {-1}, 1)) .. "
       "tostring(Root.SystemInfo.GetObjectEventScript(timer, {finished}, {-1}) == made)",
       "00true"},
      {"return Root.SystemInfo.GetObjectEventScript(timer, {finished})",
       "error: Function 'Root::SystemInfo::GetObjectEventScript' expected 3 to 4 arguments, but 2 was provided."},
  });
}

TEST_F(SystemFaces, AnUnloadedProjectsResourcesLeaveTheLoadedOnes) {
  // Counts by identity how many of the two test resources are listed, then gives the list's length
  // by both routes. Other entries may be present, so the length is only compared with an earlier
  // one.
  const char* count =
      "local n = 0 for _, r in ipairs(Root.SystemInfo.Resources) do if r == mine or r == other then n = n + 1 end "
      "end return n .. ' ' .. #Root.SystemInfo.Resources .. ' ' .. Root.SystemInfo._Size_Resources()";
  // Only mine is added to the project. The other one is made after it and belongs to no project,
  // so it has to survive the unload.
  ASSERT_EQ(Outcome("rawset(_G, 'project', Root.Project._New()) rawset(_G, 'mine', Root.Raw._New()) "
                    "rawset(_G, 'other', Root.Raw._New()) project:_Add_Resources(mine)"),
            "");
  const int before = SystemInfo::Get_Resources().size();
  EXPECT_EQ(Outcome(count), "2 " + std::to_string(before) + " " + std::to_string(before));
  ASSERT_EQ(Outcome("project:Unload()"), "");
  EXPECT_EQ(Outcome(count), "1 " + std::to_string(before - 1) + " " + std::to_string(before - 1));
  // _GetAt_ counts from zero, so size - 1 is the last entry.
  EXPECT_EQ(Outcome("return tostring(Root.SystemInfo._GetAt_Resources(Root.SystemInfo._Size_Resources() - 1) == other)"),
            "true");
}

TEST_F(SystemFaces, TheKitsOwnNameIsRenamed) {
  // The name is given in lower case with blanks and a tab around it, and still comes back as _TAV.
  ExpectAll({{"Root.SystemInfo._Set_AppName('  tav \\t') return Root.SystemInfo.AppName", "_TAV"},
             {"return Root.SystemInfo.LaunchMode .. Root.SystemInfo.State", "01"},
             {"Root.SystemInfo._Set_CancelEvent(1) return Root.SystemInfo.CancelEvent .. "
              "Root.SystemInfo._Branch_CancelEvent() .. Root.SystemInfo.ResetEventTimer .. "
              "Root.SystemInfo._Branch_UnresolvedResource()",
              "1100"}});
  // TearDown does not reset this flag, so it is cleared here before another test can see it.
  SystemInfo::Set_CancelEvent(false);
}

TEST_F(SystemFaces, ANewLogOptionsRecordHasTheDefaults) {
  const char* const switches[] = {"LogForceFlush",   "LogScriptExecution", "LogResourceConversions",
                                  "DisableSleep",    "LogNetworkingVerbose", "LogPhysicsVerbose",
                                  "LogOpenGLVerbose", "DebugOpenGL",        "DebugPixelClicks",
                                  "DebugBoundingBoxes", "DebugVR",           "DisplayFPS",
                                  "DisableFramerateLimits", "LogForceMessageBox"};
  // One chunk joins all values into a single string. LogEvents is on by default and gives "11"
  // from property and branch; each switch in the list is off and adds "00", so the place of a
  // wrong digit tells which switch differs.
  String code = "local o = Root.SystemLogOptions._New() return o.LogEvents .. o:_Branch_LogEvents() .. ' ' .. "
                "o.LogMemoryInterval .. ' ' .. o:_Get_LogMemoryInterval() .. ' '";
  String expected = "11 30.0 30.0 ";
  for (const char* name : switches) {
    code += " .. o." + String(name) + " .. o:_Branch_" + name + "()";
    expected += "00";
  }
  EXPECT_EQ(Outcome(code), expected);
}

TEST_F(SystemFaces, TheRootConfigurationAndThemesCloneAsTheirOwnClass) {
  // Each original is changed after cloning, so a copy that shared its data would show the new
  // value. NoBranding reads as 4, which with the label's 1 gives "41". In the last case Themes[1]
  // and _GetAt_Themes(0) are the same entry, counted from one and from zero.
  ExpectAll({
      {"local c = Root.RootConfig._New() return c.BuildOptimization .. c.BrandingType .. c.BrandingLabel .. "
       "c:_Get_BrandingAlignment()",
       "0000"},
      {"local c = Root.RootConfig._New() c.BrandingType = Root.BrandingType.NoBranding c.BrandingLabel = 1 "
       "local copy = c:_Clone() c.BrandingType = 0 "
       "return copy.BrandingType .. copy.BrandingLabel .. ' ' .. Root.Structure.IsType(copy, Root.RootConfig, 0)",
       "41 1"},
      {"local t = Root.ThemeInfo._New() t.Name = 'Dark' local copy = t:_Clone() t.Name = 'Light' "
       "return copy.Name .. ' ' .. Root.Structure.IsType(copy, Root.ThemeInfo, 0)",
       "Dark 1"},
      // The set's clone holds clones of its themes.
      {"local set = Root.SystemThemeSet._New() local t = Root.ThemeInfo._New() t.Name = 'Dark' set:_Add_Themes(t) "
       "local copy = set:_Clone() return #copy.Themes .. copy:_GetAt_Themes(0).Name .. ' ' .. "
       "tostring(copy.Themes[1] == t) .. ' ' .. Root.Structure.IsType(copy, Root.SystemThemeSet, 0)",
       "1Dark false 1"},
  });
}

}  // namespace
}  // namespace tavtest
