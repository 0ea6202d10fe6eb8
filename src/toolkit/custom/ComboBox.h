#pragma once
// The custom-drawn combo box: a one-line field with an arrow button painted
// on a canvas, and a drop-down custom-drawn list box in a never-activating
// pop-up under it. The editable field keeps UTF-8 text; every position
// (caret, selection ends, first visible character) is a byte count that
// stays on a character boundary within the text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/ComboBox.h"

class gui_canvas;
class gui_listbox;
class gui_popup;
class gui_theme_painter;
struct gui_mouse_event;
struct gui_key_event;
struct gui_char_event;
struct gui_paint_event;

class gui_custom_combobox : public gui_combobox_impl {
 public:
  gui_custom_combobox();
  ~gui_custom_combobox() override;

  platform::ui::WindowHandle create(gui_widget* widget, std::int32_t style) override;
  gui_size get_best_size() override;
  void insert_item(const std::string& text, std::int32_t index) override;
  std::string get_item_text(std::int32_t index) override;
  void set_item_text(const std::string& text, std::int32_t index) override;
  void select_all() override {}
  void deselect_all() override {}
  // Chooses the item: the field takes its text and on_change is raised;
  // an index out of range or the current one changes nothing.
  void select_item(std::int32_t index) override;
  void deselect_item(std::int32_t index) override;
  void remove_item(std::int32_t index) override;
  std::int32_t get_selection() override { return mSelected; }
  std::string get_selected_text() override;
  bool is_item_selected(std::int32_t index) override { return index == mSelected; }
  std::int32_t get_selected_items(std::vector<int>& items) override;
  // Bit 0 makes the field read-only.
  void set_style(std::int32_t style) override;
  std::int32_t find_item(const std::string& text) override;
  void set_items(gui_item_texts items) override;
  void clear_items() override;
  std::int32_t item_at(std::int32_t y) override;
  std::int32_t get_item_count() override;
  void compute_best_size() override {}
  void style_changed() override;
  bool is_native() const override { return false; }
  std::string get_text() override { return mText; }
  // Editable box only: the selection is dropped and on_change raised.
  void set_text(const std::string& text) override;

  // The canvas's, the list's, the owning window's and the idle events.
  void pointer_down(const gui_mouse_event& event);
  void pointer_up(const gui_mouse_event& event);
  void pointer_drag(const gui_mouse_event& event);
  void pointer_move(const gui_mouse_event& event);
  void pointer_enter(const gui_mouse_event& event);
  void pointer_leave();
  void key_down(const gui_key_event& event);
  void typed(const gui_char_event& event);
  void modifiers(const gui_key_event& event) { mControlHeld = (event.modifiers & 2) != 0; }
  void paint(gui_paint_event& event);
  void focus_gained();
  void focus_lost();
  void idle();
  void list_pressed();
  void list_painted(gui_paint_event& event);
  void window_changed();

  // For tests and the benchmark.
  gui_canvas* get_canvas() const { return mCanvas.get(); }
  gui_popup* get_popup() const { return mPopup.get(); }
  gui_listbox* get_list() const { return mList.get(); }
  bool is_open() const { return mOpen; }
  bool is_editable() const { return mEditable; }
  std::int32_t get_caret() const { return mCaret; }
  std::int32_t get_selection_start() const { return mSelStart; }
  std::int32_t get_selection_end() const { return mSelEnd; }
  std::int32_t get_first_visible() const { return mFirstVisible; }
  std::int32_t get_visible_count() const { return mVisibleCount; }
  std::int32_t get_button_width() const { return mButtonWidth; }
  std::int32_t get_state() const { return mState; }
  bool is_caret_visible() const { return mCaretVisible; }
  const std::vector<std::int32_t>& get_glyph_edges() const { return mEdges; }
  bool has_text_selection() const { return mSelEnd > 0 && mSelEnd >= mSelStart; }
  std::string get_selected_characters() const;

 private:
  void repaint();
  void raise_change();
  void open_list();
  void close_list();
  void add_window_listener();
  void remove_window_listener();
  void choose_from_list();
  void place_caret(std::int32_t x);
  std::int32_t index_under(std::int32_t x) const;
  void delete_selection(bool silent);
  void copy();
  void cut();
  void paste();
  void move_left(std::int32_t modifiers);
  void move_right(std::int32_t modifiers);
  void insert_text(const std::string& bytes);
  // Brings caret, first visible and visible count within the text, on
  // character boundaries.
  void clamp_positions();
  std::int32_t length() const { return static_cast<std::int32_t>(mText.size()); }
  // The boundary `chars` whole characters before or after a position.
  std::int32_t back(std::int32_t at, std::int32_t chars) const;
  std::int32_t forward(std::int32_t at, std::int32_t chars) const;
  void build_edges(gui_theme_painter& painter);

  gui_widget* mFront = nullptr;
  std::int32_t mSelected = -1;
  bool mEditable = true;
  std::int32_t mState = 0;
  std::string mText;
  std::unique_ptr<gui_canvas> mCanvas;
  std::unique_ptr<gui_popup> mPopup;
  std::unique_ptr<gui_listbox> mList;
  std::int32_t mArrowLeft = 0;
  std::int32_t mSelStart = 0;
  std::int32_t mSelEnd = -1;
  std::int32_t mAnchor = -1;
  std::int32_t mButtonWidth = -1;
  bool mFocused = false;
  bool mCaretVisible = false;
  bool mWindowListened = false;
  gui_widget* mWindow = nullptr;
  std::int64_t mLastToggle = 0;
  std::int32_t mCaret = 0;
  std::int32_t mFirstVisible = 0;
  std::vector<std::int32_t> mEdges;
  bool mOverflows = false;
  std::int32_t mVisibleCount = 0;
  bool mControlHeld = false;
  bool mOpen = false;
};
