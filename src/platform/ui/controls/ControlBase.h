#pragma once
// What every standard control shares, for the controls' own sources: the
// table of their window classes, the state kept with a control's window, the
// messages every control answers alike (set-font, set-redraw, erasing), the
// control-colour query, labels with mnemonics, the focus mark, the disabled
// look, the classic look of faces and boxes and the creation parent (with
// Hooks.h: the class table, the input watcher, the repaint). Not for code
// outside src/platform/ui.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/ControlHooks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Queue.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"

namespace platform::ui::controls {

// A control's own state, kept with its window record (it goes with it), and
// the control's answers to the messages its procedure gets.
struct ControlState {
  virtual ~ControlState() = default;
  virtual void Paint(WindowHandle window);
  // What the control does with a message the shared procedure leaves to it;
  // the default procedure's answer for what it does not handle.
  virtual LResult Handle(WindowHandle window, Message message, WParam wParam, LParam lParam);
  // After the focus came or went (`focused` tells which); the control repaints after.
  virtual void FocusChanged(WindowHandle /*window*/) {}
  // After SetWindowText changed the window text; the default repaints.
  virtual void TextSet(WindowHandle window);
  // Whether the control's child windows are its own parts (its scroll bar),
  // which leave the focus with it.
  virtual bool HostsParts() const { return false; }
  // A key of ScrollCodeOfKey went down or up; false leaves it to Handle.
  virtual bool ScrollKey(WindowHandle, ScrollCode, bool /*down*/) { return false; }

  gdi::ObjectHandle font{};  // none: the stock system font
  bool redraw = true;        // the set-redraw flag
  bool focused = false;
};
ControlState* FindControlState(WindowHandle window);
void AttachControlState(WindowHandle window, std::shared_ptr<ControlState> state);
// The window's state of the control's kind, made on first use; none for an
// unknown window.
template <class S> S* StateOf(WindowHandle window) {
  if (auto* found = dynamic_cast<S*>(FindControlState(window))) return found;
  if (!IsWindow(window)) return nullptr;
  auto made = std::make_shared<S>();
  S* raw = made.get();
  AttachControlState(window, std::move(made));
  return raw;
}
// The state of a window of the control's class (S::kClass); none for other windows.
template <class S> S* ControlOf(WindowHandle window) {
  return GetClassName(window) == S::kClass ? StateOf<S>(window) : nullptr;
}

// The messages every control answers the same way: SetFont (keeps the font,
// repaints when asked), SetRedraw, EraseBackground (the paint covers
// everything, so nothing is erased first). True when it answered.
bool HandleCommonMessage(WindowHandle window, Message message, WParam wParam, LParam lParam, LResult& result);
// A typed operation's change of a control's state, then the state's own
// rules (S::Settle: clamping), and a repaint when asked; none for a window
// that is no such control.
template <class S, class Change> S* ChangeControl(WindowHandle window, bool redraw, Change change) {
  S* state = ControlOf<S>(window);
  if (!state) return nullptr;
  change(*state);
  state->Settle();
  if (redraw) Repaint(window);
  return state;
}

// The keys that move a scroll bar or a trackbar, and the code each stands for.
bool ScrollCodeOfKey(int key, ScrollCode& code);

// The procedure of a control whose state is S: the common messages, then
// Paint, the focus (kept in the state, with a repaint), the scrolling keys
// the state takes, and the state's Handle for the rest.
template <class S> LResult ControlProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  LResult result = 0;
  if (HandleCommonMessage(window, message, wParam, lParam, result)) return result;
  S* state = ControlOf<S>(window);
  if (!state) return DefaultWindowProcedure(window, message, wParam, lParam);
  switch (message) {
    case Message::Paint:
      state->Paint(window);
      return 0;
    case Message::SetFocus:
    case Message::KillFocus:
      state->focused = message == Message::SetFocus;
      state->FocusChanged(window);
      Repaint(window);
      return 0;
    case Message::KeyDown:
    case Message::KeyUp: {
      ScrollCode code{};
      if (ScrollCodeOfKey(static_cast<int>(wParam), code) &&
          state->ScrollKey(window, code, message == Message::KeyDown)) {
        return 0;
      }
      return state->Handle(window, message, wParam, lParam);
    }
    default:
      return state->Handle(window, message, wParam, lParam);
  }
}

// A tooltip's window shows the text below the pointer now (until it is
// hidden or the auto-pop time passes), for a control that finds its tips
// itself (the toolbar's buttons).
void ShowTooltipText(WindowHandle tooltip, const std::string& text);
void HideTooltip(WindowHandle tooltip);

// The window the control was created under: the target of the trackbar's
// and later controls' notifications, also after re-parenting.
inline WindowHandle CreationParent(WindowHandle window) { return GetNotificationTarget(window); }

// Sends Command (the code, the low word of the control's identifier, the
// control) to the window the control was created under.
void NotifyCreationParent(WindowHandle control, std::uint16_t code);
// Keeps the text as the window text without the consequences of SetWindowText
// (a control's own edits).
void StoreWindowText(WindowHandle window, std::string text);
// The window text itself, for a control that reads or edits its long text in
// place; none for an unknown window.
std::string* WindowTextOf(WindowHandle window);
// Whether a control's part (a child of a control that hosts parts) is pressed
// without taking the focus.
bool IsControlPart(WindowHandle window);

// A control's own vertical scroll bar: a child scroll bar window along the
// right edge of an area, which sends its scroll messages to the control.
class OwnScrollBar {
 public:
  // Shows the bar at the area's right edge (range 0 .. maximum, the page, the
  // position; disabled when nothing scrolls) or hides it; changes only what
  // differs, so a paint may call it.
  void Place(WindowHandle control, const Rect& area, bool shown, int maximum, int page, int position);
  WindowHandle Window() const { return mBar; }

 private:
  WindowHandle mBar;
};
inline int ScrollBarWidth() { return GetMetric(Metric::VerticalScrollWidth); }
// The lines a wheel message scrolls by (positive: towards the start), whole
// notches of the turns gathered in `rest`.
int WheelLines(int& rest, WParam wheelParam);
// The first line a scroll code asks for from `first`, with `page` lines in
// view (the thumb codes: the track position of the bar that sent them, or the
// 16 bits the message carries when no bar did).
int ScrolledTo(WParam scrollParam, LParam bar, int first, int page);

// The screen context with the control's font selected (the stock font until
// SetFont), for measuring outside a paint.
class FontContext {
 public:
  explicit FontContext(WindowHandle control);
  ~FontContext();
  FontContext(const FontContext&) = delete;
  FontContext& operator=(const FontContext&) = delete;
  DeviceContext* Context() const { return mContext; }

 private:
  DeviceContext* mContext = nullptr;
  gdi::ObjectHandle mOld{};
};
// The control's font, the stock one when it has none.
gdi::ObjectHandle FontOf(WindowHandle control);
// Selects the control's font into the context (the stock font when the
// control's was deleted); answers the font it replaced.
gdi::ObjectHandle SelectControlFont(DeviceContext* context, WindowHandle control);

gdi::ColorRef SystemColorRef(SystemColor color);
// The point of a mouse message (client coordinates, signed words).
inline Point PointOf(LParam lParam) { return {SignedLowWord(lParam), SignedHighWord(lParam)}; }
inline bool Contains(const Rect& rect, Point point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}
inline bool ClientContains(WindowHandle window, LParam lParam) {
  return Contains(GetClientRect(window), PointOf(lParam));
}

// A paint of a control: the context with the control's font selected,
// undone at the end.
class ControlPaint {
 public:
  explicit ControlPaint(WindowHandle window);
  ~ControlPaint();
  ControlPaint(const ControlPaint&) = delete;
  ControlPaint& operator=(const ControlPaint&) = delete;
  DeviceContext* Context() const { return mContext; }
  Rect Client() const { return mClient; }

 private:
  WindowHandle mWindow;
  PaintRecord mRecord;
  DeviceContext* mContext = nullptr;
  gdi::ObjectHandle mOldFont{};
  Rect mClient;
};

// The control-colour query: sets the default text and background colours on
// the context, asks the control's current parent with the message of its
// kind (the context and the control as parameters), and answers the brush it
// gave (none for 0). The control then draws its text in the context's text
// colour and fills with the brush, or with its own background for none.
gdi::ObjectHandle AskControlColor(WindowHandle control, Message kind, DeviceContext* context, SystemColor text,
                                  SystemColor background);
void FillWithBrushOr(DeviceContext* context, const Rect& rect, gdi::ObjectHandle brush, SystemColor fallback);

// Labels with mnemonics: '&' underlines the next character and is not
// shown, "&&" shows one '&'. The shown text and the code point underlined
// (npos: none).
struct MnemonicLabel {
  std::string text;
  std::size_t underline = std::string::npos;
};
MnemonicLabel ParseMnemonics(std::string_view label);
// Draws the label in the rectangle with the format (gdi::TextFormat) in the
// context's text colour, transparently; disabled: embossed in the grey text
// colour over a highlight shadow.
void DrawMnemonicLabel(DeviceContext* context, std::string_view label, const Rect& rect, std::uint32_t format,
                       bool disabled);
// The label's size in the font (none: the stock font), wrapped at the width
// when it is above 0; an empty label measures as one space.
Size MeasureMnemonicLabel(gdi::ObjectHandle font, std::string_view label, int wrapWidth);

// The focus mark: the dotted focus rectangle.
void DrawFocusMark(DeviceContext* context, const Rect& rect);

// The classic look, shared by the controls and the theme calls.
enum class FaceState { Normal, Hot, Pressed, Disabled, Default };
// A push-button face filling the rectangle: raised, or sunken when pressed.
void DrawPushFace(DeviceContext* context, const Rect& rect, FaceState state);
// A 13 x 13 box at the rectangle's top left: check 0 clear, 1 checked, 2 mixed.
void DrawCheckBox(DeviceContext* context, const Rect& box, int check, FaceState state);
void DrawRadioBox(DeviceContext* context, const Rect& box, bool checked, FaceState state);
// The check box's mark (7 x 7, its top left at the point) and the radio
// button's dot filling the rectangle, in that colour (menus draw them bare).
void DrawCheckMark(DeviceContext* context, Point at, SystemColor ink);
void DrawDot(DeviceContext* context, const Rect& rect, SystemColor ink);
inline constexpr Dip kCheckBoxSize{13};
// A solid triangle pointing that way, centred in the rectangle; grey and
// embossed when disabled.
enum class Direction { Up, Down, Left, Right };
void DrawArrowGlyph(DeviceContext* context, const Rect& rect, Direction direction, bool disabled);
// The scroll bar's trough: a checker of highlight and face pixels.
void DrawTrough(DeviceContext* context, const Rect& rect);
// A one-pixel frame: top and left in one colour, right and bottom in another
// (they take the corners).
void DrawFrame(DeviceContext* context, const Rect& rect, SystemColor topLeft, SystemColor bottomRight);
// Copies (24 bits) or blends (32 bits, premultiplied) the pixels stretched onto the rectangle.
void DrawPixels(DeviceContext* context, const Rect& to, const Surface& pixels, bool blend);

}  // namespace platform::ui::controls
