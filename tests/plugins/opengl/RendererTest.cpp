// The renderer on a fake clock, with fake drawables over the recording GL
// table: frame limits and statistics, the canvases the frame passes over,
// windows removed while it runs, the lazy matrices, the depth bias, the
// emulated VR eyes, the stored form, and the one tick per frame step.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "OpenGLFixture.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "model/script/Script.h"
#include "model/stream/StreamVariants.h"
#include "platform/ui/Input.h"
#include "platform/ui/Windows.h"

namespace tavtest {
namespace {

namespace k = platform::gl::constant;
using OpenGL::Renderer;
using OpenGL::RendererWindow;
using Phase = Renderer::Enum_RenderPhase;

// A renderer that notes each pass it is asked for, with the state the frame
// set for it.
struct Pass {
  Phase phase;
  bool emulated;
  int eye;
  Root::Rect viewport;
};
class NotingRenderer : public TAV::ApiObject<NotingRenderer, Renderer> {
 public:
  void Func_Render(const TAV::StrongPtr<GUI::Canvas>& canvas, Enum_RenderPhase phase) override {
    Renderer::Func_Render(canvas, phase);
    mPasses.push_back({phase, m_CurrentVREmulated, m_CurrentVREyeIndex, m_CurrentRenderViewport});
  }
  void Func_Tick() override {
    ++mTicks;
    Renderer::Func_Tick();
  }
  std::vector<Pass> mPasses;
  int mTicks = 0;
};

class RendererFrame : public OpenGLCanvases {
 protected:
  void SetUp() override {
    OpenGLCanvases::SetUp();
    mRenderer = TAV::NewObject<NotingRenderer>();
    GUI::g_ActiveRenderer = mRenderer;
  }
  void TearDown() override {
    sOnSwap = nullptr;
    mRenderer = {};
    OpenGLCanvases::TearDown();
  }
  static int Swaps(const TAV::StrongPtr<GUI::Canvas>& canvas) {
    return FakeGLLayer::State().swaps[FakeGLLayer::Id(WindowOf(canvas)->Get_Handle()->getDrawable())];
  }
  // The canvas's window made the system's active one, or the first window
  // of the test the active one.
  void Activate(const TAV::StrongPtr<GUI::Canvas>& canvas, bool active) {
    const platform::ui::WindowHandle handle = canvas->Get_Window()->GetWidget()->get_handle();
    platform::ui::InjectActivation(active ? handle : mWindows.front()->GetWidget()->get_handle());
    Pump();
    ASSERT_EQ(platform::ui::GetActiveWindow() == handle, active);
  }

  static inline std::function<void()> sOnSwap;
  RecordingGL mGL;
  FakeGLLayer mLayer;
  TAV::StrongPtr<NotingRenderer> mRenderer;
};

TEST_F(RendererFrame, DrawsEachCanvasWhenItsFrameLimitIsDue) {
  const struct {
    const char* name;
    float limit;
    bool disableLimits;
    bool inactive;
    double step;
    int ticks;
    int swaps;
  } cases[] = {
      {"60 a second, 16 ms", 60, false, false, 0.001, 16, 0},
      {"60 a second, 17 ms", 60, false, false, 0.001, 17, 1},
      {"60 a second, 34 ms", 60, false, false, 0.001, 34, 2},
      {"limit 0", 0, false, false, 0.5, 10, 0},
      {"limits off", 0, true, false, 0.001, 5, 5},
      {"inactive: 6 a second", 60, false, true, 0.1, 10, 5},
  };
  // A window to be active instead of the canvases' own.
  ShowCanvases({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TAV::StrongPtr<GUI::Canvas> canvas = ShowCanvases({{40, 30}}).front();
    canvas->m_FramerateMaximum = c.limit;
    canvas->m_FramerateMaximumInactive = 6;
    Root::gSystemLogOptions.m_DisableFramerateLimits = c.disableLimits;
    Activate(canvas, !c.inactive);
    for (int i = 0; i < c.ticks; ++i) Step(c.step);
    EXPECT_EQ(Swaps(canvas), c.swaps);
    if (c.swaps == 1) {
      EXPECT_EQ(canvas->m_DrawInterval, 0.f);
    }
    if (c.swaps == 0 && c.limit > 0) {
      EXPECT_NEAR(canvas->m_DrawInterval, c.step * c.ticks, 1e-5);
    }
  }
}

TEST_F(RendererFrame, AveragesTheFrameRateOverThreeSeconds) {
  const TAV::StrongPtr<GUI::Canvas> canvas = ShowCanvases({{40, 30}}).front();
  Root::gSystemLogOptions.m_DisableFramerateLimits = true;
  for (int i = 0; i < 8; ++i) Step(0.5);
  EXPECT_FLOAT_EQ(canvas->m_FramerateCalculateTime, 3.f);
  EXPECT_EQ(canvas->m_FramerateCalculateFrames, 6);
  EXPECT_EQ(canvas->m_FramerateCalculateBufferTime.size(), 6);
  EXPECT_FLOAT_EQ(canvas->m_FramerateCurrent, 2.f);
  // Steps that draw nothing count their time, not a frame.
  Root::gSystemLogOptions.m_DisableFramerateLimits = false;
  canvas->m_FramerateMaximum = 0;
  for (int i = 0; i < 3; ++i) Step(0.5);
  EXPECT_EQ(canvas->m_FramerateCalculateFrames, 3);
  EXPECT_FLOAT_EQ(canvas->m_FramerateCurrent, 1.f);
}

TEST_F(RendererFrame, PassesOverCanvasesBelowOnePixelButSwapsThinOnes) {
  const auto canvases = ShowCanvases({{40, 30}, {0.5f, 0.5f}, {0, 10}});
  Root::gSystemLogOptions.m_DisableFramerateLimits = true;
  for (const auto& canvas : canvases)
    SCOPED_TRACE(testing::PrintToString(canvas->Get_Size().m_X) + "x" + testing::PrintToString(canvas->Get_Size().m_Y));
  Step(0.01);
  EXPECT_EQ(Swaps(canvases[0]), 1);
  EXPECT_EQ(Swaps(canvases[1]), 0);
  EXPECT_EQ(canvases[1]->m_FramerateCalculateBufferTime.size(), 0);
  EXPECT_EQ(Swaps(canvases[2]), 1);
  EXPECT_EQ(canvases[2]->m_FramerateCalculateFrames, 1);
}

TEST_F(RendererFrame, SkipsWindowsRemovedWhileItRuns) {
  const auto canvases = ShowCanvases({{40, 30}, {40, 30}, {40, 30}});
  Root::gSystemLogOptions.m_DisableFramerateLimits = true;
  const TAV::StrongPtr<RendererWindow> third = WindowOf(canvases[2]);
  const auto thirdDrawable = FakeGLLayer::Id(third->Get_Handle()->getDrawable());
  // The first window's swap takes the third window out.
  OpenGL::gGLLayer.swap = [](platform::gl::Drawable d) {
    FakeGLLayer::Swap(d);
    if (sOnSwap) std::exchange(sOnSwap, nullptr)();
  };
  sOnSwap = [&] { ActiveRenderer()->Func__Remove_RendererWindows(third); };
  Step(0.01);
  EXPECT_EQ(Swaps(canvases[0]), 1);
  EXPECT_EQ(Swaps(canvases[1]), 1);
  EXPECT_EQ(FakeGLLayer::State().swaps[thirdDrawable], 0);
  EXPECT_EQ(ActiveRenderer()->m_RendererWindows.size(), 2);
  EXPECT_FALSE(ActiveRenderer()->m_CurrentRendering);
}

TEST_F(RendererFrame, DrawsTwoHalfWidthEmulatedEyesUnderDebugVR) {
  const TAV::StrongPtr<GUI::Canvas> canvas =
      ShowCanvases({{41, 30}}, [](GUI::Canvas& c) { c.m_VREnabled = true; }).front();
  Root::gSystemLogOptions.m_DisableFramerateLimits = true;
  Root::gSystemLogOptions.m_DebugVR = true;
  const Root::Vector2 size = canvas->Get_Size();
  const float half = static_cast<float>(static_cast<int>(size.m_X / 2));
  mRenderer->mPasses.clear();
  Step(0.01);
  ASSERT_EQ(mRenderer->mPasses.size(), 3u) << testing::PrintToString(mRenderer->mPasses.size());
  EXPECT_EQ(mRenderer->mPasses[0].phase, Phase::E_ShadowMap);
  for (int eye = 0; eye < 2; ++eye) {
    const Pass& pass = mRenderer->mPasses[1 + eye];
    EXPECT_EQ(pass.phase, Phase::E_Draw);
    EXPECT_TRUE(pass.emulated);
    EXPECT_EQ(pass.eye, eye);
    EXPECT_EQ(pass.viewport, Root::Rect(eye == 0 ? 0.f : half, 0.f, half, size.m_Y));
  }
  EXPECT_FLOAT_EQ(mRenderer->m_CurrentVREyeFOV.m_X, -0.7853982f);
  EXPECT_FALSE(WindowOf(canvas)->m_Rendered);
  EXPECT_EQ(Swaps(canvas), 1);

  // Without DebugVR (and no headset) the canvas is drawn whole.
  Root::gSystemLogOptions.m_DebugVR = false;
  mRenderer->mPasses.clear();
  Step(0.01);
  ASSERT_EQ(mRenderer->mPasses.size(), 2u);
  EXPECT_EQ(mRenderer->mPasses[1].viewport, Root::Rect(0.f, 0.f, size.m_X, size.m_Y));
  EXPECT_TRUE(WindowOf(canvas)->m_Rendered);
}

TEST_F(RendererFrame, RunsOnceInEveryFrameStep) {
  // The tick is registered once, on the renderer's own node, which has no
  // interval of its own.
  int registrations = 0;
  Root::SystemInfo::s_Ticks.ForEachOf(mRenderer.Ptr(), [&](Root::Callback&) { ++registrations; });
  EXPECT_EQ(registrations, 1);
  for (int i = 0; i < 5; ++i) Root::SystemInfo::Tick();
  EXPECT_EQ(mRenderer->mTicks, 5);
  // Gone with the renderer.
  const void* address = mRenderer.Ptr();
  GUI::g_ActiveRenderer = {};
  mRenderer = {};
  registrations = 0;
  Root::SystemInfo::s_Ticks.ForEachOf(address, [&](Root::Callback&) { ++registrations; });
  EXPECT_EQ(registrations, 0);
}

TEST_F(RendererFrame, TheTickNodeRefusesAPlainGUIRenderer) {
  const TAV::StrongPtr<GUI::Renderer> plain = GUI::Renderer::Func__New();
  Root::StreamVariants arguments;
  LogCapture log;
  mAPI->Find("OpenGL.Renderer.Tick")->Func_Call(arguments, plain);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: OpenGL.Renderer"));
  // The OpenGL renderer's own runs.
  mAPI->Find("OpenGL.Renderer.Tick")->Func_Call(arguments, mRenderer);
  EXPECT_EQ(mRenderer->mTicks, 1);
}

// A Draw script that quits the application (the plug-in's terminate step,
// as Root.Quit runs it) in the first pass of a frame: no later pass of that
// frame or of the frames left before the loop ends draws, the renderer's
// tick is gone, and nothing is logged.
int gQuittingDraws = 0;
void QuitInDraw(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  ++gQuittingDraws;
  OpenGL::Func_PluginTerminate();
}
TEST_F(RendererFrame, AQuitFromADrawScriptEndsTheDrawingQuietly) {
  const TAV::StrongPtr<GUI::Canvas> canvas = ShowCanvases({{40, 30}}).front();
  Root::gSystemLogOptions.m_DisableFramerateLimits = true;
  canvas->evt_Draw = Root::Script::Func__New();
  canvas->evt_Draw->Setup(Root::Enum_ScriptLanguage::E_Internal, &QuitInDraw, "");
  gQuittingDraws = 0;
  LogCapture log;
  Step(0.01);
  EXPECT_FALSE(GUI::g_ActiveRenderer);
  // A tick that still reaches the renderer draws nothing.
  for (int i = 0; i < 2; ++i) mRenderer->Func_Tick();
  EXPECT_EQ(gQuittingDraws, 1);
  int registrations = 0;
  Root::SystemInfo::s_Ticks.ForEachOf(mRenderer.Ptr(), [&](Root::Callback&) { ++registrations; });
  EXPECT_EQ(registrations, 0);
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
}

// The plug-in's start makes the renderer before the script host exists; a
// quit from a script on that host (a keybind's Pressed, inside a tick that
// runs before the renderer's in the frame) and the renderer's going still
// take its tick out: the frame's pass never meets a tick whose renderer has
// gone ("Lost callback function").
TEST_F(RendererFrame, AQuitOnTheScriptHostTakesOutTheTickMadeBeforeTheHost) {
  ASSERT_FALSE(TAV::gEngine);
  for (const bool ends : {true, false}) {
    SCOPED_TRACE(ends ? "drawing ended" : "renderer gone");
    TAV::StrongPtr<Renderer> early = Renderer::Func__New();
    const void* const object = early.Ptr();
    TAV::gEngine = new TAV::Engine();
    LogCapture log;
    if (ends) early->EndDrawing();
    early = {};
    int registrations = 0;
    Root::SystemInfo::s_Ticks.ForEachOf(object, [&](Root::Callback&) { ++registrations; });
    EXPECT_EQ(registrations, 0);
    Root::SystemInfo::Tick();
    EXPECT_EQ(log.Count(), 0u) << log.Messages().front();
    delete TAV::gEngine;
    TAV::gEngine = nullptr;
  }
}

class RendererState : public OpenGLCanvases {
 protected:
  void SetUp() override {
    OpenGLCanvases::SetUp();
    mRenderer = Renderer::Func__New();
  }
  void TearDown() override {
    mRenderer = {};
    OpenGLCanvases::TearDown();
  }
  RecordingGL mGL;
  FakeGLLayer mLayer;
  TAV::StrongPtr<Renderer> mRenderer;
};

Root::Matrix4x4 Translation(float x) { return Root::Matrix4x4::Func_CreateTranslation({x, 0, 0}); }

TEST_F(RendererState, DerivesTheMatricesLazily) {
  Renderer& r = *mRenderer;
  r.Set_MatrixWorld(Translation(1));
  r.Set_MatrixView(Translation(2));
  r.Set_MatrixProjection(Translation(4));
  EXPECT_EQ(r.Get_MatrixMVP(), Translation(7));
  EXPECT_FALSE(r.m_MatrixDirtyMVP);
  EXPECT_FALSE(r.m_MatrixDirtyMV);
  // Read again, nothing is multiplied: a changed cache shows through.
  r.Set_MatrixMV(Translation(10));
  EXPECT_EQ(r.Get_MatrixMVP(), Translation(7));
  // Set directly, the value stays until a source changes.
  r.Set_MatrixMVP(Translation(100));
  EXPECT_EQ(r.Get_MatrixMVP(), Translation(100));
  r.Set_MatrixProjection(Translation(8));
  EXPECT_EQ(r.Get_MatrixMVP(), Translation(11));
  // The inverses: the world's transposed, the view's.
  EXPECT_EQ(r.Get_MatrixNV(), Translation(-2));
  EXPECT_EQ(r.Get_MatrixNMV(), Translation(-1).Get_Transposed());
  EXPECT_EQ(r.Get_ProjectionInfo().m_Matrix, Translation(11));
}

TEST_F(RendererState, ChangesTheDepthRangeByTheBias) {
  mRenderer->Func_ChangeZBias(0);
  mRenderer->Func_ChangeZBias(1);
  const auto calls = mGL.Calls("glDepthRange");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].arguments, (std::vector<double>{0, 1}));
  EXPECT_EQ(calls[1].arguments[0], 0);
  EXPECT_NEAR(calls[1].arguments[1], 0.9999962, 1e-7);
}

TEST_F(RendererState, StoresItsStateInItsOrder) {
  mRenderer->m_CurrentRendering = true;
  mRenderer->m_CurrentPhase = Renderer::Enum_RenderPhase::E_HitTest;
  mRenderer->m_Viewport = Root::Rect(1, 2, 3, 4);
  mRenderer->m_ViewportMinZ = 1;
  mRenderer->m_ViewportMaxZ = 10;
  mRenderer->Set_MatrixWorld(Translation(1));
  mRenderer->Set_MatrixView(Translation(2));
  mRenderer->Set_MatrixProjection(Translation(3));
  mRenderer->m_GlobalShaderDefinesChanged = true;
  mRenderer->m_GlobalShaderUniformsChanged = true;
  mRenderer->m_EmptyTexture = 5;
  TAV::SerialXMLWrite xml;
  TAV::StrongPtr<TAV::Abstract> object = mRenderer;
  xml.SerializeDynamic("Object", object);
  const std::string text = xml.GetText();
  // Scalars are attributes, records nested elements: each in member order.
  for (const auto& names : {std::vector<const char*>{"CurrentRendering=", "CurrentPhase=\"HitTest\"", "ViewportMinZ=",
                                                     "ViewportMaxZ=", "GlobalShaderDefinesChanged=",
                                                     "GlobalShaderUniformsChanged="},
                            std::vector<const char*>{"<Viewport ", "<MatrixWorld", "<MatrixView", "<MatrixProjection"}}) {
    size_t at = 0;
    for (const char* name : names) {
      const size_t found = text.find(name, at);
      ASSERT_NE(found, std::string::npos) << name << " in " << text;
      at = found;
    }
  }
  EXPECT_EQ(text.find("EmptyTexture"), std::string::npos) << text;

  // Read back into a new renderer: the matrices through their setters.
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  const TAV::StrongPtr<Renderer> copy = TAV::DynamicCast<Renderer>(read);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->m_Viewport, Root::Rect(1, 2, 3, 4));
  EXPECT_EQ(copy->Get_MatrixMVP(), Translation(6));
  EXPECT_TRUE(copy->m_CurrentRendering);
}

}  // namespace
}  // namespace tavtest
