/*
 * Keeps a list's selection in step with clicks, arrow keys and direct calls, and paints single
 * rows for the shared list view. The view turns a click into select_item or deselect_item, and the
 * arrow keys go through select_item too, so both change the marks first, then raise the event,
 * then repaint. Single selection also tracks mCurrent, the row the arrow keys start from. build
 * has to run through create before calls that repaint or reach the front widget.
 */
#include "toolkit/custom/ListBox.h"

#include "toolkit/ThemePainter.h"
#include "toolkit/custom/EventForwarder.h"

namespace {
gui_event_forwarder gCustomListBoxForwarder;
}  // namespace

platform::ui::WindowHandle gui_custom_listbox::create(gui_widget* widget, std::int32_t style) {
  mStyle = style;
  mState = 0;
  mHover = -1;
  mCurrent = -1;
  return build(static_cast<gui_item_list*>(widget), &gCustomListBoxForwarder);
}

void gui_custom_listbox::insert_item(const std::string& text, std::int32_t index) {
  // With a sort function the caller's index is ignored, also when set_item_text passes the old
  // one.
  if (front()->get_sort_function()) index = front()->sorted_position(text);
  insert_text(text, index);
}

void gui_custom_listbox::set_item_text(const std::string& text, std::int32_t index) {
  if (!has_item(index)) return;
  // Deselecting comes before the erase, so listeners of the event still find the old text at this
  // index.
  if (mMarks.contains(index)) deselect_item(index);
  erase_text(index);
  insert_item(text, index);
}

void gui_custom_listbox::select_all() {
  if (!multiple()) return;
  mMarks.fill(count());
  repaint();
}

void gui_custom_listbox::select_item(std::int32_t index) {
  // An item already selected raises no second event. The range check also absorbs a click below
  // the rows, which arrives as -1.
  if (!has_item(index) || mMarks.contains(index)) return;
  if (!multiple()) {
    // Dropping the old mark before the insert keeps at most one entry in the set, which
    // get_selection relies on when it answers the first one.
    mMarks.clear();
    mCurrent = index;
  }
  mMarks.insert(index);
  // Raised after the marks have changed, so a listener that asks for the selection gets the new
  // one.
  raise(false);
  repaint();
}

void gui_custom_listbox::deselect_item(std::int32_t index) {
  if (index == mCurrent) mCurrent = -1;
  mMarks.erase(index);
  raise(false);
  repaint();
}

std::int32_t gui_custom_listbox::get_selection() { return multiple() ? -1 : mMarks.first(); }

void gui_custom_listbox::key_down(const gui_key_event& event) {
  if (!multiple()) {
    if (event.code == 111 && mCurrent > 0) {  // Up
      select_item(mCurrent - 1);
    } else if (event.code == 112 && mCurrent < count()) {  // Down; from no row to the first
      select_item(mCurrent + 1);
    }
  }
  repaint();
}

std::int32_t gui_custom_listbox::paint_row(gui_theme_painter& painter, std::int32_t row, std::int32_t y,
                                           std::int32_t width, const row_colors& colors) {
  const std::int32_t height = get_item_height();
  const std::string text = get_item_text(row);
  // Hovering changes the look alone; the row is not added to the marks.
  const bool hot = (mStyle & gui_list_style::hot_tracking) != 0 && row == mHover;
  if (mMarks.contains(row) || hot) {
    painter.draw_rectangle({0, y, width, height}, {colors.selection, colors.selection, true, 1});
    painter.draw_text({2, y, width, height}, text, {colors.selection_text, colors.selection_text, false, 1},
                      gui_text_align::simple, false);
  } else {
    painter.draw_text({2, y, width - 2, height}, text, {colors.text, colors.text, false, 1}, gui_text_align::simple,
                      false);
  }
  return width;
}

// The front widget's paint listeners may draw over the list.
void gui_custom_listbox::painted(gui_paint_event& event) {
  // A fresh event names the front widget as its source, so the dispatch reaches that widget's
  // listeners, while the shared device context lets them draw on top of the rows.
  gui_paint_event over(front(), event.area);
  over.set_dc(event.get_dc());
  gui_dispatch(over, &gui_event_handler::on_paint);
}

std::unique_ptr<gui_listbox_impl> gui_make_listbox_custom() { return std::make_unique<gui_custom_listbox>(); }
