/*
 * Gives the runtime small file and folder calls that answer with a plain value when something
 * fails. The existence, size and time queries all rest on one StatPath call, whole-file reads and
 * writes go through C stdio, and copying, moving and listing use std::filesystem with an
 * error_code, so that a failure there comes back as false or a shorter list.
 */
#include "engine/Files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/Log.h"
#include "platform/sys/Files.h"

namespace TAV {

namespace fs = std::filesystem;

bool FileExists(const String& path) {
  platform::sys::PathStatus status;
  return platform::sys::StatPath(path, status);
}

bool IsDirectory(const String& path) {
  platform::sys::PathStatus status;
  return platform::sys::StatPath(path, status) && status.mDirectory;
}

// A missing file and an empty one both give 0; only the warning tells them apart.
int64_t GetFileSize(const String& path) {
  platform::sys::PathStatus status;
  if (!platform::sys::StatPath(path, status)) {
    Log(0, Level::Warning, "Could not get file size: " + path);
    return 0;
  }
  return status.mSize;
}

// A path without a status gives -1, and nothing is logged.
int64_t GetFileTime(const String& path) {
  platform::sys::PathStatus status;
  return platform::sys::StatPath(path, status) ? status.mModified : -1;
}

String ReadFile(const String& path, int start, int length) {
  // A folder opens for reading here, and its reported size is no byte count.
  std::FILE* file = IsDirectory(path) ? nullptr : std::fopen(path.c_str(), "rb");
  if (!file) {
    Log(0, Level::Error, "Could not open file: " + path);
    return {};
  }
  std::fseek(file, 0, SEEK_END);
  long size = std::ftell(file);
  if (size < 0) size = 0;
  // A negative start counts back from the end: in a file of 10 bytes, -4 starts at 6, -20 at 0,
  // and 15 is held to 10, which leaves nothing to read.
  int64_t from = start < 0 ? std::max<int64_t>(0, size + static_cast<int64_t>(start)) : std::min<int64_t>(start, size);
  // Since from lies between 0 and size, the upper bound is never negative. The default length from
  // byte 6 of 10 becomes 4.
  int64_t count = std::clamp<int64_t>(length, 0, size - from);
  String data(static_cast<size_t>(count), '\0');
  std::fseek(file, static_cast<long>(from), SEEK_SET);
  size_t read = count > 0 ? std::fread(data.data(), 1, data.size(), file) : 0;
  std::fclose(file);
  // A short read keeps only the bytes that arrived, without the zero filling.
  data.resize(read);
  return data;
}

bool SaveFile(const String& path, const String& data) {
  std::FILE* file = std::fopen(path.c_str(), "w+b");
  if (!file) {
    Log(0, Level::Error, "Could not save file: " + path);
    return false;
  }
  size_t written = std::fwrite(data.data(), 1, data.size(), file);
  // Buffered data may fail to reach the disk only at the flush or the close, so both results
  // count. The close runs even when the flush failed, which releases the file.
  bool flushed = std::fflush(file) == 0;
  bool closed = std::fclose(file) == 0;
  return written == data.size() && flushed && closed;
}

bool CopyPath(const String& from, const String& to, bool overwrite) {
  std::error_code error;
  fs::copy_options options = fs::copy_options::recursive;
  // With skip_existing a file already at the target stays as it is, and the copy still counts as
  // successful.
  options |= overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::skip_existing;
  fs::copy(from, to, options, error);
  return !error;
}

bool MovePath(const String& from, const String& to) {
  std::error_code error;
  fs::rename(from, to, error);
  return !error;
}

void CreateFolders(const String& path) {
  if (path.empty() || FileExists(path)) return;
  size_t slash = path.find_last_of('/');
  // Parents are made first: for "a/b/c" with nothing there yet, the order is a, a/b, a/b/c. A
  // slash at position 0 is the root, which needs no making.
  if (slash != String::npos && slash > 0) {
    String parent = path.substr(0, slash);
    if (!FileExists(parent)) CreateFolders(parent);
  }
  platform::sys::MakeDirectory(path);
}

StringArray ListDirectory(const String& folder, bool files, bool folders, bool recursive) {
  StringArray result;
  String prefix = folder;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) {
    Log(0, Level::Error, "Path not found: " + folder);
    return result;
  }
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    String name = it->path().filename().string();
    bool isFolder = it->is_directory(error);
    if (isFolder ? folders : files) result.push_back(prefix + name);
    // Subfolders are entered even when folders are not listed themselves; when they are, each
    // stands before its contents. The order among siblings is whatever the file system gives.
    if (recursive && isFolder) ArrayAppend(result, ListDirectory(folder + "/" + name, files, folders, recursive));
  }
  return result;
}

String GetDirectory(const String& path) { return fs::path(path).parent_path().string() + "/"; }
// The extension keeps its dot and starts at the last one: "b.tar.gz" gives ".gz" here and "b.tar"
// from GetFilename.
String GetExtension(const String& path) { return fs::path(path).extension().string(); }
String GetFilename(const String& path) { return fs::path(path).stem().string(); }

}  // namespace TAV
