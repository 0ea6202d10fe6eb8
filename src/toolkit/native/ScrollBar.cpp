/*
 * Wraps the window system's scroll bar control, which itself holds the range, page and position;
 * each call works through the handle that create stores, so create comes first. A position set by
 * the program raises on_change as a user's scrolling does, provided the bar really moved.
 */
#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/native/Control.h"

namespace ui = platform::ui;

ui::WindowHandle gui_scrollbar_native::create(gui_widget* owner, std::int32_t style) {
  mOwner = owner;
  // With neither orientation bit no window is made; with both, horizontal wins.
  if (!(style & (GUI_SCROLLBAR_HORIZONTAL | GUI_SCROLLBAR_VERTICAL))) return ui::kNoWindow;
  const std::uint32_t orientation =
      style & GUI_SCROLLBAR_HORIZONTAL ? ui::ScrollBarStyle::Horizontal : ui::ScrollBarStyle::Vertical;
  mHandle = gui_create_control(owner, ui::kScrollBarClass, orientation);
  return mHandle;
}

gui_size gui_scrollbar_native::get_natural_size() const {
  const int width = ui::GetMetric(ui::Metric::HorizontalThumbWidth);
  const int height = ui::GetMetric(ui::Metric::VerticalThumbHeight);
  // Twice the thumb's size along the bar and once across: metrics of 17 and 17 give 17 by 34 for a
  // vertical bar.
  if (ui::GetWindowStyle(mHandle) & ui::ScrollBarStyle::Vertical) return {width, 2 * height};
  return {2 * width, height};
}

void gui_scrollbar_native::set_range(std::int32_t minimum, std::int32_t maximum) {
  ui::SetScrollRange(mHandle, minimum, maximum, true);
}

void gui_scrollbar_native::set_position(std::int32_t position) {
  const int old = ui::GetScrollPosition(mHandle);
  ui::SetScrollPosition(mHandle, position, true);
  // Read back because the control limits the position to its range: asking for 150 on a bar
  // already at its end of 100 raises nothing.
  if (ui::GetScrollPosition(mHandle) == old) return;
  gui_event event(mOwner);
  gui_dispatch(event, &gui_event_handler::on_change);
}

std::int32_t gui_scrollbar_native::get_position() const { return ui::GetScrollPosition(mHandle); }

void gui_scrollbar_native::set_page(std::int32_t, std::int32_t page) {
  ui::ScrollInfo info;
  info.mask = ui::ScrollInfoMask::Page;
  info.page = page;
  ui::SetScrollInfo(mHandle, info, true);
}
