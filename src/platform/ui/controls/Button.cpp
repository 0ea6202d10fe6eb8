// The button control: push buttons, auto check boxes, auto radio buttons and
// push-like check boxes (toggles).
#include <algorithm>

#include "platform/gdi/Text.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Painting.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/ControlProcedures.h"
#include "platform/ui/controls/Controls.h"

namespace platform::ui {

namespace controls {
namespace {

// PaintButton and GetButtonIdealSize both use this gap, so the drawn label fits the ideal width.
constexpr Dip kLabelGap{4};  // between a box and its label

// One state serves every kind of button. The kind is not kept here but read from the window style
// at each use.
struct ButtonState : ControlState {
  static constexpr const char* kClass = kButtonClass;
  void Paint(WindowHandle window) override;
  LResult Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) override;
  // Losing the focus forgets a held space, so a key up that arrives later finds spaceDown false
  // and does not click. It relies on `focused` already holding the new value.
  void FocusChanged(WindowHandle) override {
    if (!focused) spaceDown = false;
  }

  // A click leaves Unchecked or Checked here; Indeterminate comes from SetButtonCheck.
  CheckState check = CheckState::Unchecked;
  bool tracking = false;  // a left press is being followed
  bool inside = false;    // ... and the pointer is over the button
  bool spaceDown = false;
};

std::uint32_t KindOf(WindowHandle button) { return GetWindowStyle(button) & ButtonStyle::KindMask; }
// Decides the look and the ideal size, not the behaviour: a check box with PushLike is drawn as a
// push face, yet Click still toggles it by its kind.
bool IsPushLike(WindowHandle button) {
  const std::uint32_t style = GetWindowStyle(button);
  return (style & ButtonStyle::KindMask) == ButtonStyle::PushButton || (style & ButtonStyle::PushLike);
}

ButtonState* ButtonOf(WindowHandle window) { return ControlOf<ButtonState>(window); }

// Changes the check first and tells the parent last, so a Command handler that asks GetButtonCheck
// gets the new value.
void Click(WindowHandle button, ButtonState& state) {
  const std::uint32_t kind = KindOf(button);
  const WindowHandle parent = GetParent(button);
  if (kind == ButtonStyle::AutoCheckBox) {
    // Indeterminate goes to Unchecked, as Unchecked alone becomes Checked.
    state.check = state.check == CheckState::Unchecked ? CheckState::Checked : CheckState::Unchecked;
    Repaint(button);
  } else if (kind == ButtonStyle::AutoRadioButton) {
    // The auto radio buttons under one parent are one group.
    for (WindowHandle sibling : GetChildren(parent)) {
      if (sibling == button || KindOf(sibling) != ButtonStyle::AutoRadioButton) continue;
      // The style bits do not prove that a sibling is a button, so one without a button state is
      // passed over.
      if (ButtonState* other = ButtonOf(sibling); other && other->check != CheckState::Unchecked) {
        other->check = CheckState::Unchecked;
        Repaint(sibling);
      }
    }
    state.check = CheckState::Checked;
    Repaint(button);
  }
  if (parent == kNoWindow) return;
  // The id is cut to its low 16 bits: 0x12345 arrives as 0x2345.
  SendMessage(parent, Message::Command,
              MakeCommandParam(kButtonClicked, static_cast<std::uint16_t>(GetControlId(button) & 0xFFFF)),
              static_cast<LParam>(button));
}

// The label's block centred in the rectangle.
Rect Centred(const Rect& area, Size label) {
  // A label larger than the area starts at its near edge instead of before it: in an area from 0
  // to 100, a width of 40 starts at 30 and a width of 120 at 0.
  const int left = area.left + std::max(0, (area.Width() - label.width) / 2);
  const int top = area.top + std::max(0, (area.Height() - label.height) / 2);
  return {left, top, std::max(left, area.right), std::max(top, area.bottom)};
}

void PaintButton(WindowHandle button, const ButtonState& state);

void ButtonState::Paint(WindowHandle window) { PaintButton(window, *this); }

void PaintButton(WindowHandle button, const ButtonState& state) {
  ControlPaint paint(button);
  DeviceContext* dc = paint.Context();
  if (!dc) return;
  const Rect client = paint.Client();
  const bool disabled = !IsWindowEnabled(button);
  // Dragging the pointer off the button raises it while the press is still followed; dragging back
  // lowers it again.
  const bool pushed = (state.tracking && state.inside) || state.spaceDown;
  const std::string label = GetWindowText(button);
  const bool multiLine = GetWindowStyle(button) & ButtonStyle::MultiLine;
  const gdi::ObjectHandle brush =
      AskControlColor(button, Message::ControlColorButton, dc, SystemColor::ButtonText, SystemColor::ButtonFace);
  FillWithBrushOr(dc, client, brush, SystemColor::ButtonFace);
  const FaceState look = disabled ? FaceState::Disabled : pushed ? FaceState::Pressed : FaceState::Normal;
  if (IsPushLike(button)) {
    // The face keeps the face colour whatever the parent answered.
    const bool down =
        pushed || (state.check == CheckState::Checked && (GetWindowStyle(button) & ButtonStyle::PushLike));
    DrawPushFace(dc, client, disabled ? FaceState::Disabled : down ? FaceState::Pressed : FaceState::Normal);
    const int edge = GetMetric(Metric::EdgeWidth);
    Rect area{client.left + 2 * edge, client.top + 2 * edge, client.right - 2 * edge, client.bottom - 2 * edge};
    const std::uint32_t format = multiLine ? gdi::TextFormat::WordBreak : 0;
    // Measured with the same wrapping as it is drawn with, or the centring would use the wrong
    // height.
    const Size size = MeasureMnemonicLabel(FindControlState(button)->font, label, multiLine ? area.Width() : 0);
    Rect at = Centred(area, size);
    if (down) at = at.Offset(1, 1);
    DrawMnemonicLabel(dc, label, at, format, disabled);
    if (state.focused) DrawFocusMark(dc, {client.left + 3, client.top + 3, client.right - 3, client.bottom - 3});
    return;
  }
  const Rect box{0, (client.Height() - kCheckBoxSize) / 2, kCheckBoxSize, 0};
  if (KindOf(button) == ButtonStyle::AutoRadioButton) {
    // A radio box knows just checked or not, so Indeterminate is drawn as unchecked; a check box
    // gets the full value.
    DrawRadioBox(dc, box, state.check == CheckState::Checked, look);
  } else {
    DrawCheckBox(dc, box, static_cast<int>(state.check), look);
  }
  const int left = kCheckBoxSize + kLabelGap;
  const Size size = MeasureMnemonicLabel(FindControlState(button)->font, label, 0);
  const int top = std::max(0, (client.Height() - size.height) / 2);
  DrawMnemonicLabel(dc, label, {left, top, std::max(left, client.right), client.bottom}, 0, disabled);
  if (state.focused) {
    DrawFocusMark(dc, Rect{left - 1, top - 1, left + size.width + 1, top + size.height + 1}.Intersect(client));
  }
}

LResult ButtonState::Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  switch (message) {
    case Message::LeftButtonDown:
    // The second press of a double click counts as a press of its own, so two fast clicks toggle a
    // check box twice.
    case Message::LeftButtonDoubleClick:
      SetFocus(window);
      // With the capture, moves and the release reach this button even when the pointer has left
      // it.
      SetCapture(window);
      tracking = true;
      inside = true;
      Repaint(window);
      return 0;
    case Message::MouseMove: {
      if (!tracking) return 0;
      const bool held = wParam & MouseKey::Left;
      const bool now = held && ClientContains(window, lParam);
      // The left button went up without a message here: the press ends with no click, and a late
      // LeftButtonUp returns early.
      if (!held) tracking = false;
      if (now != inside) {
        inside = now;
        Repaint(window);
      }
      return 0;
    }
    case Message::LeftButtonUp: {
      if (!tracking) return 0;
      // The place of the release decides, not `inside`, which dates from the last move.
      const bool clicked = ClientContains(window, lParam);
      // The press is over before the capture goes and the parent hears of the click, so messages
      // handled meanwhile do not find it still followed.
      tracking = false;
      inside = false;
      if (GetCapture() == window) ReleaseCapture();
      Repaint(window);
      if (clicked) Click(window, *this);
      return 0;
    }
    case Message::KeyDown:
      // Key repeats carry WasDown and are skipped, so holding space gives one click, on release.
      if (wParam == Key::Space && !(lParam & KeyParam::WasDown)) {
        spaceDown = true;
        Repaint(window);
      }
      return 0;
    case Message::KeyUp:
      // A space pressed elsewhere and released here does not click.
      if (wParam == Key::Space && spaceDown) {
        spaceDown = false;
        Repaint(window);
        Click(window, *this);
      }
      return 0;
    default:
      return DefaultWindowProcedure(window, message, wParam, lParam);
  }
}

}  // namespace

LResult ButtonProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  return ControlProcedure<ButtonState>(window, message, wParam, lParam);
}

}  // namespace controls

// Sends no Command and leaves the siblings alone: checking one radio button this way does not
// uncheck the others.
bool SetButtonCheck(WindowHandle button, CheckState check) {
  controls::ButtonState* state = controls::ButtonOf(button);
  if (!state) return false;
  if (check != CheckState::Unchecked && check != CheckState::Checked && check != CheckState::Indeterminate) {
    return false;
  }
  if (state->check != check) {
    state->check = check;
    controls::Repaint(button);
  }
  return true;
}

// A window that is no button also answers Unchecked.
CheckState GetButtonCheck(WindowHandle button) {
  controls::ButtonState* state = controls::ButtonOf(button);
  return state ? state->check : CheckState::Unchecked;
}

Size GetButtonIdealSize(WindowHandle button) {
  controls::ButtonState* state = controls::ButtonOf(button);
  if (!state) return {};
  const Size label = controls::MeasureMnemonicLabel(state->font, GetWindowText(button), 0);
  if (controls::IsPushLike(button)) {
    // With both edges at 2, a 50 by 13 label gives 62 by 21; PaintButton takes 4 off each side,
    // which leaves 54 by 13 for the label.
    return {label.width + 6 * GetMetric(Metric::EdgeWidth), label.height + 4 * GetMetric(Metric::EdgeHeight)};
  }
  return {controls::kCheckBoxSize + controls::kLabelGap + label.width,
          std::max<int>(controls::kCheckBoxSize, label.height)};
}

}  // namespace platform::ui
