#pragma once
// The custom-drawn check list box: the items and the set of checked items
// kept here, each row painted with a check box on the shared list view. A
// click toggles the row's check and raises on_check_select, as the native
// check list reports a check change; checking or unchecking everything
// raises nothing.
#include <cstdint>
#include <string>

#include "toolkit/CheckListBox.h"
#include "toolkit/custom/ListView.h"

// Style bit 0 of the check list: get_selected_text answers empty.
namespace gui_check_list_style {
inline constexpr std::int32_t no_selected_text = 1;
}

class gui_custom_check_listbox : public gui_custom_list_ops<gui_check_listbox_impl> {
 public:
  platform::ui::WindowHandle create(gui_widget* widget, std::int32_t style, gui_font* font) override;
  // A negative index, or one beyond the end, appends.
  void insert_item(const std::string& text, std::int32_t index) override { insert_text(text, index); }
  // An index outside the items changes nothing.
  void set_item_text(const std::string& text, std::int32_t index) override;
  // Checks every item, raising nothing.
  void select_all() override;
  // Check and uncheck one item: on_check_select when its check changed.
  void select_item(std::int32_t index) override;
  void deselect_item(std::int32_t index) override;
  // The first checked item, -1 for none.
  std::int32_t get_selection() override { return mMarks.first(); }
  // Empty with style bit 0, or with nothing checked.
  std::string get_selected_text() override;

 private:
  bool measures_first() const override { return false; }
  std::int32_t paint_row(gui_theme_painter& painter, std::int32_t row, std::int32_t y, std::int32_t width,
                         const row_colors& colors) override;
};
