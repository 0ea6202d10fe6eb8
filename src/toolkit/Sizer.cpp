/*
 * Gives the children of a container their positions and sizes through a strategy object picked by
 * style bit. Adding a child updates the stored minimum and, if asked, grows the sizer, lays it out
 * and refits the parent. A layout of a box first sums the fixed space and weights, then
 * distributes the stretching space, then places the children; the marks the distribution leaves on
 * the children are read by the placing step, so that order must hold. The grids and the single
 * holder work from the client size alone. Fitting recomputes the minimum, passes the request up to
 * the parent and lays out again.
 */
#include "toolkit/Sizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Application.h"

namespace ui = platform::ui;
using gui_detail::wrap_add;
using gui_detail::wrap_div;
using gui_detail::wrap_mul;
using gui_detail::wrap_sub;

namespace {

// The boxes work along one axis (0 across the width, 1 down the height) with
// the same rules for both.
std::int32_t& Axis(gui_vector& v, int axis) { return axis ? v.y : v.x; }
std::int32_t Axis(const gui_vector& v, int axis) { return axis ? v.y : v.x; }
constexpr std::uint8_t kFill[2] = {gui_align::fill_x, gui_align::fill_y};
constexpr std::uint8_t kMark[2] = {gui_layout_mark::width_fixed, gui_layout_mark::height_fixed};

// Saturates instead of wrapping, so an oversized sum or share stays at the 32-bit limit and keeps
// its sign.
std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// A stretching child's share of what the fixed children leave. Weights come
// from scripts: without a positive sum the child keeps its best size, and
// the product is taken in 64 bits.
std::int32_t Share(std::int32_t proportion, std::int32_t size, std::int32_t fixed, std::int32_t sum,
                   std::int32_t best) {
  // With size 300, 100 of it fixed and weights 1 and 2, the shares are 66 and 133. The division
  // drops a pixel, which the box's arrange hands to the first child.
  if (sum <= 0) return best;
  return Clamp32(std::int64_t{proportion} * (std::int64_t{size} - fixed) / sum);
}

// Both conditions count: a weight without the fill bit for this axis, or the bit without a
// positive weight, leaves the child unstretched.
bool Stretches(const gui_widget* child, int axis) {
  return child->get_proportion() > 0 && (child->get_alignment() & kFill[axis]);
}

gui_size SizerLarger(gui_size a, gui_size b) {
  a.grow_to(b);
  return a;
}

// Gives every strategy the same factory signature for the table. The grids receive the column
// count; the others have no such constructor, and the compile-time branch keeps that call from
// being compiled for them.
template <class Layout>
std::unique_ptr<gui_sizer_layout> Make(std::int32_t count) {
  if constexpr (std::is_constructible_v<Layout, std::int32_t>) {
    return std::make_unique<Layout>(count);
  } else {
    return std::make_unique<Layout>();
  }
}

// The strategies by style bit, the first found winning.
struct StrategyRow {
  std::int32_t bit;
  std::unique_ptr<gui_sizer_layout> (*make)(std::int32_t count);
};
// The order of the rows decides between combined bits: style 0x06 holds both the horizontal and
// the vertical bit and gives a horizontal box.
const StrategyRow kStrategies[] = {
    {GUI_SIZER_GRID, &Make<gui_grid_layout>},          {GUI_SIZER_FLEXGRID, &Make<gui_flex_grid_layout>},
    {GUI_SIZER_HORIZONTAL, &Make<gui_horizontal_layout>}, {GUI_SIZER_VERTICAL, &Make<gui_vertical_layout>},
    {GUI_SIZER_NONE, &Make<gui_null_layout>},          {GUI_SIZER_SINGLE, &Make<gui_single_layout>},
};

}  // namespace

void gui_sizer_layout::place(gui_widget* child, gui_point cell_position, gui_size cell_size) {
  gui_point position;
  // The best size is only the starting value; place_in_cell adjusts it and fills in the position
  // from the alignment bits before either is applied.
  gui_size size = child->get_best_size();
  gui_widget::place_in_cell(child->get_alignment(), cell_position, cell_size, position, size);
  child->set_position(position);
  child->resize(size, true);
}

void gui_box_layout::sum_fixed(const gui_widget_list& children, bool vertical, gui_size& fixed,
                               gui_size& proportions) {
  const int axis = vertical ? 1 : 0;
  fixed = {0, 0};
  // Added up in 64 bits, since a few large weights from scripts could overflow 32; the totals are
  // clamped on the way out.
  std::int64_t sums[2] = {0, 0};
  for (const gui_widget* child : children) {
    if (!Stretches(child, axis)) Axis(fixed, axis) = wrap_add(Axis(fixed, axis), Axis(child->get_size(), axis));
    // Only positive weights share: a weight of 0 or below would let the sum
    // reach 0 (a division by it) or take space from the others.
    if (child->get_proportion() <= 0) continue;
    // The weights are summed for both axes, not just the box's own, because distribute computes a
    // share along each axis a child fills.
    for (int a = 0; a < 2; ++a) {
      if (child->get_alignment() & kFill[a]) sums[a] += child->get_proportion();
    }
  }
  proportions = {Clamp32(sums[0]), Clamp32(sums[1])};
}

gui_size gui_box_layout::distribute(const gui_widget_list& children, gui_size size, gui_size& fixed,
                                    gui_size& proportions) {
  // Marks left by an earlier layout would hold a child at its best size even after the sizer has
  // grown enough for it to stretch again.
  for (gui_widget* child : children) child->set_layout_marks(child->get_layout_marks() & ~(kMark[0] | kMark[1]));
  gui_size used;
  // Each pass marks an axis of a child at most once, so the passes end.
  for (bool marked = true; marked;) {
    marked = false;
    // Counted anew on each pass, since the shares change once a child is marked. For width 100 and
    // two children of weight 1 with best widths 60 and 20, the first share of 50 is too small.
    // That child is fixed at 60, the weight sum drops to 1 and the second gets 40. This pass
    // counts 90; the next, with no new marks, counts the right 100.
    used = {0, 0};
    for (gui_widget* child : children) {
      const gui_size best = child->get_best_size();
      if (child->get_proportion() <= 0 || !(child->get_alignment() & (kFill[0] | kFill[1]))) {
        used += best;
        continue;
      }
      gui_size cell;
      for (int a = 0; a < 2; ++a) {
        if (child->get_layout_marks() & kMark[a]) {
          Axis(cell, a) = Axis(best, a);
        } else if (child->get_alignment() & kFill[a]) {
          Axis(cell, a) =
              Share(child->get_proportion(), Axis(size, a), Axis(fixed, a), Axis(proportions, a), Axis(best, a));
        } else {
          Axis(cell, a) = Axis(child->get_size(), a);
        }
      }
      for (int a = 0; a < 2; ++a) {
        // A marked axis takes its best size on the next pass and so stops here, which keeps its
        // space and weight from being moved twice.
        if (Axis(cell, a) >= Axis(best, a)) continue;
        Axis(fixed, a) = wrap_add(Axis(fixed, a), Axis(best, a));
        child->set_layout_marks(child->get_layout_marks() | kMark[a]);
        // Only a filling axis had its weight counted by sum_fixed, so only there may it be taken
        // out again.
        if (child->get_alignment() & kFill[a]) Axis(proportions, a) -= child->get_proportion();
        marked = true;
      }
      used += cell;
    }
  }
  return used;
}

void gui_box_layout::arrange(const gui_widget_list& children, gui_size size, gui_size used, gui_size fixed,
                             gui_size proportions) {
  const int along = mVertical ? 1 : 0;
  const int across = 1 - along;
  // What no child took, rounding included: the first child gets it when it
  // stretches.
  const gui_size rest = size - used;
  std::int32_t offset = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    gui_widget* child = children[i];
    const gui_size best = child->get_best_size();
    std::int32_t length = 0;
    // Tested before the stretching case: a marked child still has its weight and fill bit, but its
    // weight has already left the sum.
    if (child->get_layout_marks() & kMark[along]) {
      length = Axis(best, along);
    } else if (Stretches(child, along)) {
      length = Share(child->get_proportion(), Axis(size, along), Axis(fixed, along), Axis(proportions, along),
                     Axis(best, along));
      if (i == 0) length = wrap_add(length, Axis(rest, along));
    } else {
      length = std::max(Axis(child->get_size(), along), Axis(best, along));
    }
    gui_point origin{0, 0};
    gui_size cell;
    Axis(origin, along) = offset;
    Axis(cell, along) = length;
    // Each cell spans the whole cross axis, which leaves place the room to align or fill the child
    // there.
    Axis(cell, across) = Axis(size, across);
    place(child, origin, cell);
    offset = wrap_add(offset, length);
  }
}

gui_size gui_box_layout::compute_min(const gui_widget_list& children, gui_size) {
  gui_size minimum{0, 0};
  // Replays the additions from zero, so the result matches what add_child builds up one child at a
  // time.
  for (std::size_t i = 0; i < children.size(); ++i) child_added(children[i], minimum, i + 1);
  return minimum;
}

void gui_box_layout::child_added(gui_widget* child, gui_size& minimum, std::size_t) {
  const int along = mVertical ? 1 : 0;
  const gui_size best = child->get_best_size();
  // Lengths add up along the box and the largest counts across it: children of 40 by 10 and 30 by
  // 20 give a horizontal box a minimum of 70 by 20.
  Axis(minimum, along) = wrap_add(Axis(minimum, along), Axis(best, along));
  Axis(minimum, 1 - along) = std::max(Axis(minimum, 1 - along), Axis(best, 1 - along));
}

void gui_grid_layout::child_added(gui_widget* child, gui_size& minimum, std::size_t count) {
  mLargest.grow_to(child->get_best_size());
  // The cast keeps the fraction for the rounding up: 5 children in 3 columns need 2 rows. With a
  // largest child of 40 by 20 the minimum is then 120 by 40.
  const auto rows = static_cast<std::int32_t>(std::ceil(static_cast<double>(count) / mColumns));
  mMinimum = {wrap_mul(mLargest.x, mColumns), wrap_mul(mLargest.y, rows)};
  minimum = mMinimum;
}

gui_size gui_grid_layout::compute_min(const gui_widget_list& children, gui_size) {
  // Starts below any real size, so the largest child is found among the present children and a
  // removed one no longer counts.
  mLargest = {-1, -1};
  gui_size minimum = mMinimum;
  for (gui_widget* child : children) child_added(child, minimum, children.size());
  return mMinimum;
}

void gui_grid_layout::arrange(const gui_widget_list& children, gui_size size, gui_size, gui_size, gui_size) {
  if (children.empty()) return;
  const std::size_t columns = static_cast<std::size_t>(mColumns);
  // Rounds up without floating point. The early return for an empty list matters here, as the
  // unsigned subtraction would wrap at 0.
  const auto rows = static_cast<std::int32_t>((children.size() - 1) / columns + 1);
  const gui_size cell{wrap_div(size.x, mColumns), wrap_div(size.y, rows)};
  // The rest of the division widens the last column and heightens the last row.
  const gui_size rest = size - gui_size(wrap_mul(cell.x, mColumns), wrap_mul(cell.y, rows));
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto column = static_cast<std::int32_t>(i % columns);
    const auto row = static_cast<std::int32_t>(i / columns);
    gui_size extent = cell;
    // A width of 100 in 3 columns gives cells of 33 and a last column of 34.
    if (column == mColumns - 1) extent.add_x(rest.x);
    if (row == rows - 1) extent.add_y(rest.y);
    place(children[i], {wrap_mul(column, cell.x), wrap_mul(row, cell.y)}, extent);
  }
}

// Measures the tracks from scratch. Both compute_min and arrange call it, so arrange never relies
// on tables from an older list of children.
gui_size gui_flex_grid_layout::build_tables(const gui_widget_list& children) {
  mColumnTable.clear();
  mRowTable.clear();
  if (children.empty()) return {0, 0};
  const std::size_t columns = static_cast<std::size_t>(mColumns);
  // Columns past the children hold nothing and add nothing.
  mColumnTable.resize(std::min(columns, children.size()));
  // Rounded up: 5 children in 2 columns make 3 rows.
  mRowTable.resize((children.size() - 1) / columns + 1);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const gui_widget* child = children[i];
    track& column = mColumnTable[i % columns];
    track& row = mRowTable[i / columns];
    const gui_size best = child->get_best_size();
    column.extent = std::max(column.extent, best.x);
    row.extent = std::max(row.extent, best.y);
    // These counts become divisors in arrange: the children filling the width of a row split the
    // spare width, those filling the height of a column the spare height.
    if (child->get_alignment() & gui_align::fill_x) ++column.fill_width, ++row.fill_width;
    if (child->get_alignment() & gui_align::fill_y) ++column.fill_height, ++row.fill_height;
  }
  gui_size minimum{0, 0};
  for (const track& column : mColumnTable) minimum.add_x(column.extent);
  for (const track& row : mRowTable) minimum.add_y(row.extent);
  return minimum;
}

gui_size gui_flex_grid_layout::compute_min(const gui_widget_list& children, gui_size) {
  return build_tables(children);
}

void gui_flex_grid_layout::arrange(const gui_widget_list& children, gui_size size, gui_size, gui_size, gui_size) {
  const gui_size rest = size - build_tables(children);
  const std::size_t columns = static_cast<std::size_t>(mColumns);
  gui_point at{0, 0};
  for (std::size_t i = 0; i < children.size(); ++i) {
    gui_widget* child = children[i];
    const track& column = mColumnTable[i % columns];
    const track& row = mRowTable[i / columns];
    gui_size cell{column.extent, row.extent};
    // The divisor is at least 1 here, because build_tables counted this very child. With 30 spare
    // and two such children in the row, each cell gains 15.
    if (child->get_alignment() & gui_align::fill_x) cell.add_x(wrap_div(rest.x, row.fill_width));
    if (child->get_alignment() & gui_align::fill_y) cell.add_y(wrap_div(rest.y, column.fill_height));
    place(child, at, cell);
    at.add_x(cell.x);
    if ((i + 1) % columns == 0) {
      at.add_y(cell.y);
      at.x = 0;
    }
  }
}

void gui_single_layout::arrange(const gui_widget_list& children, gui_size size, gui_size, gui_size, gui_size) {
  if (children.empty()) return;
  gui_widget* child = children.front();
  place(child, child->get_position(), SizerLarger(child->get_best_size(), size));
}

void gui_single_layout::child_added(gui_widget* child, gui_size& minimum, std::size_t) {
  const gui_size best = child->get_best_size();
  minimum = {wrap_add(minimum.x, best.x), std::max(minimum.y, best.y)};
}

gui_sizer::gui_sizer(std::int32_t style, std::int32_t count, std::int32_t) {
  set_handle(ui::CreateWindow(0, ui::kStaticClass, "",
                              ui::Style::Child | ui::Style::ClipSiblings | ui::Style::ClipChildren, 0, 0, 1, 1,
                              gui_message_window, reinterpret_cast<std::uintptr_t>(this)));
  // The base version is called by name because the sizer's own would build a strategy at once,
  // before the count is set.
  gui_widget::set_style(style);
  set_current_size({0, 0});
  store_content_minimum({0, 0});
  // Must be set before the first rebuild, which passes it to the grids as their column count, a
  // divisor there.
  mCount = std::max(count, 1);
  if (!has_handle()) {
    // Without a window init_events is skipped, so the strategy it would have built is made here.
    rebuild_layout();
    return;
  }
  init_events(true);
  if (style & GUI_SIZER_BUFFERED) mBuffer.attach();
}

gui_sizer::~gui_sizer() { mBuffer.detach(); }

void gui_sizer::init_events(bool) {
  gui_widget::init_events(true);
  rebuild_layout();
}

gui_size gui_sizer::get_best_size() const { return gui_add_borders(get_min_size(), get_border(), get_border_sides()); }

gui_size gui_sizer::get_size() const { return gui_add_borders(get_client_size(), get_border(), get_border_sides()); }

std::uint8_t gui_sizer::get_border_sides() const {
  const gui_widget* parent = get_parent();
  return parent && parent->get_type_id() == gui_type::window ? 1 : gui_container::get_border_sides();
}

void gui_sizer::set_style(std::int32_t style) {
  gui_widget::set_style(style);
  rebuild_layout();
}

void gui_sizer::set_count(std::int32_t count) {
  // The grids divide by it.
  mCount = std::max(count, 1);
  rebuild_layout();
}

void gui_sizer::rebuild_layout() {
  // Cleared first, so that a style without a strategy bit ends with none and layout and fit return
  // early, rather than keeping the previous one.
  mStrategy.reset();
  mStrategyBit = 0;
  for (const StrategyRow& row : kStrategies) {
    if (get_style() & row.bit) {
      mStrategyBit = row.bit;
      mStrategy = row.make(mCount);
      return;
    }
  }
  gui_application::report_error("This is not a supported sizer configuration.");
}

void gui_sizer::add_child(gui_widget* child, std::uint8_t alignment, std::int32_t proportion, bool relayout) {
  // A child that already has a parent is ignored; it has to be removed there before it can move
  // here.
  if (!child || child->get_parent()) return;
  children().push_back(child);
  child->set_parent(this);
  child->set_alignment(alignment);
  child->set_proportion(proportion);
  attach_native_child(child);
  if (mStrategy) {
    gui_size minimum = get_content_minimum();
    // The child is already in the list, so the count passed includes it, as the grid's row
    // calculation expects.
    mStrategy->child_added(child, minimum, get_children().size());
    store_content_minimum(minimum);
  }
  set_layout_pending(true);
  // Passing false lets a caller add several children and pay for one layout at the end; the
  // pending flag stays set until then.
  if (!relayout) return;
  // Grows the client area to the new minimum where needed, but keeps a larger current size.
  apply_size(SizerLarger(get_client_size(), get_content_minimum()), true);
  layout();
  if (gui_widget* parent = get_parent_container()) {
    auto* container = static_cast<gui_container*>(parent);
    container->set_layout_pending(true);
    container->fit(false);
  }
}

void gui_sizer::layout() {
  const gui_widget_list& kids = get_children();
  // Without strategy, or with none, children stay where they are.
  if (!mStrategy || mStrategyBit == GUI_SIZER_NONE || kids.empty()) {
    set_layout_pending(false);
    return;
  }
  const gui_size size = get_client_size();
  gui_size used, fixed, proportions;
  if (mStrategyBit == GUI_SIZER_HORIZONTAL || mStrategyBit == GUI_SIZER_VERTICAL) {
    // sum_fixed supplies the totals that distribute corrects in place, so arrange must get these
    // same variables and not the first sums.
    gui_box_layout::sum_fixed(kids, mStrategyBit == GUI_SIZER_VERTICAL, fixed, proportions);
    used = gui_box_layout::distribute(kids, size, fixed, proportions);
  }
  mStrategy->arrange(kids, size, used, fixed, proportions);
  set_layout_pending(false);
}

void gui_sizer::fit(bool force) {
  if (!mStrategy || mStrategyBit == GUI_SIZER_NONE) return;
  // Taken before the minimum and the parent's fit, either of which may change the size; the
  // comparison at the end catches both.
  const gui_size before = get_size();
  const gui_size minimum = mStrategy->compute_min(get_children(), before);
  set_content_minimum(minimum.x, minimum.y);
  if (gui_widget* parent = get_parent_container()) static_cast<gui_container*>(parent)->fit(false);
  if (get_size() != before || force) layout();
}

gui_spacer::gui_spacer(std::int32_t width, std::int32_t height) {
  set_requested_size({width, height});
  set_current_size({width, height});
}

void gui_spacer::set_spacer_size(std::int32_t width, std::int32_t height) {
  // Requested and current size change together, as in the constructor, so a layout finds the same
  // size whichever of them it reads.
  set_requested_size({width, height});
  set_current_size({width, height});
  set_handle(ui::kNoWindow);
}
