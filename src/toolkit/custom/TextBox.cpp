/*
 * Edits UTF-8 text kept as a list of lines and draws it on a canvas that shares a sizer with a
 * scroll bar. Static listeners recover the box from their key and call its methods; these change
 * the lines, caret and selection, then ask for a repaint. Painting rebuilds the layout, the screen
 * rows and the visible row count, and mouse hits, caret following and the scroll bar work from
 * that last layout until the next one. Columns are byte offsets kept at character starts, the
 * selection lies within the caret's line, and there is at least one line once create has set the
 * text.
 */
#include "toolkit/custom/TextBox.h"

#include <algorithm>
#include <optional>

#include "platform/gdi/Text.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Utf8.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Clipboard.h"
#include "toolkit/Painter.h"
#include "toolkit/ThemePainter.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/Sizer.h"
#include "toolkit/custom/EventForwarder.h"

namespace gdi = platform::gdi;

namespace {

// Toolkit key codes.
constexpr std::int32_t kKeyA = 1, kKeyC = 3, kKeyV = 22, kKeyX = 24, kBackspace = 71, kDelete = 72, kShift = 75,
                       kControl = 78, kHome = 105, kEnd = 108, kLeft = 109, kRight = 110, kUp = 111, kDown = 112;
constexpr std::int64_t kBlinkNanoseconds = 500000000;

gui_custom_textbox* Box(std::intptr_t key) { return reinterpret_cast<gui_custom_textbox*>(key); }

// One stateless object serves every custom text box, the key naming the box. Mouse presses, drags
// and double clicks act for button 1 only.
class CanvasListener : public gui_event_handler {
 public:
  void on_mouse_down(gui_mouse_event& e, std::intptr_t key) override {
    if (e.button == 1) Box(key)->mouse_down(e.position);
  }
  void on_mouse_drag(gui_mouse_event& e, std::intptr_t key) override {
    if (e.button == 1) Box(key)->mouse_drag(e.position);
  }
  void on_double_click(gui_mouse_event& e, std::intptr_t key) override {
    if (e.button == 1) Box(key)->double_click(e.position);
  }
  void on_mouse_enter(gui_mouse_event&, std::intptr_t key) override { Box(key)->get_canvas()->set_cursor(2); }
  void on_mouse_leave(gui_mouse_event&, std::intptr_t key) override { Box(key)->get_canvas()->set_cursor(0); }
  void on_key_down(gui_key_event& e, std::intptr_t key) override { Box(key)->key_down(e.code); }
  void on_char(gui_char_event& e, std::intptr_t key) override { Box(key)->typed(e.character); }
  void on_wheel(gui_wheel_event& e, std::intptr_t key) override { Box(key)->wheel(e); }
  void on_paint(gui_paint_event& e, std::intptr_t key) override { Box(key)->paint(e); }
  void on_focus(gui_event&, std::intptr_t key) override { Box(key)->focus(true); }
  void on_blur(gui_event&, std::intptr_t key) override { Box(key)->focus(false); }
};

class SizerListener : public gui_event_handler {
 public:
  void on_resize(gui_size_event&, std::intptr_t key) override { Box(key)->update_scroll_bar(); }
};

class ScrollBarListener : public gui_event_handler {
 public:
  void on_change(gui_event&, std::intptr_t key) override { Box(key)->scrolled(); }
};

class CustomTextBoxIdleListener : public gui_event_handler {
 public:
  void on_idle(gui_event&, std::intptr_t key) override { Box(key)->blink(); }
};

gui_event_forwarder gCustomTextBoxForwarder;
CanvasListener gCanvasListener;
SizerListener gSizerListener;
ScrollBarListener gScrollBarListener;
CustomTextBoxIdleListener gCustomTextBoxIdleListener;

// Splits as successive line reads do: a final LF makes no empty last piece
// and an empty text no piece at all; every CR (and, with `drop_nul`, every
// NUL) is removed. Each piece goes to `take` as it is made.
template <class Take>
void ForEachPiece(const std::string& text, bool drop_nul, Take&& take) {
  auto removed = [drop_nul](char c) { return c == '\r' || (drop_nul && c == '\0'); };
  auto at = text.begin();
  // For a, CR, LF, b, LF the pieces are "a" and "b"; a lone LF gives one empty piece.
  while (at != text.end()) {
    const auto end = std::find(at, text.end(), '\n');
    std::string piece;
    // Whole runs between removed characters at a time, looking no further than the line.
    for (auto from = at; from != end;) {
      const auto stop = std::find_if(from, end, removed);
      piece.append(from, stop);
      from = stop == end ? end : stop + 1;
    }
    take(std::move(piece));
    at = end == text.end() ? end : end + 1;
  }
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  // DecodeUtf8 returns the number of bytes the character takes, so "é" counts once though it has
  // two.
  for (std::size_t i = 0; i < text.size(); i += platform::sys::DecodeUtf8(text, i)) ++count;
  return count;
}

bool Modifier(std::int32_t code) { return gui_application::instance()->is_key_down(code); }

}  // namespace

gui_custom_textbox::gui_custom_textbox() = default;

gui_custom_textbox::~gui_custom_textbox() {
  // Taken off first: an idle event would otherwise call blink on a box being torn down.
  gui_application::instance()->remove_listener(&gCustomTextBoxIdleListener, reinterpret_cast<std::intptr_t>(this));
  if (sizer) {
    // The parts leave the sizer first, so that none of them is left naming a freed parent.
    sizer->remove_child(canvas);
    sizer->remove_child(scroll_bar);
  }
  delete scroll_bar;
  delete canvas;
  if (sizer) {
    sizer->set_parent(nullptr);
    delete sizer;
  }
}

platform::ui::WindowHandle gui_custom_textbox::create(gui_textbox* owner, const std::string& text,
                                                      std::int32_t style) {
  const auto self = reinterpret_cast<std::intptr_t>(this);
  front = owner;
  canvas = new gui_canvas();
  canvas->set_border(0);
  // Before set_text, which needs the multi-line and password settings to split and mask the text.
  set_options(style);
  // Typing raises the front's key and character events before the edit
  // they cause (and its change), as the native box does.
  gCustomTextBoxForwarder.listen_front_first(*canvas, owner, &gCanvasListener, this);
  // The canvas is the sizer's child here, beside the scroll bar.
  canvas->set_parent(nullptr);
  caret_column = 0;
  first_column = 0;
  focused = false;
  caret_on = false;
  last_blink = platform::sys::SteadyNanoseconds();
  sel_last = -1;
  sel_first = 0;
  // Runs before the scroll bar and sizer exist, so nothing set_text calls may depend on them; it
  // also raises on_change while the box is still being built.
  set_text(text);
  scroll_bar = new gui_scrollbar(gui_style::custom | GUI_SCROLLBAR_VERTICAL);
  scroll_bar->set_border(0);
  scroll_bar->add_listener(&gScrollBarListener, self, false, false);
  sizer = new gui_sizer(1, 1, 1);
  sizer->add_listener(&gSizerListener, self, false, false);
  sizer->add_child(canvas, 2, 0, true);
  sizer->add_child(scroll_bar, 2, 0, true);
  sizer->set_parent(owner);
  update_scroll_bar();
  window = sizer->get_handle();
  gui_application::instance()->add_listener(&gCustomTextBoxIdleListener, self, false, false);
  return window;
}

void gui_custom_textbox::set_options(std::int32_t style) {
  const bool was_password = password;
  read_only = (style & GUI_TEXTBOX_READONLY) != 0;
  password = (style & GUI_TEXTBOX_PASSWORD) != 0;
  // Password mode overrides multi-line and word wrap, because sync_mask and the drawing use a
  // single mask made from the first line.
  multi_line = !password && (style & GUI_TEXTBOX_MULTILINE) != 0;
  word_wrap = !password && (style & GUI_TEXTBOX_WORDWRAP) != 0;
  // The word is the widget's, as the native box keeps it; masking turned on
  // or off on a live box shows at once.
  if (front) front->gui_widget::set_style(style);
  // During create there are no lines yet, and sync_mask reads the first one.
  if (password != was_password && !lines.empty()) {
    sync_mask();
    refresh();
  }
}

gui_size gui_custom_textbox::get_min_size() {
  gui_size size = gui_application::instance()->measure_text(front ? front->get_font() : nullptr, "M", 0);
  // One character plus the 2 pixels that paint leaves free on every side.
  return {size.x + 4, size.y + 4};
}

void gui_custom_textbox::set_text(const std::string& text) {
  lines.clear();
  char_count = 0;
  first_line = 0;
  std::string joined;
  if (multi_line) lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  ForEachPiece(text, false, [&](std::string&& piece) {
    char_count += static_cast<std::int64_t>(piece.size());
    if (multi_line) {
      lines.push_back({std::move(piece)});
    } else {
      // A single-line box drops the line ends and runs the pieces together: two lines "ab" and
      // "cd" become "abcd".
      joined += piece;
    }
  });
  // Keeps at least one line, even for an empty text; the caret code indexes lines without
  // checking.
  if (lines.empty()) lines.push_back({std::move(joined)});
  sync_mask();
  // Set before clamp_caret, which reads the caret's line and would index past a shorter list.
  caret_line = 0;
  // The caret and the selection's numbers stay; the caret is brought within
  // the new line (the selection is clamped wherever it is used).
  clamp_caret();
  refresh();
  notify_change();
}

std::string gui_custom_textbox::get_text() {
  std::string text;
  // char_count holds the bytes of all lines without their line ends, so the line count covers the
  // LFs put back here. CRs removed on the way in do not return, nor does a final LF given to
  // set_text.
  text.reserve(static_cast<std::size_t>(char_count) + lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += lines[i].text;
  }
  return text;
}

void gui_custom_textbox::replace_selection(const std::string& text) {
  // The selection goes first, so the new text lands where it was. Pasting x, LF, y between "ab"
  // and "cd" in a multi-line box leaves "abx" and "ycd", the caret after the y.
  delete_selection();
  std::vector<std::string> pieces;
  ForEachPiece(text, true, [&](std::string&& piece) { pieces.push_back(std::move(piece)); });
  if (!multi_line || pieces.size() < 2) {
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    // In a multi-line box a text of one line end only still breaks the line, as Enter does.
    insert_at_caret(joined);
    if (multi_line && !text.empty() && text.find('\n') != std::string::npos) split_caret_line();
  } else {
    // Each line end of the text breaks the line, as a typed Enter does.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i) split_caret_line();
      insert_at_caret(pieces[i]);
    }
    // ForEachPiece makes no piece after a final LF, so that last break is added here. The text
    // cannot be empty, as it gave at least two pieces.
    if (text.back() == '\n') split_caret_line();
  }
  notify_change();
}

std::string gui_custom_textbox::get_selected_text() {
  const range r = selection();
  if (r.empty()) return std::string();
  // The real bytes, even in password mode; copy and cut make that check themselves before calling.
  return caret_text().substr(r.first, r.end - r.first);
}

void gui_custom_textbox::set_selection(std::int32_t start, std::int32_t end) {
  if (start < 0) {
    // As the front documents: a start of -1 only removes the selection.
    clear_selection();
    return;
  }
  const std::int32_t length = caret_length();
  if (end < 0) end = length;
  // Within the line, a column inside a character widened to the whole character.
  const std::int32_t low = floor_boundary(std::min(std::min(start, end), length));
  const std::int32_t high = ceil_boundary(std::min(std::max(start, end), length));
  caret_column = low;
  sel_first = low + 1;
  sel_last = high;
}

// ---------------------------------------------------------------------------
// Columns and characters.

std::int32_t gui_custom_textbox::floor_boundary(std::int32_t column) const {
  const std::string& text = lines[caret_line].text;
  // Also brings a column past the line's end back into it, which clamp_caret relies on.
  return static_cast<std::int32_t>(platform::sys::Utf8Floor(text, static_cast<std::size_t>(std::max(column, 0))));
}

std::int32_t gui_custom_textbox::ceil_boundary(std::int32_t column) const {
  const std::int32_t floor = floor_boundary(column);
  // In "é", which fills bytes 0 and 1, column 1 goes up to 2 while 0 and 2 stay.
  return floor >= column ? floor : next_boundary(floor);
}

std::int32_t gui_custom_textbox::next_boundary(std::int32_t column) const {
  const std::string& text = lines[caret_line].text;
  return static_cast<std::int32_t>(platform::sys::Utf8Next(text, static_cast<std::size_t>(std::max(column, 0))));
}

std::int32_t gui_custom_textbox::previous_boundary(std::int32_t column) const {
  // One byte back lies inside the character before, and the floor finds its start.
  return column <= 0 ? 0 : floor_boundary(std::min(column, caret_length()) - 1);
}

void gui_custom_textbox::clamp_caret() { caret_column = floor_boundary(caret_column); }

void gui_custom_textbox::set_first_column(std::int64_t column) {
  // Takes 64 bits so that callers can add and subtract without overflow; the result is held to the
  // caret's line and moved back to a character start.
  first_column = floor_boundary(static_cast<std::int32_t>(std::clamp<std::int64_t>(column, 0, caret_length())));
}

gui_custom_textbox::range gui_custom_textbox::selection() const {
  if (!has_selection()) return {0, 0};
  const std::int32_t length = caret_length();
  // sel_first counts from one and sel_last is the end counted from zero: 2 and 3 in "hello" give
  // the range 1 to 3, "el". The clamps are needed because an edit can shorten the line under the
  // stored numbers.
  return {floor_boundary(std::clamp(sel_first - 1, 0, length)), ceil_boundary(std::clamp(sel_last, 0, length))};
}

// Control+Left: just after the previous space (spaces right before the caret
// skipped), or the line's start.
std::int32_t gui_custom_textbox::word_left(std::int32_t column) const {
  const std::string& text = lines[caret_line].text;
  std::int32_t j = column - 1;
  auto last_space = [&](std::int32_t upto) {
    for (std::int32_t p = std::min<std::int32_t>(upto, static_cast<std::int32_t>(text.size()) - 1); p >= 0; --p) {
      if (text[p] == ' ') return p;
    }
    return -1;
  };
  // In "ab cd" followed by two spaces, with the caret at 7, the spaces at 6 and 5 are skipped, the
  // one at 2 is found, and the answer is 3.
  std::int32_t p = last_space(j);
  while (p >= 0 && p == j) {
    --j;
    p = last_space(j);
  }
  return p < 0 ? 0 : p + 1;
}

// Control+Right: the first character of the next word, or the line's end.
std::int32_t gui_custom_textbox::word_right(std::int32_t column) const {
  const std::string& text = lines[caret_line].text;
  const auto length = static_cast<std::int32_t>(text.size());
  // The first character is stepped over whatever it is, so the caret moves on unless it is at the
  // end: from 0 in "ab cd" it goes to 3. Comparing bytes with a space works because UTF-8 never
  // uses that byte inside a longer character.
  std::int32_t i = next_boundary(column);
  while (i < length && text[i] != ' ') ++i;
  while (i < length && text[i] == ' ') ++i;
  return i;
}

// ---------------------------------------------------------------------------
// Editing.

void gui_custom_textbox::notify_change() {
  gui_event event(front);
  gui_dispatch(event, &gui_event_handler::on_change);
}

void gui_custom_textbox::refresh() {
  if (canvas) canvas->refresh(0, nullptr);
}

void gui_custom_textbox::sync_mask() {
  // One asterisk per character, not per byte, since lay_out and paint pair the mask with the
  // line's characters. It must be rebuilt after every edit of a password.
  mask.assign(password ? CharacterCount(lines.front().text) : 0, '*');
}

void gui_custom_textbox::erase_in_caret_line(std::int32_t first, std::int32_t end) {
  // The caret is left alone; the caller has to move it if it stood in or after the erased bytes.
  if (end <= first) return;
  caret_text().erase(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first));
  char_count -= end - first;
  if (password) sync_mask();
}

void gui_custom_textbox::insert_at_caret(const std::string& text) {
  if (text.empty()) return;
  caret_text().insert(static_cast<std::size_t>(caret_column), text);
  caret_column += static_cast<std::int32_t>(text.size());
  char_count += static_cast<std::int64_t>(text.size());
  if (password) sync_mask();
}

void gui_custom_textbox::split_caret_line() {
  std::string rest = caret_text().substr(static_cast<std::size_t>(caret_column));
  caret_text().erase(static_cast<std::size_t>(caret_column));
  // Line ends are not part of char_count, so it stays as it is. A caret at the line's end makes an
  // empty line below.
  lines.insert(lines.begin() + caret_line + 1, text_line{std::move(rest)});
  ++caret_line;
  caret_column = 0;
  first_column = 0;
}

void gui_custom_textbox::join_with_next(std::uint32_t line_index) {
  // The caller has made sure that a next line exists and places the caret itself. char_count does
  // not change, as the bytes only move.
  lines[line_index].text += lines[line_index + 1].text;
  lines.erase(lines.begin() + line_index + 1);
}

void gui_custom_textbox::delete_selection() {
  const range r = selection();
  if (!has_selection()) return;
  if (!r.empty()) {
    const std::int32_t n = r.end - r.first;
    // A caret behind the range moves back by its length, one inside goes to its start: removing 1
    // to 3 from "hello" takes a caret at 4 to 2.
    if (caret_column >= r.end) {
      caret_column -= n;
    } else if (caret_column > r.first) {
      caret_column = r.first;
    }
    erase_in_caret_line(r.first, r.end);
  }
  clear_selection();
  clamp_caret();
  notify_change();
}

void gui_custom_textbox::copy() {
  // A password's characters never reach the clipboard, which every program
  // can read; the window system's own password field refuses the same.
  if (password || !has_selection()) return;
  gui_clipboard_copy(get_selected_text());
}

void gui_custom_textbox::cut() {
  if (password || !has_selection()) return;
  // The text goes only once it is on the clipboard.
  if (!gui_clipboard_copy(get_selected_text())) return;
  delete_selection();
  notify_change();
}

void gui_custom_textbox::paste() {
  const std::string text = gui_clipboard_paste();
  // Nothing to paste (none there, or the clipboard failed) changes nothing.
  if (text.empty()) return;
  replace_selection(text);
}

void gui_custom_textbox::move_left(bool shift, bool control) {
  std::int32_t base = caret_column;
  if (!shift && has_selection()) {
    base = selection().first;
    clear_selection();
    // Without Shift the selection collapses to its start. With Control the search begins one
    // character further in, so the word's start is found even when the selection begins on it.
    caret_column = control ? word_left(next_boundary(base)) : base;
  } else {
    const std::int32_t target = control ? word_left(caret_column) : previous_boundary(caret_column);
    const std::int32_t e = caret_column - target;
    if (shift) {
      // A caret at the selection's start carries that end along; otherwise it is taken to be at
      // the other end and sel_last moves. The test needs the old caret_column, which is why the
      // caret is set last.
      if (has_selection() && sel_first == caret_column + 1) {
        sel_first -= e;
      } else if (has_selection()) {
        sel_last = std::max(-1, sel_last - e);
      } else {
        sel_last = caret_column;
        // With the caret at 3 and the target 2 both numbers become 3, the range 2 to 3.
        sel_first = caret_column - e + 1;
      }
    }
    caret_column = target;
  }
  // The view goes back by the distance moved and 10 bytes more, so that the next few steps left
  // need no scrolling.
  if (!word_wrap && caret_column < first_column) set_first_column(std::int64_t{first_column} - (base - caret_column) - 10);
}

void gui_custom_textbox::move_right(bool shift, bool control) {
  const std::int32_t length = caret_length();
  std::int32_t from = caret_column;
  if (!shift && has_selection()) {
    // From the last selected character, within the line however short it is now.
    from = previous_boundary(std::min(length, selection().end));
    clear_selection();
  }
  // For a collapsed selection without Control this lands on its end: 1 to 3 in "hello" starts from
  // 2 and arrives at 3.
  const std::int32_t target = control ? word_right(from) : next_boundary(from);
  const std::int32_t d = target - from;
  if (shift) {
    if (has_selection() && sel_first == caret_column + 1) {
      sel_first += d;
    } else if (has_selection()) {
      sel_last += d;
    } else {
      sel_first = caret_column + 1;
      sel_last = caret_column + d;
    }
  }
  caret_column = target;
  if (!word_wrap &&
      static_cast<std::uint32_t>(visible_columns - std::max(0, first_column)) < static_cast<std::uint32_t>(caret_column)) {
    set_first_column(std::int64_t{first_column} + d + 10);
  }
}

void gui_custom_textbox::key_down(std::int32_t code) {
  // Covers caret movement and Control+C as well as edits.
  if (read_only) return;
  const bool shift = Modifier(kShift);
  const bool control = Modifier(kControl);
  const std::int32_t length = caret_length();
  switch (code) {
    case kKeyA:
      if (control) {
        // Selects the caret's line only, as a selection cannot span lines; the caret stays.
        sel_first = 1;
        sel_last = length;
      }
      break;
    case kKeyC:
      if (control) copy();
      break;
    case kKeyV:
      if (control) paste();
      break;
    case kKeyX:
      if (control) cut();
      break;
    case kBackspace:
      if (has_selection()) {
        delete_selection();
      } else if (caret_column > 0) {
        const std::int32_t start = previous_boundary(caret_column);
        erase_in_caret_line(start, caret_column);
        caret_column = start;
        set_first_column(std::int64_t{first_column} - 1);
        notify_change();
      } else if (caret_line > 0) {
        // Read before the lines are joined, as the seam is where the caret belongs: "ab" and "cd"
        // give "abcd" with the caret at 2.
        caret_column = static_cast<std::int32_t>(lines[caret_line - 1].text.size());
        join_with_next(caret_line - 1);
        --caret_line;
        notify_change();
      }
      break;
    case kDelete:
      if (has_selection()) {
        delete_selection();
      } else if (caret_column < length) {
        erase_in_caret_line(caret_column, next_boundary(caret_column));
        notify_change();
      } else if (caret_line + 1 < lines.size()) {
        join_with_next(caret_line);
        notify_change();
      }
      break;
    case kHome:
      if (shift) {
        // With no selection the caret's place becomes the fixed end, so Shift+Home from column 3
        // selects 0 to 3.
        if (!has_selection()) sel_last = caret_column;
        sel_first = 1;
      } else {
        clear_selection();
      }
      caret_column = 0;
      break;
    case kEnd:
      if (shift) {
        if (!has_selection()) sel_first = caret_column + 1;
        sel_last = length;
      } else {
        clear_selection();
      }
      caret_column = length;
      break;
    case kLeft:
      if (caret_column > 0) {
        move_left(shift, control);
      } else if (caret_line > 0) {
        --caret_line;
        caret_column = caret_length();
        first_column = 0;
        // The line's end may lie far to the right; the next paint scrolls to it from column 0.
        scroll_pending = true;
      }
      break;
    case kRight:
      if (caret_column < length) {
        move_right(shift, control);
      } else if (caret_line + 1 < lines.size()) {
        ++caret_line;
        caret_column = 0;
        first_column = 0;
      }
      break;
    case kUp:
    case kDown:
      if (code == kUp ? caret_line > 0 : caret_line + 1 < lines.size()) {
        caret_line = code == kUp ? caret_line - 1 : caret_line + 1;
        // The byte column carries over, cut to the new line's length; the same offset can fall
        // inside a character there, so clamp_caret follows.
        caret_column = std::min(caret_length(), caret_column);
        clamp_caret();
        first_column = 0;
        scroll_pending = true;
      }
      break;
    default:
      break;
  }
  clamp_caret();
  // Runs for every key, handled or not, unless the box is read-only. It comes after the edit,
  // since it needs the final line count and caret.
  follow_caret();
  caret_on = true;
  refresh();
}

void gui_custom_textbox::typed(std::int32_t character) {
  if (read_only || Modifier(kControl) || character == 8) return;
  // Only whole code points become text.
  if (character <= 0 || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return;
  if (has_selection()) delete_selection();
  if (character == '\n' || character == '\r') {
    if (multi_line) split_caret_line();
  } else {
    std::string bytes;
    platform::sys::AppendUtf8(bytes, static_cast<std::uint32_t>(character));
    insert_at_caret(bytes);
  }
  update_scroll_bar();
  if (visible_rows > 0 && caret_below_view()) {
    ++first_line;
    scroll_bar->set_scroll_pos(static_cast<std::int32_t>(first_line));
  }
  caret_on = true;
  refresh();
  notify_change();
}

std::int32_t gui_custom_textbox::rows_before_caret() const {
  // Rows of the lines above the caret's (as last laid out), bounded by what fits.
  std::int32_t count = 0;
  // Stops once the view is full, because the caller only asks whether the caret lies beyond it.
  // The rows of a wrapped line come from its last lay_out.
  for (std::uint32_t l = first_line; l < caret_line && count < visible_rows; ++l) {
    count += word_wrap ? lines[l].rows : 1;
  }
  if (word_wrap && count < visible_rows) {
    if (const line_layout* layout = layout_of(caret_line)) {
      const auto& starts = layout->row_starts;
      // The number of row starts at or before the caret, less one, is its row within the line:
      // starts 0, 5, 9 and caret 6 give row 1.
      count += static_cast<std::int32_t>(std::upper_bound(starts.begin(), starts.end(), caret_column) - starts.begin()) - 1;
    }
  }
  return count;
}

bool gui_custom_textbox::caret_below_view() const {
  if (caret_line < first_line) return false;
  if (!word_wrap) return caret_line >= first_line + static_cast<std::uint32_t>(visible_rows);
  return rows_before_caret() >= visible_rows;
}

void gui_custom_textbox::follow_caret() {
  // Done first, so that the scroll bar's range covers added lines before its position is set.
  update_scroll_bar();
  // With no row fitting there is no view to keep the caret in.
  if (visible_rows <= 0) return;
  if (caret_below_view()) {
    // Moves one line a call, which suits keys that move the caret by one line.
    ++first_line;
  } else if (caret_line < first_line) {
    --first_line;
  } else {
    return;
  }
  scroll_bar->set_scroll_pos(static_cast<std::int32_t>(first_line));
}

// ---------------------------------------------------------------------------
// Scroll bar, focus and blink.

void gui_custom_textbox::update_scroll_bar() {
  if (!sizer) return;
  const gui_size size = sizer->get_client_size();
  const bool shown = visible_rows > 0 && lines.size() > static_cast<std::size_t>(visible_rows);
  if (shown) {
    scroll_bar->set_scroll_range(0, static_cast<std::int32_t>(std::min<std::size_t>(lines.size() + 1, INT32_MAX)));
    scroll_bar->set_page(gui_application::get_wheel_lines(), visible_rows);
  }
  scroll_bar->show(shown);
  if (shown) {
    const std::int32_t width = scroll_bar->get_best_size().x;
    // With a client width of 200 and a bar 16 wide, the bar sits at 184 and the canvas gets the
    // 184 pixels to its left.
    scroll_bar->move({size.x - width, 0});
    scroll_bar->resize({width, size.y}, true);
    scroll_bar->refresh(0, nullptr);
    canvas->resize({size.x - width, size.y}, true);
  } else {
    canvas->resize(size, true);
  }
  refresh();
}

void gui_custom_textbox::scrolled() {
  const std::int32_t value = scroll_bar->get_scroll_pos();
  // The bar's range runs past the last line, so its position is held to a real one: with 3 lines
  // the range ends at 4, and first_line stops at 2.
  first_line = static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, static_cast<std::int64_t>(lines.size()) - 1));
  refresh();
}

void gui_custom_textbox::wheel(gui_wheel_event& event) {
  // The bar does the moving; its on_change comes back through ScrollBarListener to scrolled.
  gui_wheel_event turned(scroll_bar, event.position, event.horizontal, event.vertical);
  gui_dispatch(turned, &gui_event_handler::on_wheel);
}

void gui_custom_textbox::focus(bool gained) {
  if (!gained) clear_selection();
  focused = gained;
  refresh();
}

void gui_custom_textbox::blink() {
  const bool was_on = caret_on;
  const std::int64_t now = platform::sys::SteadyNanoseconds();
  if (focused) {
    if (now - last_blink >= kBlinkNanoseconds) {
      caret_on = !caret_on;
      last_blink = now;
    }
  } else {
    caret_on = false;
    // Keeps the clock current while unfocused, so the first toggle comes about half a second after
    // focus arrives.
    last_blink = now;
  }
  // Repaints only when the caret toggles, not on every idle event.
  if (caret_on != was_on) refresh();
}

// ---------------------------------------------------------------------------
// Mouse.

std::optional<gui_custom_textbox::row> gui_custom_textbox::hit(gui_point at) const {
  // Works from the rows of the last paint; before the first one there is nothing to hit.
  if (line_height <= 0 || rows.empty()) return std::nullopt;
  const std::int32_t x = std::max(0, at.x - 2);
  const std::int32_t y = std::max(0, at.y - 2);
  const std::size_t r = std::min<std::size_t>(static_cast<std::size_t>(y / line_height), rows.size() - 1);
  const row& hit_row = rows[r];
  if (hit_row.line >= lines.size()) return std::nullopt;
  const line_layout* layout = layout_of(hit_row.line);
  if (!layout) return std::nullopt;
  const std::string& text = lines[hit_row.line].text;
  // Within what both the text and its layout still hold.
  const auto known = static_cast<std::int32_t>(std::min(text.size(), layout->x.size() - 1));
  std::int32_t end = known;
  const auto next_row = std::upper_bound(layout->row_starts.begin(), layout->row_starts.end(), hit_row.column);
  if (next_row != layout->row_starts.end()) end = std::min(end, *next_row);
  // Every unwrapped line shares the caret line's horizontal origin.
  const std::int32_t offset = word_wrap ? 0 : scroll_offset();
  std::int32_t i = std::min(hit_row.column, known);
  while (i < end) {
    const std::int32_t right = layout->x[i] + layout->advance[i];
    // Stops at the first character whose middle is not left of the pointer: in an unscrolled line,
    // one at 10 with an advance of 8 is chosen up to x 14, while 15 goes on to the next.
    if (right - layout->advance[i] / 2 - offset - x >= 0) break;
    i += static_cast<std::int32_t>(platform::sys::DecodeUtf8(text, static_cast<std::size_t>(i)));
  }
  return row{hit_row.line, std::min(i, static_cast<std::int32_t>(text.size()))};
}

void gui_custom_textbox::mouse_down(gui_point at) {
  const std::optional<row> point = hit(at);
  if (!point) return;
  const std::int32_t column = point->column;
  clear_selection();
  caret_line = point->line;
  caret_column = column;
  sel_first = column + 1;
  // mouse_drag selects from here, whichever way the pointer goes.
  anchor_column = column;
  clamp_caret();
  refresh();
}

void gui_custom_textbox::mouse_drag(gui_point at) {
  const std::optional<row> point = hit(at);
  // Off the pressed line the drag is ignored, which keeps the selection within one line.
  if (!point || point->line != caret_line) return;
  const std::int32_t column = point->column;
  const std::int32_t x = std::max(0, at.x - 2);
  if (x < 2 && first_column > 0) {
    set_first_column(std::int64_t{first_column} - 5);
  } else if (static_cast<std::uint32_t>(visible_columns - std::max(0, first_column)) <
             static_cast<std::uint32_t>(caret_column)) {
    set_first_column(std::int64_t{first_column} + 10);
  }
  // The line may have become shorter since the press.
  anchor_column = std::min(anchor_column, caret_length());
  // Ordered, so dragging left works too: anchor 5 and pointer at 2 give sel_first 3 and sel_last
  // 5, the range 2 to 5.
  sel_first = std::min(column, anchor_column) + 1;
  sel_last = std::max(column, anchor_column);
  caret_column = column;
  clamp_caret();
  refresh();
}

void gui_custom_textbox::double_click(gui_point at) {
  const std::optional<row> point = hit(at);
  if (!point) return;
  std::int32_t i = point->column;
  caret_line = point->line;
  const std::string& text = caret_text();
  const auto length = static_cast<std::int32_t>(text.size());
  if (length == 0) {
    clear_selection();
    caret_column = 0;
    refresh();
    return;
  }
  // At or past the end the last character is the one clicked: nothing beyond the line is read.
  if (i >= length) i = previous_boundary(length);
  std::int32_t first = i;
  std::int32_t end = next_boundary(i);
  // In "ab  cd", with two spaces, a click on the second space selects 2 to 4, and one on the b
  // selects 0 to 2.
  if (i > 0 && text[i] == ' ') {
    while (first > 0 && text[first - 1] == ' ') --first;
    while (end < length && text[end] == ' ') ++end;
  } else {
    if (i > 0) {
      while (first > 0 && text[first - 1] != ' ') --first;
    }
    while (end < length && text[end] != ' ') ++end;
  }
  sel_first = first + 1;
  sel_last = end;
  caret_column = end;
  refresh();
}

// ---------------------------------------------------------------------------
// Layout and painting.

const gui_custom_textbox::line_layout* gui_custom_textbox::layout_of(std::uint32_t line_index) const {
  // Holds only the caret's line and the lines reached by the last paint; callers must cope with
  // null for the rest. The pointer is good until laid_out changes.
  for (const line_layout& layout : laid_out) {
    if (layout.line == line_index) return &layout;
  }
  return nullptr;
}

std::int32_t gui_custom_textbox::scroll_offset() const {
  if (first_column == 0) return 0;
  const line_layout* layout = layout_of(caret_line);
  if (!layout || static_cast<std::size_t>(first_column) >= layout->x.size()) return 0;
  return layout->x[first_column];
}

void gui_custom_textbox::lay_out(gui_painter& painter, std::uint32_t line_index, line_layout& out) {
  const std::string& text = lines[line_index].text;
  const std::string& shown = password ? mask : text;
  out.line = line_index;
  // Indexed by byte, with one extra entry for the line's end. Only entries at character starts are
  // filled; those inside a longer character stay 0, so look up boundaries only.
  out.x.assign(text.size() + 1, 0);
  out.advance.assign(text.size() + 1, 0);
  out.row_starts.assign(1, 0);
  // One measurement of the line gives every character's advance; the
  // layer lays text out character by character, so their sums are what it draws.
  gdi::LineLayout measured;
  gdi::LayOutLine(painter.get_event().get_dc(), shown, gdi::TextFormat::LeftToRightReading, &measured);
  struct character {
    std::int32_t at = 0;
    std::int32_t advance = 0;
    bool space = false;
    bool starts = true;
  };
  std::vector<character> characters;
  characters.reserve(measured.left.size());
  std::int64_t total = 0;
  std::size_t k = 0;
  for (std::size_t i = 0; i < text.size(); ++k) {
    character c;
    c.at = static_cast<std::int32_t>(i);
    c.space = text[i] == ' ' && !password;
    // k counts characters while i counts bytes. Characters past the measurement keep an advance of
    // 0.
    if (k < measured.left.size()) {
      c.starts = measured.clusterStart[k];
      // A character that belongs to the cluster before it, such as a combining mark, takes no
      // width of its own.
      c.advance = c.starts ? measured.right[k] - measured.left[k] : 0;
    }
    total += c.advance;
    characters.push_back(c);
    i += platform::sys::DecodeUtf8(text, i);
  }
  const std::size_t n = characters.size();
  // Row starts by character index, by the layer's own word-break rule: a
  // line wider than the width breaks at its last space that fits (the space
  // is dropped); a word wider than the width stays whole on its row.
  std::vector<std::size_t> row_first{0};
  if (word_wrap && text_width > 0 && total > text_width) {
    row_first.clear();
    std::size_t start = 0;
    do {
      row_first.push_back(start);
      std::int64_t x = 0;
      std::size_t i = start;
      std::size_t last_space = n;
      while (i < n) {
        // A space is taken into the row even past the width. For other characters, i > start keeps
        // at least one on the row, so the outer loop moves on.
        if (characters[i].space) {
          last_space = i;
        } else if (x + characters[i].advance > text_width && i > start && characters[i].starts) {
          break;
        }
        x += characters[i].advance;
        ++i;
      }
      std::size_t next = i;
      if (i < n) {
        if (last_space != n && last_space > start) {
          // At 10 pixels a character and a width of 50, "ab cd ef" breaks at the space at 5, so
          // the second row starts at 6.
          next = last_space + 1;
        } else {
          // There is no space to break at, so the overlong word runs on to its end, and the row
          // after it starts past the following space.
          std::size_t end = i;
          while (end < n && !characters[end].space) ++end;
          next = std::min(n, end + 1);
        }
      }
      start = next;
    } while (start < n);
  }
  std::int32_t x = 0;
  std::size_t next_row = 1;
  for (std::size_t i = 0; i < n; ++i) {
    if (next_row < row_first.size() && row_first[next_row] == i) {
      out.row_starts.push_back(characters[i].at);
      // Positions start again at 0 on every row.
      x = 0;
      ++next_row;
    }
    out.x[characters[i].at] = x;
    out.advance[characters[i].at] = characters[i].advance;
    x += characters[i].advance;
  }
  out.x[text.size()] = x;
  lines[line_index].rows = static_cast<std::int32_t>(out.row_starts.size());
}

void gui_custom_textbox::scroll_to_caret(std::int32_t width) {
  const line_layout* layout = layout_of(caret_line);
  if (!layout) return;
  std::int32_t origin = 0;
  // The origin counts from 0, so first_column must be 0 on entry, as the keys that set
  // scroll_pending leave it.
  while (caret_column > 0 && first_column < caret_column && layout->x[caret_column] - origin >= width) {
    first_column = next_boundary(first_column);
    origin = layout->x[first_column];
  }
}

void gui_custom_textbox::keep_caret_visible(const line_layout& layout, std::int32_t width) {
  if (caret_column == 0) {
    first_column = 0;
    return;
  }
  // The view moves a character at a time until the caret is inside.
  for (;;) {
    // The loop ends because the steps left stop at 0 and the steps right at the caret. With 10
    // pixels a character, width 50 and the caret at column 8, the view moves from 0 to 3.
    const std::int32_t cx = layout.x[caret_column] - layout.x[first_column];
    if (cx < 0 && first_column > 0) {
      first_column = previous_boundary(first_column);
    } else if (cx > width && first_column < caret_column) {
      first_column = next_boundary(first_column);
    } else {
      break;
    }
  }
}

void gui_custom_textbox::paint(gui_paint_event& event) {
  gui_theme_painter painter(event, front, gui_style::custom);
  const gui_color text_color = gui_color::from_system(18);
  const gui_color selected_text_color = gui_color::from_system(14);
  const gui_color black(0, 0, 0, 255);
  const gui_size area = painter.get_size();
  painter.draw_rectangle({0, 0, area.x, area.y}, {black, gui_color(255, 255, 255, 255), true, 1});
  text_width = area.x - 4;
  line_height = painter.measure_text("M", 0).y;
  visible_rows = line_height >= 1 ? (area.y - 4) / line_height : 0;
  laid_out.clear();
  laid_out.reserve(static_cast<std::size_t>(std::max(1, visible_rows)) + 2);
  rows.clear();
  if (first_line >= lines.size()) first_line = static_cast<std::uint32_t>(lines.size() - 1);
  clamp_caret();
  if (word_wrap) {
    first_column = 0;
  } else {
    set_first_column(first_column);
  }

  // The caret's line first: it decides the horizontal view of every line.
  line_layout caret_layout;
  lay_out(painter, caret_line, caret_layout);
  laid_out.push_back(std::move(caret_layout));
  if (!word_wrap) {
    if (scroll_pending) scroll_to_caret(sizer->get_client_size().x - 10);
    keep_caret_visible(laid_out.front(), text_width);
  }
  scroll_pending = false;
  const std::int32_t offset = word_wrap ? 0 : scroll_offset();
  const range selected = selection();

  std::int32_t y = 2;
  for (std::uint32_t l = first_line; l < lines.size(); ++l) {
    if (l != caret_line) {
      laid_out.emplace_back();
      lay_out(painter, l, laid_out.back());
    }
    const line_layout& layout = *layout_of(l);
    const std::string& text = lines[l].text;
    const std::string& shown = password ? mask : text;
    // hit finds a row by dividing y by the line height, so rows must hold one entry per screen
    // row, in drawing order.
    for (std::int32_t start : layout.row_starts) rows.push_back({l, start});
    if (!word_wrap) {
      // The characters from the view's origin on that end within the width.
      std::int32_t first = 0;
      const auto length = static_cast<std::int32_t>(text.size());
      while (first < length && layout.x[first] < offset) first += static_cast<std::int32_t>(platform::sys::DecodeUtf8(text, first));
      std::int32_t end = first;
      while (end < length && layout.x[end] + layout.advance[end] - offset < text_width) {
        end += static_cast<std::int32_t>(platform::sys::DecodeUtf8(text, end));
      }
      // In password mode the mask's characters stand one for one for the line's.
      auto shown_part = [&](std::int32_t from, std::int32_t to) {
        if (!password) return text.substr(from, to - from);
        return std::string(CharacterCount(std::string_view(text).substr(from, to - from)), '*');
      };
      // Other lines need not have a character exactly at the offset, so their text may start a
      // little right of the margin.
      const std::int32_t left = 2 + layout.x[first] - offset;
      if (end > first) {
        painter.draw_text({left, y, text_width + 2 - (left - 2), line_height}, shown_part(first, end),
                          {text_color, gui_color(), false, 1}, gui_text_align::simple, false);
      }
      if (l == caret_line) {
        // Counted in bytes, and for the caret's line only; move_right and mouse_drag read it to
        // decide on scrolling.
        visible_columns = end - first;
        // Only the selected part in view is filled and then drawn again over the plain text.
        const std::int32_t lo = std::max(selected.first, first), hi = std::min(selected.end, end);
        if (!selected.empty() && hi > lo) {
          const gui_rect box{2 + layout.x[lo] - offset, y, layout.x[hi] - layout.x[lo], line_height};
          painter.fill_selection(box);
          painter.draw_text({box.x, y, box.width, line_height}, shown_part(lo, hi),
                            {selected_text_color, gui_color(), false, 1}, gui_text_align::simple, false);
        }
        if (caret_on) {
          const std::int32_t cx = caret_column == 0 ? 0 : layout.x[caret_column] - offset;
          painter.draw_line({cx + 2, y}, {cx + 2, y + line_height}, {black, black, false, 1});
        }
      }
      y += line_height;
    } else {
      const auto height = static_cast<std::int32_t>(layout.row_starts.size()) * line_height;
      // The painter wraps the whole line itself, so lay_out's rows have to match its rule or the
      // caret and the clicks would miss the text.
      painter.draw_text({2, y, text_width, height}, shown, {black, gui_color(), false, 1}, gui_text_align::simple,
                        true);
      if (l == caret_line && caret_on) {
        const auto& starts = layout.row_starts;
        const auto row_index =
            static_cast<std::int32_t>(std::upper_bound(starts.begin(), starts.end(), caret_column) - starts.begin()) - 1;
        const std::int32_t cx = layout.x[caret_column];
        const std::int32_t top = y + row_index * line_height;
        painter.draw_line({cx + 2, top}, {cx + 2, top + line_height}, {black, black, false, 1});
      }
      y += height;
    }
    // A line that would start less than 4 pixels above the bottom, or lower, is not drawn.
    if (y > area.y - 4) break;
  }
}

std::unique_ptr<gui_textbox_impl> gui_make_textbox_custom() { return std::make_unique<gui_custom_textbox>(); }
