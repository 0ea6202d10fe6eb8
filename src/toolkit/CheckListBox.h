#pragma once
// The check list box: a multiple-selection list that draws a check box
// before every item, checked exactly when the item is selected (there is no
// other check state). A click toggles the item.
#include <cstdint>
#include <memory>

#include "toolkit/ListBox.h"

class gui_font;

class gui_check_listbox_impl : public gui_list_impl {
 public:
  virtual platform::ui::WindowHandle create(gui_widget* widget, std::int32_t style, gui_font* font) = 0;
};

// Style bit 4 shows the scroll bar always (bit 1 changes nothing: the list is
// always multiple); a negative style asks for the custom-drawn implementation.
class gui_check_listbox : public gui_forwarding_item_list {
 public:
  // The item height is measured once, in the font given here.
  gui_check_listbox(std::int32_t style, gui_font* font);
  ~gui_check_listbox() override;

  std::string get_type_name() const override { return "gui_check_listbox"; }
  std::int32_t get_type_id() const override { return gui_type::check_listbox; }
  gui_check_listbox_impl& get_impl() const { return *mImpl; }

 private:
  std::unique_ptr<gui_check_listbox_impl> mImpl;
};

// The window system's owner-drawn list box with the theme's check boxes.
std::unique_ptr<gui_check_listbox_impl> gui_make_check_listbox_native();
// The custom-drawn check list box (custom/CheckListBox.h).
std::unique_ptr<gui_check_listbox_impl> gui_make_check_listbox_custom();
