// Root.Filesystem: the safe-path rules, the data root, whole files, names,
// listings, temporary names, XML objects and the desktop's handler.
#include <cctype>

#include "FilesystemFixture.h"
#include "platform/sys/Files.h"
#include "plugins/root/timer/Timer.h"
#include "plugins/root/value/RandomEngine.h"
#include "plugins/root/value/Time.h"

namespace tavtest {
namespace {

using Root::Filesystem;

TEST_F(Files, PathsAreNormalisedAgainstTheApplicationRoot) {
  struct Case {
    String path, expected;
  };
  // Enough steps to pass "/" from the application root. The climb then goes down again through the
  // root's full path, so the result is an ordinary path under it.
  const String climb = "../../../../../../../../../../../../../../../..";
  const Case cases[] = {
      {"a/../b", mRoots.app + "/b"},
      {"./x", mRoots.app + "/x"},
      {"x", mRoots.app + "/x"},
      {"a//b/./c/", mRoots.app + "/a/b/c"},
      // More ".." than folders stops at "/" and climbs no further.
      {climb + mRoots.app + "/y", mRoots.app + "/y"},
      {"", mRoots.app},
      // The form of a refused path passes again unchanged, without a message.
      {"/dev/null", "/dev/null"},
  };
  LogCapture log;
  // Relative paths are joined to the application root first, then "." and ".." elements, doubled
  // slashes and a trailing slash are dropped. The empty path is therefore the root itself.
  for (const Case& c : cases) EXPECT_EQ(Filesystem::Func_GetAbsolutePath(c.path), c.expected) << c.path;
  EXPECT_EQ(log.Count(), 0u);
}

// With no engine set, two roots are allowed: the application folder and the data folder beside it.
// A refused path comes back as "/dev/null", with an Error that quotes the path.
TEST_F(Files, WithoutAnEngineTheApplicationAndDataRootsPass) {
  LogCapture log;
  EXPECT_EQ(Filesystem::Func_GetAbsolutePath(mData + "/save.txt"), mData + "/save.txt");
  EXPECT_EQ(Filesystem::Func_GetAbsolutePath("/other/x"), "/dev/null");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unsafe file access outside of app root: /other/x"));
  // Whole elements: "appX" beside "app" is not under it.
  const String beside = mRoots.base + "/appX/file";
  EXPECT_EQ(Filesystem::Func_GetAbsolutePath(beside), "/dev/null");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unsafe file access outside of app root: " + beside));
}

// Once an engine exists, the application root no longer passes by itself, and the message names
// the data root instead. A relative path is still resolved against the application root, so
// "picked.txt" is refused until it is granted.
TEST_F(Files, WithAnEngineOnlyTheDataRootAndGrantedPathsPass) {
  WithEngine();
  LogCapture log;
  EXPECT_EQ(Filesystem::Func_GetAbsolutePath("/etc/x.txt"), "/dev/null");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unsafe file access outside of data root: /etc/x.txt"));
  EXPECT_EQ(Filesystem::Func_GetAbsolutePath("picked.txt"), "/dev/null");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unsafe file access outside of data root: picked.txt"));
  EXPECT_EQ(Filesystem::Func_GetAbsolutePath(mData + "/save.txt"), mData + "/save.txt");

  // The grant is given as an absolute path and the request as a relative one; they match because
  // the request is made absolute before the comparison. TearDown clears the grants, so they do not
  // reach the next test.
  Root::GrantPath(mRoots.app + "/picked.txt");
  EXPECT_EQ(Filesystem::Func_GetAbsolutePath("picked.txt"), mRoots.app + "/picked.txt");
  // Granted is the one path, not what lies below it.
  EXPECT_EQ(Filesystem::Func_GetAbsolutePath("picked.txt/more"), "/dev/null");
}

TEST_F(Files, LinksAreResolvedBeforeTheTest) {
  std::filesystem::create_directories(mData);
  std::filesystem::create_directories(mRoots.base + "/outside");
  std::filesystem::create_directories(mData + "/real");
  std::filesystem::create_directory_symlink(mRoots.base + "/outside", mData + "/out");
  std::filesystem::create_symlink(mRoots.base + "/outside/new.txt", mData + "/dangling");
  // The target "real" is relative, so it counts from the folder that holds the link, not from the
  // working folder.
  std::filesystem::create_directory_symlink("real", mData + "/in");
  WithEngine();
  LogCapture log;
  EXPECT_EQ(Filesystem::Func_GetAbsolutePath(mData + "/out/f.txt"), "/dev/null");
  // A link to a file that does not exist yet would create it outside.
  EXPECT_EQ(Filesystem::Func_GetAbsolutePath(mData + "/dangling"), "/dev/null");
  // A write through the dangling link must fail without making its target, which the next check
  // confirms on the disk itself.
  EXPECT_FALSE(Filesystem::Func_FileWriteString(mData + "/dangling", "x"));
  EXPECT_FALSE(std::filesystem::exists(mRoots.base + "/outside/new.txt"));
  // One message for each refusal: the path through "out", the dangling link when asked for, and
  // the same link when written to.
  EXPECT_EQ(log.Count(), 3u);
  // A link that stays inside the data root passes, and the result names the real folder instead of
  // the link.
  EXPECT_EQ(Filesystem::Func_GetAbsolutePath(mData + "/in/f.txt"), mData + "/real/f.txt");
}

TEST_F(Files, APathOfTheSystemsLengthIsInvalid) {
  struct Case {
    String path;
  };
  // The second is short once normalised, but not as given.
  String climbing;
  while (climbing.size() < platform::sys::kPathMax) climbing += "x/../";
  // The first path has exactly kPathMax characters, so that length is already too long. The second
  // grows by five characters a turn until it reaches the limit, and would otherwise normalise to
  // "y" under the application root.
  const Case cases[] = {{String(platform::sys::kPathMax, 'a')}, {climbing + "y"}};
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(Filesystem::Func_GetAbsolutePath(c.path), "/dev/null");
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid path: " + c.path));
  }
}

TEST_F(Files, ARefusedPathReadsNothingAndWritesFail) {
  Put("outside.txt", "data");
  const String refused = mRoots.base + "/outside.txt";
  LogCapture log;
  EXPECT_FALSE(Filesystem::Func_FileExists(refused));
  EXPECT_EQ(Filesystem::Func_FileReadString(refused), "");
  // The refusal is the end of the matter: no attempt to open follows, so no second message about
  // the file appears.
  EXPECT_FALSE(log.Contains("Could not open file"));
  // The device exists on the system, but as the form of a refused path it must count as no file.
  EXPECT_FALSE(Filesystem::Func_FileExists("/dev/null"));
  // Each write that names a refused path gives false; the data stays.
  Put("app/inside.txt", "in");
  struct Case {
    const char* what;
    bool written;
  };
  // The calls run here, in the order of the list, while the array is filled; the loop below only
  // looks at their results. "inside.txt" has to exist by now, so that a false comes from the
  // refused path and not from a missing source.
  const Case cases[] = {
      {"write", Filesystem::Func_FileWriteString(refused, "changed")},
      {"copy to", Filesystem::Func_FileCopy("inside.txt", refused, true)},
      {"copy from", Filesystem::Func_FileCopy(refused, "copy.txt", true)},
      {"rename to", Filesystem::Func_FileRename("inside.txt", refused)},
      {"rename from", Filesystem::Func_FileRename(refused, "moved.txt")},
      {"XML object", Filesystem::Func_FileWriteXMLObject(refused, Root::Timer::Func__New())},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.written) << c.what;
  EXPECT_EQ(Get("outside.txt"), "data");
  // A refused rename must leave its source in place, not only its target untouched.
  EXPECT_EQ(Get("app/inside.txt"), "in");
  EXPECT_FALSE(Filesystem::Func_FileExists("copy.txt"));
  EXPECT_FALSE(Filesystem::Func_FileExists("moved.txt"));
}

TEST_F(Files, TheDataRootIsTheConfigFolderAndAValidName) {
  struct Case {
    String appName, folder;
  };
  // An empty name, or one with a slash in it, gives the folder "App". Only the folder falls back:
  // Get_AppName still returns the text as it was set.
  const Case cases[] = {{"MyGame", "MyGame"}, {"", "App"}, {"../..", "App"}, {"a/b", "App"}};
  const String home = mRoots.base + "/home";
  for (bool xdg : {true, false}) {
    if (xdg) {
      setenv("XDG_CONFIG_HOME", mRoots.config.c_str(), 1);
    } else {
      // A relative value is ignored, as an unset one.
      setenv("XDG_CONFIG_HOME", "relative/config", 1);
      // HOME keeps this value after the test, but SetUp gives XDG_CONFIG_HOME an absolute folder
      // again before each later one.
      setenv("HOME", home.c_str(), 1);
    }
    const String config = xdg ? mRoots.config : home + "/.config";
    for (const Case& c : cases) {
      Root::SystemInfo::Set_AppName(c.appName);
      EXPECT_EQ(Filesystem::Get_DataPath(), config + "/" + c.folder) << c.appName << " " << xdg;
      // The test makes none of these folders itself; they exist by now, parents included, as a
      // result of the calls above.
      EXPECT_TRUE(std::filesystem::is_directory(config + "/" + c.folder));
      EXPECT_EQ(Root::SystemInfo::Get_AppName(), c.appName);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(mRoots.base + "/App"));
  EXPECT_FALSE(std::filesystem::exists(mRoots.base + "/a"));
}

TEST_F(Files, ReadingAStringTakesAnOffsetAndALength) {
  Put("app/twelve.bin", "0123456789ab");
  struct Case {
    int offset, length;
    String expected;
  };
  // A negative offset counts from the end: -3 in twelve bytes starts at 9 and gives "9ab". One
  // that reaches before the start is held at 0, so -20 with length 2 gives "01". A length beyond
  // the end is cut, so 10 with 5 gives the two bytes left, and an offset past the end gives
  // nothing.
  const Case cases[] = {
      {0, INT_MAX, "0123456789ab"}, {-3, INT_MAX, "9ab"}, {20, INT_MAX, ""}, {10, 5, "ab"}, {-20, 2, "01"}, {4, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Filesystem::Func_FileReadString("twelve.bin", c.offset, c.length), c.expected) << c.offset;
  LogCapture log;
  EXPECT_EQ(Filesystem::Func_FileReadString("missing.bin"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not open file: " + mRoots.app + "/missing.bin"));
  // A folder is no file; its reported size is no byte count.
  std::filesystem::create_directories(mRoots.app + "/folder");
  EXPECT_EQ(Filesystem::Func_FileReadString("folder"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not open file: " + mRoots.app + "/folder"));
}

TEST_F(Files, WritingAStringMakesTheWholeFile) {
  Put("app/old.txt", "a longer text");
  // The new text is shorter than the old one, so any bytes left over from the old file would show
  // in the content and in the size of 5.
  EXPECT_TRUE(Filesystem::Func_FileWriteString("old.txt", "short"));
  EXPECT_EQ(Get("app/old.txt"), "short");
  EXPECT_EQ(Filesystem::Func_FileSize("old.txt"), 5);
  EXPECT_GT(Filesystem::Func_FileDateModified("old.txt").Get_TotalSeconds(), 0);
  LogCapture log;
  // Writing does not make missing parent folders, unlike the fixture's Put; it fails with an
  // Error.
  EXPECT_FALSE(Filesystem::Func_FileWriteString("no/such/folder.txt", "x"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not save file: " + mRoots.app + "/no/such/folder.txt"));
  // A missing file has size 0, the same as an empty one, and only the Warning tells them apart.
  // The date uses -1 seconds for a missing file.
  EXPECT_EQ(Filesystem::Func_FileSize("missing.txt"), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not get file size: " + mRoots.app + "/missing.txt"));
  EXPECT_EQ(Filesystem::Func_FileDateModified("missing.txt").Get_TotalSeconds(), -1);
}

TEST_F(Files, CopyAndRename) {
  Put("app/a.txt", "a");
  Put("app/b.txt", "b");
  EXPECT_TRUE(Filesystem::Func_FileCopy("a.txt", "c.txt"));
  EXPECT_EQ(Get("app/c.txt"), "a");
  // "b.txt" already exists, and the last argument lets the copy replace it.
  EXPECT_TRUE(Filesystem::Func_FileCopy("a.txt", "b.txt", true));
  EXPECT_EQ(Get("app/b.txt"), "a");
  EXPECT_TRUE(Filesystem::Func_FileRename("c.txt", "d.txt"));
  EXPECT_FALSE(Filesystem::Func_FileExists("c.txt"));
  EXPECT_TRUE(Filesystem::Func_FileExists("d.txt"));
  EXPECT_FALSE(Filesystem::Func_FileRename("c.txt", "e.txt"));
  // Missing parents are made along with the last folder.
  Filesystem::Func_CreateDirectory("x/y/z");
  EXPECT_TRUE(Filesystem::Func_IsDirectory("x/y/z"));
  // FileExists is true for folders as well; IsDirectory is the call that separates the two.
  EXPECT_TRUE(Filesystem::Func_FileExists("x/y"));
  EXPECT_FALSE(Filesystem::Func_IsDirectory("d.txt"));
}

// A folder copy follows the links inside it, so each entry passes the
// safe-path rule with its links resolved: one that leads out of the data
// root, or back into a folder it is in, refuses the whole copy before
// anything is copied. A link that stays inside is copied as what it leads to.
TEST_F(Files, AFolderCopyRefusesLinksLeadingOut) {
  WithEngine();
  Put("outside.txt", "secret");
  Put("config/App/inside.txt", "in");
  struct Case {
    const char* what;
    String link, to;
    const char* message;
  };
  // The link's name is relative to the copied folder, and a null message marks the case that must
  // succeed. The third link leads to "dir" from within "dir/nested", so following it would never
  // end.
  const Case cases[] = {
      {"a file outside", "leak", mRoots.base + "/outside.txt", "Unsafe file access outside of data root: "},
      {"a folder outside", "nested/leak", mRoots.base, "Unsafe file access outside of data root: "},
      {"a folder it is in", "nested/loop", mData + "/dir", "Could not copy a folder that contains itself: "},
      {"a file inside", "near", mData + "/inside.txt", nullptr},
  };
  for (const Case& c : cases) {
    Put("config/App/dir/a.txt", "a");
    // This also makes "nested", which must exist before a link can be placed in it.
    Put("config/App/dir/nested/b.txt", "b");
    std::filesystem::create_symlink(c.to, mData + "/dir/" + c.link);
    // A fresh capture each round, so that a message from an earlier case cannot satisfy this one.
    LogCapture log;
    const bool copied = Filesystem::Func_FileCopy(mData + "/dir", mData + "/copy");
    EXPECT_EQ(copied, c.message == nullptr) << c.what;
    if (c.message) {
      EXPECT_TRUE(log.Contains(c.message)) << c.what;
      EXPECT_FALSE(std::filesystem::exists(mData + "/copy")) << c.what;
    } else {
      EXPECT_EQ(Get("config/App/copy/" + c.link), "in") << c.what;
      EXPECT_EQ(Get("config/App/copy/nested/b.txt"), "b") << c.what;
    }
    EXPECT_EQ(Get("outside.txt"), "secret") << c.what;
    // Removing the tree deletes the links themselves and does not follow them, so the base folder
    // and "outside.txt" survive for the next case.
    std::filesystem::remove_all(mData + "/dir");
    std::filesystem::remove_all(mData + "/copy");
  }
}

TEST_F(Files, NamesComeFromTheTextAlone) {
  struct Case {
    String path, directory, filename, extension;
  };
  // The extension starts at the last dot, so ".profile" is all extension and "archive.tar.gz"
  // keeps ".tar" in its name. A path without a slash has the directory "/". The element ".." is
  // taken as a plain name without an extension and is not resolved.
  const Case cases[] = {
      {"dir/archive.tar.gz", "dir/", "archive.tar", ".gz"},
      {"file.txt", "/", "file", ".txt"},
      {".profile", "/", "", ".profile"},
      {"/abs/..", "/abs/", "..", ""},
      {"noext", "/", "noext", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Filesystem::Func_GetDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(Filesystem::Func_GetFilename(c.path), c.filename) << c.path;
    EXPECT_EQ(Filesystem::Func_GetExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(Filesystem::Func_GetFilenameAndExtension(c.path), c.filename + c.extension) << c.path;
  }
}

TEST_F(Files, ListingGivesRelativeNamesEachFolderBeforeItsContents) {
  Put("app/list/a.txt", "");
  Put("app/list/sub/b.txt", "");
  std::filesystem::create_directories(mRoots.app + "/list/sub/deep");
  // A link back up is listed, not entered.
  std::filesystem::create_directory_symlink(mRoots.app + "/list", mRoots.app + "/list/sub/loop");
  struct Case {
    bool recursive, files, folders;
    std::vector<String> expected;
  };
  // Leaving folders out of the result does not stop the descent: the third case still finds
  // "sub/b.txt". The expected names are sorted, since the system's order is not fixed.
  const Case cases[] = {
      {true, true, true, {"a.txt", "sub", "sub/b.txt", "sub/deep", "sub/loop"}},
      {false, true, true, {"a.txt", "sub"}},
      {true, true, false, {"a.txt", "sub/b.txt"}},
      {true, false, true, {"sub", "sub/deep", "sub/loop"}},
  };
  for (const Case& c : cases) {
    TAV::StringArray names = Filesystem::Func_GetDirectoryContents("list", c.recursive, c.files, c.folders);
    std::vector<String> listed(names.begin(), names.end());
    for (size_t i = 0; i < listed.size(); ++i) {
      // Whatever the system's order, a folder's contents come after it.
      const size_t slash = listed[i].rfind('/');
      // A top-level name has no parent in the list, and without folders in the result there is no
      // parent entry to find.
      if (slash == String::npos || !c.folders) continue;
      auto folder = std::find(listed.begin(), listed.end(), listed[i].substr(0, slash));
      // A parent that is missing altogether fails here too, because its position is then the size
      // of the list.
      EXPECT_LT(folder - listed.begin(), static_cast<long>(i)) << listed[i];
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.expected) << c.recursive << c.files << c.folders;
  }
  LogCapture log;
  EXPECT_EQ(Filesystem::Func_GetDirectoryContents("none").size(), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Path not found: " + mRoots.app + "/none"));
}

// "Editor/Temp/Data/tmp-App-" + nine digits (no leading zero) + ".dat".
bool IsTemporaryName(const String& name) {
  const String prefix = "Editor/Temp/Data/tmp-App-";
  // Nine digits and the four characters of ".dat". The length is tested first, so the indexing
  // below stays inside the text.
  if (name.size() != prefix.size() + 9 + 4 || name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.compare(name.size() - 4, 4, ".dat") != 0 || name[prefix.size()] == '0') return false;
  for (size_t i = prefix.size(); i < prefix.size() + 9; ++i) {
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // hold.
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

TEST_F(Files, TemporaryNamesAreNewAndNamedByTheLogTag) {
  Root::Log::Set_Tag("App");
  gRandomEngine.seed(7);
  const String first = Filesystem::Func_TemporaryFilename();
  EXPECT_TRUE(IsTemporaryName(first)) << first;
  EXPECT_TRUE(std::filesystem::is_directory(mRoots.app + "/Editor/Temp/Data"));
  // Only the folder has been made; the name is free and the caller creates the file.
  EXPECT_FALSE(Filesystem::Func_FileExists(first));
  // The same draw again finds that name taken and draws on.
  Put("app/" + first, "");
  // The same seed repeats the first draw, which now meets the file just put there.
  gRandomEngine.seed(7);
  const String second = Filesystem::Func_TemporaryFilename();
  EXPECT_NE(second, first);
  EXPECT_TRUE(IsTemporaryName(second)) << second;
  // ".xml" is as long as ".dat" and the number of digits is fixed, so the ending starts at the
  // same position as in the first name.
  EXPECT_EQ(Filesystem::Func_TemporaryFilename(".xml").substr(first.size() - 4), ".xml");
}

TEST_F(Files, XMLObjectsAsMembersOrTyped) {
  TAV::StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
  timer->m_Interval = Root::Time(2.5);
  timer->m_Limit = 4;
  NodePtr timerType = Node("Root.Timer");
  // Each round writes over the same file. The typed form comes last, so "timer.xml" is a typed
  // document for the checks that follow.
  for (bool dynamic : {false, true}) {
    ASSERT_TRUE(Filesystem::Func_FileWriteXMLObject("timer.xml", timer, dynamic));
    TAV::StrongPtr<TAV::Abstract> read = Filesystem::Func_FileReadXMLObject("timer.xml", timerType, dynamic);
    Root::Timer* back = dynamic_cast<Root::Timer*>(read.Ptr());
    ASSERT_NE(back, nullptr) << dynamic;
    EXPECT_EQ(back->m_Interval, Root::Time(2.5));
    EXPECT_EQ(back->m_Limit, 4);
  }
  // Typed: any base type takes it; another class is refused.
  EXPECT_TRUE(Filesystem::Func_FileReadXMLObject("timer.xml", Node("Root.Abstract"), true));
  LogCapture log;
  // The expected type is checked against the one stored in the document, so a Timer is not handed
  // out as a Project.
  EXPECT_FALSE(Filesystem::Func_FileReadXMLObject("timer.xml", Node("Root.Project"), true));
  EXPECT_TRUE(
      log.Has(TAV::Level::Error, "Serialized object as a 'Root.Timer' instead of as an expected 'Root.Project'."));
  // Without a type nothing is read, in either form.
  for (bool dynamic : {false, true}) {
    // The second round must log the message itself; without the reset the first round's would
    // still be found.
    log.Reset();
    EXPECT_FALSE(Filesystem::Func_FileReadXMLObject("timer.xml", nullptr, dynamic));
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot read an object without a type."));
  }
  // A typed document without an object gives none.
  Filesystem::Func_FileWriteXMLObject("plain.xml", timer, false);
  // The file holds the members of a Timer but is read as a typed document, so even the right type
  // gives no object.
  EXPECT_FALSE(Filesystem::Func_FileReadXMLObject("plain.xml", timerType, true));
  EXPECT_FALSE(Filesystem::Func_FileWriteXMLObject("null.xml", nullptr));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Attempting to write a null object."));
  // The null object is refused before the file is opened, so no empty file is left behind.
  EXPECT_FALSE(Filesystem::Func_FileExists("null.xml"));
  EXPECT_FALSE(Filesystem::Func_FileReadXMLObject("missing.xml", timerType));
  EXPECT_TRUE(log.Contains("XML reader error for missing.xml: "));
}

TEST_F(Files, OpenURLHandsTheTextAsOneArgument) {
  std::vector<std::vector<std::string>> started;
  // The replacement records the arguments and reports success, so no desktop program starts during
  // the test.
  platform::sys::SetDesktopLauncher([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  LogCapture log;
  Filesystem::Func_OpenURL("https://example.org/a b; rm -rf ~");
  Filesystem::Func_OpenURL("-x");
  // The lambda refers to the local list, so it is taken out before the first ASSERT, which could
  // leave the test early.
  platform::sys::SetDesktopLauncher(nullptr);
  // One start for two calls: the text "-x" is refused, since a launched program could read it as
  // an option.
  ASSERT_EQ(started.size(), 1u);
  // Blanks and the semicolon arrive inside a single element, so nothing splits the text or reads
  // it as a command.
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "https://example.org/a b; rm -rf ~"}));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Refused to open a text that begins with '-': -x"));
}

}  // namespace
}  // namespace tavtest
