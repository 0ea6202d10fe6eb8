/*
 * Checks the theme painter by the pixels it leaves on a small canvas. Expected pictures come from
 * three places: the theme layer drawing the same part directly, the system colours at chosen
 * points, and a golden image for the tabs. Painted runs a drawing on a fresh canvas and Part makes
 * its counterpart, so two surfaces can be compared whole. Wherever pixels are read, the painter
 * has been destroyed first.
 */
#include <gtest/gtest.h>

#include "PaintFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/controls/Themes.h"
#include "toolkit/ThemePainter.h"

namespace {

namespace ui = platform::ui;
using tavtest::PaintCanvas;

constexpr ui::Pixel kWhite = ui::MakePixel(255, 255, 255);

// Takes the colour through gui_color and repacks it as a canvas pixel, so it can be compared with
// what is read from a surface.
ui::Pixel System(ui::SystemColor which) {
  const gui_color c = gui_color::from_system(static_cast<int>(which));
  return ui::MakePixel(c.red, c.green, c.blue);
}

class ThemePainter : public tavtest::PaintFixture {
 protected:
  // What the painter draws on a 20 x 20 canvas.
  template <class Draw>
  ui::Surface Painted(Draw draw, std::int32_t style = 0) {
    PaintCanvas canvas(20, 20);
    auto event = EventOn(canvas);
    {
      // The inner scope ends the painter before the pixels are read, so anything it does on
      // destruction is in the picture.
      gui_theme_painter painter(*event, widget.get(), style);
      draw(painter);
    }
    return canvas.Pixels();
  }
  // The theme's part in a state at (2, 2, 13, 13) as the layer draws it;
  // state 0: nothing.
  ui::Surface Part(int part, int state) {
    PaintCanvas canvas(20, 20);
    // An untouched canvas is the expected picture wherever the painter must draw nothing.
    if (state == 0) return canvas.Pixels();
    const ui::ThemeHandle theme = ui::OpenThemeData(widget->get_handle(), "BUTTON");
    // This rectangle holds edges, while the painter's holds a position and a size: 2 + 13 gives
    // 15.
    const ui::Rect box{2, 2, 15, 15};
    // A partly transparent part lets the parent show through, so the parent's background has to be
    // laid down first for the pictures to match.
    if (ui::IsThemeBackgroundPartiallyTransparent(theme, part, state)) {
      ui::DrawThemeParentBackground(widget->get_handle(), canvas.dc(), &box);
    }
    ui::DrawThemeBackground(theme, canvas.dc(), part, state, box, nullptr);
    ui::CloseThemeData(theme);
    return canvas.Pixels();
  }
};

TEST_F(ThemePainter, ChecksRadiosAndButtonsDrawTheStateOfTheirTable) {
  const gui_rect box{2, 2, 13, 13};
  const struct {
    // The kind is also the theme's part number, which is why it is passed straight to Part.
    int kind;  // 1 button, 2 radio, 3 check
    std::int32_t state, value;
    // For checks and radios each value has a block of four theme states, starting at 1, 5 and, for
    // checks, 9. States 0, 1, 2 and 3 add 0, 3, 1 and 2: a check in state 1 with value 2 gives 9 +
    // 3 = 12. The value counts by its low 16 bits, so 0x10001 acts as 1. Buttons follow their own
    // row, where state 4 gives 5. A state or value outside the table draws nothing.
    int drawn;  // the theme's state; 0 for nothing
  } cases[] = {
      {3, 0, 0, 1},  {3, 2, 1, 6},  {3, 1, 1, 8},  {3, 3, 2, 11}, {3, 1, 2, 12},
      {3, 4, 1, 0},  {3, 0, 3, 0},  {3, -1, 0, 0}, {3, 2, 0x10001, 6},
      {2, 0, 1, 5},  {2, 3, 0, 3},  {2, 1, 1, 8},  {2, 0, 2, 0}, {2, 4, 0, 0}, {2, 0, 0x20000, 1},
      {1, 0, 0, 1},  {1, 1, 0, 4},  {1, 2, 0, 2},  {1, 3, 0, 3}, {1, 4, 0, 5}, {1, 5, 0, 0},
  };
  // If these states looked alike, the comparisons below could pass with the wrong state drawn.
  ASSERT_NE(Part(3, 5).pixels, Part(3, 6).pixels);
  ASSERT_NE(Part(2, 1).pixels, Part(2, 5).pixels);
  for (const auto& c : cases) {
    const ui::Surface painted = Painted([&](gui_theme_painter& p) {
      if (c.kind == 1) p.draw_button(box, c.state);
      if (c.kind == 2) p.draw_radio(box, c.state, c.value);
      if (c.kind == 3) p.draw_check(box, c.state, c.value);
    });
    EXPECT_EQ(painted.pixels, Part(c.kind, c.drawn).pixels)
        << "kind " << c.kind << " state " << c.state << " value " << std::hex << c.value;
  }
}

TEST_F(ThemePainter, FacesSelectionsAndRaisedFramesUseTheSystemColours) {
  const ui::Surface face = Painted([](gui_theme_painter& p) { p.fill_face({1, 1, 5, 5}); });
  EXPECT_EQ(face.At(1, 1), System(ui::SystemColor::ButtonFace));
  // Five pixels from 1 reach up to and including 5, so 6 is the first one left white.
  EXPECT_EQ(face.At(5, 5), System(ui::SystemColor::ButtonFace));
  EXPECT_EQ(face.At(6, 6), kWhite);
  const ui::Surface selection = Painted([](gui_theme_painter& p) { p.fill_selection({1, 1, 5, 5}); });
  EXPECT_EQ(selection.At(3, 3), System(ui::SystemColor::Highlight));
  const ui::Surface frame = Painted([](gui_theme_painter& p) { p.draw_raised_frame({1, 1, 8, 6}); });
  const ui::Pixel light = System(ui::SystemColor::ButtonHighlight), dark = System(ui::SystemColor::ButtonShadow);
  // The frame spans x 1 to 8 and y 1 to 6: light on the left and top, dark on the right and
  // bottom, with the inside left as it was.
  EXPECT_EQ(frame.At(1, 3), light);
  EXPECT_EQ(frame.At(4, 1), light);
  EXPECT_EQ(frame.At(8, 3), dark);
  EXPECT_EQ(frame.At(4, 6), dark);
  EXPECT_EQ(frame.At(4, 3), kWhite);
}

TEST_F(ThemePainter, AnUnselectedTabLosesTwoPixelsOnItsOuterSide) {
  PaintCanvas canvas(64, 40);
  auto event = EventOn(canvas);
  {
    gui_theme_painter painter(*event, nullptr, 0);
    // The rectangle covers rows 10 to 29. For side 1 the top is the outer side: rows 10 and 11
    // stay empty and the light line moves down to row 12, while the inner edge still reaches row
    // 29.
    painter.draw_tab({10, 10, 50, 20}, 0, 1);
  }
  const ui::Surface pixels = canvas.Pixels();
  const ui::Pixel face = System(ui::SystemColor::ButtonFace);
  // Starts and stops one column inside the tab, which spans 10 to 59, to keep clear of its ends.
  for (int x = 11; x < 59; ++x) {
    EXPECT_EQ(pixels.At(x, 11), kWhite) << x;
    EXPECT_EQ(pixels.At(x, 12), System(ui::SystemColor::ButtonHighlight)) << x;
    EXPECT_EQ(pixels.At(x, 20), face) << x;
    EXPECT_EQ(pixels.At(x, 29), System(ui::SystemColor::ButtonHighlight)) << x;
    EXPECT_EQ(pixels.At(x, 30), kWhite) << x;
  }
}

// Every side, unselected (top row) and selected (bottom row), on a white page.
TEST_F(ThemePainter, TabLinesMatchTheirGoldenImage) {
  PaintCanvas canvas(100, 50);
  auto event = EventOn(canvas);
  {
    gui_theme_painter painter(*event, widget.get(), 0);
    for (int state : {0, 3}) {
      // A step of 24 leaves 4 pixels between tabs of 20; the last column ends at 94 and the lower
      // row at 46, inside the 100 x 50 canvas.
      for (int side = 0; side < 4; ++side) painter.draw_tab({2 + side * 24, 2 + (state ? 24 : 0), 20, 20}, state, side);
    }
  }
  EXPECT_TRUE(tavtest::MatchesGolden("theme-tabs", canvas.Pixels()));
}

TEST_F(ThemePainter, TheCheckBoxIsThirteenPixelsSquareAndOnlyNegativeStylesDrawTheCustomLook) {
  PaintCanvas canvas(4, 4);
  auto event = EventOn(canvas);
  gui_theme_painter painter(*event, widget.get(), 0);
  EXPECT_EQ(painter.get_check_size(), gui_size(13, 13));
  const gui_rect box{2, 2, 13, 13};
  // State 0 with value 1 is theme state 5, the picture both comparisons below refer to.
  const auto check = [&](gui_theme_painter& p) { p.draw_check(box, 0, 1); };
  EXPECT_EQ(Painted(check, 5).pixels, Part(3, 5).pixels);
  EXPECT_NE(Painted(check, gui_style::custom).pixels, Part(3, 5).pixels);
}

}  // namespace
