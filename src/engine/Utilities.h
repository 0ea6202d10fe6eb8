/*
 * Declares stateless free functions that take text by constant reference and return new values,
 * leaving their arguments unchanged. Positions returned by the search functions are byte offsets
 * and are compared with kNotFound. Optional arguments default to the widest case, such as a whole
 * file, a whole text or unlimited pieces.
 */
#pragma once
// File, time, hexadecimal, hash, number and string helpers used across the
// runtime. Failures are logged and give a neutral result; nothing throws.
#include <cstdint>
#include <string>

#include "base/Array.h"
#include "base/Types.h"

namespace TAV {

// Files and folders (UTF-8 paths).
bool FileExists(const String& path);
bool IsDirectory(const String& path);
// Gives 0 both for an empty file and for one that cannot be read, so use FileExists to tell them
// apart.
int64_t GetFileSize(const String& path);
int64_t GetFileTime(const String& path);
// A negative start counts from the end of the file. The default length is the largest int, so one
// call reads at most that many bytes.
String ReadFile(const String& path, int start = 0, int length = 0x7fffffff);
bool SaveFile(const String& path, const String& data);
bool CopyPath(const String& from, const String& to, bool overwrite);
bool MovePath(const String& from, const String& to);
void CreateFolders(const String& path);
StringArray ListDirectory(const String& folder, bool files, bool folders, bool recursive);
String GetDirectory(const String& path);
String GetExtension(const String& path);
String GetFilename(const String& path);

// Time.
int64_t Now();
String FormatTime(const String& format, int64_t time);
String FormatTimestamp(int64_t time);

// Hexadecimal text and hashes (lower case).
String Hex(uint64_t value, int digits = 0);
uint64_t ParseHex(const String& text);
String HashMD5(const String& text);
String HashMD5(const void* data, size_t length);

// Numbers.
double ToDouble(const String& text);
float ToFloat(const String& text);
int ToInt(const String& text);
int64_t ToLong(const String& text);
bool IsNumeric(const String& text);
bool IsInteger(const String& text);
String FormatFloat(double value, int decimals, bool keepZeros);

// Strings.
constexpr size_t kNotFound = String::npos;
bool EqualsNoCase(const String& a, const String& b);
size_t Find(const String& text, const String& part, size_t start = 0);
size_t FindNoCase(const String& text, const String& part, size_t start = 0);
// The start is the last position at which a match may begin; the default searches from the very
// end.
size_t FindLast(const String& text, const String& part, size_t start = String::npos);
size_t FindLastNoCase(const String& text, const String& part, size_t start = String::npos);
String ToLower(const String& text);
String ToUpper(const String& text);
String TrimLeft(const String& text, const String& characters = " \t\r\n");
String TrimRight(const String& text, const String& characters = " \t\r\n");
String Trim(const String& text, const String& characters = " \t\r\n");
String Join(const StringArray& parts, const String& separator);
// The maximum counts pieces, not cuts, and the last piece keeps the unsplit rest; 0 gives an empty
// list.
StringArray Split(const String& text, const String& separator, uint32_t maximumCount = 0xffffffffu);
StringArray SplitNoCase(const String& text, const String& separator, uint32_t maximumCount = 0xffffffffu);
String ReplaceAll(const String& text, const String& part, const String& replacement);
String ReplaceAllNoCase(const String& text, const String& part, const String& replacement);
// Line ends as CR LF; with mnemonics "&" -> "&&", "_" -> "&", "__" -> "_".
String ToControlText(const String& text, bool mnemonics);

}  // namespace TAV
