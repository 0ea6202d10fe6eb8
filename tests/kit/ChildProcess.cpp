/*
 * Starts helper programs with fork and exec, waits for them by polling, and stops them by signal.
 * SpawnChild gives the process id that the other functions take; AwaitChild then polls until the
 * helper is ready, and StopChild ends and reaps it. An id that has been reaped must not be used
 * again, since the system may give it to another process.
 */
#include "kit/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tavtest {

int SpawnChild(const std::vector<std::string>& arguments, const std::string& log) {
  // Built before the fork, because allocating in the child could block on a lock that another
  // thread held. The pointers borrow the strings of `arguments`.
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  // Covers the parent and also a failed fork, which returns -1.
  if (pid != 0) return pid;
  // The child: only calls that are safe between fork and exec.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // If the parent died before prctl took effect, no signal would ever come; the changed parent id
  // reveals that case.
  if (getppid() != parent) _exit(127);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
    close(out);
  }
  execv(argv[0], argv.data());
  // Reached only when execv fails. _exit leaves the parent's copied stdio buffers unflushed and
  // its exit handlers unrun.
  _exit(127);
}

int WaitForChild(int pid, std::chrono::seconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    // An exit code of 3 gives 3; death by any signal gives 128.
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (done < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

void StopChild(int pid) {
  // kill treats 0 and negative ids as process groups or, for -1, every process it may signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (WaitForChild(pid, std::chrono::seconds(30)) < 0) {
    kill(pid, SIGKILL);
    WaitForChild(pid, std::chrono::seconds(10));
  }
}

bool AwaitChild(int& pid, const std::function<bool()>& ready, std::chrono::seconds bound,
                std::chrono::milliseconds interval, const std::string& what, const std::string& log,
                std::string& failure) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!ready()) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // The child is reaped here, so a later StopChild does nothing. After a timeout the id stays
      // valid and the caller still has to stop the child.
      pid = -1;
      failure = what + " ended at start" + LogTail(log);
      return false;
    }
    if (std::chrono::steady_clock::now() > until) {
      failure = what + " was not ready within " + std::to_string(bound.count()) + " s" + LogTail(log);
      return false;
    }
    std::this_thread::sleep_for(interval);
  }
  return true;
}

std::string LogTail(const std::string& log) {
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

std::string MakeTemporaryFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the final name over the X's in place, so `pattern` is then the folder's path.
  return mkdtemp(pattern.data()) ? pattern : "";
}

std::string FoundProgram(const char* program) {
  namespace fs = std::filesystem;
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
    if (fs::exists(fs::path(dir) / program)) return (fs::path(dir) / program).string();
  return "";
}

}  // namespace tavtest
