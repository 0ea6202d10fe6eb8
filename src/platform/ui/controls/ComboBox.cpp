// The combo box: a field (the layer's edit field as a child, or a read-only
// field drawn by the combo box) with an arrow, and a drop-down list: the
// layer's list box as a never-activating top-level window below the field,
// made with the combo box, which keeps the items and the selection. While it
// is open the combo box holds the capture, so a press anywhere reaches it.
// Only the user's choices and edits notify the creation parent.
#include <algorithm>
#include <string>

#include "platform/gdi/Text.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/ControlProcedures.h"
#include "platform/ui/controls/Controls.h"

namespace platform::ui {

namespace controls {
namespace {

constexpr Dip kEdgeWidth{2};    // the sunken frame
constexpr int kDropItems = 8;   // the drop-down shows at most this many items at once
constexpr Dip kTextMargin{2};   // the read-only field's text from its edge

struct ComboBoxState : ControlState {
  static constexpr const char* kClass = kComboBoxClass;
  void Paint(WindowHandle window) override;
  LResult Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) override;
  void TextSet(WindowHandle window) override;
  void FocusChanged(WindowHandle window) override;

  WindowHandle field;  // the editable form's edit field
  WindowHandle list;   // the drop-down
  bool dropped = false;
  // While dropped: the current item (the list highlights the one under the
  // pointer) and the list's scroll bar while a press on it lasts.
  int chosen = -1;
  WindowHandle pressedBar;
  bool programmatic = false;  // the combo box itself changes the field's text
};

ComboBoxState* ComboOf(WindowHandle window) { return ControlOf<ComboBoxState>(window); }

bool IsListForm(WindowHandle combo) { return (GetWindowStyle(combo) & ComboBoxStyle::DropDownList) != 0; }

Rect Inner(WindowHandle combo) {
  const Rect client = GetClientRect(combo);
  return {client.left + kEdgeWidth, client.top + kEdgeWidth,
          std::max(client.left + kEdgeWidth, client.right - kEdgeWidth),
          std::max(client.top + kEdgeWidth, client.bottom - kEdgeWidth)};
}
Rect ArrowRect(WindowHandle combo) {
  const Rect inner = Inner(combo);
  return {std::max(inner.left, inner.right - ScrollBarWidth()), inner.top, inner.right, inner.bottom};
}
Rect FieldRect(WindowHandle combo) {
  const Rect inner = Inner(combo);
  return {inner.left, inner.top, ArrowRect(combo).left, inner.bottom};
}

std::string ItemText(const ComboBoxState& s, int index) {
  std::string text;
  GetListBoxText(s.list, index, &text);
  return text;
}

// The field shows the current item's text (the read-only form keeps it as
// the window text too).
void ShowCurrent(WindowHandle combo, ComboBoxState& s) {
  const int current = GetListBoxCurrentSelection(s.list);
  const std::string text = current >= 0 ? ItemText(s, current) : std::string();
  if (s.field != kNoWindow) {
    s.programmatic = true;
    SetWindowText(s.field, text);
    s.programmatic = false;
    SetEditSelection(s.field, 0, -1);
  } else {
    StoreWindowText(combo, text);
  }
  Repaint(combo);
}

// The program's changes of the items may take the current item away.
void ItemsChanged(WindowHandle combo, ComboBoxState& s) {
  if (IsListForm(combo)) ShowCurrent(combo, s);
  Repaint(combo);
}

int ItemHeight(WindowHandle list) {
  FontContext measure(list);
  return std::max(1, gdi::GetTextMetrics(measure.Context()).height);
}

// The current item: while the list is open, the one it had or was chosen since.
int Current(const ComboBoxState& s) { return s.dropped ? s.chosen : GetListBoxCurrentSelection(s.list); }

void Close(WindowHandle combo, ComboBoxState& s) {
  if (!s.dropped) return;
  s.dropped = false;
  s.pressedBar = kNoWindow;
  // The highlight the pointer moved goes back to the current item.
  if (GetListBoxCurrentSelection(s.list) != s.chosen) SetListBoxCurrentSelection(s.list, s.chosen);
  ShowWindow(s.list, ShowCommand::Hide);
  if (GetCapture() == combo) ReleaseCapture();
  Repaint(combo);
}

void Open(WindowHandle combo, ComboBoxState& s) {
  if (s.dropped || !IsWindow(s.list)) return;
  // The list follows the combo box wherever the toolkit put it.
  WindowHandle root = combo;
  while (GetParent(root) != kNoWindow) root = GetParent(root);
  SetOwner(s.list, root);
  std::uint32_t style = GetWindowStyle(s.list) & ~ListBoxStyle::DisableNoScroll;
  if (GetWindowStyle(combo) & ComboBoxStyle::DisableNoScroll) style |= ListBoxStyle::DisableNoScroll;
  SetWindowStyle(s.list, style);
  const Rect frame = GetWindowRect(combo);
  const int shown = std::clamp(GetListBoxCount(s.list), 1, kDropItems);
  // The items, the list's own one-pixel border and its window frame.
  const int height =
      AdjustWindowRect({0, 0, 0, shown * ItemHeight(s.list) + 2}, GetWindowStyle(s.list), GetWindowExStyle(s.list))
          .Height();
  int y = frame.bottom;
  if (y + height > GetMetric(Metric::ScreenHeight) && frame.top - height >= 0) y = frame.top - height;
  SetWindowPosition(s.list, InsertAfter::Topmost, frame.left, y, frame.Width(), height, PositionFlag::NoActivate);
  const int current = GetListBoxCurrentSelection(s.list);
  if (current >= 0) SetListBoxCurrentSelection(s.list, current);  // scrolled into view
  ShowWindow(s.list, ShowCommand::ShowNoActivate);
  s.dropped = true;
  s.chosen = current;
  SetCapture(combo);
  Repaint(combo);
}

// The user made the item current: the field shows it and the creation parent hears of it.
void UserSelects(WindowHandle combo, ComboBoxState& s, int index) {
  if (index < 0 || index >= GetListBoxCount(s.list) || index == Current(s)) return;
  SetListBoxCurrentSelection(s.list, index);
  s.chosen = index;
  ShowCurrent(combo, s);
  NotifyCreationParent(combo, kComboBoxSelectionChange);
}

// The keys of the field (or of the read-only form): true when taken.
bool ComboKey(WindowHandle combo, ComboBoxState& s, int key, bool alt) {
  if (alt) {
    if (key != Key::Down && key != Key::Up) return false;
    s.dropped ? Close(combo, s) : Open(combo, s);
    return true;
  }
  switch (key) {
    case Key::F4:
      s.dropped ? Close(combo, s) : Open(combo, s);
      return true;
    case Key::Up:
    case Key::Down: {
      const int current = GetListBoxCurrentSelection(s.list);
      const int next = current < 0 ? 0 : current + (key == Key::Down ? 1 : -1);
      UserSelects(combo, s, std::clamp(next, 0, std::max(0, GetListBoxCount(s.list) - 1)));
      return true;
    }
    case Key::Return:
    case Key::Escape:
      if (!s.dropped) return false;
      Close(combo, s);
      return true;
    default:
      return false;
  }
}

// The drop-down's scroll bar under the point of the combo box's client area, if any.
WindowHandle BarAt(const ComboBoxState& s, Point screen) {
  for (WindowHandle part : GetChildren(s.list)) {
    if (IsWindowVisible(part) && Contains(GetWindowRect(part), screen)) return part;
  }
  return kNoWindow;
}

// A pointer message of the combo box (which holds the capture) as the window would get it.
void Forward(WindowHandle combo, WindowHandle to, Message message, WParam wParam, Point client) {
  const Point screen = ClientToScreen(combo, client);
  const Point origin = ClientToScreen(to, {0, 0});
  SendMessage(to, message, wParam, MakePointParam(screen.x - origin.x, screen.y - origin.y));
}

// A press while the drop-down is open: on an item it chooses it; on the
// list's scroll bar it scrolls as a press on the bar does; anywhere else it
// closes the list without a choice.
void PressWhileOpen(WindowHandle combo, ComboBoxState& s, Message message, WParam wParam, Point client) {
  const Point screen = ClientToScreen(combo, client);
  const Rect list = GetWindowRect(s.list);
  if (Contains(list, screen)) {
    if (const WindowHandle bar = BarAt(s, screen); bar != kNoWindow) {
      if (message != Message::LeftButtonDown && message != Message::LeftButtonDoubleClick) return;
      // The bar takes the capture for its press; the combo box keeps it and passes the press on.
      s.pressedBar = bar;
      Forward(combo, bar, message, wParam, client);
      SetCapture(combo);
      return;
    }
    const Point inList = {screen.x - list.left, screen.y - list.top};
    const std::uint32_t hit = ListBoxItemFromPoint(s.list, inList);
    Close(combo, s);
    if (HighWord(hit) == 0) UserSelects(combo, s, LowWord(hit));
    return;
  }
  Close(combo, s);
}

// The pointer over the open list highlights the item under it, as in a list box.
void Hover(ComboBoxState& s, Point screen) {
  const Rect list = GetWindowRect(s.list);
  if (!Contains(list, screen) || BarAt(s, screen) != kNoWindow) return;
  const std::uint32_t hit = ListBoxItemFromPoint(s.list, {screen.x - list.left, screen.y - list.top});
  if (HighWord(hit) == 0 && static_cast<int>(LowWord(hit)) != GetListBoxCurrentSelection(s.list)) {
    SetListBoxCurrentSelection(s.list, LowWord(hit));
  }
}

void Layout(WindowHandle combo, ComboBoxState& s) {
  if (!IsWindow(s.field)) return;
  const Rect field = FieldRect(combo);
  SetWindowPosition(s.field, kNoWindow, field.left + 1, field.top + 1, std::max(0, field.Width() - 2),
                    std::max(0, field.Height() - 2), PositionFlag::NoZOrder | PositionFlag::NoActivate);
}

LResult FieldProcedure(WindowHandle field, Message message, WParam wParam, LParam lParam) {
  const WindowHandle combo = GetParent(field);
  ComboBoxState* s = ComboOf(combo);
  if (s && s->field == field) {
    switch (message) {
      case Message::KeyDown:
        if (ComboKey(combo, *s, static_cast<int>(wParam), false)) return 0;
        break;
      case Message::SystemKeyDown:
        if (ComboKey(combo, *s, static_cast<int>(wParam), (lParam & KeyParam::AltHeld) != 0)) return 0;
        break;
      case Message::KillFocus:
        Close(combo, *s);
        break;
      default:
        break;
    }
  }
  return EditProcedure(field, message, wParam, lParam);
}

void ComboBoxState::TextSet(WindowHandle combo) {
  if (field == kNoWindow) {
    // The read-only field shows only the current item.
    ShowCurrent(combo, *this);
    return;
  }
  programmatic = true;
  SetWindowText(field, GetWindowText(combo));
  programmatic = false;
}

void ComboBoxState::FocusChanged(WindowHandle combo) {
  if (!focused) Close(combo, *this);
}

void ComboBoxState::Paint(WindowHandle combo) {
  ControlPaint paint(combo);
  DeviceContext* dc = paint.Context();
  if (!dc) return;
  const Rect client = paint.Client();
  const bool disabled = !IsWindowEnabled(combo);
  gdi::FillRect(dc, client,
                gdi::GetSystemColorBrush(static_cast<int>(disabled ? SystemColor::ButtonFace : SystemColor::Window)));
  DrawFrame(dc, client, SystemColor::ButtonShadow, SystemColor::ButtonHighlight);
  DrawFrame(dc, {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1}, SystemColor::DarkShadow3D,
            SystemColor::ButtonFace);
  const Rect arrow = ArrowRect(combo);
  DrawPushFace(dc, arrow, dropped ? FaceState::Pressed : FaceState::Normal);
  DrawArrowGlyph(dc, dropped ? arrow.Offset(1, 1) : arrow, Direction::Down, disabled);
  if (field != kNoWindow) return;
  const Rect box = FieldRect(combo);
  const Rect mark{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  const bool highlighted = focused && !dropped && !disabled;
  if (highlighted) gdi::FillRect(dc, mark, gdi::GetSystemColorBrush(static_cast<int>(SystemColor::Highlight)));
  gdi::SetBackgroundMode(dc, gdi::BackgroundMode::Transparent);
  gdi::SetTextColor(dc, SystemColorRef(disabled      ? SystemColor::GrayText
                                       : highlighted ? SystemColor::HighlightText
                                                     : SystemColor::WindowText));
  Rect text{box.left + kTextMargin, box.top + (box.Height() - ItemHeight(combo)) / 2, box.right - kTextMargin,
            box.bottom};
  gdi::DrawText(dc, GetWindowText(combo), &text, gdi::TextFormat::EndEllipsis | gdi::TextFormat::FontLine);
  if (highlighted) DrawFocusMark(dc, mark);
}

LResult ComboBoxState::Handle(WindowHandle combo, Message message, WParam wParam, LParam lParam) {
  switch (message) {
    case Message::Create: {
      const auto* info = reinterpret_cast<const CreateInfo*>(lParam);
      list = CreateWindow(ExStyle::NoActivate | ExStyle::Topmost | ExStyle::ToolWindow, kListBoxClass, "",
                          Style::Popup | Style::Border | Style::VerticalScroll, 0, 0, 0, 0, combo, GetControlId(combo));
      if (!(info->style & ComboBoxStyle::DropDownList)) {
        field = CreateWindow(0, kEditClass, info->text, Style::Child | Style::Visible | EditStyle::AutoHorizontalScroll,
                             0, 0, 0, 0, combo, GetControlId(combo));
        SetWindowProcedure(field, &FieldProcedure);
        Layout(combo, *this);
      } else {
        StoreWindowText(combo, "");
      }
      return list == kNoWindow ? -1 : 0;
    }
    case Message::Destroy:
      DestroyWindow(list);
      return 0;
    case Message::Size:
      Layout(combo, *this);
      return 0;
    case Message::SetFocus:
      // The editable form's focus is its field's.
      if (field != kNoWindow) SetFocus(field);
      return 0;
    case Message::Command:
      // The field's changes: the user's are edit changes of the combo box.
      if (static_cast<WindowHandle>(lParam) == field && field != kNoWindow && HighWord(wParam) == kEditChange) {
        StoreWindowText(combo, GetWindowText(field));
        if (!programmatic) NotifyCreationParent(combo, kComboBoxEditChange);
      }
      return 0;
    case Message::ControlColorEdit:
    case Message::ControlColorStatic:
      // The field asks what the combo box's parent answers.
      return GetParent(combo) == kNoWindow ? 0 : SendMessage(GetParent(combo), message, wParam, lParam);
    case Message::LeftButtonDown:
    case Message::LeftButtonDoubleClick:
    case Message::RightButtonDown:
    case Message::MiddleButtonDown: {
      const Point point = PointOf(lParam);
      if (dropped) {
        PressWhileOpen(combo, *this, message, wParam, point);
        return 0;
      }
      if (message == Message::RightButtonDown || message == Message::MiddleButtonDown) return 0;
      SetFocus(field != kNoWindow ? field : combo);
      if (field == kNoWindow || Contains(ArrowRect(combo), point)) Open(combo, *this);
      return 0;
    }
    case Message::MouseMove:
      if (!dropped) return 0;
      if (pressedBar != kNoWindow) {
        Forward(combo, pressedBar, message, wParam, PointOf(lParam));
      } else {
        Hover(*this, ClientToScreen(combo, PointOf(lParam)));
      }
      return 0;
    case Message::LeftButtonUp:
      if (pressedBar != kNoWindow) {
        const WindowHandle bar = pressedBar;
        pressedBar = kNoWindow;
        Forward(combo, bar, message, wParam, PointOf(lParam));
      }
      return 0;
    case Message::KeyDown:
    case Message::SystemKeyDown:
      if (ComboKey(combo, *this, static_cast<int>(wParam),
                   message == Message::SystemKeyDown && (lParam & KeyParam::AltHeld) != 0)) {
        return 0;
      }
      return DefaultWindowProcedure(combo, message, wParam, lParam);
    default:
      return DefaultWindowProcedure(combo, message, wParam, lParam);
  }
}

}  // namespace

LResult ComboBoxProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  ComboBoxState* s = ComboOf(window);
  // The parts take the combo box's font.
  if (message == Message::SetFont && s) {
    if (s->field != kNoWindow) SendMessage(s->field, message, wParam, lParam);
    SendMessage(s->list, message, wParam, 0);
  }
  if (message == Message::SetFocus && s && s->field != kNoWindow) return s->Handle(window, message, wParam, lParam);
  return ControlProcedure<ComboBoxState>(window, message, wParam, lParam);
}

}  // namespace controls

using Combo = controls::ComboBoxState;

// Each item operation is the list box's on the drop-down; a change of the
// items may change what the field shows.
#define TAV_COMBO_ITEM_OPERATION(Result, Verb, Noun, Parameters, Arguments, ChangesItems) \
  Result Verb##ComboBox##Noun Parameters {                                                \
    const WindowHandle combo = target;                                                    \
    Combo* s = controls::ComboOf(combo);                                                  \
    target = s ? s->list : kNoWindow;                                                     \
    const Result answer = Verb##ListBox##Noun Arguments;                                  \
    if (s && (ChangesItems)) controls::ItemsChanged(combo, *s);                           \
    return answer;                                                                        \
  }
TAV_ITEM_OPERATIONS(TAV_COMBO_ITEM_OPERATION)
#undef TAV_COMBO_ITEM_OPERATION

int SetComboBoxCurrentSelection(WindowHandle combo, int index) {
  Combo* s = controls::ComboOf(combo);
  if (!s) return kComboBoxError;
  const int answer = SetListBoxCurrentSelection(s->list, index);
  if (answer != kComboBoxError || index == -1) {
    s->chosen = GetListBoxCurrentSelection(s->list);
    controls::ShowCurrent(combo, *s);
  }
  return answer;
}

int GetComboBoxCurrentSelection(WindowHandle combo) {
  Combo* s = controls::ComboOf(combo);
  return s ? controls::Current(*s) : kComboBoxError;
}

ComboBoxParts GetComboBoxParts(WindowHandle combo) {
  Combo* s = controls::ComboOf(combo);
  return s ? ComboBoxParts{s->field, s->list} : ComboBoxParts{};
}

}  // namespace platform::ui
