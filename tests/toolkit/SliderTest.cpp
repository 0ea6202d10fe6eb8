// The native slider: its window by the orientation bits, the value's change
// events (only a real change of the position raises one), the user's moves.
#include <gtest/gtest.h>

#include "ControlWidgetFixture.h"
#include "platform/ui/Key.h"
#include "platform/ui/SystemValues.h"
#include "toolkit/Slider.h"

namespace {

using namespace tavtest::window_test;
using tavtest::RecordingListener;
using Names = std::vector<std::string>;

// Common set-up for the slider tests comes from the control widget fixture; each test builds its
// own slider.
class Sliders : public tavtest::ControlWidgetFixture {};

TEST_F(Sliders, TheOrientationBitsChooseTheTrackbarsStyleAndNoBitMakesNoWindow) {
  // Both orientation bits are set here, and horizontal wins: the Vertical style is absent below.
  gui_slider horizontal(gui_slider_style::horizontal | gui_slider_style::vertical);
  ASSERT_TRUE(horizontal.has_handle());
  EXPECT_EQ(ui::GetClassName(horizontal.get_handle()), ui::kTrackbarClass);
  EXPECT_EQ(ui::GetNotificationTarget(horizontal.get_handle()), gui_message_window);
  EXPECT_EQ(horizontal.get_type_id(), 27);
  EXPECT_EQ(horizontal.get_type_name(), "gui_slider");
  const std::uint32_t style = ui::GetWindowStyle(horizontal.get_handle());
  EXPECT_TRUE(style & ui::TrackbarStyle::AutoTicks);
  EXPECT_FALSE(style & ui::TrackbarStyle::Vertical);
  gui_slider vertical(gui_slider_style::vertical);
  EXPECT_TRUE(ui::GetWindowStyle(vertical.get_handle()) & ui::TrackbarStyle::Vertical);
  EXPECT_EQ(vertical.get_min_size(),
            gui_size(2 * ui::GetMetric(ui::Metric::EdgeWidth), 2 * ui::GetMetric(ui::Metric::EdgeHeight)));

  // With neither bit there is no window, yet the calls stay usable: the range and value are
  // dropped, the value reads 0 and no event is raised.
  gui_slider none(0);
  EXPECT_FALSE(none.has_handle());
  RecordingListener listener;
  none.add_listener(&listener, 0, false, true);
  none.set_range(0, 10);
  none.set_value(5);
  EXPECT_EQ(none.get_value(), 0);
  EXPECT_TRUE(listener.Names().empty());
  none.remove_listener(&listener, 0);
}

TEST_F(Sliders, SetValueRaisesOnChangeOnlyWhenThePositionChanged) {
  gui_slider slider(gui_slider_style::horizontal);
  slider.set_range(0, 100);
  RecordingListener listener;
  slider.add_listener(&listener, 0, false, true);
  const struct {
    int value;
    int read;
    // A running total, not a count per step. 500 is cut to 100 and raises the second event; 1000
    // is cut to 100 again, so the position stays and the total remains 2; -3 is cut to 0 and
    // raises the third.
    int events;
  } steps[] = {{0, 0, 0}, {50, 50, 1}, {50, 50, 1}, {500, 100, 2}, {1000, 100, 2}, {-3, 0, 3}};
  for (const auto& step : steps) {
    slider.set_value(step.value);
    EXPECT_EQ(slider.get_value(), step.read) << step.value;
    EXPECT_EQ(ChangeEvents(listener, &slider).size(), static_cast<std::size_t>(step.events)) << step.value;
  }
  slider.remove_listener(&listener, 0);
}

TEST_F(Sliders, EachBoundOfTheRangeIsCutTo16Bits) {
  gui_slider slider(gui_slider_style::horizontal);
  // The low 16 bits remain: 0x10005 becomes 5 and 0x30014 becomes 20. Values 0 and 1000 then land
  // on the bounds 5 and 20.
  slider.set_range(0x10000 + 5, 0x30000 + 20);
  slider.set_value(0);
  EXPECT_EQ(slider.get_value(), 5);
  slider.set_value(1000);
  EXPECT_EQ(slider.get_value(), 20);
}

TEST_F(Sliders, AKeyMoveByTheUserRaisesOnChange) {
  gui_slider slider(gui_slider_style::horizontal);
  slider.set_range(0, 10);
  slider.set_page_size(5);
  slider.set_tick_frequency(2);
  Place(slider, {10, 10, 210, 40});
  RecordingListener listener;
  slider.add_listener(&listener, 0, false, true);
  // The slider takes the focus first, so that the typed key goes to it.
  slider.set_focus();
  Key(ui::Key::Right, true);
  Key(ui::Key::Right, false);
  // One press of Right moves by 1, whatever the page size of 5 or the tick spacing of 2.
  EXPECT_EQ(slider.get_value(), 1);
  EXPECT_FALSE(ChangeEvents(listener, &slider).empty());
  slider.remove_listener(&listener, 0);
}

}  // namespace
