// The OpenGL render context's drawing on the recording table (no built-in
// program yet, so each operation goes straight to its draw call): the
// shapes each operation draws, the transform setters, the refusals outside
// a Draw event, while render objects are processed and below two ellipse
// segments, the counts cut to what the pixels show; and the hit-test
// entries' colour codes and the hit test's answers that need no drawn
// pixel. On Mesa: the canvas read back, each minification filter, and the
// shapes against golden images.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GLResourceFixture.h"
#include "OpenGLFixture.h"
#include "kit/LogCapture.h"
#include "platform/kit/Golden.h"
#include "model/script/Script.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/RenderContextDraw.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/opengl/surface/Surface.h"

namespace tavtest {
namespace {

namespace k = platform::gl::constant;
using OpenGL::Renderer;
using OpenGL::RFTexture;

// What the Draw event does in the current test.
std::function<void(GUI::RenderContext&)>& DrawHandler() {
  static std::function<void(GUI::RenderContext&)> sHandler;
  return sHandler;
}
void DrawRun(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>& arguments) {
  auto* context = dynamic_cast<GUI::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  // The frame's shadow-map pass raises the event too: the Draw and HitTest
  // passes draw.
  if (context && DrawHandler() && Renderer::Active()->m_CurrentPhase != Renderer::Enum_RenderPhase::E_ShadowMap)
    DrawHandler()(*context);
}
void DrawPrepared(GUI::Canvas& canvas) {
  canvas.evt_Draw = Root::Script::Func__New();
  canvas.evt_Draw->Setup(Root::Enum_ScriptLanguage::E_Internal, &DrawRun, "");
}

class RenderContextDrawing : public OpenGLCanvases {
 protected:
  void SetUp() override {
    OpenGLCanvases::SetUp();
    OpenGL::Func_PluginInit();
    Root::gSystemLogOptions.m_DisableFramerateLimits = true;
    mCanvas = ShowCanvases({{64, 64}}, &DrawPrepared).front();
  }
  void TearDown() override {
    DrawHandler() = nullptr;
    OpenGLCanvases::TearDown();
  }
  // The draw calls (mode, first, count) one Draw event makes with `draw`.
  std::vector<std::vector<double>> Draws(const std::function<void(GUI::RenderContext&)>& draw) {
    DrawHandler() = draw;
    mGL.calls.clear();
    Step(0.01);
    DrawHandler() = nullptr;
    std::vector<std::vector<double>> draws;
    for (const GLCall& call : mGL.Calls("glDrawArrays")) draws.push_back(call.arguments);
    return draws;
  }
  using Draw = std::vector<double>;
  RecordingGL mGL;
  FakeGLLayer mLayer;
  TAV::StrongPtr<GUI::Canvas> mCanvas;
};

const Root::Color kDrawRed(255, 0, 0, 255);
const Root::Color kDrawClear(0, 0, 0, 0);

TEST_F(RenderContextDrawing, EachOperationDrawsItsShape) {
  using Points = GUI::RenderContext::Points;
  using Points3D = GUI::RenderContext::Points3D;
  const struct {
    const char* name;
    std::function<void(GUI::RenderContext&)> draw;
    std::vector<Draw> expected;
  } cases[] = {
      {"a rectangle: the fill quad even when transparent, then a closed five-point strip",
       [](GUI::RenderContext& c) { c.Func_DrawRectangle({1, 1, 10, 10}, kDrawRed, kDrawClear); },
       {{k::TRIANGLE_STRIP, 0, 4}, {k::LINE_STRIP, 0, 5}}},
      {"a filled rectangle is a quad", [](GUI::RenderContext& c) { c.Func_DrawFilledRectangle({1, 1, 4, 4}, kDrawRed); },
       {{k::TRIANGLE_STRIP, 0, 4}}},
      {"an ellipse fills (outline and fan) then outlines, 180 points closed",
       [](GUI::RenderContext& c) { c.Func_DrawEllipse({0, 0, 20, 10}, kDrawRed, kDrawRed); },
       {{k::LINE_STRIP, 0, 181}, {k::TRIANGLE_FAN, 0, 180}, {k::LINE_STRIP, 0, 181}}},
      {"a transparent outline draws no strip",
       [](GUI::RenderContext& c) { c.Func_DrawFilledEllipse({0, 0, 20, 10}, kDrawClear); }, {}},
      {"separate segments with an odd count are lines",
       [](GUI::RenderContext& c) { c.Func_Draw3DPath(Points3D{{0, 0, 0}, {5, 5, 0}, {9, 9, 0}}, kDrawRed, true); },
       {{k::LINES, 0, 3}}},
      {"a 2D path is a strip", [](GUI::RenderContext& c) { c.Func_DrawPath(Points{{0, 0}, {5, 5}}, kDrawRed, false); },
       {{k::LINE_STRIP, 0, 2}}},
      {"a polygon: outline, then the fan over it",
       [](GUI::RenderContext& c) { c.Func_Draw3DPolygon(Points3D{{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}, kDrawRed, kDrawRed); },
       {{k::LINE_STRIP, 0, 4}, {k::TRIANGLE_FAN, 0, 3}}},
      {"a box with a transparent outline: four filled faces",
       [](GUI::RenderContext& c) { c.Func_Draw3DBox({10, 10, 0}, {4, 4, 4}, {0, 0, 0, 1}, kDrawClear, kDrawRed); },
       {{k::TRIANGLE_FAN, 0, 4}, {k::TRIANGLE_FAN, 0, 4}, {k::TRIANGLE_FAN, 0, 4}, {k::TRIANGLE_FAN, 0, 4}}},
      {"a box in two transparent colours draws nothing",
       [](GUI::RenderContext& c) { c.Func_Draw3DBox({10, 10, 0}, {4, 4, 4}, {0, 0, 0, 1}, kDrawClear, kDrawClear); }, {}},
      {"a 3D Bezier curve of 20 points is one strip of them",
       [](GUI::RenderContext& c) {
         c.Func_Draw3DBezier({0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}, 20, kDrawRed);
       },
       {{k::LINE_STRIP, 0, 20}}},
      {"an ellipse of one segment draws nothing",
       [](GUI::RenderContext& c) { c.Func_Draw3DEllipse({0, 0, 0}, {4, 4}, {0, 0, 0, 1}, 1, kDrawRed, kDrawRed); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_EQ(Draws(c.draw), c.expected);
    EXPECT_FALSE(log.Contains("Cannot perform"));
  }
}

// A count no pixel can show is cut before any buffer grows, with a Warning:
// a curve to one point more than its control polygon's length in pixels, an
// ellipse to its rectangle's perimeter, never below 256 points and never
// above 65,536; a count within that is drawn as asked, without a word.
TEST_F(RenderContextDrawing, CountsBeyondWhatThePixelsShowAreCutWithAWarning) {
  const struct {
    const char* name;
    std::function<void(GUI::RenderContext&)> draw;
    Draw expected;
    const char* warning;
  } cases[] = {
      {"a short curve asked for a million points",
       [](GUI::RenderContext& c) { c.Func_Draw3DBezier({0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}, 1000000, kDrawRed); },
       {k::LINE_STRIP, 0, 256}, "Draw3DBezier: 1000000 points cut to 256, as many as its length in pixels shows"},
      {"a curve 3000 pixels long asked for a million",
       [](GUI::RenderContext& c) {
         c.Func_Draw3DBezier({0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {2000, 1000, 0}, 1000000, kDrawRed);
       },
       {k::LINE_STRIP, 0, 3001}, "Draw3DBezier: 1000000 points cut to 3001, as many as its length in pixels shows"},
      {"a curve longer than any display",
       [](GUI::RenderContext& c) {
         c.Func_Draw3DBezier({0, 0, 0}, {1e7f, 0, 0}, {1e7f, 1e7f, 0}, {0, 1e7f, 0}, 1000000, kDrawRed);
       },
       {k::LINE_STRIP, 0, 65536}, "Draw3DBezier: 1000000 points cut to 65536, as many as its length in pixels shows"},
      {"a curve 3000 pixels long asked for 2000 points",
       [](GUI::RenderContext& c) {
         c.Func_Draw3DBezier({0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {2000, 1000, 0}, 2000, kDrawRed);
       },
       {k::LINE_STRIP, 0, 2000}, nullptr},
      {"a small ellipse asked for a million segments",
       [](GUI::RenderContext& c) {
         c.Func_Draw3DEllipse({10, 10, 0}, {20, 10}, {0, 0, 0, 1}, 1000000, kDrawRed, kDrawClear);
       },
       {k::LINE_STRIP, 0, 257}, "Draw3DEllipse: 1000000 points cut to 256, as many as its length in pixels shows"},
      {"an ellipse of 1000 x 500 pixels asked for a million",
       [](GUI::RenderContext& c) {
         c.Func_Draw3DEllipse({10, 10, 0}, {1000, 500}, {0, 0, 0, 1}, 1000000, kDrawRed, kDrawClear);
       },
       {k::LINE_STRIP, 0, 3002}, "Draw3DEllipse: 1000000 points cut to 3001, as many as its length in pixels shows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_EQ(Draws(c.draw), std::vector<Draw>{c.expected});
    if (c.warning) {
      EXPECT_TRUE(log.Has(4, c.warning)) << testing::PrintToString(log.Messages());
    } else {
      EXPECT_FALSE(log.Contains("points cut")) << testing::PrintToString(log.Messages());
    }
  }
  // No buffer was sized to what was asked.
  EXPECT_LE(OpenGL::DrawBuffers().pathPositions.data.size(), 65537u);
  EXPECT_LE(OpenGL::DrawBuffers().ellipsePoints.size(), 65536);
}

TEST_F(RenderContextDrawing, TheEllipsesFirstAndLastPointsCoincideAndTheBoxSkipsTheFacesNormalToY) {
  Draws([](GUI::RenderContext& c) { c.Func_DrawUnfilledEllipse({0, 0, 20, 10}, kDrawRed); });
  const TAV::Array<Root::Vector3>& points = OpenGL::DrawBuffers().ellipsePoints;
  ASSERT_EQ(points.size(), 180u);
  EXPECT_NEAR(points[0].m_X, 10.f, 1e-5);
  EXPECT_NEAR(points[0].m_X, points[179].m_X, 1e-4);
  EXPECT_NEAR(points[0].m_Y, points[179].m_Y, 1e-4);
  // Counter-clockwise as the canvas shows it (y down), so the fill survives
  // the pass's back-face culling.
  EXPECT_NEAR(points[45].m_Y, -5.f * std::sin(45.f / 179.f * 3.1415927f * 2.f), 1e-4);
  // Each face spans both y extents (its normal is not y): the last face drawn.
  Draws([](GUI::RenderContext& c) { c.Func_Draw3DBox({0, 0, 0}, {2, 4, 6}, {0, 0, 0, 1}, kDrawClear, kDrawRed); });
  const auto& fill = OpenGL::DrawBuffers().fillPositions.data;
  EXPECT_EQ(fill[0], Root::Vector3(1, -2, -3));
  EXPECT_EQ(fill[1], Root::Vector3(1, -2, 3));
  EXPECT_EQ(fill[2], Root::Vector3(1, 2, 3));
  EXPECT_EQ(fill[3], Root::Vector3(1, 2, -3));
}

TEST_F(RenderContextDrawing, ThePolygonsAreNotImplemented) {
  LogCapture log;
  const GUI::RenderContext::Points points{{0, 0}, {5, 0}, {5, 5}};
  EXPECT_TRUE(Draws([&](GUI::RenderContext& c) { c.Func_DrawPolygon(points, kDrawRed, kDrawRed); }).empty());
  int errors = 0;
  for (const Root::LogEntry& entry : log.Entries()) errors += static_cast<int>(entry.Level) == 5 && entry.Message == "Not implemented!";
  EXPECT_EQ(errors, 2);
}

TEST_F(RenderContextDrawing, DrawsOnlyInsideTheDrawEventAndNotWhileRenderObjectsAreProcessed) {
  const TAV::StrongPtr<GUI::RenderContext> context = mCanvas->m_RenderContext;
  {
    LogCapture log;
    mGL.calls.clear();
    context->Func_DrawFilledRectangle({0, 0, 4, 4}, kDrawRed);
    context->Func_DrawPath({{0, 0}, {4, 4}}, kDrawRed, false);
    // A huge curve outside the event fills no point buffer.
    context->Func_Draw3DBezier({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, 1 << 30, kDrawRed);
    EXPECT_EQ(context->Get_Image(), nullptr);
    EXPECT_TRUE(mGL.Calls("glDrawArrays").empty());
    EXPECT_TRUE(mGL.Calls("glReadPixels").empty());
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_TRUE(log.Has(4, "Cannot perform render context functions outside of Draw event."));
  }
  LogCapture log;
  Renderer::Active()->m_CurrentProcessRenderObjects = true;
  EXPECT_TRUE(Draws([](GUI::RenderContext& c) { c.Func_DrawRectangle({0, 0, 4, 4}, kDrawRed, kDrawRed); }).empty());
  EXPECT_TRUE(log.Has(5, "Failed assertion: !renderer->Get_CurrentProcessRenderObjects()"));
  Renderer::Active()->m_CurrentProcessRenderObjects = false;
}

TEST_F(RenderContextDrawing, TheTransformSettersSetTheViewMatrixToScalingRotationTranslation) {
  const TAV::StrongPtr<GUI::RenderContext> context = mCanvas->m_RenderContext;
  const Root::Vector3 translation(3, 4, 0), scaling(2, 2, 1);
  const Root::Vector4 rotation(0, 0, 0.7071068f, 0.7071068f);
  context->Set_Translation(translation);
  context->Set_Scaling(scaling);
  context->Set_Rotation(rotation);
  using M = Root::Matrix4x4;
  EXPECT_EQ(Renderer::Active()->Get_MatrixView(),
            M::Func_Multiply(M::Func_Multiply(M::Func_CreateScaling(scaling), M::Func_CreateRotationQuaternion(rotation)),
                             M::Func_CreateTranslation(translation)));
  EXPECT_EQ(context->Get_Translation(), translation);
}

TEST_F(RenderContextDrawing, HitTestColoursCodeTheEntryNumber) {
  const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
  const TAV::StrongPtr<OpenGL::RendererWindow> window = WindowOf(mCanvas);
  renderer->Set_CurrentRenderWindow(window);
  // No entry yet: colour 0, which reads back as nothing.
  EXPECT_EQ(renderer->Get_CurrentHitTestColor().Get_Value(), 0u);
  const struct {
    const char* name;
    bool pixelClicks;
    int entries;
    Root::Color expected;
  } cases[] = {
      {"the first", false, 1, {0, 0, 1, 255}},
      {"the 257th", false, 257, {0, 1, 1, 255}},
      {"the first under DebugPixelClicks", true, 1, {0, 0, 50, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window->m_HitTestResults.clear();
    Root::gSystemLogOptions.m_DebugPixelClicks = c.pixelClicks;
    for (int i = 0; i < c.entries; ++i) renderer->Func_CreateHitTestResult(mCanvas, i);
    EXPECT_EQ(renderer->Get_CurrentHitTestColor(), c.expected);
    EXPECT_EQ(static_cast<uint32_t>(window->m_HitTestResults.back().m_Color), c.expected.Get_Value());
    EXPECT_EQ(window->m_HitTestResults.back().m_Tag, c.entries - 1);
  }
}

TEST_F(RenderContextDrawing, AHitTestOutsideTheCanvasOrOfALostWindowAnswersTheEmptyResult) {
  const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
  LogCapture log;
  mGL.calls.clear();
  EXPECT_EQ(renderer->Func_HitTest(mCanvas, {70, 10}, false, 0), OpenGL::HitTestResult());
  EXPECT_TRUE(mGL.Calls("glReadPixels").empty());
  EXPECT_EQ(log.Count(), 0u);
  // A search square reaching past the surface reads only the pixels inside.
  EXPECT_EQ(renderer->Func_HitTest(mCanvas, {0, 63}, true, 1), OpenGL::HitTestResult());
  const auto reads = mGL.Calls("glReadPixels");
  ASSERT_EQ(reads.size(), 5u);  // ring 0, then the four inside of ring 1
  EXPECT_EQ(reads[0].arguments[0], 0);
  EXPECT_EQ(reads[0].arguments[1], 0);  // the last row is GL's row 0
  EXPECT_EQ(renderer->Func_HitTest(GUI::Canvas::Func__New(), {1, 1}, false, 0), OpenGL::HitTestResult());
  EXPECT_TRUE(log.Has(4, "Hit-test used after renderer window has been lost."));
}

// On Mesa: the canvas read back as an image (with the formats that make
// the built-in shaders' programs).
class GLDrawing : public GLShaders {
 protected:
  void TearDown() override {
    DrawHandler() = nullptr;
    GLShaders::TearDown();
  }
};

TEST_F(GLDrawing, TheImageOfTheCanvasIsUpright) {
  const TAV::StrongPtr<OpenGL::RendererWindow> window = ActiveRenderer()->m_RendererWindows[0];
  const TAV::StrongPtr<GUI::Canvas> canvas = window->m_Canvas.lock();
  DrawPrepared(*canvas);
  TAV::StrongPtr<Root::Image> image;
  DrawHandler() = [&](GUI::RenderContext& context) {
    // The top half red, the bottom half blue (GL counts rows from the bottom).
    namespace gl = platform::gl;
    gl::gGL.Enable(k::SCISSOR_TEST);
    gl::gGL.Scissor(0, 8, 16, 8);
    gl::gGL.ClearColor(1, 0, 0, 1);
    gl::gGL.Clear(k::COLOR_BUFFER_BIT);
    gl::gGL.Scissor(0, 0, 16, 8);
    gl::gGL.ClearColor(0, 0, 1, 1);
    gl::gGL.Clear(k::COLOR_BUFFER_BIT);
    gl::gGL.Scissor(0, 0, 16, 16);
    image = context.Get_Image();
  };
  ActiveRenderer()->Set_CurrentRenderWindow(window);
  ActiveRenderer()->Func_Render(canvas, Renderer::Enum_RenderPhase::E_Draw);
  ASSERT_TRUE(image);
  const TAV::StrongPtr<GUI::RFImage> form = GUI::RFImage::Of(image);
  ASSERT_TRUE(form && form->GetImage());
  EXPECT_EQ(image->m_Width, 16);
  EXPECT_EQ(form->Func_GetPixel(3, 2), Root::Color(255, 0, 0, 255));
  EXPECT_EQ(form->Func_GetPixel(3, 13), Root::Color(0, 0, 255, 255));
}

// On Mesa: a 64 x 64 red image drawn minified onto the 16 x 16 canvas reads
// red at the centre under each of the six minification filters (GL samples a
// texture whose mipmap filter finds no levels as black), and again after a
// surface drew it green (its levels are made again).
using GLTextureFilters = GLDrawing;

TEST_F(GLTextureFilters, EachMinificationFilterDrawsTheTexture) {
  const TAV::StrongPtr<OpenGL::RendererWindow> window = ActiveRenderer()->m_RendererWindows[0];
  const TAV::StrongPtr<GUI::Canvas> canvas = window->m_Canvas.lock();
  DrawPrepared(*canvas);
  const TAV::StrongPtr<Root::Image> red =
      RasterImage(64, 64, gui_image_format::rgba, [](int, int, int c) -> uint8_t { return c == 0 || c == 3 ? 255 : 0; });
  Root::Color centre;
  DrawHandler() = [&](GUI::RenderContext& context) {
    context.Func_DrawImage(red, {0, 0, 16, 16}, Root::Color(255, 255, 255, 255), {0, 0, 1, 1});
    const TAV::StrongPtr<Root::Image> image = context.Get_Image();
    const TAV::StrongPtr<GUI::RFImage> form = image ? GUI::RFImage::Of(image) : TAV::StrongPtr<GUI::RFImage>();
    centre = form && form->GetImage() ? form->Func_GetPixel(8, 8) : Root::Color();
  };
  Root::gSystemLogOptions.m_DisableFramerateLimits = true;
  const auto drawnCentre = [&] {
    centre = Root::Color();
    Step(0.01);
    return centre;
  };
  ASSERT_TRUE(RFTexture::Of(red));
  for (int filter = 0; filter < 6; ++filter) {
    RFTexture::Of(red)->m_FilteringMin = static_cast<OpenGL::Enum_TexParameterFilter>(filter);
    EXPECT_EQ(drawnCentre(), Root::Color(255, 0, 0, 255)) << "filter " << filter;
  }
  // A surface draws the image green: the next draw makes its levels again.
  const TAV::StrongPtr<OpenGL::Surface> surface = OpenGL::Surface::Func__New2(64, 64, red);
  ASSERT_TRUE(surface && surface->m_Framebuffer != 0);
  ActiveRenderer()->Set_CurrentRenderWindow(window);
  ActiveRenderer()->Set_CurrentSurface(surface);
  platform::gl::gGL.ClearColor(0, 1, 0, 1);
  platform::gl::gGL.Clear(k::COLOR_BUFFER_BIT);
  ActiveRenderer()->Set_CurrentSurface({});
  EXPECT_EQ(drawnCentre(), Root::Color(0, 255, 0, 255));
}

// On Mesa, against golden images (a per-channel tolerance, as llvmpipe may
// differ in the last bit between processor generations): a 64 × 64 canvas
// with a rectangle and its outline, an ellipse, a path, a tinted image and
// a 3D box, at each DPI.
class GLDrawingGolden : public GLShaders, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    DrawHandler() = nullptr;
    GLShaders::TearDown();
  }
};

TEST_P(GLDrawingGolden, TheShapesLookAsTheirGoldenImage) {
  const int dpi = GetParam();
  Root::SystemInfo::Set_Dpi(dpi);
  const TAV::StrongPtr<GUI::Canvas> canvas = ShowCanvases({{64, 64}}, &DrawPrepared).front();
  // A 2 × 2 checker of white and grey, tinted blue-green.
  const TAV::StrongPtr<Root::Image> checker = RasterImage(
      2, 2, gui_image_format::rgba, [](int x, int y, int c) -> uint8_t { return c == 3 ? 255 : (x + y) % 2 ? 128 : 255; });
  TAV::StrongPtr<Root::Image> image;
  DrawHandler() = [&](GUI::RenderContext& context) {
    context.Func_DrawRectangle({4, 4, 24, 16}, Root::Color(0, 0, 0, 255), Root::Color(220, 40, 40, 255));
    context.Func_DrawEllipse({34, 4, 26, 18}, Root::Color(0, 0, 160, 255), Root::Color(80, 160, 255, 255));
    context.Func_DrawPath(GUI::RenderContext::Points{{4, 28}, {16, 40}, {28, 28}, {40, 40}}, Root::Color(0, 128, 0, 255),
                          false);
    context.Func_DrawImage(checker, {44, 28, 16, 16}, Root::Color(120, 255, 200, 255), {0, 0, 1, 1});
    context.Func_Draw3DBox({20, 52, -10}, {16, 8, 8}, {0, 0, 0, 1}, Root::Color(0, 0, 0, 255),
                           Root::Color(250, 200, 0, 255));
    image = context.Get_Image();
  };
  Step(0.01);
  ASSERT_TRUE(image);
  const TAV::StrongPtr<GUI::RFImage> form = GUI::RFImage::Of(image);
  ASSERT_TRUE(form && form->GetImage());
  const int side = 64 * dpi / 96;
  ASSERT_EQ(image->m_Width, side);
  ASSERT_EQ(image->m_Height, side);
  platform::ui::Surface surface(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const Root::Color c = form->Func_GetPixel(x, y);
      surface.At(x, y) = platform::ui::MakePixel(c.m_Red, c.m_Green, c.m_Blue, c.m_Alpha);
    }
  EXPECT_TRUE(MatchesGolden("gl_shapes_" + std::to_string(dpi), surface, 2));
}

INSTANTIATE_TEST_SUITE_P(Dpi, GLDrawingGolden, ::testing::Values(96, 144));

// The draw calls GL is given while it lives, each passed on to GL.
class GLDrawCalls {
 public:
  GLDrawCalls() : mReal(platform::gl::gGL.DrawArrays) {
    sReal = mReal;
    sCount = 0;
    platform::gl::gGL.DrawArrays = [](platform::gl::Enum mode, platform::gl::Int first, platform::gl::Sizei count) {
      ++sCount;
      sReal(mode, first, count);
    };
  }
  ~GLDrawCalls() { platform::gl::gGL.DrawArrays = mReal; }
  GLDrawCalls(const GLDrawCalls&) = delete;
  GLDrawCalls& operator=(const GLDrawCalls&) = delete;
  int Count() const { return sCount; }

 private:
  decltype(platform::gl::gGL.DrawArrays) mReal;
  static inline decltype(platform::gl::gGL.DrawArrays) sReal = nullptr;
  static inline int sCount = 0;
};

// On Mesa: ellipses and boxes at positions between pixels, some turned,
// drawn in place under the identity world matrix (as 2D drawing leaves it),
// give the pixels of the same shapes drawn at the origin under a world
// matrix that places each; in place, outlines alone go to GL as one draw
// (a world matrix set draws what is pending first), and with fills each
// change between lines and triangles is a draw of its own.
TEST_F(GLDrawing, EllipsesAndBoxesPlacedUnderTheIdentityWorldGiveThePixelsOfAWorldMatrixPlacingEach) {
  using M = Root::Matrix4x4;
  const TAV::StrongPtr<GUI::Canvas> canvas = ShowCanvases({{64, 64}}, &DrawPrepared).front();
  const Root::Vector4 turns[] = {
      {0, 0, 0, 1}, {0, 0, 0.3826834f, 0.9238795f}, {0.2705981f, 0.2705981f, 0.6532815f, 0.6532815f}};
  struct Shape {
    bool box;
    Root::Vector3 position;
    Root::Vector4 rotation;
  };
  std::vector<Shape> shapes;
  for (int i = 0; i < 12; ++i)
    shapes.push_back({i % 2 == 1, {5.3f + 4.7f * static_cast<float>(i), 7.1f + 3.9f * static_cast<float>(i % 5), -10.f},
                      turns[i % 3]});
  const Root::Color outline(0, 0, 160, 255);
  const struct {
    const char* name;
    Root::Color fill;
    int drawsInPlace;
  } cases[] = {
      // Six ellipses of a strip and a fan, six boxes of four faces of each.
      {"filled", Root::Color(250, 200, 0, 200), 6 * 2 + 6 * 8},
      {"outlines alone", Root::Color(0, 0, 0, 0), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int draws = 0;
    const auto frame = [&](bool placedByWorld) {
      TAV::StrongPtr<Root::Image> image;
      DrawHandler() = [&](GUI::RenderContext& context) {
        const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
        const GLDrawCalls calls;
        for (const Shape& shape : shapes) {
          const Root::Vector3 at = placedByWorld ? Root::Vector3() : shape.position;
          const Root::Vector4 turn = placedByWorld ? Root::Vector4(0, 0, 0, 1) : shape.rotation;
          if (placedByWorld)
            renderer->Set_MatrixWorld(M::Func_Multiply(M::Func_CreateRotationQuaternion(shape.rotation),
                                                       M::Func_CreateTranslation(shape.position)));
          if (shape.box)
            context.Func_Draw3DBox(at, {7.5f, 5.25f, 6.f}, turn, outline, c.fill);
          else
            context.Func_Draw3DEllipse(at, {9.5f, 6.25f}, turn, 90, outline, c.fill);
          if (placedByWorld) renderer->Set_MatrixWorld(M());
        }
        image = context.Get_Image();
        draws = calls.Count();
      };
      Step(0.01);
      DrawHandler() = nullptr;
      return image;
    };
    const TAV::StrongPtr<Root::Image> byWorld = frame(true), inPlace = frame(false);
    EXPECT_EQ(draws, c.drawsInPlace);
    ASSERT_TRUE(byWorld && inPlace);
    const TAV::StrongPtr<GUI::RFImage> expected = GUI::RFImage::Of(byWorld), actual = GUI::RFImage::Of(inPlace);
    ASSERT_TRUE(expected && actual && expected->GetImage() && actual->GetImage());
    ASSERT_EQ(inPlace->m_Width, byWorld->m_Width);
    int differing = 0, drawn = 0;
    for (int y = 0; y < byWorld->m_Height; ++y)
      for (int x = 0; x < byWorld->m_Width; ++x) {
        differing += expected->Func_GetPixel(x, y) != actual->Func_GetPixel(x, y);
        drawn += expected->Func_GetPixel(x, y) != canvas->Get_BackgroundColor();
      }
    EXPECT_GT(drawn, 200);
    EXPECT_EQ(differing, 0);
  }
}

bool GLHitTestsWarned(const LogCapture& log) {
  for (const Root::LogEntry& entry : log.Entries())
    if (static_cast<int>(entry.Level) >= 4) return true;
  return false;
}

// On Mesa: a 32 × 32 canvas whose Draw handler registers and draws two
// 16 × 16 rectangles side by side at the top (tags 1 and 2), through the
// built-in programs.
class GLHitTests : public OpenGLCanvases {
 protected:
  void SetUp() override {
    OpenGLCanvases::SetUp();
    OpenGL::Func_PluginInit();
    mCanvas = ShowCanvases({{32, 32}}, &DrawPrepared).front();
    mWindow = WindowOf(mCanvas);
    DrawHandler() = [this](GUI::RenderContext& context) {
      const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
      const bool hitTest = renderer->m_CurrentPhase == Renderer::Enum_RenderPhase::E_HitTest;
      if (hitTest) ++mHitTestPasses;
      for (int i = 0; i < 2; ++i) {
        if (hitTest && !mDrawBeforeRegistering) renderer->Func_CreateHitTestResult(mCanvas, i + 1);
        context.Func_DrawFilledRectangle(Root::Rect(16.f * i, 0, 16, 16), Root::Color(200, 0, 0, 255));
        if (hitTest && mDrawBeforeRegistering) renderer->Func_CreateHitTestResult(mCanvas, i + 1);
      }
    };
    Frame();
  }
  void TearDown() override {
    DrawHandler() = nullptr;
    mCanvas = {};
    mWindow = {};
    OpenGLCanvases::TearDown();
  }
  void Frame() {
    Renderer::Active()->Set_CurrentRenderWindow(mWindow);
    Renderer::Active()->Func_Render(mCanvas, Renderer::Enum_RenderPhase::E_Draw);
  }
  int TagAt(float x, float y, int radius = 0) {
    return Renderer::Active()->Func_HitTest(mCanvas, {x, y}, true, radius).m_Tag;
  }
  TAV::StrongPtr<GUI::Canvas> mCanvas;
  TAV::StrongPtr<OpenGL::RendererWindow> mWindow;
  int mHitTestPasses = 0;
  bool mDrawBeforeRegistering = false;
};

TEST_F(GLHitTests, APointFindsTheObjectDrawnThereAndTheRadiusReachesPastAnEdge) {
  LogCapture log;
  const struct {
    const char* name;
    Root::Vector2 point;
    int radius;
    int tag;
  } cases[] = {
      {"inside the first", {4, 4}, 0, 1},
      // Two consecutive rectangles for different objects in one pass.
      {"inside the second", {20, 4}, 0, 2},
      {"below both", {4, 24}, 0, 0},
      {"one pixel below the first's edge, radius 0", {4, 16}, 0, 0},
      {"one pixel below the first's edge, radius 1", {4, 16}, 1, 1},
      {"a negative radius reads nothing", {4, 4}, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TagAt(c.point.m_X, c.point.m_Y, c.radius), c.tag);
  }
  // The found entry is the object's.
  EXPECT_EQ(Renderer::Active()->Func_HitTest(mCanvas, {4, 4}, true, 0).m_Object.lock().Ptr(), mCanvas.Ptr());
  // Drawn once for all of them; a frame makes the next hit test draw again.
  EXPECT_EQ(mHitTestPasses, 1);
  Frame();
  EXPECT_EQ(TagAt(20, 4), 2);
  EXPECT_EQ(mHitTestPasses, 2);
  EXPECT_FALSE(GLHitTestsWarned(log)) << ::testing::PrintToString(log.Messages());
}

TEST_F(GLHitTests, APixelWithoutEntryIsReportedAndDrawingBeforeRegisteringDrawsNothingFound) {
  EXPECT_EQ(TagAt(4, 4), 1);
  {
    // The entries gone while the surface stays drawn: the colour has none.
    LogCapture log;
    mWindow->m_HitTestResults.clear();
    EXPECT_EQ(TagAt(4, 4), 0);
    EXPECT_TRUE(log.Has(4, "Invalid hit-test color value: " + std::to_string(static_cast<int32_t>(0xFF000001u))));
  }
  // Each rectangle drawn before its entry: the first in colour 0 (nothing),
  // the second in the first entry's colour.
  LogCapture log;
  mDrawBeforeRegistering = true;
  Frame();
  EXPECT_EQ(TagAt(4, 4), 0);
  EXPECT_EQ(TagAt(20, 4), 1);
  EXPECT_FALSE(GLHitTestsWarned(log)) << ::testing::PrintToString(log.Messages());
}

// On Mesa, with the built-in programs: draws gathered into one batch reach
// the target before whatever comes after them within the Draw event, with
// no frame end between: a read-back of the canvas, a script's GL call (a
// clear between two draws keeps its place; a program the script lets go
// is bound again for the next draw), a texture made again (the
// earlier draw keeps the old pixels) and a hit test, whose pass
// neither takes the pending draw onto the hit surface nor loses it from the
// canvas; and the end of the Draw event, with nothing before it.
class GLBatches : public GLDrawing {
 protected:
  void SetUp() override {
    GLDrawing::SetUp();
    mWindow = ActiveRenderer()->m_RendererWindows[0];
    mCanvas = mWindow->m_Canvas.lock();
    DrawPrepared(*mCanvas);
  }
  void TearDown() override {
    mCanvas = {};
    mWindow = {};
    GLDrawing::TearDown();
  }
  // One frame of the 16 × 16 canvas.
  void Frame() {
    Root::gSystemLogOptions.m_DisableFramerateLimits = true;
    Step(0.01);
  }
  static Root::Color Pixel(const TAV::StrongPtr<Root::Image>& image, int x, int y) {
    const TAV::StrongPtr<GUI::RFImage> form = image ? GUI::RFImage::Of(image) : TAV::StrongPtr<GUI::RFImage>();
    return form && form->GetImage() ? form->Func_GetPixel(x, y) : Root::Color();
  }
  TAV::StrongPtr<OpenGL::RendererWindow> mWindow;
  TAV::StrongPtr<GUI::Canvas> mCanvas;
  const Root::Color mRed{255, 0, 0, 255}, mGreen{0, 255, 0, 255}, mBlue{0, 0, 255, 255};
};

TEST_F(GLBatches, PendingDrawsComeBeforeAReadBackAScriptsGLCallAndANewTexture) {
  // A 2 × 2 red image, made green between two draws of it: its texture is
  // made again under a new name and the old one deleted.
  const TAV::StrongPtr<Root::Image> picture =
      RasterImage(2, 2, gui_image_format::rgba, [](int, int, int c) -> uint8_t { return c == 0 || c == 3 ? 255 : 0; });
  const auto paintGreen = [&picture] {
    uint8_t* data = GUI::RFImage::Of(picture)->GetImage()->get_data();
    for (int i = 0; i < 4; ++i) {
      data[i * 4] = 0;
      data[i * 4 + 1] = 255;
    }
    picture->Func_ExpireFormats({GUI::RFImage::sType.lock()});
  };
  const Root::Color white(255, 255, 255, 255);
  const struct {
    const char* name;
    std::function<void(GUI::RenderContext&)> draw;
    Root::Color left, right;
  } cases[] = {
      {"two rectangles of one batch read back at once",
       [&](GUI::RenderContext& c) {
         c.Func_DrawFilledRectangle({0, 0, 8, 16}, mRed);
         c.Func_DrawFilledRectangle({8, 0, 8, 16}, mGreen);
       },
       mRed, mGreen},
      {"a script's clear between two draws",
       [&](GUI::RenderContext& c) {
         c.Func_DrawFilledRectangle({0, 0, 16, 16}, mRed);
         {
           // What the namespace's wrapper makes around a script's call.
           const OpenGL::ScriptCall call;
           OpenGL::Func_ClearColor(0, 0, 1, 1);
           OpenGL::Func_Clear(OpenGL::Enum_ClearFlags::E_COLOR_BUFFER_BIT);
         }
         c.Func_DrawFilledRectangle({8, 0, 8, 16}, mGreen);
       },
       mBlue, mGreen},
      {"a script's call that lets the program go between two draws of one program",
       [&](GUI::RenderContext& c) {
         c.Func_DrawFilledRectangle({0, 0, 8, 16}, mRed);
         {
           const OpenGL::ScriptCall call;
           OpenGL::Func_UseProgram(0);
         }
         c.Func_DrawFilledRectangle({8, 0, 8, 16}, mGreen);
       },
       mRed, mGreen},
      {"an image drawn, its texture made again, drawn again",
       [&](GUI::RenderContext& c) {
         c.Func_DrawImage(picture, {0, 0, 8, 16}, white, {0, 0, 1, 1});
         paintGreen();
         c.Func_DrawImage(picture, {8, 0, 8, 16}, white, {0, 0, 1, 1});
       },
       mRed, mGreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAV::StrongPtr<Root::Image> image;
    DrawHandler() = [&](GUI::RenderContext& context) {
      c.draw(context);
      image = context.Get_Image();
    };
    Frame();
    EXPECT_EQ(Pixel(image, 3, 3), c.left);
    EXPECT_EQ(Pixel(image, 12, 3), c.right);
  }
}

TEST_F(GLBatches, AHitTestInsideTheDrawEventLeavesThePendingDrawOnTheCanvas) {
  LogCapture log;
  int tag = -1;
  TAV::StrongPtr<Root::Image> image;
  DrawHandler() = [&](GUI::RenderContext& context) {
    // The hit-test pass raises no Draw event inside this one: its surface
    // is only cleared.
    if (Renderer::Active()->m_CurrentPhase != Renderer::Enum_RenderPhase::E_Draw) return;
    context.Func_DrawFilledRectangle({0, 0, 8, 16}, mRed);
    tag = Renderer::Active()->Func_HitTest(mCanvas, {3, 3}, true, 0).m_Tag;
    image = context.Get_Image();
  };
  Frame();
  EXPECT_EQ(tag, 0);
  EXPECT_EQ(Pixel(image, 3, 3), mRed);
  EXPECT_EQ(Pixel(image, 12, 3), Pixel(image, 12, 12));
  // The red was not read from the hit surface as an entry's colour.
  EXPECT_FALSE(GLHitTestsWarned(log)) << ::testing::PrintToString(log.Messages());
}

// Nothing inside the event reads the canvas or changes the drawing state:
// the batch still pending when the Draw event ends is drawn then, and the
// canvas holds it once the frame is over.
TEST_F(GLBatches, TheBatchPendingAtTheEndOfTheDrawEventReachesTheCanvas) {
  DrawHandler() = [&](GUI::RenderContext& context) {
    context.Func_DrawFilledRectangle({0, 0, 8, 16}, mRed);
    context.Func_DrawFilledRectangle({8, 0, 8, 16}, mGreen);
  };
  Frame();
  const auto pixel = [](int x, int y) {
    uint8_t rgba[4] = {};
    platform::gl::gGL.ReadPixels(x, y, 1, 1, k::RGBA, k::UNSIGNED_BYTE, rgba);
    return Root::Color(rgba[0], rgba[1], rgba[2], rgba[3]);
  };
  EXPECT_EQ(pixel(3, 3), mRed);
  EXPECT_EQ(pixel(12, 12), mGreen);
}

}  // namespace
}  // namespace tavtest
