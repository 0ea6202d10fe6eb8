#pragma once
// The colour and file dialogs of the GUI namespace over the platform's
// dialogs: each call blocks until the user answers and tells whether the
// user confirmed; the choice goes into the namespace's selections, which
// scripts read afterwards. The paths of a confirmed file dialog are granted
// to the file system while a script host exists.
#include <array>
#include <cstdint>

#include "base/Array.h"
#include "base/Types.h"
#include "model/MemberTable.h"
#include "model/value/Color.h"
#include "plugins/gui/enum/GUIEnums.h"

namespace platform::ui {
struct FileDialogRecord;
}

namespace GUI {

// The colour chosen last, the colour dialog's initial one: opaque white at
// start; the same colour in floats.
extern Root::Color g_ColorDialogSelection;
extern Root::ColorHDR g_ColorDialogSelectionHDR;
// The paths chosen in the last confirmed file dialog ("/"-separated); its
// first element is the next file dialog's initial file. Empty at start.
extern TAV::Array<String> g_FileDialogSelection;
// The colour dialog's 16 custom colours (red lowest), black at start; they
// stay from one dialog to the next for the run.
extern std::array<std::uint32_t, 16> s_CustomColors;

// The colour dialog on the current selection; confirmed, the selection
// becomes the chosen colour, opaque. The flags change nothing. Off the GUI
// thread a fatal stop.
bool Func_ShowColorDialog(Enum_ColorDialogFlags flags = {});
// The open and save dialogs. The filter is "description|pattern|..."; the
// index counts from 1 (0 is the first filter); the save dialog completes a
// name without extension with the extension of the default-extension source
// ("image.png" or "*.png" give "png"). They open on the selection's first
// path and empty it; confirmed, the selection holds the chosen paths, which
// are granted to the file system when a script host exists. Off the GUI
// thread a fatal stop.
bool Func_ShowOpenFileDialog(const String& title, Enum_FileDialogFlags flags, const String& filter,
                             int32_t filterIndex);
bool Func_ShowSaveFileDialog(const String& title, Enum_FileDialogFlags flags, const String& filter,
                             int32_t filterIndex, const String& defaultExtensionSource);

// The record of either file dialog (the open dialog with an empty
// default-extension source); consumes the selection's first path.
platform::ui::FileDialogRecord PrepareFileDialog(const String& title, Enum_FileDialogFlags flags,
                                                 const String& filter, int32_t filterIndex,
                                                 const String& defaultExtensionSource);
// The chosen paths of a confirmed dialog's record, in the dialog's order.
TAV::Array<String> ReadFileDialogSelection(Enum_FileDialogFlags flags, const platform::ui::FileDialogRecord& record);

// clang-format off
#define GUI_DIALOG_MEMBERS(X, C)                                                                        \
  X(C, ARRAY, FileDialogSelection, String, global, TAV::kUnlinked)                                      \
  X(C, BIND, FileDialogSelection, TAV::Field<&g_FileDialogSelection>)                                   \
  X(C, BIND, ShowOpenFileDialog, (TAV::Function<&Func_ShowOpenFileDialog, TAV::Literal{"Open"}, 0,      \
                                                TAV::Literal{"All Files (*.*)|*.*"}, 0>))               \
  X(C, BIND, ShowSaveFileDialog, (TAV::Function<&Func_ShowSaveFileDialog, TAV::Literal{"Save"}, 0,      \
                                                TAV::Literal{"All Files (*.*)|*.*"}, 0, TAV::Literal{""}>)) \
  X(C, BIND, ColorDialogSelection, TAV::Field<&g_ColorDialogSelection>)                                 \
  X(C, BIND, ColorDialogSelectionHDR, TAV::Field<&g_ColorDialogSelectionHDR>)                           \
  X(C, BIND, ShowColorDialog, (TAV::Function<&Func_ShowColorDialog, 0>))
// clang-format on
TAV_DECLARE_MEMBERS(GUI_DIALOG_MEMBERS)

}  // namespace GUI
