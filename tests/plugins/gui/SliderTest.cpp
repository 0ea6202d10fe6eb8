// GUI.Slider and GUI.Scrollbar on real toolkit sliders and scroll bars on the
// headless window system: the conversion between their float values and
// the widget's whole positions (reversed ranges, half steps, values out of
// every range, a step of 0), the range and page they push and the thumb
// put back at the stored value, the widget made again for an orientation,
// the colours handed to the scroll bar, their Changed event, and their
// pictures against golden images.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EventFixture.h"
#include "kit/LogCapture.h"
#include "model/system/SystemInfo.h"
#include "platform/kit/Golden.h"
#include "platform/ui/controls/Controls.h"
#include "plugins/gui/controls/Scrollbar.h"
#include "plugins/gui/controls/Slider.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/Slider.h"

namespace tavtest {
namespace {

using SliderPtr = TAV::StrongPtr<GUI::Slider>;
using ScrollbarPtr = TAV::StrongPtr<GUI::Scrollbar>;
using Theme = GUI::Control::Enum_ControlTheme;
namespace ui = platform::ui;

// What the native trackbar holds: its upper bound (the position clamps to
// it), its page and its position, read without changing them.
struct Track {
  int maximum, page, position;
};

class ValueControls : public GUIEvents {
 protected:
  SliderPtr NewSlider(const std::function<void(GUI::Slider&)>& prepare = {}) {
    return PlaceChild<GUI::Slider>(prepare, {10, 10, 200, 40});
  }
  ScrollbarPtr NewScrollbar(const std::function<void(GUI::Scrollbar&)>& prepare = {}) {
    return PlaceChild<GUI::Scrollbar>(prepare, {10, 60, 200, 18});
  }
  static Track TrackOf(const GUI::Slider& slider) {
    const ui::WindowHandle handle = slider.GetWidget()->get_handle();
    const int position = ui::GetTrackbarPosition(handle);
    ui::SetTrackbarPosition(handle, 60000, false);
    const int maximum = ui::GetTrackbarPosition(handle);
    ui::SetTrackbarPosition(handle, position, false);
    const int page = ui::SetTrackbarPageSize(handle, 1);
    ui::SetTrackbarPageSize(handle, page);
    return {maximum, page, position};
  }
  static ui::ScrollInfo BarOf(const GUI::Scrollbar& bar) {
    ui::ScrollInfo info;
    info.mask = ui::ScrollInfoMask::All;
    ui::GetScrollInfo(bar.GetWidget()->get_handle(), &info);
    return info;
  }
  static int SliderPosition(const GUI::Slider& slider) {
    return static_cast<gui_slider*>(slider.GetWidget())->get_value();
  }
  static int BarPosition(const GUI::Scrollbar& bar) {
    return static_cast<gui_scrollbar*>(bar.GetWidget())->get_scroll_pos();
  }
};

TEST_F(ValueControls, NewControlsHoldTheirDefaultsAndPushTheirRanges) {
  SliderPtr loose = GUI::Slider::Func__New();
  EXPECT_EQ(loose->Get_Orientation(), GUI::Slider::Enum_SliderOrientation::E_Horizontal);
  EXPECT_EQ(loose->Get_Value(), 0.f);
  EXPECT_EQ(loose->Get_Maximum(), 100.f);
  EXPECT_EQ(loose->Get_SegmentSmall(), 1.f);
  EXPECT_EQ(loose->Get_SegmentLarge(), 10.f);
  EXPECT_EQ(loose->Get_Ticks(), 5);
  SliderPtr slider = NewSlider();
  EXPECT_EQ(slider->GetWidget()->get_style(), gui_slider_style::horizontal);
  const Track track = TrackOf(*slider);
  EXPECT_EQ(track.maximum, 100);
  EXPECT_EQ(track.page, 10);
  EXPECT_EQ(track.position, 0);

  ScrollbarPtr bar = NewScrollbar();
  EXPECT_EQ(bar->GetWidget()->get_style(), GUI_SCROLLBAR_HORIZONTAL);
  const ui::ScrollInfo info = BarOf(*bar);
  EXPECT_EQ(info.minimum, 0);
  EXPECT_EQ(info.maximum, 100);
  EXPECT_EQ(info.page, 1);
  EXPECT_EQ(info.position, 0);
}

// Positions round halves away from zero and count down a reversed range;
// the value reads back from the position.
TEST_F(ValueControls, ValuesMapOntoPositionsAndBack) {
  const struct {
    float minimum, maximum, segment, value;
    int position;
    float read;
  } cases[] = {
      {0, 100, 1, 37.4f, 37, 37}, {10, 0, 1, 10, 0, 10},     {10, 0, 1, 3, 7, 3},
      {0, 100, 0.5f, 2.25f, 5, 2.5f}, {0, 100, 1, 99.5f, 100, 100}, {100, 0, 1, 75, 25, 75},
  };
  for (const auto& c : cases) {
    SliderPtr slider = NewSlider([&](GUI::Slider& s) {
      s.m_Minimum = c.minimum;
      s.m_Maximum = c.maximum;
      s.m_SegmentSmall = c.segment;
    });
    ScrollbarPtr bar = NewScrollbar([&](GUI::Scrollbar& b) {
      b.m_Minimum = c.minimum;
      b.m_Maximum = c.maximum;
      b.m_SegmentSmall = c.segment;
    });
    slider->Set_Value(c.value);
    bar->Set_Value(c.value);
    EXPECT_EQ(slider->m_Value, c.value);
    EXPECT_EQ(SliderPosition(*slider), c.position) << c.value;
    EXPECT_EQ(slider->Get_Value(), c.read) << c.value;
    EXPECT_EQ(BarPosition(*bar), c.position) << c.value;
    EXPECT_EQ(bar->Get_Value(), c.read) << c.value;
    slider->Func_Destroy();
    bar->Func_Destroy();
  }
}

// A new range puts the thumb back at the stored value, not where the user
// dragged it since the value was last read; a scroll bar's page is PageSize
// steps.
TEST_F(ValueControls, ARangeChangePutsTheThumbBackAtTheStoredValue) {
  SliderPtr slider = NewSlider([](GUI::Slider& s) { s.m_Value = 20; });
  static_cast<gui_slider*>(slider->GetWidget())->set_value(60);
  slider->Set_Maximum(50);
  EXPECT_EQ(TrackOf(*slider).maximum, 50);
  EXPECT_EQ(SliderPosition(*slider), 20);

  ScrollbarPtr bar = NewScrollbar([](GUI::Scrollbar& b) { b.m_Value = 30; });
  bar->Set_SegmentSmall(2);
  bar->Set_PageSize(10);
  EXPECT_EQ(BarOf(*bar).page, 5);
  EXPECT_EQ(BarOf(*bar).maximum, 50);
  static_cast<gui_scrollbar*>(bar->GetWidget())->set_scroll_pos(40);
  bar->Set_PageSize(4);
  EXPECT_EQ(BarOf(*bar).page, 2);
  EXPECT_EQ(BarPosition(*bar), 15);
}

// The same orientation still makes the widget again; any value but
// Horizontal makes a vertical one.
TEST_F(ValueControls, AnOrientationAlwaysMakesTheWidgetAgain) {
  using SliderOrientation = GUI::Slider::Enum_SliderOrientation;
  SliderPtr slider = NewSlider();
  const gui_widget* before = slider->GetWidget();
  slider->Set_Orientation(SliderOrientation::E_Horizontal);
  ASSERT_TRUE(slider->GetWidget());
  EXPECT_NE(slider->GetWidget(), before);
  slider->Set_Orientation(static_cast<SliderOrientation>(5));
  EXPECT_EQ(slider->GetWidget()->get_style(), gui_slider_style::vertical);
  ScrollbarPtr bar = NewScrollbar([](GUI::Scrollbar& b) {
    b.m_Orientation = GUI::Scrollbar::Enum_ScrollbarOrientation::E_Vertical;
    b.Set_Theme(Theme::E_Custom);
  });
  EXPECT_EQ(bar->GetWidget()->get_style(), GUI_SCROLLBAR_VERTICAL | gui_style::custom);
  before = bar->GetWidget();
  bar->Set_Orientation(GUI::Scrollbar::Enum_ScrollbarOrientation::E_Vertical);
  EXPECT_NE(bar->GetWidget(), before);
}

// Ticks 0 pushes no tick spacing; a step of 0, or one too small for the
// range, maps nothing (the value is stored and reads as stored); a value
// past the 32-bit positions saturates; NaN pushes nothing. Nothing fails or
// logs.
TEST_F(ValueControls, DegenerateScalesAndValuesPushNothingOrSaturate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  LogCapture log;
  SliderPtr ticks = NewSlider([](GUI::Slider& s) { s.m_Ticks = 0; });
  EXPECT_EQ(TrackOf(*ticks).maximum, 100);
  ticks->Set_Ticks(-3);
  ticks->Set_Value(40);
  EXPECT_EQ(ticks->Get_Value(), 40);

  for (const float segment : {0.f, 1e-45f}) {
    SliderPtr slider = NewSlider([&](GUI::Slider& s) {
      s.m_SegmentSmall = segment;
      s.m_Maximum = 1e30f;
      s.m_Value = 7;
    });
    EXPECT_EQ(slider->Get_Value(), 7) << segment;
    slider->Set_Value(12.5f);
    EXPECT_EQ(slider->Get_Value(), 12.5f) << segment;
    EXPECT_EQ(SliderPosition(*slider), 0) << segment;
    ScrollbarPtr bar = NewScrollbar([&](GUI::Scrollbar& b) {
      b.m_SegmentSmall = segment;
      b.m_Maximum = 1e30f;
    });
    bar->Set_Value(3);
    EXPECT_EQ(bar->Get_Value(), 3) << segment;
  }

  SliderPtr slider = NewSlider([](GUI::Slider& s) { s.m_Value = 30; });
  ScrollbarPtr bar = NewScrollbar([](GUI::Scrollbar& b) { b.m_Value = 30; });
  slider->Set_Value(nan);
  bar->Set_Value(nan);
  EXPECT_EQ(SliderPosition(*slider), 30);
  EXPECT_EQ(BarPosition(*bar), 30);
  EXPECT_TRUE(std::isnan(slider->m_Value));
  // Past the range of positions: the thumb goes to the end of the range.
  slider->Set_Value(1e30f);
  bar->Set_Value(-1e30f);
  EXPECT_EQ(SliderPosition(*slider), 100);
  EXPECT_EQ(BarPosition(*bar), 0);
  EXPECT_EQ((GUI::ValueScale{0, 100, 1}.PositionOf(1e30f)), INT32_MAX);
  EXPECT_EQ((GUI::ValueScale{0, 100, 1}.PositionOf(-1e30f)), INT32_MIN);
  EXPECT_EQ((GUI::ValueScale{0, 100, 1}.PositionOf(nan)), std::nullopt);
  EXPECT_EQ((GUI::ValueScale{0, 100, 0}.Steps()), std::nullopt);
  EXPECT_EQ(log.Messages(), std::vector<std::string>());
}

// The four colours reach the bar, "scrollbar-color" from the text colour.
TEST_F(ValueControls, TheScrollbarsThumbTakesTheTextColour) {
  ScrollbarPtr bar = NewScrollbar([](GUI::Scrollbar& b) {
    b.m_TextColor = {200, 40, 40, 255};
    b.m_ArrowColor = {1, 2, 3, 255};
    b.Set_Theme(Theme::E_Default);
  });
  EXPECT_EQ(bar->Get_ConcreteTheme(), Theme::E_Custom);
  const gui_property_map colors = bar->GetWidget()->get_properties();
  EXPECT_EQ(colors.size(), 4u);
  EXPECT_EQ(std::get<gui_color>(colors.at("scrollbar-color")), gui_color::from_packed(bar->m_TextColor.Get_ABGR()));
  EXPECT_EQ(std::get<gui_color>(colors.at("arrow-color")), gui_color::from_packed(bar->m_ArrowColor.Get_ABGR()));
  EXPECT_EQ(std::get<gui_color>(colors.at("dark-border-color")), gui_color::from_packed(0));
}

// A value that moves the thumb raises Changed once, one that keeps it
// nothing; a frozen control raises nothing and marks the notification.
TEST_F(ValueControls, AMovedThumbRaisesChangedOnceUnlessFrozen) {
  for (const bool frozen : {false, true}) {
    SliderPtr slider = NewSlider([&](GUI::Slider& s) { s.m_Frozen = frozen; });
    ScrollbarPtr bar = NewScrollbar([&](GUI::Scrollbar& b) { b.m_Frozen = frozen; });
    slider->evt_Changed = Internal();
    bar->evt_Changed = Internal();
    Runs().clear();
    slider->Set_Value(12);
    bar->Set_Value(12);
    EXPECT_EQ(Runs().size(), frozen ? 0u : 2u);
    slider->Set_Value(12.2f);
    bar->Set_Value(11.9f);
    EXPECT_EQ(Runs().size(), frozen ? 0u : 2u);
    gui_event event(slider->GetWidget());
    GUI::gSliderListener.on_change(event, reinterpret_cast<std::intptr_t>(&slider->mWeakThis));
    EXPECT_EQ(event.is_handled(), frozen);
    gui_event barEvent(bar->GetWidget());
    GUI::gScrollbarListener.on_change(barEvent, reinterpret_cast<std::intptr_t>(&bar->mWeakThis));
    EXPECT_EQ(barEvent.is_handled(), frozen);
    slider->m_Frozen = bar->m_Frozen = false;
    slider->Func_Destroy();
    bar->Func_Destroy();
  }
}

TEST_F(ValueControls, SlidersAndScrollbarsLookAsBefore) {
  using SliderOrientation = GUI::Slider::Enum_SliderOrientation;
  const struct {
    const char* golden;
    SliderOrientation orientation;
    Theme theme;
  } sliders[] = {{"slider_native", SliderOrientation::E_Horizontal, Theme::E_Default},
                 {"slider_custom", SliderOrientation::E_Horizontal, Theme::E_Custom},
                 {"slider_vertical_native", SliderOrientation::E_Vertical, Theme::E_Default}};
  for (const auto& c : sliders) {
    SliderPtr slider = PlaceChild<GUI::Slider>(
        [&](GUI::Slider& s) {
          s.m_Orientation = c.orientation;
          s.Set_Theme(c.theme);
          s.m_Value = 30;
        },
        c.orientation == SliderOrientation::E_Horizontal ? Root::Rect{10, 10, 160, 32} : Root::Rect{10, 10, 32, 160});
    EXPECT_TRUE(MatchesGolden(c.golden, Shown(*slider->GetWidget()))) << c.golden;
    slider->Func_Destroy();
  }
  const struct {
    const char* golden;
    Theme theme;
    Root::Color text;
  } bars[] = {{"scrollbar_native", Theme::E_Default, {0, 0, 0, 0}},
              {"scrollbar_thumb_custom", Theme::E_Default, {200, 40, 40, 255}}};
  for (const auto& c : bars) {
    ScrollbarPtr bar = NewScrollbar([&](GUI::Scrollbar& b) {
      b.m_TextColor = c.text;
      b.Set_Theme(c.theme);
      b.m_PageSize = 20;
      b.m_Value = 40;
    });
    EXPECT_TRUE(MatchesGolden(c.golden, Shown(*bar->GetWidget()))) << c.golden;
    bar->Func_Destroy();
  }
}

}  // namespace
}  // namespace tavtest
