#pragma once
// What the file system says of a path, and making one folder.
#include <cstdint>
#include <string>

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
// Makes one folder (its parent must exist); false when it could not.
bool MakeDirectory(const std::string& path);

}  // namespace platform::sys
