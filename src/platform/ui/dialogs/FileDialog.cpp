// The open and save dialogs: a captioned top-level window of the layer's own
// class holding the path field, the list of the shown folder's entries, the
// file name field, the filter combo box and OK and Cancel, run as the other
// dialogs are. Folders are listed with std::filesystem; every path is made
// absolute against the shown folder, never by changing the working folder.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Queue.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DialogState.h"

namespace platform::ui {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileClass = "TavFileDialog";
constexpr Dip kMargin{8};
constexpr Dip kLabelWidth{84};
constexpr Dip kFieldLeft = kMargin + kLabelWidth + Dip{4};
constexpr Dip kWidth{440};
constexpr Dip kButtonLeft = kWidth - kMargin - Dip{80};
constexpr Dip kRowHeight{22};
constexpr Dip kListTop = kMargin + kRowHeight + Dip{8};
constexpr Dip kNameTop = kListTop + Dip{170} + Dip{8};
constexpr Dip kFilterTop = kNameTop + kRowHeight + Dip{8};
constexpr Dip kHeight = kFilterTop + kRowHeight + kMargin;

enum ControlId : std::uintptr_t { kOk = 1, kCancel = 2, kPath = 10, kList = 11, kName = 12, kFilter = 13 };
// Posted by the list's double click, so that the list takes its own press first.
constexpr std::uint16_t kOpenEntry = 0x4001;

struct Entry {
  std::string name;
  bool folder = false;
};

struct OpenFileDialog : detail::ControlDialog {
  bool save = false;
  bool multiple = false;
  std::uint32_t flags = 0;
  std::string title;
  std::string defaultExtension;
  std::vector<FileFilter> filters;
  fs::path folder;  // absolute and lexically normal
  std::vector<Entry> entries;
  WindowHandle path, list, name, filter;
  // The names the list or the answerer put into the name field, and the
  // text they made there: while the field still shows it, they are the names.
  std::vector<std::string> offered;
  std::string offeredText;
  fs::path chosen;
  std::vector<std::string> chosenNames;
};

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// A pattern with * (any run) and ? (any one character), case ignored.
bool Matches(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The filter's patterns, separated by ";" and trimmed; "*.*" is every file,
// with or without a dot, as the filters' authors mean it.
bool MatchesFilter(std::string_view patterns, std::string_view name) {
  while (true) {
    const std::size_t end = std::min(patterns.find(';'), patterns.size());
    std::string_view one = patterns.substr(0, end);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
    if (one == "*.*" || (!one.empty() && Matches(one, name))) return true;
    if (end == patterns.size()) return false;
    patterns.remove_prefix(end + 1);
  }
}

bool ByName(const Entry& a, const Entry& b) {
  const auto lower = [](const std::string& s) {
    std::string l = s;
    std::transform(l.begin(), l.end(), l.begin(), Lower);
    return l;
  };
  const std::string la = lower(a.name), lb = lower(b.name);
  return la != lb ? la < lb : a.name < b.name;
}

bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// The folder's entries under the chosen filter; none when it cannot be read.
std::optional<std::vector<Entry>> ListFolder(const fs::path& folder, const FileFilter* filter) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return std::nullopt;
  std::vector<Entry> folders, files;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) return std::nullopt;
    std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    std::error_code statusError;
    if (it->is_directory(statusError)) {
      folders.push_back({std::move(name), true});
    } else if (!filter || MatchesFilter(filter->pattern, name)) {
      files.push_back({std::move(name), false});
    }
  }
  std::sort(folders.begin(), folders.end(), ByName);
  std::sort(files.begin(), files.end(), ByName);
  if (folder.has_relative_path()) folders.insert(folders.begin(), {"..", true});
  folders.insert(folders.end(), files.begin(), files.end());
  return folders;
}

// A typed path as an absolute, lexically normal one without a closing "/".
fs::path Resolve(const fs::path& base, const std::string& typed) {
  fs::path path = (base / typed).lexically_normal();
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}

const FileFilter* ChosenFilter(const OpenFileDialog& dialog) {
  const int index = GetComboBoxCurrentSelection(dialog.filter);
  return index >= 0 && static_cast<std::size_t>(index) < dialog.filters.size()
             ? &dialog.filters[static_cast<std::size_t>(index)]
             : nullptr;
}

// A box over the dialog; the focus comes back to where it was, so the user
// can go on typing.
int Ask(const OpenFileDialog& dialog, const std::string& text, std::uint32_t buttons) {
  const WindowHandle focus = GetFocus();
  const int answer = MessageBox(dialog.window, text, dialog.title, buttons | MessageBoxType::IconWarning);
  if (IsWindow(focus)) SetFocus(focus);
  return answer;
}
void Complain(const OpenFileDialog& dialog, const std::string& text) { Ask(dialog, text, MessageBoxType::Ok); }

// Shows the folder's entries; false (nothing changed) when it cannot be read.
bool Show(OpenFileDialog& dialog, const fs::path& folder) {
  std::optional<std::vector<Entry>> entries = ListFolder(folder, ChosenFilter(dialog));
  if (!entries) return false;
  dialog.folder = folder;
  dialog.entries = std::move(*entries);
  SetWindowText(dialog.path, folder.string());
  ResetListBox(dialog.list);
  for (const Entry& entry : dialog.entries) AddListBoxItem(dialog.list, entry.folder ? entry.name + "/" : entry.name);
  return true;
}

// Enter in the path field: the typed folder, relative to the shown one.
bool EnterTypedFolder(OpenFileDialog& dialog) {
  const std::string typed = GetWindowText(dialog.path);
  const fs::path folder = Resolve(dialog.folder, typed);
  if (IsFolder(folder) && Show(dialog, folder)) return true;
  SetWindowText(dialog.path, dialog.folder.string());
  Complain(dialog, "The folder \"" + typed + "\" cannot be shown.");
  return false;
}

// Puts names into the name field as a user's choice: one as it is, several
// each in quotes.
void Offer(OpenFileDialog& dialog, std::vector<std::string> names) {
  if (names.empty()) return;
  std::string text = names.front();
  if (names.size() > 1) {
    text.clear();
    for (const std::string& name : names) text += (text.empty() ? "\"" : " \"") + name + "\"";
  }
  dialog.offered = std::move(names);
  dialog.offeredText = text;
  SetWindowText(dialog.name, text);
}

std::vector<int> SelectedItems(const OpenFileDialog& dialog) {
  std::vector<int> selected;
  if (dialog.multiple) {
    GetListBoxSelectedItems(dialog.list, &selected);
  } else if (const int one = GetListBoxCurrentSelection(dialog.list); one >= 0) {
    selected.push_back(one);
  }
  return selected;
}

// The list's selected files go into the name field (folders do not).
void OfferSelection(OpenFileDialog& dialog) {
  std::vector<std::string> names;
  for (int index : SelectedItems(dialog)) {
    const Entry& entry = dialog.entries.at(static_cast<std::size_t>(index));
    if (!entry.folder) names.push_back(entry.name);
  }
  Offer(dialog, std::move(names));
}

// The names the field holds: the offered ones while it shows them; with
// multiple selection each quoted part; else its whole text.
std::vector<std::string> NamesInField(const OpenFileDialog& dialog) {
  const std::string text = GetWindowText(dialog.name);
  if (!dialog.offered.empty() && text == dialog.offeredText) return dialog.offered;
  if (text.empty()) return {};
  if (!dialog.multiple || text.front() != '"') return {text};
  std::vector<std::string> names;
  for (std::size_t at = 0; (at = text.find('"', at)) != std::string::npos;) {
    const std::size_t end = text.find('"', at + 1);
    if (end == std::string::npos) break;
    if (end > at + 1) names.push_back(text.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return names;
}

std::string WithDefaultExtension(const OpenFileDialog& dialog, const std::string& name) {
  if (dialog.defaultExtension.empty() || fs::path(name).has_extension()) return name;
  return name + "." + dialog.defaultExtension;
}

// Checks a file as the flags ask; a failed check has told the user why.
bool Acceptable(const OpenFileDialog& dialog, const fs::path& file) {
  std::error_code error;
  const bool exists = fs::exists(file, error);
  if ((dialog.flags & FileDialogFlag::PathMustExist) && !IsFolder(file.parent_path())) {
    Complain(dialog, "The folder \"" + file.parent_path().string() + "\" does not exist.");
    return false;
  }
  // Only the open dialog: a save dialog must be able to create its file.
  if (!dialog.save && (dialog.flags & FileDialogFlag::FileMustExist) && !exists) {
    Complain(dialog, "The file \"" + file.string() + "\" does not exist.");
    return false;
  }
  if (dialog.save && (dialog.flags & FileDialogFlag::OverwritePrompt) && exists) {
    // Built by appending: g++ 12 wrongly warns of overlap on a one-quote
    // literal put before a temporary string.
    std::string question = "\"";
    question += file.string();
    question += "\" already exists.\nDo you want to replace it?";
    return Ask(dialog, question, MessageBoxType::YesNo) == DialogAnswer::Yes;
  }
  return true;
}

// OK: one typed folder is entered; otherwise the names are completed and
// checked, and the dialog answers them, or stays open.
void Confirm(OpenFileDialog& dialog) {
  std::vector<std::string> names = NamesInField(dialog);
  std::erase(names, std::string());
  if (names.empty()) return;
  if (names.size() == 1) {
    const fs::path typed = Resolve(dialog.folder, names.front());
    if (IsFolder(typed) || names.front().back() == '/') {
      SetWindowText(dialog.path, names.front());
      if (EnterTypedFolder(dialog)) SetWindowText(dialog.name, "");
      return;
    }
  }
  std::vector<fs::path> files;
  for (const std::string& name : names) {
    files.push_back(Resolve(dialog.folder, WithDefaultExtension(dialog, name)));
    if (files.size() > 1 && files.back().parent_path() != files.front().parent_path()) {
      Complain(dialog, "The files must be in one folder.");
      return;
    }
  }
  for (const fs::path& file : files) {
    if (!Acceptable(dialog, file)) return;
  }
  if (files.size() == 1) {
    dialog.chosen = files.front();
  } else {
    dialog.chosen = files.front().parent_path();
    for (const fs::path& file : files) dialog.chosenNames.push_back(file.filename().string());
  }
  dialog.Finish(true);
}

// Enter on the list, or a double click: one folder is entered, files are chosen.
void OpenEntry(OpenFileDialog& dialog) {
  const std::vector<int> selected = SelectedItems(dialog);
  if (selected.size() == 1 && dialog.entries.at(static_cast<std::size_t>(selected.front())).folder) {
    const fs::path folder = Resolve(dialog.folder, dialog.entries[static_cast<std::size_t>(selected.front())].name);
    if (!Show(dialog, folder)) Complain(dialog, "The folder \"" + folder.string() + "\" cannot be shown.");
    return;
  }
  OfferSelection(dialog);
  Confirm(dialog);
}

bool IsDropped(WindowHandle combo) { return IsWindowVisible(GetComboBoxParts(combo).list); }

// The dialog's keys on its controls, and the list's double click.
bool DialogKeys(WindowHandle control, Message message, WParam wParam, LParam) {
  OpenFileDialog* dialog = detail::OpenDialogOf<OpenFileDialog>(GetParent(control));
  if (!dialog) return false;
  if (message == Message::LeftButtonDoubleClick && control == dialog->list) {
    PostMessage(dialog->window, Message::Command, MakeCommandParam(kOpenEntry, kList), 0);
    return false;
  }
  if (message != Message::KeyDown || (control == dialog->filter && IsDropped(control))) return false;
  switch (static_cast<int>(wParam)) {
    case Key::Return:
      switch (GetControlId(control)) {
        case kPath:
          EnterTypedFolder(*dialog);
          break;
        case kList:
          OpenEntry(*dialog);
          break;
        case kCancel:
          dialog->Finish(false);
          break;
        default:
          Confirm(*dialog);
          break;
      }
      return true;
    default:
      return detail::TakeCommonKey(*dialog, control, static_cast<int>(wParam));
  }
}

void Command(OpenFileDialog& dialog, std::uint16_t id, std::uint16_t code) {
  switch (id) {
    case kOk:
      Confirm(dialog);
      break;
    case kCancel:
      dialog.Finish(false);
      break;
    case kList:
      if (code == kListBoxSelectionChange) OfferSelection(dialog);
      if (code == kOpenEntry) OpenEntry(dialog);
      break;
    case kFilter:
      if (code == kComboBoxSelectionChange && !Show(dialog, dialog.folder)) {
        Complain(dialog, "The folder \"" + dialog.folder.string() + "\" cannot be shown.");
      }
      break;
    default:
      break;
  }
}

LResult FileProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  OpenFileDialog* dialog = detail::OpenDialogOf<OpenFileDialog>(window);
  if (!dialog) return DefaultWindowProcedure(window, message, wParam, lParam);
  switch (message) {
    case Message::Command:
      Command(*dialog, LowWord(wParam), HighWord(wParam));
      return 0;
    case Message::Paint: {
      controls::ControlPaint paint(window);
      if (DeviceContext* dc = paint.Context()) {
        gdi::FillRect(dc, paint.Client(), gdi::GetSystemColorBrush(static_cast<int>(SystemColor::ButtonFace)));
      }
      return 0;
    }
    default:
      if (const std::optional<LResult> taken = detail::TakeCommonMessage(*dialog, message)) return *taken;
      return DefaultWindowProcedure(window, message, wParam, lParam);
  }
}

WindowHandle AddControl(OpenFileDialog& dialog, const char* className, std::string_view text, std::uint32_t style,
                        const Rect& rect, std::uintptr_t id) {
  return detail::AddDialogControl(dialog, &DialogKeys, className, text, Style::Visible | style, rect, id);
}

// A row: its label and its control beside it.
// A box of the dialog, its edges given at 96 DPI.
Rect Box(Dip left, Dip top, Dip right, Dip bottom) { return {left, top, right, bottom}; }

WindowHandle AddRow(OpenFileDialog& dialog, const char* label, Dip top, Dip right, const char* className,
                    std::uint32_t style, std::uintptr_t id) {
  AddControl(dialog, kStaticClass, label, 0, Box(kMargin, top + Dip{3}, kMargin + kLabelWidth, top + kRowHeight), 0);
  return AddControl(dialog, className, "", style, Box(kFieldLeft, top, right, top + kRowHeight), id);
}

bool Build(OpenFileDialog& dialog) {
  dialog.path = AddRow(dialog, "Look in:", kMargin, kWidth - kMargin, kEditClass,
                       Style::Border | EditStyle::AutoHorizontalScroll, kPath);
  const std::uint32_t selection = dialog.multiple ? ListBoxStyle::ExtendedSelection : 0;
  dialog.list =
      AddControl(dialog, kListBoxClass, "", Style::Border | Style::VerticalScroll | ListBoxStyle::Notify | selection,
                 Box(kMargin, kListTop, kWidth - kMargin, kNameTop - Dip{8}), kList);
  dialog.name = AddRow(dialog, "File name:", kNameTop, kButtonLeft - kMargin, kEditClass,
                       Style::Border | EditStyle::AutoHorizontalScroll, kName);
  dialog.filter = AddRow(dialog, "Files of type:", kFilterTop, kButtonLeft - kMargin, kComboBoxClass,
                         ComboBoxStyle::DropDownList, kFilter);
  const WindowHandle ok = AddControl(dialog, kButtonClass, dialog.save ? "Save" : "Open", 0,
                                     Box(kButtonLeft, kNameTop, kWidth - kMargin, kNameTop + Dip{23}), kOk);
  const WindowHandle cancel = AddControl(dialog, kButtonClass, "Cancel", 0,
                                         Box(kButtonLeft, kFilterTop, kWidth - kMargin, kFilterTop + Dip{23}), kCancel);
  if (dialog.path == kNoWindow || dialog.list == kNoWindow || dialog.name == kNoWindow ||
      dialog.filter == kNoWindow || ok == kNoWindow || cancel == kNoWindow) {
    return false;
  }
  // Tab goes round in reading order: the OK button beside the name field, then the filter below.
  std::swap(dialog.controls[3], dialog.controls[4]);
  for (const FileFilter& filter : dialog.filters) AddComboBoxItem(dialog.filter, filter.description);
  return true;
}

// With several names offered on a list without multiple selection, the first.
void Apply(OpenFileDialog& dialog, const FileDialogAnswer& answer) {
  if (!answer.confirmed) {
    dialog.Finish(false);
    return;
  }
  if (!answer.folder.empty()) {
    SetWindowText(dialog.path, answer.folder);
    if (!EnterTypedFolder(dialog)) return;
  }
  std::vector<std::string> names = answer.names;
  if (!dialog.multiple && names.size() > 1) names.resize(1);
  Offer(dialog, std::move(names));
  Confirm(dialog);
}

bool RunFileDialog(FileDialogRecord& record, bool save) {
  detail::SetDialogError(CommonDialogErrorCode::None);
  if (!IsGuiThread()) {
    detail::SetDialogError(CommonDialogErrorCode::Initialization);
    return false;
  }
  // The initial file's folder, else the working folder.
  std::error_code error;
  const fs::path working = fs::current_path(error);
  fs::path folder = Resolve(working, record.file);
  std::string initialName;
  if (!record.file.empty() && record.file.back() != '/' && !IsFolder(folder)) {
    initialName = folder.filename().string();
    folder = folder.parent_path();
  }
  if (error || !IsFolder(folder)) {
    detail::SetDialogError(CommonDialogErrorCode::InvalidFileName);
    return false;
  }

  RegisterWindowClass({kFileClass, 0, &FileProcedure});
  OpenFileDialog dialog;
  dialog.save = save;
  dialog.flags = record.flags;
  dialog.multiple = !save && (record.flags & FileDialogFlag::AllowMultiSelect);
  dialog.title = record.title.empty() ? (save ? "Save As" : "Open") : record.title;
  dialog.defaultExtension = record.defaultExtension.substr(
      std::min(record.defaultExtension.find_first_not_of('.'), record.defaultExtension.size()));
  dialog.filters = record.filters;
  const Rect frame = AdjustWindowRect({0, 0, kWidth, kHeight}, Style::Caption | Style::SystemMenu, 0);
  const Rect screen = GetWindowRect(GetDesktopWindow());
  dialog.window = CreateWindow(ExStyle::Dialog, kFileClass, dialog.title, Style::Caption | Style::SystemMenu,
                               screen.left + (screen.Width() - frame.Width()) / 2,
                               screen.top + (screen.Height() - frame.Height()) / 2, frame.Width(), frame.Height(),
                               kNoWindow, 0);
  detail::OpenDialogs<OpenFileDialog>().push_back(&dialog);
  const bool built = dialog.window != kNoWindow && Build(dialog);
  if (built) {
    const int count = static_cast<int>(dialog.filters.size());
    SetComboBoxCurrentSelection(dialog.filter, record.filterIndex >= 1 && record.filterIndex <= count
                                                   ? record.filterIndex - 1
                                                   : (count > 0 ? 0 : -1));
  }
  if (built && Show(dialog, folder)) {
    SetWindowText(dialog.name, initialName);
    ShowWindow(dialog.window, ShowCommand::ShowNormal);
    SetFocus(dialog.name);
    const auto& answerer = detail::TheDialogAnswerer().fileDialog;
    if (answerer) {
      const FileDialogRequest request{dialog.window, save,        record.title,           record.filters,
                                      record.filterIndex, record.file, record.defaultExtension, record.flags};
      if (const std::optional<FileDialogAnswer> answer = answerer(request)) Apply(dialog, *answer);
    } else if (CurrentBackend() == BackendKind::Headless) {
      // No one can choose with no display: a cancel, at once.
      dialog.Finish(false);
    }
    detail::RunDialog(dialog.window, [&] { return dialog.done; });
  } else {
    detail::SetDialogError(built ? CommonDialogErrorCode::InvalidFileName : CommonDialogErrorCode::Initialization);
  }
  std::erase(detail::OpenDialogs<OpenFileDialog>(), &dialog);
  DestroyWindow(dialog.window);
  if (!dialog.confirmed) return false;
  record.file = dialog.chosen.string();
  record.names = dialog.chosenNames;
  return true;
}

}  // namespace

bool GetOpenFileName(FileDialogRecord& record) { return RunFileDialog(record, false); }
bool GetSaveFileName(FileDialogRecord& record) { return RunFileDialog(record, true); }

}  // namespace platform::ui
