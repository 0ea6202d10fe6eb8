/*
 * Puts the slider interface on the window system's trackbar. The trackbar holds the range,
 * position, page and ticks, so the object keeps just a handle and the widget that events are
 * raised on. create has to run before the other calls, and the caller of gui_make_slider_native
 * owns the object it gets.
 */
#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Application.h"
#include "toolkit/Slider.h"

namespace ui = platform::ui;

namespace {

class gui_slider_native : public gui_slider_impl {
 public:
  ui::WindowHandle create(gui_widget* widget, std::int32_t style) override {
    mWidget = widget;
    std::uint32_t window_style = ui::Style::Child | ui::Style::ClipSiblings | ui::TrackbarStyle::AutoTicks;
    // With no orientation asked for, no window is made and the handle is returned as it stands,
    // empty on a first call.
    if (!(style & (gui_slider_style::horizontal | gui_slider_style::vertical))) return mHandle;
    // A trackbar is horizontal unless told otherwise, so with both bits set the slider is
    // horizontal.
    if (!(style & gui_slider_style::horizontal)) window_style |= ui::TrackbarStyle::Vertical;
    mHandle = ui::CreateWindow(0, ui::kTrackbarClass, "", window_style, 0, 0, 1, 1, gui_message_window,
                               reinterpret_cast<std::uintptr_t>(widget));
    return mHandle;
  }
  gui_size get_best_size() override {
    return {2 * ui::GetMetric(ui::Metric::EdgeWidth), 2 * ui::GetMetric(ui::Metric::EdgeHeight)};
  }
  void set_range(std::int32_t minimum, std::int32_t maximum) override {
    ui::SetTrackbarRange(mHandle, minimum, maximum, true);
  }
  void set_value(std::int32_t value) override {
    const int old = ui::GetTrackbarPosition(mHandle);
    ui::SetTrackbarPosition(mHandle, value, true);
    // Compared after the trackbar has limited the value: setting 12 on a 0 to 10 slider already at
    // 10 raises nothing.
    if (ui::GetTrackbarPosition(mHandle) != old) {
      gui_event event(mWidget);
      gui_dispatch(event, &gui_event_handler::on_change);
    }
  }
  std::int32_t get_value() override { return ui::GetTrackbarPosition(mHandle); }
  void set_page_size(std::int32_t size) override { ui::SetTrackbarPageSize(mHandle, size); }
  void set_tick_frequency(std::int32_t frequency) override { ui::SetTrackbarTickFrequency(mHandle, frequency); }
  bool is_native() const override { return true; }

 private:
  ui::WindowHandle mHandle{};
  gui_widget* mWidget = nullptr;
};

}  // namespace

std::unique_ptr<gui_slider_impl> gui_make_slider_native() { return std::make_unique<gui_slider_native>(); }
