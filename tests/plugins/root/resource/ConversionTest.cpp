// Conversion between a resource's forms: the route search, the steps, and
// the messages, on fake formats whose abilities come from a table.
#include <gtest/gtest.h>

#include "FormatFixture.h"
#include "base/Log.h"

namespace {

using Root::Resource;
using Status = Root::Enum_ResourceFormatStatus;
using tavtest::gFakeClasses;
using tavtest::gFakeRules;

// In the format lists these tests compare, a form with kOk shows as its bare number; the other
// three states add an exclamation mark, as in "03!".
constexpr Status kOk = Status::E_Success;
constexpr Status kFailed = Status::E_Failed;
constexpr Status kPending = Status::E_Pending;
constexpr Status kExpired = Status::E_Expired;

// An ability given to the fake formats: form from can be turned into form to. The numbers index
// gFakeClasses, and number n is the class Game.Format<n>.
struct Step {
  int from;
  int to;
  bool import;
};

// One conversion with its setup and everything expected of it. Priorities and results are
// exceptions: a step without an entry in results succeeds, 0 there makes it fail and 2 leaves it
// pending.
struct Case {
  const char* name;
  // Added in this order, which formatsAfter shows again: 1 before 0 ends as "103" once 3 is made.
  std::vector<std::pair<int, Status>> present;  // the resource's formats
  std::vector<Step> steps;
  // self is the step's destination and other its source: (3, 0, 100) makes the direct step 0>3
  // dearer than going 0>1 and 1>3.
  std::vector<std::tuple<int, int, int>> priority;  // (self, other, value)
  std::vector<std::tuple<int, int, int>> results;   // (from, to, result)
  // Index in gFakeClasses of the class to convert to.
  int asked;
  bool report;
  // Expected: the steps run, whether a form comes back, the formats after,
  // the warning (empty: no entry of level Warning or above).
  std::vector<std::string> ran;
  // True does not mean converted: a Failed form already present is handed back without a step,
  // while a pending one gives nothing.
  bool found;
  std::string formatsAfter;
  std::string warning;
};

class Conversion : public tavtest::Formats {};

TEST_F(Conversion, RoutesStepsAndMessages) {
  // The cases also fix what happens to a form made on the way: it stays when the route succeeds
  // ("013"), is removed when the next step fails ("0"), and stays marked when its own step is
  // still pending ("01!").
  const Case cases[] = {
      {"the cheapest route wins over a dear direct step",
       {{0, kOk}},
       {{0, 3, true}, {0, 1, true}, {1, 3, false}},
       {{3, 0, 100}},
       {},
       3,
       true,
       {"0>1", "1>3"},
       true,
       "013",
       ""},
      {"on equal cost the lower prototype index is the source",
       {{1, kOk}, {0, kOk}},
       {{0, 3, true}, {1, 3, true}},
       {},
       {},
       3,
       true,
       {"0>3"},
       true,
       "103",
       ""},
      {"an equal later relaxation keeps the earlier predecessor",
       {{0, kOk}},
       {{0, 1, true}, {1, 3, true}, {0, 2, true}, {2, 3, true}},
       {},
       {},
       3,
       true,
       {"0>1", "1>3"},
       true,
       "013",
       ""},
      {"a failed form of the class is returned as it is",
       {{0, kOk}, {3, kFailed}},
       {{0, 3, true}},
       {},
       {},
       3,
       true,
       {},
       true,
       "03!",
       ""},
      {"a pending form gives nothing and no message",
       {{0, kOk}, {3, kPending}},
       {{0, 3, true}},
       {},
       {},
       3,
       true,
       {},
       false,
       "03!",
       ""},
      {"an expired form is converted into again",
       {{0, kOk}, {3, kExpired}},
       {{0, 3, true}},
       {},
       {},
       3,
       true,
       {"0>3"},
       true,
       "03",
       ""},
      {"no formats, reported",
       {},
       {{0, 3, true}},
       {},
       {},
       3,
       true,
       {},
       false,
       "",
       "Could not convert resource 'res' to Game.Format3."},
      {"no formats, not reported", {}, {{0, 3, true}}, {}, {}, 3, false, {}, false, "", ""},
      {"no route from the formats there are",
       {{0, kOk}, {1, kExpired}, {2, kPending}},
       {{3, 0, true}},
       {},
       {},
       3,
       true,
       {},
       false,
       "01!2!",
       "Could not indirectly convert resource 'res' from {Game.Format0, [E]Game.Format1, [P]Game.Format2} to "
       "Game.Format3."},
      {"a failing second step removes the intermediate form",
       {{0, kOk}},
       {{0, 1, true}, {1, 3, false}},
       {},
       {{1, 3, 0}},
       3,
       true,
       {"0>1", "1>3"},
       false,
       "0",
       "Failed resource conversion 'res' from Game.Format1 to Game.Format3."},
      {"a failing step is not reported without report",
       {{0, kOk}},
       {{0, 3, true}},
       {},
       {{0, 3, 0}},
       3,
       false,
       {"0>3"},
       false,
       "0",
       ""},
      {"a pending step stops the route and keeps its form",
       {{0, kOk}},
       {{0, 1, true}, {1, 3, true}},
       {},
       {{0, 1, 2}},
       3,
       true,
       {"0>1"},
       false,
       "01!",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rules are global and also record the steps run, so each case starts from an empty set;
    // otherwise steps and records of the case before would leak in.
    gFakeRules = tavtest::FakeRules();
    for (const Step& step : c.steps) gFakeRules.steps.insert({step.from, step.to, step.import});
    for (const auto& [self, other, value] : c.priority) gFakeRules.priority[{self, other}] = value;
    for (const auto& [from, to, result] : c.results) gFakeRules.results[{from, to}] = result;
    // All four classes get a prototype, listed by number, so the prototype index that settles
    // equal costs is the class number here.
    UsePrototypes({0, 1, 2, 3});
    TAV::StrongPtr<Resource> resource = NewResource();
    for (const auto& [n, status] : c.present) resource->Func__Add_Formats(NewFake(n, status));
    // Starts after the resource is set up, so only messages of the conversion are captured.
    tavtest::LogCapture log;
    TAV::StrongPtr<Root::ResourceFormat> form = resource->Func_ConvertFormat(gFakeClasses[c.asked], c.report);
    EXPECT_EQ(gFakeRules.ran, c.ran);
    EXPECT_EQ(static_cast<bool>(form), c.found);
    // Many cases expect no form, so it is looked into only when there is one. It must be of
    // exactly the asked class and point back to the resource it was made for.
    if (form) {
      EXPECT_EQ(form->GetType(false).lock(), gFakeClasses[c.asked]);
      EXPECT_EQ(form->m_Resource.lock(), resource);
    }
    EXPECT_EQ(FormatList(*resource), c.formatsAfter);
    std::vector<std::string> warnings;
    // Lower levels are left out, since they are not part of a case's expectation. The comparison
    // below still demands exactly one warning or none, so a second message fails the case.
    for (const Root::LogEntry& entry : log.Entries())
      if (entry.Level >= TAV::Level::Warning) warnings.push_back(entry.Message);
    EXPECT_EQ(warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
  }
}

TEST_F(Conversion, AFailedStepNamesItsDestinationAndASuccessfulRouteClearsIt) {
  gFakeRules.steps = {{0, 1, true}, {1, 3, true}};
  // Only the second step fails, so the class remembered is the destination of that step, Format3,
  // and not the intermediate Format1.
  gFakeRules.results[{1, 3}] = 0;
  UsePrototypes({0, 1, 2, 3});
  TAV::StrongPtr<Resource> resource = NewResource({{0, kOk}});
  EXPECT_FALSE(resource->Func_ConvertFormat(gFakeClasses[3], false));
  EXPECT_EQ(resource->m_LastFailedFormat.lock(), gFakeClasses[3]);
  // With no entry left for 1>3 the step succeeds again, and the same request on the same resource
  // now clears the remembered class.
  gFakeRules.results.clear();
  EXPECT_TRUE(resource->Func_ConvertFormat(gFakeClasses[3], false));
  EXPECT_TRUE(resource->m_LastFailedFormat.expired());
}

TEST_F(Conversion, AStepIntoAFormMarksItAndInitialisesItOnSuccess) {
  gFakeRules.steps = {{0, 1, false}};
  UsePrototypes({0, 1});
  TAV::StrongPtr<Resource> resource = NewResource({{0, kOk}});
  ASSERT_TRUE(resource->Func_ConvertFormat(gFakeClasses[1]));
  // Counted per class: one successful step initialises its destination exactly once.
  EXPECT_EQ(gFakeRules.initialized[1], 1);
  // The only step was given with import false, and the static reports the kind of the step made
  // last.
  EXPECT_FALSE(Resource::sLastStepImported);
  // A step that cannot be made marks its destination Failed, in a test too.
  TAV::StrongPtr<Root::ResourceFormat> from = NewFake(1);
  TAV::StrongPtr<Root::ResourceFormat> to = NewFake(0);
  // The pair is the reverse of the only rule, 0>1, so no ability covers it and the step gives 0,
  // the failure result.
  EXPECT_EQ(Resource::ConvertStep(from, to, false), 0);
  EXPECT_EQ(to->m_Status, kFailed);
}

TEST_F(Conversion, OnlyFormatClassesCanBeAskedFor) {
  UsePrototypes({0, 1});
  TAV::StrongPtr<Resource> resource = NewResource({{0, kOk}});
  // The common base of the formats, a class that is no format and a null type are all turned away
  // alike.
  for (const tavtest::NodePtr& type : {mFormatBase, mActor, tavtest::NodePtr()}) {
    tavtest::LogCapture log;
    EXPECT_FALSE(resource->Func_ConvertFormat(type));
    // Compares the complete log, so a further message about a missing route would fail too.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid format provided."});
  }
}

TEST_F(Conversion, AFormatClassWithoutPrototypeHasNoRoute) {
  // The rule alone would allow 0>4, but class 4 is not among the prototypes below, so the search
  // cannot reach it and no step is run.
  gFakeRules.steps = {{0, 4, true}};
  UsePrototypes({0, 1});
  TAV::StrongPtr<Resource> resource = NewResource({{0, kOk}});
  tavtest::LogCapture log;
  EXPECT_FALSE(resource->Func_ConvertFormat(gFakeClasses[4]));
  EXPECT_TRUE(
      log.Has(TAV::Level::Warning, "Could not indirectly convert resource 'res' from {Game.Format0} to Game.Format4."));
  EXPECT_TRUE(gFakeRules.ran.empty());
  log.Reset();
  // This resource holds no formats and report is off, so the refusal must leave the log empty.
  EXPECT_FALSE(NewResource()->Func_ConvertFormat(gFakeClasses[4], false));
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(Conversion, TheNullFormatIsAlwaysPresentAndStartsFromAFreshForm) {
  // Format2 plays the null format: a source the search may start from though no resource here
  // holds it.
  Root::ResourceFormat::sNullFormat = gFakeClasses[2];
  gFakeRules.steps = {{2, 3, true}, {0, 3, true}};
  // Makes starting from nothing very dear, yet it is still taken when no other route exists.
  gFakeRules.priority[{3, 2}] = 100001;
  UsePrototypes({0, 1, 2, 3});
  // Nothing present: the route starts from nothing.
  TAV::StrongPtr<Resource> empty = NewResource();
  ASSERT_TRUE(empty->Func_ConvertFormat(gFakeClasses[3]));
  EXPECT_EQ(gFakeRules.ran, std::vector<std::string>{"2>3"});
  // The form made for the null format serves only as the source and is not left among the
  // resource's formats.
  EXPECT_EQ(FormatList(*empty), "3");
  // A present form is cheaper than nothing.
  gFakeRules.ran.clear();
  TAV::StrongPtr<Resource> held = NewResource({{0, kOk}});
  ASSERT_TRUE(held->Func_ConvertFormat(gFakeClasses[3]));
  // Both routes are a single step, so the priority set above decides for the form that is present.
  EXPECT_EQ(gFakeRules.ran, std::vector<std::string>{"0>3"});
}

TEST_F(Conversion, DebugLinesOnlyWithLoggedConversions) {
  gFakeRules.steps = {{0, 1, true}};
  UsePrototypes({0, 1});
  // The same conversion runs twice on fresh resources. Switched on, it logs one line for the whole
  // request and one for its single step; switched off, it logs nothing.
  for (bool logged : {false, true}) {
    Root::gSystemLogOptions.m_LogResourceConversions = logged;
    TAV::StrongPtr<Resource> resource = NewResource({{0, kOk}});
    tavtest::LogCapture log;
    ASSERT_TRUE(resource->Func_ConvertFormat(gFakeClasses[1]));
    const std::vector<std::string> expected =
        logged ? std::vector<std::string>{"Resource 'res' converting from {Game.Format0} to Game.Format1.",
                                          "Resource converting from Game.Format0 to Game.Format1."}
               : std::vector<std::string>{};
    EXPECT_EQ(log.Messages(), expected);
    for (const Root::LogEntry& entry : log.Entries()) EXPECT_EQ(entry.Level, TAV::Level::Debug);
  }
}

TEST_F(Conversion, AFailedStepLogsAtVerboseOutsideTheClientAndProcessModes) {
  gFakeRules.steps = {{0, 1, true}};
  gFakeRules.results[{0, 1}] = 0;
  UsePrototypes({0, 1});
  // The launch mode decides the level: in server mode the failure message that the case table
  // expects as a warning comes out at Verbose.
  Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Server);
  TAV::StrongPtr<Resource> resource = NewResource({{0, kOk}});
  tavtest::LogCapture log;
  EXPECT_FALSE(resource->Func_ConvertFormat(gFakeClasses[1]));
  EXPECT_TRUE(log.Has(TAV::Level::Verbose, "Failed resource conversion 'res' from Game.Format0 to Game.Format1."));
}

TEST_F(Conversion, DescribeMarksExpiredAndPendingForms) {
  TAV::StrongPtr<Resource> resource = NewResource({{0, kExpired}, {1, kPending}, {2, kFailed}});
  // Only expired and pending forms get a mark; the Failed Format2 is printed bare, unlike in the
  // fixture's own list. Forms appear in the order they were added, and a resource without any
  // gives empty braces.
  EXPECT_EQ(Resource::DescribeConversion(*resource, gFakeClasses[3]),
            "{[E]Game.Format0, [P]Game.Format1, Game.Format2} to Game.Format3");
  EXPECT_EQ(Resource::DescribeConversion(*NewResource(), gFakeClasses[3]), "{} to Game.Format3");
}

}  // namespace
