// The cached API-node handles of the Root plug-in, on registries built as
// start-up builds them: the plug-in list, each listed plug-in's description
// file, the spawn pass and the Root registration pair.
#include <gtest/gtest.h>

#include "kit/DescribedAPI.h"
#include "base/SerialMembers.h"
#include "base/Strings.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "engine/lua/Engine.h"
#include "kit/FakeScripter.h"
#include "kit/SmallAPI.h"
#include "platform/sys/Clock.h"
#include "model/project/Plugin.h"
#include "plugins/root/registration/Registration.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/timer/Timer.h"

namespace tavtest {
namespace {

class Handles : public testing::Test {
 protected:
  void SetUp() override {
    Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Client);
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
    Build();
  }
  void TearDown() override {
    Root::SystemInfo::s_Ticks.clear();
    delete TAV::gEngine;
    TAV::gEngine = nullptr;
    Drop();
    Root::FillHandles();
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
  }

  // A new registry from "plugins.xml" and the description files it lists,
  // registered as start-up registers the Root plug-in.
  void Build() {
    mAPI = BuildDescribedAPI();
    Root::Preregister();
    Root::Register();
  }
  // "Terminating API.": the registry goes, the handles stay.
  void Drop() {
    TAV::gAPI = nullptr;
    delete mAPI;
    mAPI = nullptr;
  }

  TAV::API* mAPI = nullptr;
};

// Each handle holds the node of its dotted name, a node of the kind its name
// carries; a node the description lacks leaves its handle empty.
TEST_F(Handles, EachHandleHoldsTheNodeOfItsNameAndKind) {
  for (const Root::HandleRow& row : Root::HandleRows()) {
    EXPECT_EQ(row.Variable(), "g_" + String(row.kind) + "_" + TAV::ReplaceAll(row.name, ".", "_")) << row.name;
    EXPECT_EQ(*row.handle, mAPI->Find(row.name)) << row.name;
    const TAV::StrongPtr<Root::APINode>& node = *row.handle;
    if (!node) continue;
    EXPECT_EQ(node->Func_GetURI(), row.name);
    EXPECT_EQ(Root::EnumNames_APINodeType.at(static_cast<int>(node->m_NodeType)), row.kind) << row.name;
    EXPECT_EQ(Root::HandleName(*row.handle), String(row.name));
  }
  // The nodes that the running code reaches through their handles.
  for (const TAV::StrongPtr<Root::APINode>* handle :
       {&Root::g_function_Root_PluginInit, &Root::g_function_Root_Timer_Tick, &Root::g_event_Root_Timer_Ticked,
        &Root::g_event_Root_Timer_Finished, &Root::g_function_Root_CCallback_CallVoid,
        &Root::g_function_Root_CCallback_CallBool, &Root::g_function_Root_Start, &Root::g_function_Root_Math_Add,
        &Root::g_enum_Root_Structure_CompareOperation})
    EXPECT_TRUE(*handle) << Root::HandleName(*handle);
}

TEST_F(Handles, AnEmptyHandleMatchesNothing) {
  TAV::StrongPtr<Root::APINode> empty;
  EXPECT_FALSE(Root::Holds(empty, empty));
  EXPECT_FALSE(Root::Holds(empty, Root::g_function_Root_Start));
  EXPECT_FALSE(Root::Holds(Root::g_function_Root_Start, empty));
  EXPECT_TRUE(Root::Holds(Root::g_function_Root_Start, mAPI->Find("Root.Start")));
  EXPECT_FALSE(Root::Holds(Root::g_function_Root_Start, mAPI->Find("Root.Comment")));
  EXPECT_STREQ(Root::HandleName(empty), "");
}

// After "Terminating API." a held node lives on; it goes when its handle
// lets it go.
TEST_F(Handles, AHandleKeepsItsNodeAfterTheRegistryIsGone) {
  TAV::WeakPtr<Root::APINode> tick = Root::g_function_Root_Timer_Tick;
  TAV::WeakPtr<Root::APINode> unheld = mAPI->Find("Root.Timer");
  ASSERT_FALSE(tick.expired());
  ASSERT_FALSE(unheld.expired());
  Drop();
  EXPECT_TRUE(unheld.expired());
  EXPECT_FALSE(tick.expired());
  EXPECT_EQ(tick.lock(), Root::g_function_Root_Timer_Tick);
  Root::FillHandles();
  EXPECT_TRUE(tick.expired());
  EXPECT_FALSE(Root::g_function_Root_Timer_Tick);
}

// A second registry in the same process: the handles follow it, and a timer
// made afterwards ticks through the new registry's node and raises the new
// event node.
TEST_F(Handles, ARebuiltRegistryRefreshesTheHandles) {
  TAV::StrongPtr<Root::APINode> oldTick = Root::g_function_Root_Timer_Tick;
  Drop();
  Build();
  TAV::StrongPtr<Root::APINode> tick = mAPI->Find("Root.Timer.Tick");
  ASSERT_TRUE(tick);
  EXPECT_NE(tick, oldTick);
  EXPECT_EQ(Root::g_function_Root_Timer_Tick, tick);
  oldTick.reset();

  int64_t now = 1000000000;
  platform::sys::SetSteadyClock([&now] { return now; });
  TAV::gEngine = new TAV::Engine();
  FakeScripter* scripter = FakeScripter::Install(TAV::gEngine);
  TAV::StrongPtr<Root::APINode> raised;
  scripter->mBody = [&raised](TAV::ScriptContext& context) { raised = context.mFunction; };
  TAV::StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
  timer->m_Event_Ticked = Root::Script::Func__New();
  timer->m_Event_Ticked->Setup(Root::Enum_ScriptLanguage::E_Lua, nullptr, "ticked()");
  timer->m_Interval = Root::Time(1.0);
  timer->Set_Started(true);
  ASSERT_EQ(Root::SystemInfo::s_Ticks.size(), 1);
  Root::Callback& registered = Root::SystemInfo::s_Ticks.front();
  EXPECT_EQ(registered.m_Function.lock(), tick);
  now += 1500000000;
  registered.Func_CallVoid();
  platform::sys::SetSteadyClock(nullptr);
  EXPECT_EQ(timer->m_Ticks, 1);
  EXPECT_EQ(raised, mAPI->Find("Root.Timer.Ticked"));
  EXPECT_TRUE(raised);
}

}  // namespace
}  // namespace tavtest
