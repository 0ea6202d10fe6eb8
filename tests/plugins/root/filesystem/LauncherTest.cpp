// TAV::ProcessLauncher and Root::Filesystem::FileExecute: programs start from
// an argument vector under the safe-path rules, and are reaped when they end.
// The tests wait for the started program itself, never for a set time.
#include <chrono>
#include <fstream>
#include <thread>

#include "FilesystemFixture.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialXML.h"
#include "plugins/root/filesystem/ProcessLauncher.h"

namespace tavtest {
namespace {

using Root::Filesystem;
namespace fs = std::filesystem;

class Launcher : public Files {
 protected:
  // A program under the application root that writes its arguments, one per
  // line, to "<name>.out" beside it.
  void Program(const String& name) const {
    Put("app/" + name, "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.out\"\n");
    fs::permissions(mRoots.app + "/" + name, fs::perms::owner_all);
  }
  // The program's output once it has written it.
  String Output(const String& name) const {
    const String path = mRoots.app + "/" + name + ".out";
    WaitUntil([&] { return fs::exists(path); });
    return Get("app/" + name + ".out");
  }
  // Polls until the condition holds; gives up after a minute, far beyond
  // what a started program takes.
  template <class Condition> static bool WaitUntil(Condition condition) {
    for (int i = 0; i < 6000; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // A process that has ended but not been reaped still has its entry.
  static bool Gone(int pid) { return !fs::exists("/proc/" + std::to_string(pid)); }
};

TEST_F(Launcher, ArgumentTextSplitsIntoElements) {
  const struct {
    const char* text;
    TAV::StringArray elements;
  } cases[] = {
      {"", {}},
      {"  a\tb  ", {"a", "b"}},
      {"\"two words\" x", {"two words", "x"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"say \\\"hi\\\"", {"say", "\"hi\""}},
      {"C:\\dir\\ x", {"C:\\dir\\", "x"}},
      {"; rm -rf / &", {";", "rm", "-rf", "/", "&"}},
  };
  for (const auto& c : cases) EXPECT_EQ(TAV::ProcessLauncher::SplitArguments(c.text), c.elements) << c.text;
}

TEST_F(Launcher, RelativeProgramsStartUnderTheApplicationRoot) {
  Program("prog.sh");
  TAV::StrongPtr<TAV::ProcessLauncher> launcher = Filesystem::FileExecute("prog.sh", "");
  ASSERT_TRUE(launcher);
  EXPECT_GT(launcher->Get_Process(), 0);
  EXPECT_EQ(Output("prog.sh"), "");
}

TEST_F(Launcher, BlanksInThePathAndQuotedArgumentsStayWhole) {
  Program("my prog.sh");
  ASSERT_TRUE(Filesystem::FileExecute("my prog.sh", "one \"two three\" 'four' $HOME;x"));
  EXPECT_EQ(Output("my prog.sh"), "[one]\n[two three]\n['four']\n[$HOME;x]\n");
}

TEST_F(Launcher, AProgramThatCannotStartGivesNoLauncher) {
  LogCapture log;
  EXPECT_FALSE(Filesystem::FileExecute("missing.sh", ""));
  Put("app/plain.txt", "not a program");
  EXPECT_FALSE(Filesystem::FileExecute("plain.txt", ""));
  EXPECT_EQ(log.Count(), 0u);
  // Outside the allowed roots: the refusal's Error, and nothing starts.
  Program("prog.sh");
  WithEngine();
  EXPECT_FALSE(Filesystem::FileExecute("prog.sh", ""));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unsafe file access outside of data root: prog.sh"));
}

TEST_F(Launcher, EndedProgramsAreReapedWithOrWithoutTheirLauncher) {
  fs::copy_file("/bin/true", mRoots.app + "/true");
  TAV::StrongPtr<TAV::ProcessLauncher> kept = Filesystem::FileExecute("true", "");
  ASSERT_TRUE(kept);
  int dropped = -1;
  {
    TAV::StrongPtr<TAV::ProcessLauncher> launcher = Filesystem::FileExecute("true", "");
    ASSERT_TRUE(launcher);
    dropped = launcher->Get_Process();
  }
  EXPECT_TRUE(WaitUntil([&] { return Gone(kept->Get_Process()); }));
  EXPECT_TRUE(WaitUntil([&] { return Gone(dropped); }));
}

TEST_F(Launcher, StoredFormAndCopiesHoldNoProcess) {
  Program("prog.sh");
  TAV::StrongPtr<TAV::ProcessLauncher> launcher = Filesystem::FileExecute("prog.sh", "a b");
  ASSERT_TRUE(launcher);
  TAV::SerialXMLWrite writer;
  writer.mOmitDefaults = false;  // every member, defaults included
  launcher->Serialize(&writer);
  const String text = writer.GetText();
  EXPECT_NE(text.find("Path=\"prog.sh\""), String::npos) << text;
  EXPECT_NE(text.find("Arguments=\"a b\""), String::npos) << text;
  EXPECT_NE(text.find("ExitCode=\"0\""), String::npos) << text;
  EXPECT_EQ(text.find(std::to_string(launcher->Get_Process())), String::npos) << text;

  TAV::StrongPtr<TAV::ProcessLauncher> copy = TAV::StaticCast<TAV::ProcessLauncher>(launcher->AbstractClone());
  EXPECT_EQ(copy->m_Path, "prog.sh");
  EXPECT_EQ(copy->m_Arguments, "a b");
  EXPECT_EQ(copy->Get_Process(), -1);
  TAV::StrongPtr<TAV::ProcessLauncher> other = TAV::NewObject<TAV::ProcessLauncher>();
  other->Overwrite(launcher);
  EXPECT_EQ(other->m_Arguments, "a b");
  EXPECT_EQ(other->Get_Process(), -1);
  EXPECT_TRUE(launcher->GetType().lock() == TAV::Abstract::sType.lock());
  Output("prog.sh");
}

}  // namespace
}  // namespace tavtest
