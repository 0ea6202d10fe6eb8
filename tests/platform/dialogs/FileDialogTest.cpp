/*
 * Checks the open and save file dialogs against a real temporary folder: how names become paths,
 * which checks stop a choice, what the list shows and how input works. Answer installs the
 * answerers; when a dialog opens they record the request, the listed items and any message boxes,
 * inject input if given, and return a fixed answer or none. With no answer the injected input
 * decides. The tests then compare the ui::FileDialogRecord, the error code and the recorded
 * members. mBoxes grows across dialogs until a test clears it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "kit/ChildProcess.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "platform/ui/dialogs/Dialogs.h"

namespace {

using namespace tavtest::window_test;
namespace fs = std::filesystem;
namespace Key = ui::Key;
namespace Flag = ui::FileDialogFlag;
using Names = std::vector<std::string>;

// What the toolkit's file dialogs ask for, with and without several files.
constexpr std::uint32_t kFlags = Flag::OverwritePrompt | Flag::HideReadOnly | Flag::NoChangeDir |
                                 Flag::PathMustExist | Flag::FileMustExist | Flag::Explorer | Flag::LongNames;
// With this flag an open dialog may return a folder plus a list of names instead of one path.
constexpr std::uint32_t kMultiple = kFlags | Flag::AllowMultiSelect;

// Dialogs on a temporary folder with fixed entries, hidden ones among them;
// every case ends with the working folder where it was.
class FileDialogs : public tavtest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    mWorking = fs::current_path();
    // Results come back as absolute normal paths, so the base is resolved first; a temporary
    // folder reached through a symbolic link could otherwise compare unequal.
    mBase = fs::canonical(tavtest::MakeTemporaryFolder("tav_file_dialog"));
    for (const char* folder : {"pics", "docs", ".cache"}) fs::create_directory(mBase / folder);
    // C.PNG tests matching and sorting without regard to case, readme has no extension, and the
    // names with a leading dot must not be listed.
    for (const char* file : {"a.png", "b.svg", "C.PNG", "notes.txt", "readme", ".hidden.png", "pics/p.png"}) {
      std::ofstream(mBase / file) << "x";
    }
  }
  void TearDown() override {
    // The answerers installed by Answer capture this fixture, so they must not outlive the test.
    ui::SetDialogAnswerer({});
    EXPECT_EQ(fs::current_path(), mWorking) << "the working folder changed";
    fs::remove_all(mBase);
    ControlFixture::TearDown();
  }
  // Joins without normalising, so At("pics/..") keeps its dots and can test the dialog's own
  // clean-up.
  std::string At(const std::string& name) const { return (mBase / name).string(); }
  static void Tap(int key) {
    ui::InjectKey(key, true);
    ui::InjectKey(key, false);
  }
  // Types into the focused field in place of its text, then presses Enter.
  static void Retype(std::u32string_view text) {
    ui::InjectKey(Key::Control, true);
    Tap(Key::Letter('A'));
    ui::InjectKey(Key::Control, false);
    ui::InjectText(text);
    Tap(Key::Return);
  }
  // Where the list shows the item, on the screen.
  static ui::Point ItemPoint(WindowHandle dialog, int item) {
    const WindowHandle list = ui::FindChildOfClass(dialog, ui::kListBoxClass);
    // Asks the list which item lies at each height until the wanted one appears, so no row height
    // is assumed. Only the first 100 pixels are searched, so the item must be visible there. The
    // extra 2 puts the point inside the row and not on its upper edge.
    int y = 0;
    while (y < 100 && ui::LowWord(ui::ListBoxItemFromPoint(list, {20, y})) != item) ++y;
    return ui::ClientToScreen(list, {20, y + 2});
  }
  static void ClickAt(ui::Point screen, int times = 1) {
    ui::InjectPointerMove(screen);
    // The clock is not advanced between the clicks, so two of them at one point count as a double
    // click.
    for (int i = 0; i < times; ++i) {
      ui::InjectButton(ui::MouseButton::Left, true);
      ui::InjectButton(ui::MouseButton::Left, false);
    }
  }
  static std::vector<std::string> Listed(WindowHandle dialog) {
    const WindowHandle list = ui::FindChildOfClass(dialog, ui::kListBoxClass);
    // A negative count would turn into a huge size when cast, so it is raised to 0 first.
    std::vector<std::string> items(static_cast<std::size_t>(std::max(0, ui::GetListBoxCount(list))));
    for (std::size_t i = 0; i < items.size(); ++i) ui::GetListBoxText(list, static_cast<int>(i), &items[i]);
    return items;
  }
  // Answers every file dialog with the answer, after the input; records the
  // request and every box the dialog shows (answered with `box`, or the
  // headless default when 0).
  void Answer(std::optional<ui::FileDialogAnswer> answer, std::function<void(WindowHandle)> input = {},
              int box = ui::DialogAnswer::None) {
    ui::SetDialogAnswerer(
        {.messageBox =
             [this, box](const ui::MessageBoxRequest& request) {
               mBoxes.push_back(request);
               // Without a given box answer, a Yes/No question gets Yes and any other box gets Ok,
               // so a dialog never waits for a reply.
               return box != ui::DialogAnswer::None
                          ? box
                          : (request.buttons == ui::MessageBoxType::YesNo ? ui::DialogAnswer::Yes : ui::DialogAnswer::Ok);
             },
         .fileDialog = [this, answer, input](const ui::FileDialogRequest& request) {
           mAsked = request;
           // The list is read before the input is injected, so mListed shows the dialog as it
           // opened.
           mListed = Listed(request.dialog);
           if (input) input(request.dialog);
           return answer;
         }});
  }
  static ui::FileDialogAnswer Confirm(std::string folder, Names names) { return {true, std::move(folder), std::move(names)}; }

  fs::path mWorking;
  // Root of the test's files, removed with all its content in TearDown.
  fs::path mBase;
  // Stays empty if no dialog opened, which one test relies on.
  std::optional<ui::FileDialogRequest> mAsked;
  std::vector<std::string> mListed;
  std::vector<ui::MessageBoxRequest> mBoxes;
};

TEST_F(FileDialogs, TheAnswerSeesTheRequestAndSeveralNamesComeAsTheirFolderAndTheNamesInOrder) {
  // The folder is given as pics/.. and must come back as the base folder itself. The names are not
  // in alphabetical order, so sorting them would be noticed.
  Answer(Confirm(At("pics/.."), {"b.svg", "a.png"}));
  // The initial file docs/x.png does not exist; only its folder has to. The filter index counts
  // from 1, so 2 means "All".
  ui::FileDialogRecord record{"Pick", {{"Images", "*.png;*.svg"}, {"All", "*.*"}}, 2, "", kMultiple, At("docs/x.png")};
  ASSERT_TRUE(ui::GetOpenFileName(record));
  EXPECT_EQ(record.file, mBase.string());
  EXPECT_EQ(record.names, (Names{"b.svg", "a.png"}));
  ASSERT_TRUE(mAsked.has_value());
  EXPECT_FALSE(mAsked->save);
  EXPECT_EQ(mAsked->title, "Pick");
  EXPECT_EQ(mAsked->filters, (std::vector<ui::FileFilter>{{"Images", "*.png;*.svg"}, {"All", "*.*"}}));
  EXPECT_EQ(mAsked->filterIndex, 2);
  EXPECT_EQ(mAsked->initialFile, At("docs/x.png"));
  EXPECT_EQ(mAsked->flags, kMultiple);
  // The docs folder is empty, so its list holds only the way up.
  EXPECT_EQ(mListed, (Names{"../"})) << "the initial file's folder is shown first";
  EXPECT_TRUE(mBoxes.empty());
}

TEST_F(FileDialogs, NamesAreCompletedToAbsoluteNormalPaths) {
  struct Case {
    const char* what;
    bool save;
    std::uint32_t flags;
    const char* extension;
    Names names;
    std::string file;
    // Empty in every case, because one chosen file is returned as a full path in file with no
    // separate names.
    Names several;
    std::string folder = "";
  };
  // The names to save are chosen so that none exists yet: a.png is in the base folder but not in
  // docs. Otherwise the overwrite question would show a box.
  const Case cases[] = {
      {"a save appends the default extension", true, kFlags, "png", {"a"}, At("docs/a.png"), {}, At("docs")},
      {"given with its dot", true, kFlags, ".png", {"new"}, At("new.png"), {}},
      {"a name with an extension keeps it", true, kFlags, "png", {"new.txt"}, At("new.txt"), {}},
      {"a relative path", true, kFlags, "", {"pics/../docs/./d.txt"}, At("docs/d.txt"), {}},
      {"an absolute path", false, kFlags, "", {At("pics/p.png")}, At("pics/p.png"), {}},
      {"one name with multiple selection is one path", false, kMultiple, "", {"a.png"}, At("a.png"), {}},
      {"several names without multiple selection: the first", false, kFlags, "", {"b.svg", "a.png"}, At("b.svg"), {}},
      {"a save chooses one file even when several may be", true, kMultiple, "", {"new.svg", "a.png"}, At("new.svg"),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mBoxes.clear();
    Answer(Confirm(c.folder.empty() ? mBase.string() : c.folder, c.names));
    ui::FileDialogRecord record{"", {}, 0, c.extension, c.flags, ""};
    // ASSERT stops at the first failing case, since the record's fields mean nothing after a
    // failure.
    ASSERT_TRUE(c.save ? ui::GetSaveFileName(record) : ui::GetOpenFileName(record));
    EXPECT_EQ(record.file, c.file);
    EXPECT_EQ(record.names, c.several);
    EXPECT_TRUE(mBoxes.empty());
  }
}

// A check that fails tells the user in a box and keeps the dialog open: the
// name typed next is then taken.
TEST_F(FileDialogs, AFailedCheckShowsABoxAndKeepsTheDialogOpen) {
  struct Case {
    const char* what;
    bool save;
    std::uint32_t flags;
    Names names;
    // None stands for the default reply chosen in Answer.
    int box;
    std::uint32_t buttons;
    std::string shows;
  };
  const Case cases[] = {
      {"saving over a file, answered No", true, kFlags, {"a.png"}, ui::DialogAnswer::No, ui::MessageBoxType::YesNo,
       At("a.png")},
      {"a name in a missing folder", true, kFlags, {"missing/a.png"}, ui::DialogAnswer::None, ui::MessageBoxType::Ok,
       At("missing")},
      {"opening a missing file", false, kFlags, {"gone.png"}, ui::DialogAnswer::None, ui::MessageBoxType::Ok,
       At("gone.png")},
      {"one of several missing", false, kMultiple, {"a.png", "gone.png"}, ui::DialogAnswer::None,
       ui::MessageBoxType::Ok, At("gone.png")},
      {"a missing folder typed into the path field", false, kFlags, {}, ui::DialogAnswer::None,
       ui::MessageBoxType::Ok, "nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mBoxes.clear();
    // The typed name is injected before the answer is judged, so it is waiting when the check
    // fails and the dialog stays open. A save retypes new.svg, which does not exist, and an open
    // retypes b.svg, which does, so neither raises a second box. An empty name list stands for the
    // case where the folder itself is wrong.
    Answer(Confirm(c.names.empty() ? "nowhere" : mBase.string(), c.names),
           [&c](WindowHandle) { Retype(c.save ? U"new.svg" : U"b.svg"); }, c.box);
    // The initial file puts the dialog in the base folder, so the retyped name resolves there even
    // after the folder "nowhere" was refused.
    ui::FileDialogRecord record{"Files", {}, 0, "", c.flags, At("readme")};
    ASSERT_TRUE(c.save ? ui::GetSaveFileName(record) : ui::GetOpenFileName(record));
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Files");
    EXPECT_EQ(mBoxes[0].owner, mAsked->dialog);
    EXPECT_EQ(mBoxes[0].buttons, c.buttons);
    // Only the path is looked for, not the full wording of the message.
    EXPECT_NE(mBoxes[0].text.find(c.shows), std::string::npos) << mBoxes[0].text;
    EXPECT_EQ(record.file, At(c.save ? "new.svg" : "b.svg"));
  }
}

TEST_F(FileDialogs, WithoutTheChecksAnyNameIsTaken) {
  Answer(Confirm(mBase.string(), {"missing/a.png"}));
  // With no flags set neither the folder nor the file has to exist.
  ui::FileDialogRecord record{"", {}, 0, "", 0, ""};
  ASSERT_TRUE(ui::GetOpenFileName(record));
  EXPECT_EQ(record.file, At("missing/a.png"));
  // The save dialog never asks whether its file must exist.
  Answer(Confirm(mBase.string(), {"new.png"}));
  // These flags include FileMustExist, yet saving a new name succeeds.
  record = {"", {}, 0, "", kFlags, ""};
  ASSERT_TRUE(ui::GetSaveFileName(record));
  EXPECT_EQ(record.file, At("new.png"));
  // Saving over a file the user agreed to replace.
  Answer(Confirm(mBase.string(), {"a.png"}), {}, ui::DialogAnswer::Yes);
  ASSERT_TRUE(ui::GetSaveFileName(record));
  EXPECT_EQ(record.file, At("a.png"));
  // mBoxes was not cleared between the three dialogs, so a count of 1 also proves that the first
  // two showed no box.
  ASSERT_EQ(mBoxes.size(), 1u);
  EXPECT_EQ(mBoxes[0].buttons, ui::MessageBoxType::YesNo);
}

TEST_F(FileDialogs, TheChosenFilterListsFoldersFirstThenItsFilesByName) {
  struct Case {
    std::vector<ui::FileFilter> filters;
    int index;
    Names listed;
  };
  const std::vector<ui::FileFilter> two{{"All Files (*.*)", "*.*"}, {"Images", "*.png; *.svg"}};
  // The index counts from 1; 0 and 7 select no filter and give the same list as the first. Folders
  // are listed whatever the filter, "*.*" also takes readme, and a blank after the semicolon is
  // ignored. C.PNG follows b.svg, where a plain byte order would put it first.
  const Case cases[] = {
      {two, 2, {"../", "docs/", "pics/", "a.png", "b.svg", "C.PNG"}},
      {two, 0, {"../", "docs/", "pics/", "a.png", "b.svg", "C.PNG", "notes.txt", "readme"}},
      {two, 1, {"../", "docs/", "pics/", "a.png", "b.svg", "C.PNG", "notes.txt", "readme"}},
      {two, 7, {"../", "docs/", "pics/", "a.png", "b.svg", "C.PNG", "notes.txt", "readme"}},
      {{{"Notes", "n?tes.*"}}, 1, {"../", "docs/", "pics/", "notes.txt"}},
      {{}, 0, {"../", "docs/", "pics/", "a.png", "b.svg", "C.PNG", "notes.txt", "readme"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // A default answer is a cancel: the test needs only the list recorded when the dialog opened.
    Answer(ui::FileDialogAnswer{});
    ui::FileDialogRecord record{"", c.filters, c.index, "", kFlags, At("a.png")};
    EXPECT_FALSE(ui::GetOpenFileName(record));
    EXPECT_EQ(mListed, c.listed);
  }
}

TEST_F(FileDialogs, ACancelAnswersCodeZeroAndAnUnusableInitialFolderAFailure) {
  ui::FileDialogRecord record{"", {}, 0, "", kFlags, At("a.png"), {"kept"}};
  // The cancelled answer still carries a folder and a name, so the checks below would show if
  // either were copied to the record.
  Answer(ui::FileDialogAnswer{false, mBase.string(), {"a.png"}});
  EXPECT_FALSE(ui::GetOpenFileName(record));
  EXPECT_EQ(ui::CommonDialogError(), ui::CommonDialogErrorCode::None);
  EXPECT_EQ(record.file, At("a.png"));
  EXPECT_EQ(record.names, Names{"kept"});

  ui::SetDialogAnswerer({});  // headless with no answerer: a cancel at once
  EXPECT_FALSE(ui::GetSaveFileName(record));
  EXPECT_EQ(ui::CommonDialogError(), ui::CommonDialogErrorCode::None);

  // The first dialog filled this, so it must be emptied before it can show that the last call
  // opened none.
  mAsked.reset();
  Answer(Confirm(mBase.string(), {"a.png"}));
  // The missing folder, not the missing file, makes the call fail. The code differs from a
  // cancel's, though both calls return false.
  record.file = At("missing/a.png");
  EXPECT_FALSE(ui::GetOpenFileName(record));
  EXPECT_EQ(ui::CommonDialogError(), ui::CommonDialogErrorCode::InvalidFileName);
  EXPECT_FALSE(mAsked.has_value()) << "no dialog was shown";
}

TEST_F(FileDialogs, InputChoosesAsAUsersWould) {
  // The list's first items: "../", "docs/", "pics/", then the files.
  const auto doubleClick = [](WindowHandle dialog, int item) { ClickAt(ItemPoint(dialog, item), 2); };
  struct Case {
    const char* what;
    std::string initial;
    std::function<void(WindowHandle)> input;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {"Enter takes the initial file", At("readme"), [](WindowHandle) { Tap(Key::Return); }, At("readme")},
      {"Escape cancels", At("readme"), [](WindowHandle) { Tap(Key::Escape); }, std::nullopt},
      {"a typed name", At("readme"), [](WindowHandle) { Retype(U"notes.txt"); }, At("notes.txt")},
      {"a typed folder is entered, then a name", At("readme"),
       [](WindowHandle) {
         Retype(U"pics");
         // Typed without selecting first: once the folder is entered, the name field must be ready
         // to take a new name.
         ui::InjectText(U"p.png");
         Tap(Key::Return);
       },
       At("pics/p.png")},
      {"the path field goes to a typed folder", At("readme"),
       [](WindowHandle) {
         ui::InjectKey(Key::Shift, true);
         Tap(Key::Tab);  // the list
         Tap(Key::Tab);  // the path field
         ui::InjectKey(Key::Shift, false);
         Retype(U"pics");
         Tap(Key::Tab);  // the list
         Tap(Key::Tab);  // the name field
         Retype(U"p.png");
       },
       At("pics/p.png")},
      {"a double click enters a folder and another chooses a file", At("readme"),
       [&](WindowHandle dialog) {
         // Row 1 exists in the base folder's list as well as in that of pics, so its point is
         // right whether or not the first double click has been handled by then.
         doubleClick(dialog, 2);  // pics/
         doubleClick(dialog, 1);  // p.png after "../"
       },
       At("pics/p.png")},
      {"a double click on .. goes up", At("pics/p.png"),
       [&](WindowHandle dialog) {
         doubleClick(dialog, 0);
         // The double click left the focus in the list, and the name field is one tab further on.
         Tap(Key::Tab);  // the name field
         Retype(U"a.png");
       },
       At("a.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer(std::nullopt, c.input);
    ui::FileDialogRecord record{"", {}, 0, "", kFlags, c.initial};
    EXPECT_EQ(ui::GetOpenFileName(record), c.file.has_value());
    EXPECT_EQ(ui::CommonDialogError(), 0u);
    // On a cancel the record keeps the initial file, so that is the expected value when the case
    // names none.
    EXPECT_EQ(record.file, c.file.value_or(c.initial));
  }
}

TEST_F(FileDialogs, SeveralFilesAreChosenInTheListOrTypedInQuotes) {
  const std::function<void(WindowHandle)> inputs[] = {
      [](WindowHandle dialog) {
        // Items 0 to 2 are "../", "docs/" and "pics/", so the files start at 3.
        ClickAt(ItemPoint(dialog, 3));  // a.png
        ui::InjectKey(Key::Control, true);
        ClickAt(ItemPoint(dialog, 4));  // b.svg
        // Control is released before Enter, so Enter arrives as a plain key.
        ui::InjectKey(Key::Control, false);
        Tap(Key::Return);
      },
      [](WindowHandle) { Retype(U"\"a.png\" \"b.svg\""); },
  };
  for (const auto& input : inputs) {
    Answer(std::nullopt, input);
    ui::FileDialogRecord record{"", {}, 0, "", kMultiple, At("readme")};
    ASSERT_TRUE(ui::GetOpenFileName(record));
    EXPECT_EQ(record.file, mBase.string());
    EXPECT_EQ(record.names, (Names{"a.png", "b.svg"}));
  }
}

TEST_F(FileDialogs, TheOpenDialogLooksAsItsGoldenImage) {
  ui::SetDialogAnswerer({.fileDialog = [&](const ui::FileDialogRequest& request) -> std::optional<ui::FileDialogAnswer> {
    // The temporary folder's name changes from run to run; the picture shows a fixed one.
    for (WindowHandle child : ui::GetChildren(request.dialog)) {
      // The child showing the path is found by its text, so this works only while the dialog
      // displays the base folder exactly as mBase spells it.
      if (ui::GetWindowText(child) == mBase.string()) ui::SetWindowText(child, "/home/user/project");
    }
    // Lets the dialog repaint with the replaced text before its picture is taken.
    Drain();
    EXPECT_TRUE(tavtest::MatchesGolden("dialog_open", ui::TopLevelPicture(request.dialog)));
    // No input is waiting, so the dialog cancels and GetOpenFileName returns false.
    return std::nullopt;
  }});
  ui::FileDialogRecord record{"Open", {{"Images (*.png;*.svg)", "*.png;*.svg"}, {"All Files (*.*)", "*.*"}}, 0, "",
                              kMultiple, At("a.png")};
  EXPECT_FALSE(ui::GetOpenFileName(record));
}

}  // namespace
