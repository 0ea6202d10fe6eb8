// The edit field: UTF-8 text with CR LF line ends held as the window text,
// positions in bytes that always stand at a character's start, a caret and a
// selection moved by the pointer and the keys, one level of undo, the
// clipboard keys, password masking, and single- or multi-line layout with
// scrolling (a multi-line field wraps at words unless it scrolls
// horizontally). Every change of the text notifies the creation parent.
#include <algorithm>
#include <climits>
#include <deque>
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
constexpr Dip kMargin{2};         // between the inner edge and the text, left and right

bool Has(WindowHandle edit, std::uint32_t style) { return (GetWindowStyle(edit) & style) != 0; }
bool IsMultiLine(WindowHandle edit) { return Has(edit, EditStyle::MultiLine); }
bool IsReadOnly(WindowHandle edit) { return Has(edit, EditStyle::ReadOnly); }
bool HeldKey(int key) { return (GetKeyState(key) & KeyHeld) != 0; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Positions: a character's start, never inside a UTF-8 sequence or between CR and LF.
std::size_t Snap(const std::string& text, std::size_t p) {
  p = sys::Utf8Floor(text, p);
  if (p > 0 && p < text.size() && text[p] == '\n' && text[p - 1] == '\r') --p;
  return p;
}
std::size_t Next(const std::string& text, std::size_t p) {
  if (p < text.size() && text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n') return p + 2;
  return sys::Utf8Next(text, p);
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

// Where a span of a row shaped on its own lies: the text from `start` to
// `end` (bytes), where it begins on the row (`x`) and its width. The layout
// keeps only these; the boxes of its characters are shaped again when a
// caret, a click or a selection needs them (`Piece`).
struct PieceBox {
  std::size_t start = 0;
  std::size_t end = 0;
  int x = 0;
  int width = 0;
};

// A span shaped: its box, the starts of its code points from `start`
// (`stops`, with the span's length last) and the boxes of its clusters.
struct Piece {
  std::size_t start = 0;
  std::size_t end = 0;
  std::vector<std::size_t> stops;
  gdi::LineLayout line;
  int x = 0;
  PieceBox Box() const { return {start, end, x, line.width}; }
  std::size_t Count() const { return stops.size() - 1; }
  std::size_t At(std::size_t i) const { return start + stops[i]; }
  // The code point index of a position within the span.
  std::size_t IndexOf(std::size_t p) const {
    return static_cast<std::size_t>(std::lower_bound(stops.begin(), stops.end(), p - start) - stops.begin());
  }
  std::size_t ClusterEnd(std::size_t i) const {
    std::size_t j = i + 1;
    while (j < Count() && !line.clusterStart[j]) ++j;
    return j;
  }
};

// A caret place on a row: its x and the position it stands for.
struct Edge {
  int x = 0;
  std::size_t position = 0;
};

// One row of the layout: the text from `start` to `end` (no line end) in
// pieces, left to right on the row for a left-to-right paragraph and right
// to left for a right-to-left one. What needs the characters' boxes takes
// `shape`, which answers the shaped piece of a box of the row.
struct Row {
  std::size_t start = 0;
  std::size_t end = 0;
  bool rightToLeft = false;
  int width = 0;
  std::vector<PieceBox> pieces;
  int Width() const { return width; }

  // The piece that holds the position (the last one for the row's end).
  const PieceBox* PieceOf(std::size_t p) const {
    if (pieces.empty()) return nullptr;
    auto at = std::upper_bound(pieces.begin(), pieces.end(), p,
                               [](std::size_t q, const PieceBox& piece) { return q < piece.end; });
    return at == pieces.end() ? &pieces.back() : &*at;
  }
  // Where the caret at the position is drawn: the leading edge of the
  // cluster it begins, or the trailing edge of the row's last character.
  template <typename Shape>
  int XOf(std::size_t p, const Shape& shape) const {
    const PieceBox* box = PieceOf(p);
    if (!box || box->start == box->end) return 0;
    const Piece& piece = shape(*box);
    const std::size_t i = piece.IndexOf(p);
    if (i >= piece.Count()) {
      const std::size_t last = piece.Count() - 1;
      return piece.x + (piece.line.rightToLeftRun[last] ? piece.line.left[last] : piece.line.right[last]);
    }
    return piece.x + (piece.line.rightToLeftRun[i] ? piece.line.right[i] : piece.line.left[i]);
  }
  // The pieces that reach [from, to] in x, found by halving: the pieces lie
  // in x order (reversed in a right-to-left paragraph).
  template <typename Visit>
  void PiecesIn(int from, int to, Visit visit) const {
    if (!rightToLeft) {
      auto at = std::partition_point(pieces.begin(), pieces.end(),
                                     [&](const PieceBox& p) { return p.x + p.width < from; });
      for (; at != pieces.end() && at->x <= to; ++at) visit(*at);
    } else {
      auto at = std::partition_point(pieces.begin(), pieces.end(), [&](const PieceBox& p) { return p.x > to; });
      for (; at != pieces.end() && at->x + at->width >= from; ++at) visit(*at);
    }
  }
  // Every caret place of the clusters of the pieces that reach [from, to] in x.
  template <typename Shape, typename Visit>
  void EdgesNear(int from, int to, const Shape& shape, Visit visit) const {
    PiecesIn(from, to, [&](const PieceBox& box) {
      if (box.start == box.end) return;
      const Piece& piece = shape(box);
      for (std::size_t i = 0; i < piece.Count(); i = piece.ClusterEnd(i)) {
        const std::size_t j = piece.ClusterEnd(i);
        const bool rtl = piece.line.rightToLeftRun[i];
        visit(Edge{piece.x + piece.line.left[i], piece.At(rtl ? j : i)});
        visit(Edge{piece.x + piece.line.right[i], piece.At(rtl ? i : j)});
      }
    });
    if (pieces.empty() || pieces.front().start == pieces.front().end) visit(Edge{0, start});
  }
  // The caret place nearest the x.
  template <typename Shape>
  Edge StopAt(int x, const Shape& shape) const {
    const int reach = std::clamp(x, 0, width);
    Edge best{INT_MAX / 2, start};
    EdgesNear(reach, reach, shape, [&](Edge e) {
      if (std::abs(e.x - reach) < std::abs(best.x - reach)) best = e;
    });
    return best;
  }
  // The boxes of the clusters of [from, to) that reach [left, right) in x, joined where they touch.
  template <typename Shape>
  std::vector<std::pair<int, int>> Spans(std::size_t from, std::size_t to, int left, int right,
                                         const Shape& shape) const {
    std::vector<std::pair<int, int>> spans;
    PiecesIn(left, right, [&](const PieceBox& box) {
      if (box.end <= from || box.start >= to) return;
      const Piece& piece = shape(box);
      for (std::size_t i = piece.IndexOf(std::max(from, piece.start)); i < piece.Count() && piece.At(i) < to; ++i) {
        if (!piece.line.clusterStart[i]) continue;
        spans.emplace_back(piece.x + piece.line.left[i], piece.x + piece.line.right[i]);
      }
    });
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> joined;
    for (const auto& span : spans) {
      if (!joined.empty() && span.first <= joined.back().second) {
        joined.back().second = std::max(joined.back().second, span.second);
      } else {
        joined.push_back(span);
      }
    }
    return joined;
  }
};

struct Layout {
  std::vector<Row> rows;
  int lineHeight = 1;
  // The pieces shaped lately, newest last, while the text and the layout
  // stay as they are: a few rows' worth, so that the caret's blink, a
  // keystroke or a painted selection do not shape their pieces each time.
  mutable std::deque<Piece> shaped;
  static constexpr std::size_t kShapedKept = 64;
  // The row that shows the position: the later one where a wrap joins two.
  std::size_t RowOf(std::size_t p) const {
    auto at = std::upper_bound(rows.begin(), rows.end(), p, [](std::size_t q, const Row& row) { return q < row.start; });
    return at == rows.begin() ? 0 : static_cast<std::size_t>(at - rows.begin()) - 1;
  }
  void Keep(Piece piece) const {
    shaped.push_back(std::move(piece));
    if (shaped.size() > kShapedKept) shaped.pop_front();
  }
};

// What a layout was made for: another font, mask, style or width makes it anew.
struct LayoutKey {
  gdi::ObjectHandle font{};
  char32_t mask = 0;
  std::uint32_t style = 0;
  int wrap = 0;
  friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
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
  // Where the caret is drawn when a move or a click put it at one of the two
  // places a position has where directions change; -1: its usual place.
  int caretX = -1;
  // One level of undo: the other text and its selection, kept as the part
  // that differs, `undoText` in place of [undoFrom, undoFrom + undoLength)
  // of the text as it is.
  bool canUndo = false;
  std::string undoText;
  std::size_t undoFrom = 0;
  std::size_t undoLength = 0;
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
  // The layout of the text as it is, kept between changes.
  std::optional<Layout> layout;
  LayoutKey layoutKey;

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

char32_t CodeAt(const std::string& text, std::size_t p) {
  char32_t code = 0;
  sys::DecodeUtf8(text, p, &code);
  return code;
}

const std::string& WindowText(WindowHandle edit) {
  static const std::string kNone;
  const std::string* text = WindowTextOf(edit);
  return text ? *text : kNone;
}

// What a span draws: its text, or the mask once per character.
std::string Shown(const std::string& text, std::size_t from, std::size_t to, char32_t mask) {
  if (!mask) return text.substr(from, to - from);
  std::string shown;
  for (std::size_t p = from; p < to; p += sys::DecodeUtf8(text, p)) sys::AppendUtf8(shown, mask);
  return shown;
}

std::uint32_t ReadingOf(bool rightToLeft) {
  return rightToLeft ? gdi::TextFormat::RightToLeftReading : gdi::TextFormat::LeftToRightReading;
}

Piece MakePiece(DeviceContext* dc, const std::string& text, std::size_t from, std::size_t to, char32_t mask,
                bool rightToLeft) {
  Piece piece;
  piece.start = from;
  piece.end = to;
  for (std::size_t p = from; p < to; p += sys::DecodeUtf8(text, p)) piece.stops.push_back(p - from);
  piece.stops.push_back(to - from);
  gdi::LayOutLine(dc, Shown(text, from, to, mask), ReadingOf(rightToLeft), &piece.line);
  // A line the context could not lay out keeps a box per character.
  piece.line.left.resize(piece.Count(), 0);
  piece.line.right.resize(piece.Count(), 0);
  piece.line.clusterStart.resize(piece.Count(), true);
  piece.line.rightToLeftRun.resize(piece.Count(), false);
  return piece;
}

// Long lines are shaped in pieces of about this many characters, so that a
// change shapes only its own piece again.
constexpr std::size_t kPieceLength = 256;

// Where a piece that begins at `from` ends: after a space between two
// characters of the paragraph's direction (shaping and ordering never reach
// across such a space) once the piece is long enough, at any character once
// it is much longer, or at `to`.
std::size_t PieceEnd(const std::string& text, std::size_t from, std::size_t to, bool masked, bool rightToLeft) {
  std::size_t count = 0;
  char32_t before = 0;
  for (std::size_t p = from; p < to;) {
    char32_t code = 0;
    const std::size_t next = p + sys::DecodeUtf8(text, p, &code);
    ++count;
    if (next >= to) break;
    char32_t after = 0;
    sys::DecodeUtf8(text, next, &after);
    if (count >= 4 * kPieceLength && !gdi::JoinsPrevious(after)) return next;
    if (count >= kPieceLength && !masked && code == U' ' && gdi::IsStrongIn(before, rightToLeft) &&
        gdi::IsStrongIn(after, rightToLeft)) {
      return next;
    }
    before = code;
    p = next;
  }
  return to;
}

// Places the pieces on the row, in the paragraph's order.
void PlacePieces(Row& row) {
  int x = 0;
  for (PieceBox& piece : row.pieces) {
    piece.x = x;
    x += piece.width;
  }
  row.width = x;
  if (row.rightToLeft) {
    for (PieceBox& piece : row.pieces) piece.x = row.width - piece.x - piece.width;
  }
}

// The boxes of the pieces of [from, to); the shaped pieces go to `shaped`
// when given (a change keeps those it made for the caret's next use).
void FillPieces(DeviceContext* dc, const std::string& text, std::size_t from, std::size_t to, char32_t mask,
                bool rightToLeft, std::vector<PieceBox>& out, std::vector<Piece>* shaped = nullptr) {
  do {
    const std::size_t end = PieceEnd(text, from, to, mask != 0, rightToLeft);
    Piece piece = MakePiece(dc, text, from, end, mask, rightToLeft);
    out.push_back(piece.Box());
    if (shaped) shaped->push_back(std::move(piece));
    from = end;
  } while (from < to);
}

// Answers the shaped piece of a box of a row of the field's layout, shaped
// again when it is not among those kept (the piece's place on its row is
// the box's).
class Shaper {
 public:
  Shaper(WindowHandle edit, const Layout& layout, char32_t mask, bool rightToLeft)
      : mEdit(edit), mLayout(layout), mMask(mask), mRightToLeft(rightToLeft) {}
  const Piece& operator()(const PieceBox& box) const {
    for (auto at = mLayout.shaped.rbegin(); at != mLayout.shaped.rend(); ++at) {
      if (at->start == box.start && at->end == box.end) {
        at->x = box.x;
        return *at;
      }
    }
    FontContext measure(mEdit);
    Piece piece = MakePiece(measure.Context(), WindowText(mEdit), box.start, box.end, mMask, mRightToLeft);
    piece.x = box.x;
    mLayout.Keep(std::move(piece));
    return mLayout.shaped.back();
  }

 private:
  WindowHandle mEdit;
  const Layout& mLayout;
  char32_t mMask;
  bool mRightToLeft;
};

Shaper ShaperOf(WindowHandle edit, const EditState& s, const Layout& layout, const Row& row) {
  return Shaper(edit, layout, s.layoutKey.mask, row.rightToLeft);
}

// Lays one line (no line end) out into rows, wrapped within `wrap` pixels when above 0.
void LayLine(DeviceContext* dc, const std::string& text, std::size_t from, std::size_t to, char32_t mask, int wrap,
             std::vector<Row>& rows, std::vector<Piece>* shaped = nullptr) {
  const bool rightToLeft = !mask && gdi::ReadsRightToLeft(std::string_view(text).substr(from, to - from));
  auto emit = [&](std::size_t a, std::size_t b) {
    Row row;
    row.start = a;
    row.end = b;
    row.rightToLeft = rightToLeft;
    FillPieces(dc, text, a, b, mask, rightToLeft, row.pieces, shaped);
    PlacePieces(row);
    rows.push_back(std::move(row));
  };
  if (wrap <= 0) {
    emit(from, to);
    return;
  }
  // The characters' starts and their extents in logical order, for wrapping.
  std::vector<std::size_t> stops{from};
  for (std::size_t p = from; p < to;) stops.push_back(p += sys::DecodeUtf8(text, p));
  std::vector<int> extents;
  gdi::GetTextExtentExPoint(dc, Shown(text, from, to, mask), INT_MAX, nullptr, &extents, nullptr);
  extents.resize(stops.size() - 1, extents.empty() ? 0 : extents.back());
  std::vector<int> xs{0};
  xs.insert(xs.end(), extents.begin(), extents.end());
  std::size_t first = 0;
  const std::size_t last = stops.size() - 1;
  while (first < last && xs[last] - xs[first] > wrap) {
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
    // Never inside a cluster: its characters end where it does.
    while (cut < last && gdi::JoinsPrevious(CodeAt(text, stops[cut]))) ++cut;
    emit(stops[first], stops[cut]);
    first = cut;
  }
  emit(stops[first], stops[last]);
}

LayoutKey KeyOf(WindowHandle edit, const EditState& s) {
  LayoutKey key;
  key.font = s.font;
  key.mask = IsMasked(edit, s) ? MaskOf(s) : 0;
  key.style = GetWindowStyle(edit) & (EditStyle::MultiLine | EditStyle::AutoHorizontalScroll | Style::VerticalScroll |
                                      Style::Border);
  key.wrap = IsMultiLine(edit) && !Has(edit, EditStyle::AutoHorizontalScroll) ? std::max(1, TextArea(edit).Width()) : 0;
  return key;
}

// Lays out the lines of [from, to), which begins at a line's start and ends at a line's end.
void LayLines(DeviceContext* dc, const std::string& text, std::size_t from, std::size_t to, const LayoutKey& key,
              std::vector<Row>& rows, std::vector<Piece>* shaped = nullptr) {
  std::size_t start = from;
  for (std::size_t p = from; p <= to; ++p) {
    if (p < to && text[p] != '\r' && text[p] != '\n') continue;
    LayLine(dc, text, start, p, key.mask, key.wrap, rows, shaped);
    if (p < to && text[p] == '\r' && p + 1 < to && text[p + 1] == '\n') ++p;
    start = p + 1;
  }
}

Layout MakeLayout(WindowHandle edit, const EditState& s, const std::string& text) {
  FontContext measure(edit);
  Layout layout;
  layout.lineHeight = std::max(1, gdi::GetTextMetrics(measure.Context()).height);
  const LayoutKey key = KeyOf(edit, s);
  if (!IsMultiLine(edit)) {
    LayLine(measure.Context(), text, 0, text.size(), key.mask, 0, layout.rows);
    return layout;
  }
  LayLines(measure.Context(), text, 0, text.size(), key, layout.rows);
  return layout;
}

void Shift(std::size_t& position, std::ptrdiff_t delta) {
  position = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(position) + delta);
}

// A multi-line field lays out again only the lines the change of [from, to)
// touched and moves the rows after them.
void LinesChanged(WindowHandle edit, EditState& s, std::size_t from, std::size_t to, std::ptrdiff_t delta) {
  std::vector<Row>& rows = s.layout->rows;
  std::size_t first = s.layout->RowOf(from);
  while (first > 0 && rows[first].start == rows[first - 1].end) --first;
  std::size_t last = s.layout->RowOf(to);
  while (last + 1 < rows.size() && rows[last + 1].start == rows[last].end) ++last;
  const std::size_t begin = rows[first].start;
  std::size_t end = rows[last].end;
  Shift(end, delta);
  std::vector<Row> made;
  std::vector<Piece> shaped;
  FontContext measure(edit);
  LayLines(measure.Context(), WindowText(edit), begin, end, s.layoutKey, made, &shaped);
  for (Piece& piece : shaped) s.layout->Keep(std::move(piece));
  for (std::size_t i = last + 1; i < rows.size(); ++i) {
    Shift(rows[i].start, delta);
    Shift(rows[i].end, delta);
    for (PieceBox& piece : rows[i].pieces) {
      Shift(piece.start, delta);
      Shift(piece.end, delta);
    }
  }
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(made.begin()),
              std::make_move_iterator(made.end()));
}

// The layout of the field's text, made again only when the text or what it
// is laid out for changed.
const Layout& LayoutOf(WindowHandle edit, EditState& s) {
  const LayoutKey key = KeyOf(edit, s);
  if (!s.layout || !(key == s.layoutKey)) {
    s.layout = MakeLayout(edit, s, WindowText(edit));
    s.layoutKey = key;
  }
  return *s.layout;
}

// After [from, to) of the old text became `length` bytes: a single-line
// field shapes again only the pieces the change touched (and their
// neighbours), a multi-line field only the lines it touched.
void TextChanged(WindowHandle edit, EditState& s, std::size_t from, std::size_t to, std::size_t length) {
  if (!s.layout || s.layout->rows.empty() || !(KeyOf(edit, s) == s.layoutKey)) {
    s.layout.reset();
    return;
  }
  // What was shaped stands for the old text.
  s.layout->shaped.clear();
  if (IsMultiLine(edit)) {
    LinesChanged(edit, s, from, to, static_cast<std::ptrdiff_t>(length) - static_cast<std::ptrdiff_t>(to - from));
    return;
  }
  if (s.layout->rows.size() != 1) {
    s.layout.reset();
    return;
  }
  const std::string& text = WindowText(edit);
  Row& row = s.layout->rows.front();
  const bool rightToLeft = !s.layoutKey.mask && gdi::ReadsRightToLeft(text);
  if (rightToLeft != row.rightToLeft || row.pieces.empty()) {
    s.layout.reset();
    return;
  }
  const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(length) - static_cast<std::ptrdiff_t>(to - from);
  auto pieceIndex = [&](std::size_t p) { return static_cast<std::size_t>(row.PieceOf(p) - row.pieces.data()); };
  const std::size_t first = pieceIndex(from) > 0 ? pieceIndex(from) - 1 : 0;
  const std::size_t last = std::min(row.pieces.size() - 1, pieceIndex(to) + 1);
  const std::size_t begin = row.pieces[first].start;
  const auto finish = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(row.pieces[last].end) + delta);
  std::vector<PieceBox> made;
  std::vector<Piece> shaped;
  FontContext measure(edit);
  FillPieces(measure.Context(), text, begin, finish, s.layoutKey.mask, rightToLeft, made, &shaped);
  for (Piece& piece : shaped) s.layout->Keep(std::move(piece));
  for (std::size_t i = last + 1; i < row.pieces.size(); ++i) {
    row.pieces[i].start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(row.pieces[i].start) + delta);
    row.pieces[i].end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(row.pieces[i].end) + delta);
  }
  row.pieces.erase(row.pieces.begin() + static_cast<std::ptrdiff_t>(first),
                   row.pieces.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  row.pieces.insert(row.pieces.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(made.begin()),
                    std::make_move_iterator(made.end()));
  row.end = text.size();
  PlacePieces(row);
}

int VisibleRows(WindowHandle edit, const Layout& layout) {
  return std::max(1, TextArea(edit).Height() / layout.lineHeight);
}

// Where the caret is drawn on its row: where a move or a click put it when
// that is one of its position's places, else its usual place.
int CaretX(WindowHandle edit, const EditState& s, const Layout& layout, const Row& row) {
  const Shaper shape = ShaperOf(edit, s, layout, row);
  if (s.caretX >= 0) {
    bool found = false;
    row.EdgesNear(s.caretX, s.caretX, shape,
                  [&](Edge e) { found = found || (e.x == s.caretX && e.position == s.caret); });
    if (found) return s.caretX;
  }
  return row.XOf(s.caret, shape);
}

// Scrolls so that the caret's row and column are in view.
void ShowCaretPlace(WindowHandle edit, EditState& s, const Layout& layout) {
  const std::size_t row = layout.RowOf(s.caret);
  const auto visible = static_cast<std::size_t>(VisibleRows(edit, layout));
  if (row < s.firstRow) s.firstRow = row;
  if (row >= s.firstRow + visible) s.firstRow = row + 1 - visible;
  const int width = TextArea(edit).Width();
  const bool scrolls = !IsMultiLine(edit) || Has(edit, EditStyle::AutoHorizontalScroll);
  const int x = CaretX(edit, s, layout, layout.rows[row]);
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
  ShowCaretPlace(edit, s, LayoutOf(edit, s));
  RestartCaret(edit, s);
  Repaint(edit);
}

// A single-line field that does not scroll takes no text wider than itself.
bool Fits(WindowHandle edit, const EditState& s, const std::string& text) {
  if (IsMultiLine(edit) || Has(edit, EditStyle::AutoHorizontalScroll)) return true;
  const Layout layout = MakeLayout(edit, s, text);
  return layout.rows.front().Width() <= TextArea(edit).Width();
}
// Whether the text with [from, to) replaced fits; the text is copied only
// for a field that may refuse it.
bool Fits(WindowHandle edit, const EditState& s, const std::string& text, std::size_t from, std::size_t to,
          std::string_view with) {
  if (IsMultiLine(edit) || Has(edit, EditStyle::AutoHorizontalScroll)) return true;
  return Fits(edit, s, std::string(text).replace(from, to - from, with));
}

enum class Undo { None, Remember, Typing };

// Replaces [from, to) by the text (cut to what fits), moves the caret after
// it, and tells the creation parent. False when nothing of it fits.
bool Replace(WindowHandle edit, EditState& s, std::size_t from, std::size_t to, std::string with, Undo undo) {
  std::string* held = WindowTextOf(edit);
  if (!held) return false;
  const std::string& old = *held;
  auto replaced = [&](std::size_t keep) { return std::string(old).replace(from, to - from, with, 0, keep); };
  if (!Fits(edit, s, old, from, to, with)) {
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
  }
  if (with.empty() && from == to) return false;
  const bool joins = undo == Undo::Typing && s.typing && from == to && from == s.caret;
  if (undo != Undo::None && !joins) {
    s.canUndo = true;
    s.undoText = old.substr(from, to - from);
    s.undoFrom = from;
    s.undoLength = with.size();
    s.undoAnchor = s.anchor;
    s.undoCaret = s.caret;
  } else if (s.canUndo) {
    // The step to undo grows to take this change in: it still gives back
    // the whole text as it was before the step.
    const std::size_t end = s.undoFrom + s.undoLength;
    const std::size_t a = std::min(s.undoFrom, from);
    const std::size_t b = std::max(end, to);
    s.undoText = old.substr(a, s.undoFrom - a) + s.undoText + old.substr(end, b - end);
    s.undoFrom = a;
    s.undoLength = b - a - (to - from) + with.size();
  }
  s.typing = undo == Undo::Typing;
  // In place: typing into a long text moves only what follows the change,
  // and the text grows by a sixteenth at a time, not by doubling.
  const std::size_t size = old.size() - (to - from) + with.size();
  if (size > held->capacity()) held->reserve(size + size / 16);
  held->replace(from, to - from, with);
  TextChanged(edit, s, from, to, with.size());
  s.anchor = s.caret = from + with.size();
  s.caretX = -1;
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
  std::string* held = WindowTextOf(edit);
  if (!s.canUndo || IsReadOnly(edit) || !held) return;
  // The part that differs changes places with the one kept.
  std::string text = held->substr(s.undoFrom, s.undoLength);
  held->replace(s.undoFrom, s.undoLength, s.undoText);
  TextChanged(edit, s, s.undoFrom, s.undoFrom + s.undoLength, s.undoText.size());
  s.undoLength = s.undoText.size();
  s.undoText = std::move(text);
  std::swap(s.anchor, s.undoAnchor);
  std::swap(s.caret, s.undoCaret);
  s.typing = false;
  s.caretX = -1;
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
  return PutOnClipboard(edit, std::string_view(WindowText(edit)).substr(s.Low(), s.High() - s.Low()));
}

// The end of the cluster that begins at the position (a letter with its
// marks, a syllable, an emoji sequence), or of the line end there.
std::size_t NextCluster(WindowHandle edit, EditState& s, std::size_t p) {
  const std::string& text = WindowText(edit);
  if (p >= text.size() || text[p] == '\r' || text[p] == '\n') return Next(text, p);
  const Layout& layout = LayoutOf(edit, s);
  const Row& row = layout.rows[layout.RowOf(p)];
  const PieceBox* box = row.PieceOf(p);
  if (!box || p >= box->end) return Next(text, p);
  const Piece& piece = ShaperOf(edit, s, layout, row)(*box);
  return piece.At(piece.ClusterEnd(piece.IndexOf(p)));
}

// Backspace and Delete: the selection, else one code point before the caret
// (a mark typed last goes alone) or the whole cluster after it.
void Erase(WindowHandle edit, EditState& s, bool forward) {
  if (IsReadOnly(edit)) return;
  const std::string& text = WindowText(edit);
  std::size_t from = s.Low();
  std::size_t to = s.High();
  if (from == to) {
    if (forward) {
      to = NextCluster(edit, s, to);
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
      s.caret = WindowText(edit).size();
      s.caretX = -1;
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

// The caret's next place on its row in visual order (rightwards or
// leftwards): the nearest cluster edge beyond where the caret is drawn; of
// two positions at one place, the one nearer the caret's. Past the row's end
// it goes on to the next or previous row (the line end between them).
bool VisualStep(WindowHandle edit, const EditState& s, const Layout& layout, bool rightwards, std::size_t* position,
                int* x) {
  const Row& row = layout.rows[layout.RowOf(s.caret)];
  const int from = CaretX(edit, s, layout, row);
  bool found = false;
  Edge best;
  auto distance = [&](std::size_t p) { return p > s.caret ? p - s.caret : s.caret - p; };
  const int reach = from + (rightwards ? 1 : -1);
  row.EdgesNear(std::min(from, reach), std::max(from, reach), ShaperOf(edit, s, layout, row), [&](Edge e) {
    if (rightwards ? e.x <= from : e.x >= from) return;
    if (!found || (rightwards ? e.x < best.x : e.x > best.x) ||
        (e.x == best.x && distance(e.position) < distance(best.position))) {
      best = e;
      found = true;
    }
  });
  if (!found) return false;
  *position = best.position;
  *x = best.x;
  return true;
}

// Where a key moves the caret.
std::size_t KeyTarget(WindowHandle edit, EditState& s, int key, bool control, int* caretX) {
  const std::string& text = WindowText(edit);
  const Layout& layout = LayoutOf(edit, s);
  const Row& row = layout.rows[layout.RowOf(s.caret)];
  const bool multi = IsMultiLine(edit);
  auto vertical = [&](int delta) {
    const std::size_t index = layout.RowOf(s.caret);
    const auto target = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(
        static_cast<std::ptrdiff_t>(index) + delta, 0, static_cast<std::ptrdiff_t>(layout.rows.size()) - 1));
    const Row& to = layout.rows[target];
    return to.StopAt(CaretX(edit, s, layout, row), ShaperOf(edit, s, layout, to)).position;
  };
  auto visual = [&](bool rightwards) {
    std::size_t position = 0;
    int x = 0;
    if (VisualStep(edit, s, layout, rightwards, &position, &x)) {
      *caretX = x;
      return position;
    }
    // At the row's end that way: over the line end to the next or previous row.
    const bool forward = rightwards != row.rightToLeft;
    if (forward && row.end < text.size()) return Next(text, row.end);
    if (!forward && row.start > 0) return Previous(text, row.start);
    return s.caret;
  };
  switch (key) {
    case Key::Left:
      return control ? PreviousWord(text, s.caret) : visual(false);
    case Key::Right:
      return control ? NextWord(text, s.caret) : visual(true);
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
    case Key::End: {
      int x = -1;
      s.caret = KeyTarget(edit, s, key, HeldKey(Key::Control), &x);
      s.caretX = x;
      if (!HeldKey(Key::Shift)) s.anchor = s.caret;
      Moved(edit, s);
      return true;
    }
    default:
      return false;
  }
}

// The caret place nearest the point; the caret is drawn there when it goes there.
std::size_t PositionAt(WindowHandle edit, EditState& s, Point point, int* caretX) {
  const Layout& layout = LayoutOf(edit, s);
  const Rect area = TextArea(edit);
  const int index =
      static_cast<int>(s.firstRow) + (point.y - area.top) / layout.lineHeight - (point.y < area.top ? 1 : 0);
  const auto row = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(layout.rows.size()) - 1));
  const Row& at = layout.rows[row];
  const Edge edge = at.StopAt(point.x - area.left + s.scrollX, ShaperOf(edit, s, layout, at));
  if (caretX) *caretX = edge.x;
  return edge.position;
}

void SelectWord(WindowHandle edit, EditState& s, std::size_t at) {
  const std::string& text = WindowText(edit);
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
  caretX = -1;
  layout.reset();
  canUndo = false;
  typing = false;
  firstRow = 0;
  scrollX = 0;
  RestartCaret(window, *this);
  Repaint(window);
  NotifyCreationParent(window, kEditChange);
}

// The caret's rectangle in the client area (empty when its row is out of view).
Rect CaretRect(WindowHandle edit, EditState& s) {
  const Layout& layout = LayoutOf(edit, s);
  const std::size_t row = layout.RowOf(s.caret);
  const auto visible = static_cast<std::size_t>(VisibleRows(edit, layout));
  if (row < s.firstRow || row >= s.firstRow + visible) return {};
  const Rect area = TextArea(edit);
  const int x = area.left - s.scrollX + CaretX(edit, s, layout, layout.rows[row]);
  const int top = area.top + static_cast<int>(row - s.firstRow) * layout.lineHeight;
  return Rect{x, top, x + 1, top + layout.lineHeight}.Intersect(area);
}

// Draws the row's pieces that reach [left, right) of the row in x, with the row's left at `x`.
void DrawRow(DeviceContext* dc, const std::string& text, const Row& row, char32_t mask, int x, int top, int left,
             int right) {
  const int height = gdi::GetTextMetrics(dc).height;
  row.PiecesIn(left, right, [&](const PieceBox& piece) {
    // Open on the side the paragraph ends: a right-to-left piece stands at
    // its rectangle's right edge.
    const int start = x + piece.x;
    const int end = start + piece.width;
    Rect line = row.rightToLeft ? Rect{start - INT_MAX / 2, top, end, top + height}
                                : Rect{start, top, INT_MAX / 2, top + height};
    gdi::DrawText(dc, Shown(text, piece.start, piece.end, mask), &line,
                  ReadingOf(row.rightToLeft) | gdi::TextFormat::FontLine);
  });
}

void EditState::Paint(WindowHandle edit) {
  const std::string& text = WindowText(edit);
  const Layout& layout = LayoutOf(edit, *this);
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
  // Everything of the text is clipped to the text area, and only what the
  // clip reaches is drawn (a glyph may reach a line's height beyond its box).
  const Rect oldClip = dc->clip;
  dc->clip = dc->clip.Intersect(area.Offset(dc->origin.x, dc->origin.y));
  const int origin = area.left - scrollX;
  const int reachLeft = dc->clip.left - dc->origin.x - origin - layout.lineHeight;
  const int reachRight = dc->clip.right - dc->origin.x - origin + layout.lineHeight;
  const char32_t mask = layoutKey.mask;
  gdi::SetBackgroundMode(dc, gdi::BackgroundMode::Transparent);
  const bool selection = focused && Low() != High();
  for (std::size_t i = firstRow; i < layout.rows.size() && i < firstRow + static_cast<std::size_t>(visible) + 1; ++i) {
    const Row& row = layout.rows[i];
    const int top = area.top + static_cast<int>(i - firstRow) * layout.lineHeight;
    if (top >= dc->clip.bottom - dc->origin.y || top + layout.lineHeight <= dc->clip.top - dc->origin.y) continue;
    gdi::SetTextColor(dc, ink);
    DrawRow(dc, text, row, mask, origin, top, reachLeft, reachRight);
    const std::size_t from = std::max(Low(), row.start);
    const std::size_t to = std::min(High(), row.end);
    // A selected line end shows as a short mark after the row's text.
    const bool endsLine = i + 1 == layout.rows.size() || layout.rows[i + 1].start != row.end;
    const bool lineEnd = endsLine && Low() <= row.end && High() > row.end;
    if (!selection || (from >= to && !lineEnd)) continue;
    std::vector<std::pair<int, int>> spans = from < to ? row.Spans(from, to, reachLeft, reachRight,
                                                                   ShaperOf(edit, *this, layout, row))
                                                       : std::vector<std::pair<int, int>>{};
    if (lineEnd) {
      const int end = row.rightToLeft ? 0 : row.Width();
      if (!spans.empty() && spans.back().second == end) {
        spans.back().second += 4;
      } else {
        spans.emplace_back(end, end + 4);
      }
    }
    for (const auto& [left, right] : spans) {
      const Rect mark{origin + left, top, origin + right, top + layout.lineHeight};
      gdi::FillRect(dc, mark, gdi::GetSystemColorBrush(static_cast<int>(SystemColor::Highlight)));
      const Rect rowClip = dc->clip;
      dc->clip = dc->clip.Intersect(mark.Offset(dc->origin.x, dc->origin.y));
      gdi::SetTextColor(dc, SystemColorRef(SystemColor::HighlightText));
      DrawRow(dc, text, row, mask, origin, top, left - layout.lineHeight, right + layout.lineHeight);
      dc->clip = rowClip;
    }
  }
  if (focused && caretShown) {
    const Rect place = CaretRect(edit, *this);
    if (!place.IsEmpty()) {
      const gdi::ObjectHandle caretBrush = gdi::CreateSolidBrush(ink);
      gdi::FillRect(dc, place, caretBrush);
      gdi::DeleteObject(caretBrush);
    }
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
      caret = PositionAt(window, *this, PointOf(lParam), &caretX);
      if (!(wParam & MouseKey::Shift)) anchor = caret;
      Moved(window, *this);
      return 0;
    case Message::LeftButtonDoubleClick:
      typing = false;
      SetFocus(window);
      SelectWord(window, *this, PositionAt(window, *this, PointOf(lParam), nullptr));
      caretX = -1;
      Moved(window, *this);
      return 0;
    case Message::MouseMove:
      if (!dragging) return 0;
      if (!(wParam & MouseKey::Left)) {
        dragging = false;
        return 0;
      }
      caret = PositionAt(window, *this, PointOf(lParam), &caretX);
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
        // Only the caret's own rectangle is painted again.
        caretShown = !caretShown && focused;
        if (redraw) {
          const Rect place = CaretRect(window, *this);
          InvalidateRect(window, &place, false);
        }
      }
      return 0;
    case Message::MouseWheel: {
      if (!IsMultiLine(window)) return 0;
      firstRow = static_cast<std::size_t>(std::max(0, static_cast<int>(firstRow) - WheelLines(wheelRest, wParam)));
      Repaint(window);
      return 0;
    }
    case Message::VerticalScroll: {
      const Layout& layout = LayoutOf(window, *this);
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
  const std::string& text = controls::WindowText(edit);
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
