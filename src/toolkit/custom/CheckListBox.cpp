/*
 * Keeps a list of texts and a separate set of checked rows, and paints each row as a check box
 * with its label. Checking or unchecking a single row repaints and raises an event only if the set
 * really changed, while checking all rows stays silent. The shared list view calls paint_row for
 * the rows.
 */
#include "toolkit/custom/CheckListBox.h"

#include "toolkit/ThemePainter.h"
#include "toolkit/custom/EventForwarder.h"

namespace {
gui_event_forwarder gCustomCheckListBoxForwarder;
}  // namespace

platform::ui::WindowHandle gui_custom_check_listbox::create(gui_widget* widget, std::int32_t style, gui_font* font) {
  mStyle = style;
  widget->set_font(font);
  mState = 0;
  mHover = 0;
  return build(static_cast<gui_item_list*>(widget), &gCustomCheckListBoxForwarder);
}

void gui_custom_check_listbox::set_item_text(const std::string& text, std::int32_t index) {
  // Tested before anything is erased, because insert_text appends when the index lies outside the
  // items.
  if (!has_item(index)) return;
  erase_text(index);
  insert_text(text, index);
}

void gui_custom_check_listbox::select_all() {
  mMarks.fill(count());
  repaint();
}

void gui_custom_check_listbox::select_item(std::int32_t index) {
  if (!has_item(index) || !mMarks.insert(index)) return;
  repaint();
  raise(true);
}

void gui_custom_check_listbox::deselect_item(std::int32_t index) {
  if (!mMarks.erase(index)) return;
  repaint();
  raise(true);
  mark_dirty();
}

std::string gui_custom_check_listbox::get_selected_text() {
  if (mStyle & gui_check_list_style::no_selected_text) return {};
  return text_at(mMarks.first());
}

std::int32_t gui_custom_check_listbox::paint_row(gui_theme_painter& painter, std::int32_t row, std::int32_t y,
                                                 std::int32_t width, const row_colors& colors) {
  // A row 20 high and 200 wide gets a box of 18 by 18 at x 2 and its label at x 22, 178 wide.
  const std::int32_t height = get_item_height();
  const std::int32_t text_width = width - height - 2;
  painter.draw_check({2, y + 1, height - 2, height - 2}, mState, mMarks.contains(row) ? 1 : 0);
  painter.draw_text({height + 2, y, text_width, height}, text_at(row), {colors.text, colors.text, false, 1},
                    gui_text_align::simple, false);
  return text_width;
}

std::unique_ptr<gui_check_listbox_impl> gui_make_check_listbox_custom() {
  return std::make_unique<gui_custom_check_listbox>();
}
