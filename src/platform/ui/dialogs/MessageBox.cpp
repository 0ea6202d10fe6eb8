// The message box: a captioned top-level window of the layer's own class
// with a picture of its icon kind, the wrapped text and push buttons, run by
// the layer's modal loop. The buttons are hooked for the box's keys
// (Enter, Escape, Tab and the arrows), which the button class leaves alone.
#include <algorithm>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputState.h"
#include "platform/ui/Key.h"
#include "platform/ui/Queue.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DialogState.h"

namespace platform::ui {

namespace {

constexpr const char* kBoxClass = "TavMessageBox";
constexpr Dip kMargin{12};
constexpr Dip kIconSize{32};
constexpr Dip kMaxTextWidth{400};
constexpr Dip kButtonWidth{75};
constexpr Dip kButtonHeight{23};
constexpr Dip kButtonGap{6};

struct OpenBox {
  WindowHandle window;
  std::uint32_t type = 0;
  std::string text;
  Rect textRect;
  std::vector<WindowHandle> buttons;
  WindowHandle focused;  // the button that had the focus when the box was left for another window
  int answer = DialogAnswer::None;
};

struct ButtonRow {
  int answer;
  const char* label;
};
std::vector<ButtonRow> ButtonsOf(std::uint32_t type) {
  switch (type & MessageBoxType::ButtonsMask) {
    case MessageBoxType::OkCancel:
      return {{DialogAnswer::Ok, "OK"}, {DialogAnswer::Cancel, "Cancel"}};
    case MessageBoxType::YesNo:
      return {{DialogAnswer::Yes, "Yes"}, {DialogAnswer::No, "No"}};
    default:
      return {{DialogAnswer::Ok, "OK"}};
  }
}

// Escape and the close command: Cancel where offered, OK on an OK-only box,
// nothing on a Yes/No box (which offers no way out but an answer).
int EscapeAnswer(std::uint32_t type) {
  switch (type & MessageBoxType::ButtonsMask) {
    case MessageBoxType::OkCancel:
      return DialogAnswer::Cancel;
    case MessageBoxType::YesNo:
      return DialogAnswer::None;
    default:
      return DialogAnswer::Ok;
  }
}

void Answer(OpenBox& box, int answer) {
  if (box.answer == DialogAnswer::None) box.answer = answer;
}

// Return and Escape wherever the box's keys go: Return answers the focused
// button (the default, the first, when none of them has the focus), Escape
// as the close box does.
bool AnswerKey(OpenBox& box, WindowHandle button, int key) {
  switch (key) {
    case Key::Return:
      Answer(box, static_cast<int>(GetControlId(button != kNoWindow ? button : box.buttons.front())));
      return true;
    case Key::Escape:
      if (const int answer = EscapeAnswer(box.type)) Answer(box, answer);
      return true;
    default:
      return false;
  }
}

// The box's keys on its buttons.
bool BoxKeys(WindowHandle button, Message message, WParam wParam, LParam) {
  OpenBox* box = message == Message::KeyDown ? detail::OpenDialogOf<OpenBox>(GetParent(button)) : nullptr;
  if (!box) return false;
  if (AnswerKey(*box, button, static_cast<int>(wParam))) return true;
  switch (static_cast<int>(wParam)) {
    case Key::Tab:
      detail::MoveFocusAmong(box->buttons, button, (GetKeyState(Key::Shift) & KeyHeld) ? -1 : 1);
      return true;
    case Key::Left:
    case Key::Up:
      detail::MoveFocusAmong(box->buttons, button, -1);
      return true;
    case Key::Right:
    case Key::Down:
      detail::MoveFocusAmong(box->buttons, button, 1);
      return true;
    default:
      return false;
  }
}

// The icon kinds as small pictures of our own: a disc or a triangle in the
// kind's colour with a sign on it.
void DrawIcon(DeviceContext* dc, std::uint32_t icon, const Rect& box) {
  struct Look {
    std::uint32_t icon;
    gdi::ColorRef fill;
    gdi::ColorRef sign;
    const char* text;
  };
  static constexpr Look kLooks[] = {
      {MessageBoxType::IconError, gdi::MakeColorRef(204, 0, 0), gdi::MakeColorRef(255, 255, 255), "X"},
      {MessageBoxType::IconQuestion, gdi::MakeColorRef(0, 64, 192), gdi::MakeColorRef(255, 255, 255), "?"},
      {MessageBoxType::IconWarning, gdi::MakeColorRef(255, 204, 0), gdi::MakeColorRef(0, 0, 0), "!"},
      {MessageBoxType::IconInformation, gdi::MakeColorRef(0, 64, 192), gdi::MakeColorRef(255, 255, 255), "i"},
  };
  const auto look = std::find_if(std::begin(kLooks), std::end(kLooks), [&](const Look& l) { return l.icon == icon; });
  if (look == std::end(kLooks)) return;
  const gdi::ObjectHandle brush = gdi::CreateSolidBrush(look->fill);
  const gdi::ObjectHandle pen = gdi::CreatePen(1, gdi::MakeColorRef(0, 0, 0));
  const gdi::ObjectHandle oldBrush = gdi::SelectObject(dc, brush);
  const gdi::ObjectHandle oldPen = gdi::SelectObject(dc, pen);
  if (icon == MessageBoxType::IconWarning) {
    const Point corners[] = {
        {box.left + box.Width() / 2, box.top + 1}, {box.right - 1, box.bottom - 2}, {box.left, box.bottom - 2}};
    gdi::Polygon(dc, corners, 3);
  } else {
    gdi::Ellipse(dc, box);
  }
  gdi::SelectObject(dc, oldPen);
  gdi::SelectObject(dc, oldBrush);
  gdi::DeleteObject(pen);
  gdi::DeleteObject(brush);
  Size size;
  gdi::GetTextExtentExPoint(dc, look->text, 0, nullptr, nullptr, &size);
  Rect sign{box.left + (box.Width() - size.width) / 2, box.top + (box.Height() - size.height) / 2 + 2, box.right,
            box.bottom};
  gdi::SetBackgroundMode(dc, gdi::BackgroundMode::Transparent);
  gdi::SetTextColor(dc, look->sign);
  gdi::DrawText(dc, look->text, &sign, 0);
}

LResult BoxProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  OpenBox* box = detail::OpenDialogOf<OpenBox>(window);
  switch (message) {
    case Message::Command:
      if (box) Answer(*box, LowWord(wParam));
      return 0;
    case Message::Close:
      // The close box and Alt+F4 answer as Escape does; the loop destroys the box.
      if (box) AnswerKey(*box, kNoWindow, Key::Escape);
      return 0;
    case Message::Activate:
      // Left for another window, the box keeps which button had the focus,
      // and gives it back when it is active again: its keys go on working.
      if (box && !box->buttons.empty()) {
        if (LowWord(wParam) == static_cast<std::uint16_t>(Activation::Inactive)) {
          const WindowHandle focus = GetFocus();
          if (std::find(box->buttons.begin(), box->buttons.end(), focus) != box->buttons.end()) box->focused = focus;
        } else {
          SetFocus(IsWindow(box->focused) ? box->focused : box->buttons.front());
        }
        return 0;
      }
      return DefaultWindowProcedure(window, message, wParam, lParam);
    case Message::KeyDown:
      // The box itself has the focus only when none of its buttons could take it.
      if (box && !box->buttons.empty() && AnswerKey(*box, kNoWindow, static_cast<int>(wParam))) return 0;
      return DefaultWindowProcedure(window, message, wParam, lParam);
    case Message::EraseBackground:
      return 1;
    case Message::Paint: {
      controls::ControlPaint paint(window);
      DeviceContext* dc = paint.Context();
      if (!dc || !box) return 0;
      gdi::FillRect(dc, paint.Client(), gdi::GetSystemColorBrush(static_cast<int>(SystemColor::ButtonFace)));
      DrawIcon(dc, box->type & MessageBoxType::IconMask, {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize});
      Rect text = box->textRect;
      gdi::SetBackgroundMode(dc, gdi::BackgroundMode::Transparent);
      gdi::SetTextColor(dc, controls::SystemColorRef(SystemColor::WindowText));
      gdi::DrawText(dc, box->text, &text, gdi::TextFormat::WordBreak);
      return 0;
    }
    default:
      return DefaultWindowProcedure(window, message, wParam, lParam);
  }
}

// Lays the box out around its text and buttons and centres it on the owner
// (else the desktop).
void Layout(OpenBox& box, WindowHandle owner, std::size_t buttons) {
  Rect text{0, 0, kMaxTextWidth, 0};
  {
    controls::FontContext font(box.window);
    gdi::DrawText(font.Context(), box.text, &text, gdi::TextFormat::WordBreak | gdi::TextFormat::CalculateRect);
  }
  const bool icon = (box.type & MessageBoxType::IconMask) != 0;
  const int textLeft = icon ? kMargin * 2 + kIconSize : kMargin;
  const int top = kMargin + std::max(icon ? kIconSize : 0, text.Height());
  box.textRect = {textLeft, kMargin, textLeft + text.Width(), kMargin + text.Height()};
  const int row = static_cast<int>(buttons) * kButtonWidth + (static_cast<int>(buttons) - 1) * kButtonGap;
  const int width = std::max(textLeft + text.Width() + kMargin, row + 2 * kMargin);
  const int height = top + kMargin + kButtonHeight + kMargin;
  const Rect frame = AdjustWindowRect({0, 0, width, height}, GetWindowStyle(box.window), 0);
  const Rect around = owner != kNoWindow ? GetWindowRect(owner) : GetWindowRect(GetDesktopWindow());
  SetWindowPosition(box.window, kNoWindow, around.left + (around.Width() - frame.Width()) / 2,
                    around.top + (around.Height() - frame.Height()) / 2, frame.Width(), frame.Height(),
                    PositionFlag::NoZOrder);
  int x = (width - row) / 2;
  for (WindowHandle button : box.buttons) {
    SetWindowPosition(button, kNoWindow, x, top + kMargin, kButtonWidth, kButtonHeight, PositionFlag::NoZOrder);
    x += kButtonWidth + kButtonGap;
  }
}

// The windows a box disables: its owner, or for a task-modal box every
// enabled top-level window; they are enabled again after.
std::vector<WindowHandle> Disable(WindowHandle owner, bool taskModal) {
  std::vector<WindowHandle> disabled;
  const std::vector<WindowHandle> candidates = taskModal ? GetTopLevelWindows() : std::vector<WindowHandle>{owner};
  for (WindowHandle window : candidates) {
    if (window != kNoWindow && IsWindowEnabled(window)) {
      EnableWindow(window, false);
      disabled.push_back(window);
    }
  }
  return disabled;
}

}  // namespace

int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption, std::uint32_t type) {
  if (!IsGuiThread() || (owner != kNoWindow && !IsWindow(owner))) {
    return DialogAnswer::None;
  }
  RegisterWindowClass({kBoxClass, 0, &BoxProcedure});
  const bool taskModal = (type & MessageBoxType::TaskModal) != 0;
  const WindowHandle previous = GetActiveWindow();
  std::vector<WindowHandle> disabled = Disable(owner, taskModal);

  OpenBox box;
  box.type = type;
  box.text = std::string(text);
  box.window =
      CreateWindow(ExStyle::Dialog, kBoxClass, caption, Style::Caption | Style::SystemMenu, 0, 0, 100, 100, owner, 0);
  const std::vector<ButtonRow> rows = ButtonsOf(type);
  for (const ButtonRow& row : rows) {
    const WindowHandle button =
        CreateWindow(0, kButtonClass, row.label, Style::Child | Style::Visible, 0, 0, kButtonWidth, kButtonHeight,
                     box.window, static_cast<std::uintptr_t>(row.answer));
    if (button == kNoWindow) continue;
    detail::HookDialogControl(button, &BoxKeys);
    box.buttons.push_back(button);
  }
  detail::OpenDialogs<OpenBox>().push_back(&box);
  if (box.window != kNoWindow && box.buttons.size() == rows.size()) {
    Layout(box, owner, rows.size());
    ShowWindow(box.window, ShowCommand::ShowNormal);
    SetFocus(box.buttons.front());
    const MessageBoxRequest request{box.window,
                                    owner,
                                    std::string(caption),
                                    box.text,
                                    type & MessageBoxType::IconMask,
                                    type & MessageBoxType::ButtonsMask,
                                    taskModal};
    if (detail::TheDialogAnswerer().messageBox) {
      Answer(box, detail::TheDialogAnswerer().messageBox(request));
    } else if (CurrentBackend() == BackendKind::Headless) {
      // No one can answer a box with no display: its default button answers at once.
      Answer(box, rows.front().answer);
    }
    if (box.answer == DialogAnswer::None) {
      RunModalLoop([&] { return box.answer != DialogAnswer::None || !IsWindow(box.window); });
    }
  }
  std::erase(detail::OpenDialogs<OpenBox>(), &box);
  // Enabled before the box goes, so that its owner becomes active again.
  for (WindowHandle window : disabled) EnableWindow(window, true);
  DestroyWindow(box.window);
  if (owner == kNoWindow && IsWindow(previous) && GetActiveWindow() != previous) {
    detail::ActivateTopLevel(previous, Activation::Active);
  }
  return box.answer;
}

}  // namespace platform::ui
