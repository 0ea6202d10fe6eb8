// The Console plug-in: the console on a pseudo-terminal, each case in a
// child process seated in the terminal's foreground, in a background process
// group or without a controlling terminal; the stored colours and
// configuration; its registration and its nodes from Lua.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "kit/ArityCheck.h"
#include "kit/LogCapture.h"
#include "kit/PluginHost.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "platform/sys/Terminal.h"
#include "plugins/console/Console.h"
#include "plugins/console/Registration.h"

namespace tavtest {
namespace {

// Where the child runs: a session leader whose controlling terminal is the
// pseudo-terminal (its group in the foreground), a process of a background
// group of that terminal, or a session leader without a terminal.
enum class Seat { Foreground, Background, NoTerminal };

struct Seated {
  std::string terminal;  // what the terminal showed
  std::string output;    // what reached the standard output file
  std::string report;    // what the body returned
  bool ended = false;    // the child ended by itself within the bound
};

std::string FileText(int fd) {
  std::string text;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got <= 0) return text;
    text.append(buffer, static_cast<size_t>(got));
    at += got;
  }
}

int FileWith(const std::string& text) {
  const int fd = ::memfd_create("console-test", 0);
  if (!text.empty()) {
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

// Runs the body in a child seated as asked, its standard input a file of
// `input` and its standard output a file; `typed` is typed on the terminal
// (canonical mode, no echo, no output processing) before the body runs.
Seated RunSeated(Seat seat, const std::string& typed, const std::string& input,
                 const std::function<std::string()>& body) {
  Seated seated;
  termios modes{};
  cfmakeraw(&modes);
  modes.c_lflag |= ICANON | ISIG;
  modes.c_iflag |= ICRNL;
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, &modes, nullptr) != 0) {
    ADD_FAILURE() << "openpty failed";
    return seated;
  }
  const int in = FileWith(input);
  const int out = FileWith("");
  int report[2];
  EXPECT_EQ(::pipe(report), 0);
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(master);
    ::close(report[0]);
    ::setsid();
    if (seat != Seat::NoTerminal) ::ioctl(slave, TIOCSCTTY, 0);
    ::close(slave);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    if (seat == Seat::Background) {
      const pid_t job = ::fork();
      if (job > 0) {
        int status = 0;
        ::waitpid(job, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 99);
      }
      ::setpgid(0, 0);
      // A background group stops at a terminal read; the test would hang.
      ::signal(SIGTTIN, SIG_DFL);
    }
    const std::string text = body();
    std::cout.flush();
    const ssize_t written = ::write(report[1], text.data(), text.size());
    ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 98);
  }
  ::close(slave);
  ::close(report[1]);
  if (!typed.empty()) {
    EXPECT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  }
  // Reads the terminal until the child ends; a child still running after
  // ten seconds is blocked and is killed.
  int status = 0;
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < bound) {
    pollfd ready{master, POLLIN, 0};
    bool idle = true;
    if (::poll(&ready, 1, 10) > 0 && (ready.revents & POLLIN)) {
      char buffer[4096];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got > 0) seated.terminal.append(buffer, static_cast<size_t>(got));
      idle = got <= 0;
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      seated.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      EXPECT_TRUE(seated.ended) << "status " << status;
      break;
    }
    // A terminal nobody holds open answers at once: wait a little instead.
    if (idle) ::usleep(2000);
  }
  if (!seated.ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  for (char buffer[4096];;) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) break;
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    seated.terminal.append(buffer, static_cast<size_t>(got));
  }
  seated.output = FileText(out);
  for (char buffer[4096];;) {
    const ssize_t got = ::read(report[0], buffer, sizeof buffer);
    if (got <= 0) break;
    seated.report.append(buffer, static_cast<size_t>(got));
  }
  for (int fd : {master, in, out, report[0]}) ::close(fd);
  return seated;
}

// The log's messages at Error, joined by "|".
std::string Errors(const LogCapture& log) {
  std::string joined;
  for (const std::string& message : log.Messages()) joined += (joined.empty() ? "" : "|") + message;
  return joined;
}

// Start, the reads and writes, Stop: what each reports, "|" between them.
std::string Session() {
  LogCapture log;
  std::string report;
  auto note = [&](const std::string& text) { report += text + "|"; };
  note(Console::Func_PluginValidate({}) ? "valid" : "invalid");
  Console::Func_PluginStart({});
  note(platform::sys::TerminalHeld() ? "held" : "free");
  Console::Func_Write("line");
  Console::Func_Write("part", false);
  Root::SystemInfo::Set_ResetEventTimer(false);
  note(Console::Func_ReadLine());
  note(Root::SystemInfo::Get_ResetEventTimer() ? "reset" : "kept");
  for (int i = 0; i < 3; ++i) note(Console::Func_ReadCharacter());
  Console::Func_Clear();
  note(Console::Func_PluginValidate({}) ? "valid" : "invalid");
  Console::Func_PluginStop();
  note(Console::Func_PluginValidate({}) ? "valid" : "invalid");
  Console::Func_Write("after");
  note(Errors(log));
  std::cout.flush();
  return report;
}

const char kClear[] = "\x1b[H\x1b[2J\x1b[3J";

TEST(ConsoleSeat, TheConsoleIsTheForegroundTerminalOrNothing) {
  struct Case {
    Seat seat;
    const char* typed;
    const char* input;
    std::string terminal;
    std::string output;
    std::string report;
  };
  const Case cases[] = {
      // The terminal taken: writes and reads there, standard output's file
      // again after Stop.
      {Seat::Foreground, "hello\nab\n", "", std::string("line\npart") + kClear, "after\n",
       "valid|held|hello|reset|a|b|\n|invalid|valid|Cannot launch multiple native consoles.|"},
      // Without a terminal in the foreground: nothing taken, standard input
      // and output as they are, no control bytes, nothing waits.
      {Seat::Background, "typed\n", "from input\nx", "", "line\npartafter\n",
       "valid|free|from input|reset|x|\xff|\xff|valid|valid||"},
      {Seat::NoTerminal, "", "", "", "line\npartafter\n", "valid|free||reset|\xff|\xff|\xff|valid|valid||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.seat));
    const Seated seated = RunSeated(c.seat, c.typed, c.input, Session);
    EXPECT_TRUE(seated.ended);
    EXPECT_EQ(seated.terminal, c.terminal);
    EXPECT_EQ(seated.output, c.output);
    EXPECT_EQ(seated.report, c.report);
  }
}

TEST(ConsoleSeat, StopWithoutStartAndASecondStartChangeNothing) {
  const Seated seated = RunSeated(Seat::Foreground, "", "", [] {
    Console::Func_PluginStop();
    Console::Func_Write("kept");
    Console::Func_PluginStart({});
    Console::Func_PluginStart({});
    Console::Func_Write("shown");
    Console::Func_PluginStop();
    Console::Func_Write("back");
    return std::string(platform::sys::TerminalHeld() ? "held" : "free");
  });
  EXPECT_TRUE(seated.ended);
  EXPECT_EQ(seated.terminal, "shown\n");
  EXPECT_EQ(seated.output, "kept\nback\n");
  EXPECT_EQ(seated.report, "free");
}

// The plug-in registered after Root, from its description in api/.
class ConsoleLua : public PluginHost {
 protected:
  ConsoleLua() : PluginHost("", {{"Console", Console::Preregister, Console::Register}}) {}
  void TearDown() override {
    Console::g_BackgroundColor = Console::g_TextColor = Root::Color(255, 255, 255, 255);
    PluginHost::TearDown();
  }
};

TEST_F(ConsoleLua, TheRowsFollowFromTheDescription) {
  const TAV::RegistrationTable* table = Console::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  // The held rows, the configuration's spawned accessors after its own,
  // the makers stored over the two callback functions, the colours'
  // accessors.
  const std::vector<std::string> expected = {
      "hNS Console.PluginValidate",         "hNS Console.PluginStart",
      "hNS Console.PluginStop",             "hSW Console.Config.TestEmulator",
      "hSW Console.Config.BuildConsole",    "hNS Console.Config._New",
      "hS Console.Config._Clone",           "S Console.Config._Branch_TestEmulator",
      "S Console.Config._Set_TestEmulator", "S Console.Config._Branch_BuildConsole",
      "S Console.Config._Set_BuildConsole", "hS Console.Clear",
      "hS Console.Write",                   "hS Console.ReadLine",
      "hS Console.ReadCharacter",           "hSW Console.BackgroundColor",
      "hSW Console.TextColor",              "C Console.PluginValidate",
      "C Console.PluginStart",              "S Console._Get_BackgroundColor",
      "S Console._Set_BackgroundColor",     "S Console._Get_TextColor",
      "S Console._Set_TextColor",
  };
  EXPECT_EQ(RowLines(*table), expected);
  size_t held = 0;
  EXPECT_EQ(RegisteredFlagProblems(*table, {"Console.Config._Branch_TestEmulator", "Console.Config._Set_BuildConsole", "Console._Get_BackgroundColor", "Console._Set_TextColor"}, held),
            std::vector<std::string>());
  EXPECT_EQ(held, 13u);
  EXPECT_EQ(ArityProblems(Console::Registrar().Entries()), std::vector<std::string>());
}

TEST_F(ConsoleLua, WrappersColoursAndConfiguration) {
  struct Case {
    const char* code;
    const char* error;
  };
  const Case cases[] = {
      {"Console.Write('a', 1, 2)", "Function 'Console::Write' expected 1 to 2 arguments, but 3 was provided."},
      {"Console._Set_BackgroundColor()", "Setter function 'Console::BackgroundColor' expected 1 argument, but 0 was provided."},
      {"local c = Console.TextColor c.Red = 10 assert(Console.TextColor.Red == 10) "
       "assert(Console.BackgroundColor.Red == 255)",
       ""},
      {"local c = Root.Color._New() c.Green = 7 Console.BackgroundColor = c c.Green = 9 "
       "assert(Console.BackgroundColor.Green == 7)",
       ""},
      {"local c = Console.Config._New() c.TestEmulator = 2 assert(c.TestEmulator == 1) "
       "assert(c.BuildConsole == 0) assert(c:_Clone().TestEmulator == 1)",
       ""},
      // The maker returns a callback; nothing is taken until it runs.
      {"local cb = Console.PluginStart(Console.Config._New()) "
       "assert(cb.Function:GetURI() == 'Console.PluginStart') "
       "assert(Console.PluginValidate(Console.Config._New()).Function:GetURI() == 'Console.PluginValidate')",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Try(c.code), c.error);
  }
  EXPECT_FALSE(platform::sys::TerminalHeld());
  EXPECT_EQ(Console::g_TextColor.Get_ABGR(), 0xFFFFFF0Au);
}

// From a script in the foreground: the callback takes the terminal, Write
// with true ends the line, PluginStop gives it back at once.
TEST_F(ConsoleLua, TheStartCallbackTakesTheTerminalWhenItRuns) {
  const Seated seated = RunSeated(Seat::Foreground, "", "", [this] {
    std::string report =
        Try("local cb = Console.PluginStart(Console.Config._New()) Console.Write('before', true) cb:CallVoid() "
            "Console.Write('during', true) Console.Write('x', 0) Console.PluginStop() Console.Write('after')");
    return report + (platform::sys::TerminalHeld() ? "held" : "free");
  });
  EXPECT_TRUE(seated.ended);
  EXPECT_EQ(seated.terminal, "during\nx");
  EXPECT_EQ(seated.output, "before\nafter\n");
  EXPECT_EQ(seated.report, "free");
}

TEST_F(ConsoleLua, TheConfigurationIsStoredCopiedAndCompared) {
  TAV::StrongPtr<Console::Config> config = Console::Config::Func__New();
  config->m_TestEmulator = true;
  const String text = Root::Text::Func_WriteXMLObject(config, true);
  const size_t test = text.find("TestEmulator");
  ASSERT_NE(test, String::npos) << text;
  EXPECT_LT(test, text.find("BuildConsole")) << text;
  const TAV::StrongPtr<TAV::Abstract> read = Root::Text::Func_ReadXMLObject(text, Console::Config::sType.lock(), true);
  const auto* back = dynamic_cast<const Console::Config*>(read.Ptr());
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == *config);
  TAV::StrongPtr<Console::Config> other = Console::Config::Func__New();
  EXPECT_FALSE(*other == *config);
  other->Overwrite(config);
  EXPECT_TRUE(*other == *config);
  other->m_BuildConsole = true;
  other->Overwrite(TAV::StrongPtr<TAV::Abstract>());
  EXPECT_TRUE(other->m_BuildConsole);
}

// A node the rows name and the registry lacks stops start-up there.
class ConsoleUnregistered : public PluginHost {
 protected:
  ConsoleUnregistered() : PluginHost("", {}) {}
  void TearDown() override {
    PluginHost::TearDown();
    Console::Registrar().FillHandles();
  }
};
using ConsoleUnregisteredDeathTest = ConsoleUnregistered;

TEST_F(ConsoleUnregisteredDeathTest, AMissingNodeStopsTheTable) {
  TAV::StrongPtr<Root::APINode> write = mAPI->Find("Console.Write");
  ASSERT_TRUE(write);
  write->m_Parent.lock()->Func__Remove_Children(write);
  write.reset();
  Console::Preregister();
  EXPECT_EXIT(Console::Register(), testing::ExitedWithCode(1),
              "(.|\n)*\\[Fatal\\] Unexpected null pointer of type: Root\\.APINode");
}

}  // namespace
}  // namespace tavtest
