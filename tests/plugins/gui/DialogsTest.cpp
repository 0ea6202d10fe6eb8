// The GUI namespace's colour and file dialogs over the layer's dialogs,
// answered by the layer's answerer as a user would; and the grant of the
// chosen paths to the file system, on the real script host.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GUIAPIFixture.h"
#include "kit/LogCapture.h"
#include "kit/PluginHost.h"
#include "model/filesystem/Filesystem.h"
#include "platform/ui/Backend.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "plugins/gui/dialogs/Dialogs.h"

namespace tavtest {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;
using Flags = GUI::Enum_FileDialogFlags;

// A scratch folder outside both roots, with files made on demand.
class Scratch {
 public:
  Scratch() {
    // mkdtemp replaces the X's in the buffer it is given, so `pattern` must be a writable copy,
    // and it holds the real folder name only once the call has returned. When the call fails the
    // path stays empty.
    std::string pattern = (fs::temp_directory_path() / "tav-dialogs-XXXXXX").string();
    mPath = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
  }
  ~Scratch() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(mPath, error);
  }
  // Makes an empty file, with its parent folders, and returns its full path. Opening with "w" also
  // empties a file that is already there.
  std::string File(const std::string& relative) {
    const fs::path path = mPath / relative;
    fs::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file) std::fclose(file);
    return path.string();
  }
  // Only builds the path and touches nothing on disk, so it can also name files that do not exist.
  // The empty case is separate because appending "" to a path would add a trailing separator.
  std::string Path(const std::string& relative = "") const { return (relative.empty() ? mPath : mPath / relative).string(); }

 private:
  fs::path mPath;
};

// What the dialogs saw, and how each is answered.
struct Answers {
  std::vector<ui::ColorDialogRequest> colors;
  std::vector<ui::FileDialogRequest> files;
  // While an answer is unset, a default-constructed one is given, which the dialogs take as a
  // cancel.
  std::optional<ui::ColorDialogAnswer> color;
  std::optional<ui::FileDialogAnswer> file;
};

// The lambdas hold `answers` by reference, so a test can change the answer between two dialogs and
// read the requests afterwards. The object must therefore outlive the answerer, which is why both
// fixtures replace it in TearDown. An answer is not used up: it serves every later dialog until
// the test sets another.
void Answer(Answers& answers) {
  ui::SetDialogAnswerer(
      {.colorDialog = [&answers](const ui::ColorDialogRequest& request) -> std::optional<ui::ColorDialogAnswer> {
         answers.colors.push_back(request);
         return answers.color.value_or(ui::ColorDialogAnswer{});
       },
       .fileDialog = [&answers](const ui::FileDialogRequest& request) -> std::optional<ui::FileDialogAnswer> {
         answers.files.push_back(request);
         return answers.file.value_or(ui::FileDialogAnswer{});
       }});
}

class GUIDialogs : public GUIAPI {
 protected:
  void SetUp() override {
    GUIAPI::SetUp();
    Answer(mAnswers);
  }
  void TearDown() override {
    ui::SetDialogAnswerer({});
    // The selections and custom colours are globals that outlast a test. The colour tests count on
    // starting from white and from sixteen zero custom colours.
    GUI::g_ColorDialogSelection = Root::Color(255, 255, 255, 255);
    GUI::g_ColorDialogSelectionHDR = Root::ColorHDR(1.f, 1.f, 1.f, 1.f);
    GUI::g_FileDialogSelection.clear();
    GUI::s_CustomColors = {};
    Root::SystemInfo::Set_ResetEventTimer(false);
    GUIAPI::TearDown();
  }
  std::vector<std::string> Selection() const {
    return {GUI::g_FileDialogSelection.begin(), GUI::g_FileDialogSelection.end()};
  }

  Answers mAnswers;
  Scratch mScratch;
};

TEST_F(GUIDialogs, AConfirmedColourIsTheOpaqueSelectionAndTheCustomColoursStay) {
  std::array<std::uint32_t, 16> customs{};
  customs[3] = 0x123456;
  // The dialog's colours carry red in the lowest byte, so 0x0000FF is red: it becomes 0xFF0000FF
  // as ABGR once full alpha is added, and (1, 0, 0, 1) as the HDR colour.
  mAnswers.color = ui::ColorDialogAnswer{true, 0x0000FF, customs};
  LogCapture log;
  EXPECT_TRUE(GUI::Func_ShowColorDialog());
  ASSERT_EQ(mAnswers.colors.size(), 1u);
  EXPECT_EQ(mAnswers.colors[0].color, 0xFFFFFFu);
  EXPECT_EQ(mAnswers.colors[0].flags, ui::ColorDialogFlag::RgbInit | ui::ColorDialogFlag::FullOpen |
                                          ui::ColorDialogFlag::AnyColor);
  EXPECT_EQ(mAnswers.colors[0].customColors, (std::array<std::uint32_t, 16>{}));
  EXPECT_EQ(GUI::g_ColorDialogSelection.Get_ABGR(), 0xFF0000FFu);
  EXPECT_EQ(GUI::g_ColorDialogSelectionHDR, Root::ColorHDR(1.f, 0.f, 0.f, 1.f));
  EXPECT_TRUE(log.Has(TAV::Level::Trace, "ChooseColor = true"));
  EXPECT_TRUE(Root::SystemInfo::Get_ResetEventTimer());

  // The flag changes nothing; the next dialog opens on the selection and
  // the custom colours of the last.
  mAnswers.color = ui::ColorDialogAnswer{true, 0x00FF00, customs};
  EXPECT_TRUE(GUI::Func_ShowColorDialog(GUI::Enum_ColorDialogFlags::E_Alpha));
  ASSERT_EQ(mAnswers.colors.size(), 2u);
  // The red selection 0xFF0000FF goes back to the dialog without its alpha byte, as 0x0000FF.
  EXPECT_EQ(mAnswers.colors[1].color, 0x0000FFu);
  EXPECT_EQ(mAnswers.colors[1].customColors[3], 0x123456u);
  EXPECT_EQ(GUI::g_ColorDialogSelection.Get_ABGR(), 0xFF00FF00u);
}

TEST_F(GUIDialogs, ACancelledColourDialogKeepsTheSelection) {
  // An alpha of 4 would show up a cancel that still rewrote the selection as opaque. Only this
  // variable is set here, so the HDR one must still be white afterwards.
  GUI::g_ColorDialogSelection = Root::Color(1, 2, 3, 4);
  LogCapture log;
  EXPECT_FALSE(GUI::Func_ShowColorDialog());
  EXPECT_EQ(GUI::g_ColorDialogSelection, Root::Color(1, 2, 3, 4));
  EXPECT_EQ(GUI::g_ColorDialogSelectionHDR, Root::ColorHDR(1.f, 1.f, 1.f, 1.f));
  EXPECT_TRUE(log.Has(TAV::Level::Trace, "ChooseColor = false, CommDlgExtendedError = 0"));
  EXPECT_TRUE(Root::SystemInfo::Get_ResetEventTimer());
}

using GUIDialogsDeathTest = GUIDialogs;
TEST_F(GUIDialogsDeathTest, ADialogOffTheGUIThreadIsAFatalStop) {
  // The death tests match this as a regular expression against the dying process's error output,
  // hence the escaped brackets.
  const char* expected = "\\[Fatal\\] Failed assertion: IsGUIThread\\(TRUE\\)";
  ASSERT_TRUE(ui::IsGuiThread());
  // The thread is started inside the statement because that statement runs in the child process,
  // where the stop has to happen.
  EXPECT_DEATH(std::thread([] { GUI::Func_ShowColorDialog(); }).join(), expected);
  EXPECT_DEATH(std::thread([] { GUI::Func_ShowOpenFileDialog("Open", {}, "", 0); }).join(), expected);
}

// The record each dialog gets from the arguments: title, filters split from
// the "|" text, index, default extension and flags.
TEST_F(GUIDialogs, TheArgumentsMakeTheDialogsRecord) {
  constexpr std::uint32_t kFlags = ui::FileDialogFlag::OverwritePrompt | ui::FileDialogFlag::HideReadOnly |
                                   ui::FileDialogFlag::NoChangeDir | ui::FileDialogFlag::PathMustExist |
                                   ui::FileDialogFlag::FileMustExist | ui::FileDialogFlag::Explorer |
                                   ui::FileDialogFlag::LongNames;
  const struct {
    Flags flags;
    std::string filter;
    std::string source;
    std::vector<ui::FileFilter> filters;
    std::string extension;
    std::uint32_t recordFlags;
  } cases[] = {
      {{}, "All Files (*.*)|*.*", "", {{"All Files (*.*)", "*.*"}}, "", kFlags},
      {Flags::E_MultipleFiles, "Text|*.txt|Images|*.png;*.jpg|All|*", "image.png",
       {{"Text", "*.txt"}, {"Images", "*.png;*.jpg"}, {"All", "*"}}, "png",
       kFlags | ui::FileDialogFlag::AllowMultiSelect},
      {{}, "", "*.png", {}, "png", kFlags},
      {{}, "Text|*.txt|Odd", "a.tar.gz", {{"Text", "*.txt"}}, "gz", kFlags},
      {{}, "Text|*.txt||*.png|More|*.m", "..png", {{"Text", "*.txt"}}, "png", kFlags},
  };
  // An incomplete pair ends the filter list: "Text|*.txt|Odd" keeps only Text, and the empty
  // description in the last row also drops the complete "More" pair after it. The extension is
  // what follows the last dot, so "a.tar.gz" gives "gz" and "..png" gives "png".
  for (const auto& c : cases) {
    const ui::FileDialogRecord record = GUI::PrepareFileDialog("Title", c.flags, c.filter, 2, c.source);
    EXPECT_EQ(record.title, "Title");
    EXPECT_EQ(record.filters, c.filters) << c.filter;
    // The index is passed on as given, even in rows with fewer than two filters.
    EXPECT_EQ(record.filterIndex, 2);
    EXPECT_EQ(record.defaultExtension, c.extension) << c.source;
    EXPECT_EQ(record.flags, c.recordFlags) << c.filter;
    // The source name supplies only the extension here; even "image.png" leaves the record's file
    // empty.
    EXPECT_EQ(record.file, "");
  }
}

TEST_F(GUIDialogs, SeveralChosenFilesAreThePathsInTheDialogsOrder) {
  mScratch.File("a.txt");
  mScratch.File("b.txt");
  const std::string a = mScratch.Path("a.txt"), b = mScratch.Path("b.txt");
  const struct {
    Flags flags;
    std::vector<std::string> names;
    std::vector<std::string> paths;
  } cases[] = {
      {Flags::E_MultipleFiles, {"b.txt", "a.txt"}, {b, a}},
      {Flags::E_MultipleFiles, {"a.txt"}, {a}},
      {{}, {"a.txt"}, {a}},
  };
  // The answer gives a folder and bare names, and the selection must hold them joined. The first
  // row's names are in reverse alphabetical order, so a sorted result would fail.
  for (const auto& c : cases) {
    mAnswers.file = ui::FileDialogAnswer{true, mScratch.Path(), c.names};
    EXPECT_TRUE(GUI::Func_ShowOpenFileDialog("Open", c.flags, "All Files (*.*)|*.*", 0));
    EXPECT_EQ(Selection(), c.paths);
    GUI::g_FileDialogSelection.clear();
  }
}

// The next dialog opens on the first chosen file after a confirmed one, on
// none after a cancel, which leaves the selection empty.
TEST_F(GUIDialogs, TheNextDialogOpensOnTheFirstChosenFile) {
  mScratch.File("a.txt");
  mAnswers.file = ui::FileDialogAnswer{true, mScratch.Path(), {"a.txt"}};
  ASSERT_TRUE(GUI::Func_ShowOpenFileDialog("Open", {}, "All Files (*.*)|*.*", 0));
  mAnswers.file = ui::FileDialogAnswer{};
  // The confirmed dialog may have left the flag set, so it is cleared to show that a cancelled
  // dialog sets it as well.
  Root::SystemInfo::Set_ResetEventTimer(false);
  EXPECT_FALSE(GUI::Func_ShowOpenFileDialog("Open", {}, "All Files (*.*)|*.*", 0));
  EXPECT_TRUE(Selection().empty());
  EXPECT_TRUE(Root::SystemInfo::Get_ResetEventTimer());
  EXPECT_FALSE(GUI::Func_ShowSaveFileDialog("Save", {}, "All Files (*.*)|*.*", 0, ""));
  ASSERT_EQ(mAnswers.files.size(), 3u);
  // Request 0 is the confirmed dialog. Request 1 opens on its choice, and request 2 follows the
  // cancel, so it has nothing to open on.
  EXPECT_EQ(mAnswers.files[1].initialFile, mScratch.Path("a.txt"));
  EXPECT_EQ(mAnswers.files[2].initialFile, "");
  EXPECT_FALSE(mAnswers.files[1].save);
  EXPECT_TRUE(mAnswers.files[2].save);
}

TEST_F(GUIDialogs, ASaveCompletesATypedNameWithTheDefaultExtension) {
  // Both sources yield the extension "png", so the typed "a" becomes "a.png". No such file exists
  // in the scratch folder, so completion does not depend on finding one.
  for (const char* source : {"image.png", "*.png"}) {
    mAnswers.file = ui::FileDialogAnswer{true, mScratch.Path(), {"a"}};
    EXPECT_TRUE(GUI::Func_ShowSaveFileDialog("Save", {}, "Images|*.png", 0, source));
    EXPECT_EQ(Selection(), std::vector<std::string>{mScratch.Path("a.png")}) << source;
  }
}

// Through the scripts' view: the nodes' defaults, and the grant.
class GUIGrants : public PluginHost {
 protected:
  GUIGrants() : PluginHost("", {{"GUI", GUI::Preregister, GUI::Register}}) {}
  void SetUp() override {
    PluginHost::SetUp();
    Answer(mAnswers);
  }
  void TearDown() override {
    ui::SetDialogAnswerer({});
    GUI::g_FileDialogSelection.clear();
    Root::gGrantedPaths.clear();
    Root::SystemInfo::s_Ticks.clear();
    PluginHost::TearDown();
    GUI::Registrar().FillHandles();
  }
  // Whether the file system takes the path (refused ones become the null device).
  static bool Accepted(const std::string& path) {
    LogCapture log;
    // The path is resolved anew on each call, so the same text can pass at first and be refused
    // after a link or the grants change.
    return Root::Filesystem::Func_GetAbsolutePath(path) != Root::Filesystem::kNullDevice;
  }

  Answers mAnswers;
  Scratch mScratch;
};

TEST_F(GUIGrants, ScriptsGetTheDefaultsOfTheDialogs) {
  // The results are compared with 0 because Lua counts the number 0 as true, so a bare assert
  // would pass on a cancel too.
  EXPECT_EQ(Try("assert(GUI.ShowOpenFileDialog() == 0, 'confirmed') "
                "assert(GUI.ShowSaveFileDialog() == 0, 'confirmed') "
                "assert(GUI.ShowColorDialog() == 0, 'confirmed') "
                "assert(GUI.ShowColorDialog(GUI.ColorDialogFlags.Alpha) == 0, 'confirmed')"),
            "");
  ASSERT_EQ(mAnswers.files.size(), 2u);
  for (const ui::FileDialogRequest& request : mAnswers.files) {
    EXPECT_EQ(request.filters, (std::vector<ui::FileFilter>{{"All Files (*.*)", "*.*"}}));
    EXPECT_EQ(request.filterIndex, 0);
    EXPECT_EQ(request.defaultExtension, "");
  }
  EXPECT_EQ(mAnswers.files[0].title, "Open");
  EXPECT_EQ(mAnswers.files[1].title, "Save");
  EXPECT_EQ(mAnswers.colors.size(), 2u);
}

// A chosen path passes outside the roots until the next PluginStart; its
// folder, a sibling, a path a script wrote into the selection and a path
// through a link retargeted since do not.
TEST_F(GUIGrants, OnlyTheChosenPathsPassUntilTheNextStart) {
  const std::string chosen = mScratch.File("real1/a.txt");
  const std::string sibling = mScratch.File("real1/b.txt");
  mScratch.File("real2/a.txt");
  fs::create_directory_symlink(mScratch.Path("real1"), mScratch.Path("link"));
  // Refused before the dialog, so a later pass can only come from the grant.
  ASSERT_FALSE(Accepted(chosen));
  mAnswers.file = ui::FileDialogAnswer{true, mScratch.Path("link"), {"a.txt"}};
  EXPECT_EQ(Try("assert(GUI.ShowOpenFileDialog('Pick', GUI.FileDialogFlags.MultipleFiles) == 1, 'cancelled') "
                "GUI._Add_FileDialogSelection('" + mScratch.Path("real2/a.txt") + "')"),
            "");
  ASSERT_EQ(Root::gGrantedPaths.size(), 1);
  // The file was chosen as link/a.txt, yet its real path passes: the grant is for the file the
  // link led to at that time.
  EXPECT_TRUE(Accepted(chosen));
  EXPECT_TRUE(Accepted(mScratch.Path("link/a.txt")));
  EXPECT_TRUE(Accepted(mScratch.Path("real1/../real1/a.txt")));
  // The last two show that the whole path must match: neither something below the granted file nor
  // a mere prefix of its name is enough.
  for (const std::string& refused : {mScratch.Path("real1"), sibling, mScratch.Path("real2/a.txt"),
                                     mScratch.Path("real1/a.txt/x"), mScratch.Path("real1/a.tx")})
    EXPECT_FALSE(Accepted(refused)) << refused;
  // Removing a symlink deletes the link itself and leaves real1 in place, so the chosen file can
  // still be checked by its real path.
  fs::remove(mScratch.Path("link"));
  fs::create_directory_symlink(mScratch.Path("real2"), mScratch.Path("link"));
  EXPECT_FALSE(Accepted(mScratch.Path("link/a.txt")));
  EXPECT_TRUE(Accepted(chosen));
  GUI::Func_PluginStart(GUI::Config::Func__New());
  EXPECT_FALSE(Accepted(chosen));
}

// A saved file's path is granted before the file exists; a link put in its
// place afterwards does not carry the grant to where it points.
TEST_F(GUIGrants, ALinkMadeAtAGrantedPathLaterIsRefused) {
  const std::string elsewhere = mScratch.File("real2/secret.txt");
  // This file is only there so that the folder real1 exists when the save is answered.
  mScratch.File("real1/keep.txt");
  mAnswers.file = ui::FileDialogAnswer{true, mScratch.Path("real1"), {"new.txt"}};
  EXPECT_EQ(Try("assert(GUI.ShowSaveFileDialog('Save') == 1, 'cancelled')"), "");
  ASSERT_EQ(Root::gGrantedPaths.size(), 1);
  EXPECT_TRUE(Accepted(mScratch.Path("real1/new.txt")));
  fs::create_symlink(elsewhere, mScratch.Path("real1/new.txt"));
  // The path now resolves to the file in real2, which was never granted, although the text of the
  // path is the one chosen.
  EXPECT_FALSE(Accepted(mScratch.Path("real1/new.txt")));
  EXPECT_FALSE(Accepted(elsewhere));
}

TEST_F(GUIGrants, APathChosenWithoutAScriptHostIsNotGranted) {
  const std::string chosen = mScratch.File("a.txt");
  mAnswers.file = ui::FileDialogAnswer{true, mScratch.Path(), {"a.txt"}};
  // The host is put back before the first check, so a failing expectation cannot leave the fixture
  // without its engine in TearDown.
  TAV::Engine* host = TAV::gEngine;
  TAV::gEngine = nullptr;
  const bool confirmed = GUI::Func_ShowOpenFileDialog("Open", {}, "All Files (*.*)|*.*", 0);
  TAV::gEngine = host;
  EXPECT_TRUE(confirmed);
  // The selection is still filled; only the grant depends on the host.
  EXPECT_EQ(GUI::g_FileDialogSelection.size(), 1);
  EXPECT_EQ(Root::gGrantedPaths.size(), 0);
  EXPECT_FALSE(Accepted(chosen));
}

}  // namespace
}  // namespace tavtest
