#pragma once
// Root.Filesystem: the application root and path services. So far what the
// log file needs: the root, the checked absolute form of a path, folder
// creation, existence, reading a file's bytes and the parts of a path. The data root, granted
// paths, the file cache and temporary files come with the resources.
#include <climits>

#include "base/Types.h"
#include "plugins/root/registration/TypeRules.h"
#include "plugins/root/value/ValueType.h"

namespace Root {

class Filesystem : public TAV::FieldlessType<Filesystem> {
 public:
  // The working folder of the first read, canonical, without a trailing "/".
  static String Get_RootPath();
  // The path made absolute against the root and normalised lexically ("."
  // dropped, ".." never climbing above "/"). A result outside the root logs
  // "Unsafe file access outside of app root: " and gives the null device,
  // so the operation goes on harmlessly.
  static String Func_GetAbsolutePath(const String& path);
  // Creates the folder and every missing parent.
  static void Func_CreateDirectory(const String& path);
  static bool Func_FileExists(const String& path);
  // At most `length` bytes from `offset` (from the end when negative); a
  // file that cannot be opened logs "Could not open file: " and gives "".
  static String Func_FileReadString(const String& path, int offset = 0, int length = INT_MAX);
  // The parent part of the path with a trailing "/" ("/" when it has none).
  static String Func_GetDirectory(const String& path);
  // The last element without its extension.
  static String Func_GetFilename(const String& path);
  // The last element's extension from its last ".", the dot included; empty
  // without one (and for "." and "..").
  static String Func_GetExtension(const String& path);
};

}  // namespace Root
