#pragma once
// Files, folders and path names (UTF-8 paths) for the runtime's own use.
// Failures are logged and give a neutral result; nothing throws.
#include <cstdint>

#include "base/Array.h"
#include "base/Types.h"

namespace TAV {

bool FileExists(const String& path);
bool IsDirectory(const String& path);
int64_t GetFileSize(const String& path);
int64_t GetFileTime(const String& path);
String ReadFile(const String& path, int start = 0, int length = 0x7fffffff);
bool SaveFile(const String& path, const String& data);
bool CopyPath(const String& from, const String& to, bool overwrite);
bool MovePath(const String& from, const String& to);
void CreateFolders(const String& path);
StringArray ListDirectory(const String& folder, bool files, bool folders, bool recursive);
String GetDirectory(const String& path);
String GetExtension(const String& path);
String GetFilename(const String& path);

}  // namespace TAV
