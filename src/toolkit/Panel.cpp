/*
 * Scrolls one content widget inside a clipping holder, moved by two optional bars. apply_size
 * forces arrange, which calls compute_view to settle the bars needed and the area left, then sizes
 * the bars and the holder to match. A bar's change arrives through on_scroll, which reuses the
 * extent kept by compute_view and only repositions the content. set_content, set_virtual_size and
 * set_scroll_unit do not call compute_view, so arrange(true) has to follow them even when the
 * panel's size is the same.
 */
#include "toolkit/Panel.h"

#include <algorithm>

#include "platform/ui/Windows.h"
#include "toolkit/Application.h"

namespace {

constexpr std::uint8_t kFill = gui_align::fill_x | gui_align::fill_y;

}  // namespace

gui_panel::gui_panel(std::int32_t style) : gui_sizer(GUI_SIZER_FLEXGRID, 2), mPanelStyle(style) {
  mHolder = std::make_unique<gui_sizer>(GUI_SIZER_SINGLE, 1);
  // The qualified call runs gui_object's own add_listener, whatever the holder's class overrides.
  mHolder->gui_object::add_listener(&mWheelListener, reinterpret_cast<std::intptr_t>(this), false, false);
  add_child(mHolder.get(), kFill, 0, true);
  // Without either bit both bars stay null, so later code tests a bar before using it.
  if (!(style & (GUI_SCROLL_HORIZONTAL | GUI_SCROLL_VERTICAL))) return;
  mVertical = make_bar(GUI_SCROLLBAR_VERTICAL);
  mHorizontal = make_bar(GUI_SCROLLBAR_HORIZONTAL);
}

std::unique_ptr<gui_scrollbar> gui_panel::make_bar(std::int32_t orientation) {
  auto bar = std::make_unique<gui_scrollbar>(mPanelStyle | orientation);
  bar->set_border(0);
  bar->add_listener(&mScrollListener, reinterpret_cast<std::intptr_t>(this), false, false);
  add_child(bar.get(), gui_align::left, 0, true);
  return bar;
}

gui_panel::~gui_panel() {
  if (mContent) {
    mContent->show(false);
    mHolder->remove_child(mContent);
  }
  // The parts are taken out while still alive; resetting them first would leave the panel listing
  // destroyed children.
  for (gui_widget* part : {static_cast<gui_widget*>(mHolder.get()), static_cast<gui_widget*>(mVertical.get()),
                           static_cast<gui_widget*>(mHorizontal.get())}) {
    if (part) remove_child(part);
  }
  mHorizontal.reset();
  mVertical.reset();
  mHolder.reset();
}

void gui_panel::set_name(const std::string& name) {
  gui_sizer::set_name(name);
  mHolder->set_name(name + " holder");
  if (mHorizontal) mHorizontal->set_name(name + " horizontal scrollbar");
  if (mVertical) mVertical->set_name(name + " vertical scrollbar");
}

void gui_panel::add_listener(gui_event_handler* handler, std::intptr_t key, bool owned, bool at_end) {
  mHolder->add_listener(handler, key, owned, at_end);
}

void gui_panel::remove_listener(gui_event_handler* handler, std::intptr_t key) {
  mHolder->remove_listener(handler, key);
}

void gui_panel::set_properties(const gui_property_map& properties) {
  gui_sizer::set_properties(properties);
  for (gui_scrollbar* bar : {mHorizontal.get(), mVertical.get()}) {
    if (bar) copy_properties("scrollbar-", bar);
  }
}

void gui_panel::set_background(gui_color color) {
  mPanelBackground = color;
  mHolder->set_background(color);
}

// The stored colour answers while there is no holder, as after the destructor has reset it.
gui_color gui_panel::get_background() const { return mHolder ? mHolder->get_background() : mPanelBackground; }

void gui_panel::refresh(std::int32_t flags, const gui_rect* area) { mHolder->refresh(flags, area); }

void gui_panel::apply_size(gui_size size, bool apply) {
  gui_sizer::apply_size(size, apply);
  arrange(true);
}

void gui_panel::set_scrollbar_thickness(std::int32_t pixels) {
  for (gui_scrollbar* bar : {mHorizontal.get(), mVertical.get()}) {
    if (bar) bar->set_thickness(pixels);
  }
}

void gui_panel::show_scrollbar_arrows(bool show) {
  for (gui_scrollbar* bar : {mHorizontal.get(), mVertical.get()}) {
    if (bar) bar->show_arrows(show);
  }
}

void gui_panel::set_content(gui_widget* content, std::uint8_t alignment) {
  // The old content goes out first, as the holder shows one child. mExtent keeps the old content's
  // value until compute_view runs.
  if (mContent) mHolder->remove_child(mContent);
  mContent = content;
  mContentAlignment = alignment;
  mHolder->add_child(content, alignment, 0, true);
}

gui_rect gui_panel::get_visible_area() const {
  // The holder's client area is what shows of the content.
  const gui_size holder = mHolder->get_client_size();
  // A disabled bar counts as position 0, so an axis that fits is shown from its start even if its
  // bar still holds an old position.
  const auto position = [](const gui_scrollbar* bar) {
    return bar && bar->is_enabled() ? bar->get_scroll_pos() : 0;
  };
  return {position(mHorizontal.get()), position(mVertical.get()), holder.x, holder.y};
}

gui_size gui_panel::compute_view(gui_size area) {
  // A virtual size that is set wins over the content's best size; with no content it is taken even
  // when unset.
  const gui_size extent = mVirtualSize != gui_unset_size || !mContent ? mVirtualSize : mContent->get_best_size();
  const std::int32_t th =
      mHorizontal ? std::max(mHorizontal->get_size().y, mHorizontal->get_best_size().y) : 0;
  const std::int32_t tv = mVertical ? std::max(mVertical->get_size().x, mVertical->get_best_size().x) : 0;
  gui_size view = area;
  bool need_horizontal = false;
  bool need_vertical = false;
  // Showing one bar can make the other necessary.
  for (;;) {
    // A needed bar takes room from the other axis, so the test repeats until the view stops
    // changing. With 16-pixel bars, an area of 100x100 and an extent of 95x120, the first pass
    // needs only the vertical bar (view 84x100), the second both, as 95 > 84 (view 84x84), and the
    // third changes nothing. The view only shrinks, so a need once found stays and the loop ends.
    need_horizontal =
        mHorizontal && (extent.x > view.x || (mPanelStyle & GUI_SCROLL_ALWAYS_HORIZONTAL) != 0);
    need_vertical = mVertical && (extent.y > view.y || (mPanelStyle & GUI_SCROLL_ALWAYS_VERTICAL) != 0);
    const gui_size next{area.x - (need_vertical ? tv : 0), area.y - (need_horizontal ? th : 0)};
    if (next == view) break;
    view = next;
  }
  // With 3 wheel lines and the default unit of 16, one step is 48 pixels.
  const std::int32_t line_step = gui_application::get_wheel_lines() * mScrollUnit;
  if (need_horizontal) {
    mHorizontal->set_scroll_range(0, extent.x);
    mHorizontal->set_page(line_step, view.x);
  }
  if (need_vertical) {
    mVertical->set_scroll_range(0, extent.y);
    mVertical->set_page(line_step, view.y);
  }
  mVerticalShown = need_vertical;
  mHorizontalShown = need_horizontal;
  // Enabling has to come before place_content, which reads the position of enabled bars only.
  if (mHorizontal) mHorizontal->enable(need_horizontal);
  if (mVertical) mVertical->enable(need_vertical);
  mExtent = extent;
  if (mContent) place_content(extent);
  return view;
}

namespace {

// The shift along one axis for a view at `scrolled` of `view` pixels: the
// scroll position rounded down to half the coordinate range, so the
// children's windows move only when the view crosses such a step, not at
// every scroll; the exact position when the view would pass the range.
std::int32_t PanelChildShift(std::int32_t extent, std::int32_t scrolled, std::int32_t view) {
  constexpr std::int32_t kStep = (platform::ui::kMaxExtent + 1) / 2;
  if (extent <= platform::ui::kMaxExtent || scrolled <= 0) return 0;
  // If kMaxExtent were 32767, the step would be 16384: a scroll of 40000 with a view of 600 gives
  // a shift of 32768 and leaves 7232. A scroll of 32000 with a view of 20000 leaves 15616 + 20000,
  // past the range, so the shift is the full 32000.
  const std::int32_t shift = scrolled - scrolled % kStep;
  return scrolled - shift + view <= platform::ui::kMaxExtent ? shift : scrolled;
}

}  // namespace

void gui_panel::place_content(gui_size extent) {
  const gui_rect visible = get_visible_area();
  gui_point shift;
  if (mContent->is_container())
    shift = {PanelChildShift(extent.x, visible.x, visible.width), PanelChildShift(extent.y, visible.y, visible.height)};
  // The two moves cancel out: what the shift adds to the window's position the children take back,
  // so the visible part is the same. A content that is no container has no children to shift and
  // moves by the bars alone.
  mContent->set_position({shift.x - visible.x, shift.y - visible.y});
  if (mContent->is_container()) static_cast<gui_container*>(mContent)->set_child_shift(shift);
}

void gui_panel::arrange(bool force) {
  // The bars and the holder live inside the panel's window: its client size.
  const gui_size size = get_client_size();
  if (size == mLastSize && !force) return;
  mLastSize = size;
  const gui_size view = compute_view(size);
  const bool show_vertical =
      mVertical && (mVerticalShown || (mPanelStyle & GUI_SCROLL_ALWAYS_VERTICAL) != 0);
  const bool show_horizontal =
      mHorizontal && (mHorizontalShown || (mPanelStyle & GUI_SCROLL_ALWAYS_HORIZONTAL) != 0);
  // Each bar ends where the view ends. With a size of 100x100, both bars shown and 16 thick, they
  // start at (84, 0) and (0, 84) and leave the 16x16 corner free.
  if (show_vertical) {
    mVertical->move({view.x, 0});
    mVertical->apply_size({mVertical->get_best_size().x, view.y}, true);
  }
  if (show_horizontal) {
    mHorizontal->move({0, view.y});
    mHorizontal->apply_size({view.x, mHorizontal->get_best_size().y}, true);
  }
  if (mVertical) mVertical->show(show_vertical);
  if (mHorizontal) mHorizontal->show(show_horizontal);
  mHolder->apply_size(view, true);
}

void gui_panel::on_scroll(gui_event&) {
  if (!mContent) return;
  gui_event event(this);
  // A true result from a listener leaves the placing to that listener; the content is refreshed
  // either way.
  if (!gui_dispatch(event, &gui_event_handler::on_change)) place_content(mExtent);
  mContent->refresh(0, nullptr);
}

void gui_panel::on_holder_wheel(gui_wheel_event& event) {
  // Only a visible vertical bar gets the holder's wheel events; a change it then reports comes
  // back through on_scroll.
  if (!mVertical || !mVertical->is_visible()) return;
  gui_wheel_event forwarded(mVertical.get(), event.position, event.horizontal, event.vertical);
  gui_dispatch(forwarded, &gui_event_handler::on_wheel);
}
