#pragma once
// The custom-drawn text box: the text as a list of lines painted on a
// canvas, with its own caret, selection within the caret line, editing and
// clipboard keys, mouse placement, a vertical custom-drawn scroll bar, word
// wrapping and a password mask. Columns are byte offsets into a line's UTF-8
// text and always lie on character boundaries.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/TextBox.h"

class gui_canvas;
class gui_painter;
class gui_scrollbar;
class gui_sizer;

class gui_custom_textbox : public gui_textbox_impl {
 public:
  gui_custom_textbox();
  ~gui_custom_textbox() override;

  platform::ui::WindowHandle create(gui_textbox* owner, const std::string& text, std::int32_t style) override;
  void set_text(const std::string& text) override;
  std::string get_text() override;
  void replace_selection(const std::string& text) override;
  std::string get_selected_text() override;
  void set_selection(std::int32_t start, std::int32_t end) override;
  std::int32_t get_selection_start() override { return sel_first - 1; }
  std::int32_t get_selection_end() override { return sel_last; }
  gui_size get_min_size() override;
  void set_options(std::int32_t style) override;
  bool is_native() const override { return false; }

  // For tests and the toolkit's own listeners.
  gui_canvas* get_canvas() const { return canvas; }
  gui_scrollbar* get_scroll_bar() const { return scroll_bar; }
  std::size_t line_count() const { return lines.size(); }
  const std::string& line(std::size_t index) const { return lines[index].text; }
  const std::string& get_mask() const { return mask; }
  std::uint32_t get_caret_line() const { return caret_line; }
  std::int32_t get_caret_column() const { return caret_column; }
  std::uint32_t get_first_line() const { return first_line; }
  std::int32_t get_first_column() const { return first_column; }
  std::int32_t get_visible_rows() const { return visible_rows; }
  bool is_caret_on() const { return caret_on; }
  // The (line, first column) of every row the last paint drew, in order.
  struct row {
    std::uint32_t line = 0;
    std::int32_t column = 0;
  };
  const std::vector<row>& get_rows() const { return rows; }

  // The listeners' work.
  void key_down(std::int32_t code);
  void typed(std::int32_t character);
  void mouse_down(gui_point at);
  void mouse_drag(gui_point at);
  void double_click(gui_point at);
  void paint(gui_paint_event& event);
  void blink();
  void focus(bool gained);
  void update_scroll_bar();
  void scrolled();
  void wheel(gui_wheel_event& event);

 private:
  struct text_line {
    std::string text;
    // Rows the line took when last laid out (1 until then).
    std::int32_t rows = 1;
  };
  // One line's layout: for every byte offset on a character boundary, the
  // left edge of the character there (at the line's length, the right edge
  // of the last one), measured from the start of its row; the byte offsets
  // where rows begin (the first is 0).
  struct line_layout {
    std::uint32_t line = 0;
    std::vector<std::int32_t> x;
    std::vector<std::int32_t> advance;
    std::vector<std::int32_t> row_starts;
  };
  struct range {
    std::int32_t first = 0;
    std::int32_t end = 0;
    bool empty() const { return end <= first; }
  };

  std::string& caret_text() { return lines[caret_line].text; }
  std::int32_t caret_length() const { return static_cast<std::int32_t>(lines[caret_line].text.size()); }
  bool has_selection() const { return sel_last > 0 && sel_last >= sel_first; }
  // The selection within the caret line, on character boundaries; empty without one.
  range selection() const;
  void clear_selection() { sel_last = -1; }
  void delete_selection();
  // Inserts without line breaks at the caret.
  void insert_at_caret(const std::string& text);
  void copy();
  void cut();
  void paste();
  // Erases [first, end) of the caret line, keeping the counts and the mask.
  void erase_in_caret_line(std::int32_t first, std::int32_t end);
  void split_caret_line();
  void join_with_next(std::uint32_t line_index);
  void sync_mask();
  void notify_change();
  void refresh();
  // The caret column within the line, on a boundary.
  void clamp_caret();
  void set_first_column(std::int64_t column);
  // Of the caret line: the start of the character a column falls in, the
  // end of it, the next and the previous character's start.
  std::int32_t floor_boundary(std::int32_t column) const;
  std::int32_t ceil_boundary(std::int32_t column) const;
  std::int32_t next_boundary(std::int32_t column) const;
  std::int32_t previous_boundary(std::int32_t column) const;
  std::int32_t word_left(std::int32_t column) const;
  std::int32_t word_right(std::int32_t column) const;
  void move_left(bool shift, bool control);
  void move_right(bool shift, bool control);
  // Keeps the caret line in the visible rows after a key or a character.
  void follow_caret();
  std::int32_t rows_before_caret() const;
  bool caret_below_view() const;

  // Layout of a paint.
  void lay_out(gui_painter& painter, std::uint32_t line_index, line_layout& out);
  const line_layout* layout_of(std::uint32_t line_index) const;
  std::int32_t scroll_offset() const;
  void scroll_to_caret(std::int32_t width);
  void keep_caret_visible(const line_layout& layout, std::int32_t width);
  // The line and column under a canvas point; none before the first paint.
  std::optional<row> hit(gui_point at) const;

  platform::ui::WindowHandle window{};
  gui_textbox* front = nullptr;
  gui_canvas* canvas = nullptr;
  gui_scrollbar* scroll_bar = nullptr;
  gui_sizer* sizer = nullptr;
  std::string mask;
  std::vector<text_line> lines;
  std::vector<line_layout> laid_out;  // the drawn lines of the last paint, then the caret line when not drawn
  std::vector<row> rows;
  std::int32_t caret_column = 0;
  std::int32_t sel_first = 0;
  std::int32_t sel_last = -1;
  std::int32_t anchor_column = 0;
  std::int32_t first_column = 0;
  std::uint32_t caret_line = 0;
  std::uint32_t first_line = 0;
  std::int64_t char_count = 0;
  std::int32_t visible_columns = 0;
  std::int32_t visible_rows = 0;
  std::int32_t line_height = 0;
  std::int32_t text_width = 0;
  bool password = false, word_wrap = false, multi_line = false, read_only = false;
  bool focused = false;
  bool caret_on = false;
  // The view follows the caret horizontally at the next paint.
  bool scroll_pending = false;
  std::int64_t last_blink = 0;
};
