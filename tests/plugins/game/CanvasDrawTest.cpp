// The game's drawing of a bound canvas on Mesa, read through a recording
// render context: the loading screen, the views in scene order with their
// Scale, the depth range, the frame-rate line, the branding splash with
// its scale, fade and logo, the resize handler, and a canvas that carries
// the game state without being bound.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "GameCanvasFixture.h"
#include "kit/LogCapture.h"
#include "model/log/SystemLogOptions.h"
#include "model/project/Project.h"
#include "model/resource/Resource.h"
#include "plugins/game/canvas/Splash.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/image/PathResource.h"
#include "engine/Files.h"
#include "model/filesystem/Filesystem.h"

namespace tavtest {
namespace {

namespace fs = std::filesystem;
using Game::Scene;
using Game::View;
using Phase = OpenGL::Renderer::Enum_RenderPhase;
using Lines = std::vector<std::string>;
using TAV::StrongPtr;

// What the recording views and the scenes' Resized handlers saw, in order.
Lines& Seen() {
  static Lines seen;
  return seen;
}

// A view that records its drawing with the Scale it had then.
class RecordingView : public View {
 public:
  void Func_Draw(const StrongPtr<OpenGL::RenderContext>& context) override {
    Seen().push_back("draw " + m_Name + " at " + GameNumber(m_Scale.m_X) + "," + GameNumber(m_Scale.m_Y) + "," +
                     GameNumber(m_Scale.m_Z) + (context ? "" : " without context"));
  }
};

void RecordResized(StrongPtr<TAV::Abstract> object, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  Seen().push_back("resized " + static_cast<Scene&>(*object).m_Name);
}

void RecordCanvasResized(StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  Seen().push_back("canvas resized");
}

class GameCanvasDrawing : public GameCanvasBinding {
 protected:
  void SetUp() override {
    GameCanvasBinding::SetUp();
    Seen().clear();
  }
  void TearDown() override {
    Seen().clear();
    mViews.clear();
    mScenes.clear();
    TAV::ClearPathResources();
    GameCanvasBinding::TearDown();
  }
  StrongPtr<Scene> NewScene(const String& name, int order) {
    StrongPtr<Scene> scene = Scene::Func__New();
    scene->m_Name = name;
    scene->m_RenderOrderIndex = order;
    mScenes.push_back(scene);
    return scene;
  }
  // A recording view of the game canvas focusing the scene.
  StrongPtr<RecordingView> AddView(const String& name, const StrongPtr<Scene>& scene) {
    StrongPtr<RecordingView> view = TAV::NewObject<RecordingView>();
    view->m_Name = name;
    view->m_FocusedScene = scene;
    view->m_FocusedCanvas = mGameCanvas;
    scene->m_FocusedViews.push_back(view);
    mGameCanvas->m_Views.push_back(view);
    mGameCanvas->m_Scenes.push_back(scene);
    mViews.push_back(view);
    return view;
  }
  // The running project with a Root configuration of that branding.
  void Branding(Root::Enum_BrandingType type, Root::Enum_BrandingLabel label = Root::Enum_BrandingLabel::E_MadeWith) {
    StrongPtr<Root::Project> project = Root::Project::Func__New();
    StrongPtr<Root::RootConfig> config = Root::RootConfig::Func__New();
    config->m_BrandingType = static_cast<int32_t>(type);
    config->m_BrandingLabel = static_cast<int32_t>(label);
    Root::ProjectPlugin entry;
    entry.m_Config = config;
    project->m_Plugins.push_back(entry);
    Root::SystemInfo::s_AppProject = project;
  }
  // The lines of the splash among the pass's lines.
  static Lines SplashLines(const Lines& lines) {
    Lines splash;
    for (const std::string& line : lines)
      if (line.rfind("image", 0) == 0 || line.find("'Made With'") != std::string::npos ||
          line.find("'Powered By'") != std::string::npos)
        splash.push_back(line);
    return splash;
  }

  std::vector<StrongPtr<Scene>> mScenes;
  std::vector<StrongPtr<View>> mViews;
};

TEST_F(GameCanvasDrawing, WithoutScenesTheLoadingScreenShowsTheProgressBarUntilLoadingEnds) {
  Bind({800, 600});
  Root::SystemInfo::Set_LoadingProgress(0.5f);
  const Lines loading = Pass();
  ASSERT_EQ(loading.size(), 4u) << ::testing::PrintToString(loading);
  EXPECT_EQ(loading[0], "clear 0,0,0,255");
  // The text centred above the bar, one margin (h × 0.005) over it.
  const Root::Vector2 text = mContext->measured.at("Loading");
  ASSERT_GT(text.m_X, 0.f);
  const Root::Rect above(400.f - text.m_X * 0.5f, 285.f - 3.f - text.m_Y, text.m_X, text.m_Y);
  EXPECT_EQ(loading[1], "text 'Loading' " + GameRectText(above) + " 255,255,255,255 255,255,255,255 font Verdana 12");
  EXPECT_EQ(loading[2], "fill 280,285,240,30 255,255,255,255");
  EXPECT_EQ(loading[3], "fill 283,288,114,24 0,0,0,255");

  const struct {
    const char* name;
    float progress;
    Phase phase;
    Lines lines;
  } cases[] = {
      {"loading done", 1.f, Phase::E_Draw, {"clear 0,0,0,255"}},
      {"beyond done", 1.5f, Phase::E_Draw, {"clear 0,0,0,255"}},
      {"the hit-test pass", 0.5f, Phase::E_HitTest, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Root::SystemInfo::Set_LoadingProgress(c.progress);
    EXPECT_EQ(Pass(c.phase), c.lines);
  }
  EXPECT_EQ(mState->m_CurrentCanvas.lock().Ptr(), mGameCanvas.Ptr());
}

TEST_F(GameCanvasDrawing, ViewsDrawInTheOrderOfTheirScenesSizedToTheCanvasAndTheDepthRangeIsSet) {
  Bind({200, 100});
  const StrongPtr<Scene> back = NewScene("Back", 2);
  const StrongPtr<Scene> front = NewScene("Front", 1);
  StrongPtr<Scene> gone = NewScene("Gone", 0);
  AddView("V2", back);
  AddView("V1", front);
  AddView("V0", gone);
  AddView("V1b", front);
  mScenes.pop_back();
  gone = {};
  for (const Phase phase : {Phase::E_Draw, Phase::E_HitTest}) {
    SCOPED_TRACE(static_cast<int>(phase));
    Seen().clear();
    Pass(phase);
    // The first view of equal order first; the view of the scene that is
    // gone is not drawn.
    EXPECT_EQ(Seen(), Lines({"draw V1 at 200,100,0", "draw V1b at 200,100,0", "draw V2 at 200,100,0"}));
    EXPECT_EQ(ActiveRenderer()->m_ViewportMinZ, 1.f);
    EXPECT_EQ(ActiveRenderer()->m_ViewportMaxZ, 1024.f);
  }
  // The Scale follows the canvas.
  mCanvas->Set_Size({120, 80});
  Pump();
  Seen().clear();
  Pass();
  EXPECT_EQ(Seen(), Lines({"draw V1 at 120,80,0", "draw V1b at 120,80,0", "draw V2 at 120,80,0"}));
  // The shadow-map pass draws no view and leaves the pass's own 2D depth
  // range.
  Seen().clear();
  Pass(Phase::E_ShadowMap);
  EXPECT_EQ(Seen(), Lines());
  EXPECT_EQ(ActiveRenderer()->m_ViewportMaxZ, 10000.f);
}

// The order is signed: a scene of order -1 draws before those of order 2,
// which keep the Views order; a view whose scene was destroyed is left out
// and reported nowhere.
TEST_F(GameCanvasDrawing, ANegativeOrderDrawsFirstAndAGoneScenesViewIsLeftOutSilently) {
  Bind({200, 100});
  const StrongPtr<Scene> two = NewScene("Two", 2);
  const StrongPtr<Scene> below = NewScene("Below", -1);
  StrongPtr<Scene> gone = NewScene("Gone", -5);
  AddView("A", two);
  AddView("G", gone);
  AddView("B", below);
  AddView("C", two);
  mScenes.erase(mScenes.begin() + 2);
  gone = {};
  LogCapture log;
  Pass();
  EXPECT_EQ(Seen(), Lines({"draw B at 200,100,0", "draw A at 200,100,0", "draw C at 200,100,0"}));
  for (const Root::LogEntry& entry : log.Entries())
    EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
}

TEST_F(GameCanvasDrawing, TheFrameRateLineNamesTheOptionsThatChangeTheFrames) {
  Bind({200, 100});
  Root::SystemInfo::Set_LoadingProgress(1.f);
  mCanvas->m_FramerateCurrent = 59.9f;
  const struct {
    const char* name;
    bool display, log, cpu, limit;
    Phase phase;
    const char* text;
  } cases[] = {
      {"not asked", false, true, true, true, Phase::E_Draw, nullptr},
      {"plain", true, false, false, false, Phase::E_Draw, "FPS: 59.90"},
      {"script log", true, true, false, false, Phase::E_Draw, "FPS: 59.90 -log"},
      {"no sleep, no limits", true, false, true, true, Phase::E_Draw, "FPS: 59.90 +cpu +limit"},
      {"all three", true, true, true, true, Phase::E_Draw, "FPS: 59.90 -log +cpu +limit"},
      {"the hit-test pass", true, true, true, true, Phase::E_HitTest, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Root::gSystemLogOptions.m_DisplayFPS = c.display;
    Root::gSystemLogOptions.m_LogScriptExecution = c.log;
    Root::gSystemLogOptions.m_DisableSleep = c.cpu;
    Root::gSystemLogOptions.m_DisableFramerateLimits = c.limit;
    Lines expected;
    if (c.phase == Phase::E_Draw) expected.push_back("clear 0,0,0,255");
    if (c.text) {
      expected.push_back("text scaling 1,1");
      expected.push_back(std::string("text '") + c.text + "' 0,0,0,0 255,255,255,255 255,255,255,255");
    }
    EXPECT_EQ(Pass(c.phase), expected);
  }
}

TEST_F(GameCanvasDrawing, TheSplashScaleKeepsTheLogoWholeOrSharp) {
  const struct {
    float w, h, scale;
  } cases[] = {
      {1920, 1080, 0.5f}, {2816, 2816, 2.f}, {3000, 3000, 2.f}, {1408, 1408, 1.f},
      {800, 600, 0.25f},  {4224, 5000, 4.f}, {5632, 5632, 4.f}, {0, 100, 1.f / (1 << 30)},
  };
  for (const auto& c : cases) EXPECT_EQ(Game::SplashScale(c.w, c.h), c.scale) << c.w << " x " << c.h;
}

TEST_F(GameCanvasDrawing, TheSplashFadesOverFiveSecondsOfDrawingAndThenNeverShowsAgain) {
  Branding(Root::Enum_BrandingType::E_GameSplash, Root::Enum_BrandingLabel::E_PoweredBy);
  Bind({800, 600});
  Root::SystemInfo::Set_LoadingProgress(1.f);
  mCanvas->m_DrawInterval = 1.f / 60.f;
  const Lines first = Pass();
  ASSERT_GE(first.size(), 4u) << ::testing::PrintToString(first);
  EXPECT_EQ(first[1], "text scaling 0.25,0.25");
  // No logo file here: the label over the empty image, both barely faded.
  const Root::Vector2 label = mContext->measured.at("Powered By");
  const Root::Rect above(400.f - label.m_X / 2, 300.f - 2 * label.m_Y, label.m_X, label.m_Y);
  EXPECT_EQ(first[2], "text 'Powered By' " + GameRectText(above) +
                          " 255,255,255,254 255,255,255,254 font Verdana 20");
  EXPECT_EQ(first[3], "image none 400,300,0,0 255,255,255,254 0,0,1,1");
  EXPECT_FALSE(mState->m_BrandingSplashDone);
  // The hit-test pass counts too: 298 more passes of either kind leave it
  // showing, the 300th ends it at exactly 1.
  for (int pass = 2; pass < 300; ++pass) Pass(pass % 2 ? Phase::E_HitTest : Phase::E_Draw);
  EXPECT_FALSE(mState->m_BrandingSplashDone);
  EXPECT_LT(mState->m_BrandingSplashProgress, 1.f);
  const Lines last = SplashLines(Pass());
  ASSERT_EQ(last.size(), 2u);
  EXPECT_NE(last[0].find(" 255,255,255,0 255,255,255,0 "), std::string::npos) << last[0];
  EXPECT_TRUE(mState->m_BrandingSplashDone);
  EXPECT_EQ(mState->m_BrandingSplashProgress, 1.f);
  EXPECT_EQ(SplashLines(Pass()), Lines());
}

TEST_F(GameCanvasDrawing, BrandingWithoutAGameSplashEndsItAtTheFirstPassDrawingNothing) {
  const struct {
    const char* name;
    bool project;
    Root::Enum_BrandingType type;
    bool shown;
  } cases[] = {
      {"no project", false, Root::Enum_BrandingType::E_GameSplash, false},
      {"NoBranding", true, Root::Enum_BrandingType::E_NoBranding, false},
      {"PopupSplash", true, Root::Enum_BrandingType::E_PopupSplash, false},
      {"WindowLabels", true, Root::Enum_BrandingType::E_WindowLabels, false},
      {"WindowTitles_GameSplash", true, Root::Enum_BrandingType::E_WindowTitles_GameSplash, true},
  };
  Bind({200, 100});
  Root::SystemInfo::Set_LoadingProgress(1.f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Root::SystemInfo::s_AppProject = {};
    if (c.project) Branding(c.type);
    mState->m_BrandingSplashDone = false;
    mState->m_BrandingSplashProgress = 0.f;
    mState->m_BrandingSplashTime = 5.f;
    const Lines splash = SplashLines(Pass());
    EXPECT_EQ(splash.size(), c.shown ? 2u : 0u) << ::testing::PrintToString(splash);
    if (c.shown) {
      EXPECT_NE(splash[0].find("'Made With'"), std::string::npos);
    }
    EXPECT_EQ(mState->m_BrandingSplashDone, !c.shown);
    // Without DrawInterval a shown splash has not begun to fade.
    EXPECT_EQ(mState->m_BrandingSplashProgress, c.shown ? 0.f : 1.f);
  }
}

// The kit's folder lies outside the data root that the script engine's
// rule admits: the logo is read from the application root all the same,
// silently.
TEST_F(GameCanvasDrawing, AMissingPngLogoIsTakenFromTheSvgBesideIt) {
  const String root = Root::Filesystem::Get_RootPath();
  const String folder = root + "/Editor/Res/General";
  const bool existed = TAV::IsDirectory(root + "/Editor");
  ASSERT_FALSE(TAV::FileExists(folder + "/logo.png"));
  TAV::CreateFolders(folder);
  ASSERT_TRUE(TAV::SaveFile(folder + "/logo.svg",
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\">"
                            "<rect width=\"64\" height=\"32\" fill=\"#c00\"/></svg>"));
  Branding(Root::Enum_BrandingType::E_GameSplash);
  Bind({200, 100});
  Root::SystemInfo::Set_LoadingProgress(1.f);
  LogCapture log;
  const Lines splash = SplashLines(Pass());
  fs::remove_all(existed ? folder + "/logo.svg" : root + "/Editor");
  for (const Root::LogEntry& entry : log.Entries())
    EXPECT_LT(static_cast<int>(entry.Level), TAV::Level::Warning) << entry.Message;
  ASSERT_EQ(mContext->images.size(), 1u);
  const StrongPtr<Root::Image> logo = mContext->images[0];
  ASSERT_TRUE(logo);
  ASSERT_EQ(logo->m_Formats.size(), 2) << "its bytes and its GUI form";
  auto* files = dynamic_cast<Root::RFMemoryFiles*>(logo->m_Formats[0].Ptr());
  ASSERT_TRUE(files && files->m_Files.size() == 1);
  EXPECT_EQ(files->m_Files[0].m_Path, "Editor/Res/General/logo.svg");
  EXPECT_EQ(files->m_Files[0].m_ContentType, "iamge/svg");
  // Drawn at its own size times the scale of a small canvas (1/16).
  ASSERT_EQ(splash.size(), 2u);
  EXPECT_EQ(splash[1].substr(0, 26), "image set 98,49,4,2 255,25");
}

TEST_F(GameCanvasDrawing, AResizeSizesTheViewsAndTellsTheShownScenesWithAHandler) {
  Bind({200, 100});
  const StrongPtr<Scene> shown = NewScene("Shown", 0);
  const StrongPtr<Scene> unshown = NewScene("Unshown", 0);
  const StrongPtr<Scene> silent = NewScene("Silent", 0);
  for (const StrongPtr<Scene>& scene : {shown, unshown})
    scene->evt_Resized = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, &RecordResized, "");
  const StrongPtr<View> first = AddView("V1", shown);
  const StrongPtr<View> second = AddView("V2", silent);
  // A view of another canvas keeps its Scale.
  const StrongPtr<Game::GameCanvas> other = Game::GameCanvas::Func__New();
  const StrongPtr<View> elsewhere = View::Func__New();
  other->m_Views.push_back(elsewhere);
  mState->m_Canvases.push_back(other);
  // A user's script linked after the game's handler marks each Resized of
  // the canvas.
  const StrongPtr<Root::Script> user =
      Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, &RecordCanvasResized, "");
  mCanvas->evt_Resized->m_LinkedScript = user;
  mCanvas->Set_Size({300, 150});
  Pump();
  ASSERT_FALSE(Seen().empty());
  for (size_t i = 0; i < Seen().size(); ++i)
    EXPECT_EQ(Seen()[i], i % 2 ? "canvas resized" : "resized Shown") << i;
  for (const StrongPtr<View>& view : {first, second}) EXPECT_EQ(view->Get_Scale(), Root::Vector3(300, 150, 0));
  EXPECT_EQ(elsewhere->Get_Scale(), Root::Vector3(1, 1, 1));
}

TEST_F(GameCanvasDrawing, ACanvasGivenTheGameStateButBoundByNoGameCanvasIsReportedAndNotDrawn) {
  Bind({200, 100});
  Root::SystemInfo::Set_LoadingProgress(1.f);
  // Another canvas with the game's handler whose Metadata was given the
  // game state afterwards (as a script's "canvas.Metadata = Game.State").
  const StrongPtr<RecordingGameContext> stray = TAV::NewObject<RecordingGameContext>();
  const StrongPtr<GUI::Canvas> unbound = ShowCanvases({{50, 50}}, [&](GUI::Canvas& canvas) {
                                           canvas.m_RenderContext = stray;
                                           canvas.evt_Draw = Root::Script::NewScript(
                                               Root::Enum_ScriptLanguage::E_Internal, &Game::CanvasDraw, "");
                                         }).front();
  unbound->m_Metadata = mState;
  Pass();
  {
    LogCapture log;
    ActiveRenderer()->Set_CurrentRenderWindow(WindowOf(unbound));
    ActiveRenderer()->Func_Render(unbound, Phase::E_Draw);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: gameCanvas")) << ::testing::PrintToString(log.Messages());
    EXPECT_FALSE(log.Has(TAV::Level::Fatal, "Failed assertion: gameCanvas"));
  }
  EXPECT_EQ(stray->calls, Lines());
  EXPECT_FALSE(mState->m_CurrentCanvas.lock());
  // The run goes on: the bound canvas draws as before.
  EXPECT_EQ(Pass(), Lines({"clear 0,0,0,255"}));
  EXPECT_EQ(mState->m_CurrentCanvas.lock().Ptr(), mGameCanvas.Ptr());
}

}  // namespace
}  // namespace tavtest
