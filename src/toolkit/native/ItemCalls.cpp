#include "toolkit/native/ItemCalls.h"

#include "platform/ui/Queue.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/ItemList.h"

namespace ui = platform::ui;

#define TAV_ITEM_CALL(kind, Verb, Noun) &ui::Verb##kind##Noun
const gui_native_items gui_listbox_items = {
    TAV_ITEM_CALL(ListBox, Insert, Item),     TAV_ITEM_CALL(ListBox, Insert, ItemSorted), TAV_ITEM_CALL(ListBox, Add, Item),
    TAV_ITEM_CALL(ListBox, Delete, Item),     TAV_ITEM_CALL(ListBox, Get, TextLength),
    TAV_ITEM_CALL(ListBox, Get, Text),        TAV_ITEM_CALL(ListBox, Get, Count),
    TAV_ITEM_CALL(ListBox, Reset, ),          TAV_ITEM_CALL(ListBox, Set, Items),
    TAV_ITEM_CALL(ListBox, Find, ItemExact),
};
const gui_native_items gui_combobox_items = {
    TAV_ITEM_CALL(ComboBox, Insert, Item),     TAV_ITEM_CALL(ComboBox, Insert, ItemSorted), TAV_ITEM_CALL(ComboBox, Add, Item),
    TAV_ITEM_CALL(ComboBox, Delete, Item),     TAV_ITEM_CALL(ComboBox, Get, TextLength),
    TAV_ITEM_CALL(ComboBox, Get, Text),        TAV_ITEM_CALL(ComboBox, Get, Count),
    TAV_ITEM_CALL(ComboBox, Reset, ),          TAV_ITEM_CALL(ComboBox, Set, Items),
    TAV_ITEM_CALL(ComboBox, Find, ItemExact),
};
#undef TAV_ITEM_CALL

namespace {

// Repainting stops while the items are rebuilt and starts again after.
void Redraw(ui::WindowHandle control, bool on) { ui::SendMessage(control, ui::Message::SetRedraw, on ? 1 : 0, 0); }

// At the index, or at the sorted position when the list sorts, searched in
// the control's own items.
void Insert(const gui_native_items& calls, ui::WindowHandle control, const gui_item_list* list,
            const std::string& text, std::int32_t index) {
  if (const gui_compare_function order = list->get_sort_function()) {
    calls.insert_sorted(control, text, order);
  } else {
    calls.insert(control, index, text);
  }
}

}  // namespace

void gui_native_mark(gui_item_list* list) { list->native().flags |= gui_native_flag::size_hint_stale; }

std::string gui_native_item_text(const gui_native_items& calls, ui::WindowHandle control, std::int32_t index) {
  // The text call answers the length the length call would (or the error),
  // so one call serves: a bad index or an empty item gives "".
  std::string text;
  if (calls.text(control, index, &text) <= 0) return {};
  return text;
}

void gui_native_insert_item(const gui_native_items& calls, ui::WindowHandle control, gui_item_list* list,
                            const std::string& text, std::int32_t index) {
  Insert(calls, control, list, text, index);
  gui_native_mark(list);
}

void gui_native_set_item_text(const gui_native_items& calls, ui::WindowHandle control, gui_item_list* list,
                              const std::string& text, std::int32_t index) {
  Redraw(control, false);
  calls.remove(control, index);
  Insert(calls, control, list, text, index);
  Redraw(control, true);
  gui_native_mark(list);
}

void gui_native_remove_item(const gui_native_items& calls, ui::WindowHandle control, gui_item_list* list,
                            std::int32_t index) {
  calls.remove(control, index);
  gui_native_mark(list);
}

void gui_native_set_items(const gui_native_items& calls, ui::WindowHandle control, gui_item_list* list,
                          gui_item_texts items) {
  // One call hands every item over: item by item, a combo box would look
  // for its current item over the whole list after each.
  Redraw(control, false);
  calls.set(control, items);
  Redraw(control, true);
  gui_native_mark(list);
}

void gui_native_clear_items(const gui_native_items& calls, ui::WindowHandle control, gui_item_list* list) {
  calls.reset(control);
  gui_native_mark(list);
}

std::uint32_t gui_apply_style_rows(std::uint32_t w, const gui_style_row* rows, std::size_t count, std::int32_t style) {
  for (std::size_t i = 0; i < count; ++i) {
    const gui_style_row& row = rows[i];
    w = (style & row.bit) ? ((w | row.set) & ~row.clear) : (row.clear | (w & ~row.set));
  }
  return w;
}

void gui_native_update_style(ui::WindowHandle control, gui_item_list* list, const gui_style_row* rows,
                             std::size_t count, std::int32_t style) {
  ui::SetWindowStyle(control, gui_apply_style_rows(ui::GetWindowStyle(control), rows, count, style));
  list->gui_widget::set_style(style);
}
