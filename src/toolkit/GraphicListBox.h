#pragma once
// A tree of keyed items drawn by the toolkit and its listener: items with
// children near the top of the tree become collapsible headings, the others
// flow as tiles of any size under them. The toolkit lays them out, draws the
// headings and the background, keeps hover and selection and scrolls; the
// listener draws every tile through on_owner_draw (gui_item_draw_event).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Color.h"
#include "toolkit/ScrolledCanvas.h"

class gui_image;
class gui_painter;

struct gui_graphic_listbox_style {
  gui_graphic_listbox_style();
  bool multi_select = false;
  bool siblings_only_multi_select = false;
  bool compare_reverse = false;
  std::int32_t heading_depth = 0;
  std::int32_t indentation = 6;
  std::string heading_key_separator;
  gui_size spacing{5, 5};
  gui_size icon_size{16, 16};
  gui_color hover_border, hover_background, selected_border, selected_background;
  gui_color category_background, category_text, category_border;
  gui_image* collapse_image = nullptr;
  gui_image* expand_image = nullptr;
  gui_image* background_image = nullptr;
};

struct gui_graphic_listbox_item {
  std::int32_t* index_slot = nullptr;  // the caller's; written at insertion and rebuild
  std::string key;
  void* data = nullptr;
  gui_size size;
  gui_rect rect;
  std::string parent_key;
  void* parent_data = nullptr;
  gui_graphic_listbox_item* parent = nullptr;
  std::vector<gui_graphic_listbox_item*> children;
  bool expanded = false;
  bool visible = true;
  gui_rect heading_rect;
  std::int32_t depth = 0;
  bool hovered = false;
  bool selected = false;
  bool line_break = false;
  std::size_t position = 0;  // in the item vector, as of the last rebuild
};

// The event of on_owner_draw for one tile; measure and draw stay null.
struct gui_item_draw_event : gui_owner_draw_event {
  gui_painter* painter;
  gui_graphic_listbox_item* item;
  gui_item_draw_event(gui_object* from, gui_painter* p, gui_graphic_listbox_item* i)
      : gui_owner_draw_event(from, nullptr, nullptr), painter(p), item(i) {}
};

// Whether the first item goes before the second among siblings.
using gui_item_compare = std::function<bool(const gui_graphic_listbox_item*, const gui_graphic_listbox_item*)>;

// Links the items to their parents (reporting "Invalid parent_key" or
// "Invalid parent_data" for a missing one or one that would close a cycle;
// such an item is a root), writes positions, index slots and depths and
// answers the items in display order: a stable merge sort by the tree order,
// parents before their descendants whatever the comparison answers.
std::vector<gui_graphic_listbox_item*> gui_graphic_listbox_order(
    const std::vector<std::unique_ptr<gui_graphic_listbox_item>>& items, const gui_item_compare& compare,
    bool reverse);

class gui_graphic_listbox : public gui_scrolled_canvas {
 public:
  explicit gui_graphic_listbox(const gui_graphic_listbox_style& style);
  ~gui_graphic_listbox() override;

  std::string get_type_name() const override { return "gui_graphic_listbox"; }
  std::int32_t get_type_id() const override { return gui_type::graphic_listbox; }
  gui_size get_min_size() const override { return {0, 0}; }
  void set_background(gui_color color) override;
  void set_foreground(gui_color color) override;
  void set_focus() override;
  bool has_focus() const override;
  void set_tooltip(const std::string& text) override;

  void draw_content(gui_paint_event& event, std::int32_t x_offset, std::int32_t y_offset) override;
  virtual void add_item(std::int32_t* index_slot, const std::string& key, void* data, gui_size size,
                        const std::string& parent_key, void* parent_data, bool expanded, bool selected,
                        bool line_break);
  virtual void select_all();
  virtual void deselect_all();
  virtual void select_item(std::int32_t index, bool quiet);
  virtual void deselect_item(std::int32_t index, bool quiet);
  // Record i selected when wanted[i] says so, quietly (no refresh, no
  // notification): the state that select_item and deselect_item, called
  // quietly for each record whose state differs, in index order, would
  // leave, in one pass. Records past `wanted` are not visited.
  virtual void select_quietly(const std::vector<char>& wanted);
  virtual void remove_item(std::int32_t index);
  virtual std::int32_t get_selection() const;
  virtual std::int32_t get_hovered() const;
  virtual gui_point get_scroll_origin() const { return mOrigin; }
  virtual std::int32_t get_item_count() const { return static_cast<std::int32_t>(mItems.size()); }
  virtual bool is_item_selected(std::int32_t index) const;
  virtual std::int32_t get_selected_items(std::vector<std::int32_t>& out) const;
  virtual bool is_item_expanded(std::int32_t index) const;
  virtual void set_expanded(std::int32_t index, bool expanded);
  virtual bool is_item_visible(std::int32_t index) const;
  virtual void set_visible(std::int32_t index, bool visible);
  virtual void ensure_visible(std::int32_t index);
  virtual void clear_items();
  virtual void set_compare_function(gui_item_compare compare);

  // The image drawn in the lower right corner behind the items (the
  // caller's, kept alive by it); none for none.
  void set_background_image(gui_image* image);
  // Brings the display order up to date after a change of the records.
  void update_order() { rebuild_if_dirty(); }
  // The display position of a record and the record at a display position,
  // as of the last update; -1 for none.
  std::int32_t get_display_position(std::int32_t index) const;
  std::int32_t get_display_index(std::int32_t position) const;
  std::int32_t get_display_count() const { return static_cast<std::int32_t>(mDisplay.size()); }

  bool may_select(std::int32_t index) const;
  const gui_graphic_listbox_item* get_item(std::int32_t index) const { return item(index); }
  const gui_graphic_listbox_style& get_style_record() const { return mStyle; }

 private:
  class input_handler;
  friend class input_handler;

  gui_graphic_listbox_item* item(std::int32_t index) const;
  void rebuild_if_dirty();
  // One pass of layout and paint; answers whether the scroll positions moved.
  bool layout_pass(gui_painter& painter, const gui_rect& area, gui_point origin);
  void paint_background(gui_painter& painter, const gui_rect& r);
  void paint_heading(gui_painter& painter, const gui_rect& area, gui_graphic_listbox_item& heading);
  bool is_heading(const gui_graphic_listbox_item& it) const;
  void hide_descendants(std::size_t& i);
  std::int32_t display_position(const gui_graphic_listbox_item* it) const;
  void notify_select();
  void refresh_rect(const gui_rect& r);

  void mouse_down(const gui_mouse_event& e);
  void key_down(const gui_key_event& e);
  void wheel(const gui_wheel_event& e);

  gui_graphic_listbox_style mStyle;
  std::vector<std::unique_ptr<gui_graphic_listbox_item>> mItems;
  std::vector<gui_graphic_listbox_item*> mDisplay;
  gui_item_compare mCompare;
  bool mDirty = true;
  std::int32_t mTextHeight = 0, mContentHeight = 0, mRowHeight = 0;
  std::int32_t mLowest = 0;
  gui_point mOrigin;
  bool mWantHorizontal = false;
  std::unique_ptr<input_handler> mInput;
};
