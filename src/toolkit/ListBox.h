#pragma once
// The text list box: a front on the item-list base over an implementation
// that holds the items (the native one over the window system's list box).
// The front class that forwards every item operation to such an
// implementation serves the check list box and the combo box as well.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/ItemList.h"

// The item operations an implementation of a text list answers.
class gui_list_impl {
 public:
  virtual ~gui_list_impl() = default;
  virtual gui_size get_best_size() = 0;
  virtual void insert_item(const std::string& text, std::int32_t index) = 0;
  virtual std::string get_item_text(std::int32_t index) = 0;
  virtual void set_item_text(const std::string& text, std::int32_t index) = 0;
  virtual void select_all() = 0;
  virtual void deselect_all() = 0;
  virtual void select_item(std::int32_t index) = 0;
  virtual void deselect_item(std::int32_t index) = 0;
  virtual void remove_item(std::int32_t index) = 0;
  virtual std::int32_t get_selection() = 0;
  virtual std::string get_selected_text() = 0;
  virtual bool is_item_selected(std::int32_t index) = 0;
  virtual std::int32_t get_selected_items(std::vector<int>& items) = 0;
  virtual void set_style(std::int32_t style) = 0;
  virtual std::int32_t find_item(const std::string& text) = 0;
  virtual void set_items(gui_item_texts items) = 0;
  virtual void clear_items() = 0;
  virtual std::int32_t item_at(std::int32_t y) = 0;
  virtual std::int32_t get_item_count() = 0;
  virtual void compute_best_size() = 0;
  virtual void style_changed() = 0;
  virtual bool is_native() const = 0;
};

// A list front: every item operation goes to the implementation the derived
// class made; sorting stays the base's.
class gui_forwarding_item_list : public gui_item_list {
 public:
  void insert_item(const std::string& text, std::int32_t index) override { mList->insert_item(text, index); }
  std::string get_item_text(std::int32_t index) const override { return mList->get_item_text(index); }
  void set_item_text(const std::string& text, std::int32_t index) override { mList->set_item_text(text, index); }
  void select_all() override { mList->select_all(); }
  void deselect_all() override { mList->deselect_all(); }
  void select_item(std::int32_t index) override { mList->select_item(index); }
  void deselect_item(std::int32_t index) override { mList->deselect_item(index); }
  void remove_item(std::int32_t index) override { mList->remove_item(index); }
  std::int32_t get_selection() const override { return mList->get_selection(); }
  std::string get_selected_text() const override { return mList->get_selected_text(); }
  std::int32_t get_item_count() const override { return mList->get_item_count(); }
  bool is_item_selected(std::int32_t index) const override { return mList->is_item_selected(index); }
  std::int32_t get_selected_items(std::vector<int>& items) const override { return mList->get_selected_items(items); }
  std::int32_t find_item(const std::string& text) const override { return mList->find_item(text); }
  using gui_item_list::set_items;
  void set_items(gui_item_texts items) override { mList->set_items(items); }
  void clear_items() override { mList->clear_items(); }
  std::int32_t item_at(std::int32_t y) const override { return mList->item_at(y); }
  void set_style(std::int32_t style) override { mList->set_style(style); }
  gui_size get_min_size() const override { return mList->get_best_size(); }
  void set_properties(const gui_property_map& properties) override {
    gui_widget::set_properties(properties);
    mList->style_changed();
  }

 protected:
  // The implementation, owned by the derived class, which sets it before
  // any operation runs.
  void set_list(gui_list_impl* list) { mList = list; }

 private:
  gui_list_impl* mList = nullptr;
};

class gui_listbox_impl : public gui_list_impl {
 public:
  virtual platform::ui::WindowHandle create(gui_widget* widget, std::int32_t style) = 0;
  virtual bool has_focus() = 0;
};

// Style bits: 1 multiple selection (extended: a click selects one, Control
// toggles, Shift extends), 4 the scroll bar always shown; a negative style
// asks for the custom-drawn implementation.
namespace gui_list_style {
inline constexpr std::int32_t multiple = 1;
inline constexpr std::int32_t always_scroll = 4;
}  // namespace gui_list_style

class gui_listbox : public gui_forwarding_item_list {
 public:
  explicit gui_listbox(std::int32_t style);
  ~gui_listbox() override;

  bool has_focus() const override;
  std::string get_type_name() const override { return "gui_listbox"; }
  std::int32_t get_type_id() const override { return gui_type::listbox; }
  gui_listbox_impl& get_impl() const { return *mImpl; }

 private:
  std::unique_ptr<gui_listbox_impl> mImpl;
};

// The window system's list box.
std::unique_ptr<gui_listbox_impl> gui_make_listbox_native();
// The custom-drawn list box (custom/ListBox.h).
std::unique_ptr<gui_listbox_impl> gui_make_listbox_custom();
