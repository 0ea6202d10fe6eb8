/*
 * Checks what gui_theme_painter draws in the custom style: backgrounds, buttons, check boxes,
 * radio buttons, tabs, selections and frames. The tests hand a drawing lambda to Painted, which
 * runs it on a new white canvas and returns the pixels, so undrawn pixels stay white. Expected
 * colours are taken from the system colours, from a widget's own properties or from a skin set for
 * it. Skins are kept by gui_theme outside the test, so the fixture notes each widget that got one
 * and clears it afterwards. The closing tests compare whole pictures, before and after a skin
 * change and with golden images.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PaintFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/SystemValues.h"
#include "toolkit/Image.h"
#include "toolkit/Theme.h"
#include "toolkit/ThemePainter.h"

namespace {

namespace ui = platform::ui;
using tavtest::PaintCanvas;
using tavtest::TestWidget;

constexpr ui::Pixel kWhite = ui::MakePixel(255, 255, 255);
constexpr ui::Pixel kBlack = ui::MakePixel(0, 0, 0);

ui::Pixel PixelOf(gui_color c) { return ui::MakePixel(c.red, c.green, c.blue); }
ui::Pixel System(ui::SystemColor which) { return PixelOf(gui_color::from_system(static_cast<int>(which))); }

const ui::Pixel kFace = System(ui::SystemColor::ButtonFace);
const ui::Pixel kShadow = System(ui::SystemColor::ButtonShadow);
const ui::Pixel kLight = System(ui::SystemColor::ButtonHighlight);
const ui::Pixel kWindow = System(ui::SystemColor::Window);
const ui::Pixel kGray = System(ui::SystemColor::GrayText);

// A notebook's tab colours, as the notebook widget will answer them.
class TabbedWidget : public TestWidget, public gui_tab_colors_source {
 public:
  TabbedWidget() : TestWidget(gui_type::notebook) {}
  gui_tab_colors get_tab_colors() const override { return colors; }
  // Four different colours, so that a pixel tells which entry it came from: in the order written,
  // the fill of a plain tab, the fill of the selected one, the light edges and the dark edges.
  gui_tab_colors colors{{10, 20, 30}, {40, 50, 60}, {200, 0, 0}, {0, 0, 200}};
};

class CustomLook : public tavtest::PaintFixture {
 protected:
  void TearDown() override {
    // The skins belong to gui_theme and not to the fixture, so one left behind would still be
    // there for later tests. The list can hold nullptr too, which stands for a skin set without a
    // widget.
    for (const gui_widget* w : skinned) gui_theme::clear_widget_skin(w);
    PaintFixture::TearDown();
  }
  // What the custom look draws for the widget on a white canvas.
  template <class Draw>
  ui::Surface Painted(int width, int height, gui_widget* on, Draw draw) {
    PaintCanvas canvas(width, height);
    gui_paint_event event(on, gui_rect());
    event.set_dc(canvas.dc());
    {
      // The inner block ends the painter before the pixels are read, so that the picture returned
      // is complete whatever the painter does on destruction.
      gui_theme_painter painter(event, on, gui_style::custom);
      draw(painter);
    }
    return canvas.Pixels();
  }
  template <class Draw>
  ui::Surface Painted(Draw draw) {
    return Painted(20, 20, widget.get(), draw);
  }
  // A skin for the widget alone, with images of one colour in the slots given.
  void Skin(const gui_widget* w, gui_skin skin) {
    gui_theme::set_widget_skin(w, std::move(skin));
    skinned.push_back(w);
  }
  // Builds an image of three bytes a pixel, packed without gaps, so pixel 3 starts at byte 9. The
  // fixture keeps the image and the skins hold bare pointers to it; it must live as long as they
  // are in use.
  gui_image* Solid(int width, int height, gui_color color) {
    auto image = std::make_unique<gui_image>(width, height, gui_image_format::rgb);
    for (int i = 0; i < width * height; ++i) {
      image->get_data()[i * 3] = color.red;
      image->get_data()[i * 3 + 1] = color.green;
      image->get_data()[i * 3 + 2] = color.blue;
    }
    images.push_back(std::move(image));
    return images.back().get();
  }

  std::vector<const gui_widget*> skinned;
  std::vector<std::unique_ptr<gui_image>> images;
};

// The order of precedence: a style property beats the widget's own background, which beats the
// default. The default depends on the type: a button takes the skin's background colour, while a
// label ignores the skin set here and takes the system's button face.
TEST_F(CustomLook, BackgroundsTakeTheStyleColourThenTheOwnColourThenTheSkinOrFace) {
  const gui_color own(1, 100, 1), styled(2, 2, 200), skinColor(150, 3, 3);
  struct Case {
    std::int32_t type;
    bool own, style;
    gui_color expected;
  };
  const Case cases[] = {
      {gui_type::button, true, true, styled},     {gui_type::button, true, false, own},
      {gui_type::button, false, false, skinColor}, {gui_type::button, false, true, styled},
      {gui_type::label, true, true, styled},      {gui_type::label, true, false, own},
      {gui_type::label, false, false, gui_color::from_system(static_cast<int>(ui::SystemColor::ButtonFace))},
  };
  for (const Case& c : cases) {
    TestWidget w(c.type);
    gui_skin skin = gui_application::instance()->get_theme().get_button_skin(nullptr);
    skin.background_color = skinColor;
    Skin(&w, skin);
    if (c.own) w.set_background(own);
    if (c.style) w.set_properties({{"background-color", styled}});
    // The rectangle is position and size, covering pixels 2 to 11 each way: (11, 11) is the last
    // one filled and (12, 12) the first left white.
    const ui::Surface pixels = Painted(20, 20, &w, [](gui_theme_painter& p) { p.fill_face({2, 2, 10, 10}); });
    EXPECT_EQ(pixels.At(2, 2), PixelOf(c.expected)) << c.type << " " << c.own << c.style;
    EXPECT_EQ(pixels.At(11, 11), PixelOf(c.expected)) << c.type << " " << c.own << c.style;
    EXPECT_EQ(pixels.At(12, 12), kWhite);
  }
}

TEST_F(CustomLook, ButtonFacesDrawTheirStatesWithoutImages) {
  TestWidget button(gui_type::button);
  const gui_rect r{2, 2, 16, 14};
  // Hover: the two-pixel dark outline of (3, 3, 15, 13) and light lines along
  // the top and left of (3, 3, 13, 11).
  const ui::Surface hover = Painted(20, 20, &button, [&](gui_theme_painter& p) { p.draw_button(r, state_hover); });
  EXPECT_EQ(hover.At(2, 2), kFace);
  for (int x = 4; x <= 15; ++x) EXPECT_EQ(hover.At(x, 3), kLight) << x;
  for (int y = 4; y <= 13; ++y) EXPECT_EQ(hover.At(3, y), kLight) << y;
  EXPECT_EQ(hover.At(17, 9), kShadow);
  EXPECT_EQ(hover.At(9, 15), kShadow);
  EXPECT_EQ(hover.At(9, 9), kFace);
  // Any other state: the raised frame of the whole rectangle.
  const ui::Surface raised = Painted(20, 20, &button, [&](gui_theme_painter& p) { p.draw_button(r, 7); });
  for (int y = 2; y <= 14; ++y) EXPECT_EQ(raised.At(2, y), kLight) << y;
  for (int x = 2; x <= 16; ++x) EXPECT_EQ(raised.At(x, 2), kLight) << x;
  for (int y = 3; y <= 15; ++y) EXPECT_EQ(raised.At(17, y), kShadow) << y;
  for (int x = 3; x <= 17; ++x) EXPECT_EQ(raised.At(x, 15), kShadow) << x;
  EXPECT_EQ(raised.At(9, 9), kFace);
  EXPECT_EQ(raised.At(18, 16), kWhite);
  // Pressed: the sunken frame; disabled: a grey outline.
  const ui::Surface pressed = Painted(20, 20, &button, [&](gui_theme_painter& p) { p.draw_button(r, state_pressed); });
  EXPECT_EQ(pressed.At(2, 9), kShadow);
  EXPECT_EQ(pressed.At(17, 9), kLight);
  const ui::Surface disabled = Painted(20, 20, &button, [&](gui_theme_painter& p) { p.draw_button(r, state_disabled); });
  EXPECT_EQ(disabled.At(2, 9), kGray);
  EXPECT_EQ(disabled.At(17, 9), kGray);
  // Style colours replace the border colours.
  button.set_properties({{"light-border-color", gui_color(9, 9, 9)}, {"dark-border-color", gui_color(8, 8, 8)}});
  // State 4 gives the raised frame as 7 did, now with the two style colours: light at the left,
  // dark at the right.
  const ui::Surface styled = Painted(20, 20, &button, [&](gui_theme_painter& p) { p.draw_button(r, 4); });
  EXPECT_EQ(styled.At(2, 9), ui::MakePixel(9, 9, 9));
  EXPECT_EQ(styled.At(17, 9), ui::MakePixel(8, 8, 8));
}

TEST_F(CustomLook, ButtonImagesFillTheInnerRectangleOfTheirState) {
  TestWidget button(gui_type::button);
  gui_skin skin = gui_application::instance()->get_theme().get_button_skin(nullptr);
  // The slot follows the state: 0 for normal, 2 for hover, 3 for pressed. Only two are filled, so
  // the pressed button has to do without an image.
  skin.images = {Solid(2, 2, gui_color(255, 0, 0)), nullptr, Solid(3, 3, gui_color(0, 255, 0)), nullptr};
  Skin(&button, skin);
  const gui_rect r{2, 2, 10, 10};
  const ui::Surface normal = Painted(20, 20, &button, [&](gui_theme_painter& p) { p.draw_button(r, state_normal); });
  EXPECT_EQ(normal.At(2, 2), kFace);
  EXPECT_EQ(normal.At(3, 3), ui::MakePixel(255, 0, 0));
  // The 2 by 2 image is stretched over the inner area, which starts one pixel in at (3, 3) and
  // reaches the rectangle's last pixel (11, 11).
  EXPECT_EQ(normal.At(11, 11), ui::MakePixel(255, 0, 0));
  const ui::Surface hover = Painted(20, 20, &button, [&](gui_theme_painter& p) { p.draw_button(r, state_hover); });
  EXPECT_EQ(hover.At(7, 7), ui::MakePixel(0, 255, 0));
  // Slot 3 is empty: the sunken frame.
  const ui::Surface pressed = Painted(20, 20, &button, [&](gui_theme_painter& p) { p.draw_button(r, state_pressed); });
  EXPECT_EQ(pressed.At(2, 7), kShadow);
  EXPECT_EQ(pressed.At(7, 7), kFace);
}

TEST_F(CustomLook, CheckBoxesDrawTheirMarkOrTheImageOfTheirState) {
  TestWidget check(gui_type::checkbox);
  const gui_rect r{2, 2, 16, 16};  // m = 4
  const ui::Surface mixed = Painted(20, 20, &check, [&](gui_theme_painter& p) { p.draw_check(r, state_normal, 2); });
  EXPECT_EQ(mixed.At(2, 2), kShadow);
  EXPECT_EQ(mixed.At(17, 17), kShadow);
  EXPECT_EQ(mixed.At(5, 5), kWindow);
  // The mark is inset by 4 on each side: it runs from 2 + 4 = 6 to 17 - 4 = 13, and the pixels at
  // 5 and 14 still show the box's window colour.
  for (int i = 6; i <= 13; ++i) {
    EXPECT_EQ(mixed.At(i, 6), kBlack) << i;
    EXPECT_EQ(mixed.At(13, i), kBlack) << i;
  }
  EXPECT_EQ(mixed.At(14, 14), kWindow);
  const ui::Surface pressed = Painted(20, 20, &check, [&](gui_theme_painter& p) { p.draw_check(r, state_pressed, 0); });
  EXPECT_EQ(pressed.At(9, 9), kFace);
  EXPECT_EQ(pressed.At(17, 9), kLight);
  EXPECT_EQ(pressed.At(2, 9), kShadow);
  // Hot and checked: slot 2 at the rectangle's top-left, at its own size.
  gui_skin skin = gui_application::instance()->get_theme().get_check_skin(nullptr);
  skin.images[2] = Solid(5, 5, gui_color(0, 0, 255));
  Skin(&check, skin);
  const ui::Surface hot = Painted(20, 20, &check, [&](gui_theme_painter& p) { p.draw_check(r, state_hover, 1); });
  EXPECT_EQ(hot.At(2, 2), ui::MakePixel(0, 0, 255));
  EXPECT_EQ(hot.At(6, 6), ui::MakePixel(0, 0, 255));
  // Unlike a button's, the image is not stretched: 5 pixels from 2 end at 6, and the background
  // shows at 7.
  EXPECT_EQ(hot.At(7, 7), kFace);
  // Hot and clear: slot 5 is empty, so the box is drawn.
  const ui::Surface clear = Painted(20, 20, &check, [&](gui_theme_painter& p) { p.draw_check(r, state_hover, 0); });
  EXPECT_EQ(clear.At(17, 9), kLight);
  EXPECT_EQ(clear.At(9, 9), kWindow);
}

TEST_F(CustomLook, ARadioButtonOfTwentyPixelsHasRadiusTenAndADotOfSix) {
  TestWidget radio(gui_type::radiobutton);
  // A width of 20 gives the radius 20 / 2 = 10. Going out from the centre, 5 pixels is still on
  // the dot, 7 is in the gap between dot and outline, and 9 is on the outline.
  const ui::Surface on = Painted(24, 24, &radio, [](gui_theme_painter& p) { p.draw_radio({2, 2, 20, 20}, 0, 1); });
  // Centre (12, 12).
  EXPECT_EQ(on.At(12, 12), kBlack);
  EXPECT_EQ(on.At(12 + 5, 12), kBlack);
  EXPECT_EQ(on.At(12 + 7, 12), kWindow);
  EXPECT_EQ(on.At(12, 12 - 7), kWindow);
  EXPECT_EQ(on.At(12, 12 + 9), kBlack);   // the outline
  EXPECT_EQ(on.At(2, 2), kFace);          // the corner outside the circle
  const ui::Surface off = Painted(24, 24, &radio, [](gui_theme_painter& p) { p.draw_radio({2, 2, 20, 20}, 0, 0); });
  EXPECT_EQ(off.At(12, 12), kWindow);
  // An own foreground colour fills the circle.
  radio.set_foreground({0, 128, 0});
  const ui::Surface own = Painted(24, 24, &radio, [](gui_theme_painter& p) { p.draw_radio({2, 2, 20, 20}, 0, 0); });
  EXPECT_EQ(own.At(12, 12), ui::MakePixel(0, 128, 0));
}

TEST_F(CustomLook, TabsLeaveTheirOpenEdgeOrStartTwoPixelsFurther) {
  // Columns 10 to 39 and rows 10 to 29. State 3 is the selected tab; with side 1 its lower edge,
  // row 29, is left open in the face colour.
  const gui_rect r{10, 10, 30, 20};
  const ui::Surface selected = Painted(50, 40, widget.get(), [&](gui_theme_painter& p) { p.draw_tab(r, 3, 1); });
  for (int x = 11; x <= 38; ++x) {
    EXPECT_EQ(selected.At(x, 10), kLight) << x;
    EXPECT_EQ(selected.At(x, 29), kFace) << x;  // open
  }
  EXPECT_EQ(selected.At(10, 20), kLight);
  EXPECT_EQ(selected.At(39, 20), kShadow);
  const ui::Surface plain = Painted(50, 40, widget.get(), [&](gui_theme_painter& p) { p.draw_tab(r, 0, 1); });
  for (int x = 11; x <= 38; ++x) {
    // An unselected tab starts at row 12 instead of 10, so row 11 is still the white canvas. It is
    // closed at row 29, where the rectangle ends.
    EXPECT_EQ(plain.At(x, 11), kWhite) << x;
    EXPECT_EQ(plain.At(x, 12), kLight) << x;
    EXPECT_EQ(plain.At(x, 29), kLight) << x;
    EXPECT_EQ(plain.At(x, 30), kWhite) << x;
  }
}

TEST_F(CustomLook, ANotebookGivesItsTabColoursAndKeepsItsBackground) {
  TabbedWidget notebook;
  notebook.set_background({7, 7, 7});
  // Taken before painting so the last two checks can show that drawing a tab leaves the widget's
  // background and style as they were.
  const std::int32_t style = notebook.get_style();
  const gui_rect r{10, 10, 30, 20};
  const ui::Surface selected = Painted(50, 40, &notebook, [&](gui_theme_painter& p) { p.draw_tab(r, 3, 1); });
  EXPECT_EQ(selected.At(20, 20), ui::MakePixel(40, 50, 60));
  EXPECT_EQ(selected.At(20, 10), ui::MakePixel(200, 0, 0));
  EXPECT_EQ(selected.At(39, 20), ui::MakePixel(0, 0, 200));
  const ui::Surface plain = Painted(50, 40, &notebook, [&](gui_theme_painter& p) { p.draw_tab(r, 0, 1); });
  EXPECT_EQ(plain.At(20, 20), ui::MakePixel(10, 20, 30));
  EXPECT_EQ(plain.At(20, 29), ui::MakePixel(200, 0, 0));
  EXPECT_EQ(notebook.get_background(), gui_color(7, 7, 7));
  EXPECT_EQ(notebook.get_style(), style);
}

TEST_F(CustomLook, SelectionsFramesAndTheCheckSizeComeFromTheSystemColoursAndTheSkin) {
  const ui::Surface selection = Painted([](gui_theme_painter& p) { p.fill_selection({1, 1, 5, 5}); });
  EXPECT_EQ(selection.At(3, 3), System(ui::SystemColor::Highlight));
  const ui::Surface frame = Painted([](gui_theme_painter& p) { p.draw_raised_frame({1, 1, 8, 6}); });
  EXPECT_EQ(frame.At(1, 3), kLight);
  EXPECT_EQ(frame.At(8, 3), kShadow);
  PaintCanvas canvas(4, 4);
  gui_paint_event event(widget.get(), gui_rect());
  event.set_dc(canvas.dc());
  gui_theme_painter painter(event, widget.get(), gui_style::custom);
  EXPECT_EQ(painter.get_check_size(), gui_size(12, 12));
  gui_skin skin;
  skin.min_size = {15, 16};
  // The same painter answers differently after the skin is set, so the size is looked up at each
  // call and not kept from the constructor. The skin is set under nullptr and still reaches a
  // painter made for a widget.
  Skin(nullptr, skin);
  EXPECT_EQ(painter.get_check_size(), gui_size(15, 16));
}

// A per-widget skin shorter than its kind is never read past its end: its
// missing slots draw as empty ones.
TEST_F(CustomLook, AShortWidgetSkinReadsItsMissingSlotsAsEmpty) {
  TestWidget check(gui_type::checkbox), radio(gui_type::radiobutton), button(gui_type::button);
  // Parts of 16 pixels are laid out in steps of 18, states downwards and values across, so they do
  // not overlap and one picture holds them all.
  const auto all = [&](gui_theme_painter& p, gui_widget*) {
    for (int state = 0; state < 5; ++state) {
      for (int value = 0; value < 3; ++value) {
        p.draw_check({2 + 18 * value, 2 + 18 * state, 16, 16}, state, value);
      }
    }
  };
  const auto radios = [&](gui_theme_painter& p) {
    for (int state = 0; state < 5; ++state) p.draw_radio({2, 2 + 18 * state, 16, 16}, state, state % 2);
  };
  const auto buttons = [&](gui_theme_painter& p) {
    for (int state = 0; state < 5; ++state) p.draw_button({2, 2 + 18 * state, 16, 16}, state);
  };
  const ui::Surface checks_before = Painted(60, 96, &check, [&](gui_theme_painter& p) { all(p, &check); });
  const ui::Surface radios_before = Painted(20, 96, &radio, radios);
  const ui::Surface buttons_before = Painted(20, 96, &button, buttons);
  // One copy of the check skin serves all three widgets, the radio button and the button included;
  // only its list of images is cut, down to a single empty slot.
  gui_skin shorter = gui_application::instance()->get_theme().get_check_skin(nullptr);
  for (gui_widget* w : std::initializer_list<gui_widget*>{&check, &radio, &button}) {
    shorter.images.assign(1, nullptr);
    Skin(w, shorter);
  }
  EXPECT_EQ(Painted(60, 96, &check, [&](gui_theme_painter& p) { all(p, &check); }).pixels, checks_before.pixels);
  EXPECT_EQ(Painted(20, 96, &radio, radios).pixels, radios_before.pixels);
  EXPECT_EQ(Painted(20, 96, &button, buttons).pixels, buttons_before.pixels);
}

// Every part in each state, one golden image a part.
TEST_F(CustomLook, PartsMatchTheirGoldenImages) {
  TestWidget button(gui_type::button), check(gui_type::checkbox), radio(gui_type::radiobutton);
  EXPECT_TRUE(tavtest::MatchesGolden("custom_look_button_states", Painted(100, 20, &button, [](gui_theme_painter& p) {
    for (int state = 0; state < 5; ++state) p.draw_button({2 + 20 * state, 2, 16, 16}, state);
  })));
  EXPECT_TRUE(tavtest::MatchesGolden("custom_look_check_states", Painted(80, 60, &check, [](gui_theme_painter& p) {
    for (int state = 0; state < 4; ++state) {
      // States run across and the values 0, 1 and 2 (clear, checked, mixed) run down.
      for (int value = 0; value < 3; ++value) p.draw_check({2 + 20 * state, 2 + 20 * value, 16, 16}, state, value);
    }
  })));
  EXPECT_TRUE(tavtest::MatchesGolden("custom_look_radio_states", Painted(80, 40, &radio, [](gui_theme_painter& p) {
    for (int state = 0; state < 4; ++state) {
      for (int value = 0; value < 2; ++value) p.draw_radio({2 + 20 * state, 2 + 20 * value, 16, 16}, state, value);
    }
  })));
  EXPECT_TRUE(tavtest::MatchesGolden("custom_look_tab_sides", Painted(100, 50, widget.get(), [](gui_theme_painter& p) {
    for (int state : {0, 3}) {
      // The four sides run across in steps of 24, ending at 2 + 72 + 20 = 94; state 0 takes the
      // upper row and state 3 the lower one, which starts at 26.
      for (int side = 0; side < 4; ++side) p.draw_tab({2 + side * 24, 2 + (state ? 24 : 0), 20, 20}, state, side);
    }
  })));
}

}  // namespace
