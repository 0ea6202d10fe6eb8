// The Root plug-in's lifecycle, registration table and self-tests.
#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/Variant.h"
#include "engine/API.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "engine/start/Main.h"
#include "engine/start/StartUp.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/lifecycle/Lifecycle.h"
#include "model/project/Plugin.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/registration/Registration.h"
#include "plugins/root/selftest/SelfTests.h"
#include "plugins/root/value/Time.h"

namespace {

using tavtest::AddNode;
using tavtest::Kind;
using tavtest::NodePtr;

class Lifecycle : public tavtest::SmallAPI {};

// Shared by the tests that bind Count to a node; each sets it to zero before the calls it wants to
// count.
int gCalls = 0;
// Has the signature of a node's m_ScripterCaller, so it can stand in for a bound function. It
// reads no arguments and returns an empty value.
Root::Variant Count(Root::Stream&, TAV::StrongPtr<TAV::Abstract>) {
  ++gCalls;
  return Root::Variant();
}

// The launch mode alone decides: the same node with the boot test visibility is called once for
// Client and Process, and not at all for Server and Slave, where the log line is absent too.
TEST_F(Lifecycle, BootTestsRunOnlyInClientAndProcessModes) {
  NodePtr test = AddNode(mRoot, Kind::E_function, "BootCheck");
  test->m_Visibility = Root::Enum_APINodeVisibility::E_test_boot;
  test->m_ScripterCaller = Count;
  struct Case {
    Root::Enum_SystemLaunchMode mode;
    bool runs;
  };
  for (Case c :
       {Case{Root::Enum_SystemLaunchMode::E_Client, true}, Case{Root::Enum_SystemLaunchMode::E_Server, false},
        Case{Root::Enum_SystemLaunchMode::E_Process, true}, Case{Root::Enum_SystemLaunchMode::E_Slave, false}}) {
    Root::SystemInfo::Set_LaunchMode(c.mode);
    // The node stays in the registry for all four modes, so without this the count would add up
    // from one pass to the next.
    gCalls = 0;
    tavtest::LogCapture log;
    Root::Func_PluginInit();
    EXPECT_EQ(gCalls, c.runs ? 1 : 0);
    EXPECT_EQ(log.Has(TAV::Level::Verbose, "Running boot self-tests."), c.runs);
  }
}

TEST_F(Lifecycle, EveryCreatableFormatClassGetsOneInstance) {
  AddNode(mRoot, Kind::E_class, "ResourceFormat", "Root.Abstract");
  AddNode(mRoot, Kind::E_class, "RFFilenames", "Root.ResourceFormat");
  AddNode(mRoot, Kind::E_class, "RFUnbound", "Root.ResourceFormat");
  // Of the two derived classes only RFFilenames is registered, so only it can be created.
  // RFUnbound has a node but no native class, which gives a message and no entry in the list.
  mAPI->RegisterStruct<Root::ResourceFormat>("Root.ResourceFormat");
  mAPI->RegisterType<Root::RFFilenames>("Root.RFFilenames");
  // A list left from before is replaced.
  Root::ResourceFormat::s_ResourceFormats.push_back(Root::RFMemoryFiles::Func__New());
  tavtest::LogCapture log;
  TAV::ProcessResourceFormats();
  ASSERT_EQ(Root::ResourceFormat::s_ResourceFormats.size(), 1);
  EXPECT_TRUE(dynamic_cast<Root::RFFilenames*>(Root::ResourceFormat::s_ResourceFormats[0].get()));
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Resource format not registered."});
  // The list is static and outlives the fixture, so it is emptied for the tests that follow.
  Root::ResourceFormat::s_ResourceFormats.clear();
}

TEST_F(Lifecycle, QuitCallsTerminateNodesAndEmptiesThePluginList) {
  NodePtr game = Node("Game");
  NodePtr terminate = AddNode(game, Kind::E_function, "PluginTerminate");
  terminate->m_ScripterCaller = Count;
  // Only Game has a PluginTerminate node here. The second plug-in shows that one without it is
  // passed over, which leaves the count at one.
  for (const char* name : {"Game", "Missing"}) {
    TAV::StrongPtr<Root::Plugin> plugin = Root::Plugin::Func__New();
    plugin->m_Name = name;
    Root::g_Plugins.push_back(plugin);
  }
  gCalls = 0;
  tavtest::LogCapture log;
  Root::Func_Quit();
  EXPECT_TRUE(log.Has(TAV::Level::Info, "Quitting application."));
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(Root::g_Plugins.size(), 0);
  // Quitting is posted to the main loop and does not end the process, so the test can still check
  // what was cleaned up.
  EXPECT_TRUE(TAV::MainLoop::QuitPosted());
}

TEST_F(Lifecycle, DelayPausesUntilTheFramesHaveUsedItUp) {
  TAV::gEngine = new TAV::Engine();
  TAV::ScriptContext context(TAV::gEngine);
  TAV::gEngine->mContext = &context;
  Root::SystemInfo::Set_TickInterval(0.25);
  Root::Time half;
  half.Set_TotalSeconds(0.5);
  context.mLine = 2;
  // The delays grow to the line without a bad-index message.
  tavtest::LogCapture log;
  // Half a second at 0.25 per tick: the first call stores 0.5 and pauses, the second has 0.25 left
  // and pauses, the third reaches 0 and lets the script go on.
  for (bool pauses : {true, true, false}) {
    context.mPaused = false;
    Root::Func_Delay(half);
    EXPECT_EQ(context.mPaused, pauses);
  }
  // Another line keeps its own time; lines before it read as no wait.
  context.mLine = 4;
  context.mPaused = false;
  Root::Func_Delay(half);
  EXPECT_TRUE(context.mPaused);
  EXPECT_EQ(context.mLocals.mValues["_Delays"].Get_ValueArrayFloat(),
            (TAV::Array<float>{-1.0f, -1.0f, 0.0f, -1.0f, 0.5f}));
  EXPECT_EQ(log.Count(), 0u);
  // The context is a local object, so the global engine must not keep pointing at it after the
  // test.
  TAV::gEngine->mContext = nullptr;
}

TEST_F(Lifecycle, ANegativeDelayDoesNotWait) {
  TAV::gEngine = new TAV::Engine();
  TAV::ScriptContext context(TAV::gEngine);
  TAV::gEngine->mContext = &context;
  Root::SystemInfo::Set_TickInterval(0.25);
  // Run twice on the same line, so that whatever the first call stores for it cannot make the
  // second one wait.
  for (int run = 0; run < 2; ++run) {
    context.mPaused = false;
    Root::Func_Delay(Root::Time(-1.0));
    EXPECT_FALSE(context.mPaused) << run;
  }
  TAV::gEngine->mContext = nullptr;
}

TEST_F(Lifecycle, DelayOutsideAScriptStops) {
  // Needs gEngine to be null. EXPECT_EXIT runs the call in a child process and matches the text
  // against its error output, so the test process goes on.
  EXPECT_EXIT(Root::Func_Delay(Root::Time()), testing::ExitedWithCode(1), "Failed assertion: gEngine");
}

TEST_F(Lifecycle, SelfTestsPassOnTheBuiltClasses) {
  Root::Func_TestClasses();
  Root::Func_TestGeneral();
  Root::Func_TestText();
  Root::Func_TestVariant();
  Root::Func_TestVector();
  Root::Func_TestMatrix();
}

// The expected text is a regular expression, which is why its brackets and dots are escaped.
TEST_F(Lifecycle, TheRegistrationTableStopsAtAMissingNode) {
  // The first row, Root.PluginInit, is missing from this small registry.
  EXPECT_EXIT(Root::Register(), testing::ExitedWithCode(1),
              "\\[Fatal\\] Unexpected null pointer of type: Root\\.APINode");
}

}  // namespace
