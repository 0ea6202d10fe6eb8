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
#include <vector>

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
inline constexpr std::uint32_t InvalidFileName = 0x3002;  // the initial file's folder cannot be shown
}  // namespace CommonDialogErrorCode
// The error code of the last dialog that was not confirmed: 0 for a cancel.
std::uint32_t CommonDialogError();

// The open and save dialogs: the title; the shown folder as an editable
// path (Enter goes to a typed folder); its entries, the folders first with
// "..", then the files matching the chosen filter, by name, none starting
// with "."; the filter list; the file name field; OK and Cancel. A double
// click (or Enter) on a folder enters it, on a file chooses it. Paths are
// POSIX paths; the process's working folder never changes.
namespace FileDialogFlag {
inline constexpr std::uint32_t OverwritePrompt = 0x2;  // the save dialog asks before replacing a file
inline constexpr std::uint32_t HideReadOnly = 0x4;     // accepted: there is no read-only box
inline constexpr std::uint32_t NoChangeDir = 0x8;      // accepted: the working folder never changes
inline constexpr std::uint32_t AllowMultiSelect = 0x200;  // the open dialog chooses several files
inline constexpr std::uint32_t PathMustExist = 0x800;     // a name's folder must exist
inline constexpr std::uint32_t FileMustExist = 0x1000;    // the open dialog's files must exist
inline constexpr std::uint32_t Explorer = 0x80000;        // accepted: the only look
inline constexpr std::uint32_t LongNames = 0x200000;      // accepted: names are never shortened
}  // namespace FileDialogFlag
struct FileFilter {
  std::string description;
  std::string pattern;  // patterns with * and ?, several separated by ";"; case is ignored
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};
struct FileDialogRecord {
  std::string title;
  std::vector<FileFilter> filters;  // none: every file shows
  int filterIndex = 0;              // from 1; 0 (and one past the list) is the first
  std::string defaultExtension;     // appended (after a ".") to a typed name without one
  std::uint32_t flags = 0;          // FileDialogFlag
  // In: the initial file (its folder is shown first; relative to the working
  // folder; none: the working folder). Confirmed: the chosen file's absolute,
  // lexically normal path; with several files chosen, their folder.
  std::string file;
  // Confirmed with several files: their names in the folder `file`, in the
  // order chosen; else empty.
  std::vector<std::string> names = {};
};
// True when confirmed. Otherwise the record stays and CommonDialogError()
// tells a cancel (0) from a failure: not the GUI thread (Initialization) or
// an initial folder that cannot be shown (InvalidFileName).
bool GetOpenFileName(FileDialogRecord& record);
bool GetSaveFileName(FileDialogRecord& record);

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

struct FileDialogRequest {
  WindowHandle dialog;  // open and shown while the answerer runs
  bool save = false;
  std::string title;
  std::vector<FileFilter> filters;
  int filterIndex = 0;
  std::string initialFile;
  std::string defaultExtension;
  std::uint32_t flags = 0;
};
// Confirmed, as a user would: the folder typed into the path field first
// (none: the shown one), then the names typed or chosen (several only where
// multiple selection is on, else the first) and OK, which completes and
// checks them as it does for a user; a check that fails keeps the dialog open.
struct FileDialogAnswer {
  bool confirmed = false;
  std::string folder;
  std::vector<std::string> names;
};

// For tests: answers every box as it opens. A message-box answerer answers a
// button, or DialogAnswer::None to leave the box open to the input it gave
// (injected keys), which the modal loop then delivers.
struct DialogAnswerer {
  std::function<int(const MessageBoxRequest&)> messageBox = {};
  // An answer, or none to leave the dialog to the input the answerer gave.
  std::function<std::optional<ColorDialogAnswer>(const ColorDialogRequest&)> colorDialog = {};
  std::function<std::optional<FileDialogAnswer>(const FileDialogRequest&)> fileDialog = {};
};
// An empty answerer removes it.
void SetDialogAnswerer(DialogAnswerer answerer);
// Whether a message box shown now would answer itself unseen: there is no
// display (the headless backend) and no answerer.
bool MessageBoxesGoUnseen();

}  // namespace platform::ui
