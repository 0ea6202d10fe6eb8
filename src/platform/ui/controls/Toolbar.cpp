// The toolbar: buttons with an image of the toolbar's image list and a label
// of its strings, laid out in rows by the toolbar's width, drawn in its own
// window. A press and a release on the same enabled button click it (check
// and check-group buttons change their state first); every release after a
// press on the toolbar notifies the creation parent with the clicked
// button's data or -1. With the tooltips style the creation parent is asked
// for a button's tip when the pointer rests on it.
#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi/Text.h"
#include "platform/ui/Input.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/ControlProcedures.h"
#include "platform/ui/controls/Controls.h"

namespace platform::ui {

namespace controls {
namespace {

// Keeps a toolbar's buttons, strings and image list in one state per window and turns them into
// rectangles, drawing, clicks and tips. Layout computes the rectangles that painting, hit testing
// and the public calls read; code that finds their count out of step with the buttons lays out
// first. Public calls that can move buttons go through Relayout or call Layout themselves, while a
// click or a plain state change just repaints. Mouse messages drive the hot, pressed and tip
// indexes, which are reset when buttons are deleted.
constexpr std::uintptr_t kHoverTimer = 1;
constexpr Dip kPaddingX{4};      // left and right of a button's content
constexpr Dip kPaddingY{3};      // above and below
constexpr Dip kImageTextGap{4};  // between the image and a label beside it
constexpr Dip kDropArrow{12};    // the drop-down button's arrow part
constexpr Dip kDivider{2};       // the etched line along the top without NoDivider
// The size of the text buffer lent to the creation parent for a tip, its closing zero included.
constexpr int kTipCapacity = 1024;

// The indexes pressed, hot and tipButton point into buttons and are -1 for none, so whatever
// removes or reorders buttons has to reset them.
struct ToolbarState : ControlState {
  static constexpr const char* kClass = kToolbarClass;
  void Paint(WindowHandle window) override;
  LResult Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) override;

  std::vector<ToolbarButton> buttons;
  // Each command's first button, found again after the buttons changed: the
  // calls by command then find a button at once, not over every button.
  mutable std::unordered_map<std::uintptr_t, int> byCommand;
  // Has to be set whenever buttons are added or removed, since the map stores indexes. Changes of
  // label, image or state leave it valid. Lookups on a const state rebuild the map, hence mutable.
  mutable bool byCommandStale = true;
  std::vector<Rect> rects;  // one per button, from the last layout
  // Buttons refer to these by index, so strings are appended and not removed or reordered.
  std::vector<std::string> strings;
  // The caller's list: the toolbar draws from it and does not destroy it.
  ImageListHandle images{};
  std::uint32_t extended = 0;
  Size buttonSize;
  int rowsHeight = 0;
  bool pressedOnToolbar = false;  // a press on the toolbar waits for its release
  int pressed = -1;               // the enabled button pressed
  // The button under the pointer; a press sets it too.
  int hot = -1;
  // The button the pointer last came to with tips on. It stays set after its tip was shown, so
  // moving about on the same button does not ask again.
  int tipButton = -1;
  // Made when the first tip is shown, then reused, and destroyed with the toolbar.
  WindowHandle tooltip;
};

ToolbarState* ToolbarOf(WindowHandle window) { return ControlOf<ToolbarState>(window); }

bool Has(WindowHandle toolbar, std::uint32_t style) { return (GetWindowStyle(toolbar) & style) != 0; }
bool IsSeparator(const ToolbarButton& b) { return (b.style & ToolbarButtonStyle::Separator) != 0; }
// Compares the whole mask, so a button that has just some of its bits does not count as a group
// button.
bool IsCheckGroup(const ToolbarButton& b) {
  return (b.style & ToolbarButtonStyle::CheckGroup) == ToolbarButtonStyle::CheckGroup;
}
bool IsEnabled(const ToolbarButton& b) { return (b.state & ToolbarButtonState::Enabled) != 0; }

// Without an image list the call answers false and the default size is returned.
Size ImageSize(const ToolbarState& s) {
  Size size;
  ImageListGetIconSize(s.images, &size);
  return size;
}
bool ShowsImage(const ToolbarState& s, const ToolbarButton& b) {
  return b.image >= 0 && s.images != ImageListHandle{} && ImageListCount(s.images) > 0;
}
// Null when the text index lies outside the strings, or when MixedButtons is on and the button
// lacks ShowText. The pointer goes into the strings and holds until they next grow.
const std::string* LabelOf(const ToolbarState& s, const ToolbarButton& b) {
  if (b.text < 0 || b.text >= static_cast<int>(s.strings.size())) return nullptr;
  if ((s.extended & ToolbarExtendedStyle::MixedButtons) && !(b.style & ToolbarButtonStyle::ShowText)) return nullptr;
  return &s.strings[static_cast<std::size_t>(b.text)];
}

// The content (image and label) of a button.
Size ContentSize(WindowHandle toolbar, const ToolbarState& s, const ToolbarButton& b) {
  const Size image = ShowsImage(s, b) ? ImageSize(s) : Size{};
  const std::string* label = LabelOf(s, b);
  const Size text = label ? MeasureMnemonicLabel(FontOf(toolbar), *label, 0) : Size{};
  // List style puts the label beside the image, otherwise it goes below. A 16 x 16 image and a 30
  // x 12 label with a gap of 4 take 50 x 16 in list style and 30 x 28 without it. The gap counts
  // only when both are there.
  if (Has(toolbar, ToolbarStyle::List)) {
    const int gap = image.width > 0 && text.width > 0 ? kImageTextGap : 0;
    return {image.width + gap + text.width, std::max(image.height, text.height)};
  }
  return {std::max(image.width, text.width), image.height + text.height};
}

// Sizes and places the buttons in rows by the toolbar's width.
void Layout(WindowHandle toolbar, ToolbarState& s) {
  const int top = Has(toolbar, ToolbarStyle::NoDivider) ? 0 : kDivider;
  std::vector<int> widths;
  int height = 0;
  int uniform = 0;
  for (const ToolbarButton& b : s.buttons) {
    if (IsSeparator(b)) {
      // A separator's image field holds its width, not an image index; a negative one counts as 0.
      widths.push_back(std::max(0, b.image));
      continue;
    }
    const Size content = ContentSize(toolbar, s, b);
    const int width = content.width + 2 * kPaddingX + ((b.style & ToolbarButtonStyle::DropDown) ? kDropArrow : 0);
    widths.push_back(width);
    height = std::max(height, content.height + 2 * kPaddingY);
    // Buttons that need 30, 42 and 36 all become 42 wide. An AutoSize button keeps its own width
    // and does not widen the others.
    if (!(b.style & ToolbarButtonStyle::AutoSize)) uniform = std::max(uniform, width);
  }
  // No button gave a height, as in a toolbar that is empty or holds just separators. The taller of
  // an image and an empty label stands in, so the toolbar still has one row.
  if (height == 0)
    height = std::max(ImageSize(s).height, MeasureMnemonicLabel(FontOf(toolbar), "", 0).height) + 2 * kPaddingY;
  int widest = 0;
  for (std::size_t i = 0; i < s.buttons.size(); ++i) {
    const ToolbarButton& b = s.buttons[i];
    // Needs a second pass, because the shared width is known only after the last button was
    // measured.
    if (!IsSeparator(b) && !(b.style & ToolbarButtonStyle::AutoSize)) widths[i] = uniform;
    if (!IsSeparator(b)) widest = std::max(widest, widths[i]);
  }
  // With the wrapable style the toolbar breaks the rows; the wrap state counts only without it.
  const bool wrapable = Has(toolbar, ToolbarStyle::Wrapable);
  const int width = GetClientRect(toolbar).Width();
  s.rects.clear();
  int x = 0;
  int y = top;
  for (std::size_t i = 0; i < s.buttons.size(); ++i) {
    // In a toolbar 100 wide with buttons of 40, the third would end at 120 and starts the next
    // row. The test x > 0 keeps a button wider than the toolbar from leaving an empty row before
    // it.
    if (wrapable && x > 0 && x + widths[i] > width) {
      x = 0;
      y += height;
    }
    s.rects.push_back({x, y, x + widths[i], y + height});
    x += widths[i];
    // The break comes after the button with the wrap state. On the last button it is ignored, or
    // the height would count a row with nothing in it.
    if (!wrapable && (s.buttons[i].state & ToolbarButtonState::Wrap) && i + 1 < s.buttons.size()) {
      x = 0;
      y += height;
    }
  }
  s.buttonSize = {widest, height};
  // y is the top of the last row and already includes the divider: two rows of 22 below a divider
  // of 2 give 24 + 22 = 46.
  s.rowsHeight = y + height;
  Repaint(toolbar);
}

// Answers -1 over a separator just as over empty space, so separators can't become hot, be pressed
// or ask for a tip.
int ButtonAt(const ToolbarState& s, Point point) {
  for (std::size_t i = 0; i < s.rects.size() && i < s.buttons.size(); ++i) {
    if (!IsSeparator(s.buttons[i]) && Contains(s.rects[i], point)) return static_cast<int>(i);
  }
  return -1;
}

int IndexOfCommand(const ToolbarState& s, std::uintptr_t command) {
  if (s.byCommandStale) {
    s.byCommand.clear();
    // try_emplace keeps an entry that is already there, so of several buttons with one command the
    // lowest index wins.
    for (std::size_t i = 0; i < s.buttons.size(); ++i) s.byCommand.try_emplace(s.buttons[i].command, static_cast<int>(i));
    s.byCommandStale = false;
  }
  const auto found = s.byCommand.find(command);
  return found == s.byCommand.end() ? -1 : found->second;
}

// A click's change of state: a check button flips; a check-group button
// checks itself and unchecks the others of its run of adjacent group buttons.
void Clicked(ToolbarState& s, int index) {
  ToolbarButton& b = s.buttons[static_cast<std::size_t>(index)];
  if (IsCheckGroup(b)) {
    // Finds the ends of the run around the clicked button. If buttons 1 to 3 and button 5 are
    // group buttons and 4 is not, a click on 2 gives first = 1 and last = 3, and button 5 keeps
    // its state.
    int first = index;
    int last = index;
    while (first > 0 && IsCheckGroup(s.buttons[static_cast<std::size_t>(first - 1)])) --first;
    while (last + 1 < static_cast<int>(s.buttons.size()) &&
           IsCheckGroup(s.buttons[static_cast<std::size_t>(last + 1)])) {
      ++last;
    }
    // Clears the whole run, the clicked button included, before setting that one again. A click on
    // a button already checked therefore leaves it checked.
    for (int i = first; i <= last; ++i) s.buttons[static_cast<std::size_t>(i)].state &= ~ToolbarButtonState::Checked;
    b.state |= ToolbarButtonState::Checked;
  } else if (b.style & ToolbarButtonStyle::Check) {
    b.state ^= ToolbarButtonState::Checked;
  }
}

void NotifyClick(WindowHandle toolbar, const ToolbarState& s, int index, Point point) {
  const WindowHandle target = CreationParent(toolbar);
  if (target == kNoWindow) return;
  // All bits set, which reads as -1 when the receiver takes it as a signed value.
  constexpr std::uintptr_t kNone = ~std::uintptr_t{0};
  const ToolbarButton* b = index >= 0 ? &s.buttons[static_cast<std::size_t>(index)] : nullptr;
  NotifyMouse record{
      {toolbar, GetControlId(toolbar), NotifyCode::Click}, b ? b->command : kNone, b ? b->data : kNone, point};
  // The record lives on this stack frame, so the receiver has to copy what it wants to keep after
  // the call.
  SendMessage(target, Message::Notify, GetControlId(toolbar), reinterpret_cast<LParam>(&record));
}

// Leaves tipButton alone; the caller decides whether the same button may ask for a tip again. The
// window check covers a toolbar that has not shown a tip yet.
void HideTip(WindowHandle toolbar, ToolbarState& s) {
  StopTimer(toolbar, kHoverTimer);
  if (IsWindow(s.tooltip)) HideTooltip(s.tooltip);
}

// The creation parent's tip for the button under the pointer, shown in the tooltip window.
void ShowTip(WindowHandle toolbar, ToolbarState& s) {
  // Stopped before anything else, so one rest of the pointer asks for one tip.
  StopTimer(toolbar, kHoverTimer);
  const WindowHandle target = CreationParent(toolbar);
  if (s.tipButton < 0 || s.tipButton >= static_cast<int>(s.buttons.size()) || target == kNoWindow) return;
  const ToolbarButton& b = s.buttons[static_cast<std::size_t>(s.tipButton)];
  std::array<char, kTipCapacity> buffer{};
  NotifyInfoTip record{
      {toolbar, GetControlId(toolbar), NotifyCode::ToolbarGetInfoTip}, buffer.data(), kTipCapacity, b.command, b.data};
  SendMessage(target, Message::Notify, GetControlId(toolbar), reinterpret_cast<LParam>(&record));
  buffer.back() = '\0';  // whatever the answer wrote, the text ends in the buffer
  const std::string text(buffer.data());
  // The creation parent runs its own code while it answers and may destroy the toolbar. The state
  // belongs to that window, so it must not be touched before this check.
  if (text.empty() || !IsWindow(toolbar)) return;
  if (!IsWindow(s.tooltip)) {
    s.tooltip = CreateWindow(ExStyle::ToolWindow, kTooltipClass, "", Style::Popup, kDefaultPosition, kDefaultPosition,
                             kDefaultPosition, kDefaultPosition, toolbar, 0);
  }
  ShowTooltipText(s.tooltip, text);
}

// Called for each mouse move with the button under the pointer, or -1. It keeps the hot look
// current and, with the tooltips style, starts the wait for a tip.
void PointerOver(WindowHandle toolbar, ToolbarState& s, int index) {
  if (index != s.hot) {
    s.hot = index;
    Repaint(toolbar);
  }
  // Asks for the MouseLeave message, which clears the hot button once the pointer is gone.
  TrackMouseLeave(toolbar);
  // Moves within one button end here without restarting the timer, so the wait runs from entering
  // the button, not from the last move.
  if (!Has(toolbar, ToolbarStyle::Tooltips) || index == s.tipButton) return;
  HideTip(toolbar, s);
  s.tipButton = index;
  // While a press is held, or over no button, the old tip is hidden but no new wait begins.
  if (index >= 0 && !s.pressedOnToolbar) StartTimer(toolbar, kHoverTimer, HoverMilliseconds());
}

// The index must be valid in both buttons and rects, as neither is checked here; Paint lays out
// first if their counts differ.
void DrawButton(WindowHandle toolbar, const ToolbarState& s, DeviceContext* dc, int index) {
  const ToolbarButton& b = s.buttons[static_cast<std::size_t>(index)];
  const Rect rect = s.rects[static_cast<std::size_t>(index)];
  if (IsSeparator(b)) {
    // Centres a line two pixels wide: a separator from 10 to 18 gives x = 10 + 4 - 1 = 13, so the
    // line covers 13 to 15.
    const int x = rect.left + rect.Width() / 2 - 1;
    DrawFrame(dc, {x, rect.top + 1, x + 2, rect.bottom - 1}, SystemColor::ButtonShadow, SystemColor::ButtonHighlight);
    return;
  }
  const bool enabled = IsEnabled(b);
  const bool checked = (b.state & ToolbarButtonState::Checked) != 0;
  // The button looks pressed only while the pointer is over it. Dragging off it raises it, and
  // dragging back sinks it again until the release.
  const bool pressed = enabled && (s.pressed == index && s.hot == index);
  const bool sunken = pressed || checked;
  if (Has(toolbar, ToolbarStyle::Flat)) {
    if (checked && !pressed) DrawTrough(dc, {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1});
    if (sunken) {
      DrawFrame(dc, rect, SystemColor::ButtonShadow, SystemColor::ButtonHighlight);
    } else if (enabled && s.hot == index) {
      DrawFrame(dc, rect, SystemColor::ButtonHighlight, SystemColor::ButtonShadow);
    }
  } else {
    DrawPushFace(dc, rect, sunken ? FaceState::Pressed : FaceState::Normal);
    if (checked && !pressed) DrawTrough(dc, {rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2});
  }
  // A sunken button moves its image, label and arrow one pixel right and down.
  const int shift = sunken ? 1 : 0;
  const bool dropDown = (b.style & ToolbarButtonStyle::DropDown) != 0;
  // The arrow's strip is taken off the right side, so image and label are placed in what is left,
  // as Layout reserved it.
  const Rect content{rect.left + kPaddingX + shift, rect.top + kPaddingY + shift,
                     rect.right - kPaddingX - (dropDown ? kDropArrow : 0) + shift, rect.bottom - kPaddingY + shift};
  const bool list = Has(toolbar, ToolbarStyle::List);
  const Size size = ContentSize(toolbar, s, b);
  // Centres the content in height: content 20 high in a space of 30 starts 5 below the top. In
  // list style it starts at the left edge, otherwise it is centred in width too.
  Point at{content.left, content.top + (content.Height() - size.height) / 2};
  if (!list) at.x = content.left + (content.Width() - size.width) / 2;
  const Size image = ImageSize(s);
  if (ShowsImage(s, b)) {
    const Point imageAt = list ? Point{at.x, content.top + (content.Height() - image.height) / 2}
                               : Point{content.left + (content.Width() - image.width) / 2, at.y};
    ImageListDraw(s.images, b.image, dc, imageAt);
    if (!enabled) {
      // A disabled image is veiled half in the face colour.
      const Rgb face = GetSystemColor(SystemColor::ButtonFace);
      // The channels are halved because the pixel holds premultiplied alpha: a face channel of 192
      // becomes 96 to go with alpha 128, about one half.
      const Surface veil(image.width, image.height,
                         MakePixel(static_cast<std::uint8_t>(face.red / 2), static_cast<std::uint8_t>(face.green / 2),
                                   static_cast<std::uint8_t>(face.blue / 2), 128));
      DrawPixels(dc, {imageAt.x, imageAt.y, imageAt.x + image.width, imageAt.y + image.height}, veil, true);
    }
    // Moves the starting point past the image, to the right in list style and down otherwise, so
    // that the label does not cover it.
    if (list) {
      at.x += image.width + kImageTextGap;
    } else {
      at.y += image.height;
    }
  }
  if (const std::string* label = LabelOf(s, b)) {
    // The label is measured alone because the combined size also covers the image; each of the two
    // is centred by its own size.
    const Size text = MeasureMnemonicLabel(FontOf(toolbar), *label, 0);
    if (list) at.y = content.top + (content.Height() - text.height) / 2;
    if (!list) at.x = content.left + (content.Width() - text.width) / 2;
    gdi::SetTextColor(dc, SystemColorRef(SystemColor::ButtonText));
    DrawMnemonicLabel(dc, *label, {at.x, at.y, at.x + text.width, at.y + text.height}, 0, !enabled);
  }
  if (dropDown) {
    DrawArrowGlyph(dc, {rect.right - kDropArrow + shift, rect.top + shift, rect.right + shift, rect.bottom + shift},
                   Direction::Down, !enabled);
  }
}

void ToolbarState::Paint(WindowHandle toolbar) {
  // DrawButton indexes the rectangles without a check, so there must be one per button. A toolbar
  // painted before its first layout gets it here.
  if (rects.size() != buttons.size()) Layout(toolbar, *this);
  ControlPaint paint(toolbar);
  DeviceContext* dc = paint.Context();
  if (!dc) return;
  const Rect client = paint.Client();
  gdi::FillRect(dc, client, gdi::GetSystemColorBrush(static_cast<int>(SystemColor::ButtonFace)));
  // Two lines of one pixel, dark above light, fill the height Layout leaves free at the top.
  if (!Has(toolbar, ToolbarStyle::NoDivider)) {
    DrawFrame(dc, {client.left, client.top, client.right, client.top + 1}, SystemColor::ButtonShadow,
              SystemColor::ButtonShadow);
    DrawFrame(dc, {client.left, client.top + 1, client.right, client.top + 2}, SystemColor::ButtonHighlight,
              SystemColor::ButtonHighlight);
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) DrawButton(toolbar, *this, dc, static_cast<int>(i));
}

LResult ToolbarState::Handle(WindowHandle toolbar, Message message, WParam wParam, LParam lParam) {
  switch (message) {
    case Message::Size:
      Layout(toolbar, *this);
      return 0;
    case Message::MouseMove:
      PointerOver(toolbar, *this, ButtonAt(*this, PointOf(lParam)));
      return 0;
    case Message::MouseLeave:
      hot = -1;
      // Forgetting the button lets its tip come again when the pointer returns to it.
      tipButton = -1;
      HideTip(toolbar, *this);
      Repaint(toolbar);
      return 0;
    case Message::LeftButtonDown:
    // The second press of a fast pair arrives as a double click; handled as a press, it gives each
    // of two quick clicks its own notification.
    case Message::LeftButtonDoubleClick: {
      HideTip(toolbar, *this);
      const int index = ButtonAt(*this, PointOf(lParam));
      // Set even when no enabled button was hit, since the release must then still notify, with
      // -1.
      pressedOnToolbar = true;
      pressed = index >= 0 && IsEnabled(buttons[static_cast<std::size_t>(index)]) ? index : -1;
      // Without this a press that no mouse move came before would not look pressed, as the drawing
      // needs hot and pressed to agree.
      hot = index;
      // With the capture the release reaches the toolbar even when the pointer has left it.
      SetCapture(toolbar);
      Repaint(toolbar);
      return 0;
    }
    case Message::LeftButtonUp: {
      if (GetCapture() == toolbar) ReleaseCapture();
      // A release whose press went to another window is none of the toolbar's business and
      // notifies nobody.
      if (!pressedOnToolbar) return 0;
      pressedOnToolbar = false;
      const Point point = PointOf(lParam);
      const int index = ButtonAt(*this, point);
      // A press on button 2 and a release on button 3 gives -1, and so does a press on a disabled
      // button, for which pressed was left at -1.
      const int clicked = index >= 0 && index == pressed ? index : -1;
      pressed = -1;
      // The state changes before the notification, so a receiver that reads the button's state
      // sees the new one.
      if (clicked >= 0) Clicked(*this, clicked);
      Repaint(toolbar);
      // Comes last because the receiver may change or destroy the toolbar; the state is not used
      // after it.
      NotifyClick(toolbar, *this, clicked, point);
      return 0;
    }
    case Message::Timer:
      if (wParam == kHoverTimer) ShowTip(toolbar, *this);
      return 0;
    case Message::Destroy:
      DestroyWindow(tooltip);
      return 0;
    default:
      return DefaultWindowProcedure(toolbar, message, wParam, lParam);
  }
}

}  // namespace

LResult ToolbarProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  return ControlProcedure<ToolbarState>(window, message, wParam, lParam);
}

}  // namespace controls

using Bar = controls::ToolbarState;

namespace {

// A change of the toolbar that lays it out again; false for no toolbar.
template <class Change> bool Relayout(WindowHandle toolbar, Change change) {
  Bar* s = controls::ToolbarOf(toolbar);
  // A change that returns false skips the layout, so it has to refuse before it alters anything.
  if (!s || !change(*s)) return false;
  controls::Layout(toolbar, *s);
  return true;
}

// A change of the button with the command.
template <class Change> bool ChangeButton(WindowHandle toolbar, std::uintptr_t command, Change change) {
  // The button is handed over by reference into the vector, so the change must not add or remove
  // buttons.
  return Relayout(toolbar, [&](Bar& s) {
    const int index = controls::IndexOfCommand(s, command);
    if (index < 0) return false;
    change(s, s.buttons[static_cast<std::size_t>(index)]);
    return true;
  });
}

}  // namespace

// Answers 0 for a window that is no toolbar, the same as for a toolbar that had no extended style
// set.
std::uint32_t SetToolbarExtendedStyle(WindowHandle toolbar, std::uint32_t extendedStyle) {
  std::uint32_t previous = 0;
  Relayout(toolbar, [&](Bar& s) {
    previous = std::exchange(s.extended, extendedStyle);
    return true;
  });
  return previous;
}

// The size is ignored; the answer tells only whether the window is a toolbar.
bool SetToolbarButtonStructSize(WindowHandle toolbar, std::size_t /*size*/) {
  return controls::ToolbarOf(toolbar) != nullptr;
}

ImageListHandle SetToolbarImageList(WindowHandle toolbar, ImageListHandle list) {
  ImageListHandle previous{};
  Relayout(toolbar, [&](Bar& s) {
    previous = std::exchange(s.images, list);
    return true;
  });
  return previous;
}

// Returns the index of the first new string, to be used as a button's text: with three strings
// present, two more get 3 and 4 and the answer is 3. It neither lays out nor repaints.
int AddToolbarStrings(WindowHandle toolbar, const std::vector<std::string>& texts) {
  Bar* s = controls::ToolbarOf(toolbar);
  if (!s) return -1;
  const int first = static_cast<int>(s->strings.size());
  s->strings.insert(s->strings.end(), texts.begin(), texts.end());
  return first;
}

bool AddToolbarButtons(WindowHandle toolbar, const ToolbarButton* buttons, int count) {
  return Relayout(toolbar, [&](Bar& s) {
    // A null pointer is accepted together with a count of 0; the toolbar is then just laid out
    // again.
    if (count < 0 || (count > 0 && !buttons)) return false;
    s.buttons.insert(s.buttons.end(), buttons, buttons + count);
    s.byCommandStale = true;
    return true;
  });
}

bool AutosizeToolbar(WindowHandle toolbar) {
  Bar* s = controls::ToolbarOf(toolbar);
  if (!s) return false;
  controls::Layout(toolbar, *s);
  const Rect frame = GetWindowRect(toolbar);
  const WindowHandle parent = GetParent(toolbar);
  constexpr std::uint32_t kFlags = PositionFlag::NoZOrder | PositionFlag::NoActivate;
  // With NoParentAlign, or without a parent, position and width stay and only the height follows
  // the rows. Otherwise the toolbar goes to the parent's top left corner and takes its client
  // width.
  if (controls::Has(toolbar, ToolbarStyle::NoParentAlign) || parent == kNoWindow) {
    SetWindowPosition(toolbar, kNoWindow, 0, 0, frame.Width(), s->rowsHeight, kFlags | PositionFlag::NoMove);
  } else {
    SetWindowPosition(toolbar, kNoWindow, 0, 0, GetClientRect(parent).Width(), s->rowsHeight, kFlags);
  }
  return true;
}

bool DeleteToolbarButton(WindowHandle toolbar, int index) { return DeleteToolbarButtons(toolbar, index, 1); }

bool DeleteToolbarButtons(WindowHandle toolbar, int first, int count) {
  return Relayout(toolbar, [&](Bar& s) {
    // Subtracting avoids an overflow of first + count. With 5 buttons and first = 3, a count of 2
    // passes and 3 is refused; a first beyond the end makes the right side negative, which refuses
    // any count.
    if (first < 0 || count < 0 || count > static_cast<int>(s.buttons.size()) - first) return false;
    s.buttons.erase(s.buttons.begin() + first, s.buttons.begin() + first + count);
    s.byCommandStale = true;
    // The old indexes could now name other buttons. A press still held keeps pressedOnToolbar, so
    // its release notifies with -1 rather than clicking a neighbour.
    s.pressed = s.hot = s.tipButton = -1;
    return true;
  });
}

int GetToolbarButtonCount(WindowHandle toolbar) {
  Bar* s = controls::ToolbarOf(toolbar);
  return s ? static_cast<int>(s->buttons.size()) : 0;
}

std::uint32_t GetToolbarButtonSize(WindowHandle toolbar) {
  Bar* s = controls::ToolbarOf(toolbar);
  if (!s) return 0;
  if (s->rects.size() != s->buttons.size()) controls::Layout(toolbar, *s);
  // Width first, then height, each cut to 16 bits. The width is that of the widest button,
  // separators left out.
  return static_cast<std::uint32_t>(
      MakeWords(static_cast<std::uint16_t>(s->buttonSize.width), static_cast<std::uint16_t>(s->buttonSize.height)));
}

// Fills in just the fields the mask names and answers the button's index, or -1 for an unknown
// command or no info.
int GetToolbarButtonInfo(WindowHandle toolbar, std::uintptr_t command, ToolbarButtonInfo* info) {
  Bar* s = controls::ToolbarOf(toolbar);
  const int index = s ? controls::IndexOfCommand(*s, command) : -1;
  if (index < 0 || !info) return -1;
  const ToolbarButton& b = s->buttons[static_cast<std::size_t>(index)];
  if (info->mask & ToolbarInfoMask::Style) info->style = b.style;
  if (info->mask & ToolbarInfoMask::Text) {
    // Reads the string directly, so a label that MixedButtons keeps from being drawn is still
    // returned.
    info->text = b.text >= 0 && b.text < static_cast<int>(s->strings.size())
                     ? s->strings[static_cast<std::size_t>(b.text)]
                     : std::string();
  }
  return index;
}

bool SetToolbarButtonInfo(WindowHandle toolbar, std::uintptr_t command, const ToolbarButtonInfo& info) {
  return ChangeButton(toolbar, command, [&](Bar& s, ToolbarButton& b) {
    if (info.mask & ToolbarInfoMask::Style) b.style = info.style;
    // Several buttons can share one string, so overwriting it would relabel them all. Each text
    // change therefore adds one string.
    if (info.mask & ToolbarInfoMask::Text) {
      // The text becomes a new string of the toolbar; the old one stays.
      b.text = static_cast<int>(s.strings.size());
      s.strings.push_back(info.text);
    }
  });
}

bool ChangeToolbarBitmap(WindowHandle toolbar, std::uintptr_t command, int image) {
  // For a separator this number is its width, so the change can move the buttons after it.
  return ChangeButton(toolbar, command, [&](Bar&, ToolbarButton& b) { b.image = image; });
}

// -1 stands for an unknown command or no toolbar; any other answer is the button's state bits.
int GetToolbarButtonState(WindowHandle toolbar, std::uintptr_t command) {
  Bar* s = controls::ToolbarOf(toolbar);
  const int index = s ? controls::IndexOfCommand(*s, command) : -1;
  return index < 0 ? -1 : s->buttons[static_cast<std::size_t>(index)].state;
}

bool SetToolbarButtonState(WindowHandle toolbar, std::uintptr_t command, std::uint8_t state) {
  Bar* s = controls::ToolbarOf(toolbar);
  const int index = s ? controls::IndexOfCommand(*s, command) : -1;
  if (index < 0) return false;
  ToolbarButton& b = s->buttons[static_cast<std::size_t>(index)];
  // The exclusive or leaves the bits that differ, so this is true when the wrap state is switched
  // on or off, not when it is merely set.
  const bool breaks = ((b.state ^ state) & ToolbarButtonState::Wrap) != 0;
  b.state = state;
  // A check or an enabled state leaves every button where it is.
  if (breaks) {
    controls::Layout(toolbar, *s);
  } else {
    controls::Repaint(toolbar);
  }
  return true;
}

bool GetToolbarButtonRect(WindowHandle toolbar, std::uintptr_t command, Rect* rect) {
  Bar* s = controls::ToolbarOf(toolbar);
  const int index = s ? controls::IndexOfCommand(*s, command) : -1;
  if (index < 0 || !rect) return false;
  // The rectangle is in the toolbar's client coordinates, and a toolbar not laid out yet gets its
  // layout first.
  if (s->rects.size() != s->buttons.size()) controls::Layout(toolbar, *s);
  *rect = s->rects[static_cast<std::size_t>(index)];
  return true;
}

}  // namespace platform::ui
