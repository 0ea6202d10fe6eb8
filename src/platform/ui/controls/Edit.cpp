// The edit field: UTF-8 text with CR LF line ends held as the window text,
// positions in bytes that always stand at a character's start, a caret and a
// selection moved by the pointer and the keys, one level of undo, the
// clipboard keys, password masking, and single- or multi-line layout with
// scrolling (a multi-line field wraps at words unless it scrolls
// horizontally). Every change of the text notifies the creation parent.
#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Text.h"
#include "platform/sys/Utf8.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/clipboard/Clipboard.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/ControlProcedures.h"
#include "platform/ui/controls/Controls.h"

namespace platform::ui {

namespace controls {
namespace {

constexpr std::uintptr_t kCaretTimer = 1;
constexpr int kCaretBlink = 500;  // ms the caret is shown, then hidden
constexpr int kMargin = 2;        // between the inner edge and the text, left and right

bool Has(WindowHandle edit, std::uint32_t style) { return (GetWindowStyle(edit) & style) != 0; }
bool IsMultiLine(WindowHandle edit) { return Has(edit, EditStyle::MultiLine); }
bool IsReadOnly(WindowHandle edit) { return Has(edit, EditStyle::ReadOnly); }
bool HeldKey(int key) { return (GetKeyState(key) & KeyHeld) != 0; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Positions: a character's start, never inside a UTF-8 sequence or between CR and LF.
std::size_t Snap(const std::string& text, std::size_t p) {
  p = std::min(p, text.size());
  std::size_t start = p;
  while (start > 0 && p - start < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  if (start != p && start + sys::DecodeUtf8(text, start) > p) p = start;
  if (p > 0 && p < text.size() && text[p] == '\n' && text[p - 1] == '\r') --p;
  return p;
}
std::size_t Next(const std::string& text, std::size_t p) {
  if (p >= text.size()) return text.size();
  if (text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n') return p + 2;
  return p + sys::DecodeUtf8(text, p);
}
std::size_t Previous(const std::string& text, std::size_t p) { return p == 0 ? 0 : Snap(text, p - 1); }

// Ctrl with the arrows: to the start of the next word, or of this or the previous one.
std::size_t NextWord(const std::string& text, std::size_t p) {
  while (p < text.size() && !IsSpace(text[p])) p = Next(text, p);
  while (p < text.size() && IsSpace(text[p])) p = Next(text, p);
  return p;
}
std::size_t PreviousWord(const std::string& text, std::size_t p) {
  while (p > 0 && IsSpace(text[Previous(text, p)])) p = Previous(text, p);
  while (p > 0 && !IsSpace(text[Previous(text, p)])) p = Previous(text, p);
  return p;
}

// One row of the layout: the text from `start` to `end` (no line end), the
// character starts in it (`stops`, from start to end) and their x offsets.
struct Row {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string shown;  // what is drawn: the text, or password characters
  std::vector<std::size_t> stops;
  std::vector<int> xs;
  int XOf(std::size_t p) const {
    const auto at = std::lower_bound(stops.begin(), stops.end(), p);
    return xs[std::min<std::size_t>(at - stops.begin(), xs.size() - 1)];
  }
  std::size_t StopAt(int x) const {
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
      if (x < (xs[i] + xs[i + 1] + 1) / 2) return stops[i];
    }
    return stops.back();
  }
  int Width() const { return xs.back(); }
};

struct Layout {
  std::vector<Row> rows;
  int lineHeight = 1;
  // The row that shows the position: the later one where a wrap joins two.
  std::size_t RowOf(std::size_t p) const {
    std::size_t found = 0;
    for (std::size_t i = 0; i < rows.size() && rows[i].start <= p; ++i) found = i;
    return found;
  }
};

struct EditState : ControlState {
  static constexpr const char* kClass = kEditClass;
  void Paint(WindowHandle window) override;
  LResult Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) override;
  void FocusChanged(WindowHandle window) override;
  void TextSet(WindowHandle window) override;
  bool HostsParts() const override { return true; }

  std::size_t anchor = 0;
  std::size_t caret = 0;
  // One level of undo: the other text and its selection.
  bool canUndo = false;
  std::string undoText;
  std::size_t undoAnchor = 0;
  std::size_t undoCaret = 0;
  bool typing = false;  // typed characters since the last undo point join it
  char32_t passwordChar = U'*';
  std::size_t firstRow = 0;
  int scrollX = 0;
  bool caretShown = false;
  bool dragging = false;
  int wheelRest = 0;
  OwnScrollBar bar;

  std::size_t Low() const { return std::min(anchor, caret); }
  std::size_t High() const { return std::max(anchor, caret); }
};

EditState* EditOf(WindowHandle window) { return ControlOf<EditState>(window); }

bool IsMasked(WindowHandle edit, const EditState& s) { return Has(edit, EditStyle::Password) && s.passwordChar != 0; }
// The character the mask shows: a surrogate or a value beyond Unicode shows as U+FFFD.
char32_t MaskOf(const EditState& s) {
  const char32_t c = s.passwordChar;
  return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? U'\uFFFD' : c;
}
bool HasBar(WindowHandle edit) { return IsMultiLine(edit) && Has(edit, Style::VerticalScroll); }

// Inside the frame; the text area leaves the bar and the margins out.
Rect Inner(WindowHandle edit) {
  Rect inner = GetClientRect(edit);
  if (Has(edit, Style::Border)) inner = {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
  return inner;
}
Rect TextArea(WindowHandle edit) {
  const Rect inner = Inner(edit);
  const int right = inner.right - (HasBar(edit) ? ScrollBarWidth() : 0) - kMargin;
  return {inner.left + kMargin, inner.top + 1, std::max(inner.left + kMargin, right),
          std::max(inner.top + 1, inner.bottom - 1)};
}

// Lays one line (no line end) out into rows, wrapped within `wrap` pixels when above 0.
void LayLine(DeviceContext* dc, const std::string& text, std::size_t from, std::size_t to, char32_t mask, int wrap,
             std::vector<Row>& rows) {
  std::vector<std::size_t> stops{from};
  std::string shown;
  for (std::size_t p = from; p < to;) {
    const std::size_t length = sys::DecodeUtf8(text, p);
    if (mask) {
      sys::AppendUtf8(shown, mask);
    } else {
      shown.append(text, p, length);
    }
    p += length;
    stops.push_back(p);
  }
  std::vector<int> extents;
  gdi::GetTextExtentExPoint(dc, shown, INT_MAX, nullptr, &extents, nullptr);
  extents.resize(stops.size() - 1, extents.empty() ? 0 : extents.back());
  std::vector<int> xs{0};
  xs.insert(xs.end(), extents.begin(), extents.end());
  // Rows by character index into stops.
  std::size_t first = 0;
  std::vector<std::size_t> shownAt{0};
  for (std::size_t i = 0, p = 0; i + 1 < stops.size(); ++i) shownAt.push_back(p += sys::DecodeUtf8(shown, p));
  auto emit = [&](std::size_t a, std::size_t b) {
    Row row;
    row.start = stops[a];
    row.end = stops[b];
    row.shown = shown.substr(shownAt[a], shownAt[b] - shownAt[a]);
    row.stops.assign(stops.begin() + static_cast<std::ptrdiff_t>(a),
                     stops.begin() + static_cast<std::ptrdiff_t>(b) + 1);
    for (std::size_t i = a; i <= b; ++i) row.xs.push_back(xs[i] - xs[a]);
    rows.push_back(std::move(row));
  };
  const std::size_t last = stops.size() - 1;
  while (wrap > 0 && first < last && xs[last] - xs[first] > wrap) {
    // The characters that fit, then back to just after the last space among them (and the one that overflows).
    std::size_t fit = first;
    while (fit < last && xs[fit + 1] - xs[first] <= wrap) ++fit;
    std::size_t cut = fit;
    for (std::size_t i = std::min(fit + 1, last); i > first; --i) {
      if (text[stops[i - 1]] == ' ') {
        cut = i;
        break;
      }
    }
    cut = std::max(cut, first + 1);
    emit(first, cut);
    first = cut;
  }
  emit(first, last);
}

Layout MakeLayout(WindowHandle edit, const EditState& s, const std::string& text) {
  FontContext measure(edit);
  Layout layout;
  layout.lineHeight = std::max(1, gdi::GetTextMetrics(measure.Context()).height);
  const char32_t mask = IsMasked(edit, s) ? MaskOf(s) : 0;
  if (!IsMultiLine(edit)) {
    LayLine(measure.Context(), text, 0, text.size(), mask, 0, layout.rows);
    return layout;
  }
  const int wrap = Has(edit, EditStyle::AutoHorizontalScroll) ? 0 : std::max(1, TextArea(edit).Width());
  std::size_t start = 0;
  for (std::size_t p = 0; p <= text.size(); ++p) {
    if (p < text.size() && text[p] != '\r' && text[p] != '\n') continue;
    LayLine(measure.Context(), text, start, p, mask, wrap, layout.rows);
    if (p < text.size() && text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n') ++p;
    start = p + 1;
  }
  return layout;
}

int VisibleRows(WindowHandle edit, const Layout& layout) {
  return std::max(1, TextArea(edit).Height() / layout.lineHeight);
}

// Scrolls so that the caret's row and column are in view.
void ShowCaretPlace(WindowHandle edit, EditState& s, const Layout& layout) {
  const std::size_t row = layout.RowOf(s.caret);
  const auto visible = static_cast<std::size_t>(VisibleRows(edit, layout));
  if (row < s.firstRow) s.firstRow = row;
  if (row >= s.firstRow + visible) s.firstRow = row + 1 - visible;
  const int width = TextArea(edit).Width();
  const bool scrolls = !IsMultiLine(edit) || Has(edit, EditStyle::AutoHorizontalScroll);
  const int x = layout.rows[row].XOf(s.caret);
  if (!scrolls) {
    s.scrollX = 0;
  } else if (x < s.scrollX) {
    s.scrollX = x;
  } else if (x >= s.scrollX + width) {
    s.scrollX = x - width + 1;
  }
}

void ClampScroll(WindowHandle edit, EditState& s, const Layout& layout) {
  const std::size_t rows = layout.rows.size();
  const auto visible = static_cast<std::size_t>(VisibleRows(edit, layout));
  s.firstRow = std::min(s.firstRow, rows > visible ? rows - visible : 0);
}

void RestartCaret(WindowHandle edit, EditState& s) {
  if (!s.focused) return;
  s.caretShown = true;
  StartTimer(edit, kCaretTimer, kCaretBlink);
}

// After the caret or the selection moved: scrolled to the caret, repainted.
void Moved(WindowHandle edit, EditState& s) {
  ShowCaretPlace(edit, s, MakeLayout(edit, s, GetWindowText(edit)));
  RestartCaret(edit, s);
  Repaint(edit);
}

// A single-line field that does not scroll takes no text wider than itself.
bool Fits(WindowHandle edit, const EditState& s, const std::string& text) {
  if (IsMultiLine(edit) || Has(edit, EditStyle::AutoHorizontalScroll)) return true;
  const Layout layout = MakeLayout(edit, s, text);
  return layout.rows.front().Width() <= TextArea(edit).Width();
}

enum class Undo { None, Remember, Typing };

// Replaces [from, to) by the text (cut to what fits), moves the caret after
// it, and tells the creation parent. False when nothing of it fits.
bool Replace(WindowHandle edit, EditState& s, std::size_t from, std::size_t to, std::string with, Undo undo) {
  const std::string old = GetWindowText(edit);
  auto replaced = [&](std::size_t keep) { return std::string(old).replace(from, to - from, with, 0, keep); };
  std::string text = replaced(with.size());
  if (!Fits(edit, s, text)) {
    // The longest start of the text that fits, found by halving.
    std::vector<std::size_t> starts{0};
    for (std::size_t p = 0; p < with.size();) starts.push_back(p = Next(with, p));
    std::size_t low = 0;
    std::size_t high = starts.size() - 1;
    while (low < high) {
      const std::size_t middle = (low + high + 1) / 2;
      if (Fits(edit, s, replaced(starts[middle]))) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    with.resize(starts[low]);
    text = replaced(with.size());
  }
  if (with.empty() && from == to) return false;
  const bool joins = undo == Undo::Typing && s.typing && from == to && from == s.caret;
  if (undo != Undo::None && !joins) {
    s.canUndo = true;
    s.undoText = old;
    s.undoAnchor = s.anchor;
    s.undoCaret = s.caret;
  }
  s.typing = undo == Undo::Typing;
  StoreWindowText(edit, text);
  s.anchor = s.caret = from + with.size();
  Moved(edit, s);
  NotifyCreationParent(edit, kEditChange);
  return true;
}

void ReplaceSelection(WindowHandle edit, EditState& s, std::string with, Undo undo) {
  Replace(edit, s, s.Low(), s.High(), std::move(with), undo);
}

// Line ends as the field keeps them: CR LF in a multi-line field; a
// single-line field takes the text up to its first line end.
std::string Pasted(WindowHandle edit, const std::string& text) {
  if (!IsMultiLine(edit)) return text.substr(0, text.find_first_of("\r\n"));
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void SwapUndo(WindowHandle edit, EditState& s) {
  if (!s.canUndo || IsReadOnly(edit)) return;
  std::string text = GetWindowText(edit);
  std::swap(text, s.undoText);
  std::swap(s.anchor, s.undoAnchor);
  std::swap(s.caret, s.undoCaret);
  s.typing = false;
  StoreWindowText(edit, text);
  Moved(edit, s);
  NotifyCreationParent(edit, kEditChange);
}

// The clipboard's text: its bytes and one zero byte. As the classic field
// does, a copy empties the clipboard before it sets the text. A failing step
// leaves the clipboard closed again and the block freed, and answers false
// (a cut then keeps its text).
bool PutOnClipboard(WindowHandle edit, std::string_view text) {
  if (!OpenClipboard(edit)) return false;
  bool done = false;
  const MemoryHandle block = GlobalAlloc(MemoryFlags::Movable, text.size() + 1);
  if (auto* bytes = static_cast<char*>(GlobalLock(block))) {
    std::copy(text.begin(), text.end(), bytes);
    bytes[text.size()] = '\0';
    GlobalUnlock(block);
    done = EmptyClipboard() && SetClipboardData(ClipboardFormat::Text, block) == block;
  }
  if (!done) GlobalFree(block);
  CloseClipboard();
  return done;
}

// The bytes of the clipboard's text up to its zero byte (or the block's
// end); nothing when it holds no text or a step fails, so a failed paste
// does not erase the selection.
std::optional<std::string> ClipboardText(WindowHandle edit) {
  std::optional<std::string> text;
  if (!OpenClipboard(edit)) return text;
  const MemoryHandle block = GetClipboardData(ClipboardFormat::Text);
  if (block != kNoMemory) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
      const std::string_view held(bytes, GlobalSize(block));
      text = std::string(held.substr(0, held.find('\0')));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

bool Copy(WindowHandle edit, const EditState& s) {
  // A password field's text never reaches the clipboard.
  if (IsMasked(edit, s) || s.Low() == s.High()) return false;
  return PutOnClipboard(edit, std::string_view(GetWindowText(edit)).substr(s.Low(), s.High() - s.Low()));
}

// Backspace and Delete: the selection, else the character before or after the caret.
void Erase(WindowHandle edit, EditState& s, bool forward) {
  if (IsReadOnly(edit)) return;
  const std::string text = GetWindowText(edit);
  std::size_t from = s.Low();
  std::size_t to = s.High();
  if (from == to) {
    if (forward) {
      to = Next(text, to);
    } else {
      from = Previous(text, from);
    }
  }
  if (from != to) Replace(edit, s, from, to, {}, Undo::Remember);
}

void Typed(WindowHandle edit, EditState& s, char32_t code) {
  const bool readOnly = IsReadOnly(edit);
  switch (code) {
    case 1:  // Control+A
      s.anchor = 0;
      s.caret = GetWindowText(edit).size();
      Moved(edit, s);
      return;
    case 3:  // Control+C
      Copy(edit, s);
      return;
    case 24:  // Control+X
      if (readOnly || IsMasked(edit, s)) return;
      // A cut that could not reach the clipboard keeps the text.
      if (Copy(edit, s)) ReplaceSelection(edit, s, {}, Undo::Remember);
      return;
    case 22:  // Control+V
      if (readOnly) return;
      if (const std::optional<std::string> text = ClipboardText(edit)) {
        ReplaceSelection(edit, s, Pasted(edit, *text), Undo::Remember);
      }
      return;
    case 26:  // Control+Z
      SwapUndo(edit, s);
      return;
    case '\b':
      Erase(edit, s, false);
      return;
    case '\r':
      if (!readOnly && IsMultiLine(edit)) ReplaceSelection(edit, s, "\r\n", Undo::Remember);
      return;
    default:
      break;
  }
  if (readOnly || code < 0x20 || code == 0x7F || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
  std::string bytes;
  sys::AppendUtf8(bytes, code);
  ReplaceSelection(edit, s, bytes, Undo::Typing);
}

// Where a key moves the caret.
std::size_t KeyTarget(WindowHandle edit, const EditState& s, int key, bool control) {
  const std::string text = GetWindowText(edit);
  const Layout layout = MakeLayout(edit, s, text);
  const Row& row = layout.rows[layout.RowOf(s.caret)];
  const bool multi = IsMultiLine(edit);
  auto vertical = [&](int delta) {
    const std::size_t index = layout.RowOf(s.caret);
    const auto target = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(
        static_cast<std::ptrdiff_t>(index) + delta, 0, static_cast<std::ptrdiff_t>(layout.rows.size()) - 1));
    return layout.rows[target].StopAt(row.XOf(s.caret));
  };
  switch (key) {
    case Key::Left:
      return control ? PreviousWord(text, s.caret) : Previous(text, s.caret);
    case Key::Right:
      return control ? NextWord(text, s.caret) : Next(text, s.caret);
    case Key::Up:
      return multi ? vertical(-1) : Previous(text, s.caret);
    case Key::Down:
      return multi ? vertical(1) : Next(text, s.caret);
    case Key::PageUp:
      return multi ? vertical(-VisibleRows(edit, layout)) : s.caret;
    case Key::PageDown:
      return multi ? vertical(VisibleRows(edit, layout)) : s.caret;
    case Key::Home:
      return control || !multi ? 0 : row.start;
    default:  // End
      return control || !multi ? text.size() : row.end;
  }
}

bool KeyDown(WindowHandle edit, EditState& s, int key) {
  s.typing = false;
  switch (key) {
    case Key::Delete:
      Erase(edit, s, true);
      return true;
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::PageUp:
    case Key::PageDown:
    case Key::Home:
    case Key::End:
      s.caret = KeyTarget(edit, s, key, HeldKey(Key::Control));
      if (!HeldKey(Key::Shift)) s.anchor = s.caret;
      Moved(edit, s);
      return true;
    default:
      return false;
  }
}

std::size_t PositionAt(WindowHandle edit, const EditState& s, Point point) {
  const Layout layout = MakeLayout(edit, s, GetWindowText(edit));
  const Rect area = TextArea(edit);
  const int index =
      static_cast<int>(s.firstRow) + (point.y - area.top) / layout.lineHeight - (point.y < area.top ? 1 : 0);
  const auto row = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(layout.rows.size()) - 1));
  return layout.rows[row].StopAt(point.x - area.left + s.scrollX);
}

void SelectWord(WindowHandle edit, EditState& s, std::size_t at) {
  const std::string text = GetWindowText(edit);
  std::size_t from = at;
  std::size_t to = at;
  const bool space = at < text.size() && IsSpace(text[at]);
  while (from > 0 && IsSpace(text[Previous(text, from)]) == space && text[Previous(text, from)] != '\n') {
    from = Previous(text, from);
  }
  while (to < text.size() && IsSpace(text[to]) == space && text[to] != '\r' && text[to] != '\n') to = Next(text, to);
  s.anchor = from;
  s.caret = to;
}

void EditState::FocusChanged(WindowHandle window) {
  if (focused) {
    RestartCaret(window, *this);
  } else {
    StopTimer(window, kCaretTimer);
    caretShown = false;
    dragging = false;
  }
}

void EditState::TextSet(WindowHandle window) {
  anchor = caret = 0;
  canUndo = false;
  typing = false;
  firstRow = 0;
  scrollX = 0;
  RestartCaret(window, *this);
  Repaint(window);
  NotifyCreationParent(window, kEditChange);
}

void EditState::Paint(WindowHandle edit) {
  const std::string text = GetWindowText(edit);
  const Layout layout = MakeLayout(edit, *this, text);
  ClampScroll(edit, *this, layout);
  const int visible = VisibleRows(edit, layout);
  const Rect inner = Inner(edit);
  bar.Place(edit, inner, HasBar(edit), static_cast<int>(layout.rows.size()) - 1, visible, static_cast<int>(firstRow));
  ControlPaint paint(edit);
  DeviceContext* dc = paint.Context();
  if (!dc) return;
  const Rect client = paint.Client();
  const bool disabled = !IsWindowEnabled(edit);
  const bool grey = disabled || IsReadOnly(edit);
  const SystemColor background = grey ? SystemColor::ButtonFace : SystemColor::Window;
  const gdi::ObjectHandle brush =
      AskControlColor(edit, grey ? Message::ControlColorStatic : Message::ControlColorEdit, dc,
                      disabled ? SystemColor::GrayText : SystemColor::WindowText, background);
  const gdi::ColorRef ink = gdi::GetTextColor(dc);
  FillWithBrushOr(dc, client, brush, background);
  if (Has(edit, Style::Border)) DrawFrame(dc, client, SystemColor::DarkShadow3D, SystemColor::DarkShadow3D);
  const Rect area = TextArea(edit);
  // Everything of the text is clipped to the text area.
  const Rect oldClip = dc->clip;
  dc->clip = dc->clip.Intersect(area.Offset(dc->origin.x, dc->origin.y));
  gdi::SetBackgroundMode(dc, gdi::BackgroundMode::Transparent);
  const bool selection = focused && Low() != High();
  for (std::size_t i = firstRow; i < layout.rows.size() && i < firstRow + static_cast<std::size_t>(visible) + 1; ++i) {
    const Row& row = layout.rows[i];
    const int top = area.top + static_cast<int>(i - firstRow) * layout.lineHeight;
    Rect line{area.left - scrollX, top, area.right, top + layout.lineHeight};
    gdi::SetTextColor(dc, ink);
    gdi::DrawText(dc, row.shown, &line, 0);
    const std::size_t from = std::max(Low(), row.start);
    const std::size_t to = std::min(High(), row.end);
    // A selected line end shows as a short mark after the row's text.
    const bool endsLine = i + 1 == layout.rows.size() || layout.rows[i + 1].start != row.end;
    const bool lineEnd = endsLine && Low() <= row.end && High() > row.end;
    if (selection && (from < to || lineEnd)) {
      const int left = area.left - scrollX;
      const Rect mark{left + row.XOf(from), top, left + row.XOf(to) + (lineEnd ? 4 : 0), top + layout.lineHeight};
      gdi::FillRect(dc, mark, gdi::GetSystemColorBrush(static_cast<int>(SystemColor::Highlight)));
      const Rect rowClip = dc->clip;
      dc->clip = dc->clip.Intersect(mark.Offset(dc->origin.x, dc->origin.y));
      gdi::SetTextColor(dc, SystemColorRef(SystemColor::HighlightText));
      Rect again = line;
      gdi::DrawText(dc, row.shown, &again, 0);
      dc->clip = rowClip;
    }
  }
  const std::size_t caretRow = layout.RowOf(caret);
  if (focused && caretShown && caretRow >= firstRow && caretRow < firstRow + static_cast<std::size_t>(visible)) {
    const int x = area.left - scrollX + layout.rows[caretRow].XOf(caret);
    const int top = area.top + static_cast<int>(caretRow - firstRow) * layout.lineHeight;
    const gdi::ObjectHandle caretBrush = gdi::CreateSolidBrush(ink);
    gdi::FillRect(dc, {x, top, x + 1, top + layout.lineHeight}, caretBrush);
    gdi::DeleteObject(caretBrush);
  }
  dc->clip = oldClip;
}

LResult EditState::Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  switch (message) {
    case Message::LeftButtonDown:
      typing = false;
      SetFocus(window);
      SetCapture(window);
      dragging = true;
      caret = PositionAt(window, *this, PointOf(lParam));
      if (!(wParam & MouseKey::Shift)) anchor = caret;
      Moved(window, *this);
      return 0;
    case Message::LeftButtonDoubleClick:
      typing = false;
      SetFocus(window);
      SelectWord(window, *this, PositionAt(window, *this, PointOf(lParam)));
      Moved(window, *this);
      return 0;
    case Message::MouseMove:
      if (!dragging) return 0;
      if (!(wParam & MouseKey::Left)) {
        dragging = false;
        return 0;
      }
      caret = PositionAt(window, *this, PointOf(lParam));
      Moved(window, *this);
      return 0;
    case Message::LeftButtonUp:
      dragging = false;
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case Message::KeyDown:
      return KeyDown(window, *this, static_cast<int>(wParam)) ? 0
                                                              : DefaultWindowProcedure(window, message, wParam, lParam);
    case Message::Char:
      Typed(window, *this, static_cast<char32_t>(wParam));
      return 0;
    case Message::Timer:
      if (wParam == kCaretTimer) {
        caretShown = !caretShown && focused;
        Repaint(window);
      }
      return 0;
    case Message::MouseWheel: {
      if (!IsMultiLine(window)) return 0;
      firstRow = static_cast<std::size_t>(std::max(0, static_cast<int>(firstRow) - WheelLines(wheelRest, wParam)));
      Repaint(window);
      return 0;
    }
    case Message::VerticalScroll: {
      const Layout layout = MakeLayout(window, *this, GetWindowText(window));
      firstRow = static_cast<std::size_t>(
          std::max(0, ScrolledTo(wParam, lParam, static_cast<int>(firstRow), VisibleRows(window, layout))));
      Repaint(window);
      return 0;
    }
    default:
      return DefaultWindowProcedure(window, message, wParam, lParam);
  }
}

}  // namespace

LResult EditProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  return ControlProcedure<EditState>(window, message, wParam, lParam);
}

}  // namespace controls

using controls::EditState;

bool ReplaceEditSelection(WindowHandle edit, std::string_view text, bool canUndo) {
  EditState* s = controls::EditOf(edit);
  if (!s) return false;
  controls::Replace(edit, *s, s->Low(), s->High(), std::string(text),
                    canUndo ? controls::Undo::Remember : controls::Undo::None);
  return true;
}

bool GetEditSelection(WindowHandle edit, int* start, int* end) {
  EditState* s = controls::EditOf(edit);
  if (!s) return false;
  if (start) *start = static_cast<int>(s->Low());
  if (end) *end = static_cast<int>(s->High());
  return true;
}

bool SetEditSelection(WindowHandle edit, int start, int end) {
  EditState* s = controls::EditOf(edit);
  if (!s) return false;
  const std::string text = GetWindowText(edit);
  auto at = [&](int p) { return controls::Snap(text, p < 0 ? text.size() : static_cast<std::size_t>(p)); };
  s->typing = false;
  if (start < 0) {
    s->anchor = s->caret;
  } else {
    s->anchor = at(start);
    s->caret = at(end);
  }
  controls::RestartCaret(edit, *s);
  controls::Repaint(edit);
  return true;
}

bool ScrollEditCaret(WindowHandle edit) {
  EditState* s = controls::EditOf(edit);
  if (!s) return false;
  controls::Moved(edit, *s);
  return true;
}

bool SetEditReadOnly(WindowHandle edit, bool readOnly) {
  if (!controls::EditOf(edit)) return false;
  const std::uint32_t style = GetWindowStyle(edit);
  SetWindowStyle(edit, readOnly ? style | EditStyle::ReadOnly : style & ~EditStyle::ReadOnly);
  controls::Repaint(edit);
  return true;
}

char32_t GetEditPasswordChar(WindowHandle edit) {
  EditState* s = controls::EditOf(edit);
  return s ? s->passwordChar : 0;
}

bool SetEditPasswordChar(WindowHandle edit, char32_t character) {
  EditState* s = controls::EditOf(edit);
  if (!s) return false;
  s->passwordChar = character;
  const std::uint32_t style = GetWindowStyle(edit);
  SetWindowStyle(edit, character ? style | EditStyle::Password : style & ~EditStyle::Password);
  controls::Repaint(edit);
  return true;
}

}  // namespace platform::ui
