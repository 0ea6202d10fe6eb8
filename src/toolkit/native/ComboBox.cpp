/*
 * Serves a system combo box through the interface of the item lists. Item calls go through the
 * gui_combobox_items table, while the selection is read from the control at each call, with -1 for
 * none. Sizes are cached in the widget's native data: compute_best_size fills size_hint and clears
 * its stale flag, and get_best_size computes again only while that flag is set.
 */
#include <algorithm>

#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Application.h"
#include "toolkit/ComboBox.h"
#include "toolkit/native/ItemCalls.h"
#include "toolkit/Text.h"

namespace ui = platform::ui;

namespace {

constexpr gui_style_row kComboBoxRows[] = {
    {gui_combobox_style::always_scroll, ui::ComboBoxStyle::DisableNoScroll, 0},
};

class gui_combobox_native : public gui_combobox_impl {
 public:
  ui::WindowHandle create(gui_widget* widget, std::int32_t style) override {
    mWidget = static_cast<gui_item_list*>(widget);
    // The row table is not applied here: bit 4 counts only through set_style.
    const std::uint32_t window_style =
        ui::Style::Child | ui::Style::ClipSiblings | ui::Style::Border | ui::Style::VerticalScroll |
        ui::ComboBoxStyle::DropDown | ui::ComboBoxStyle::AutoHorizontalScroll |
        ((style & gui_combobox_style::read_only) ? ui::ComboBoxStyle::DropDownList : 0);
    // The two drop-down styles are values, not separate bits: DropDown is 2 and DropDownList is 3,
    // so adding the second to the first by OR yields 3, a field that cannot be typed in.
    mHandle = ui::CreateWindow(0, ui::kComboBoxClass, "", window_style, 0, 0, 1, 1, gui_message_window,
                               reinterpret_cast<std::uintptr_t>(widget));
    gui_native_mark(mWidget);
    return mHandle;
  }
  void set_style(std::int32_t style) override {
    gui_native_update_style(mHandle, mWidget, kComboBoxRows, std::size(kComboBoxRows), style);
  }
  void insert_item(const std::string& text, std::int32_t index) override {
    gui_native_insert_item(gui_combobox_items, mHandle, mWidget, text, index);
  }
  std::string get_item_text(std::int32_t index) override {
    return gui_native_item_text(gui_combobox_items, mHandle, index);
  }
  void set_item_text(const std::string& text, std::int32_t index) override {
    gui_native_set_item_text(gui_combobox_items, mHandle, mWidget, text, index);
  }
  // A combo box has at most one selected item, so there is nothing to select in bulk.
  void select_all() override {}
  void deselect_all() override {}
  void select_item(std::int32_t index) override { ui::SetComboBoxCurrentSelection(mHandle, index); }
  void deselect_item(std::int32_t index) override {
    // Only the current item can be deselected: with item 2 selected, a call for item 5 changes
    // nothing. Passing -1 clears the selection and the field with it.
    if (get_selection() == index) ui::SetComboBoxCurrentSelection(mHandle, -1);
  }
  void remove_item(std::int32_t index) override {
    gui_native_remove_item(gui_combobox_items, mHandle, mWidget, index);
  }
  std::int32_t get_selection() override { return ui::GetComboBoxCurrentSelection(mHandle); }
  std::string get_selected_text() override { return get_item_text(get_selection()); }
  bool is_item_selected(std::int32_t index) override { return index == get_selection(); }
  // The list is emptied first, so the caller's old entries are lost; the answer is 0 or 1.
  std::int32_t get_selected_items(std::vector<int>& items) override {
    items.clear();
    const std::int32_t selection = get_selection();
    if (selection != -1) items.push_back(selection);
    return static_cast<std::int32_t>(items.size());
  }
  std::int32_t find_item(const std::string& text) override {
    return gui_combobox_items.find_exact(mHandle, -1, text);
  }
  void set_items(gui_item_texts items) override {
    gui_native_set_items(gui_combobox_items, mHandle, mWidget, items);
  }
  void clear_items() override { gui_native_clear_items(gui_combobox_items, mHandle, mWidget); }
  // Positions are not looked up in a combo box, so the answer is -1 for any of them.
  std::int32_t item_at(std::int32_t) override { return -1; }
  std::int32_t get_item_count() override { return gui_combobox_items.count(mHandle); }
  // The widest item beside the field's text, both in the widget's font,
  // with the edges and the frame around them.
  void compute_best_size() override {
    gui_application* application = gui_application::instance();
    gui_font* font = mWidget->get_font();
    std::int32_t width = 0;
    const std::int32_t count = get_item_count();
    for (std::int32_t i = 0; i < count; ++i) {
      // Each item is read and measured, so the cost grows with the list. An empty list leaves the
      // width at 0 and the hint only as wide as the edges.
      width = std::max(width, application->measure_text(font, get_item_text(i), 0).x);
    }
    const std::int32_t edges =
        2 * (ui::GetMetric(ui::Metric::EdgeHeight) + ui::GetMetric(ui::Metric::DialogFrameWidth));
    gui_native_data& native = mWidget->native();
    // The field's text is measured only after its size was unset, as set_text does. A negative
    // requested width is passed on as 0.
    if (native.best_size == gui_unset_size) {
      const gui_size requested = mWidget->get_requested_size();
      native.best_size = application->measure_text(font, gui_read_window_text(mHandle), std::max(requested.x, 0));
    }
    // The width comes from the items and the height from the field's text. With an edge of 2 and a
    // frame of 3, edges is 2 * (2 + 3) = 10, so a widest item of 80 and a text 16 high give 90 by
    // 26.
    native.size_hint = {edges + width, edges + native.best_size.y};
    native.flags &= ~gui_native_flag::size_hint_stale;
  }
  gui_size get_best_size() override {
    if (mWidget->native().flags & gui_native_flag::size_hint_stale) compute_best_size();
    return mWidget->native().size_hint;
  }
  void style_changed() override {}
  std::string get_text() override { return gui_from_native_text(ui::GetWindowText(mHandle), true); }
  void set_text(const std::string& text) override {
    ui::SetWindowText(mHandle, gui_to_native_text(text, true));
    // Unset makes the next compute_best_size measure the new text instead of reusing the old size.
    mWidget->native().best_size = gui_unset_size;
  }
  bool is_native() const override { return true; }

 private:
  ui::WindowHandle mHandle{};
  gui_item_list* mWidget = nullptr;
};

}  // namespace

std::unique_ptr<gui_combobox_impl> gui_make_combobox_native() { return std::make_unique<gui_combobox_native>(); }
