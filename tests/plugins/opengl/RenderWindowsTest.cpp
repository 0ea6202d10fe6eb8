// Render windows of OpenGL canvases on the recording GL table with fake
// drawables: one context for every window, the switches latched by the
// first, the lines creation logs, the debug output only where the context
// has it, a failing loader, and what destroying a window leaves current
// (the drawn window, an orphaned one, the remembered one, one removed by a
// script).
#include <gtest/gtest.h>

#include <string>

#include "OpenGLFixture.h"
#include "kit/LogCapture.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/opengl/renderer/RenderContext.h"

namespace tavtest {
namespace {

namespace k = platform::gl::constant;
using OpenGL::RendererWindow;
using OpenGL::RenderContext;

class RenderWindows : public OpenGLCanvases {
 protected:
  void SetUp() override {
    OpenGLCanvases::SetUp();
    OpenGL::Func_PluginInit();
  }
  static FakeGLLayer::Book& Layer() { return FakeGLLayer::State(); }
  static TAV::Array<TAV::StrongPtr<RendererWindow>>& Windows() { return ActiveRenderer()->m_RendererWindows; }
  static std::uintptr_t DrawableOf(const TAV::StrongPtr<RendererWindow>& window) {
    return FakeGLLayer::Id(window->Get_Handle()->getDrawable());
  }
  // A render context on a canvas of that name and size that has no widget
  // (the fake layer makes a drawable all the same).
  static TAV::StrongPtr<RenderContext> Unshown(const String& name, Root::Vector2 size) {
    TAV::StrongPtr<GUI::Canvas> canvas = GUI::Canvas::Func__New();
    canvas->m_Name = name;
    canvas->m_Size = size;
    TAV::StrongPtr<RenderContext> context = RenderContext::Func__New();
    context->Set_Parent(canvas);
    sKept.push_back(canvas);
    return context;
  }
  void TearDown() override {
    sKept.clear();
    OpenGLCanvases::TearDown();
  }
  static inline std::vector<TAV::StrongPtr<GUI::Canvas>> sKept;

  RecordingGL mGL;
  FakeGLLayer mLayer;
};

TEST_F(RenderWindows, TwoCanvasesGetTwoDrawablesOnOneContextWithTheSwitchesOfTheFirst) {
  Root::gSystemLogOptions.m_DebugOpenGL = true;
  LogCapture log;
  const auto canvases = ShowCanvases({{100, 80}, {60, 40}});
  // The empty texture: 2 × 2 RGBA texels, made while the renderer has none
  // (the recording table names no texture, so each window made one).
  ASSERT_EQ(mGL.Calls("glTexImage2D").size(), 2u);
  EXPECT_EQ(mGL.Calls("glTexImage2D")[0].arguments,
            (std::vector<double>{k::TEXTURE_2D, 0, k::RGBA, 2, 2, 0, k::RGBA, k::UNSIGNED_BYTE, 1}));
  ActiveRenderer()->m_EmptyTexture = 7;
  // Later changes do not reach later windows.
  Root::gSystemLogOptions.m_DebugOpenGL = false;
  Root::gSystemLogOptions.m_LogOpenGLVerbose = true;
  TAV::StrongPtr<RenderContext> third = Unshown("Third", {10, 10});
  third->Func_Create();

  ASSERT_EQ(Windows().size(), 3);
  EXPECT_EQ(Layer().loaderStarts, 1);
  EXPECT_TRUE(Layer().context);
  EXPECT_EQ(Layer().live.size(), 3u);
  EXPECT_EQ(Layer().debugAsked, (std::vector<bool>{true, true, true}));
  EXPECT_NE(DrawableOf(Windows()[0]), DrawableOf(Windows()[1]));
  EXPECT_EQ(Windows()[0]->m_Canvas.lock().Ptr(), canvases[0].Ptr());
  EXPECT_EQ(Windows()[1]->m_Canvas.lock().Ptr(), canvases[1].Ptr());
  // The newest window is current.
  EXPECT_EQ(Layer().current, DrawableOf(Windows()[2]));
  EXPECT_EQ(ActiveRenderer()->m_CurrentRenderWindow.lock().Ptr(), Windows()[2].Ptr());
  EXPECT_TRUE(log.Has(TAV::Level::Debug, "Creating render window: Canvas1 (100x80)"));
  EXPECT_TRUE(log.Has(TAV::Level::Debug, "Creating render window: Canvas2 (60x40)"));
  EXPECT_TRUE(log.Has(TAV::Level::Verbose, "OpenGL debug context enabled."));
  EXPECT_FALSE(log.Contains("OpenGL debug logging enabled."));
  // Message control disables every message without the logging switch.
  for (const GLCall& call : mGL.Calls("glDebugMessageControl")) EXPECT_EQ(call.arguments.back(), 0);
  EXPECT_EQ(mGL.Calls("glTexImage2D").size(), 2u);
}

TEST_F(RenderWindows, LogTheContextFlagsByName) {
  const struct {
    int flags;
    const char* line;
  } cases[] = {{0, "OpenGL Context Flags: default"},
               {3, "OpenGL Context Flags: forward,debug"},
               {10, "OpenGL Context Flags: debug,noerror"},
               {15, "OpenGL Context Flags: forward,debug,robust,noerror"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    mGL.parameters["glGetIntegerv"] = c.flags;
    LogCapture log;
    Unshown("C", {4, 4})->Func_Create();
    EXPECT_TRUE(log.Has(TAV::Level::Debug, c.line)) << testing::PrintToString(log.Messages());
    EXPECT_TRUE(log.Has(TAV::Level::Debug, "OpenGL Device:  - "));
    EXPECT_TRUE(log.Has(TAV::Level::Debug, "OpenGL Version:  - "));
  }
}

TEST_F(RenderWindows, LogTheScaledSizeTruncated) {
  Root::SystemInfo::Set_Dpi(144);
  LogCapture log;
  // 533.27 × 400.33 units at 144 DPI are 799.9 × 600.5 pixels.
  Unshown("Big", {533.2667f, 400.3334f})->Func_Create();
  EXPECT_TRUE(log.Has(TAV::Level::Debug, "Creating render window: Big (799x600)"))
      << testing::PrintToString(log.Messages());
}

TEST_F(RenderWindows, SkipTheDebugOutputCallsTheContextLacks) {
  // The stand-ins of the two entry points, as a context without them has.
  const platform::gl::EntryPoints recording = platform::gl::gGL;
  platform::gl::UseStandIns();
  const platform::gl::EntryPoints standIns = platform::gl::gGL;
  platform::gl::gGL = recording;
  platform::gl::gGL.DebugMessageCallback = standIns.DebugMessageCallback;
  platform::gl::gGL.DebugMessageControl = standIns.DebugMessageControl;
  Root::gSystemLogOptions.m_LogOpenGLVerbose = true;
  LogCapture log;
  Unshown("C", {4, 4})->Func_Create();
  ASSERT_EQ(Windows().size(), 1);
  // No debug logging without message control; the output is still enabled.
  EXPECT_FALSE(log.Contains("OpenGL debug logging enabled."));
  EXPECT_EQ(mGL.Calls("glEnable").size(), 2u);
  platform::gl::gGL = recording;

  // With them, both are called, every message enabled.
  Unshown("D", {4, 4})->Func_Create();
  EXPECT_TRUE(log.Has(TAV::Level::Verbose, "OpenGL debug logging enabled."));
  EXPECT_EQ(mGL.Calls("glDebugMessageCallback").size(), 1u);
  ASSERT_EQ(mGL.Calls("glDebugMessageControl").size(), 1u);
  EXPECT_EQ(mGL.Calls("glDebugMessageControl")[0].arguments,
            (std::vector<double>{k::DONT_CARE, k::DONT_CARE, k::DONT_CARE, 0, 0, 1}));
}

TEST_F(RenderWindows, AFailingLoaderRegistersNoWindowAndEveryLaterWindowFailsAgain) {
  Layer().loaderError = 4;
  for (const char* name : {"First", "Second"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    Unshown(name, {4, 4})->Func_Create();
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed to create OpenGL context."));
    EXPECT_FALSE(log.Contains("OpenGL Device:"));
    EXPECT_EQ(Windows().size(), 0);
    EXPECT_FALSE(Layer().context);
    // The window's drawable went with it.
    EXPECT_TRUE(Layer().live.empty());
  }
  EXPECT_EQ(Layer().loaderStarts, 1);
}

TEST_F(RenderWindows, WithoutAnOpenGLRendererCreationRegistersNothing) {
  GUI::g_ActiveRenderer = GUI::Renderer::Func__New();
  LogCapture log;
  Unshown("C", {4, 4})->Func_Create();
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: OpenGL.Renderer"));
  EXPECT_TRUE(Layer().live.empty());
  EXPECT_FALSE(Layer().context);
}

TEST_F(RenderWindows, LogGLDebugMessagesBySeverity) {
  const struct {
    unsigned severity;
    const char* line;
  } cases[] = {{k::DEBUG_SEVERITY_HIGH, "OpenGL (High) lost"},
               {k::DEBUG_SEVERITY_MEDIUM, "OpenGL (Medium) lost"},
               {k::DEBUG_SEVERITY_LOW, "OpenGL (Low) lost"},
               {k::DEBUG_SEVERITY_NOTIFICATION, "OpenGL (Notif) lost"},
               {0x1234, "OpenGL (Unknown) lost"}};
  for (const auto& c : cases) {
    LogCapture log;
    OpenGL::DebugMessage(0, 0, 0, c.severity, 4, "lost", nullptr);
    EXPECT_TRUE(log.Has(TAV::Level::Debug, c.line)) << c.line;
  }
}

TEST_F(RenderWindows, DestroyingACanvasRestoresTheWindowCurrentBefore) {
  const auto canvases = ShowCanvases({{50, 50}, {50, 50}, {50, 50}});
  ASSERT_EQ(Windows().size(), 3);
  const TAV::StrongPtr<RendererWindow> first = Windows()[0], third = Windows()[2];
  ActiveRenderer()->Set_CurrentRenderWindow(first);
  ASSERT_EQ(Layer().current, DrawableOf(first));
  LogCapture log;
  canvases[1]->Func_Destroy();
  EXPECT_TRUE(log.Has(TAV::Level::Debug, "Destroying render window: Canvas2 (50x50)"));
  ASSERT_EQ(Windows().size(), 2);
  EXPECT_EQ(Windows()[1].Ptr(), third.Ptr());
  EXPECT_EQ(Layer().live.size(), 2u);
  EXPECT_EQ(ActiveRenderer()->m_CurrentRenderWindow.lock().Ptr(), first.Ptr());
  EXPECT_EQ(Layer().current, DrawableOf(first));
}

TEST_F(RenderWindows, AWindowsTeardownMakesTheFirstOtherWindowCurrentOrNoneWhenAlone) {
  const auto canvases = ShowCanvases({{50, 50}, {50, 50}, {50, 50}});
  const std::uintptr_t firstDrawable = DrawableOf(Windows()[0]);
  // A window a script added, without a context, is passed over.
  Windows().insertat(0, RendererWindow::Func__New());
  TAV::StrongPtr<RendererWindow> third = Windows()[3];
  ActiveRenderer()->Func__RemoveAt_RendererWindows(3);
  third = {};
  EXPECT_EQ(Layer().current, firstDrawable);

  // Alone: nothing is current afterwards.
  Windows().clear();
  EXPECT_EQ(Layer().current, 0u);
  EXPECT_TRUE(Layer().live.empty());
}

TEST_F(RenderWindows, SelectingTheCurrentWindowAgainMakesItCurrentWhenTheLayerMovedAway) {
  ShowCanvases({{50, 50}, {50, 50}});
  const TAV::StrongPtr<RendererWindow> second = Windows()[1];
  ASSERT_EQ(ActiveRenderer()->m_CurrentRenderWindow.lock().Ptr(), second.Ptr());
  // A script removes the other window: its teardown moves the context to
  // the first other window, which is `second`, current already.
  ActiveRenderer()->Func__RemoveAt_RendererWindows(0);
  // And a teardown elsewhere leaves nothing current.
  OpenGL::gGLLayer.makeCurrent(platform::gl::kNoDrawable);
  ActiveRenderer()->Set_CurrentRenderWindow(second);
  EXPECT_EQ(Layer().current, DrawableOf(second));
}

TEST_F(RenderWindows, AnAbruptDestroyRemovesTheWindowWhoseCanvasIsGone) {
  TAV::StrongPtr<RenderContext> orphan = Unshown("Gone", {4, 4});
  orphan->Func_Create();
  Unshown("Kept", {4, 4})->Func_Create();
  ASSERT_EQ(Windows().size(), 2);
  const TAV::StrongPtr<RendererWindow> kept = Windows()[1];
  sKept.erase(sKept.begin());  // the first canvas goes
  LogCapture log;
  orphan->Func_Destroy();
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Destroying render window abruptly."));
  ASSERT_EQ(Windows().size(), 1);
  EXPECT_EQ(Windows()[0].Ptr(), kept.Ptr());
  EXPECT_EQ(Layer().live.size(), 1u);
}

TEST_F(RenderWindows, ClearingWorksOutsideADrawEventAndBlittingIsRefused) {
  TAV::StrongPtr<RenderContext> context = Unshown("C", {4, 4});
  mGL.calls.clear();
  context->Func_Clear(Root::Color(255, 0, 51, 255));
  ASSERT_EQ(mGL.Calls("glClearColor").size(), 1u);
  EXPECT_FLOAT_EQ(mGL.Calls("glClearColor")[0].arguments[2], 0.2f);
  EXPECT_EQ(mGL.Calls("glClearDepth")[0].arguments, (std::vector<double>{1}));
  EXPECT_EQ(mGL.Calls("glClear")[0].arguments, (std::vector<double>{k::COLOR_BUFFER_BIT | k::DEPTH_BUFFER_BIT}));
  LogCapture log;
  mGL.calls.clear();
  context->Func_Blit({0, 0, 1, 1}, {0, 0, 1, 1});
  EXPECT_TRUE(log.Has(TAV::Level::Error, "OpenGL contexts do not support blitting."));
  EXPECT_TRUE(mGL.calls.empty());
}

TEST_F(RenderWindows, AContextWithoutAVRBackEndTriesEveryFiveSeconds) {
  int32_t error = -1;
  OpenGL::OGLContext plain(platform::ui::kNoWindow, false, false, false, false, 1, "", error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(plain.beginFrame().shouldRender);
  EXPECT_TRUE(plain.update(10).success);
  OpenGL::OGLContext vr(platform::ui::kNoWindow, true, false, false, false, 1, "", error);
  EXPECT_FALSE(vr.beginFrame().shouldRender);
  for (int call = 1; call <= 19; ++call) {
    const OpenGL::VRResult waiting = vr.update(0.25);
    EXPECT_EQ(waiting.code, 1) << call;
    EXPECT_TRUE(waiting.success) << call;
  }
  const OpenGL::VRResult tried = vr.update(0.25);
  EXPECT_EQ(tried.code, 0);
  EXPECT_TRUE(tried.success);
  EXPECT_EQ(vr.update(0.25).code, 1);
  // A swap at the frame's end, whatever VR does.
  vr.endFrame();
  EXPECT_EQ(Layer().swaps[FakeGLLayer::Id(vr.getDrawable())], 1);
}

using RenderWindowsDeathTest = RenderWindows;

TEST_F(RenderWindowsDeathTest, DestroyingTheWindowBeingDrawnStops) {
  TAV::StrongPtr<RenderContext> context = Unshown("C", {4, 4});
  context->Func_Create();
  ActiveRenderer()->m_CurrentRendering = true;
  EXPECT_DEATH(context->Func_Destroy(), "Render context being destroyed while rendering.");
  ActiveRenderer()->m_CurrentRendering = false;
}

}  // namespace
}  // namespace tavtest
