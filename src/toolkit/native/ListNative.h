/*
 * Maps a list interface onto the list box calls without keeping items of its own: texts, count and
 * selection are read from the control when asked for. A derived class creates the control, sets
 * mHandle and mWidget before other calls, and answers multiple(). Changes to the items go through
 * the shared gui_native functions, which also mark the widget's size hint as stale.
 */
#pragma once
// The item and selection operations of the native list box and check list
// box, written once over the window system's list box: `multiple` tells
// which selection calls apply.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/controls/Controls.h"
#include "toolkit/ItemList.h"
#include "toolkit/native/ItemCalls.h"

// Interface is the base whose virtual functions are overridden here, so different list interfaces
// can share one body.
template <class Interface>
class gui_list_native_ops : public Interface {
 public:
  // The layout alone sizes a native list.
  gui_size get_best_size() override { return {0, 0}; }
  void insert_item(const std::string& text, std::int32_t index) override {
    gui_native_insert_item(gui_listbox_items, mHandle, mWidget, text, index);
  }
  std::string get_item_text(std::int32_t index) override {
    return gui_native_item_text(gui_listbox_items, mHandle, index);
  }
  void set_item_text(const std::string& text, std::int32_t index) override {
    gui_native_set_item_text(gui_listbox_items, mHandle, mWidget, text, index);
  }
  // The count, not the last index: the layer clamps. A single-selection
  // list takes no ranges.
  void select_all() override { platform::ui::SelectListBoxRange(mHandle, true, 0, get_item_count()); }
  void deselect_all() override { platform::ui::SelectListBoxRange(mHandle, false, 0, get_item_count()); }
  // With multiple selection the item joins those already selected; otherwise it replaces the
  // current one.
  void select_item(std::int32_t index) override {
    if (multiple()) {
      platform::ui::SelectListBoxRange(mHandle, true, index, index);
    } else {
      platform::ui::SetListBoxCurrentSelection(mHandle, index);
    }
  }
  void deselect_item(std::int32_t index) override {
    if (multiple()) {
      platform::ui::SelectListBoxRange(mHandle, false, index, index);
    } else if (get_selection() == index) {
      // An index of -1 clears a single selection; the test above keeps the selection when some
      // other item is named.
      platform::ui::SetListBoxCurrentSelection(mHandle, -1);
    }
  }
  void remove_item(std::int32_t index) override {
    gui_native_remove_item(gui_listbox_items, mHandle, mWidget, index);
  }
  std::int32_t get_selection() override { return platform::ui::GetListBoxCurrentSelection(mHandle); }
  // With nothing selected the index is negative, and get_item_text answers "" for that.
  std::string get_selected_text() override { return get_item_text(get_selection()); }
  // A bad index answers the layer's error, which is no selection.
  bool is_item_selected(std::int32_t index) override { return platform::ui::GetListBoxSelected(mHandle, index) > 0; }
  std::int32_t get_selected_items(std::vector<int>& items) override {
    items.clear();
    if (!multiple()) {
      const std::int32_t selection = get_selection();
      if (selection < 0) return 0;
      items.push_back(selection);
      return 1;
    }
    const int n = platform::ui::GetListBoxSelectedCount(mHandle);
    // When the count is 0 or an error, items stays empty and the count is returned as it came.
    if (n > 0) platform::ui::GetListBoxSelectedItems(mHandle, &items);
    return n;
  }
  std::int32_t find_item(const std::string& text) override {
    // The search begins after the given index, so -1 takes in the first item.
    return gui_listbox_items.find_exact(mHandle, -1, text);
  }
  void set_items(gui_item_texts items) override {
    gui_native_set_items(gui_listbox_items, mHandle, mWidget, items);
  }
  void clear_items() override { gui_native_clear_items(gui_listbox_items, mHandle, mWidget); }
  std::int32_t item_at(std::int32_t y) override {
    // The point lies at x = 0, so only the height picks the item.
    return static_cast<std::int32_t>(platform::ui::ListBoxItemFromPoint(mHandle, {0, y}));
  }
  std::int32_t get_item_count() override { return gui_listbox_items.count(mHandle); }
  void compute_best_size() override {}
  void style_changed() override {}
  bool is_native() const override { return true; }

 protected:
  // Has to agree with the style the control really has, as the two modes take different selection
  // calls.
  virtual bool multiple() const = 0;

  platform::ui::WindowHandle mHandle{};
  gui_item_list* mWidget = nullptr;
};
