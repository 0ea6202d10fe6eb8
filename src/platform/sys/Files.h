#pragma once
// What the file system says of a path, folders, the path model (links
// resolved, the per-user configuration folder), buffered files with 64-bit
// positions and opening a document with the desktop's handler.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace platform::sys {

struct PathStatus {
  bool mDirectory = false;
  int64_t mSize = 0;
  // Seconds since 1970 (UTC) of the last change.
  int64_t mModified = 0;
};

// False when the path does not exist or cannot be read; symbolic links are
// followed.
bool StatPath(const std::string& path, PathStatus& status);
// True when the path itself is a symbolic link (not followed).
bool IsSymbolicLink(const std::string& path);
// Makes one folder (its parent must exist); false when it could not.
bool MakeDirectory(const std::string& path);

// The longest path the system accepts, in bytes with the terminating zero.
constexpr size_t kPathMax = 4096;

// An absolute path without "." or ".." elements with every symbolic link of
// the part that exists resolved, element by element (a link's target may
// itself be a link, or not exist yet: a dangling link resolves to where it
// points). What does not exist is kept as given. Empty for a path that is
// not absolute or whose links loop.
std::string ResolveLinks(const std::string& path);

// The working folder, links resolved ("" when it cannot be read).
std::string WorkingFolder();

// The per-user configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else $HOME/.config (the home folder of the user's account when HOME
// is unset or relative). Without a trailing "/".
std::string UserConfigFolder();

// Buffered files: the standard library's handle, opened on the UTF-8 path
// with the given mode ("rb", "w+b", "r+b"); null when it cannot be opened.
std::FILE* OpenFile(const std::string& path, const char* mode);
// Moves to the offset from the start of the file; false when it cannot.
bool SeekFile(std::FILE* file, int64_t offset);
// Moves to the end; false when it cannot.
bool SeekFileEnd(std::FILE* file);
// The position, -1 when it cannot be read.
int64_t TellFile(std::FILE* file);
// Sets the file's length (truncating, or extending with zero bytes) after
// writing out what is buffered; the position is kept.
bool SetFileLength(std::FILE* file, int64_t length);

// Hands the text (a document path or an address) to the desktop's handler:
// "xdg-open" with the text as its one argument, started from an argument
// vector, never through a shell, and not waited for. False when it could
// not be started.
bool OpenWithDesktop(const std::string& text);
// Tests replace the launcher (it receives the argument vector); an empty
// function restores the real one.
using DesktopLauncher = std::function<bool(const std::vector<std::string>& argv)>;
void SetDesktopLauncher(DesktopLauncher launcher);

// True when the process's standard input is a terminal.
bool StandardInputIsTerminal();

}  // namespace platform::sys
