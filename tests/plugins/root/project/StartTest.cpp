// The application's start (the App scope, plug-in starts, the deferred
// start with ticks and "App.Start") and the quit test.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "base/Log.h"
#include "bind/LuaFamilies.h"
#include "engine/lua/Defer.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "kit/LogCapture.h"
#include "plugins/root/config/Config.h"
#include "model/image/Image.h"
#include "model/resource/ObjectResource.h"
#include "model/script/Script.h"
#include "model/stream/Stream.h"
#include "kit/RootAPIFixture.h"

namespace {

using Root::Project;
using TAV::StrongPtr;
using tavtest::AddNode;
using tavtest::Kind;
using tavtest::NodePtr;
using Flag = Root::Enum_APINodeFlags;

// The names of the calls made through Record, in order.
std::vector<String> gCalls;
// What the next ".PluginDone" answers, by plug-in.
bool gGameDone = true;

// The name is a template argument, so each instantiation is a function of its own that needs no
// captured state and can be stored as a node's caller. A string literal can't be such an argument,
// hence the constexpr arrays below. The empty Variant means that a recorded call answers nothing;
// tests that need an answer use another caller.
template <const char* Name> Root::Variant Record(Root::Stream&, StrongPtr<TAV::Abstract>) {
  gCalls.emplace_back(Name);
  return Root::Variant();
}
constexpr char kStart[] = "App.Start";
constexpr char kTick[] = "App.Tick";
constexpr char kClassTick[] = "App.Game.Tick";
constexpr char kPluginStart[] = "Game.PluginStart";
constexpr char kRootDone[] = "Root.PluginDone";

// Answers with the flag as it stands at the time of the call, so a test can change the plug-in's
// answer between two quit tests without storing a new caller.
Root::Variant GameDone(Root::Stream&, StrongPtr<TAV::Abstract>) {
  gCalls.push_back("Game.PluginDone");
  return Root::Variant(gGameDone);
}

class Start : public tavtest::RootAPI {
 protected:
  // The base set-up comes first because it provides mAPI, used on the next line. The call list and
  // the answer are globals shared by the tests, so both are reset here.
  void SetUp() override {
    RootAPI::SetUp();
    AddNode(mAPI->GetRootNode(), Kind::E_namespace, "Game");
    gCalls.clear();
    gGameDone = true;
    // The order matters to the tests: "Missing" gets no API node here and stands for an entry
    // without a plug-in, and "Root" is at index 2, where the tests look for its configuration.
    mProject = ProjectWithPlugins({"Missing", "Game", "Root"});
    mProject->Func_Load();
    mProject->Func_CreateAppNode("App", true);
    TAV::gEngine = new TAV::Engine();
  }

  // Adds a function under the project's API node, called natively.
  NodePtr AddFunction(const NodePtr& parent, const String& name, Root::APINode::ScripterCaller invoker,
                      Flag flags = Flag{}) {
    // The parent may be any node: tests pass the Game and Root nodes as well as the project's own.
    // The node is returned so that a test can replace its caller afterwards.
    NodePtr node = AddNode(parent, Kind::E_function, name, "", flags);
    node->m_ScripterCaller = invoker;
    return node;
  }

  // Functions, classes and resources that a test adds must be in place before this call, since the
  // App node is updated first and registered right after. With nothing to wait for, "App.Start"
  // has already run when it returns.
  void Register() {
    mProject->Func_UpdateAppNode();
    mProject->Func_Register(true);
  }

  StrongPtr<Project> mProject;
};

// Register alone must be enough here: no SystemInfo tick is made, so the start may not be left to
// a wait callback.
TEST_F(Start, WithNothingToWaitForAppStartRunsAtOnce) {
  AddFunction(mProject->m_API, "Start", Record<kStart>);
  // One start takes one off the counter, so 1 must read 0 afterwards.
  Root::SystemInfo::Set_TestInstanceStartedCounter(1);
  tavtest::LogCapture log;
  Register();
  EXPECT_TRUE(log.Has(TAV::Level::Verbose, "Starting App.Start and tick functions."));
  EXPECT_EQ(gCalls, std::vector<String>{"App.Start"});
  EXPECT_TRUE(TAV::gEngine->mStarted);
  EXPECT_EQ(Root::SystemInfo::Get_TestInstanceStartedCounter(), 0);
  EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());
  // The Root plug-in's entry got its configuration.
  ASSERT_TRUE(mProject->m_Plugins[2].m_Config);
  EXPECT_EQ(mProject->m_Plugins[2].m_Config->GetType(false).lock(), Node("Root.RootConfig"));
}

// A script may set the counter to any int32 before the start counts it down.
TEST_F(Start, TheStartedCounterCountsDownFromAnyValue) {
  AddFunction(mProject->m_API, "Start", Record<kStart>);
  // The lowest int32 is the edge case: one less wraps round to the highest, -2147483648 to
  // 2147483647. A plain signed decrement would overflow there, which C++ leaves undefined.
  Root::SystemInfo::Set_TestInstanceStartedCounter(std::numeric_limits<int32_t>::min());
  Register();
  EXPECT_EQ(Root::SystemInfo::Get_TestInstanceStartedCounter(), std::numeric_limits<int32_t>::max());
}

TEST_F(Start, AScriptedStartReachesTheRootServices) {
  // The application project is native state; this test lends it to the
  // script through a property of its own.
  NodePtr appProject =
      AddNode(Node("Root.SystemInfo"), Kind::E_property, "AppProject", "Root.Project",
              static_cast<Flag>(static_cast<uint32_t>(Flag::E_pointer) | static_cast<uint32_t>(Flag::E_static) |
                                static_cast<uint32_t>(Flag::E_readonly)));
  // The node is made by hand, so its getter is as well: the binding table's entry is built for
  // Get_AppProject and only its function is stored.
  appProject->m_ScripterFunction =
      TAV::BindingEntryOf<TAV::Getter<&Root::SystemInfo::Get_AppProject>>("Root.SystemInfo", "AppProject").function;
  NodePtr start = AddNode(mProject->m_API, Kind::E_function, "Start");
  start->m_Script = Root::Script::Func__New();
  start->m_Script->m_Language = Root::Enum_ScriptLanguage::E_Lua;
  // The last line joins its values without spaces: HasPlugin gives 1 for Game and 0 for Missing,
  // which is listed in the project but has no plug-in, and the first new resource ID is 1. The log
  // therefore reads "plugins 10 id 1".
  start->m_Script->m_Code =
      "local state = Root.SystemInfo.State\n"
      "Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'state ' .. state))\n"
      "local t = Root.Time.CreateMilliseconds(1500)\n"
      "Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Verbose, 'mode ' .. "
      "Root.SystemInfo.LaunchMode))\n"
      "local project = Root.SystemInfo.AppProject\n"
      "Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'plugins ' .. "
      "project:HasPlugin('Game') .. project:HasPlugin('Missing') .. ' id ' .. project:NewResourceID()))";
  // This has to be set before Register, because the script runs inside that call and reads the
  // project through the property.
  Root::SystemInfo::Set_AppProject(mProject);
  tavtest::LogCapture log;
  Register();
  EXPECT_TRUE(log.Has(TAV::Level::Info, "state 1"));
  EXPECT_TRUE(log.Has(TAV::Level::Verbose, "mode 0"));
  EXPECT_TRUE(log.Has(TAV::Level::Info, "plugins 10 id 1"));
  // Entries of Warning or above fail the test, so a problem logged on the way is noticed even if
  // the three expected lines appear.
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
}

TEST_F(Start, TicksOfTheAppAndStaticTicksOfItsClassesAreRegistered) {
  AddFunction(mProject->m_API, "Tick", Record<kTick>, Flag::E_tick);
  NodePtr game = AddNode(mProject->m_API, Kind::E_class, "Game", "Root.Abstract");
  AddFunction(game, "Tick", Record<kClassTick>,
              static_cast<Flag>(static_cast<uint32_t>(Flag::E_tick) | static_cast<uint32_t>(Flag::E_static)));
  // A tick function of a class that isn't static has no object to run on here and must be left
  // out. The exact comparison below checks that, and also that the app's own tick comes before
  // those of its classes.
  AddFunction(game, "Update", Record<kClassTick>, Flag::E_tick);
  Register();
  std::vector<String> ticks;
  for (Root::Callback& tick : Root::SystemInfo::s_Ticks) ticks.push_back(tick.Get_Function()->Func_GetURI());
  EXPECT_EQ(ticks, (std::vector<String>{"App.Tick", "App.Game.Tick"}));
}

TEST_F(Start, ResourcesBecomeVariablesOfTheAppScope) {
  // Gives the resource back so that the test can compare it with what the scope holds. The order
  // of the calls is the order in the project's resource list, which decides between equal
  // identifiers.
  auto add = [this](StrongPtr<Root::Resource> resource, const String& name, const String& folder) {
    resource->m_Name = name;
    resource->m_FolderPath = folder;
    mProject->m_Resources.push_back(resource);
    return resource;
  };
  // The folder becomes a prefix and the blank an underscore, so "my logo" in "Images" gives
  // "Images.my_logo", the same as the next resource. "Level" has an empty folder and so gets no
  // prefix.
  add(Root::Image::Func__New(), "my logo", "Images");
  StrongPtr<Root::Resource> later = add(Root::Image::Func__New(), "my_logo", "Images");
  StrongPtr<Root::Resource> level = add(Root::ObjectResource::Func__New(), "Level", "");
  Register();
  const TAV::AbstractMeta& scope = TAV::gEngine->mScopes["App"];
  // Two names giving one identifier: the later resource is the variable.
  auto image = scope.mValues.find("Images.my_logo");
  ASSERT_NE(image, scope.mValues.end());
  EXPECT_EQ(image->second.Get_Pointer().Ptr(), later.Ptr());
  // Object resources are reached through a placeholder.
  auto placeholder = scope.mValues.find("Level");
  ASSERT_NE(placeholder, scope.mValues.end());
  EXPECT_EQ(placeholder->second.Get_Type().lock(), Node("Root.UnloadedResource"));
  StrongPtr<Root::UnloadedResource> unloaded =
      TAV::StaticCast<Root::UnloadedResource>(placeholder->second.Get_Pointer());
  ASSERT_TRUE(unloaded);
  // The placeholder refers to its resource through a weak pointer, so it must be locked before
  // comparing.
  EXPECT_EQ(unloaded->m_Resource.lock(), level);
}

TEST_F(Start, SpritesAreVariablesOfTheirOwn) {
  // A user class derived from Root.ObjectResource. Unlike the plain object resource in the test
  // above, its instance is expected in the scope itself, not behind a placeholder.
  NodePtr sprite = AddNode(Node("Game"), Kind::E_class, "Sprite", "Root.ObjectResource", Flag{},
                           Root::Enum_APINodeGeneratedFlags::E_user);
  StrongPtr<TAV::Abstract> object = sprite->Func_New();
  // Checks that the node's factory made a native ObjectResource. The raw pointer only borrows it;
  // `object` keeps it alive.
  auto* resource = dynamic_cast<Root::ObjectResource*>(object.Ptr());
  ASSERT_TRUE(resource);
  resource->m_Name = "Hero";
  mProject->m_Resources.push_back(TAV::StaticCast<Root::Resource>(object));
  Register();
  auto hero = TAV::gEngine->mScopes["App"].mValues.find("Hero");
  ASSERT_NE(hero, TAV::gEngine->mScopes["App"].mValues.end());
  EXPECT_EQ(hero->second.Get_Pointer(), object);
}

TEST_F(Start, ATemporaryScriptHostKnowsTheAppScopeButStartsNothing) {
  // The fixture's engine has to go, and the pointer with it, so that the script context below
  // finds none and makes its own.
  delete TAV::gEngine;
  TAV::gEngine = nullptr;
  AddFunction(mProject->m_API, "Start", Record<kStart>);
  StrongPtr<Root::Image> logo = Root::Image::Func__New();
  logo->m_Name = "Logo";
  mProject->m_Resources.push_back(logo);
  mProject->Func_UpdateAppNode();
  // The context is given no project, function or script, so the current project is where the new
  // engine can find the App scope's resources.
  Root::gCurrentProject = mProject;
  TAV::ScriptContext context(nullptr, NodePtr(), nullptr, StrongPtr<TAV::Abstract>(), StrongPtr<TAV::Abstract>(),
                             NodePtr(), StrongPtr<Root::Script>());
  ASSERT_TRUE(TAV::gEngine);
  EXPECT_EQ(TAV::gEngine->mScopes["App"].mValues["Logo"].Get_Pointer(), logo);
  EXPECT_FALSE(TAV::gEngine->mStarted);
  EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());
  // The calls are checked only after the context has finished, so a start set off by its end would
  // be caught too.
  context.Finish();
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(Start, AResourceStillLoadingHoldsTheStartBack) {
  AddFunction(mProject->m_API, "Start", Record<kStart>);
  StrongPtr<Root::Image> image = Root::Image::Func__New();
  StrongPtr<Root::RFFilenames> format = Root::RFFilenames::Func__New();
  // A pending format is what makes the image count as still loading. The test keeps its own
  // pointer to it to change the status later.
  format->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  image->Func__Add_Formats(format);
  mProject->m_Resources.push_back(image);
  Register();
  EXPECT_TRUE(gCalls.empty());
  EXPECT_FALSE(TAV::gEngine->mStarted);
  // A tick without any change must not let the start through; only the one after the status turns
  // to success may.
  Root::SystemInfo::Tick();
  EXPECT_TRUE(gCalls.empty());
  format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  Root::SystemInfo::Tick();
  EXPECT_EQ(gCalls, std::vector<String>{"App.Start"});
}

TEST_F(Start, PluginStartsRunFirstAndTheirPendingCallsHoldTheStartBack) {
  AddFunction(mProject->m_API, "Start", Record<kStart>);
  NodePtr pluginStart = AddFunction(Node("Game"), "PluginStart", Record<kPluginStart>);
  // The plug-in's start asks to be called again in a later frame.
  pluginStart->m_ScripterCaller = [](Root::Stream&, StrongPtr<TAV::Abstract>) {
    gCalls.push_back(kPluginStart);
    // Only the first call asks for another. On the second the list already holds two names, so no
    // new wait is added and the app can start.
    if (gCalls.size() == 1) {
      // The lambda captures nothing, so it finds its own node by name in the registry.
      TAV::AddWaitCallback(Root::WaitCallback(
          Root::Callback(TAV::gAPI->Find("Game.PluginStart"), Root::StreamMemory(), StrongPtr<TAV::Abstract>())));
    }
    return Root::Variant();
  };
  Register();
  EXPECT_EQ(gCalls, std::vector<String>{"Game.PluginStart"});
  // Two ticks are allowed for the repeated plug-in call and the app's start. The test fixes their
  // order, not which tick runs which.
  Root::SystemInfo::Tick();
  Root::SystemInfo::Tick();
  EXPECT_EQ(gCalls, (std::vector<String>{"Game.PluginStart", "Game.PluginStart", "App.Start"}));
}

// The branding splash: the installed hook runs with the branding text before
// any plug-in starts, for a pop-up splash (the default) only; without a hook
// nothing is shown.
TEST_F(Start, APopupSplashRunsTheInstalledHookBeforeThePluginsStart) {
  AddFunction(Node("Game"), "PluginStart", Record<kPluginStart>);
  // The hook is set on the class, not on this project, so it would outlast the test. It is taken
  // out again below.
  Project::SetBrandingSplash([](const String& text) { gCalls.push_back("splash " + text); });
  using Branding = Root::Enum_BrandingType;
  struct Case {
    bool stored;  // false: no configuration, the default is made
    Branding branding;
    int32_t label;
    std::vector<String> calls;
  };
  // Label 0 gives "Made With" and label 1 "Powered By". The last case has label 1 as well, but as
  // window labels it must not reach the hook.
  const Case cases[] = {
      {false, Branding::E_PopupSplash, 0, {"splash Made With", "Game.PluginStart"}},
      {true, Branding::E_PopupSplash, 1, {"splash Powered By", "Game.PluginStart"}},
      {true, Branding::E_NoBranding, 0, {"Game.PluginStart"}},
      {true, Branding::E_WindowLabels, 1, {"Game.PluginStart"}},
  };
  for (const Case& c : cases) {
    gCalls.clear();
    // Registration fills in a missing configuration, so the entry is emptied before each case;
    // otherwise the case without a stored one would not be certain to start from the default.
    mProject->m_Plugins[2].m_Config.reset();
    if (c.stored) {
      StrongPtr<Root::RootConfig> config = Root::RootConfig::Func__New();
      config->m_BrandingType = static_cast<int32_t>(c.branding);
      config->m_BrandingLabel = c.label;
      mProject->m_Plugins[2].m_Config = config;
    }
    Register();
    EXPECT_EQ(gCalls, c.calls) << static_cast<int>(c.branding) << " stored " << c.stored;
  }
  Project::SetBrandingSplash(nullptr);
  gCalls.clear();
  Register();
  EXPECT_EQ(gCalls, std::vector<String>{"Game.PluginStart"});
}

TEST_F(Start, TheQuitTestAsksThePluginsInOrderAndSkipsEntriesWithoutPlugin) {
  AddFunction(Node("Game"), "PluginDone", GameDone);
  NodePtr rootDone = AddFunction(Node("Root"), "PluginDone", Record<kRootDone>);
  // Record answers with an empty Variant, so this caller replaces it to give a plain true while
  // still noting the call.
  rootDone->m_ScripterCaller = [](Root::Stream&, StrongPtr<TAV::Abstract>) {
    gCalls.push_back(kRootDone);
    return Root::Variant(true);
  };
  // "Missing" comes first in the list but has no function to ask. It is passed over and doesn't
  // count as a refusal.
  EXPECT_TRUE(mProject->PluginsDone());
  EXPECT_EQ(gCalls, (std::vector<String>{"Game.PluginDone", "Root.PluginDone"}));

  gCalls.clear();
  gGameDone = false;
  EXPECT_FALSE(mProject->PluginsDone());
  // The first refusal settles the answer: Game says false, so Root, which comes after it, is not
  // asked.
  EXPECT_EQ(gCalls, std::vector<String>{"Game.PluginDone"});
}

}  // namespace
