// The scroll bar control: a range, a page and a position with the classic
// clamping; arrows, trough, thumb and keys send scroll messages to the
// bar's current parent, which sets the position.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Queue.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/ControlProcedures.h"
#include "platform/ui/controls/Controls.h"

namespace platform::ui {

namespace controls {
namespace {

constexpr std::uintptr_t kRepeatTimer = 1;
constexpr int kRepeatDelay = 400;     // ms from a press on an arrow or the trough to the first repeat
constexpr int kRepeatInterval = 100;  // ms between repeats
constexpr Dip kMinimumThumb{8};

// The names follow a vertical bar, but a horizontal one uses the same parts: LineUp is its left
// arrow and PageUp the trough to the left of the thumb. None is both "nothing pressed" and
// "nothing hit".
enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

// Declared ahead because ScrollKey calls it inside the class body; the default position of 0
// serves the codes that carry none.
void Send(WindowHandle bar, ScrollCode code, int position = 0);

// Mouse, timer and key handling never write position. They tell the parent what the user asked
// for, and the bar moves once the parent calls one of the setters below. During a thumb drag,
// trackPosition alone follows the pointer.
struct ScrollBarState : ControlState {
  static constexpr const char* kClass = kScrollBarClass;
  void Paint(WindowHandle window) override;
  LResult Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) override;
  void Settle();
  bool ScrollKey(WindowHandle window, ScrollCode code, bool down) override {
    // The key's release ends the scroll.
    Send(window, down ? code : ScrollCode::EndScroll);
    return true;
  }

  int minimum = 0;
  int maximum = 100;
  // 0 means that no page is set; the thumb then takes its length from the system metric instead of
  // a proportion.
  int page = 0;
  int position = 0;
  int trackPosition = 0;
  Part pressed = Part::None;
  // Whether the pointer is still over the pressed part. It decides if an arrow is drawn pushed in;
  // the repeat timer tests lastPoint afresh instead.
  bool pressedInside = false;
  // Kept from the latest press or move, since a timer message brings no pointer position of its
  // own.
  Point lastPoint;
  int dragOffset = 0;  // from the thumb's start to the pointer, along the bar
};

ScrollBarState* BarOf(WindowHandle window) { return ControlOf<ScrollBarState>(window); }

bool IsVertical(WindowHandle bar) { return GetWindowStyle(bar) & ScrollBarStyle::Vertical; }

// The largest position: the page's last line sits at the maximum.
int Upper(const ScrollBarState& s) {
  return static_cast<int>(std::max<std::int64_t>(s.minimum, std::int64_t{s.maximum} - std::max(s.page - 1, 0)));
}

// The page must be limited before the position, because Upper reads it. In a range of 0 to 100 a
// page of 500 becomes 101, so Upper is 0 and the position can only be 0. The maximum must not be
// below the minimum, or std::clamp would get crossed bounds; the setters refuse such a range. The
// full int range has 2^32 values, hence the 64-bit size and the cap at INT_MAX.
void Clamp(ScrollBarState& s) {
  const std::int64_t size = std::int64_t{s.maximum} - s.minimum + 1;
  s.page = static_cast<int>(std::clamp<std::int64_t>(s.page, 0, std::min<std::int64_t>(size, INT_MAX)));
  s.position = std::clamp(s.position, s.minimum, Upper(s));
}

// Where the parts are, along the bar.
struct Geometry {
  bool vertical = true;
  int length = 0;
  int thickness = 0;
  int arrow = 0;
  int troughStart = 0;
  int troughEnd = 0;
  bool thumb = false;
  int thumbStart = 0;
  int thumbLength = 0;

  Rect Span(int from, int to) const { return vertical ? Rect{0, from, thickness, to} : Rect{from, 0, to, thickness}; }
  int Along(Point p) const { return vertical ? p.y : p.x; }
  int Trough() const { return troughEnd - troughStart; }
};

// Painting and hit testing both take their layout from here, so what is drawn and what can be
// clicked agree. The caller chooses which position the thumb stands for: Paint passes Shown, the
// mouse code the settled position. An early return leaves thumb false, and the trough then reacts
// to nothing.
Geometry Measure(WindowHandle bar, const ScrollBarState& s, int shown) {
  Geometry g;
  const Rect client = GetClientRect(bar);
  g.vertical = IsVertical(bar);
  g.length = g.vertical ? client.Height() : client.Width();
  g.thickness = g.vertical ? client.Width() : client.Height();
  // The arrows are square until the bar gets too short, then they share its length. A bar 20 long
  // and 17 thick has two arrows of 10 and an empty trough.
  g.arrow = std::min(g.thickness, g.length / 2);
  g.troughStart = g.arrow;
  g.troughEnd = g.length - g.arrow;
  if (!IsWindowEnabled(bar) || s.maximum <= s.minimum) return g;
  const std::int64_t range = std::int64_t{s.maximum} - s.minimum + 1;
  // The thumb takes the page's share of the trough: 200 pixels, a range of 0 to 100 and a page of
  // 10 give 200 * 10 / 101 = 19. The product is 64-bit because a large page would overflow an int.
  int length = s.page > 0 ? static_cast<int>(std::int64_t{g.Trough()} * s.page / range)
                          : GetMetric(g.vertical ? Metric::VerticalThumbHeight : Metric::HorizontalThumbWidth);
  length = std::max<int>(length, kMinimumThumb);
  if (length > g.Trough()) return g;
  g.thumb = true;
  g.thumbLength = length;
  const int upper = Upper(s);
  const std::int64_t travel = g.Trough() - length;
  const std::int64_t span = std::int64_t{upper} - s.minimum;
  const std::int64_t at = std::int64_t{std::clamp(shown, s.minimum, upper)} - s.minimum;
  // The thumb's free travel is mapped onto the positions from minimum to Upper. With the 19-pixel
  // thumb, travel is 181, and position 45 of 91 lands at 181 * 45 / 91 = 89. When the page covers
  // the whole range span is 0, and the test avoids dividing by it.
  g.thumbStart = g.troughStart + (span > 0 ? static_cast<int>(travel * at / span) : 0);
  return g;
}

// The position a thumb starting there stands for, rounded to the nearest.
int PositionAt(const Geometry& g, const ScrollBarState& s, int thumbStart) {
  const std::int64_t travel = g.Trough() - g.thumbLength;
  if (travel <= 0) return s.minimum;
  const std::int64_t offset = std::clamp<std::int64_t>(thumbStart - g.troughStart, 0, travel);
  const std::int64_t span = std::int64_t{Upper(s)} - s.minimum;
  return static_cast<int>(s.minimum + (offset * span + travel / 2) / travel);
}

// Only the coordinate along the bar counts, so a pointer that slips off sideways during a press is
// still on the same part.
Part PartAt(const Geometry& g, Point point) {
  const int at = g.Along(point);
  if (at < 0 || at >= g.length) return Part::None;
  if (at < g.troughStart) return Part::LineUp;
  if (at >= g.troughEnd) return Part::LineDown;
  if (!g.thumb) return Part::None;
  if (at < g.thumbStart) return Part::PageUp;
  if (at >= g.thumbStart + g.thumbLength) return Part::PageDown;
  return Part::Thumb;
}

void ScrollBarState::Settle() {
  Clamp(*this);
  // While the thumb is dragged, trackPosition belongs to the pointer; a position set by the parent
  // in the meantime must not pull the thumb away.
  if (pressed != Part::Thumb) trackPosition = position;
}

int Shown(const ScrollBarState& s) { return s.pressed == Part::Thumb ? s.trackPosition : s.position; }

// The message has 16 bits for the position, so 70000 arrives as 4464. A parent with a larger range
// can ask GetScrollInfo for the track position, which is a full int. SendMessage returns after the
// parent has handled the message, so the bar's state may have changed by then.
void Send(WindowHandle bar, ScrollCode code, int position) {
  const WindowHandle parent = GetParent(bar);
  if (parent == kNoWindow) return;
  SendMessage(parent, IsVertical(bar) ? Message::VerticalScroll : Message::HorizontalScroll,
              MakeWords(static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(position)),
              static_cast<LParam>(bar));
}

ScrollCode CodeOf(Part part) {
  switch (part) {
    case Part::LineUp:
      return ScrollCode::LineUp;
    case Part::LineDown:
      return ScrollCode::LineDown;
    case Part::PageUp:
      return ScrollCode::PageUp;
    // PageDown is the one part meant to get here; Press and the timer sort out None and Thumb
    // before they call.
    default:
      return ScrollCode::PageDown;
  }
}

void ScrollBarState::Paint(WindowHandle bar) {
  const ScrollBarState& s = *this;
  ControlPaint paint(bar);
  DeviceContext* dc = paint.Context();
  if (!dc) return;
  const Geometry g = Measure(bar, s, Shown(s));
  const bool disabled = !IsWindowEnabled(bar);
  auto arrow = [&](Part part, int from, int to, Direction direction) {
    const Rect rect = g.Span(from, to);
    const bool down = s.pressed == part && s.pressedInside;
    DrawPushFace(dc, rect, down ? FaceState::Pressed : FaceState::Normal);
    // The glyph moves one pixel along with the pushed face.
    DrawArrowGlyph(dc, down ? rect.Offset(1, 1) : rect, direction, disabled);
  };
  arrow(Part::LineUp, 0, g.arrow, g.vertical ? Direction::Up : Direction::Left);
  arrow(Part::LineDown, g.troughEnd, g.length, g.vertical ? Direction::Down : Direction::Right);
  DrawTrough(dc, g.Span(g.troughStart, g.troughEnd));
  if (!g.thumb) return;
  const Rect thumb = g.Span(g.thumbStart, g.thumbStart + g.thumbLength);
  DrawPushFace(dc, thumb, FaceState::Normal);
  if (s.focused) DrawFocusMark(dc, {thumb.left + 2, thumb.top + 2, thumb.right - 2, thumb.bottom - 2});
}

// The track position falls back to the real one, so a thumb whose move the parent did not take up
// jumps back. The press is cleared before the capture is released, so anything that release sets
// off finds no press open.
void EndPress(WindowHandle bar, ScrollBarState& s) {
  StopTimer(bar, kRepeatTimer);
  s.pressed = Part::None;
  s.pressedInside = false;
  s.trackPosition = s.position;
  if (GetCapture() == bar) ReleaseCapture();
  Repaint(bar);
}

void Press(WindowHandle bar, ScrollBarState& s, Point point) {
  // A control's own bar leaves the focus with the control.
  if (!IsControlPart(bar)) SetFocus(bar);
  const Geometry g = Measure(bar, s, s.position);
  const Part part = PartAt(g, point);
  if (part == Part::None) return;
  SetCapture(bar);
  // The press is recorded in full before Send, because the parent may read or change the bar while
  // it handles the message. The repeat timer starts after that first step.
  s.pressed = part;
  s.pressedInside = true;
  s.lastPoint = point;
  s.trackPosition = s.position;
  Repaint(bar);
  if (part == Part::Thumb) {
    // Keeps the grabbed spot under the pointer: a thumb taken 5 pixels from its start stays 5
    // pixels behind the pointer.
    s.dragOffset = g.Along(point) - g.thumbStart;
    return;
  }
  Send(bar, CodeOf(part));
  StartTimer(bar, kRepeatTimer, kRepeatDelay);
}

// For an arrow or the trough, a move just updates whether the pointer is over the pressed part.
// For the thumb it is turned into a position, and the parent hears of it only when that position
// changes, not for every pixel.
void Drag(WindowHandle bar, ScrollBarState& s, Point point) {
  s.lastPoint = point;
  const Geometry g = Measure(bar, s, s.position);
  if (s.pressed != Part::Thumb) {
    const bool inside = PartAt(g, point) == s.pressed;
    if (inside != s.pressedInside) {
      s.pressedInside = inside;
      Repaint(bar);
    }
    return;
  }
  const int track = PositionAt(g, s, g.Along(point) - s.dragOffset);
  if (track == s.trackPosition) return;
  // Stored before the repaint and the message, since both Paint and a parent calling GetScrollInfo
  // read it through Shown.
  s.trackPosition = track;
  Repaint(bar);
  Send(bar, ScrollCode::ThumbTrack, track);
}

}  // namespace

LResult ScrollBarState::Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  ScrollBarState* s = this;
  switch (message) {
    case Message::LeftButtonDown:
    // The second click of a fast pair arrives as a double click; handling it as a press keeps
    // quick clicks on an arrow from being lost.
    case Message::LeftButtonDoubleClick:
      if (s->pressed == Part::None) Press(window, *s, PointOf(lParam));
      return 0;
    case Message::MouseMove:
      if (s->pressed == Part::None) return 0;
      // The button is up although a press is still open, so its release went elsewhere. The press
      // is dropped without a message to the parent.
      if (!(wParam & MouseKey::Left)) {
        EndPress(window, *s);
        return 0;
      }
      Drag(window, *s, PointOf(lParam));
      return 0;
    case Message::LeftButtonUp:
      if (s->pressed == Part::None) return 0;
      // This goes out before EndPress, which resets trackPosition; until then GetScrollInfo still
      // reports where the thumb was let go.
      if (s->pressed == Part::Thumb) Send(window, ScrollCode::ThumbPosition, s->trackPosition);
      EndPress(window, *s);
      Send(window, ScrollCode::EndScroll);
      return 0;
    case Message::Timer:
      if (wParam != kRepeatTimer) return 0;
      if (s->pressed == Part::None || s->pressed == Part::Thumb) {
        StopTimer(window, kRepeatTimer);
        return 0;
      }
      // The first tick comes after kRepeatDelay; starting the timer again with the short interval
      // makes the later ones come every 100 ms.
      StartTimer(window, kRepeatTimer, kRepeatInterval);
      // The parent may have moved the thumb: a page repeats only while the pointer is on that side.
      if (PartAt(Measure(window, *s, s->position), s->lastPoint) == s->pressed) Send(window, CodeOf(s->pressed));
      return 0;
    default:
      return DefaultWindowProcedure(window, message, wParam, lParam);
  }
}

LResult ScrollBarProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  return ControlProcedure<ScrollBarState>(window, message, wParam, lParam);
}

}  // namespace controls

using controls::ChangeControl;
using Bar = controls::ScrollBarState;

// Fails for a reversed range, which Clamp could not handle, and when ChangeControl returns null.
// Equal ends are accepted; Measure then shows no thumb.
bool SetScrollRange(WindowHandle bar, int minimum, int maximum, bool redraw) {
  if (maximum < minimum) return false;
  return ChangeControl<Bar>(bar, redraw, [&](Bar& s) {
           s.minimum = minimum;
           s.maximum = maximum;
         }) != nullptr;
}

// Returns the position from before the change, or 0 if the change was never run.
int SetScrollPosition(WindowHandle bar, int position, bool redraw) {
  int previous = 0;
  ChangeControl<Bar>(bar, redraw, [&](Bar& s) {
    previous = s.position;
    s.position = position;
  });
  return previous;
}

int GetScrollPosition(WindowHandle bar) {
  Bar* s = controls::BarOf(bar);
  return s ? s->position : 0;
}

int SetScrollInfo(WindowHandle bar, const ScrollInfo& info, bool redraw) {
  Bar* s = ChangeControl<Bar>(bar, redraw, [&](Bar& state) {
    // A reversed range is skipped without an error, while the page and position of the same call
    // are still stored. SetScrollRange reports it instead.
    if ((info.mask & ScrollInfoMask::Range) && info.maximum >= info.minimum) {
      state.minimum = info.minimum;
      state.maximum = info.maximum;
    }
    if (info.mask & ScrollInfoMask::Page) state.page = info.page;
    if (info.mask & ScrollInfoMask::Position) state.position = info.position;
  });
  // This is the position the bar holds after the change, which may differ from the one asked for;
  // 0 also stands for no bar.
  return s ? s->position : 0;
}

// The caller sets the mask first; fields it does not name are left as they were. The track
// position is the pointer's during a thumb drag and the settled position otherwise.
bool GetScrollInfo(WindowHandle bar, ScrollInfo* info) {
  Bar* s = controls::BarOf(bar);
  if (!s || !info) return false;
  if (info->mask & ScrollInfoMask::Range) {
    info->minimum = s->minimum;
    info->maximum = s->maximum;
  }
  if (info->mask & ScrollInfoMask::Page) info->page = s->page;
  if (info->mask & ScrollInfoMask::Position) info->position = s->position;
  if (info->mask & ScrollInfoMask::TrackPosition) info->trackPosition = controls::Shown(*s);
  return true;
}

}  // namespace platform::ui
