// The colour dialog: a captioned top-level window of the layer's own class
// that draws the basic and custom swatches and the preview itself, with
// edit fields for the channels and push buttons, run by the layer's modal
// loop. Its controls are hooked for the dialog's keys: Enter answers the
// focused button (OK elsewhere), Escape cancels, Tab moves.
#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Queue.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DialogState.h"

namespace platform::ui {

namespace {

// ChooseColor registers this class and creates its window from it, which is what routes the
// dialog's messages to ColorProcedure.
constexpr const char* kColorClass = "TavColorDialog";
constexpr Dip kMargin{8};
constexpr Dip kCellWidth{24};
constexpr Dip kCellHeight{22};
constexpr int kColumns = 8;
constexpr int kBasicRows = 6;
// The custom rows start below the six basic ones: 8 + 6 * 22 + 12 = 152 at 96 DPI. CustomCell
// depends on this distance from kMargin.
constexpr Dip kCustomTop = kMargin + kBasicRows * kCellHeight + Dip{12};
constexpr Dip kLeftWidth = 2 * kMargin + kColumns * kCellWidth;
constexpr Dip kRightLeft = kLeftWidth + kMargin;
// Leaves room for two custom rows, enough for the 16 slots at eight to a row: 152 + 44 + 12 = 208.
constexpr Dip kButtonTop = kCustomTop + 2 * kCellHeight + Dip{12};
constexpr Dip kPreviewBottom = kMargin + Dip{50};
// A box of the dialog, its edges given at 96 DPI.
Rect Box(Dip left, Dip top, Dip right, Dip bottom) { return {left, top, right, bottom}; }
Rect Preview() { return Box(kRightLeft, kMargin, kRightLeft + Dip{100}, kPreviewBottom); }

// The channel ids must stay consecutive and in red, green, blue order: Build adds the channel
// number to kRed, and TakeField subtracts kRed to get the field's index and bit shift.
enum ControlId : std::uintptr_t { kOk = 1, kCancel = 2, kAdd = 3, kRed = 10, kGreen = 11, kBlue = 12 };

// Red lies in the lowest byte, so Rgb(255, 128, 0) is 0x0080FF and channel n starts at bit 8 * n.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }

// Six rows of eight: light tints, the pure hues, darker shades, and greys.
constexpr std::array<std::uint32_t, kColumns* kBasicRows> kBasic = {
    Rgb(255, 128, 128), Rgb(255, 255, 128), Rgb(128, 255, 128), Rgb(0, 255, 128),   Rgb(128, 255, 255),
    Rgb(0, 128, 255),   Rgb(255, 128, 192), Rgb(255, 128, 255), Rgb(255, 0, 0),     Rgb(255, 255, 0),
    Rgb(128, 255, 0),   Rgb(0, 255, 64),    Rgb(0, 255, 255),   Rgb(0, 128, 192),   Rgb(128, 128, 192),
    Rgb(255, 0, 255),   Rgb(128, 64, 64),   Rgb(255, 128, 64),  Rgb(0, 255, 0),     Rgb(0, 128, 128),
    Rgb(0, 64, 128),    Rgb(128, 128, 255), Rgb(128, 0, 64),    Rgb(255, 0, 128),   Rgb(128, 0, 0),
    Rgb(255, 128, 0),   Rgb(0, 128, 0),     Rgb(0, 128, 64),    Rgb(0, 0, 255),     Rgb(0, 0, 160),
    Rgb(128, 0, 128),   Rgb(128, 0, 255),   Rgb(64, 0, 0),      Rgb(128, 64, 0),    Rgb(0, 64, 0),
    Rgb(0, 64, 64),     Rgb(0, 0, 128),     Rgb(0, 0, 64),      Rgb(64, 0, 64),     Rgb(64, 0, 128),
    Rgb(0, 0, 0),       Rgb(128, 128, 0),   Rgb(128, 128, 64),  Rgb(128, 128, 128), Rgb(64, 128, 128),
    Rgb(192, 192, 192), Rgb(64, 0, 64),     Rgb(255, 255, 255),
};

// The state of one open dialog, living on ChooseColor's stack. The colour is the single source:
// swatch presses and field edits write it, and the preview and the chosen mark are drawn from it.
// The caller's record is written only after a confirmed close.
struct OpenDialog : detail::ControlDialog {
  bool full = false;
  std::uint32_t color = 0;
  std::array<std::uint32_t, 16> custom{};
  // Starts at 0 for each dialog, so the first colour added after opening replaces the first custom
  // slot.
  std::size_t nextCustom = 0;
  std::array<WindowHandle, 3> fields{};  // red, green, blue
  bool updating = false;                 // the fields are being set from the colour
};

// Cells run row by row. Index 10 is column 2, row 1, so at 96 DPI it starts at 56, 30. Four units
// are left free to the right and below, which separates the cells and gives the focus mark room.
Rect BasicCell(std::size_t index) {
  const int column = static_cast<int>(index) % kColumns;
  const int row = static_cast<int>(index) / kColumns;
  const Dip x = kMargin + column * kCellWidth;
  const Dip y = kMargin + row * kCellHeight;
  return Box(x, y, x + kCellWidth - Dip{4}, y + kCellHeight - Dip{4});
}
// The same grid moved down by 144 at 96 DPI, so painting and hit testing share one layout.
Rect CustomCell(std::size_t index) { return BasicCell(index).Offset(0, kCustomTop - kMargin); }

// Shows the colour in the fields (without taking their changes back) and the preview.
void ShowColor(OpenDialog& dialog) {
  dialog.updating = true;
  for (int channel = 0; channel < 3; ++channel) {
    // Shifts each channel down in turn: 0x0080FF fills the fields with 255, 128 and 0.
    const std::uint32_t value = (dialog.color >> (8 * channel)) & 0xFF;
    SetWindowText(dialog.fields[static_cast<std::size_t>(channel)], std::to_string(value));
  }
  dialog.updating = false;
  // No erase is needed, as Paint fills the whole client area itself.
  InvalidateRect(dialog.window, nullptr, false);
}

// A field's text as its channel: the leading digits, at most 255; a field
// without digits counts as 0. A field that held more than 255 or more than
// digits (a paste) shows the value taken.
void TakeField(OpenDialog& dialog, std::uintptr_t id) {
  // Setting a field's text makes it report a change; those made by ShowColor or by the correction
  // below must not be taken as typing.
  if (dialog.updating) return;
  const WindowHandle field = dialog.fields[id - kRed];
  const std::string text = GetWindowText(field);
  unsigned value = 0;
  // Leaves value untouched when there are no digits or the number does not fit, so the first case
  // stays 0 and the second is told by its error code and set to 255.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) value = 255;
  value = std::min(value, 255u);
  // Rewrites the field only when its text is not what was taken: "300" becomes "255" and "12a"
  // becomes "12". An empty field parses to its end, so it stays empty while counting as 0 and the
  // user can clear it to type anew.
  if (value == 255 ? text != "255" : end != text.data() + text.size()) {
    const std::string shown = std::to_string(value);
    dialog.updating = true;
    SetWindowText(field, shown);
    // Puts the caret after the new text, so typing goes on at the end.
    SetEditSelection(field, static_cast<int>(shown.size()), static_cast<int>(shown.size()));
    dialog.updating = false;
  }
  const int shift = 8 * static_cast<int>(id - kRed);
  // Clears this channel's eight bits before setting them, leaving the other two alone: for green
  // the shift is 8 and the mask keeps red and blue.
  dialog.color = (dialog.color & ~(0xFFu << shift)) | (value << shift);
  InvalidateRect(dialog.window, nullptr, false);
}

// "Add to Custom Colors": the colour goes into the next custom slot, round.
void AddCustom(OpenDialog& dialog) {
  dialog.custom[dialog.nextCustom] = dialog.color;
  // Wraps after the last slot: with 16 slots, 15 is followed by 0, and older entries are
  // overwritten in turn.
  dialog.nextCustom = (dialog.nextCustom + 1) % dialog.custom.size();
  InvalidateRect(dialog.window, nullptr, false);
}

bool IsField(const OpenDialog& dialog, WindowHandle control) {
  return std::find(dialog.fields.begin(), dialog.fields.end(), control) != dialog.fields.end();
}

// A channel field takes digits only, at most three of them.
bool RefusedInField(const OpenDialog& dialog, WindowHandle control, WParam code) {
  // Control characters pass, so Backspace and the edit field's own shortcuts keep working.
  if (!IsField(dialog, control) || code < 0x20 || code == 0x7F) return false;
  if (code < '0' || code > '9') return true;
  int from = 0;
  int to = 0;
  GetEditSelection(control, &from, &to);
  // The selection is subtracted because the typed digit replaces it: a full "123" with one digit
  // selected still accepts another. Pasted text does not come through here digit by digit, so
  // TakeField corrects it afterwards.
  return GetWindowText(control).size() - static_cast<std::size_t>(to - from) >= 3;
}

// The dialog's keys on its controls.
bool DialogKeys(WindowHandle control, Message message, WParam wParam, LParam) {
  // Only key presses and characters concern the dialog. For anything else the result is false, and
  // HookedProcedure passes the message on to the control's own procedure.
  const bool key = message == Message::KeyDown;
  OpenDialog* dialog = key || message == Message::Char ? detail::OpenDialogOf<OpenDialog>(GetParent(control)) : nullptr;
  if (!dialog) return false;
  if (!key) return RefusedInField(*dialog, control, wParam);
  switch (static_cast<int>(wParam)) {
    case Key::Return: {
      // The focused control decides: Cancel and the add button act as themselves, while OK and the
      // three fields confirm the dialog.
      const std::uintptr_t id = GetControlId(control);
      if (id == kCancel) {
        dialog->Finish(false);
      } else if (id == kAdd) {
        AddCustom(*dialog);
      } else {
        dialog->Finish(true);
      }
      return true;
    }
    default: {
      if (!detail::TakeCommonKey(*dialog, control, static_cast<int>(wParam))) return false;
      // A field entered by Tab has its text selected, to be typed over.
      const WindowHandle focus = GetFocus();
      // The focus is read after TakeCommonKey has moved it, so this is the field entered, not the
      // one left. The selection also lets RefusedInField accept a digit in a field that already
      // holds three.
      if (static_cast<int>(wParam) == Key::Tab && IsField(*dialog, focus)) SetEditSelection(focus, 0, -1);
      return true;
    }
  }
}

// The outline comes from whichever pen the caller has selected; Paint selects the black one for
// its whole run.
void DrawSwatch(DeviceContext* dc, const Rect& cell, std::uint32_t color, bool chosen) {
  const gdi::ObjectHandle brush = gdi::CreateSolidBrush(color);
  const gdi::ObjectHandle old = gdi::SelectObject(dc, brush);
  gdi::Rectangle(dc, cell);
  // The old brush goes back first, since a brush must not be deleted while it is selected into a
  // context.
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(brush);
  if (!chosen) return;
  const int around = Dip{2};
  gdi::DrawFocusRect(dc, {cell.left - around, cell.top - around, cell.right + around, cell.bottom + around});
}

void Paint(WindowHandle window, OpenDialog& dialog) {
  controls::ControlPaint paint(window);
  DeviceContext* dc = paint.Context();
  if (!dc) return;
  gdi::FillRect(dc, paint.Client(), gdi::GetSystemColorBrush(static_cast<int>(SystemColor::ButtonFace)));
  const gdi::ObjectHandle oldPen = gdi::SelectObject(dc, gdi::GetStockObject(gdi::StockObject::BlackPen));
  // Marks by value, not by the cell pressed. A colour typed into the fields is marked too if the
  // table has it, and Rgb(64, 0, 64), which stands there twice, shows two marks.
  for (std::size_t i = 0; i < kBasic.size(); ++i) DrawSwatch(dc, BasicCell(i), kBasic[i], kBasic[i] == dialog.color);
  for (std::size_t i = 0; i < dialog.custom.size(); ++i) {
    DrawSwatch(dc, CustomCell(i), dialog.custom[i], false);
  }
  if (dialog.full) DrawSwatch(dc, Preview(), dialog.color, false);
  gdi::SelectObject(dc, oldPen);
}

LResult ColorProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  OpenDialog* dialog = detail::OpenDialogOf<OpenDialog>(window);
  // The dialog joins the open list only after CreateWindow has returned, so messages sent during
  // creation get the default treatment.
  if (!dialog) return DefaultWindowProcedure(window, message, wParam, lParam);
  switch (message) {
    case Message::Command:
      switch (LowWord(wParam)) {
        case kOk:
          dialog->Finish(true);
          break;
        case kCancel:
          dialog->Finish(false);
          break;
        case kAdd:
          AddCustom(*dialog);
          break;
        case kRed:
        case kGreen:
        case kBlue:
          // Other notifications from the fields, such as focus changes, leave the colour alone.
          if (HighWord(wParam) == kEditChange) TakeField(*dialog, LowWord(wParam));
          break;
        default:
          break;
      }
      return 0;
    case Message::LeftButtonDown: {
      const Point at = controls::PointOf(lParam);
      // Needs no early exit: the cells do not overlap, so at most one matches. A press outside
      // them keeps the colour and merely refreshes the fields.
      for (std::size_t i = 0; i < kBasic.size(); ++i) {
        if (controls::Contains(BasicCell(i), at)) dialog->color = kBasic[i];
      }
      for (std::size_t i = 0; i < dialog->custom.size(); ++i) {
        if (controls::Contains(CustomCell(i), at)) dialog->color = dialog->custom[i];
      }
      ShowColor(*dialog);
      return 0;
    }
    case Message::Paint:
      Paint(window, *dialog);
      return 0;
    default:
      if (const std::optional<LResult> taken = detail::TakeCommonMessage(*dialog, message)) return *taken;
      return DefaultWindowProcedure(window, message, wParam, lParam);
  }
}

WindowHandle AddControl(OpenDialog& dialog, const char* className, std::string_view text, std::uint32_t style,
                        const Rect& rect, std::uintptr_t id) {
  return detail::AddDialogControl(dialog, &DialogKeys, className, text, style, rect, id);
}

// Builds the dialog's controls; the custom part only when fully open.
bool Build(OpenDialog& dialog) {
  // Without FullOpen the right-hand controls are still created, only not visible. ShowColor can
  // then fill the fields either way, and Tab passes over them because MoveFocusAmong skips hidden
  // controls.
  const std::uint32_t right = dialog.full ? Style::Visible : 0;
  static constexpr const char* kLabels[] = {"Red:", "Green:", "Blue:"};
  for (int channel = 0; channel < 3; ++channel) {
    // Rows 28 apart: at 96 DPI the fields start at 70, 98 and 126, and the last ends at 148, just
    // above the add button at 152.
    const Dip y = kPreviewBottom + Dip{12} + channel * Dip{28};
    AddControl(dialog, kStaticClass, kLabels[channel], right,
               Box(kRightLeft, y + Dip{3}, kRightLeft + Dip{44}, y + Dip{21}), 0);
    const WindowHandle field = AddControl(dialog, kEditClass, "", right | Style::Border,
                                          Box(kRightLeft + Dip{48}, y, kRightLeft + Dip{98}, y + Dip{22}),
                                          kRed + static_cast<std::uintptr_t>(channel));
    if (field == kNoWindow) return false;
    dialog.fields[static_cast<std::size_t>(channel)] = field;
  }
  constexpr Dip kButtonHeight{23};
  // The order of creation is the Tab order: the fields, then this button, OK and Cancel. The chain
  // stops at the first control that cannot be created, and ChooseColor then reports an
  // initialization error.
  return AddControl(dialog, kButtonClass, "Add to Custom Colors", right,
                    Box(kRightLeft, kCustomTop, kRightLeft + Dip{150}, kCustomTop + kButtonHeight),
                    kAdd) != kNoWindow &&
         AddControl(dialog, kButtonClass, "OK", Style::Visible,
                    Box(kMargin, kButtonTop, kMargin + Dip{75}, kButtonTop + kButtonHeight), kOk) != kNoWindow &&
         AddControl(dialog, kButtonClass, "Cancel", Style::Visible,
                    Box(kMargin + Dip{83}, kButtonTop, kMargin + Dip{158}, kButtonTop + kButtonHeight),
                    kCancel) != kNoWindow;
}

}  // namespace

// Runs the whole dialog and returns once it is answered or its run ends. The caller's customColors
// must point to 16 entries, which are read at the start and written back on OK.
bool ChooseColor(ColorDialogRecord& record) {
  // Cleared first so that a caller can tell the two kinds of false apart: a cancel leaves None, a
  // dialog that could not open leaves Initialization.
  detail::SetDialogError(CommonDialogErrorCode::None);
  if (!IsGuiThread() || record.customColors == nullptr) {
    detail::SetDialogError(CommonDialogErrorCode::Initialization);
    return false;
  }
  RegisterWindowClass({kColorClass, 0, &ColorProcedure});
  OpenDialog dialog;
  dialog.full = (record.flags & ColorDialogFlag::FullOpen) != 0;
  // Keeps the three channel bytes only; without RgbInit the dialog starts at black.
  dialog.color = (record.flags & ColorDialogFlag::RgbInit) ? record.color & 0xFFFFFF : 0;
  std::copy_n(record.customColors, dialog.custom.size(), dialog.custom.begin());
  // The wanted client size grown by caption and border. At 96 DPI the client is 239 high and 208
  // wide, or 374 when fully open.
  const Rect frame = AdjustWindowRect(
      Box(Dip{0}, Dip{0}, dialog.full ? kRightLeft + Dip{158} : kLeftWidth, kButtonTop + Dip{23} + kMargin),
      Style::Caption | Style::SystemMenu, 0);
  const Rect screen = GetWindowRect(GetDesktopWindow());
  dialog.window =
      CreateWindow(ExStyle::Dialog, kColorClass, "Color", Style::Caption | Style::SystemMenu,
                   screen.left + (screen.Width() - frame.Width()) / 2,
                   screen.top + (screen.Height() - frame.Height()) / 2, frame.Width(), frame.Height(), kNoWindow, 0);
  // Must come before Build, since the window procedure and the key hook find their state through
  // this list. It holds a pointer to a local, so the entry has to be removed before returning.
  detail::OpenDialogs<OpenDialog>().push_back(&dialog);
  if (dialog.window != kNoWindow && Build(dialog)) {
    ShowColor(dialog);
    ShowWindow(dialog.window, ShowCommand::ShowNormal);
    // The first red field when fully open, otherwise OK, as the hidden controls come earlier in
    // the list.
    const auto first = std::find_if(dialog.controls.begin(), dialog.controls.end(), IsWindowVisible);
    if (first != dialog.controls.end()) SetFocus(*first);
    const auto& answerer = detail::TheDialogAnswerer().colorDialog;
    // A registered answerer may settle the dialog in the user's place. If it gives no answer, the
    // dialog stays open and RunDialog carries on.
    if (answerer) {
      if (const std::optional<ColorDialogAnswer> answer =
              answerer({dialog.window, dialog.color, dialog.custom, record.flags})) {
        dialog.Finish(answer->confirmed);
        dialog.color = answer->color & 0xFFFFFF;
        dialog.custom = answer->customColors;
      }
    } else if (CurrentBackend() == BackendKind::Headless) {
      // No one can choose with no display: a cancel, at once.
      dialog.Finish(false);
    }
    detail::RunDialog(dialog.window, [&] { return dialog.done; });
  } else {
    detail::SetDialogError(CommonDialogErrorCode::Initialization);
  }
  // Removed before the window is destroyed, so messages sent during destruction no longer reach
  // this state.
  std::erase(detail::OpenDialogs<OpenDialog>(), &dialog);
  DestroyWindow(dialog.window);
  // On a cancel the record stays as it was, so colours added to the custom slots in this dialog
  // are dropped as well.
  if (!dialog.confirmed) return false;
  record.color = dialog.color;
  std::copy(dialog.custom.begin(), dialog.custom.end(), record.customColors);
  return true;
}

}  // namespace platform::ui
