// The trackbar control: a thumb on a channel with automatic ticks. Each move
// the user makes (thumb drag, a press in the channel, the keys) changes the
// position and notifies the window the trackbar was created under.
#include <algorithm>
#include <cstdint>

#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/ControlProcedures.h"
#include "platform/ui/controls/Controls.h"

namespace platform::ui {

namespace controls {
namespace {

// Along the channel: the margin before its first and after its last position,
// and the thumb's length; across it: the thumb and the channel, then the ticks.
constexpr Dip kMargin{8};
constexpr Dip kThumbAlong{11};
constexpr Dip kThumbTop{2};
constexpr Dip kThumbAcross{18};
// Half the thumb's height down, less half the channel's own, so the channel runs through the
// thumb's middle: at 96 DPI the thumb covers 2 to 20 across and the channel 9 to 13, both centred
// on 11.
constexpr Dip kChannelTop = kThumbTop + kThumbAcross / 2 - Dip{2};
constexpr Dip kChannelAcross{4};
constexpr Dip kTickTop = kThumbTop + kThumbAcross + Dip{2};
constexpr Dip kTickLength{3};

// Holds one trackbar's values and its drag. The mouse and key handlers work out a target and pass
// it to MoveTo, which stores it and notifies. The pixel arithmetic is left to Geometry, built
// afresh for each paint or mouse step.
struct TrackbarState : ControlState {
  static constexpr const char* kClass = kTrackbarClass;
  void Paint(WindowHandle window) override;
  LResult Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) override;
  // std::clamp needs minimum <= maximum, which SetTrackbarRange keeps by raising a smaller maximum
  // to the minimum.
  void Settle() { position = std::clamp(position, minimum, maximum); }
  bool ScrollKey(WindowHandle window, ScrollCode code, bool down) override;

  int minimum = 0;
  int maximum = 100;
  int position = 0;
  int page = 0;  // 0: a fifth of the range
  int tickFrequency = 1;
  bool dragging = false;
  int dragOffset = 0;  // from the thumb's centre to the pointer, along the channel
};

TrackbarState* TrackbarOf(WindowHandle window) { return ControlOf<TrackbarState>(window); }

bool IsVertical(WindowHandle trackbar) { return GetWindowStyle(trackbar) & TrackbarStyle::Vertical; }

// The default follows the range: 0 to 100 pages by 20. A range under five would divide to 0 and
// paging would stand still, so the result is at least 1.
int PageOf(const TrackbarState& s) { return s.page > 0 ? s.page : std::max(1, (s.maximum - s.minimum) / 5); }

// A snapshot that converts between positions and client pixels. Both orientations share the
// arithmetic: only Span and Along know which axis the channel lies on.
struct Geometry {
  bool vertical = false;
  int length = 0;
  int minimum = 0;
  int maximum = 0;

  // Pixels between the first position and the last. At 96 DPI a 200 pixel control has 200 - 16 - 1
  // = 183, so positions run from pixel 8 to 191. A control shorter than its margins gives 0, not a
  // negative span.
  int Usable() const { return std::max(0, length - 2 * kMargin - 1); }
  int PixelOf(int position) const {
    // An empty range would divide by zero below; its one position sits at the first margin.
    if (maximum <= minimum) return kMargin;
    // Multiplies before dividing, in 64 bits so that a wide range cannot overflow, and rounds
    // down. In 0 to 100 over 183 pixels, position 50 gives 9150 / 100 = 91, so pixel 99.
    return kMargin + static_cast<int>(std::int64_t{position - minimum} * Usable() / (maximum - minimum));
  }
  // The inverse of PixelOf, used while dragging.
  int PositionAt(int pixel) const {
    if (maximum <= minimum || Usable() == 0) return minimum;
    // A pointer dragged past either end counts as being at that end.
    const std::int64_t offset = std::clamp(pixel - kMargin, 0, Usable());
    // Adding half the divisor rounds to the nearest position and undoes PixelOf's rounding down.
    // Pixel 99 is offset 91: (9100 + 91) / 183 gives 50 again, where plain division would give 49
    // and a still pointer would shift the thumb.
    return minimum + static_cast<int>((offset * (maximum - minimum) + Usable() / 2) / Usable());
  }
  // A span along the channel and across it, as a client rectangle.
  Rect Span(int from, int to, int acrossFrom, int acrossTo) const {
    return vertical ? Rect{acrossFrom, from, acrossTo, to} : Rect{from, acrossFrom, to, acrossTo};
  }
  Rect Thumb(int position) const {
    const int centre = PixelOf(position);
    // The right edge is exclusive, hence the + 1: at 96 DPI a centre of 99 gives 94 to 105, the
    // full 11 pixels.
    return Span(centre - kThumbAlong / 2, centre + kThumbAlong / 2 + 1, kThumbTop, kThumbTop + kThumbAcross);
  }
  int Along(Point p) const { return vertical ? p.y : p.x; }
};

// Reads the client size and style on each call, so a resize or a new range takes effect at the
// next paint or mouse move.
Geometry Measure(WindowHandle trackbar, const TrackbarState& s) {
  const Rect client = GetClientRect(trackbar);
  Geometry g;
  g.vertical = IsVertical(trackbar);
  g.length = g.vertical ? client.Height() : client.Width();
  g.minimum = s.minimum;
  g.maximum = s.maximum;
  return g;
}

void TrackbarState::Paint(WindowHandle trackbar) {
  const TrackbarState& s = *this;
  ControlPaint paint(trackbar);
  DeviceContext* dc = paint.Context();
  if (!dc) return;
  const Rect client = paint.Client();
  const gdi::ObjectHandle brush =
      AskControlColor(trackbar, Message::ControlColorStatic, dc, SystemColor::WindowText, SystemColor::ButtonFace);
  FillWithBrushOr(dc, client, brush, SystemColor::ButtonFace);
  const Geometry g = Measure(trackbar, s);
  // The maximum keeps the rectangle from turning inside out: a length of 10 would end the channel
  // at 4, before its start at 6, and gives an empty one instead.
  const Rect channel =
      g.Span(kMargin - 2, std::max(kMargin - 2, g.length - kMargin + 2), kChannelTop, kChannelTop + kChannelAcross);
  DrawFrame(dc, channel, SystemColor::ButtonShadow, SystemColor::ButtonHighlight);
  DrawFrame(dc, {channel.left + 1, channel.top + 1, channel.right - 1, channel.bottom - 1}, SystemColor::DarkShadow3D,
            SystemColor::ButtonFace);
  if (GetWindowStyle(trackbar) & TrackbarStyle::AutoTicks) {
    const SystemColor color = IsWindowEnabled(trackbar) ? SystemColor::WindowText : SystemColor::ButtonShadow;
    const gdi::ObjectHandle ink = gdi::GetSystemColorBrush(static_cast<int>(color));
    auto tick = [&](int position) {
      const int at = g.PixelOf(position);
      gdi::FillRect(dc, g.Span(at, at + 1, kTickTop, kTickTop + kTickLength), ink);
    };
    // At most one tick per pixel, whatever the frequency.
    const std::int64_t step = std::max({std::int64_t{s.tickFrequency}, std::int64_t{1},
                                        (std::int64_t{s.maximum} - s.minimum) / std::max<std::int64_t>(1, g.Usable())});
    // Stops short of the maximum, which gets its own tick below. With a range of 0 to 100 and a
    // frequency of 30 the ticks fall at 0, 30, 60 and 90, then 100.
    for (std::int64_t position = s.minimum; position < s.maximum; position += step) tick(static_cast<int>(position));
    tick(s.maximum);
  }
  const bool disabled = !IsWindowEnabled(trackbar);
  // Drawn after the channel so that the thumb covers it.
  DrawPushFace(dc, g.Thumb(s.position), disabled ? FaceState::Disabled : FaceState::Normal);
  if (s.focused) DrawFocusMark(dc, client);
}

// Moves to the position (clamped) and, when it changed, tells the creation parent.
void MoveTo(WindowHandle trackbar, TrackbarState& s, int position, ScrollCode code) {
  position = std::clamp(position, s.minimum, s.maximum);
  // Pushing against an end, as with LineDown at the maximum, clamps to the current position and
  // sends nothing.
  if (position == s.position) return;
  // Stored before the message goes out, so a handler that calls GetTrackbarPosition reads the new
  // value.
  s.position = position;
  Repaint(trackbar);
  const WindowHandle target = CreationParent(trackbar);
  if (target == kNoWindow) return;
  // Thumb codes carry the position in the high word, where 16 bits hold the range SetTrackbarRange
  // allows. For other codes that word is 0 and the receiver has to ask for the position.
  const bool thumb = code == ScrollCode::ThumbTrack || code == ScrollCode::ThumbPosition;
  SendMessage(target, IsVertical(trackbar) ? Message::VerticalScroll : Message::HorizontalScroll,
              MakeWords(static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(thumb ? position : 0)),
              static_cast<LParam>(trackbar));
}

void Press(WindowHandle trackbar, TrackbarState& s, Point point) {
  SetFocus(trackbar);
  const Geometry g = Measure(trackbar, s);
  if (Contains(g.Thumb(s.position), point)) {
    SetCapture(trackbar);
    s.dragging = true;
    // Grabbing the thumb off its centre must not make it jump. With the centre at 99 and the press
    // at 102 the offset is 3, which MouseMove subtracts again.
    s.dragOffset = g.Along(point) - g.PixelOf(s.position);
    return;
  }
  // A press in the channel pages toward the pointer.
  if (g.Along(point) < g.PixelOf(s.position)) {
    MoveTo(trackbar, s, s.position - PageOf(s), ScrollCode::PageUp);
  } else {
    // Also taken by a press level with the thumb's centre but above or below the thumb itself.
    MoveTo(trackbar, s, s.position + PageOf(s), ScrollCode::PageDown);
  }
}

// Where a key's code moves the position.
int TargetOf(const TrackbarState& s, ScrollCode code) {
  // The results may lie outside the range, since MoveTo clamps them.
  switch (code) {
    case ScrollCode::LineUp:
      return s.position - 1;
    case ScrollCode::LineDown:
      return s.position + 1;
    case ScrollCode::PageUp:
      return s.position - PageOf(s);
    case ScrollCode::PageDown:
      return s.position + PageOf(s);
    case ScrollCode::Top:
      return s.minimum;
    default:
      return s.maximum;
  }
}

// Acts on the press of the key, not its release, and the result tells the caller whether the key
// was used.
bool TrackbarState::ScrollKey(WindowHandle window, ScrollCode code, bool down) {
  if (down) MoveTo(window, *this, TargetOf(*this, code), code);
  return down;
}

}  // namespace

LResult TrackbarState::Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  TrackbarState* s = this;
  switch (message) {
    case Message::LeftButtonDown:
    case Message::LeftButtonDoubleClick:
      // A double click counts as another press, so fast clicking in the channel pages each time.
      // During a drag further presses are ignored.
      if (!s->dragging) Press(window, *s, PointOf(lParam));
      return 0;
    case Message::MouseMove: {
      if (!s->dragging) return 0;
      // The button went up without this window being told; the drag ends here and the thumb stays
      // where it was.
      if (!(wParam & MouseKey::Left)) {
        s->dragging = false;
        return 0;
      }
      const Geometry g = Measure(window, *s);
      MoveTo(window, *s, g.PositionAt(g.Along(PointOf(lParam)) - s->dragOffset), ScrollCode::ThumbTrack);
      return 0;
    }
    case Message::LeftButtonUp:
      if (!s->dragging) return 0;
      // Cleared before the capture is released, so a message caused by the release finds no drag.
      // The capture is given up only if this window still holds it.
      s->dragging = false;
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    default:
      return DefaultWindowProcedure(window, message, wParam, lParam);
  }
}

LResult TrackbarProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  return ControlProcedure<TrackbarState>(window, message, wParam, lParam);
}

}  // namespace controls

using controls::ChangeControl;
using Track = controls::TrackbarState;

// Returns false when ChangeControl yields no trackbar. As the bounds are cut to 16 bits, -1
// becomes 65535 and 65536 becomes 0.
bool SetTrackbarRange(WindowHandle trackbar, int minimum, int maximum, bool redraw) {
  // The bounds travel as two 16-bit words, read unsigned.
  const int low = static_cast<std::uint16_t>(minimum);
  const int high = static_cast<std::uint16_t>(maximum);
  return ChangeControl<Track>(trackbar, redraw, [&](Track& s) {
           s.minimum = low;
           // A reversed range collapses onto its minimum: 50 and 10 become 50 to 50.
           s.maximum = std::max(low, high);
         }) != nullptr;
}

// Does not pass through MoveTo, so a position set by the program sends no scroll message from
// here.
void SetTrackbarPosition(WindowHandle trackbar, int position, bool redraw) {
  ChangeControl<Track>(trackbar, redraw, [&](Track& s) { s.position = position; });
}

// The 0 for a window that is no trackbar looks the same as a real position of 0.
int GetTrackbarPosition(WindowHandle trackbar) {
  Track* s = controls::TrackbarOf(trackbar);
  return s ? s->position : 0;
}

// Returns the page in effect, not the stored field: a fresh trackbar with the range 0 to 100
// answers 20. Passing 0 brings back the fifth of the range. No redraw is asked for because Paint
// does not use the page.
int SetTrackbarPageSize(WindowHandle trackbar, int page) {
  int previous = 0;
  ChangeControl<Track>(trackbar, false, [&](Track& s) {
    previous = controls::PageOf(s);
    s.page = std::clamp(page, 0, 0xFFFF);
  });
  return previous;
}

void SetTrackbarTickFrequency(WindowHandle trackbar, int frequency) {
  ChangeControl<Track>(trackbar, true, [&](Track& s) { s.tickFrequency = std::max(1, frequency); });
}

}  // namespace platform::ui
