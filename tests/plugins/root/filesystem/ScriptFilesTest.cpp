// Root.Filesystem, Root.StreamFile and Root.Log as scripts reach them: the
// path rules on temporary roots before and after the script host exists,
// whole files, listings, names, the settings file, temporary names, XML
// objects, the desktop's handler, file streams and the log's own files.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <set>
#include <vector>

#include "FilesystemFixture.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "kit/LogCapture.h"
#include "model/log/Log.h"
#include "model/resource/Resource.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "plugins/root/resource/Raw.h"

namespace tavtest {
namespace {

using Root::Filesystem;
namespace fs = std::filesystem;

// Runs Lua chunks in the engine's own script state and compares the text they give with what lies
// on disk and what was logged. SetUp starts the engine, binds the root node's type and stores the
// data root in the global D, so chunks can build paths as D .. '/name'. Run and RunWithoutHost
// turn a chunk's result or error into one string, while Put and Get work on the files directly.
// The engine pointer, the native-call flag, the launcher, the spawner and the log are shared by
// the whole process, so a test that changes them relies on TearDown or its own code to put them
// back.
class ScriptFiles : public Files {
 protected:
  void SetUp() override {
    // The base set-up and WithEngine have to come first: the next lines read TAV::gEngine.
    Files::SetUp();
    WithEngine();
    // The cast is unchecked, so GetScripter(3) must give a ScripterLua. The fixture only borrows
    // it and its state.
    mScripter = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3));
    mLua = mScripter->mLuaState;
    mScripter->RegisterType(mAPI->GetRootNode());
    // The flag is global, so its earlier value is kept for TearDown instead of assuming one.
    mSuppressed = TAV::gSuppressNativeCalls;
    TAV::gSuppressNativeCalls = false;
    lua_pushstring(mLua, mData.c_str());
    TAV::LuaSetField(mLua, "D", true, true);
    // The log tests expect this tag in file names such as "Logs/App.crash" and in lines such as "
    // App [Warning] x".
    Root::Log::Set_Tag("App");
  }
  void TearDown() override {
    TAV::gSuppressNativeCalls = mSuppressed;
    // The launcher and spawner set by tests capture local vectors by reference, so they must be
    // gone before another test could call them.
    platform::sys::SetDesktopLauncher(nullptr);
    platform::sys::SetSpawner(nullptr);
    // A test may leave the log open on a file under the fixture's application root, so it is ended
    // before the base class tears down.
    Root::Log::Func_End();
    Files::TearDown();
  }
  // The text of the chunk's result (tostring), or its error.
  String Run(const String& code) {
    // The message belongs to the Lua state, so it is copied into a String before the stack is
    // emptied.
    if (luaL_dostring(mLua, code.c_str()) != LUA_OK) {
      String message = lua_tostring(mLua, -1);
      lua_settop(mLua, 0);
      return "error: " + message;
    }
    // With several results only the last one counts, and a chunk that returns nothing gives "".
    // Emptying the stack afterwards keeps one call's leftovers from being taken for the next
    // call's result.
    String text = lua_gettop(mLua) > 0 ? luaL_tolstring(mLua, -1, nullptr) : "";
    lua_settop(mLua, 0);
    return text;
  }
  // The same before the script host exists (as during start-up): the path
  // rules then take the application root too.
  String RunWithoutHost(const String& code) {
    TAV::Engine* engine = TAV::gEngine;
    // The chunk still runs because mLua is held directly. Run turns Lua errors into text, so the
    // pointer is put back after a failing chunk too.
    TAV::gEngine = nullptr;
    String text = Run(code);
    TAV::gEngine = engine;
    return text;
  }
  // Same as Run; the name marks calls that are expected to fail. The text starts with "error: ",
  // so callers search it for the part they know.
  String Error(const String& code) { return Run(code); }
  // Nothing is escaped, so the text must hold no quote, backslash or line break.
  static String Quoted(const String& text) { return "'" + text + "'"; }

  TAV::ScripterLua* mScripter = nullptr;
  lua_State* mLua = nullptr;
  bool mSuppressed = false;
};

TEST_F(ScriptFiles, ThePathRulesThroughTheWrappers) {
  fs::create_directories(mData + "/real");
  fs::create_directories(mRoots.base + "/outside");
  // data/out leads to base/outside, so a path can look as if it were under the data root while its
  // target is not.
  fs::create_directory_symlink(mRoots.base + "/outside", mData + "/out");
  // The grant covers one file under the application root. It is why "picked.txt" is accepted with
  // the host present while "late.txt" beside it is refused.
  Root::GrantPath(mRoots.app + "/picked.txt");
  struct Case {
    // Chooses between Run and RunWithoutHost.
    bool host;
    String path;
    String resolved;  // "/dev/null" when refused
    String message;   // logged at Error when refused
    String onDisk;    // where a write would land
  };
  const String app = mRoots.app;
  // Every case has its own onDisk path. A file written by an earlier case would otherwise make the
  // existence check of a refused one fail.
  const Case cases[] = {
      {false, "early.txt", app + "/early.txt", "", app + "/early.txt"},
      {false, mData + "/early.txt", mData + "/early.txt", "", mData + "/early.txt"},
      {false, mRoots.base + "/outside/a.txt", "/dev/null",
       "Unsafe file access outside of app root: " + mRoots.base + "/outside/a.txt", mRoots.base + "/outside/a.txt"},
      // From a script a bare name lies under the application root: refused.
      {true, "late.txt", "/dev/null", "Unsafe file access outside of data root: late.txt", app + "/late.txt"},
      {true, mData + "/late.txt", mData + "/late.txt", "", mData + "/late.txt"},
      {true, "real/../x.txt", "/dev/null", "Unsafe file access outside of data root: real/../x.txt", app + "/x.txt"},
      // A folder whose name begins with the data root's is not under it.
      {true, mData + "2/x.txt", "/dev/null", "Unsafe file access outside of data root: " + mData + "2/x.txt",
       mData + "2/x.txt"},
      // A link from inside the data root to outside it.
      {true, mData + "/out/x.txt", "/dev/null", "Unsafe file access outside of data root: " + mData + "/out/x.txt",
       mRoots.base + "/outside/x.txt"},
      {true, "picked.txt", app + "/picked.txt", "", app + "/picked.txt"},
  };
  for (const Case& c : cases) {
    // The parent folder is made even for refused paths, so a file that is absent afterwards means
    // a refusal and not merely a missing folder.
    fs::create_directories(fs::path(c.onDisk).parent_path());
    // A new capture for each case keeps one case's messages out of the next one's count.
    LogCapture log;
    // Lua joins strings and numbers but not booleans, so this chunk relies on the two success
    // values arriving as 1 or 0.
    const String code = "return Root.Filesystem.GetAbsolutePath(" + Quoted(c.path) + ") .. ' ' .. " +
                        "Root.Filesystem.FileWriteString(" + Quoted(c.path) + ", 'x') .. ' ' .. " +
                        "Root.Filesystem.FileExists(" + Quoted(c.path) + ")";
    const bool refused = c.resolved == "/dev/null";
    // An accepted path gives for instance "<app>/early.txt 1 1", a refused one "/dev/null 0 0":
    // neither the write nor the existence check may report success on the replacement path.
    const String expected = c.resolved + (refused ? " 0 0" : " 1 1");
    EXPECT_EQ(c.host ? Run(code) : RunWithoutHost(code), expected) << c.path;
    // Looks at the disk itself, so a write that landed despite a reported refusal is still caught.
    EXPECT_EQ(fs::exists(c.onDisk), !refused) << c.path;
    if (refused) {
      EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << c.path;
    } else {
      EXPECT_EQ(log.Count(), 0u) << c.path;
    }
  }
}

TEST_F(ScriptFiles, ReadingAStringByOffsetAndLength) {
  Put("config/App/digits.txt", "0123456789");
  // On ten digits, -4 counts from the end and gives "6789", while -20 reaches before the start and
  // gives the whole text. Offset 8 with length 100 stops at the end with "89", an offset of 20
  // gives nothing, and a length of 0 means no bytes rather than all the rest.
  const struct {
    const char* arguments;
    const char* expected;
  } cases[] = {
      {"", "0123456789"},      {", -4", "6789"},   {", 20", ""},   {", 2, 3", "234"},
      {", -20", "0123456789"}, {", 8, 100", "89"}, {", 0, 0", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Run("return Root.Filesystem.FileReadString(D .. '/digits.txt'" + String(c.arguments) + ")"), c.expected)
        << c.arguments;
  EXPECT_NE(Error("Root.Filesystem.FileReadString()").find("expected 1 to 3 arguments, but 0 was provided."),
            String::npos);
}

TEST_F(ScriptFiles, ListingsInTheirThreeForms) {
  Put("config/App/tree/a/x", "1");
  Put("config/App/tree/a/b/y", "2");
  using Names = std::vector<String>;
  // Joins the returned table with '|' inside Lua and splits it again here, so no name in the tree
  // may contain that character.
  auto listing = [&](const String& arguments) {
    Names names;
    const String text =
        Run("return table.concat(Root.Filesystem.GetDirectoryContents(D .. '/tree'" + arguments + "), '|')");
    size_t begin = 0;
    // For "a|a/x" the loop takes "a", goes on at 2, takes "a/x" and stops at 6, past the size of
    // 5. Using <= lets an empty last name show up, while an empty text gives no names at all.
    while (!text.empty() && begin <= text.size()) {
      size_t end = text.find('|', begin);
      if (end == String::npos) end = text.size();
      names.push_back(text.substr(begin, end - begin));
      begin = end + 1;
    }
    return names;
  };
  const Names all = listing("");
  // Compared as sets because the order of siblings such as a/x and a/b is left open; only the
  // order of parent and child is checked below.
  EXPECT_EQ(std::set<String>(all.begin(), all.end()), (std::set<String>{"a", "a/x", "a/b", "a/b/y"}));
  // Each folder before its contents.
  auto at = [&](const String& name) { return std::find(all.begin(), all.end(), name) - all.begin(); };
  EXPECT_LT(at("a"), at("a/x"));
  EXPECT_LT(at("a/b"), at("a/b/y"));
  // The last false leaves out the folders a and a/b but still goes down into them.
  const Names files = listing(", true, true, false");
  EXPECT_EQ(std::set<String>(files.begin(), files.end()), (std::set<String>{"a/x", "a/b/y"}));
  // A first flag of false stays at the top level, where the folder a is the only entry.
  EXPECT_EQ(listing(", false"), Names{"a"});
  LogCapture log;
  // A missing folder still gives a table, as # would raise an error on nil; the problem shows only
  // in the log.
  EXPECT_EQ(Run("return #Root.Filesystem.GetDirectoryContents(D .. '/none')"), "0");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Path not found: " + mData + "/none"));
}

TEST_F(ScriptFiles, TheNamesOfAPath) {
  // Only the last dot splits a name, so "name.tar.gz" is "name.tar" and ".gz". The dots of '..' do
  // not count as an extension, and a path without a slash has "/" as its directory.
  const struct {
    const char* call;
    const char* expected;
  } cases[] = {
      {"GetExtension('dir/name.tar.gz')", ".gz"},
      {"GetFilename('dir/name.tar.gz')", "name.tar"},
      {"GetFilenameAndExtension('dir/name.tar.gz')", "name.tar.gz"},
      {"GetDirectory('dir/name.tar.gz')", "dir/"},
      {"GetDirectory('file')", "/"},
      {"GetExtension('..')", ""},
      {"GetExtension('noext')", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Run("return Root.Filesystem." + String(c.call)), c.expected) << c.call;
}

TEST_F(ScriptFiles, SettingsWithANonLatinKeyAndMissingKeys) {
  EXPECT_EQ(Run("return Root.Filesystem.ConfigReadInt('missing', 7)"), "7");
  EXPECT_EQ(Run("return Root.Filesystem.ConfigReadString('missing', 'none', 'Other')"), "none");
  // The file starts as plain one-byte text, so the write below has to change the encoding of what
  // is already there.
  Put("config/App/settings.ini", "[Config]\r\nplain=1\r\n");
  Run("Root.Filesystem.ConfigWriteString('ключ', 'значение')");
  const String stored = Get("config/App/settings.ini");
  ASSERT_GE(stored.size(), 2u);
  // FF FE is the byte order mark of little-endian UTF-16, which can hold the Cyrillic key and
  // value.
  EXPECT_EQ(stored.substr(0, 2), "\xFF\xFE");
  // The old entry must survive the change of encoding, and asking for 'PLAIN' finds "plain": keys
  // ignore case.
  EXPECT_EQ(Run("return Root.Filesystem.ConfigReadString('ключ') .. ' ' .. Root.Filesystem.ConfigReadInt('PLAIN')"),
            "значение 1");
  Run("Root.Filesystem.ConfigWriteInt('count', 12, 'Numbers')");
  // Section names ignore case as well: the value was stored under 'Numbers'. Getting 12 and not
  // the default 0 shows it was found.
  EXPECT_EQ(Run("return Root.Filesystem.ConfigReadInt('count', 0, 'numbers')"), "12");
  EXPECT_NE(Error("Root.Filesystem.ConfigWriteInt('k')").find("expected 2 to 4 arguments, but 1 was provided."),
            String::npos);
}

TEST_F(ScriptFiles, TemporaryNamesAndXMLObjects) {
  // "Editor/Temp/Data/tmp-App-", nine digits, the extension.
  auto temporary = [](const String& name, const String& extension) {
    const String prefix = "Editor/Temp/Data/tmp-App-";
    // The length is checked first, so the substr calls below stay in range: 25 + 9 + 4 = 38
    // characters for ".dat". rfind with position 0 matches only at the start.
    if (name.size() != prefix.size() + 9 + extension.size() || name.rfind(prefix, 0) != 0) return false;
    const String digits = name.substr(prefix.size(), 9);
    return digits.find_first_not_of("0123456789") == String::npos && name.substr(prefix.size() + 9) == extension;
  };
  const String name = Run("return Root.Filesystem.TemporaryFilename()");
  EXPECT_TRUE(temporary(name, ".dat")) << name;
  EXPECT_TRUE(temporary(Run("return Root.Filesystem.TemporaryFilename('.png')"), ".png"));
  LogCapture log;
  // "1 4 0" reads as: the write succeeded, Limit came back as 4, and reading the same file as a
  // Root.Project gave a null pointer because it holds a Root.Timer.
  EXPECT_EQ(Run("local t = Root.Timer._New() t.Limit = 4 "
                "return Root.Filesystem.FileWriteXMLObject(D .. '/t.xml', t, 1) .. ' ' .. "
                "Root.Filesystem.FileReadXMLObject(D .. '/t.xml', Root.Timer, 1).Limit .. ' ' .. "
                "Root.Structure.PointerValid(Root.Filesystem.FileReadXMLObject(D .. '/t.xml', Root.Project, 1))"),
            "1 4 0");
  EXPECT_TRUE(
      log.Has(TAV::Level::Error, "Serialized object as a 'Root.Timer' instead of as an expected 'Root.Project'."));
  EXPECT_EQ(Run("return Root.Filesystem.FileWriteXMLObject(D .. '/n.xml', Root.null)"), "0");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Attempting to write a null object."));
}

TEST_F(ScriptFiles, OpenURLStartsTheHandlerWithTheTextAsOneArgument) {
  std::vector<std::vector<std::string>> started;
  // Records the arguments and reports success, so no real desktop handler is started.
  platform::sys::SetDesktopLauncher([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  LogCapture log;
  Run("Root.Filesystem.OpenURL('https://example.org/a b; rm -rf ~') Root.Filesystem.OpenURL('--help')");
  // Two calls but one launch: '--help', which a handler could read as an option, never gets to the
  // launcher.
  ASSERT_EQ(started.size(), 1u);
  // The spaces and the semicolon arrive unsplit in the last argument; the count below makes sure
  // that the text is not passed a second time.
  EXPECT_EQ(started[0].back(), "https://example.org/a b; rm -rf ~");
  EXPECT_EQ(std::count(started[0].begin(), started[0].end(), "https://example.org/a b; rm -rf ~"), 1);
  EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(ScriptFiles, AResourceWithMoreFilesThanNamesStopsAtTheFirstMissingName) {
  TAV::StrongPtr<Root::Raw> raw = Root::Raw::Func__New();
  TAV::StrongPtr<Root::RFMemoryFiles> files = Root::RFMemoryFiles::Func__New();
  for (const char* data : {"one", "two", "three"}) {
    Root::ResourceMemoryFile file;
    file.m_Stream.Set_Data(data);
    files->m_Files.push_back(file);
  }
  raw->Func__Add_Formats(files);
  // The type node goes along with the pointer so that the script receives the object as a
  // Root.Raw.
  TAV::LuaPushStrongPtr(mLua, raw, Node("Root.Raw"));
  TAV::LuaSetField(mLua, "raw", true, true);
  LogCapture log;
  // Three memory files but one name: file 0 is written and stays on disk, then the missing name
  // for file 1 (counted from zero) makes the whole call return 0.
  EXPECT_EQ(Run("return Root.Filesystem.FileWriteResource({D .. '/1.bin'}, raw)"), "0");
  EXPECT_EQ(Get("config/App/1.bin"), "one");
  // No name is made up for the rest, and no root is written to.
  EXPECT_FALSE(log.Contains("Unsafe file access"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "No file name for memory file 1."));
  // With a name for each file the same resource is written in full, over the 1.bin left by the
  // first attempt.
  EXPECT_EQ(Run("return Root.Filesystem.FileWriteResource({D .. '/1.bin', D .. '/2.bin', D .. '/3.bin'}, raw)"), "1");
  EXPECT_EQ(Get("config/App/3.bin"), "three");
}

TEST_F(ScriptFiles, FileStreamsOpenOnceCloseOnceAndRefuseWhatTheyCannotHold) {
  Put("config/App/s.bin", "");
  LogCapture log;
  // The stream, kept as a global of the state (a script's globals are the
  // project's variables).
  ASSERT_EQ(luaL_dostring(mLua, "return Root.StreamFile._New()"), LUA_OK);
  // The stream is still on the Lua stack here. Run would have turned it into text and emptied the
  // stack, so the chunk above is run directly.
  TAV::LuaSetField(mLua, "f", true, true);
  // "105" is the first Open's 1, the second Open's 0 and the integer 5. That the 5 can be read
  // shows the refused Open left both the file and the position 0 alone.
  EXPECT_EQ(Run("local ok = f:Open(D .. '/s.bin', 1) f:WriteInt(5) f.Seek = 0 "
                "local again = f:Open(D .. '/other.bin', 1) return ok .. again .. f:ReadInt()"),
            "105");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: !m_Handle"));
  EXPECT_FALSE(fs::exists(mData + "/other.bin"));
  const struct {
    const char* code;
    const char* message;
  } refused[] = {
      {"f:WritePointer(Root.APINode._New())", "StreamFile does not support pointer access."},
      {"f:ReadPointer()", "StreamFile does not support pointer access."},
      {"f:WriteVariant(3)", "StreamFile does not support Variant access."},
      {"f:ReadVariant()", "StreamFile does not support Variant access."},
      {"f:WriteRawStream(Root.StreamMemory._New2('abc'))", "StreamFile does not support this yet."},
  };
  for (const auto& c : refused) {
    log.Reset();
    // The size stays at the 4 bytes of the one integer, so a refused call has added nothing.
    EXPECT_EQ(Run(String(c.code) + " return f.Size"), "4") << c.code;
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << c.code;
  }
  log.Reset();
  // Closing a stream that is already closed does nothing and logs nothing.
  Run("f:Close() f:Close()");
  EXPECT_EQ(log.Count(), 0u);
  // The integer 5 is stored low byte first. The length 4 is given because the text would otherwise
  // end at its first zero byte.
  EXPECT_EQ(Get("config/App/s.bin"), String("\x05\0\0\0", 4));
  // A refused path opens nothing.
  EXPECT_EQ(Run("return Root.StreamFile._New():Open('outside.bin', 1)"), "0");
  EXPECT_FALSE(fs::exists(mRoots.app + "/outside.bin"));
}

// ---- the log ----

TEST_F(ScriptFiles, StartFromAScriptOpensTheLogUnderTheApplicationRoot) {
  fs::create_directories(mRoots.app + "/Logs");
  // The marker's first 19 characters are the time stamp that the report is expected to carry; the
  // rest must be left out.
  Put("app/Logs/App.crash", "2026-01-02.03-04-05 and the rest");
  std::vector<std::vector<std::string>> reports;
  // Stands in for starting a process: it keeps the arguments and returns 0.
  platform::sys::SetSpawner([&](const std::vector<std::string>& argv, bool) {
    reports.push_back(argv);
    return 0;
  });
  Run("Root.Log.Start()");
  EXPECT_FALSE(fs::exists(mRoots.app + "/Logs/App.crash"));
  // A report is only expected when the process does not run below normal priority. The marker has
  // to be gone in both cases.
  if (!platform::sys::IsBelowNormalPriority()) {
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].back(), "2026-01-02.03-04-05");
  }
  EXPECT_EQ(Run("return Root.Log.LogFilename"), mRoots.app + "/Logs/App." + Root::Log::Timestamp + ".log");
  EXPECT_EQ(Run("return Root.Log.CrashFilename"), "Logs/App.crash");
  LogCapture log;
  // Start may open its file under the application root, but that gives the script no right to
  // write beside it.
  EXPECT_EQ(Run("return Root.Filesystem.FileWriteString('Logs/x.txt', 'x')"), "0");
  EXPECT_FALSE(fs::exists(mRoots.app + "/Logs/x.txt"));
  // Four ways into the log: 'x' gets a full line, 'odd' has level 9, which has no name and prints
  // as "[]", 'relayed' with process 3 is kept but not written to the file, and 'kept only' goes
  // straight into the list, past Add. End comes last so that the file is finished before it is
  // read.
  Run("Root.Log.Add(Root.LogEntry._New2(2, 4, 'x')) Root.Log.Add(Root.LogEntry._New2(3, 4, 'relayed')) "
      "Root.Log.Add(Root.LogEntry._New2(2, 9, 'odd')) Root.Log._Add_Entries(Root.LogEntry._New2(2, 3, 'kept only')) "
      "Root.Log.End()");
  const String text = Get("app/Logs/App." + Root::Log::Timestamp + ".log");
  EXPECT_NE(text.find(" App [Warning] x\n"), String::npos) << text;
  EXPECT_NE(text.find(" App [] odd\n"), String::npos) << text;
  EXPECT_EQ(text.find("relayed"), String::npos) << text;
  EXPECT_EQ(text.find("kept only"), String::npos) << text;
  // Kept in order; the odd level's lookup error came just before it.
  EXPECT_EQ(Run("return Root.Log._GetBackAt_Entries(0).Message .. ' ' .. Root.Log._GetBackAt_Entries(1).Message .. "
                "' ' .. Root.Log._GetBackAt_Entries(3).Message"),
            "kept only odd relayed");
}

TEST_F(ScriptFiles, EntriesMadeByScriptsAndEndWithoutStart) {
  // "23[]19" spells the defaults: process 2, level 3, an empty message and a time stamp of 19
  // characters.
  EXPECT_EQ(Run("local e = Root.LogEntry._New2() return e.Process .. e.Level .. '[' .. e.Message .. ']' .. "
                "#e.Timestamp"),
            "23[]19");
  // An explicit 0 replaces the default process; the level keeps its default of 3.
  EXPECT_EQ(Run("local e = Root.LogEntry._New2(0) return e.Process .. e.Level"), "03");
  EXPECT_NE(Error("Root.LogEntry._New2(1, 2, 'x', 4)").find("expected 0 to 3 arguments, but 4 was provided."),
            String::npos);
  // Without a file, End deletes the marker and forgets the callbacks.
  Put("app/Logs/App.crash", "x");
  // Added straight to the list, so there is an entry for End to remove even though Start was never
  // called.
  Root::Log::s_LogCallbacks.push_back(Root::Callback());
  EXPECT_EQ(Run("Root.Log.End() return Root.Log._Size_LogCallbacks()"), "0");
  EXPECT_FALSE(fs::exists(mRoots.app + "/Logs/App.crash"));
}

}  // namespace
}  // namespace tavtest
