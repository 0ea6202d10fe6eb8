#include "kit/MariaDB.h"

#include <fcntl.h>
#include <mysql.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace tavtest {

namespace {

namespace fs = std::filesystem;

std::string gFailure;

// Starts the program (a full path) with its output in `log`; the process
// id, or -1. The child gets SIGTERM when this process ends without stopping
// it (a crash), so no server outlives its tests.
int Spawn(const std::vector<std::string>& arguments, const std::string& log) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: only calls that are safe between fork and exec.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
    close(out);
  }
  execv(argv[0], argv.data());
  _exit(127);
}

// The exit status, or -1 when the process was not reaped within the bound.
int WaitFor(int pid, std::chrono::seconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (done < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

// The program's path in the system folders, or "".
std::string Found(const char* program) {
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
    if (fs::exists(fs::path(dir) / program)) return (fs::path(dir) / program).string();
  return "";
}

// A literal for the init file: the text between apostrophes, escaped.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// The log's last lines, for a failure text: the folder holding the log is
// removed when the start fails.
std::string Tail(const std::string& log) {
  constexpr size_t kLines = 20;
  std::ifstream file(log);
  std::deque<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    lines.push_back(line);
    if (lines.size() > kLines) lines.pop_front();
  }
  std::string out = "; the end of its log:";
  for (const std::string& line : lines) out += "\n  " + line;
  return out;
}

bool CanLogIn() {
  MYSQL* handle = mysql_init(nullptr);
  if (!handle) return false;
  const bool ok = mysql_real_connect(handle, MariaDB::kHost, MariaDB::kUser, MariaDB::kPassword, MariaDB::kDatabase, 0,
                                     nullptr, 0) != nullptr;
  mysql_close(handle);
  return ok;
}

}  // namespace

MariaDB* MariaDB::Get() {
  static std::unique_ptr<MariaDB> server = [] {
    std::unique_ptr<MariaDB> made(new MariaDB());
    if (!made->Start(gFailure)) made.reset();
    return made;
  }();
  return server.get();
}

const std::string& MariaDB::Failure() { return gFailure; }

bool MariaDB::Start(std::string& failure) {
  const std::string serverProgram = Found("mariadbd"), installProgram = Found("mariadb-install-db");
  if (serverProgram.empty() || installProgram.empty()) {
    failure = "mariadbd is not installed";
    return false;
  }
  std::string pattern = (fs::temp_directory_path() / "tav-mariadb-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    failure = "no temporary folder";
    return false;
  }
  mFolder = pattern;
  const std::string data = mFolder + "/data", log = mFolder + "/server.log", init = mFolder + "/init.sql";
  mSocket = mFolder + "/server.sock";
  const bool root = geteuid() == 0;
  std::vector<std::string> install = {installProgram, "--no-defaults", "--auth-root-authentication-method=socket",
                                      "--skip-test-db", "--datadir=" + data};
  if (root) install.push_back("--user=root");
  const int installer = Spawn(install, log);
  const int installed = installer < 0 ? -1 : WaitFor(installer, std::chrono::seconds(120));
  if (installed != 0) {
    if (installer > 0 && installed < 0) {
      // Timed out: it must not run on.
      kill(installer, SIGKILL);
      WaitFor(installer, std::chrono::seconds(10));
    }
    failure = "mariadb-install-db failed" + Tail(log);
    return false;
  }
  {
    std::ofstream file(init);
    file << "CREATE DATABASE IF NOT EXISTS " << kDatabase << ";\n"
         << "CREATE USER IF NOT EXISTS " << Quoted(kUser) << "@'localhost' IDENTIFIED BY " << Quoted(kPassword) << ";\n"
         << "GRANT ALL PRIVILEGES ON " << kDatabase << ".* TO " << Quoted(kUser)
         << "@'localhost';\n"
         // Account statements (the hidden value's spliced form) need this.
         << "GRANT CREATE USER ON *.* TO " << Quoted(kUser) << "@'localhost';\n";
  }
  std::vector<std::string> server = {serverProgram,         "--no-defaults",
                                     "--datadir=" + data,   "--socket=" + mSocket,
                                     "--skip-networking",   "--pid-file=" + mFolder + "/server.pid",
                                     "--init-file=" + init, "--innodb-buffer-pool-size=16M",
                                     "--skip-log-bin"};
  if (root) server.push_back("--user=root");
  mPid = Spawn(server, log);
  if (mPid < 0) {
    failure = "mariadbd did not start";
    return false;
  }
  setenv("MYSQL_UNIX_PORT", mSocket.c_str(), 1);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!CanLogIn()) {
    int status = 0;
    if (waitpid(mPid, &status, WNOHANG) == mPid) {
      mPid = -1;
      failure = "mariadbd ended at start" + Tail(log);
      return false;
    }
    if (std::chrono::steady_clock::now() > until) {
      failure = "mariadbd was not ready within 60 s" + Tail(log);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

MariaDB::~MariaDB() {
  if (mPid > 0) {
    kill(mPid, SIGTERM);
    if (WaitFor(mPid, std::chrono::seconds(30)) < 0) {
      kill(mPid, SIGKILL);
      WaitFor(mPid, std::chrono::seconds(10));
    }
  }
  std::error_code ignored;
  if (!mFolder.empty()) fs::remove_all(mFolder, ignored);
}

}  // namespace tavtest
