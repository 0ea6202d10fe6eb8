/*
 * Wraps the system's calls for path status, link resolution, the configuration folder, stdio
 * positions and the desktop's opener. ResolveLinks walks a queue of pending elements and grows a
 * resolved prefix; a link's target goes back to the front of that queue, so nested links take the
 * same path as plain elements. WorkingFolder passes its result through it, while UserConfigFolder
 * only builds text and does not check that the folder exists. OpenWithDesktop prefers the launcher
 * held by CurrentLauncher and otherwise uses StartDetached.
 */
#include "platform/sys/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>

namespace platform::sys {

bool StatPath(const std::string& path, PathStatus& status) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  status.mDirectory = S_ISDIR(info.st_mode);
  status.mSize = static_cast<int64_t>(info.st_size);
  status.mModified = static_cast<int64_t>(info.st_mtime);
  return true;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The mode is narrowed by the process's umask. A folder that already exists also gives false.
bool MakeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

namespace {
// The elements of a path, in order, without empty ones.
void PushElements(const std::string& path, std::deque<std::string>& elements, bool front) {
  // Collected first and inserted as one block, so that elements put at the front keep their order:
  // "a//b/" gives "a", "b".
  std::deque<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (front) {
    elements.insert(elements.begin(), parts.begin(), parts.end());
  } else {
    elements.insert(elements.end(), parts.begin(), parts.end());
  }
}

void DropLastElement(std::string& resolved) {
  size_t slash = resolved.rfind('/');
  // Never shortens below the root: "/a/b" becomes "/a", while "/a" and "/" both become "/".
  resolved.resize(slash == 0 || slash == std::string::npos ? 1 : slash);
}

// The number of links one resolution follows, as the kernel allows.
constexpr int kMaxLinks = 40;
}  // namespace

std::string ResolveLinks(const std::string& path) {
  if (path.empty() || path[0] != '/') return {};
  std::deque<std::string> pending;
  PushElements(path, pending, false);
  std::string resolved = "/";
  int links = 0;
  // Once an element is missing nothing below it exists: the rest is only
  // normalised.
  bool missing = false;
  while (!pending.empty()) {
    std::string element = std::move(pending.front());
    pending.pop_front();
    if (element == ".") continue;
    if (element == "..") {
      DropLastElement(resolved);
      continue;
    }
    std::string candidate = resolved;
    if (candidate.size() > 1) candidate.push_back('/');
    candidate.append(element);
    struct stat info {};
    if (missing || ::lstat(candidate.c_str(), &info) != 0) {
      missing = true;
      resolved = std::move(candidate);
      continue;
    }
    if (!S_ISLNK(info.st_mode)) {
      resolved = std::move(candidate);
      continue;
    }
    // Counts over the whole resolution, not per element. A link to itself puts itself back in the
    // queue each time and ends here on the 41st round.
    if (++links > kMaxLinks) return {};
    std::string target(kPathMax, '\0');
    ssize_t length = ::readlink(candidate.c_str(), target.data(), target.size());
    // readlink neither adds a terminating zero nor reports truncation, so a completely filled
    // buffer counts as cut off.
    if (length < 0 || static_cast<size_t>(length) >= target.size()) return {};
    target.resize(static_cast<size_t>(length));
    // A relative target starts from the folder that holds the link, which resolved still names.
    // With "/a/l" pointing to "../b" and "c" pending, the queue becomes "..", "b", "c" and the
    // result is "/b/c".
    if (!target.empty() && target[0] == '/') resolved.assign(1, '/');
    PushElements(target, pending, true);
  }
  return resolved;
}

std::string WorkingFolder() {
  std::string buffer(kPathMax, '\0');
  if (!::getcwd(buffer.data(), buffer.size())) return {};
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return ResolveLinks(buffer);
}

std::string UserConfigFolder() {
  auto trimmed = [](std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  };
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return trimmed(config);
  std::string home;
  const char* homeVariable = std::getenv("HOME");
  if (homeVariable && homeVariable[0] == '/') {
    home = homeVariable;
  } else {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::string buffer(16384, '\0');
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
      home = found->pw_dir;
  }
  if (home.empty() || home[0] != '/') home.assign(1, '/');
  home = trimmed(home);
  // Cleared so that a root home gives "/.config" and not "//.config".
  if (home == "/") home.clear();
  home.append("/.config");
  return home;
}

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool SeekFile(std::FILE* file, int64_t offset) { return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0; }

bool SeekFileEnd(std::FILE* file) { return ::fseeko(file, 0, SEEK_END) == 0; }

int64_t TellFile(std::FILE* file) { return static_cast<int64_t>(::ftello(file)); }

bool SetFileLength(std::FILE* file, int64_t length) {
  // ftruncate works on the descriptor beneath the stream, so buffered bytes must be written first
  // or they would reach the file after the length was set.
  if (length < 0 || std::fflush(file) != 0) return false;
  off_t position = ::ftello(file);
  bool done = ::ftruncate(::fileno(file), static_cast<off_t>(length)) == 0;
  // Back to the same position, with the library's buffer in step.
  if (position >= 0) ::fseeko(file, position, SEEK_SET);
  return done;
}

namespace {
DesktopLauncher& CurrentLauncher() {
  static DesktopLauncher launcher;
  return launcher;
}

// Starts the program detached (a child that starts it and ends at once, so
// nothing is left to wait for); a pipe closed on a successful exec tells
// whether it started.
bool StartDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  // Filled before the fork, so the children need no allocation. The pointers refer to argv's
  // strings, which outlive the call.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int report[2];
  // Close-on-exec makes a successful exec close the last write end, so the parent reads 0 bytes. A
  // failed exec sends its errno instead, and the parent reads sizeof(int) bytes.
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    ::close(report[0]);
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::execvp(args[0], args.data());
      int error = errno;
      ssize_t written = ::write(report[1], &error, sizeof(error));
      (void)written;
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(report[1]);
  int status = 0;
  // Collects the first child, which ends right after its own fork; the started program is not
  // waited for.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  do {
    // The parent has closed its own write end by now; while that stayed open, this read would
    // never see the end of the pipe.
    got = ::read(report[0], &error, sizeof(error));
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  // The exit status covers the second fork, the empty read covers the exec; both must succeed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}
}  // namespace

void SetDesktopLauncher(DesktopLauncher launcher) { CurrentLauncher() = std::move(launcher); }

bool OpenWithDesktop(const std::string& text) {
  std::vector<std::string> argv = {"xdg-open", text};
  if (CurrentLauncher()) return CurrentLauncher()(argv);
  return StartDetached(argv);
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

}  // namespace platform::sys
