#pragma once
// Root.Filesystem: the one door to files and folders. Every path it is given
// becomes a canonical absolute path confined to what the situation allows
// (the application root, the data root, the paths the user picked); a
// refused path becomes the null device, so the operation goes on harmlessly
// after its Error entry. On top: whole files as strings, XML objects and
// resources, folders, the desktop's handler and temporary file names; the
// settings file, the cache of contents by hash and the start of programs.
#include <climits>
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "model/MemberTable.h"
#include "model/TypeRules.h"
#include "model/value/ValueType.h"

namespace TAV {
class Abstract;
class ProcessLauncher;
}  // namespace TAV

namespace Root {

class APINode;
class Resource;
class Stream;
class Time;

// Absolute paths the user picked in the file dialogs while the script engine
// existed; each passes the safe-path rules as a whole (links resolved).
extern TAV::StringArray gGrantedPaths;
// Grants a path the user picked: appended in the form it resolves to now
// (made absolute, normalised, links followed), so that a link retargeted
// later leads elsewhere than to what was granted. An invalid path grants
// nothing.
void GrantPath(const String& path);

// The members scripts call: static functions with the defaults of their
// trailing arguments, and the two roots.
#define ROOT_FILESYSTEM_MEMBERS(X, C)                                                                         \
  X(C, BIND, RootPath, TAV::Getter<&Filesystem::Get_RootPath>)                                                \
  X(C, BIND, DataPath, TAV::Getter<&Filesystem::Get_DataPath>)                                                \
  X(C, BIND, GetAbsolutePath, TAV::Function<&Filesystem::Func_GetAbsolutePath>)                               \
  X(C, BIND, GetDirectory, TAV::Function<&Filesystem::Func_GetDirectory>)                                     \
  X(C, BIND, GetFilename, TAV::Function<&Filesystem::Func_GetFilename>)                                       \
  X(C, BIND, GetExtension, TAV::Function<&Filesystem::Func_GetExtension>)                                     \
  X(C, BIND, GetFilenameAndExtension, TAV::Function<&Filesystem::Func_GetFilenameAndExtension>)               \
  X(C, BIND, IsDirectory, TAV::Function<&Filesystem::Func_IsDirectory>)                                       \
  X(C, BIND, GetDirectoryContents, (TAV::Function<&Filesystem::Func_GetDirectoryContents, true, true, true>)) \
  X(C, BIND, CreateDirectory, TAV::Function<&Filesystem::Func_CreateDirectory>)                               \
  X(C, BIND, TemporaryFilename, (TAV::Function<&Filesystem::Func_TemporaryFilename, TAV::Literal{".dat"}>))   \
  X(C, BIND, FileExists, TAV::Function<&Filesystem::Func_FileExists>)                                         \
  X(C, BIND, FileSize, TAV::Function<&Filesystem::Func_FileSize>)                                             \
  X(C, BIND, FileDateModified, TAV::Function<&Filesystem::Func_FileDateModified>)                             \
  X(C, BIND, FileCopy, (TAV::Function<&Filesystem::Func_FileCopy, false>))                                    \
  X(C, BIND, FileRename, TAV::Function<&Filesystem::Func_FileRename>)                                         \
  X(C, BIND, FileWriteString, TAV::Function<&Filesystem::Func_FileWriteString>)                               \
  X(C, BIND, FileReadString, (TAV::Function<&Filesystem::Func_FileReadString, 0, INT_MAX>))                   \
  X(C, BIND, FileWriteXMLObject, (TAV::Function<&Filesystem::Func_FileWriteXMLObject, false>))                \
  X(C, BIND, FileReadXMLObject, (TAV::Function<&Filesystem::Func_FileReadXMLObject, false>))                  \
  X(C, BIND, FileWriteResource, TAV::Function<&Filesystem::Func_FileWriteResource>)                           \
  X(C, BIND, FileReadResource, TAV::Function<&Filesystem::Func_FileReadResource>)                             \
  X(C, BIND, OpenURL, TAV::Function<&Filesystem::Func_OpenURL>)

class Filesystem : public TAV::FieldlessType<Filesystem> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_FILESYSTEM_MEMBERS)

  // Where a refused or invalid path leads: reads find nothing, writes go
  // nowhere.
  static constexpr const char* kNullDevice = "/dev/null";

  // The working folder of the first read, links resolved, without a
  // trailing "/"; later changes of the working folder do not move it.
  static String Get_RootPath();
  // The per-user configuration folder + "/" + the application name ("App"
  // when the name is no valid file name); created on every read.
  static String Get_DataPath();

  // The path made absolute against the root, normalised lexically ("."
  // dropped, ".." never above "/"), its existing part's links resolved, then
  // checked: while the script engine exists only the data root and granted
  // paths pass, without it also the application root. A refused path logs
  // "Unsafe file access outside of data root: " (or "... app root: ") and
  // gives the null device; one that is too long "Invalid path: ".
  static String Func_GetAbsolutePath(const String& path);
  // The log's own files: resolved as above but by the rule without the
  // engine, whether or not one exists. For the log alone; no script reaches
  // it.
  static String GetLogFilePath(const String& path);
  // True for the null device, the form of a refused or invalid path.
  static bool IsRefused(const String& absolutePath) { return absolutePath == kNullDevice; }

  // The parent part of the path with a trailing "/" ("/" when it has none).
  static String Func_GetDirectory(const String& path);
  // The last element without its extension.
  static String Func_GetFilename(const String& path);
  // The last element's extension from its last ".", the dot included; empty
  // without one (and for "." and "..").
  static String Func_GetExtension(const String& path);
  static String Func_GetFilenameAndExtension(const String& path);

  static bool Func_IsDirectory(const String& path);
  // Creates the folder and every missing parent.
  static void Func_CreateDirectory(const String& path);
  // Names under the folder, relative to it ("a.txt", "sub", "sub/b.txt"), in
  // the system's order, each folder before its contents. Linked folders are
  // listed but not entered. "Path not found: " and empty when it cannot be
  // opened.
  static TAV::StringArray Func_GetDirectoryContents(const String& path, bool recursive = true, bool files = true,
                                                    bool folders = true);

  // False for a refused path; otherwise whether a file or folder exists.
  static bool Func_FileExists(const String& path);
  // "Could not get file size: " (Warning) and 0 when it cannot be read.
  static int64_t Func_FileSize(const String& path);
  // Seconds since 1970 (UTC); -1 second when it cannot be read.
  static Time Func_FileDateModified(const String& path);
  // Copies a file or a whole folder; an existing target is replaced only with
  // overwrite. False when either path was refused.
  static bool Func_FileCopy(const String& source, const String& target, bool overwrite = false);
  static bool Func_FileRename(const String& from, const String& to);
  // The whole content; false when the path was refused, the file could not
  // be opened ("Could not save file: ") or not every byte was written.
  static bool Func_FileWriteString(const String& path, const String& data);
  // At most `length` bytes from `offset` (from the end when negative); a
  // file that cannot be opened logs "Could not open file: " and gives "".
  static String Func_FileReadString(const String& path, int offset = 0, int length = INT_MAX);
  // The object as an XML document: its members, or with `dynamic` the
  // object as a typed member "Object".
  static bool Func_FileWriteXMLObject(const String& path, const TAV::StrongPtr<TAV::Abstract>& object,
                                      bool dynamic = false);
  // An object of the type (or, with `dynamic`, of a class derived from it)
  // read from an XML document; empty on failure.
  static TAV::StrongPtr<TAV::Abstract> Func_FileReadXMLObject(const String& path, const TAV::StrongPtr<APINode>& type,
                                                              bool dynamic = false);
  // Each memory file of the resource to the path of the same index; true
  // when at least one was written and none failed. Fewer paths than memory
  // files stop at the first file without one (logged) with false.
  static bool Func_FileWriteResource(const TAV::StringArray& paths, const TAV::StrongPtr<Resource>& resource);
  // A new resource of the type over the files; empty when one is missing.
  static TAV::StrongPtr<Resource> Func_FileReadResource(const TAV::StringArray& paths,
                                                        const TAV::StrongPtr<APINode>& type);

  // Hands the text to the desktop's handler unchanged; text beginning with
  // "-" would read as an option and is refused with an Error.
  static void Func_OpenURL(const String& text);
  // "Editor/Temp/Data/tmp-<log tag>-<nine digits><suffix>", relative to the
  // application root, naming no existing file; the file is not created.
  static String Func_TemporaryFilename(const String& suffix = ".dat");
  // True when the path, made absolute against the application root,
  // normalised and its links resolved (whether or not the script engine
  // exists), lies inside the temporary folder "Editor/Temp/Data", compared by
  // whole elements. What may be deleted as a temporary file.
  static bool IsTemporaryPath(const String& path);

  // The settings file: `file`, or "settings.ini" in the data root when it is
  // empty, through the safe-path rules (a refused one reads the defaults and
  // takes no writes). Reads never fail loudly: a missing file or key gives
  // the default. A write of text beyond Latin-1 first turns the file into
  // UTF-16LE with its earlier entries; a write that fails (also one whose
  // line break or "=" would make it read back as other entries) logs "Could
  // not write config int: " or "Could not write config string: " + key at
  // Warning. Writes reach the disk at once.
  static int Func_ConfigReadInt(const String& key, int defaultValue = 0, const String& section = "Config",
                                const String& file = String());
  static String Func_ConfigReadString(const String& key, const String& defaultValue = String(),
                                      const String& section = "Config", const String& file = String());
  static void Func_ConfigWriteInt(const String& key, int value, const String& section = "Config",
                                  const String& file = String());
  static void Func_ConfigWriteString(const String& key, const String& value, const String& section = "Config",
                                     const String& file = String());
  // Func_ConfigWriteInt's write, answering whether it was written (a failed
  // one has logged its Warning).
  static bool WriteConfigInt(const String& key, int value, const String& section = "Config",
                             const String& file = String());

  // The cache: stream contents stored compressed under their MD5 hash (32
  // lower-case hexadecimal digits) in "Editor/Temp/Cache/<x>.dat" of the
  // application root. The store hashes the content from position 0 itself
  // and compresses it from the stream's position; a given hash that is not
  // the content's is refused ("Could not establish cache for: "), as is one
  // that is no MD5 text. The hash stored under, empty on failure.
  static String CacheSave(Stream& stream, const String& hash = String());
  // Whether the hash is stored (outside launch mode Client never, without a
  // message); with `load` its content is inflated into the destination at
  // its position.
  static bool CacheSearch(Stream& destination, const String& hash, bool load);
  static bool CacheExists(const String& hash);
  static bool CacheLoad(Stream& destination, const String& hash);
  // "Editor/Temp/Cache/" + the XOR of the hash's three-digit groups in
  // hexadecimal + ".dat".
  static String CacheFilename(const String& hash);

  // Starts the program (through the safe-path rules) with the arguments and
  // does not wait; empty when it could not be started.
  static TAV::StrongPtr<TAV::ProcessLauncher> FileExecute(const String& path, const String& arguments);
};

// The settings members as the API binds them.
#define ROOT_FILESYSTEM_CONFIG_MEMBERS(X, C)                                                                         \
  X(C, BIND, ConfigReadInt,                                                                                          \
    (TAV::Function<&Filesystem::Func_ConfigReadInt, 0, TAV::Literal{"Config"}, TAV::Literal{""}>))                   \
  X(C, BIND, ConfigReadString,                                                                                       \
    (TAV::Function<&Filesystem::Func_ConfigReadString, TAV::Literal{""}, TAV::Literal{"Config"}, TAV::Literal{""}>)) \
  X(C, BIND, ConfigWriteInt,                                                                                         \
    (TAV::Function<&Filesystem::Func_ConfigWriteInt, TAV::Literal{"Config"}, TAV::Literal{""}>))                     \
  X(C, BIND, ConfigWriteString,                                                                                      \
    (TAV::Function<&Filesystem::Func_ConfigWriteString, TAV::Literal{"Config"}, TAV::Literal{""}>))

}  // namespace Root
