/*
 * Draws, scrolls and selects rows that exist only as numbers from 0 to the count less one. A paint
 * asks the listener to measure and then draw each row in view, and leaves the measured heights and
 * row numbers behind; hit testing and ensure_visible read them, so both work from the last paint.
 * Mouse and key input goes through select_only and then notify_select, while the public selection
 * methods send that event themselves. Row positions are computed in 64 bits because count times
 * height can exceed 32.
 */
#include "toolkit/DatalessListBox.h"

#include <algorithm>
#include <climits>

#include "platform/ui/Key.h"
#include "platform/ui/SystemValues.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Painter.h"

namespace ui = platform::ui;

gui_dataless_listbox_style::gui_dataless_listbox_style() {
  for (gui_color& c : colors) c = gui_color::from_system(static_cast<int>(ui::SystemColor::Highlight));
}

// Keeps a bare pointer to the list, which owns it and removes it as a listener before destroying
// it.
class gui_dataless_listbox::input_handler : public gui_event_handler {
 public:
  explicit input_handler(gui_dataless_listbox* list) : mList(list) {}
  void on_mouse_down(gui_mouse_event& e, std::intptr_t) override {
    const std::int32_t r = mList->row_at(e.position);
    // row_at can answer the count or more for a click below the last row, and 0 for an empty list;
    // both stop here.
    if (r >= mList->mCount) return;
    if (mList->select_only(r)) mList->notify_select();
  }
  void on_mouse_move(gui_mouse_event& e, std::intptr_t) override {
    const std::int32_t r = mList->row_at(e.position);
    if (r == mList->mHovered) return;
    mList->mHovered = r;
    mList->refresh(0, nullptr);
  }
  void on_mouse_leave(gui_mouse_event&, std::intptr_t) override {
    mList->mHovered = -1;
    mList->refresh(0, nullptr);
  }
  void on_wheel(gui_wheel_event& e, std::intptr_t) override {
    const double step = gui_application::get_wheel_lines() * mList->height();
    if (gui_scrollbar* bar = mList->get_vertical_bar()) {
      bar->set_scroll_pos(bar->get_scroll_pos() - static_cast<std::int32_t>(e.vertical * step));
    }
  }
  void on_key_down(gui_key_event& e, std::intptr_t) override {
    const std::int32_t n = mList->mCount;
    if (n <= 0) return;
    const std::int32_t c = mList->get_selection();
    std::int32_t target;
    switch (e.virtual_key) {
      // Without a selection c is -1, so Down gives row 0, and Up gives max(-2, 0), which is row 0
      // as well.
      case ui::Key::Down: target = std::min(c + 1, n - 1); break;
      case ui::Key::Up: target = std::max(c - 1, 0); break;
      case ui::Key::Home: target = 0; break;
      case ui::Key::End: target = n - 1; break;
      default: return;
    }
    if (mList->select_only(target)) mList->notify_select();
  }
  void on_resize(gui_size_event&, std::intptr_t) override {
    if (!mList->mSelection.empty()) mList->ensure_visible(mList->get_selection());
  }

 private:
  gui_dataless_listbox* mList;
};

gui_dataless_listbox::gui_dataless_listbox(const gui_dataless_listbox_style& style)
    : gui_scrolled_canvas(static_cast<std::int32_t>(0x80000004u)), mStyle(style) {
  mInput = std::make_unique<input_handler>(this);
  add_listener(mInput.get(), reinterpret_cast<std::intptr_t>(this), false, true);
}

gui_dataless_listbox::~gui_dataless_listbox() {
  // The same handler and tag as in the constructor are needed here, before mInput is destroyed
  // with the other members.
  remove_listener(mInput.get(), reinterpret_cast<std::intptr_t>(this));
}

void gui_dataless_listbox::set_background(gui_color color) {
  // draw_content fills with the canvas's colour, so setting the list's alone would not change the
  // background behind the rows.
  get_canvas()->set_background(color);
  gui_scrolled_canvas::set_background(color);
}
void gui_dataless_listbox::set_foreground(gui_color color) {
  get_canvas()->set_foreground(color);
  gui_scrolled_canvas::set_foreground(color);
}
void gui_dataless_listbox::set_focus() { get_canvas()->set_focus(); }
bool gui_dataless_listbox::has_focus() const { return get_canvas()->has_focus(); }

std::int32_t gui_dataless_listbox::position() const {
  const gui_scrollbar* bar = get_vertical_bar();
  return bar ? bar->get_scroll_pos() : 0;
}

void gui_dataless_listbox::draw_content(gui_paint_event& event, std::int32_t x_offset, std::int32_t y_offset) {
  gui_painter painter(event);
  const gui_size view = painter.get_size();
  const std::int32_t h = height();
  const gui_color bg = get_canvas()->get_background();
  const gui_draw_style fill{bg, bg, true, 1};
  gui_scrollbar* bar = get_vertical_bar();
  std::int32_t x0 = x_offset, y0 = y_offset;
  // Setting the scroll range can move the position, for instance after the count shrank; the rows
  // are then drawn again from the new offset. Four passes bound this if the position keeps moving.
  for (int pass = 0; pass < 4; ++pass) {
    // Only the rows that reach into the view are asked for; those above it
    // are never walked.
    const std::int64_t first = -(static_cast<std::int64_t>(y0) / h);
    // With y0 = -50 and h = 20, first is 2 and the cursor starts at -10, because % keeps the sign
    // of y0. In a view 100 high, end is 169 / 20 = 8, so rows 2 to 7 are asked for.
    gui_point cursor(x0, y0 % h);
    mDrawnHeights.clear();
    mDrawnRows.clear();
    const std::int64_t end = (static_cast<std::int64_t>(view.y) + h - y0 - 1) / h;
    for (std::int64_t index = first; index < mCount && index < end; ++index) {
      gui_row_draw_event measure(get_canvas(), &painter, static_cast<std::int32_t>(index),
                                 {cursor, gui_size(view.x, h)}, true);
      // The listener may change measure.rect; the height it leaves moves the rows that follow and
      // is kept for row_at and ensure_visible.
      gui_dispatch<gui_owner_draw_event>(measure, &gui_event_handler::on_owner_draw);
      const gui_rect rect = measure.rect;
      mDrawnHeights.push_back(rect.height);
      mDrawnRows.push_back(static_cast<std::int32_t>(index));
      painter.draw_rectangle(rect, fill);
      gui_row_draw_event draw(get_canvas(), &painter, static_cast<std::int32_t>(index), rect, false);
      gui_dispatch<gui_owner_draw_event>(draw, &gui_event_handler::on_owner_draw);
      cursor.y += rect.height;
    }
    if (cursor.y < view.y) painter.draw_rectangle({0, cursor.y, view.x, view.y - cursor.y}, fill);
    if (!bar) break;
    const std::int32_t before = bar->get_scroll_pos();
    const std::int64_t range = static_cast<std::int64_t>(h) * mCount;
    bar->set_scroll_range(0, static_cast<std::int32_t>(std::min<std::int64_t>(range, INT32_MAX)));
    if (bar->get_scroll_pos() == before) break;
    x0 = 0;
    y0 = -bar->get_scroll_pos();
  }
  if (bar) bar->set_page(gui_application::get_wheel_lines() * h, view.y);
}

// Walks the heights of the last paint from the first row in view. With h = 20, position 50 and y =
// 35, it starts at row 2 with 45; drawn heights of 20 and 30 leave 25 inside row 3, the answer.
std::int32_t gui_dataless_listbox::row_at(gui_point point) const {
  const std::int32_t h = height();
  std::int32_t r = position() / h;
  std::int32_t y = point.y + position() % h;
  for (std::int32_t drawn : mDrawnHeights) {
    if (y < drawn) break;
    y -= drawn;
    ++r;
  }
  return r;
}

void gui_dataless_listbox::notify_select() {
  gui_event e(get_canvas());
  gui_dispatch(e, &gui_event_handler::on_select);
}

bool gui_dataless_listbox::select_only(std::int32_t index) {
  // A larger selection that contains the row still collapses to it, unlike in select_item, which
  // leaves such a selection alone.
  if (mSelection.size() == 1 && mSelection.front() == index) return false;
  mSelection.assign(1, index);
  ensure_visible(index);
  refresh(0, nullptr);
  return true;
}

void gui_dataless_listbox::set_item_count(std::int32_t count) {
  mCount = std::max(count, 0);
  refresh(0, nullptr);
}

void gui_dataless_listbox::select_all() {
  mSelection.clear();
  for (std::int32_t i = 0; i < mCount; ++i) mSelection.push_back(i);
  refresh(0, nullptr);
  notify_select();
}

void gui_dataless_listbox::deselect_all() {
  if (mSelection.empty()) return;
  mSelection.clear();
  refresh(0, nullptr);
  notify_select();
}

void gui_dataless_listbox::select_item(std::int32_t index) {
  if (is_item_selected(index)) return;
  mSelection.assign(1, index);
  ensure_visible(index);
  refresh(0, nullptr);
  notify_select();
}

void gui_dataless_listbox::deselect_item(std::int32_t index) {
  auto found = std::find(mSelection.begin(), mSelection.end(), index);
  if (found == mSelection.end()) return;
  mSelection.erase(found);
  refresh(0, nullptr);
  notify_select();
}

bool gui_dataless_listbox::is_item_selected(std::int32_t index) const {
  return std::find(mSelection.begin(), mSelection.end(), index) != mSelection.end();
}

std::int32_t gui_dataless_listbox::get_selected_items(std::vector<std::int32_t>& out) const {
  out = mSelection;
  return static_cast<std::int32_t>(out.size());
}

void gui_dataless_listbox::ensure_visible(std::int32_t index) {
  gui_scrollbar* bar = get_vertical_bar();
  if (!bar) return;
  const std::int32_t h = height();
  bar->set_scroll_range(0, static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(h) * mCount,
                                                                           INT32_MAX)));
  // Drawn rows above the target shift it by what they differ from the nominal height. With h = 20,
  // index 5, one drawn row of 30 above it and position 40, y is 100 + 10 - 40 = 70; in a client
  // height of 80 the row ends at 90, so the list scrolls by 10.
  std::int64_t extra = 0;
  for (std::size_t i = 0; i < mDrawnRows.size(); ++i) {
    if (mDrawnRows[i] < index) extra += mDrawnHeights[i] - h;
  }
  const std::int64_t y = static_cast<std::int64_t>(index) * h + extra - bar->get_scroll_pos();
  const std::int32_t client = get_canvas()->get_client_size().y;
  if (h >= client) return;
  if (y < 0) {
    bar->set_scroll_pos(static_cast<std::int32_t>(bar->get_scroll_pos() + y));
  } else if (y + h > client) {
    bar->set_scroll_pos(static_cast<std::int32_t>(bar->get_scroll_pos() + y + h - client));
  }
}
