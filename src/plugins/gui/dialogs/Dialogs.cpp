/*
 * Shows the modal colour, open and save dialogs and turns their answers into the namespace's
 * selections. Both file dialogs take one path: a record is prepared from the arguments and the old
 * selection, the platform dialog fills it in, and a confirmed record is read back as paths. The
 * selections are input as well as output, so what a script stores there decides where the next
 * dialog starts. A cancelled file dialog leaves its selection empty, a cancelled colour dialog
 * leaves the colour alone.
 */
#include "plugins/gui/dialogs/Dialogs.h"

#include <string>
#include <vector>

#include "base/Log.h"
#include "engine/lua/Engine.h"
#include "model/ArrayAccessors.h"
#include "model/filesystem/Filesystem.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "platform/ui/Backend.h"
#include "platform/ui/dialogs/Dialogs.h"

namespace GUI {

TAV_DEFINE_NAMESPACE_MEMBERS(GUI_DIALOG_MEMBERS)

namespace {

namespace ui = platform::ui;

// The common dialogs run on the GUI thread only.
void RequireGuiThread() {
  if (!ui::IsGuiThread()) TAV::FailedAssertion("IsGUIThread(TRUE)");
}

// "description|pattern|description|pattern...": a description without a
// pattern, and everything from an empty description on, names no filter.
std::vector<ui::FileFilter> SplitFilters(const String& filter) {
  std::vector<String> parts;
  size_t start = 0;
  // The <= lets a trailing separator yield a last empty part: "a|b|" gives "a", "b" and "". An
  // empty filter gives no parts.
  while (start <= filter.size() && !filter.empty()) {
    size_t end = filter.find('|', start);
    if (end == String::npos) end = filter.size();
    parts.push_back(filter.substr(start, end - start));
    start = end + 1;
  }
  std::vector<ui::FileFilter> filters;
  for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) filters.push_back({parts[i], parts[i + 1]});
  return filters;
}

bool ShowFileDialog(bool save, const String& title, Enum_FileDialogFlags flags, const String& filter,
                    int32_t filterIndex, const String& defaultExtensionSource) {
  // Empties the selection before the dialog opens, which is why cancelling does not bring the old
  // paths back.
  ui::FileDialogRecord record = PrepareFileDialog(title, flags, filter, filterIndex, defaultExtensionSource);
  const bool confirmed = save ? ui::GetSaveFileName(record) : ui::GetOpenFileName(record);
  // Set before the answer is looked at, since a cancelled dialog kept the run waiting just as
  // long.
  Root::SystemInfo::Set_ResetEventTimer(true);
  if (!confirmed) {
    ui::CommonDialogError();
    return false;
  }
  auto paths = ReadFileDialogSelection(flags, record);
  // Granted from the dialog's own answer, never from the selection that
  // scripts may write, and only for scripts' sake.
  if (TAV::gEngine) {
    for (const String& path : paths) Root::GrantPath(path);
  }
  // Moved only after the grants, which read the same list.
  g_FileDialogSelection = std::move(paths);
  return true;
}

}  // namespace

bool Func_ShowColorDialog(Enum_ColorDialogFlags) {
  RequireGuiThread();
  ui::ColorDialogRecord record;
  // The mask drops alpha, leaving red in the lowest byte: opaque red 0xFF0000FF becomes 0x0000FF.
  record.color = g_ColorDialogSelection.Get_ABGR() & 0xFFFFFF;
  record.customColors = s_CustomColors.data();
  record.flags = ui::ColorDialogFlag::RgbInit | ui::ColorDialogFlag::FullOpen | ui::ColorDialogFlag::AnyColor;
  const bool confirmed = ui::ChooseColor(record);
  Root::SystemInfo::Set_ResetEventTimer(true);
  if (!confirmed) {
    TAV::Log(0, TAV::Level::Trace,
             "ChooseColor = false, CommDlgExtendedError = " + std::to_string(ui::CommonDialogError()));
    return false;
  }
  // Each cast keeps the low byte of the shifted value: 0x0080FF gives red 255, green 128, blue 0.
  g_ColorDialogSelection = Root::Color(static_cast<uint8_t>(record.color), static_cast<uint8_t>(record.color >> 8),
                                       static_cast<uint8_t>(record.color >> 16), 255);
  g_ColorDialogSelectionHDR = Root::ColorHDR(g_ColorDialogSelection);
  TAV::Log(0, TAV::Level::Trace, "ChooseColor = true");
  return true;
}

bool Func_ShowOpenFileDialog(const String& title, Enum_FileDialogFlags flags, const String& filter,
                             int32_t filterIndex) {
  return ShowFileDialog(false, title, flags, filter, filterIndex, String());
}

bool Func_ShowSaveFileDialog(const String& title, Enum_FileDialogFlags flags, const String& filter,
                             int32_t filterIndex, const String& defaultExtensionSource) {
  return ShowFileDialog(true, title, flags, filter, filterIndex, defaultExtensionSource);
}

ui::FileDialogRecord PrepareFileDialog(const String& title, Enum_FileDialogFlags flags, const String& filter,
                                       int32_t filterIndex, const String& defaultExtensionSource) {
  RequireGuiThread();
  ui::FileDialogRecord record;
  record.filters = SplitFilters(filter);
  record.title = title;
  record.defaultExtension =
      Root::Text::Func_TrimLeft(Root::Filesystem::Func_GetExtension(defaultExtensionSource), ".");
  record.filterIndex = filterIndex;
  // One set serves both dialogs. NoChangeDir asks that browsing leave the process's working
  // directory alone, on which relative paths depend.
  record.flags = ui::FileDialogFlag::OverwritePrompt | ui::FileDialogFlag::HideReadOnly |
                 ui::FileDialogFlag::NoChangeDir | ui::FileDialogFlag::PathMustExist |
                 ui::FileDialogFlag::FileMustExist | ui::FileDialogFlag::Explorer | ui::FileDialogFlag::LongNames;
  if (HasAny(flags, Enum_FileDialogFlags::E_MultipleFiles)) record.flags |= ui::FileDialogFlag::AllowMultiSelect;
  // Must come before the clear; further paths of an earlier multiple selection are dropped.
  if (!g_FileDialogSelection.empty()) record.file = g_FileDialogSelection[0];
  g_FileDialogSelection.clear();
  return record;
}

TAV::Array<String> ReadFileDialogSelection(Enum_FileDialogFlags flags, const ui::FileDialogRecord& record) {
  TAV::Array<String> paths;
  // With names present, file is their folder: "/data" with "a" and "b" gives "/data/a" and
  // "/data/b". Without names, file is itself the one full path, even when multiple selection was
  // allowed.
  if (HasAny(flags, Enum_FileDialogFlags::E_MultipleFiles) && !record.names.empty()) {
    // The root becomes empty so that joining gives "/a", not "//a".
    const String folder = record.file == "/" ? String() : record.file;
    for (const std::string& name : record.names) paths.push_back(folder + "/" + name);
  } else {
    paths.push_back(record.file);
  }
  return paths;
}

}  // namespace GUI
