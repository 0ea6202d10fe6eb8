#pragma once
// What the native list box and combo box share: their item calls of the
// layer as one table each, the item operations written once over such a
// table, and the rows that turn a toolkit style into window-style bits.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Types.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/ItemList.h"

class gui_item_list;

struct gui_native_items {
  int (*insert)(platform::ui::WindowHandle, int, std::string_view);
  int (*insert_sorted)(platform::ui::WindowHandle, const std::string&, platform::ui::ItemOrder);
  int (*add)(platform::ui::WindowHandle, std::string_view);
  int (*remove)(platform::ui::WindowHandle, int);
  int (*text_length)(platform::ui::WindowHandle, int);
  int (*text)(platform::ui::WindowHandle, int, std::string*);
  int (*count)(platform::ui::WindowHandle);
  bool (*reset)(platform::ui::WindowHandle);
  int (*set)(platform::ui::WindowHandle, std::span<const std::string>);
  int (*find_exact)(platform::ui::WindowHandle, int, std::string_view);
};
extern const gui_native_items gui_listbox_items;
extern const gui_native_items gui_combobox_items;

// The item operations over a control; `list` sorts and is marked
// (its size hint goes stale) where the items change.
std::string gui_native_item_text(const gui_native_items& calls, platform::ui::WindowHandle control, std::int32_t index);
void gui_native_insert_item(const gui_native_items& calls, platform::ui::WindowHandle control, gui_item_list* list,
                            const std::string& text, std::int32_t index);
void gui_native_set_item_text(const gui_native_items& calls, platform::ui::WindowHandle control, gui_item_list* list,
                              const std::string& text, std::int32_t index);
void gui_native_remove_item(const gui_native_items& calls, platform::ui::WindowHandle control, gui_item_list* list,
                            std::int32_t index);
void gui_native_set_items(const gui_native_items& calls, platform::ui::WindowHandle control, gui_item_list* list,
                          gui_item_texts items);
void gui_native_clear_items(const gui_native_items& calls, platform::ui::WindowHandle control, gui_item_list* list);
void gui_native_mark(gui_item_list* list);

// A toolkit style bit, the window-style bits it sets, the ones it clears.
struct gui_style_row {
  std::int32_t bit;
  std::uint32_t set;
  std::uint32_t clear;
};
// The window style after the rows in order: a row whose bit `style` has
// gives (w | set) & ~clear, one whose bit it lacks clear | (w & ~set).
std::uint32_t gui_apply_style_rows(std::uint32_t window_style, const gui_style_row* rows, std::size_t count,
                                   std::int32_t style);
// Rewrites the control's window style by the rows and keeps `style` as the
// widget's style word.
void gui_native_update_style(platform::ui::WindowHandle control, gui_item_list* list, const gui_style_row* rows,
                             std::size_t count, std::int32_t style);
