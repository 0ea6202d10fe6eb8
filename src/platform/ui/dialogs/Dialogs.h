#pragma once
// Modal boxes built from the layer's own windows and controls. While one is
// open the layer's modal loop keeps the application's windows painted and
// their posted messages flowing; the toolkit's idle step does not run. A
// test answerer answers each one as it opens, as a user would; without one
// the headless backend answers at once (so runs with no display never wait)
// and the X backend waits for the user.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Types.h"

namespace platform::ui {

// Message box kinds: the buttons (low bits), the icon, and task-modal.
namespace MessageBoxType {
inline constexpr std::uint32_t Ok = 0x0;
inline constexpr std::uint32_t OkCancel = 0x1;
inline constexpr std::uint32_t YesNo = 0x4;
inline constexpr std::uint32_t ButtonsMask = 0xF;
inline constexpr std::uint32_t IconError = 0x10;
inline constexpr std::uint32_t IconQuestion = 0x20;
inline constexpr std::uint32_t IconWarning = 0x30;
inline constexpr std::uint32_t IconInformation = 0x40;
inline constexpr std::uint32_t IconMask = 0xF0;
// Every enabled top-level window of the thread is disabled while the box is open.
inline constexpr std::uint32_t TaskModal = 0x2000;
}  // namespace MessageBoxType
// A box's answer: the button; 0 when the box could not be shown or a quit
// message ended it.
namespace DialogAnswer {
inline constexpr int None = 0;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace DialogAnswer

// Shows a message box: the caption, the text wrapped to a maximum width, the
// icon and the buttons, the first of them the default with the focus (Enter
// answers the focused button, Tab and the arrows move between them; Escape
// answers Cancel where offered, OK on an OK-only box and nothing on a Yes/No
// box). Centred on the owner (disabled while the box is open, enabled and
// active again after), else on the desktop.
int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption, std::uint32_t type);

// What a box asked, as its answerer sees it.
struct MessageBoxRequest {
  WindowHandle box;  // open and shown while the answerer runs
  WindowHandle owner;
  std::string caption;
  std::string text;
  std::uint32_t icon = 0;     // MessageBoxType::Icon...
  std::uint32_t buttons = 0;  // MessageBoxType::Ok, OkCancel or YesNo
  bool taskModal = false;
};

// The colour dialog: basic swatches, the 16 custom colours (read from and,
// when confirmed, written back into the caller's array), red, green and blue
// fields (0-255), a preview, "Add to Custom Colors" (the next custom slot),
// OK and Cancel, on the initial colour. Colours are packed red | green << 8 |
// blue << 16. It has no owner.
namespace ColorDialogFlag {
inline constexpr std::uint32_t RgbInit = 0x1;   // start on the record's colour (else black)
inline constexpr std::uint32_t FullOpen = 0x2;  // the custom part (fields, preview, add) shown
inline constexpr std::uint32_t AnyColor = 0x100;
}  // namespace ColorDialogFlag
struct ColorDialogRecord {
  std::uint32_t color = 0;                // the initial colour, and the chosen one when confirmed
  std::uint32_t* customColors = nullptr;  // 16 colours
  std::uint32_t flags = 0;
};
// True when confirmed. Otherwise CommonDialogError() tells a cancel (0) from
// a failure (no custom colours, not the GUI thread).
bool ChooseColor(ColorDialogRecord& record);
namespace CommonDialogErrorCode {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t Initialization = 0x2;
}  // namespace CommonDialogErrorCode
std::uint32_t CommonDialogError();

struct ColorDialogRequest {
  WindowHandle dialog;  // open and shown while the answerer runs
  std::uint32_t color = 0;
  std::array<std::uint32_t, 16> customColors{};
  std::uint32_t flags = 0;
};
struct ColorDialogAnswer {
  bool confirmed = false;
  std::uint32_t color = 0;
  std::array<std::uint32_t, 16> customColors{};
};

// For tests: answers every box as it opens. A message-box answerer answers a
// button, or DialogAnswer::None to leave the box open to the input it gave
// (injected keys), which the modal loop then delivers.
struct DialogAnswerer {
  std::function<int(const MessageBoxRequest&)> messageBox = {};
  // An answer, or none to leave the dialog to the input the answerer gave.
  std::function<std::optional<ColorDialogAnswer>(const ColorDialogRequest&)> colorDialog = {};
};
// An empty answerer removes it.
void SetDialogAnswerer(DialogAnswerer answerer);

}  // namespace platform::ui
