#pragma once
// The machinery the custom-drawn list box and check list box share: a
// container without a layout strategy holding the canvas the rows are
// painted on and a custom-drawn vertical scroll bar, placed by the list
// itself; the item texts; the row height learnt while painting; hover and
// tooltip state; the layout, marked dirty by item changes and redone once
// at the application's next idle step (or at once on a resize).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Types.h"
#include "toolkit/Color.h"
#include "toolkit/Geometry.h"
#include "toolkit/ItemList.h"
#include "toolkit/custom/ListRows.h"

class gui_canvas;
class gui_event_handler;
class gui_item_list;
class gui_scrollbar;
class gui_sizer;
class gui_theme_painter;
class gui_widget;
struct gui_key_event;
struct gui_mouse_event;
struct gui_paint_event;
struct gui_wheel_event;

class gui_custom_list_view {
 public:
  virtual ~gui_custom_list_view();

  gui_canvas* get_canvas() const { return mCanvas; }
  gui_scrollbar* get_scrollbar() const { return mScrollbar; }
  gui_sizer* get_container() const { return mContainer; }
  std::int32_t get_item_height() const { return mItemHeight; }
  bool is_layout_dirty() const { return mLayoutDirty; }
  // How many layouts ran (each places the canvas and the scroll bar).
  std::int32_t get_layout_count() const { return mLayoutCount; }

  // The listeners' entries.
  void mouse_down(const gui_mouse_event& event);
  void mouse_move(const gui_mouse_event& event);
  void mouse_leave();
  void wheel(const gui_wheel_event& event);
  void paint(gui_paint_event& event);
  void container_resized();
  void idle();
  virtual void key_down(const gui_key_event&) {}
  // Places the scroll bar (shown only when the rows overflow) and the canvas.
  void update_layout();
  void repaint();

 protected:
  // Builds the canvas (the forwarder of the caller's source file and the
  // canvas listener on it), the scroll bar and the container; listens to
  // the application's idle step; answers the container's window.
  platform::ui::WindowHandle build(gui_item_list* front, gui_event_handler* forwarder);
  gui_item_list* front() const { return mFront; }

  // Index -1, or one beyond the end, appends.
  void insert_text(const std::string& text, std::int32_t index);
  std::string text_at(std::int32_t index) const;
  std::int32_t find_text(const std::string& text) const;
  std::int32_t count() const { return static_cast<std::int32_t>(mItems.size()); }
  bool has_item(std::int32_t index) const { return index >= 0 && index < count(); }
  void erase_text(std::int32_t index) { mItems.erase(mItems.begin() + index); }
  void clear_texts() { mItems.clear(); }
  void mark_dirty() { mLayoutDirty = true; }
  // The row at the canvas's height y, -1 for none.
  std::int32_t row_at(std::int32_t y) const;
  // The size of "M" in the front widget's font.
  gui_size letter_size() const;
  // The front's "scrollbar-" properties, without the prefix, to the bar.
  void copy_scrollbar_style();
  bool any_focus() const;
  // Raises on_select (`check` false) or on_check_select on the front.
  void raise(bool check);

  // A press of the left button on the row (-1 below the rows).
  virtual void row_pressed(std::int32_t row) = 0;
  // Measures "M" before the background (the list box) or after it.
  virtual bool measures_first() const = 0;
  struct row_colors {
    gui_color text;
    gui_color selection;
    gui_color selection_text;
  };
  // Draws the row in the canvas's width at y; answers the width its text
  // may take (a wider text gets its whole text as the tooltip when hovered).
  virtual std::int32_t paint_row(gui_theme_painter& painter, std::int32_t row, std::int32_t y, std::int32_t width,
                                 const row_colors& colors) = 0;
  // After the rows, before the painter ends.
  virtual void painted(gui_paint_event&) {}

  std::int32_t mState = 0;
  std::int32_t mHover = -1;
  std::int32_t mStyle = 0;
  // The selected (list box) or checked (check list box) items.
  gui_index_set mMarks;

 private:
  // The scroll bar's value while the layout shows the bar (whether or not
  // the list itself is on screen), else 0.
  std::int32_t first_row() const;

  gui_item_list* mFront = nullptr;
  gui_sizer* mContainer = nullptr;
  gui_canvas* mCanvas = nullptr;
  gui_scrollbar* mScrollbar = nullptr;
  std::vector<std::string> mItems;
  std::int32_t mItemHeight = 0;
  bool mLayoutDirty = false;
  bool mBarShown = false;
  bool mTooltipPending = true;
  std::int32_t mLayoutCount = 0;
};

// The item operations the two lists answer alike, over the interface
// `Impl` (the list box's or the check list box's).
template <class Impl>
class gui_custom_list_ops : public Impl, public gui_custom_list_view {
 public:
  // The size of "M" in the front widget's font.
  gui_size get_best_size() override { return letter_size(); }
  // The empty text for an index outside the items.
  std::string get_item_text(std::int32_t index) override { return text_at(index); }
  // No event.
  void deselect_all() override {
    mMarks.clear();
    repaint();
  }
  // The marks above the item move down by one, its own goes; no event. An
  // index outside the items changes nothing.
  void remove_item(std::int32_t index) override {
    if (!has_item(index)) return;
    erase_text(index);
    mMarks.remove_item(index);
    mark_dirty();
  }
  bool is_item_selected(std::int32_t index) override { return mMarks.contains(index); }
  std::int32_t get_selected_items(std::vector<int>& items) override {
    items.assign(mMarks.indexes().begin(), mMarks.indexes().end());
    return static_cast<std::int32_t>(items.size());
  }
  void set_style(std::int32_t style) override {
    mStyle = style;
    repaint();
  }
  // Byte for byte, as the native lists find.
  std::int32_t find_item(const std::string& text) override { return find_text(text); }
  // In the given order, never sorted.
  void set_items(gui_item_texts items) override {
    clear_items();
    for (const std::string& text : items) insert_text(text, -1);
  }
  // No event; the current and hover rows stay.
  void clear_items() override {
    clear_texts();
    mMarks.clear();
    mark_dirty();
  }
  std::int32_t item_at(std::int32_t y) override { return row_at(y); }
  std::int32_t get_item_count() override { return count(); }
  void compute_best_size() override {}
  void style_changed() override { copy_scrollbar_style(); }
  bool is_native() const override { return false; }

 protected:
  // A click toggles the row.
  void row_pressed(std::int32_t row) override {
    if (mMarks.contains(row)) {
      this->deselect_item(row);
    } else {
      this->select_item(row);
    }
  }
};
