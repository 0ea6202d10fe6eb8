// GUI.RenderContext against a painter that records what it is asked to draw:
// the idle state, the conversion of every coordinate to pixels, rectangles
// with their translucent forms, paths and curves, images and text, the
// refusals, the copies, and the control's render context member.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "GUIAPIFixture.h"
#include "RecordingPainter.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "model/image/Image.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/font/RFFont.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/root/resource/InternalFormat.h"
#include "toolkit/Font.h"
#include "toolkit/Image.h"

namespace tavtest {
namespace {

using GUI::RenderContext;
using Root::Color;
using Root::Rect;
using Root::Vector2;
using Root::Vector3;
using Points = RenderContext::Points;
using Points3D = RenderContext::Points3D;
using painter_record::Hex;
using painter_record::RecordingPainter;

const char kIdle[] = "Cannot perform render context functions outside of Draw event.";
const Color kRed(255, 0, 0, 255);
const Color kGreen(0, 255, 0, 255);
const Color kHalfBlue(0, 0, 255, 128);

class RenderContextDrawing : public GUIAPI {
 protected:
  void SetUp() override {
    GUIAPI::SetUp();
    Root::SystemInfo::Set_Dpi(96);
    context = RenderContext::Func__New();
  }
  void TearDown() override {
    context.reset();
    GUIAPI::TearDown();
  }

  // What the painter is asked while `draw` runs inside a Draw event.
  template <class F> std::vector<std::string> Drawn(F draw) {
    RecordingPainter painter;
    {
      GUI::DrawingScope scope(context, painter);
      draw(*context);
    }
    last = painter;
    return painter.calls;
  }

  TAV::StrongPtr<RenderContext> context;
  RecordingPainter last;
};

// Every drawing operation, each with arguments that would draw something.
const std::vector<std::pair<const char*, void (*)(RenderContext&)>>& DrawingCalls() {
  static const std::vector<std::pair<const char*, void (*)(RenderContext&)>> calls = {
      {"Clear", [](RenderContext& c) { c.Func_Clear(kRed); }},
      {"DrawPoint", [](RenderContext& c) { c.Func_DrawPoint({1, 1}, kRed); }},
      {"DrawLine", [](RenderContext& c) { c.Func_DrawLine({1, 1}, {5, 5}, kRed); }},
      {"DrawPath", [](RenderContext& c) { c.Func_DrawPath(Points{{1, 1}, {5, 5}}, kRed, false); }},
      {"DrawPolygon", [](RenderContext& c) { c.Func_DrawPolygon(Points{{1, 1}, {5, 5}, {1, 5}}, kRed, kGreen); }},
      {"DrawUnfilledPolygon", [](RenderContext& c) { c.Func_DrawUnfilledPolygon(Points{{1, 1}, {5, 5}}, kRed); }},
      {"DrawFilledPolygon", [](RenderContext& c) { c.Func_DrawFilledPolygon(Points{{1, 1}, {5, 5}}, kRed); }},
      {"DrawEllipse", [](RenderContext& c) { c.Func_DrawEllipse({1, 1, 4, 4}, kRed, kGreen); }},
      {"DrawUnfilledEllipse", [](RenderContext& c) { c.Func_DrawUnfilledEllipse({1, 1, 4, 4}, kRed); }},
      {"DrawFilledEllipse", [](RenderContext& c) { c.Func_DrawFilledEllipse({1, 1, 4, 4}, kRed); }},
      {"DrawRectangle", [](RenderContext& c) { c.Func_DrawRectangle({1, 1, 4, 4}, kRed, kHalfBlue); }},
      {"DrawUnfilledRectangle", [](RenderContext& c) { c.Func_DrawUnfilledRectangle({1, 1, 4, 4}, kHalfBlue); }},
      {"DrawFilledRectangle", [](RenderContext& c) { c.Func_DrawFilledRectangle({1, 1, 4, 4}, kHalfBlue); }},
      {"DrawBezier", [](RenderContext& c) { c.Func_DrawBezier({0, 0}, {9, 0}, {9, 9}, {0, 9}, kRed); }},
      {"DrawImage",
       [](RenderContext& c) {
         c.Func_DrawImage(GUI::Func_CreateImage(2, 2, kRed, true), {0, 0, 4, 4}, kRed, {0, 0, 1, 1});
       }},
      {"DrawText", [](RenderContext& c) { c.Func_DrawText("text", {0, 0, 40, 20}, kRed, kGreen, nullptr); }},
      {"GetTextDimensions", [](RenderContext& c) { c.Func_GetTextDimensions("text", nullptr, 0); }},
      {"Blit", [](RenderContext& c) { c.Func_Blit({0, 0, 4, 4}, {4, 4, 4, 4}); }},
      {"Draw3DPath", [](RenderContext& c) { c.Func_Draw3DPath(Points3D{{1, 1, 0}, {5, 5, 0}}, kRed, false); }},
      {"Draw3DPolygon",
       [](RenderContext& c) { c.Func_Draw3DPolygon(Points3D{{1, 1, 0}, {5, 5, 0}, {1, 5, 0}}, kRed, kGreen); }},
      {"Draw3DLine", [](RenderContext& c) { c.Func_Draw3DLine({1, 1, 0}, {5, 5, 0}, kRed); }},
      {"Draw3DBezier",
       [](RenderContext& c) { c.Func_Draw3DBezier({0, 0, 0}, {9, 0, 0}, {9, 9, 0}, {0, 9, 0}, 8, kRed); }},
  };
  return calls;
}

TEST_F(RenderContextDrawing, OutsideADrawEventEveryCallWarnsOnceAndDrawsNothing) {
  RecordingPainter painter;
  { GUI::DrawingScope scope(context, painter); }
  EXPECT_EQ(context->GetPainter(), nullptr);
  for (const auto& [name, call] : DrawingCalls()) {
    LogCapture log;
    call(*context);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{kIdle}) << name;
    EXPECT_TRUE(log.Has(TAV::Level::Warning, kIdle)) << name;
  }
  // A curve of 2^31 - 1 points fills no buffer without a painter.
  {
    LogCapture log;
    context->Func_Draw3DBezier({0, 0, 0}, {9, 0, 0}, {9, 9, 0}, {0, 9, 0}, INT32_MAX, kRed);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{kIdle});
  }
  EXPECT_EQ(painter.calls, std::vector<std::string>());
  EXPECT_EQ(context->Func_GetTextDimensions("text", nullptr, 0), Vector2(0, 0));
  // Inside the event each of them draws.
  for (const auto& [name, call] : DrawingCalls()) {
    LogCapture log;
    EXPECT_FALSE(Drawn(call).empty()) << name;
    EXPECT_EQ(log.Count(), 0u) << name << ": " << testing::PrintToString(log.Messages());
  }
}

// The operations only a GPU context does: refused at their levels, inside
// a Draw event and outside alike, drawing nothing.
TEST_F(RenderContextDrawing, TheGpuOperationsAreRefusedAtTheirLevels) {
  const struct {
    int level;
    const char* message;
    void (*call)(RenderContext&);
  } cases[] = {
      {TAV::Level::Error, "Getting image from a GUI render context is not available yet!",
       [](RenderContext& c) { EXPECT_FALSE(c.Get_Image()); }},
      {TAV::Level::Error, "GUI render context does not support models. Use OpenGL renderer instead.",
       [](RenderContext& c) { c.Func_DrawModel(Root::Model::Func__New(), 0, 0.0, 0, {}, {}); }},
      {TAV::Level::Warning, "Not supported!",
       [](RenderContext& c) { c.Func_Draw3DEllipse({}, {4, 4}, {}, 16, kRed, kGreen); }},
      {TAV::Level::Warning, "Not supported!",
       [](RenderContext& c) { c.Func_Draw3DBox({}, {4, 4, 4}, {}, kRed, kGreen); }},
  };
  for (const auto& c : cases) {
    for (bool drawing : {false, true}) {
      LogCapture log;
      if (drawing) {
        EXPECT_EQ(Drawn(c.call), std::vector<std::string>()) << c.message;
      } else {
        c.call(*context);
      }
      EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message}) << drawing;
      EXPECT_TRUE(log.Has(c.level, c.message)) << c.message;
    }
  }
}

// Every coordinate goes to the painter scaled by the DPI, truncated toward
// zero and held to the 32-bit range, NaN as 0.
TEST_F(RenderContextDrawing, CoordinatesAreScaledTruncatedAndSaturated) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Root::SystemInfo::Set_Dpi(144);
  EXPECT_EQ(Drawn([&](RenderContext& c) {
              c.Func_DrawPoint({10, 10}, kRed);
              c.Func_DrawPoint({-1.5f, 2.5f}, kRed);
              c.Func_DrawPoint({nan, 1e30f}, kRed);
              c.Func_DrawPoint({-1e30f, -0.5f}, kRed);
              c.Func_DrawUnfilledRectangle({1, 1, 3, 3}, kRed);
              c.Func_Blit({0, 0, 2, 2}, {2, 2, 4, 4});
            }),
            (std::vector<std::string>{"point 15,15 pen ff0000ff", "point -2,3 pen ff0000ff",
                                      "point 0,2147483647 pen ff0000ff", "point -2147483648,0 pen ff0000ff",
                                      "rect 1,1,4,4 pen ff0000ff", "blit 0,0,3,3 <- 3,3,6,6"}));
}

// A rectangle whose pixels saturate (infinite, or past the int's range) is
// drawn to a bounded edge: its corners stay representable, so the device's
// right, bottom, width and height do not overflow.
TEST_F(RenderContextDrawing, RectanglesFarOffAreBoundedToARepresentableEdge) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::string edge = std::to_string(1 << 28);
  const std::string inside = std::to_string((1 << 28) - 1);
  // What the painter is given: x, y, width, height.
  const struct {
    Rect rect;
    std::string drawn;
  } cases[] = {
      {{inf, inf, inf, inf}, "rect " + edge + "," + edge + ",0,0"},
      {{-inf, 0, inf, 4}, "rect -" + edge + ",0," + inside + ",4"},
      {{1, 1, 3e9f, 4}, "rect 1,1," + inside + ",4"},
      {{1, 1, 3, 3}, "rect 1,1,3,3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Drawn([&](RenderContext& rc) { rc.Func_DrawUnfilledRectangle(c.rect, kRed); }),
              std::vector<std::string>{c.drawn + " pen ff0000ff"});
  }
  // Text on such a rectangle too: the device lays it out in that width.
  EXPECT_EQ(Drawn([&](RenderContext& rc) { rc.Func_DrawText("far", {inf, inf, inf, inf}, kRed, kGreen, nullptr); }),
            std::vector<std::string>{"text " + edge + "," + edge + ",0,0 'far' pen ff0000ff"});
}

TEST_F(RenderContextDrawing, ClearFillsTheWholeAreaWithoutAlpha) {
  EXPECT_EQ(Drawn([](RenderContext& c) { c.Func_Clear(Color(1, 2, 3, 4)); }),
            std::vector<std::string>{"fill 01020304"});
}

// Opaque rectangles are one painter rectangle; translucent fills go through
// the tinted 1 × 1 image, translucent outlines as four bands of it.
TEST_F(RenderContextDrawing, RectanglesAndTheirTranslucentForms) {
  const Rect r(10, 20, 30, 40);
  const struct {
    const char* name;
    void (*draw)(RenderContext&, const Rect&);
    std::vector<std::string> expected;
  } cases[] = {
      {"two opaque colours", [](RenderContext& c, const Rect& r) { c.Func_DrawRectangle(r, kRed, kGreen); },
       {"rect 10,20,30,40 pen ff0000ff brush 00ff00ff"}},
      {"opaque fill", [](RenderContext& c, const Rect& r) { c.Func_DrawFilledRectangle(r, kGreen); },
       {"rect 10,20,30,40 pen 00ff00ff brush 00ff00ff"}},
      {"opaque outline", [](RenderContext& c, const Rect& r) { c.Func_DrawUnfilledRectangle(r, kRed); },
       {"rect 10,20,30,40 pen ff0000ff"}},
      {"translucent fill", [](RenderContext& c, const Rect& r) { c.Func_DrawFilledRectangle(r, kHalfBlue); },
       {"image 10,20,30,40 <- 0,0,1,1 of 1x1"}},
      {"translucent inside", [](RenderContext& c, const Rect& r) { c.Func_DrawRectangle(r, kRed, kHalfBlue); },
       {"image 11,21,28,38 <- 0,0,1,1 of 1x1", "rect 10,20,30,40 pen ff0000ff"}},
      {"translucent outline", [](RenderContext& c, const Rect& r) { c.Func_DrawRectangle(r, kHalfBlue, kHalfBlue); },
       {"image 11,21,28,38 <- 0,0,1,1 of 1x1", "image 10,20,30,1 <- 0,0,1,1 of 1x1",
        "image 10,21,1,38 <- 0,0,1,1 of 1x1", "image 39,21,1,38 <- 0,0,1,1 of 1x1",
        "image 10,59,30,1 <- 0,0,1,1 of 1x1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Drawn([&](RenderContext& context) { c.draw(context, r); }), c.expected) << c.name;
  }
  // The last case: the inside and the bands cover every pixel of the
  // rectangle exactly once.
  std::vector<int> cover(30 * 40, 0);
  for (const std::string& call : last.calls) {
    int x, y, w, h;
    ASSERT_EQ(std::sscanf(call.c_str(), "image %d,%d,%d,%d", &x, &y, &w, &h), 4);
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) ++cover[(j - 20) * 30 + (i - 10)];
  }
  for (int count : cover) ASSERT_EQ(count, 1);
  // The image drawn is the tint itself: white modulated by it.
  EXPECT_EQ(Hex(last.firstPixels[1]), "0000ff80");
}

// Each translucent colour is drawn with the white image tinted once; the
// same colour again draws the same derived image.
TEST_F(RenderContextDrawing, ATranslucentColourIsTintedOnceAndFoundAgain) {
  const Color other(200, 100, 50, 10);
  Drawn([&](RenderContext& c) {
    c.Func_DrawFilledRectangle({0, 0, 4, 4}, kHalfBlue);
    c.Func_DrawFilledRectangle({4, 4, 4, 4}, other);
    c.Func_DrawFilledRectangle({8, 8, 4, 4}, kHalfBlue);
  });
  ASSERT_EQ(last.images.size(), 3u);
  EXPECT_EQ(last.images[0], last.images[2]);
  EXPECT_NE(last.images[0], last.images[1]);
  EXPECT_EQ(Hex(last.firstPixels[1]), "c864320a");
}

// Ellipses and polygons hand their colours to the painter as they are (GDI
// draws them opaque); the one-colour forms are the two-colour ones.
TEST_F(RenderContextDrawing, EllipsesAndPolygonsIgnoreAlpha) {
  const Color clearRed(255, 0, 0, 0), clearBlue(0, 0, 255, 0);
  const Points triangle{{0, 0}, {8, 0}, {0, 8}};
  EXPECT_EQ(Drawn([&](RenderContext& c) {
              c.Func_DrawEllipse({1, 2, 8, 6}, clearRed, clearBlue);
              c.Func_DrawFilledEllipse({1, 2, 8, 6}, clearBlue);
              c.Func_DrawUnfilledEllipse({1, 2, 8, 6}, clearRed);
              c.Func_DrawPolygon(triangle, clearRed, clearBlue);
              c.Func_DrawFilledPolygon(triangle, clearBlue);
              c.Func_DrawUnfilledPolygon(triangle, clearRed);
              c.Func_Draw3DPolygon(Points3D{{0, 0, 5}, {8, 0, 6}, {0, 8, 7}}, clearRed, clearBlue);
            }),
            (std::vector<std::string>{
                "ellipse 1,2,8,6 pen ff000000 brush 0000ff00", "ellipse 1,2,8,6 pen 0000ff00 brush 0000ff00",
                "ellipse 1,2,8,6 pen ff000000", "polygon 0,0 8,0 0,8 pen ff000000 brush 0000ff00",
                "polygon 0,0 8,0 0,8 pen 0000ff00 brush 0000ff00", "polygon 0,0 8,0 0,8 pen ff000000",
                "polygon 0,0 8,0 0,8 pen ff000000 brush 0000ff00"}));
}

TEST_F(RenderContextDrawing, PathsDrawTheirLinesOrTheirPairs) {
  const struct {
    Points points;
    bool segments;
    std::vector<std::string> lines;
  } cases[] = {
      {{}, false, {}},
      {{{1, 1}}, false, {}},
      {{{1, 1}}, true, {}},
      {{{1, 1}, {2, 2}, {3, 1}}, false, {"line 1,1 2,2", "line 2,2 3,1"}},
      {{{1, 1}, {2, 2}, {3, 1}, {4, 4}}, true, {"line 1,1 2,2", "line 3,1 4,4"}},
      {{{1, 1}, {2, 2}, {3, 1}, {4, 4}, {5, 5}}, true, {"line 1,1 2,2", "line 3,1 4,4"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected;
    for (const std::string& line : c.lines) expected.push_back(line + " pen ff0000ff");
    EXPECT_EQ(Drawn([&](RenderContext& context) { context.Func_DrawPath(c.points, kRed, c.segments); }), expected)
        << c.points.size() << " " << c.segments;
  }
  EXPECT_EQ(Drawn([](RenderContext& c) {
              c.Func_DrawLine({1, 2}, {3, 4}, kRed);
              c.Func_Draw3DLine({1, 2, 9}, {3, 4, -9}, kRed);
              c.Func_Draw3DPath(Points3D{{3, 4, 0}, {3, 4, 1}, {3, 4, 2}}, kRed, false);
            }),
            (std::vector<std::string>{"line 1,2 3,4 pen ff0000ff", "line 1,2 3,4 pen ff0000ff",
                                      "line 3,4 3,4 pen ff0000ff", "line 3,4 3,4 pen ff0000ff"}));
}

// 15 to 100 points by the control polygon's length and the larger scaling.
TEST_F(RenderContextDrawing, BezierCurvesTakeTheirPointCountFromLengthAndScaling) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float scaling, length;
    int count;
  } counts[] = {{1, 0, 15}, {1, 450, 15}, {1, 451, 16}, {1, 1200, 40}, {2, 1200, 80}, {4, 1200, 100},
                {1, 1e30f, 100}, {nan, 10, 15}, {1, nan, 15}, {inf, 1, 100}, {-inf, 1, 15}, {inf, 0, 15}};
  for (const auto& c : counts)
    EXPECT_EQ(RenderContext::BezierPointCount(c.scaling, c.length), c.count) << c.scaling << " " << c.length;

  const auto lines = [&](Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3) {
    return Drawn([&](RenderContext& c) { c.Func_DrawBezier(p0, p1, p2, p3, kRed); });
  };
  // Four equal points: 15 points on the one pixel.
  EXPECT_EQ(lines({5, 5}, {5, 5}, {5, 5}, {5, 5}), std::vector<std::string>(14, "line 5,5 5,5 pen ff0000ff"));
  // A control polygon of 1200 units: 40 points, 80 at scaling 2, 100 at most.
  EXPECT_EQ(lines({0, 0}, {400, 0}, {800, 0}, {1200, 0}).size(), 39u);
  context->Set_Scaling({1, 2, 1});
  const std::vector<std::string> doubled = lines({0, 0}, {400, 0}, {800, 0}, {1200, 0});
  ASSERT_EQ(doubled.size(), 79u);
  EXPECT_EQ(doubled.front().substr(0, 9), "line 0,0 ");
  EXPECT_EQ(doubled.back(), "line 1184,0 1200,0 pen ff0000ff");
  context->Set_Scaling({4, 1, 1});
  EXPECT_EQ(lines({0, 0}, {400, 0}, {800, 0}, {1200, 0}).size(), 99u);
  context->Set_Scaling({1, 1, 1});
  EXPECT_EQ(lines({0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}).size(), 99u);
}

// Draw3DBezier draws `count` points; fewer than 2 draw nothing (1 would
// divide by zero, a negative count would ask for a huge buffer).
TEST_F(RenderContextDrawing, Draw3DBezierCountsBelowTwoDrawNothing) {
  const struct {
    int count;
    std::vector<std::string> lines;
  } cases[] = {
      {std::numeric_limits<int>::min(), {}},
      {-1, {}},
      {0, {}},
      {1, {}},
      {2, {"line 0,0 8,0 pen ff0000ff"}},
      {3, {"line 0,0 4,3 pen ff0000ff", "line 4,3 8,0 pen ff0000ff"}},
  };
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(Drawn([&](RenderContext& context) {
                context.Func_Draw3DBezier({0, 0, 1}, {0, 4, 2}, {8, 4, 3}, {8, 0, 4}, c.count, kRed);
              }),
              c.lines)
        << c.count;
    EXPECT_EQ(log.Count(), 0u);
  }
}

// More points than the curve's control polygon has pixels (and than 256)
// are cut to that with a Warning before the point buffer grows.
TEST_F(RenderContextDrawing, Draw3DBezierCutsCountsNoPixelShows) {
  const struct {
    int count;
    Vector3 end;
    std::size_t lines;
    const char* warning;
  } cases[] = {
      {1000000, {8, 0, 4}, 255u, "Draw3DBezier: 1000000 points cut to 256, as many as its length in pixels shows"},
      {1000000, {1000, 0, 4}, 1005u, "Draw3DBezier: 1000000 points cut to 1006, as many as its length in pixels shows"},
      {300, {1000, 0, 4}, 299u, nullptr},
  };
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(Drawn([&](RenderContext& context) {
                context.Func_Draw3DBezier({0, 0, 1}, {0, 4, 2}, {8, 4, 3}, c.end, c.count, kRed);
              }).size(),
              c.lines)
        << c.count;
    if (c.warning) {
      EXPECT_EQ(log.Messages(), std::vector<std::string>{c.warning});
      EXPECT_TRUE(log.Has(TAV::Level::Warning, c.warning));
    } else {
      EXPECT_EQ(log.Count(), 0u);
    }
  }
}

TEST_F(RenderContextDrawing, ImagesDrawTheirSourceFractionOntoTheDestination) {
  TAV::StrongPtr<Root::Image> image = GUI::Func_CreateImage(4, 2, Color(10, 20, 30, 255), true);
  EXPECT_EQ(Drawn([&](RenderContext& c) {
              c.Func_DrawImage(image, {1, 2, 8, 4}, Color(255, 255, 255, 255), {0, 0, 1, 1});
              c.Func_DrawImage(image, {1, 2, 4, 4}, Color(255, 255, 255, 255), {0.5f, 0, 0.5f, 1});
              c.Func_DrawImage(image, {0, 0, 2, 2}, Color(255, 255, 255, 255), {0, 0.5f, 0.25f, 0.5f});
              c.Func_DrawImage(nullptr, {0, 0, 2, 2}, Color(255, 255, 255, 255), {0, 0, 1, 1});
            }),
            (std::vector<std::string>{"image 1,2,8,4 <- 0,0,4,2 of 4x2", "image 1,2,4,4 <- 2,0,2,2 of 4x2",
                                      "image 0,0,2,2 <- 0,1,1,1 of 4x2"}));
  // Untinted, the image itself is drawn.
  EXPECT_EQ(Hex(last.firstPixels[0]), "0a141eff");
  // Tinted, its derived image.
  Drawn([&](RenderContext& c) { c.Func_DrawImage(image, {0, 0, 4, 2}, Color(255, 0, 255, 128), {0, 0, 1, 1}); });
  EXPECT_EQ(Hex(last.firstPixels[0]), "0a001e80");
  // An image without a GUI format draws nothing.
  LogCapture log;
  EXPECT_EQ(Drawn([&](RenderContext& c) {
              c.Func_DrawImage(Root::Image::Func__New(), {0, 0, 4, 2}, Color(255, 255, 255, 255), {0, 0, 1, 1});
            }),
            std::vector<std::string>());
}

TEST_F(RenderContextDrawing, TextIsDrawnAndMeasuredInApiUnits) {
  EXPECT_EQ(Drawn([](RenderContext& c) { c.Func_DrawText("Hello", {1, 2, 30, 10}, kRed, kGreen, nullptr); }),
            std::vector<std::string>{"text 1,2,30,10 'Hello' pen ff0000ff"});
  // At 144 DPI the measured pixels come back as two thirds; the wrap width
  // goes to the painter as it is.
  Root::SystemInfo::Set_Dpi(144);
  Vector2 size;
  EXPECT_EQ(Drawn([&](RenderContext& c) { size = c.Func_GetTextDimensions("Hello", nullptr, 50); }),
            std::vector<std::string>{"measure 'Hello' 50"});
  EXPECT_EQ(size, Vector2(20, 8));
}

// A font resource's toolkit font is selected for the text that names it.
TEST_F(RenderContextDrawing, AFontSelectsItsToolkitFont) {
  TAV::StrongPtr<Root::Font> font = Root::Font::Func__New();
  font->m_Parameters = Root::FontParameters("DejaVu Sans", 12, 0.f, false, false);
  TAV::StrongPtr<GUI::RFFont> format = GUI::RFFont::Func__New();
  font->Func__Add_Formats(format);
  ASSERT_EQ(format->Func_Import(Root::RFNull::Func__New()), 1);
  format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  Drawn([&](RenderContext& c) {
    c.Func_DrawText("a", {0, 0, 10, 10}, kRed, kGreen, font);
    c.Func_GetTextDimensions("a", font, 0);
  });
  ASSERT_EQ(last.fonts.size(), 2u);
  ASSERT_NE(last.fonts[0], nullptr);
  EXPECT_EQ(last.fonts[0], last.fonts[1]);
  EXPECT_EQ(last.fonts[0], format->GetFont());
}

// A copy made while a context draws belongs to no paint cycle: it starts
// idle, whether cloned, copied or overwritten, and takes everything else.
TEST_F(RenderContextDrawing, ACopyStartsIdle) {
  TAV::StrongPtr<GUI::Control> parent = GUI::Control::Func__New();
  context = RenderContext::Func__New2(parent);
  context->Set_Scaling({2, 3, 4});
  TAV::StrongPtr<RenderContext> target = RenderContext::Func__New();
  RecordingPainter painter, targetPainter;
  GUI::DrawingScope scope(context, painter);
  GUI::DrawingScope targetScope(target, targetPainter);
  TAV::StrongPtr<RenderContext> clone = context->Func__Clone();
  RenderContext copy(*context);
  target->Overwrite(context);
  EXPECT_EQ(clone->GetPainter(), nullptr);
  EXPECT_EQ(copy.GetPainter(), nullptr);
  EXPECT_EQ(target->GetPainter(), &targetPainter);
  for (RenderContext* c : {clone.Ptr(), &copy, target.Ptr()}) {
    EXPECT_EQ(c->Get_Scaling(), Vector3(2, 3, 4));
    EXPECT_EQ(c->Get_Parent().lock(), parent);
  }
  LogCapture log;
  clone->Func_DrawPoint({1, 1}, kRed);
  EXPECT_EQ(log.Messages(), std::vector<std::string>{kIdle});
  EXPECT_TRUE(painter.calls.empty());
}

TEST_F(RenderContextDrawing, TheConstructionFormsAndTheStoredProperties) {
  EXPECT_FALSE(context->Get_Parent().lock());
  EXPECT_EQ(context->Get_Translation(), Vector3(0, 0, 0));
  EXPECT_EQ(context->Get_Scaling(), Vector3(1, 1, 1));
  EXPECT_EQ(context->Get_Rotation(), Root::Vector4(0, 0, 0, 1));
  EXPECT_EQ(context->Get_TextScaling(), Vector2(1, 1));
  TAV::StrongPtr<GUI::Control> parent = GUI::Control::Func__New();
  TAV::StrongPtr<RenderContext> owned = RenderContext::Func__New2(parent);
  EXPECT_EQ(owned->Get_Parent().lock(), parent);
  EXPECT_EQ(owned->GetThis(), owned);
  // Equal until a member differs; nothing is stored.
  TAV::StrongPtr<RenderContext> other = RenderContext::Func__New2(parent);
  EXPECT_TRUE(*owned == *other);
  other->Set_TextScaling({2, 2});
  EXPECT_FALSE(*owned == *other);
  TAV::SerialXMLWrite writer;
  TAV::StrongPtr<TAV::Abstract> stored = other;
  writer.SerializeDynamic("Object", stored);
  EXPECT_EQ(writer.GetText().find("TextScaling"), std::string::npos) << writer.GetText();
}

// The control's render context: compared by object, never stored.
TEST_F(RenderContextDrawing, AControlsRenderContextIsComparedAndNotStored) {
  TAV::StrongPtr<GUI::Control> control = GUI::Control::Func__New();
  TAV::StrongPtr<GUI::Control> other = GUI::Control::Func__New();
  EXPECT_TRUE(*control == *other);
  control->m_RenderContext = RenderContext::Func__New2(control);
  EXPECT_FALSE(*control == *other);
  other->m_RenderContext = control->m_RenderContext;
  EXPECT_TRUE(*control == *other);
  TAV::SerialXMLWrite writer;
  TAV::StrongPtr<TAV::Abstract> stored = control;
  writer.SerializeDynamic("Object", stored);
  EXPECT_EQ(writer.GetText().find("RenderContext"), std::string::npos) << writer.GetText();
}

}  // namespace
}  // namespace tavtest
