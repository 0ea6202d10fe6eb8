// The Game plug-in's lifecycle nodes on the headless window system with the
// scripted input devices (platform/input/FakeInput.h): the validation and
// its messages, the start that waits for the window resources, binds the
// configured canvases once each with their handlers, starts the scene and
// keybinds resources and opens the devices with their log lines; Done,
// Stop and Game.State.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "base/Variant.h"
#include "engine/lua/Engine.h"
#include "kit/LogCapture.h"
#include "model/callback/WaitCallback.h"
#include "model/project/Project.h"
#include "model/resource/Resource.h"
#include "model/script/EventCall.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "platform/input/Devices.h"
#include "platform/input/FakeInput.h"
#include "platform/ui/Input.h"
#include "plugins/game/canvas/CanvasHandlers.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/lifecycle/Lifecycle.h"
#include "plugins/game/lifecycle/SerialChecks.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/root/selftest/SelfTests.h"
#include "model/stream/StreamVariants.h"
#include "plugins/gui/window/WindowResource.h"
#include "plugins/opengl/OpenGLFixture.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/system/Cursor.h"
#include "toolkit/Application.h"

namespace tavtest {
namespace {

namespace input = platform::input;
using Game::Config;
using Game::ConfigCanvas;
using Game::GameState;
using TAV::StrongPtr;
using Status = Root::Enum_ResourceFormatStatus;

// A resource of the class that counts its starts (the object resource's
// last step of a start is Finish), then finishes as the class does.
template <class R> class LifecycleCounting : public R {
 public:
  void Func_Finish(const StrongPtr<TAV::Abstract>& root) override {
    ++finished;
    R::Func_Finish(root);
  }
  int finished = 0;
};
using CountingScenes = LifecycleCounting<Game::SceneResource>;
using CountingKeybinds = LifecycleCounting<Game::Keybinds>;

// The events a recording handler heard, in order.
std::vector<std::string>& LifecycleHeard() {
  static std::vector<std::string> heard;
  return heard;
}
void LifecycleUserDraw(StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  LifecycleHeard().push_back("user Draw");
}
void LifecycleUserResized(StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  LifecycleHeard().push_back("user Resized");
}

class GameLifecycle : public OpenGLCanvasesOver<GameAPI> {
 protected:
  void SetUp() override {
    OpenGLCanvasesOver<GameAPI>::SetUp();
    TAV::gEngine = new TAV::Engine();
    // The frames start on this test's clock.
    Root::SystemInfo::s_Ticked = false;
    mRenderer = OpenGL::Renderer::Func__New();
    GUI::g_ActiveRenderer = mRenderer;
    mCursors = Root::g_Cursors;
    Root::g_Cursors.clear();
    Root::g_Cursors.push_back(Root::Cursor());
    LifecycleHeard().clear();
    mProject = Root::Project::Func__New();
  }
  void TearDown() override {
    mProject = {};
    LifecycleHeard().clear();
    Root::g_Cursors = mCursors;
    Root::SystemInfo::Edit_Resources().clear();
    mRenderer = {};
    GUI::g_ActiveRenderer = {};
    OpenGLCanvasesOver<GameAPI>::TearDown();
  }

  // A configuration of canvases by name, each with its scene resources.
  static StrongPtr<Config> Configured(const std::vector<std::pair<String, std::vector<StrongPtr<Game::SceneResource>>>>&
                                          canvases) {
    StrongPtr<Config> config = Config::Func__New();
    for (const auto& [name, scenes] : canvases) {
      ConfigCanvas entry;
      entry.m_ControlName = name;
      for (const StrongPtr<Game::SceneResource>& scene : scenes) entry.m_Scenes.push_back(scene);
      config->m_Canvases.push_back(entry);
    }
    return config;
  }
  // A resource of the process's list holding its default object, read
  // through its internal format, with the placeholder in its App value
  // that a started copy takes the place of (as the project registers it).
  template <class R> StrongPtr<R> Listed(const String& name, bool autoLoad = false) {
    StrongPtr<R> resource = TAV::NewPtr<R>();
    resource->m_Name = name;
    resource->m_ParentProject = mProject;
    resource->m_AutoLoad = autoLoad;
    resource->Func_ApplyDefault();
    resource->m_Formats[0]->m_Status = Status::E_Success;
    Root::SystemInfo::Func__Add_Resources(resource);
    const StrongPtr<Root::UnloadedResource> placeholder = Root::UnloadedResource::Func__New();
    placeholder->m_Resource = resource;
    TAV::gEngine->mScopes["App"].mValues[resource->Get_AppNodeIdentifier()] =
        Root::Variant(placeholder, Root::UnloadedResource::sType.lock());
    return resource;
  }
  // A window resource whose window is the given one (its App value), its
  // internal format in the state given.
  StrongPtr<GUI::WindowResource> WindowResourceOf(const StrongPtr<GUI::Window>& window, const String& name,
                                                  Status status) {
    StrongPtr<GUI::WindowResource> resource = TAV::NewPtr<GUI::WindowResource>();
    resource->m_Name = name;
    resource->Set_Object(GUI::Window::Func__New());
    StrongPtr<Root::RFInternal> internal = Root::RFInternal::Func__New();
    internal->m_Status = status;
    resource->m_Formats.push_back(internal);
    Root::SystemInfo::Func__Add_Resources(resource);
    TAV::gEngine->mScopes["App"].mValues[resource->Get_AppNodeIdentifier()] =
        Root::Variant(StrongPtr<TAV::Abstract>(window), GUI::Window::sType.lock());
    return resource;
  }
  static StrongPtr<GameState> AppState() { return TAV::DynamicCast<GameState>(Game::AppGameStateValue()); }
  // The game canvases of the state, by the names of their canvases.
  static std::vector<std::string> BoundNames(const GameState& state) {
    std::vector<std::string> names;
    for (const StrongPtr<Game::GameCanvas>& canvas : state.m_Canvases) {
      const StrongPtr<GUI::Canvas> control = canvas ? canvas->m_Canvas.lock() : StrongPtr<GUI::Canvas>();
      names.push_back(control ? control->m_Name : "(none)");
    }
    return names;
  }
  // The messages of the entries at Verbose and above, each after its level.
  static std::vector<std::string> Lines(const LogCapture& log) {
    std::vector<std::string> lines;
    for (const Root::LogEntry& entry : log.Entries())
      if (entry.Level >= TAV::Level::Verbose)
        lines.push_back(std::string(entry.Level >= TAV::Level::Warning ? entry.Level >= TAV::Level::Error ? "E " : "W "
                                                                       : "V ") +
                        entry.Message);
    return lines;
  }
  void Activate(const StrongPtr<GUI::Canvas>& canvas) {
    platform::ui::InjectActivation(canvas ? canvas->Get_Window()->GetWidget()->get_handle() : platform::ui::kNoWindow);
    Pump();
  }
  static bool Reads(const Game::DevicePtr& device) {
    std::uint8_t keys[input::kKeyboardStateSize];
    device->Acquire();
    return device->GetState(sizeof(keys), keys);
  }

  input::FakeInput mInput;
  RecordingGL mGL;
  FakeGLLayer mLayer;
  StrongPtr<OpenGL::Renderer> mRenderer;
  TAV::Array<Root::Cursor> mCursors;
  // The project of the resources (its App scope is "App").
  StrongPtr<Root::Project> mProject;
};

TEST_F(GameLifecycle, ValidationAnswersWithItsMessages) {
  const StrongPtr<Game::SceneResource> scene = Listed<Game::SceneResource>("Level");
  const StrongPtr<Game::SceneResource> placeholder = Listed<Game::SceneResource>("Missing");
  const StrongPtr<Root::Config> domain = Root::Config::Func__New();
  placeholder->m_UnresolvedDomain = domain;
  const StrongPtr<Game::SceneResource> gone = Game::SceneResource::Func__New();
  const char* const kNoName = "No canvas control name has been set in \"Project Options\".";
  struct Case {
    const char* what;
    StrongPtr<Config> config;
    bool appStart;
    bool answer;
    const char* message;  // the one Error, none when empty
  };
  Case cases[] = {
      {"no configuration", {}, false, false, "Unexpected null pointer of type: Game.Config"},
      {"no canvas", Configured({}), false, false, kNoName},
      {"an unnamed first canvas", Configured({{"", {scene}}, {"Main", {scene}}}), false, false, kNoName},
      {"an empty scene reference", Configured({{"Main", {scene}}, {"Side", {gone}}}), false, false,
       "A canvas scene in \"Project Options\" has not been set properly."},
      {"an unresolved scene", Configured({{"Main", {placeholder}}}), false, false,
       "A canvas scene in \"Project Options\" is not valid: Missing"},
      {"a scene", Configured({{"Main", {scene}}}), false, true, ""},
      {"no scene and no App.Start", Configured({{"Main", {}}}), false, false,
       "No canvas scenes have been set in \"Project Options\"."},
      // Last: the App node stays.
      {"no scene and App.Start", Configured({{"Main", {}}}), true, true, ""},
  };
  // The reference that has gone: the scene was made for it and let go.
  cases[3].config->m_Canvases[1].m_Scenes[0] = TAV::WeakPtr<Game::SceneResource>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.appStart) AddNode(AddNode(mAPI->GetRootNode(), Kind::E_namespace, "App"), Kind::E_function, "Start");
    LogCapture log;
    EXPECT_EQ(Game::Func_PluginValidate(c.config), c.answer);
    if (*c.message) {
      EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
      EXPECT_TRUE(log.Has(TAV::Level::Error, c.message));
    } else {
      EXPECT_EQ(log.Count(), 0u);
    }
  }
}

// Before the start the plug-in holds the application open and scripts get
// no game state; after it, it never holds it, and Game.State answers the
// App object's game state only while the system runs. Stop changes nothing.
TEST_F(GameLifecycle, DoneAndStateFollowTheStart) {
  EXPECT_FALSE(Game::Func_PluginDone());
  EXPECT_FALSE(Game::Get_State());
  Root::StreamMemory none;
  EXPECT_FALSE(Node("Game.PluginDone")->Func_CallBool(none, {}));
  ShowCanvases({{100, 100}});
  Game::Func_PluginStart(Configured({{"Canvas1", {}}}));
  const StrongPtr<GameState> state = AppState();
  ASSERT_TRUE(state);
  EXPECT_TRUE(Game::Func_PluginDone());
  EXPECT_TRUE(Node("Game.PluginDone")->Func_CallBool(none, {}));
  EXPECT_EQ(Game::Get_State().Ptr(), state.Ptr());
  for (const Root::Enum_SystemState other : {Root::Enum_SystemState::E_Paused, Root::Enum_SystemState::E_Editing,
                                             Root::Enum_SystemState::E_Hybrid}) {
    Root::SystemInfo::Set_State(other);
    EXPECT_FALSE(Game::Get_State()) << static_cast<int>(other);
  }
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  LogCapture log;
  Game::Func_PluginStop();
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(AppState().Ptr(), state.Ptr());
}

// Two window resources that finish in different frames: the start waits
// on its own node, with its configuration, until the later one has
// finished, then binds the canvases of both windows and makes the game
// state once.
TEST_F(GameLifecycle, TheStartWaitsForTheLaterOfTwoWindowResourcesAndMakesTheGameStateOnce) {
  const StrongPtr<GUI::Canvas> first = ShowCanvases({{100, 100}})[0];
  const StrongPtr<GUI::Canvas> second = ShowCanvases({{100, 100}}, [](GUI::Canvas& c) { c.m_Name = "Other"; })[0];
  const StrongPtr<GUI::WindowResource> early = WindowResourceOf(mWindows[0], "Early", Status::E_Pending);
  const StrongPtr<GUI::WindowResource> late = WindowResourceOf(mWindows[1], "Late", Status::E_Pending);
  const auto waits = [this] {
    int count = 0;
    for (Root::WaitCallback& wait : Root::SystemInfo::s_WaitCallbacks)
      count += wait.m_Action.Get_Function().Ptr() == Node("Game.PluginStart").Ptr();
    return count;
  };
  const StrongPtr<Config> config = Configured({{"Canvas1", {}}, {"Other", {}}});
  config->m_VRScale = 250.f;
  config->m_VROffset = Root::Vector3(1, 2, 3);
  LogCapture log;
  Game::Func_PluginStart(config);
  EXPECT_EQ(waits(), 1);
  EXPECT_FALSE(AppState());
  early->m_Formats[0]->m_Status = Status::E_Success;
  Root::SystemInfo::Tick();
  EXPECT_FALSE(AppState());
  EXPECT_EQ(waits(), 1);
  late->m_Formats[0]->m_Status = Status::E_Success;
  Root::SystemInfo::Tick();
  const StrongPtr<GameState> state = AppState();
  ASSERT_TRUE(state);
  EXPECT_EQ(waits(), 0);
  EXPECT_EQ(BoundNames(*state), std::vector<std::string>({"Canvas1", "Other"}));
  EXPECT_EQ(first->m_Metadata.Ptr(), state.Ptr());
  EXPECT_EQ(second->m_Metadata.Ptr(), state.Ptr());
  EXPECT_EQ(mRenderer->m_CurrentVRScale, 250.f);
  EXPECT_EQ(mRenderer->m_CurrentVROffset, Root::Vector3(1, 2, 3));
  Root::SystemInfo::Tick();
  EXPECT_EQ(AppState().Ptr(), state.Ptr());
  EXPECT_EQ(state->m_Canvases.size(), 2);
  EXPECT_FALSE(log.Contains("Could not"));
}

// A bound canvas: its handlers, the game state in its Metadata, the OpenGL
// renderer with an OpenGL context of its own (made at once: the canvas has
// its widget), and its game canvas with one cursor per system cursor and a
// copy of the entry.
TEST_F(GameLifecycle, ABoundCanvasCarriesTheGameStateItsHandlersAndAGameCanvas) {
  Root::g_Cursors.push_back(Root::Cursor());
  const StrongPtr<GUI::Canvas> canvas = ShowCanvases({{100, 100}}, [](GUI::Canvas& c) {
    c.m_Renderer = GUI::Canvas::Enum_CanvasRenderer::E_System;
  })[0];
  ASSERT_TRUE(canvas->m_RenderContext);
  ASSERT_FALSE(TAV::DynamicCast<OpenGL::RenderContext>(canvas->m_RenderContext));
  const StrongPtr<Config> config = Configured({{"Canvas1", {}}});
  Game::Func_PluginStart(config);
  const StrongPtr<GameState> state = AppState();
  ASSERT_TRUE(state);
  ASSERT_EQ(state->m_Canvases.size(), 1);
  const StrongPtr<Game::GameCanvas> game = state->m_Canvases[0];
  EXPECT_EQ(game->m_Canvas.lock().Ptr(), canvas.Ptr());
  EXPECT_EQ(game->m_Cursors.size(), 2);
  EXPECT_TRUE(game->m_Cursors[0] && game->m_Cursors[1] && game->m_Cursors[0].Ptr() != game->m_Cursors[1].Ptr());
  EXPECT_TRUE(game->m_ConfigCanvas == config->m_Canvases[0]);
  EXPECT_EQ(canvas->m_Metadata.Ptr(), state.Ptr());
  EXPECT_EQ(canvas->m_Renderer, GUI::Canvas::Enum_CanvasRenderer::E_OpenGL);
  const StrongPtr<OpenGL::RenderContext> context = TAV::DynamicCast<OpenGL::RenderContext>(canvas->m_RenderContext);
  ASSERT_TRUE(context);
  EXPECT_EQ(context->m_Parent.lock().Ptr(), canvas.Ptr());
  EXPECT_TRUE(WindowOf(canvas));
  for (const StrongPtr<Root::Script>* event : {&canvas->evt_Draw, &canvas->evt_Resized}) {
    ASSERT_TRUE(*event);
    EXPECT_EQ((*event)->m_Language, Root::Enum_ScriptLanguage::E_Internal);
    EXPECT_TRUE((*event)->m_LinkedScript.expired());
  }
  EXPECT_EQ(canvas->evt_Draw->m_InternalFunction, &Game::CanvasDraw);
  EXPECT_EQ(canvas->evt_Resized->m_InternalFunction, &Game::CanvasResize);
  // An OpenGL context the canvas had stays.
  const StrongPtr<GUI::Canvas> kept = ShowCanvases({{100, 100}})[0];
  const StrongPtr<GUI::RenderContext> own = kept->m_RenderContext;
  ASSERT_TRUE(TAV::DynamicCast<OpenGL::RenderContext>(own));
  TAV::gEngine->mScopes["App"].mValues.erase("_GameState");
  Game::Func_PluginStart(config);
  EXPECT_EQ(kept->m_RenderContext.Ptr(), own.Ptr());
  EXPECT_EQ(kept->m_Metadata.Ptr(), AppState().Ptr());
}

// A script the canvas's events had stays behind the game's handler and
// still runs; a handler that is the game's own already is replaced, not
// chained.
TEST_F(GameLifecycle, AUserScriptOfTheCanvasStillRunsAfterTheGamesHandler) {
  const std::vector<StrongPtr<GUI::Canvas>> canvases =
      ShowCanvases({{100, 100}, {100, 100}}, [](GUI::Canvas& canvas) {
        if (canvas.m_Name == "Canvas1") {
          canvas.evt_Draw = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, &LifecycleUserDraw, "");
          canvas.evt_Resized =
              Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, &LifecycleUserResized, "");
        } else {
          canvas.evt_Draw = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, &Game::CanvasDraw, "");
          // Empty Lua code is no valid script: nothing to keep.
          canvas.evt_Resized = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Lua, nullptr, "");
        }
      });
  const TAV::WeakPtr<Root::Script> userDraw = canvases[0]->evt_Draw;
  const TAV::WeakPtr<Root::Script> userResized = canvases[0]->evt_Resized;
  Game::Func_PluginStart(Configured({{"Canvas1", {}}, {"Canvas2", {}}}));
  ASSERT_EQ(AppState()->m_Canvases.size(), 2);
  const StrongPtr<GUI::Canvas>& user = canvases[0];
  EXPECT_EQ(user->evt_Draw->m_InternalFunction, &Game::CanvasDraw);
  EXPECT_EQ(user->evt_Draw->m_LinkedScript.lock().Ptr(), userDraw.lock().Ptr());
  EXPECT_EQ(user->evt_Resized->m_InternalFunction, &Game::CanvasResize);
  EXPECT_EQ(user->evt_Resized->m_LinkedScript.lock().Ptr(), userResized.lock().Ptr());
  ASSERT_FALSE(userDraw.expired());
  ASSERT_FALSE(userResized.expired());
  const Root::EventSource source = Root::EventSourceOf(*user);
  Root::CallEvent(source, Node("GUI.Canvas.Draw"), user->evt_Draw, {}, {});
  Root::CallEvent(source, Node("GUI.Control.Resized"), user->evt_Resized, {}, {});
  EXPECT_EQ(LifecycleHeard(), std::vector<std::string>({"user Draw", "user Resized"}));
  for (const StrongPtr<Root::Script>& script : {canvases[1]->evt_Draw, canvases[1]->evt_Resized})
    EXPECT_TRUE(script->m_LinkedScript.expired());
  EXPECT_EQ(canvases[1]->evt_Resized->m_InternalFunction, &Game::CanvasResize);
}

// A canvas named in two entries is bound once, by the first, with the first
// entry's scenes; reached through GUI.Windows and through its window
// resource's App value, it is bound once too. The scenes the configuration
// names are started before the windows of the window resources are bound.
TEST_F(GameLifecycle, EachCanvasIsBoundOnceByTheFirstEntryThatNamesIt) {
  const StrongPtr<CountingScenes> a = Listed<CountingScenes>("A");
  const StrongPtr<CountingScenes> b = Listed<CountingScenes>("B");
  const StrongPtr<GUI::Canvas> canvas = ShowCanvases({{100, 100}})[0];
  const StrongPtr<GUI::WindowResource> resource = WindowResourceOf(mWindows[0], "Arena", Status::E_Success);
  struct Case {
    const char* what;
    bool listed;  // the window in GUI.Windows
  };
  for (const Case c : {Case{"through the window resource", false}, Case{"through both", true}}) {
    SCOPED_TRACE(c.what);
    TAV::gEngine->mScopes["App"].mValues.erase("_GameState");
    canvas->m_Metadata = {};
    const TAV::Array<StrongPtr<GUI::Window>> windows = GUI::g_Windows;
    if (!c.listed) GUI::g_Windows.clear();
    LogCapture log;
    Game::Func_PluginStart(Configured({{"Canvas1", {a}}, {"Canvas1", {b}}}));
    GUI::g_Windows = windows;
    const StrongPtr<GameState> state = AppState();
    ASSERT_TRUE(state);
    EXPECT_EQ(BoundNames(*state), std::vector<std::string>{"Canvas1"});
    const StrongPtr<Game::GameCanvas>& game = state->m_Canvases[0];
    ASSERT_EQ(game->m_ConfigCanvas.m_Scenes.size(), 1);
    EXPECT_EQ(game->m_ConfigCanvas.m_Scenes[0].lock().Ptr(), a.Ptr());
    EXPECT_EQ(canvas->m_Metadata.Ptr(), state.Ptr());
    EXPECT_FALSE(log.Contains("Could not"));
    if (!c.listed) {
      // The first start: a's copy is the canvas's scene.
      ASSERT_EQ(game->m_Scenes.size(), 1);
      const StrongPtr<Game::Scene> scene = game->m_Scenes[0].lock();
      ASSERT_TRUE(scene);
      EXPECT_EQ(scene->Get_OwnerResource().Ptr(), a.Ptr());
    }
  }
  // A resource starts once: the second start finds its copy running.
  EXPECT_EQ(a->finished, 1);
  EXPECT_EQ(b->finished, 1);
}

// Scene and keybinds resources start when they load automatically or the
// configuration names them; the others do not. A started scene is a copy
// that answers its resource as its owner and joins the game state's live
// scenes.
TEST_F(GameLifecycle, TheStartStartsTheAutomaticAndTheConfiguredSceneAndKeybindsResources) {
  const StrongPtr<CountingScenes> automatic = Listed<CountingScenes>("Automatic", true);
  const StrongPtr<CountingScenes> configured = Listed<CountingScenes>("Configured");
  const StrongPtr<CountingScenes> other = Listed<CountingScenes>("Other");
  const StrongPtr<CountingKeybinds> autoKeys = Listed<CountingKeybinds>("AutoKeys", true);
  const StrongPtr<CountingKeybinds> listedKeys = Listed<CountingKeybinds>("ListedKeys");
  const StrongPtr<CountingKeybinds> otherKeys = Listed<CountingKeybinds>("OtherKeys");
  ShowCanvases({{100, 100}});
  const StrongPtr<Config> config = Configured({{"Canvas1", {}}, {"Side", {configured}}});
  config->m_Keybinds.push_back(listedKeys);
  Game::Func_PluginStart(config);
  EXPECT_EQ(automatic->finished, 1);
  EXPECT_EQ(configured->finished, 1);
  EXPECT_EQ(other->finished, 0);
  EXPECT_EQ(autoKeys->finished, 1);
  EXPECT_EQ(listedKeys->finished, 1);
  EXPECT_EQ(otherKeys->finished, 0);
  const StrongPtr<GameState> state = AppState();
  ASSERT_TRUE(state);
  std::vector<const TAV::Abstract*> owners;
  for (const TAV::WeakPtr<Game::Scene>& weak : state->m_Scenes) {
    const StrongPtr<Game::Scene> scene = weak.lock();
    ASSERT_TRUE(scene);
    EXPECT_NE(scene.Ptr(), automatic->Get_Object().Ptr());
    owners.push_back(scene->Get_OwnerResource().Ptr());
  }
  EXPECT_EQ(owners, std::vector<const TAV::Abstract*>({automatic.Ptr(), configured.Ptr()}));
}

// The scene resource's default: an empty scene of its class in the
// internal format; its walk is the scene alone.
TEST_F(GameLifecycle, ASceneResourceHoldsAnEmptySceneWalkedAlone) {
  const StrongPtr<Game::SceneResource> resource = Game::SceneResource::Func__New();
  resource->Func_ApplyDefault();
  const StrongPtr<Game::Scene> scene = TAV::DynamicCast<Game::Scene>(resource->Get_Object());
  ASSERT_TRUE(scene);
  EXPECT_EQ(resource->Get_Type().lock().Ptr(), Game::Scene::sType.lock().Ptr());
  ASSERT_EQ(resource->m_Formats.size(), 1);
  EXPECT_TRUE(TAV::DynamicCast<Root::RFInternal>(resource->m_Formats[0]));
  EXPECT_EQ(resource->Func_GetNextInstance(scene, {}).Ptr(), scene.Ptr());
  EXPECT_FALSE(resource->Func_GetNextInstance(scene, scene));
  EXPECT_FALSE(resource->Func_GetNextInstance(Root::Instance::Func__New(), {}));
  EXPECT_FALSE(scene->Get_OwnerResource());
}

// No configured canvas exists: the Error names every configured name, and
// the devices still open, on the toolkit's message-only window at the
// background level (they read while no window is in front). With a
// primary canvas they read only while its window is in front.
TEST_F(GameLifecycle, WithoutAMatchingCanvasTheDevicesOpenOnTheMessageWindow) {
  const StrongPtr<GUI::Canvas> canvas = ShowCanvases({{100, 100}})[0];
  Activate({});
  {
    LogCapture log;
    Game::Func_PluginStart(Configured({{"Main", {}}, {"Side", {}}, {"Canvas", {}}}));
    EXPECT_TRUE(log.Has(TAV::Level::Error,
                        "Could not find any canvas controls set in \"Project Options\" named: Main, Side, Canvas"));
    EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not find a primary window for input."));
    const StrongPtr<GameState> state = AppState();
    ASSERT_TRUE(state && state->m_Keyboard && state->m_Mouse);
    EXPECT_TRUE(state->m_Canvases.empty());
    EXPECT_FALSE(canvas->m_Metadata);
    EXPECT_TRUE(Reads(state->m_Keyboard));
    EXPECT_TRUE(log.Has(TAV::Level::Verbose, "Created keyboard device."));
  }
  TAV::gEngine->mScopes["App"].mValues.erase("_GameState");
  LogCapture log;
  Game::Func_PluginStart(Configured({{"Canvas1", {}}}));
  const StrongPtr<GameState> state = AppState();
  ASSERT_TRUE(state && state->m_Keyboard);
  EXPECT_FALSE(log.Contains("primary window"));
  EXPECT_FALSE(Reads(state->m_Keyboard));
  Activate(canvas);
  EXPECT_TRUE(Reads(state->m_Keyboard));
}

// The device opening's log lines and what the game state holds, as a table
// of scripted backends.
TEST_F(GameLifecycle, TheDevicesOpenWithTheirLogLines) {
  struct Case {
    const char* what;
    std::function<void(input::FakeInput&)> setUp;
    std::vector<std::string> lines;
    bool inputObject, keyboard, mouse;
    size_t gamepads;
  };
  const Case cases[] = {
      {"three controllers, the second failing",
       [](input::FakeInput& fake) {
         for (const char* pad : {"pad1", "pad2", "pad3"}) fake.PlugController(pad);
         fake.FailCreateDevice(input::DeviceId::Controller("pad2"), true);
       },
       {"V Created keyboard device.", "V Created mouse device.", "V Found 3 gamepad(s).", "V Created gamepad 1 device.",
        "W Could not create gamepad 2 device.", "V Created gamepad 3 device."},
       true,
       true,
       true,
       2},
      {"no input object", [](input::FakeInput& fake) { fake.FailCreateInputSystem(true); },
       {"E Could not setup DirectInput."}, false, false, false, 0},
      {"no keyboard, no mouse, no list",
       [](input::FakeInput& fake) {
         fake.PlugController("pad1");
         fake.FailCreateDevice(input::DeviceId::SystemKeyboard(), true);
         fake.FailCreateDevice(input::DeviceId::SystemMouse(), true);
         fake.FailListControllers(true);
       },
       {"E Could not create keyboard device.", "E Could not create mouse device.", "V Found 0 gamepad(s)."}, true,
       false, false, 0},
  };
  ShowCanvases({{100, 100}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    input::FakeInput fake;
    c.setUp(fake);
    TAV::gEngine->mScopes["App"].mValues.erase("_GameState");
    for (const StrongPtr<GUI::Window>& window : mWindows)
      for (const StrongPtr<GUI::Control>& control : window->Func_GetAllChildren()) control->m_Metadata = {};
    LogCapture log;
    Game::Func_PluginStart(Configured({{"Canvas1", {}}}));
    EXPECT_EQ(Lines(log), c.lines);
    const StrongPtr<GameState> state = AppState();
    ASSERT_TRUE(state);
    EXPECT_EQ(static_cast<bool>(state->m_DirectInput), c.inputObject);
    EXPECT_EQ(static_cast<bool>(state->m_Keyboard), c.keyboard);
    EXPECT_EQ(static_cast<bool>(state->m_Mouse), c.mouse);
    EXPECT_EQ(state->m_Gamepads.size(), c.gamepads);
    ASSERT_TRUE(state->m_GamepadStates && state->m_GamepadStatesPrevious);
    EXPECT_EQ(state->m_GamepadStates->size(), c.gamepads);
    EXPECT_EQ(state->m_GamepadStatesPrevious->size(), c.gamepads);
    EXPECT_EQ(state->m_KeyboardState.size(), static_cast<int>(input::kKeyboardStateSize));
    EXPECT_TRUE(state->m_MouseState && state->m_MouseStatePrevious);
  }
}

// A project that lists the plug-in without configuring it hands the start
// an empty configuration (so does a script's Root.null): the game starts
// with the defaults, which name no canvas.
TEST_F(GameLifecycle, AnEmptyConfigurationStartsWithTheDefaults) {
  ShowCanvases({{100, 100}});
  LogCapture log;
  Root::StreamMemory arguments;
  arguments.Func_WritePointer({});
  Node("Game.PluginStart")->Func_Call(arguments, {});
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not find any canvas controls set in \"Project Options\" named: "));
  EXPECT_TRUE(log.Has(TAV::Level::Verbose, "Created keyboard device."));
  ASSERT_TRUE(AppState());
  EXPECT_TRUE(AppState()->m_Canvases.empty());
  EXPECT_TRUE(Game::Func_PluginDone());
}

using GameSerialChecks = GameAPI;
using GameSerialChecksDeathTest = GameSerialChecks;

// The registration step adds the Game entries of Root.TestSerial once
// however often it runs, and the test node passes with them silently: the
// path check of an actor's layer sprite, then the round trips of an actor
// with two layers and of a sprite data with a tile.
TEST_F(GameSerialChecks, TheRegistrationAddsTheEntriesOnceAndTheTestPasses) {
  Game::Register();
  std::vector<std::string> names;
  for (const Root::SerialRoundTrip& trip : Root::gSerialRoundTrips)
    if (trip.name.starts_with("Game.")) names.push_back(trip.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Game.Actor paths", "Game.Actor", "Game.SpriteData"}));
  LogCapture log;
  Root::StreamVariants arguments;
  mAPI->Find("Root.TestSerial")->Func_Call(arguments, {});
  EXPECT_EQ(log.Messages(), std::vector<std::string>());
  // The path check's sprites are the factory's: two distinct live sprites.
  ASSERT_TRUE(Game::SerialCheckSprite(0) && Game::SerialCheckSprite(1));
  EXPECT_NE(Game::SerialCheckSprite(0), Game::SerialCheckSprite(1));
  EXPECT_EQ(Game::SerialCheckSprite(1)->GetType(false).lock(), Game::Sprite::sType.lock());
}

// An actor whose second layer shows sprite A fails the path check by its
// text.
TEST_F(GameSerialChecksDeathTest, AnActorWhoseSecondLayerShowsSpriteAFailsItsCheck) {
  Root::AddSerialRoundTrip({"Game.Actor paths",
                            [] {
                              StrongPtr<Game::Actor> actor = Game::NewSerialCheckActor();
                              actor->m_Layers[1].m_Sprite = Game::SerialCheckSprite(0);
                              return StrongPtr<TAV::Abstract>(actor);
                            },
                            nullptr, nullptr, &Game::CheckActorPaths});
  EXPECT_EXIT(Root::Func_TestSerial(), testing::ExitedWithCode(1),
              "\\[Fatal\\] Failed assertion: serial\\.mVariant\\.Get_Pointer\\(\\) == spriteB\n");
}

}  // namespace
}  // namespace tavtest
