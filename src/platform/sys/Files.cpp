#include "platform/sys/Files.h"

#include <sys/stat.h>

namespace platform::sys {

bool StatPath(const std::string& path, PathStatus& status) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  status.mDirectory = S_ISDIR(info.st_mode);
  status.mSize = static_cast<int64_t>(info.st_size);
  status.mModified = static_cast<int64_t>(info.st_mtime);
  return true;
}

bool MakeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

}  // namespace platform::sys
