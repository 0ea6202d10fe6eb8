#pragma once
// The custom-drawn list box: the items and the selection kept here, the
// visible rows painted on the shared list view. A click toggles the clicked
// row in both selection modes; Up and Down move the selection in single
// selection only; inserting does not shift the selected numbers.
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/ListBox.h"
#include "toolkit/custom/ListView.h"

// Hot tracking: the row under the pointer looks selected.
namespace gui_list_style {
inline constexpr std::int32_t hot_tracking = 0x200;
}

class gui_custom_listbox : public gui_custom_list_ops<gui_listbox_impl> {
 public:
  platform::ui::WindowHandle create(gui_widget* widget, std::int32_t style) override;
  // At the sorted position with a sort function, else before the index (at
  // the end for a negative one or one beyond the end).
  void insert_item(const std::string& text, std::int32_t index) override;
  // A selected item is deselected first; an index outside the items
  // changes nothing.
  void set_item_text(const std::string& text, std::int32_t index) override;
  // Multiple selection only; no event.
  void select_all() override;
  void select_item(std::int32_t index) override;
  // Raises on_select whether or not the item was selected.
  void deselect_item(std::int32_t index) override;
  // -1 in multiple selection.
  std::int32_t get_selection() override;
  std::string get_selected_text() override { return text_at(get_selection()); }
  bool has_focus() override { return any_focus(); }

  void key_down(const gui_key_event& event) override;

 private:
  bool measures_first() const override { return true; }
  std::int32_t paint_row(gui_theme_painter& painter, std::int32_t row, std::int32_t y, std::int32_t width,
                         const row_colors& colors) override;
  void painted(gui_paint_event& event) override;
  bool multiple() const { return (mStyle & gui_list_style::multiple) != 0; }

  // The single-selection anchor of the arrow keys; -1 for none.
  std::int32_t mCurrent = -1;
};
