#pragma once
// The combo box: a single-selection item list with an editable field or a
// read-only one, over an implementation (the native one over the window
// system's combo box). Its text is the field's, in the toolkit's label form
// ("_" marks a mnemonic).
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/ListBox.h"

// Style bits: 1 a read-only field (read at creation only), 4 the drop-down's
// scroll bar always shown (applied by set_style only); a negative style asks
// for the custom-drawn implementation.
namespace gui_combobox_style {
inline constexpr std::int32_t read_only = 1;
inline constexpr std::int32_t always_scroll = 4;
}  // namespace gui_combobox_style

class gui_combobox_impl : public gui_list_impl {
 public:
  virtual platform::ui::WindowHandle create(gui_widget* widget, std::int32_t style) = 0;
  virtual std::string get_text() = 0;
  virtual void set_text(const std::string& text) = 0;
};

class gui_combobox : public gui_forwarding_item_list {
 public:
  explicit gui_combobox(std::int32_t style);
  ~gui_combobox() override;

  // A single selection: selecting or clearing every item does nothing.
  void select_all() override { gui_item_list::select_all(); }
  void deselect_all() override { gui_item_list::deselect_all(); }
  // The text of an item (byte for byte) selects it; any other goes to the field.
  void set_text(const std::string& text) override;
  std::string get_text() const override { return mImpl->get_text(); }
  std::string get_type_name() const override { return "gui_combobox"; }
  std::int32_t get_type_id() const override { return gui_type::combobox; }
  gui_combobox_impl& get_impl() const { return *mImpl; }

 private:
  std::unique_ptr<gui_combobox_impl> mImpl;
};

std::unique_ptr<gui_combobox_impl> gui_make_combobox_native();
// The custom-drawn combo box (custom/ComboBox.h).
std::unique_ptr<gui_combobox_impl> gui_make_combobox_custom();
