// The portable half of the widget base: sizing, borders, layout cells and
// the property map. The window operations are in native/.
#include "toolkit/Widget.h"

namespace {

int SidesAcross(std::uint8_t sides) { return ((sides & gui_side::left) ? 1 : 0) + ((sides & gui_side::right) ? 1 : 0); }
int SidesDown(std::uint8_t sides) { return ((sides & gui_side::top) ? 1 : 0) + ((sides & gui_side::bottom) ? 1 : 0); }

// The alignment bits of one axis; the first that is set wins, and filling
// counts only when none is.
struct AxisBits {
  std::uint8_t center, start, end, fill;
};

// On entry size is the widget's own size; only filling changes it. For a cell at 10 of size 100
// and a widget of 40, centring gives 10 + 60 / 2 = 40 and the end gives 70. A widget of 120 is
// centred at 0, reaching past both ends of the cell.
void PlaceOnAxis(std::uint8_t alignment, AxisBits bits, std::int32_t cell, std::int32_t cell_size,
                 std::int32_t& position, std::int32_t& size) {
  using namespace gui_detail;
  if (alignment & bits.center) {
    position = wrap_add(cell, wrap_sub(cell_size, size) / 2);
  } else if (alignment & bits.start) {
    position = cell;
  } else if (alignment & bits.end) {
    position = wrap_add(cell, wrap_sub(cell_size, size));
  } else {
    position = cell;
    if (alignment & bits.fill) size = cell_size;
  }
}

bool WithinOne(std::int32_t a, std::int32_t b) {
  // Widened to 64 bits so that values far apart cannot overflow the difference.
  const std::int64_t d = std::int64_t{a} - b;
  return d >= -1 && d <= 1;
}

}  // namespace

// A 100 by 20 size with border 5 on all sides becomes 110 by 30.
gui_size gui_add_borders(gui_size size, std::int32_t border, std::uint8_t sides) {
  return {gui_detail::wrap_add(size.x, gui_detail::wrap_mul(border, SidesAcross(sides))),
          gui_detail::wrap_add(size.y, gui_detail::wrap_mul(border, SidesDown(sides)))};
}

gui_size gui_widget::with_borders(gui_size size) const {
  return is_window() ? size : gui_add_borders(size, mBorder, mBorderSides);
}

// Adds the negated border, which undoes with_borders. A window has no outer border, so its size
// passes through both unchanged.
gui_size gui_widget::without_borders(gui_size size) const {
  return is_window() ? size : gui_add_borders(size, gui_detail::wrap_sub(0, mBorder), mBorderSides);
}

// The position given is that of the outer box. With a left border of 5, x = 10 moves the window to
// 15, and get_position takes the 5 off again.
void gui_widget::set_position(gui_point position) {
  if (!is_window()) {
    if (mBorderSides & gui_side::left) position.add_x(mBorder);
    if (mBorderSides & gui_side::top) position.add_y(mBorder);
  }
  move(position);
}

gui_point gui_widget::get_position() const {
  gui_point position = mPosition;
  if (!is_window()) {
    if (mBorderSides & gui_side::left) position.add_x(-mBorder);
    if (mBorderSides & gui_side::top) position.add_y(-mBorder);
  }
  return position;
}

void gui_widget::set_size(gui_size size) {
  // The requested size is kept without borders, while resize gets the outer size because it strips
  // the borders itself.
  mRequestedSize = without_borders(size);
  resize(size, true);
}

// Takes a size without borders and goes straight to apply_size, so there is no one-pixel tolerance
// and no resize event here.
void gui_widget::set_inner_size(gui_size size) {
  mRequestedSize = size;
  apply_size(size, true);
}

gui_size gui_widget::get_size() const { return with_borders(mCurrentSize); }

gui_size gui_widget::get_best_size() const {
  // A minimum of 60 by 20 and a request of 80 by 10 give 80 by 20, then 90 by 30 with the default
  // border.
  gui_size best = get_min_size();
  best.grow_to(mRequestedSize);
  return with_borders(best);
}

gui_size gui_widget::best_of(gui_size content) const {
  content.grow_to(mRequestedSize);
  return content;
}

gui_widget* gui_widget::get_parent_container() const {
  return mParent && mParent->is_container() ? mParent : nullptr;
}

void gui_widget::copy_properties(const std::string& prefix, gui_widget* target) const {
  if (!target) return;
  // Works on a copy and hands it back in one call, so an overridden set_properties sees the merged
  // map. With the prefix "button_", "button_text" arrives as "text" and replaces a value already
  // there.
  gui_property_map theirs = target->get_properties();
  for (const auto& [name, value] : mProperties) {
    if (name.compare(0, prefix.size(), prefix) == 0) theirs.insert_or_assign(name.substr(prefix.size()), value);
  }
  target->set_properties(theirs);
}

void gui_widget::resize(gui_size size, bool apply) {
  size = without_borders(size);
  // Borders can exceed the size: a width of 4 less two borders of 5 is -6, which becomes -1.
  if (size.x < -1) size.x = -1;
  if (size.y < -1) size.y = -1;
  // A change of at most one pixel on both axes is dropped without an event: from 100, 101 is
  // ignored and 102 is applied.
  if (WithinOne(size.x, mCurrentSize.x) && WithinOne(size.y, mCurrentSize.y)) return;
  apply_size(size, apply);
  // Sent after the size is stored, so a listener that asks the widget gets the new one.
  gui_size_event event(this, size);
  gui_dispatch(event, &gui_event_handler::on_resize);
}

void gui_widget::apply_size(gui_size size, bool apply) {
  if (size == mCurrentSize) return;
  if (apply) native_resize(size);
  mCurrentSize = size;
}

void gui_widget::place_in_cell(std::uint8_t alignment, gui_point cell_position, gui_size cell_size,
                               gui_point& position, gui_size& size) {
  // The axes are independent: center_x with fill_y centres the widget across and stretches it
  // down.
  PlaceOnAxis(alignment, {gui_align::center_x, gui_align::left, gui_align::right, gui_align::fill_x}, cell_position.x,
              cell_size.x, position.x, size.x);
  PlaceOnAxis(alignment, {gui_align::center_y, gui_align::top, gui_align::bottom, gui_align::fill_y}, cell_position.y,
              cell_size.y, position.y, size.y);
}
