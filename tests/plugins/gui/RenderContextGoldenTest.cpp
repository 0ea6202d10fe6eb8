// GUI.RenderContext drawing through the real toolkit painter onto a headless
// bitmap, compared with golden images at 96 and 144 DPI: opaque and
// translucent rectangles, an ellipse and a polygon given transparent colours,
// a path and a Bezier curve, an image tinted and an image's right half, and
// text cut with its ellipsis (DejaVu Sans, the widget's font); an image
// atlas's item drawn from its two sections.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include "GUIAPIFixture.h"
#include "PaintFixture.h"
#include "model/system/SystemInfo.h"
#include "platform/kit/Golden.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/gui/image/RFImageList.h"
#include "plugins/gui/render/RenderContext.h"
#include "toolkit/Painter.h"

namespace tavtest {
namespace {

using GUI::RenderContext;
using Root::Color;

// The toolkit's paint fixture (a widget with DejaVu Sans at 12 pixels on the
// headless window system) run inside a registry test.
class PaintHost : public PaintFixture {
 public:
  void TestBody() override {}
  void Begin() { SetUp(); }
  void End() { TearDown(); }
  using PaintFixture::EventOn;
};

class RenderContextGolden : public GUIAPI {
 protected:
  void SetUp() override {
    GUIAPI::SetUp();
    mPaint = std::make_unique<PaintHost>();
    mPaint->Begin();
  }
  void TearDown() override {
    mPaint->End();
    mPaint.reset();
    GUIAPI::TearDown();
  }

  // What `draw` paints in one Draw event on a white bitmap of the size in
  // API units at the DPI.
  platform::ui::Surface Painted(int width, int height, int dpi, const std::function<void(RenderContext&)>& draw) {
    Root::SystemInfo::Set_Dpi(dpi);
    PaintCanvas canvas(width * dpi / 96, height * dpi / 96);
    std::unique_ptr<gui_paint_event> event = mPaint->EventOn(canvas);
    {
      gui_painter painter(*event);
      TAV::StrongPtr<RenderContext> context = RenderContext::Func__New();
      GUI::DrawingScope scope(context, painter);
      draw(*context);
    }
    return canvas.Pixels();
  }

  std::unique_ptr<PaintHost> mPaint;
};

// A 4 × 4 image, red on the left half and blue on the right.
TAV::StrongPtr<Root::Image> HalvedImage() {
  TAV::StrongPtr<Root::Image> image = GUI::Func_CreateImage(4, 4, Color(255, 0, 0, 255), true);
  auto* format = dynamic_cast<GUI::RFImage*>(image->Get_RFImage().lock().Ptr());
  EXPECT_TRUE(format);
  if (!format) return image;
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 4; ++x) format->Func_SetPixel(x, y, Color(0, 0, 255, 255));
  return image;
}

void Scene(RenderContext& c, const TAV::StrongPtr<Root::Image>& image) {
  const Color black(0, 0, 0, 255), white(255, 255, 255, 255);
  c.Func_DrawRectangle({4, 4, 24, 16}, black, Color(255, 0, 0, 255));
  c.Func_DrawRectangle({16, 12, 24, 16}, Color(0, 0, 255, 128), Color(0, 160, 0, 96));
  c.Func_DrawUnfilledRectangle({2, 2, 42, 30}, Color(255, 0, 255, 100));
  c.Func_DrawEllipse({48, 4, 24, 16}, Color(0, 0, 0, 0), Color(255, 200, 0, 0));
  c.Func_DrawPolygon(RenderContext::Points{{76, 20}, {88, 4}, {100, 20}}, black, Color(0, 200, 200, 10));
  c.Func_DrawPath(RenderContext::Points{{4, 40}, {20, 48}, {36, 40}}, Color(200, 0, 0, 255), false);
  c.Func_DrawBezier({44, 48}, {52, 28}, {64, 64}, {72, 40}, Color(0, 0, 200, 255));
  c.Func_DrawImage(image, {80, 32, 16, 16}, Color(255, 255, 0, 255), {0, 0, 1, 1});
  c.Func_DrawImage(image, {100, 32, 8, 16}, white, {0.5f, 0, 0.5f, 1});
  c.Func_DrawText("Render context text", {4, 56, 64, 16}, black, white, nullptr);
}

TEST_F(RenderContextGolden, TheSceneAt96And144Dpi) {
  const TAV::StrongPtr<Root::Image> image = HalvedImage();
  EXPECT_TRUE(MatchesGolden("render-context-96", Painted(112, 76, 96, [&](RenderContext& c) { Scene(c, image); })));
  EXPECT_TRUE(MatchesGolden("render-context-144", Painted(112, 76, 144, [&](RenderContext& c) { Scene(c, image); })));
}

// Clear fills the widget's whole area; a blit copies a part of the surface.
TEST_F(RenderContextGolden, ClearAndBlit) {
  const platform::ui::Surface surface = Painted(16, 8, 96, [](RenderContext& c) {
    c.Func_Clear(Color(0, 0, 255, 0));
    c.Func_DrawRectangle({0, 0, 4, 4}, Color(255, 0, 0, 255), Color(255, 0, 0, 255));
    c.Func_Blit({8, 4, 4, 4}, {0, 0, 4, 4});
  });
  EXPECT_EQ(surface.At(1, 1), platform::ui::MakePixel(255, 0, 0));
  EXPECT_EQ(surface.At(9, 5), platform::ui::MakePixel(255, 0, 0));
  EXPECT_EQ(surface.At(5, 5), platform::ui::MakePixel(0, 0, 255));
}

// Rectangles a script places far off or makes infinite reach the device
// (text layout, ellipse, rectangle, image) without an overflow and leave the
// surface as it was.
TEST_F(RenderContextGolden, FarOffRectanglesDrawNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  const TAV::StrongPtr<Root::Image> image = HalvedImage();
  const Color red(255, 0, 0, 255);
  for (const Root::Rect& far : {Root::Rect(inf, inf, inf, inf), Root::Rect(-inf, -inf, inf, inf),
                                Root::Rect(3e9f, 3e9f, 3e9f, 3e9f), Root::Rect(-3e9f, 1, 6e9f, -3e9f)}) {
    const platform::ui::Surface surface = Painted(16, 8, 96, [&](RenderContext& c) {
      c.Func_Clear(Color(0, 0, 255, 255));
      c.Func_DrawText("far", far, red, red, nullptr);
      c.Func_DrawEllipse(far, red, red);
      c.Func_DrawRectangle(far, red, Color(255, 0, 0, 128));
      c.Func_DrawImage(image, far, red, {0, 0, 1, 1});
    });
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{4, 2}, std::pair{8, 4}})
      EXPECT_EQ(surface.At(x, y), platform::ui::MakePixel(0, 0, 255)) << far.m_X << " " << x << "," << y;
  }
}

// A 10 × 6 picture (red on the left, blue on the right, a yellow top row)
// cut by a limit of 8 with a padding of 1 into a 6 × 6 and a 4 × 6 section,
// each placed with its rings: the item drawn from them shows the picture
// whole, once enlarged and once smaller with a half-transparent green tint.
TEST_F(RenderContextGolden, AnAtlasItemDrawnFromItsSections) {
  TAV::StrongPtr<Root::Image> picture = GUI::Func_CreateImage(10, 6, Color(255, 0, 0, 255), true);
  auto* format = dynamic_cast<GUI::RFImage*>(picture->Get_RFImage().lock().Ptr());
  ASSERT_TRUE(format);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x)
      format->Func_SetPixel(x, y, y == 0 ? Color(255, 220, 0, 255) : x < 5 ? Color(220, 0, 0, 255) : Color(0, 0, 220, 255));
  TAV::StrongPtr<Root::ImageList> list = Root::ImageList::Func__New();
  list->m_Padding = 1;
  list->m_MaximumDimension = 8;
  TAV::StrongPtr<GUI::RFImageList> images = GUI::RFImageList::Func__New();
  images->Func__Add_Images(picture);
  list->Func__Add_Formats(images);
  TAV::StrongPtr<GUI::RFImageAtlas> atlas = GUI::RFImageAtlas::Func__New();
  list->Func__Add_Formats(atlas);
  ASSERT_EQ(atlas->Func_Import(images), 1);
  ASSERT_EQ(atlas->m_Items[0].m_Sections.size(), 2);
  const platform::ui::Surface surface = Painted(104, 60, 96, [&](RenderContext& c) {
    c.Func_Clear(Color(255, 255, 255, 255));
    atlas->Func_DrawItem(c.GetThis(), 0, {4, 4, 60, 36}, Color(255, 255, 255, 255));
    atlas->Func_DrawItem(c.GetThis(), 0, {72, 8, 20, 12}, Color(0, 255, 0, 128));
  });
  EXPECT_TRUE(MatchesGolden("image_atlas_item", surface));
}

}  // namespace
}  // namespace tavtest
