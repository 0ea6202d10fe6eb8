#pragma once
// A virtual list: it keeps only the number of rows and the selected
// indexes. The listener measures and draws every row on screen through
// on_owner_draw (gui_row_draw_event), so a list of any length costs only the
// rows shown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Color.h"
#include "toolkit/ScrolledCanvas.h"

class gui_painter;

struct gui_dataless_listbox_style {
  gui_dataless_listbox_style();
  std::int32_t item_height = 0;  // the nominal row height; below 1 counts as 1
  gui_size spacing{5, 5};
  gui_color colors[4];
};

// The event of on_owner_draw for one row: first measuring (the listener may
// change the rectangle, usually its height), then drawing.
struct gui_row_draw_event : gui_owner_draw_event {
  gui_painter* painter;
  std::int32_t index;
  gui_rect rect;
  bool measuring;
  gui_row_draw_event(gui_object* from, gui_painter* p, std::int32_t i, gui_rect r, bool m)
      : gui_owner_draw_event(from, nullptr, nullptr), painter(p), index(i), rect(r), measuring(m) {}
};

class gui_dataless_listbox : public gui_scrolled_canvas {
 public:
  explicit gui_dataless_listbox(const gui_dataless_listbox_style& style);
  ~gui_dataless_listbox() override;

  std::string get_type_name() const override { return "gui_dataless_listbox"; }
  std::int32_t get_type_id() const override { return gui_type::dataless_listbox; }
  gui_size get_min_size() const override { return {0, 0}; }
  void set_background(gui_color color) override;
  void set_foreground(gui_color color) override;
  void set_focus() override;
  bool has_focus() const override;

  void draw_content(gui_paint_event& event, std::int32_t x_offset, std::int32_t y_offset) override;
  virtual void set_item_count(std::int32_t count);
  virtual void select_all();
  virtual void deselect_all();
  virtual void select_item(std::int32_t index);
  virtual void deselect_item(std::int32_t index);
  virtual std::int32_t get_selection() const { return mSelection.empty() ? -1 : mSelection.front(); }
  virtual std::int32_t get_item_count() const { return mCount; }
  virtual bool is_item_selected(std::int32_t index) const;
  virtual std::int32_t get_selected_items(std::vector<std::int32_t>& out) const;
  virtual void ensure_visible(std::int32_t index);
  virtual void clear_items() { set_item_count(0); }

  // The row drawn under a point of the inner surface (may be the count or beyond).
  std::int32_t row_at(gui_point point) const;
  std::int32_t get_hovered() const { return mHovered; }
  const gui_dataless_listbox_style& get_style_record() const { return mStyle; }

 private:
  class input_handler;
  friend class input_handler;

  std::int32_t height() const { return mStyle.item_height < 1 ? 1 : mStyle.item_height; }
  std::int32_t position() const;
  // Makes {index} the selection unless it is already; answers whether it changed.
  bool select_only(std::int32_t index);
  void notify_select();

  gui_dataless_listbox_style mStyle;
  std::vector<std::int32_t> mSelection;
  std::int32_t mCount = 0;
  std::vector<std::int32_t> mDrawnHeights;
  std::vector<std::int32_t> mDrawnRows;
  std::int32_t mHovered = -1;
  std::unique_ptr<input_handler> mInput;
};
