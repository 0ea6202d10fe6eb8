/*
 * Thin helpers over the C library, std::filesystem, mbedtls and the platform clock, written as
 * free functions that keep no state between calls. File functions open, use and close what they
 * need within one call and report trouble through their result, some with a log line as well. The
 * case-blind text functions search a lower-cased copy and cut the original at the positions found,
 * which works because ToLower keeps each byte in its place. Split and replace share one worker
 * each, which takes both the text and the copy to search.
 */
#include "engine/Utilities.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>

#include <mbedtls/md5.h>

#include "engine/Log.h"
#include "platform/sys/Time.h"

namespace TAV {

namespace fs = std::filesystem;

bool FileExists(const String& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Follows symbolic links, as stat does, so a link to a folder counts as a folder.
bool IsDirectory(const String& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int64_t GetFileSize(const String& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    Log(0, Level::Warning, "Could not get file size: " + path);
    return 0;
  }
  return static_cast<int64_t>(info.st_size);
}

// Gives -1 for a path that cannot be read, which keeps it apart from a real time of 0, and logs
// nothing.
int64_t GetFileTime(const String& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_mtime);
}

String ReadFile(const String& path, int start, int length) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    Log(0, Level::Error, "Could not open file: " + path);
    return {};
  }
  std::fseek(file, 0, SEEK_END);
  long size = std::ftell(file);
  if (size < 0) size = 0;
  // A negative start counts back from the end: for 100 bytes, -10 reads from 90 and -200 from 0. A
  // start past the end becomes the size. Either way from stays within 0 and size, so the upper
  // bound of the clamp below is never negative.
  int64_t from = start < 0 ? std::max<int64_t>(0, size + static_cast<int64_t>(start)) : std::min<int64_t>(start, size);
  int64_t count = std::clamp<int64_t>(length, 0, size - from);
  String data(static_cast<size_t>(count), '\0');
  std::fseek(file, static_cast<long>(from), SEEK_SET);
  size_t read = count > 0 ? std::fread(data.data(), 1, data.size(), file) : 0;
  std::fclose(file);
  // Fewer bytes may arrive than were asked for, so the text shrinks to what was read and carries
  // no padding zeros.
  data.resize(read);
  return data;
}

bool SaveFile(const String& path, const String& data) {
  // Opening in this mode empties an existing file at once, so a later failure leaves the old
  // content lost.
  std::FILE* file = std::fopen(path.c_str(), "w+b");
  if (!file) {
    Log(0, Level::Error, "Could not save file: " + path);
    return false;
  }
  size_t written = std::fwrite(data.data(), 1, data.size(), file);
  // Writes are buffered, so a full disk may show only at the flush or the close. All three results
  // must be good before the file counts as saved.
  bool flushed = std::fflush(file) == 0;
  bool closed = std::fclose(file) == 0;
  return written == data.size() && flushed && closed;
}

bool CopyPath(const String& from, const String& to, bool overwrite) {
  std::error_code error;
  fs::copy_options options = fs::copy_options::recursive;
  // Without one of these two options an existing target file would be an error; skipping keeps the
  // target and still counts as success.
  options |= overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::skip_existing;
  fs::copy(from, to, options, error);
  return !error;
}

bool MovePath(const String& from, const String& to) {
  std::error_code error;
  // A rename cannot move between file systems; that case returns false and leaves the source where
  // it was.
  fs::rename(from, to, error);
  return !error;
}

// Creates missing parents first, by recursion, then the folder itself. For "a/b/c" the order is
// "a", "a/b", "a/b/c". The result of mkdir is not looked at, so a caller that must know checks the
// path afterwards.
void CreateFolders(const String& path) {
  if (path.empty() || FileExists(path)) return;
  size_t slash = path.find_last_of('/');
  // A slash at position 0 is the root, which has no parent to make; this ends the recursion for
  // absolute paths.
  if (slash != String::npos && slash > 0) {
    String parent = path.substr(0, slash);
    if (!FileExists(parent)) CreateFolders(parent);
  }
  ::mkdir(path.c_str(), 0777);
}

// Entries come in the order the file system gives them, unsorted, with the folder's path in front.
// When recursing, a folder's own entry comes before its contents.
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
    // Recursion does not depend on folders: with folders false, files inside subfolders are still
    // listed.
    if (recursive && isFolder) ArrayAppend(result, ListDirectory(folder + "/" + name, files, folders, recursive));
  }
  return result;
}

// The result ends in a slash so that a name can be appended: "a/b.txt" gives "a/".
String GetDirectory(const String& path) { return fs::path(path).parent_path().string() + "/"; }
// The dot is part of the result and only the last extension counts: "a.tar.gz" gives ".gz".
String GetExtension(const String& path) { return fs::path(path).extension().string(); }
// Drops both folder and last extension: "a/b.txt" gives "b".
String GetFilename(const String& path) { return fs::path(path).stem().string(); }

int64_t Now() { return platform::sys::WallSeconds(); }
String FormatTime(const String& format, int64_t time) { return platform::sys::FormatLocalTime(format, time); }
String FormatTimestamp(int64_t time) { return FormatTime("%Y-%m-%d.%H-%M-%S", time); }

String Hex(uint64_t value, int digits) {
  char buffer[32];
  if (digits < 1) {
    std::snprintf(buffer, sizeof(buffer), "%" PRIx64, value);
  } else {
    // The digits are a minimum width, not a cut: Hex(10, 4) is "000a", but Hex(511, 2) is "1ff".
    // The cap at 16 keeps the text inside the buffer.
    std::snprintf(buffer, sizeof(buffer), "%0*" PRIx64, std::min(digits, 16), value);
  }
  return String(buffer).substr(0, 17);
}

// Reads up to the first character that is no hex digit and gives 0 when there is none; an "0x"
// prefix is accepted.
uint64_t ParseHex(const String& text) { return std::strtoull(text.c_str(), nullptr, 16); }

String HashMD5(const void* data, size_t length) {
  unsigned char digest[16];
  mbedtls_md5_ret(static_cast<const unsigned char*>(data), length, digest);
  String text;
  // Two digits per byte are needed so that 10 becomes "0a"; the 16 bytes then always give 32
  // characters.
  for (unsigned char byte : digest) text += Hex(byte, 2);
  return text;
}

String HashMD5(const String& text) { return HashMD5(text.data(), text.size()); }

// This and the next three read a leading number and ignore the rest: "12px" gives 12, and text
// without a number gives 0.
double ToDouble(const String& text) { return std::strtod(text.c_str(), nullptr); }
float ToFloat(const String& text) { return static_cast<float>(ToDouble(text)); }
int ToInt(const String& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }
int64_t ToLong(const String& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// The whole text must be used up by strtod, so "1e5" passes and "12px" does not. Leading blanks
// are accepted, trailing ones are not, and empty text passes because nothing is left over.
bool IsNumeric(const String& text) {
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

bool IsInteger(const String& text) {
  char* end = nullptr;
  std::strtoll(text.c_str(), &end, 10);
  return end == text.c_str() + text.size();
}

String FormatFloat(double value, int decimals, bool keepZeros) {
  char buffer[512];
  int n = std::snprintf(buffer, sizeof(buffer), "%.*f", std::clamp(decimals, 0, 64), value);
  String text;
  if (n >= static_cast<int>(sizeof(buffer))) {
    // One extra character makes room for the terminating zero that snprintf writes; the second
    // resize drops it.
    text.resize(static_cast<size_t>(n) + 1);
    std::snprintf(text.data(), text.size(), "%.*f", std::clamp(decimals, 0, 64), value);
    text.resize(static_cast<size_t>(n));
  } else {
    text.assign(buffer, static_cast<size_t>(std::max(n, 0)));
  }
  // Only text with a point is trimmed, or "100" would lose its zeros. "1.500" becomes "1.5", and
  // "2.000" becomes "2" once the bare point goes too.
  if (!keepZeros && text.find('.') != String::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

bool EqualsNoCase(const String& a, const String& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

size_t Find(const String& text, const String& part, size_t start) { return text.find(part, start); }
size_t FindNoCase(const String& text, const String& part, size_t start) {
  return ToLower(text).find(ToLower(part), start);
}
size_t FindLast(const String& text, const String& part, size_t start) { return text.rfind(part, start); }
size_t FindLastNoCase(const String& text, const String& part, size_t start) {
  return ToLower(text).rfind(ToLower(part), start);
}

String ToLower(const String& text) {
  String result = text;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of UTF-8 text can be where char is signed.
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

String ToUpper(const String& text) {
  String result = text;
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

String TrimLeft(const String& text, const String& characters) {
  size_t first = text.find_first_not_of(characters);
  // Text made up wholly of the given characters, or empty, gives an empty result.
  return first == String::npos ? String() : text.substr(first);
}

String TrimRight(const String& text, const String& characters) {
  size_t last = text.find_last_not_of(characters);
  return last == String::npos ? String() : text.substr(0, last + 1);
}

String Trim(const String& text, const String& characters) { return TrimLeft(TrimRight(text, characters), characters); }

String Join(const StringArray& parts, const String& separator) {
  String result;
  for (int i = 0; i < parts.size(); ++i) {
    if (i > 0) result += separator;
    result += parts[i];
  }
  return result;
}

namespace {
// Splits `text` at `separator`, found in `haystack` (the same text or a
// lower-cased copy of it).
StringArray SplitIn(const String& text, const String& haystack, const String& separator, uint32_t maximumCount) {
  StringArray pieces;
  if (maximumCount == 0) return pieces;
  // An empty separator would match at the same place again and again without moving start, so the
  // text is returned whole.
  if (maximumCount == 1 || separator.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  size_t start = 0;
  // One place is kept for the remainder: "a|b|c" with a maximum of 2 gives "a" and "b|c".
  // Neighbouring separators give empty pieces, and empty text gives one empty piece.
  while (static_cast<uint32_t>(pieces.size()) + 1 < maximumCount) {
    size_t at = haystack.find(separator, start);
    if (at == String::npos) break;
    pieces.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

String ReplaceIn(const String& text, const String& haystack, const String& part, const String& needle,
                 const String& replacement) {
  if (part.empty()) return text;
  String result;
  size_t start = 0;
  // The search resumes after the matched part in the source, so inserted text is never searched
  // again: replacing "a" by "aa" in "aba" gives "aabaa" and ends.
  for (size_t at = haystack.find(needle); at != String::npos; at = haystack.find(needle, start)) {
    result.append(text, start, at - start);
    result += replacement;
    start = at + part.size();
  }
  result.append(text, start, String::npos);
  return result;
}
}  // namespace

StringArray Split(const String& text, const String& separator, uint32_t maximumCount) {
  return SplitIn(text, text, separator, maximumCount);
}

StringArray SplitNoCase(const String& text, const String& separator, uint32_t maximumCount) {
  return SplitIn(text, ToLower(text), ToLower(separator), maximumCount);
}

String ReplaceAll(const String& text, const String& part, const String& replacement) {
  return ReplaceIn(text, text, part, part, replacement);
}

String ReplaceAllNoCase(const String& text, const String& part, const String& replacement) {
  return ReplaceIn(text, ToLower(text), part, ToLower(part), replacement);
}

String ToControlText(const String& text, bool mnemonics) {
  String result;
  result.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      result += "\r\n";
      // A CR LF pair is taken as one line end; without the skip, its LF would add a second.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      result += "\r\n";
    } else if (mnemonics && c == '&') {
      result += "&&";
    } else if (mnemonics && c == '_') {
      // Pairs are read from the left, so "a__b" gives "a_b" and "_File" gives "&File". A literal
      // "&" is doubled above so that it does not act as a mnemonic mark.
      if (i + 1 < text.size() && text[i + 1] == '_') {
        result += '_';
        ++i;
      } else {
        result += '&';
      }
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace TAV
