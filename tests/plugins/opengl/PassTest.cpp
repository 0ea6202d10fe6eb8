// One pass of one canvas: the viewport and scissor mapped into the target,
// the clearing modes, the emulated eyes, the Draw event's arguments, the
// surface binds and the checks a script reaches (recording GL table, fake
// drawables, Lua); then on Mesa: what each clearing mode leaves, the
// hit-test surface and an image drawn into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLResourceFixture.h"
#include "OpenGLFixture.h"
#include "kit/LogCapture.h"
#include "model/script/Script.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/opengl/surface/Surface.h"

namespace tavtest {
namespace {

namespace k = platform::gl::constant;
using OpenGL::Renderer;
using OpenGL::RendererWindow;
using OpenGL::Surface;
using PassPhase = Renderer::Enum_RenderPhase;
using Clearing = GUI::Enum_CanvasClearing;

// What each Draw event a pass raised was given, with the phase it ran in.
struct PassRun {
  // The raw address of the event's first argument. It holds no reference, so the tests compare it
  // with a living canvas's context and do not dereference it.
  TAV::Abstract* context;
  Root::Rect area;
  PassPhase phase;
};
std::vector<PassRun>& PassRuns() {
  // Shared by the fixtures of this file, because the handler is a plain function without state of
  // its own. It outlives each test, so SetUp has to clear it before runs are counted.
  static std::vector<PassRun> sRuns;
  return sRuns;
}
// The event passes the render context and a pointer to the area. The area is copied, so a run
// stays readable after the event returns. The phase is not taken from the arguments but read from
// the active renderer during the call, so it is the phase really in force.
void PassRecord(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>& arguments) {
  PassRuns().push_back({arguments[0].Get_Pointer().Ptr(), *static_cast<const Root::Rect*>(arguments[1].Get_VoidPointer()),
                        Renderer::Active()->m_CurrentPhase});
}
// Gives the canvas a new Draw function in place of what it had. Each Draw event then adds one
// PassRun, so the number of runs is the number of passes that really drew.
void PassRecorded(GUI::Canvas& canvas) {
  canvas.evt_Draw = Root::Script::Func__New();
  canvas.evt_Draw->Setup(Root::Enum_ScriptLanguage::E_Internal, &PassRecord, "");
}

// A pass of the window's canvas as the frame draws it: the window current,
// the whole canvas the target rectangle.
void PassOf(const TAV::StrongPtr<RendererWindow>& window, PassPhase phase) {
  // The window has to be set before Func_Render, which refuses a canvas that is not the current
  // window's (the Lua test below reaches that check). The target is in pixels, so the size is
  // scaled first: 40 x 30 at 144 dpi gives 60 x 45.
  const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
  const TAV::StrongPtr<GUI::Canvas> canvas = window->m_Canvas.lock();
  renderer->Set_CurrentRenderWindow(window);
  const Root::Vector2 size = canvas->Get_Size().Get_ScaleDpi();
  renderer->m_CurrentRenderViewport = Root::Rect(0.f, 0.f, size.m_X, size.m_Y);
  renderer->Func_Render(canvas, phase);
}

class RendererPasses : public OpenGLCanvases {
 protected:
  void SetUp() override {
    OpenGLCanvases::SetUp();
    PassRuns().clear();
    // The fakes are members, so they are already in place when the plugin starts here, and they go
    // only after TearDown.
    OpenGL::Func_PluginInit();
    // The tests step by only 0.01 and expect a frame from each step, which a frame-rate limit
    // could hold back.
    Root::gSystemLogOptions.m_DisableFramerateLimits = true;
  }
  RecordingGL mGL;
  FakeGLLayer mLayer;
};

// GL counts rows from the bottom, so y turns over: 200 - 20 - 50 = 130. For the right eye a canvas
// 600 wide goes into 300 pixels starting at 300, so x becomes 300 + 10 * 0.5 = 305 and the width
// 100 * 0.5 = 50. In the last case 200 - 0.5 - 10.7 = 188.8 is cut to 188, not rounded.
TEST_F(RendererPasses, MapsTheViewportIntoTheTargetWithTheSameScissor) {
  const struct {
    const char* name;
    Root::Vector2 canvas;
    Root::Rect target;
    Root::Rect rect;
    std::vector<double> expected;
  } cases[] = {
      {"a 300 x 200 canvas", {300, 200}, {0, 0, 300, 200}, {10, 20, 100, 50}, {10, 130, 100, 50}},
      {"the right emulated eye of 600 x 200", {600, 200}, {300, 0, 300, 200}, {10, 20, 100, 50}, {305, 130, 50, 50}},
      {"fractions truncated", {300, 200}, {0, 0, 300, 200}, {0.5f, 0.5f, 10.7f, 10.7f}, {0, 188, 10, 10}},
  };
  const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so the counts of one below belong to this Set_Viewport alone.
    mGL.calls.clear();
    // The mapping depends on both the canvas size and the target, so both are set before the call.
    renderer->m_CurrentCanvasSize = c.canvas;
    renderer->m_CurrentRenderViewport = c.target;
    renderer->Set_Viewport(c.rect);
    // The renderer keeps the rectangle as it was given, in canvas coordinates; only what goes to
    // GL is mapped.
    EXPECT_EQ(renderer->m_Viewport, c.rect);
    ASSERT_EQ(mGL.Calls("glViewport").size(), 1u);
    EXPECT_EQ(mGL.Calls("glViewport")[0].arguments, c.expected);
    ASSERT_EQ(mGL.Calls("glScissor").size(), 1u);
    EXPECT_EQ(mGL.Calls("glScissor")[0].arguments, c.expected);
  }
}

// The lists are compared in call order. The values have to be set before glClear uses them, and
// the depth-only mode sets the stencil value as well.
TEST_F(RendererPasses, ClearsByTheCanvasClearingButNotTheSecondEmulatedEye) {
  const struct {
    Clearing clearing;
    std::vector<std::string> calls;
  } cases[] = {
      {Clearing::E_ColorDepth, {"glClearColor", "glClearDepth", "glClear"}},
      {Clearing::E_Color, {"glClearColor", "glClear"}},
      {Clearing::E_Depth, {"glClearDepth", "glClearStencil", "glClear"}},
      {Clearing::E_None, {}},
  };
  const TAV::StrongPtr<GUI::Canvas> canvas = ShowCanvases({{40, 30}}, &PassRecorded).front();
  // 51 / 255 is 0.2, so the expected clear colour is 1, 0, 0.2, 1. The expectation writes 0.2f
  // because the recorded float is widened to double, and a double 0.2 would differ.
  canvas->Set_BackgroundColor(Root::Color(255, 0, 51, 255));
  const auto clears = [&] {
    std::vector<std::string> names;
    for (const GLCall& call : mGL.calls)
      if (call.name.rfind("glClear", 0) == 0) names.push_back(call.name);
    return names;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.clearing));
    canvas->m_Clearing = c.clearing;
    mGL.calls.clear();
    Step(0.01);
    // The frame raises the Draw event in two phases, yet each list is expected once: the
    // shadow-map pass adds no clear of its own.
    EXPECT_EQ(clears(), c.calls);
    if (c.clearing == Clearing::E_Color) {
      ASSERT_EQ(mGL.Calls("glClearColor").size(), 1u);
      EXPECT_EQ(mGL.Calls("glClearColor")[0].arguments, (std::vector<double>{1, 0, 0.2f, 1}));
      EXPECT_EQ(mGL.Calls("glClear")[0].arguments, (std::vector<double>{k::COLOR_BUFFER_BIT}));
    }
  }
  // Two emulated eyes (a canvas made for VR, alone): only the first eye
  // clears, both draw.
  mWindows.front()->Func_Destroy();
  // The first canvas has to be gone, or its own clear and runs would be added to the counts below.
  mWindows.clear();
  ShowCanvases({{40, 30}}, [](GUI::Canvas& c) {
    PassRecorded(c);
    c.m_VREnabled = true;
  });
  Root::gSystemLogOptions.m_DebugVR = true;
  mGL.calls.clear();
  PassRuns().clear();
  Step(0.01);
  EXPECT_EQ(mGL.Calls("glClear").size(), 1u);
  // An ordinary canvas has two runs, shadow map and Draw. The second eye adds just one more, so
  // the shadow-map pass is not repeated for it.
  EXPECT_EQ(PassRuns().size(), 3u);
}

TEST_F(RendererPasses, GivesTheDrawEventTheRenderContextAndTheCanvasAreaInPixels) {
  // 144 dpi is 1.5 times the usual 96, so 40 x 30 becomes 60 x 45, and a height of 0.5 stays below
  // one pixel.
  Root::SystemInfo::Set_Dpi(144);
  const auto canvases = ShowCanvases({{40, 30}, {40, 0.5f}}, &PassRecorded);
  Step(0.01);
  // The shadow-map pass and the Draw pass of the first canvas; the canvas
  // half a pixel high is swapped but neither cleared nor drawn.
  ASSERT_EQ(PassRuns().size(), 2u);
  for (const PassRun& run : PassRuns()) {
    // The context is the canvas's own object, compared by address.
    EXPECT_EQ(run.context, canvases[0]->m_RenderContext.Ptr());
    EXPECT_EQ(run.area, Root::Rect(0, 0, 60, 45));
  }
  EXPECT_EQ(PassRuns()[0].phase, PassPhase::E_ShadowMap);
  EXPECT_EQ(PassRuns()[1].phase, PassPhase::E_Draw);
  EXPECT_EQ(mGL.Calls("glClear").size(), 1u);
  const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
  EXPECT_EQ(FakeGLLayer::State().swaps[FakeGLLayer::Id(WindowOf(canvases[1])->Get_Handle()->getDrawable())], 1);
  // The pass reset the 2D state over the canvas.
  PassRuns().clear();
  // Run alone, outside a frame, so that the state read below is what this pass left and not what
  // the second canvas's window did afterwards.
  PassOf(WindowOf(canvases[0]), PassPhase::E_Draw);
  EXPECT_EQ(renderer->m_MatrixProjection,
            Root::Matrix4x4::Func_CreateOrthoRect(Root::Rect(0, 0, 60, 45), 1.f, 10000.f));
  EXPECT_EQ(renderer->m_ViewportMaxZ, 10000.f);
  EXPECT_FALSE(renderer->m_CurrentDepth);
  // The calls of the earlier frame are still in the list, so only the last one tells what this
  // pass set.
  EXPECT_EQ(mGL.Calls("glDepthFunc").back().arguments, (std::vector<double>{k::LEQUAL}));
  EXPECT_EQ(mGL.Calls("glScissor").back().arguments, (std::vector<double>{0, 0, 60, 45}));
}

// A context made current before its native window existed has no frame
// buffer (X: the child window comes with its top-level): the frame makes it
// current again and draws nothing until the window has one.
TEST_F(RendererPasses, AWindowWithoutFrameBufferIsNotDrawnUntilItHasOne) {
  const TAV::StrongPtr<GUI::Canvas> canvas = ShowCanvases({{40, 30}}, &PassRecorded).front();
  const auto drawable = FakeGLLayer::Id(WindowOf(canvas)->Get_Handle()->getDrawable());
  // The fake answers this status, which is not the complete one, until the entry is erased.
  // Erasing it brings back the complete status, and the same window is drawn by the next step
  // without being made anew.
  mGL.parameters["glCheckFramebufferStatus"] = 0x8219;
  Step(0.01);
  EXPECT_TRUE(mGL.Calls("glClear").empty());
  // The shadow-map pass is held back too, not only the Draw pass.
  EXPECT_TRUE(PassRuns().empty());
  EXPECT_EQ(FakeGLLayer::State().swaps[drawable], 0);
  mGL.parameters.erase("glCheckFramebufferStatus");
  Step(0.01);
  EXPECT_EQ(mGL.Calls("glClear").size(), 1u);
  EXPECT_EQ(PassRuns().size(), 2u);
  EXPECT_EQ(FakeGLLayer::State().swaps[drawable], 1);
}

// Setting the surface that is already current does nothing. Four calls therefore give two binds, 7
// and then 0 for the window's own frame buffer, and each bind is followed by one status check.
TEST_F(RendererPasses, BindsASurfaceOnceAndChecksOnlyAfterABind) {
  ShowCanvases({{40, 30}});
  const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
  // Names another surface made: set, not made, so never deleted here.
  const TAV::StrongPtr<Surface> surface = Surface::Func__New();
  surface->m_Framebuffer = 7;
  mGL.calls.clear();
  renderer->Set_CurrentSurface(surface);
  renderer->Set_CurrentSurface(surface);
  renderer->Set_CurrentSurface({});
  renderer->Set_CurrentSurface({});
  const auto binds = mGL.Calls("glBindFramebuffer");
  ASSERT_EQ(binds.size(), 2u);
  EXPECT_EQ(binds[0].arguments, (std::vector<double>{k::FRAMEBUFFER, 7}));
  EXPECT_EQ(binds[1].arguments, (std::vector<double>{k::FRAMEBUFFER, 0}));
  EXPECT_EQ(mGL.Calls("glCheckFramebufferStatus").size(), 2u);
}

using RendererPassesLua = OpenGLHost;

TEST_F(RendererPassesLua, TheChecksAScriptReachesAreLoggedAndChangeNothing) {
  // Declared before the plugin starts and alive until the end of the test, so the calls from start
  // to termination land in the fake.
  RecordingGL fake;
  OpenGL::Func_PluginInit();
  // The three checks stop at different depths. A foreign canvas is refused before the phase
  // changes, and a surface without a frame buffer before anything is bound. An incomplete one can
  // only be noticed once bound, so 7 is bound, fails, and 0 is bound again.
  const struct {
    const char* name;
    const char* code;
    const char* message;
    std::vector<double> binds;
  } cases[] = {
      {"a canvas not the current window's",
       "r.CurrentPhase = OpenGL.Renderer.RenderPhase.ShadowMap "
       "r:Render(GUI.Canvas._New(), OpenGL.Renderer.RenderPhase.HitTest) "
       "assert(r.CurrentPhase == OpenGL.Renderer.RenderPhase.ShadowMap, 'phase')",
       "Failed assertion: m_CurrentRenderWindow->Get_Canvas() == Canvas",
       {}},
      {"a surface without frame buffer", "r.CurrentSurface = OpenGL.Surface._New() assert(r.CurrentSurface == null)",
       "Failed assertion: !!value->Get_Framebuffer()", {}},
      {"an incomplete frame buffer",
       "local s = OpenGL.Surface._New() s.Framebuffer = 7 r.CurrentSurface = s assert(r.CurrentSurface == null)",
       "Failed assertion: glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE",
       {7, 0}},
  };
  fake.parameters["glCheckFramebufferStatus"] = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.calls.clear();
    LogCapture log;
    // An empty string means the script ran to its end, its own asserts included: a failed check is
    // logged but raises no script error.
    EXPECT_EQ(Try(std::string("local r = GUI.ActiveRenderer ") + c.code), "");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(log.Entries().at(0).Level, TAV::Level::Error);
    std::vector<double> binds;
    // The first argument is the target, the second the frame buffer's name.
    for (const GLCall& call : fake.Calls("glBindFramebuffer")) binds.push_back(call.arguments[1]);
    EXPECT_EQ(binds, c.binds);
    EXPECT_TRUE(fake.Calls("glClear").empty());
  }
  OpenGL::Func_PluginTerminate();
}

// On Mesa: the pixels each pass leaves.
class GLPasses : public GLResources {
 protected:
  void SetUp() override {
    GLResources::SetUp();
    PassRuns().clear();
    mWindow = ActiveRenderer()->m_RendererWindows[0];
    mCanvas = mWindow->m_Canvas.lock();
    PassRecorded(*mCanvas);
  }
  void TearDown() override {
    // These strong references are dropped before the base tears down, so they cannot keep the
    // window or canvas alive beyond it.
    mCanvas = {};
    mWindow = {};
    GLResources::TearDown();
  }
  static std::vector<int> PixelAt(int x, int y) {
    uint8_t rgba[4] = {};
    // Reads the frame buffer bound at that moment: the hit-test surface after a hit-test pass, the
    // window after a Draw pass. GL counts y from the bottom.
    platform::gl::gGL.ReadPixels(x, y, 1, 1, k::RGBA, k::UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }
  TAV::StrongPtr<RendererWindow> mWindow;
  TAV::StrongPtr<GUI::Canvas> mCanvas;
};

TEST_F(GLPasses, EachClearingModeLeavesItsColour) {
  const struct {
    Clearing clearing;
    std::vector<int> pixel;
  } cases[] = {
      {Clearing::E_ColorDepth, {0, 0, 255, 255}},
      {Clearing::E_Color, {0, 0, 255, 255}},
      {Clearing::E_Depth, {255, 0, 0, 255}},
      {Clearing::E_None, {255, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.clearing));
    // The previous frame: red.
    mCanvas->m_Clearing = Clearing::E_ColorDepth;
    // Red is drawn anew for each case, so a mode that leaves the colour alone must show red
    // whatever the case before it left.
    mCanvas->Set_BackgroundColor(Root::Color(255, 0, 0, 255));
    PassOf(mWindow, PassPhase::E_Draw);
    mCanvas->m_Clearing = c.clearing;
    mCanvas->Set_BackgroundColor(Root::Color(0, 0, 255, 255));
    PassOf(mWindow, PassPhase::E_Draw);
    EXPECT_EQ(PixelAt(3, 3), c.pixel);
  }
  // Four cases with two passes each; a pass that clears nothing still draws.
  EXPECT_EQ(PassRuns().size(), 8u);
}

// The run count tells which passes drew: 1 after the first hit test, still 1 after its repeat, 3
// after a Draw and a new hit test, 4 after the resize, and 6 after two Draw passes with
// DebugPixelClicks.
TEST_F(GLPasses, AHitTestPassDrawsItsSurfaceOnceAndAResizedCanvasGetsANewOne) {
  const TAV::StrongPtr<Renderer> renderer = ActiveRenderer();
  PassOf(mWindow, PassPhase::E_HitTest);
  // Held to the end of the test, so a later surface cannot be given the same address and the
  // comparisons with it stay meaningful.
  const TAV::StrongPtr<Surface> first = mWindow->m_SurfaceHitTest;
  ASSERT_TRUE(first);
  EXPECT_NE(first->m_Framebuffer, 0);
  EXPECT_EQ(first->m_Width, 16);
  // The pass leaves its surface current, which is why the pixel below is read from it and not from
  // the window.
  EXPECT_EQ(renderer->m_CurrentSurface, first);
  EXPECT_TRUE(mWindow->m_HitTested);
  EXPECT_EQ(renderer->m_CurrentHitTestColor, Root::Color(0, 0, 0, 0));
  // Cleared to transparent black.
  EXPECT_EQ(PixelAt(0, 0), (std::vector<int>{0, 0, 0, 0}));
  // Still current: not drawn again.
  PassOf(mWindow, PassPhase::E_HitTest);
  EXPECT_EQ(PassRuns().size(), 1u);
  EXPECT_EQ(mWindow->m_SurfaceHitTest, first);
  // A Draw pass goes back to the window and makes the next hit test draw.
  PassOf(mWindow, PassPhase::E_Draw);
  EXPECT_FALSE(mWindow->m_HitTested);
  EXPECT_FALSE(renderer->m_CurrentSurface);
  PassOf(mWindow, PassPhase::E_HitTest);
  EXPECT_EQ(PassRuns().size(), 3u);
  // The size has not changed, so the surface is drawn again rather than replaced.
  EXPECT_EQ(mWindow->m_SurfaceHitTest, first);
  // Resized: a new surface of the new size, drawn.
  mCanvas->Set_Size(Root::Vector2(20, 12));
  Pump();
  PassOf(mWindow, PassPhase::E_HitTest);
  ASSERT_NE(mWindow->m_SurfaceHitTest, first);
  EXPECT_EQ(mWindow->m_SurfaceHitTest->m_Width, 20);
  EXPECT_EQ(mWindow->m_SurfaceHitTest->m_Height, 12);
  EXPECT_EQ(renderer->m_CurrentSurface, mWindow->m_SurfaceHitTest);
  EXPECT_EQ(PassRuns().size(), 4u);
  // With DebugPixelClicks a Draw pass is a hit-test pass into the window,
  // drawn every time.
  Root::gSystemLogOptions.m_DebugPixelClicks = true;
  PassOf(mWindow, PassPhase::E_Draw);
  PassOf(mWindow, PassPhase::E_Draw);
  EXPECT_FALSE(renderer->m_CurrentSurface);
  EXPECT_EQ(PassRuns().size(), 6u);
  // The pass was asked for as Draw, but the handler saw the hit-test phase.
  EXPECT_EQ(PassRuns().back().phase, PassPhase::E_HitTest);
}

TEST_F(GLPasses, DrawingIntoAnImageExpiresItsOtherForms) {
  const TAV::StrongPtr<Root::Image> image = RasterImage(8, 8, gui_image_format::rgba, [](int, int, int) { return 9; });
  const TAV::StrongPtr<Surface> surface = Surface::Func__New2(8, 8, image);
  ASSERT_NE(surface->m_Framebuffer, 0);
  TAV::StrongPtr<GUI::RFImage> form;
  for (const TAV::StrongPtr<Root::ResourceFormat>& format : image->m_Formats)
    if (!form) form = TAV::DynamicCast<GUI::RFImage>(format);
  ASSERT_TRUE(form);
  // Making the surface current is enough to expire the raster form, before anything is drawn. The
  // texture is what will be drawn into, so it has to stay valid.
  ActiveRenderer()->Set_CurrentSurface(surface);
  EXPECT_EQ(form->m_Status, Root::Enum_ResourceFormatStatus::E_Expired);
  const TAV::StrongPtr<OpenGL::RFTexture> texture = surface->m_RFTexture.lock();
  ASSERT_TRUE(texture);
  EXPECT_NE(texture->m_Status, Root::Enum_ResourceFormatStatus::E_Expired);
  // Unset before the local surface goes out of scope, so the renderer does not keep it current.
  ActiveRenderer()->Set_CurrentSurface({});
}

}  // namespace
}  // namespace tavtest
