#pragma once
// String helpers used across the runtime: case-blind comparison and search,
// case changes, trimming, joining, splitting and replacing. Nothing throws.
#include <cstdint>

#include "base/Array.h"
#include "base/Types.h"

namespace TAV {

constexpr size_t kNotFound = String::npos;
bool EqualsNoCase(const String& a, const String& b);
size_t Find(const String& text, const String& part, size_t start = 0);
size_t FindNoCase(const String& text, const String& part, size_t start = 0);
size_t FindLast(const String& text, const String& part, size_t start = String::npos);
size_t FindLastNoCase(const String& text, const String& part, size_t start = String::npos);
String ToLower(const String& text);
String ToUpper(const String& text);
String TrimLeft(const String& text, const String& characters = " \t\r\n");
String TrimRight(const String& text, const String& characters = " \t\r\n");
String Trim(const String& text, const String& characters = " \t\r\n");
String Join(const StringArray& parts, const String& separator);
StringArray Split(const String& text, const String& separator, uint32_t maximumCount = 0xffffffffu);
StringArray SplitNoCase(const String& text, const String& separator, uint32_t maximumCount = 0xffffffffu);
String ReplaceAll(const String& text, const String& part, const String& replacement);
String ReplaceAllNoCase(const String& text, const String& part, const String& replacement);
// Line ends as CR LF; with mnemonics "&" -> "&&", "_" -> "&", "__" -> "_".
String ToControlText(const String& text, bool mnemonics);

}  // namespace TAV
