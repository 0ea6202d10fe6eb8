/*
 * Compares, searches, trims, joins, splits and replaces text, and converts it for display in a
 * control. Case is folded one byte at a time, so a lower-cased copy has the length of its source.
 * The caseless split and replace rely on this: they search the folded copy and cut the original
 * text at the same offsets, which keeps its letter case in the result.
 */
#include "base/Strings.h"

#include <algorithm>
#include <cctype>

namespace TAV {

// Compared as C strings, up to the first NUL of each, as the runtime's text
// functions always have.
bool EqualsNoCase(const String& a, const String& b) {
  for (const char *x = a.c_str(), *y = b.c_str();; ++x, ++y) {
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    const int cx = std::tolower(static_cast<unsigned char>(*x));
    // A shorter string ends here, its NUL differing from the other's character, so neither pointer
    // runs past its end.
    if (cx != std::tolower(static_cast<unsigned char>(*y))) return false;
    if (cx == 0) return true;
  }
}

size_t Find(const String& text, const String& part, size_t start) { return text.find(part, start); }
size_t FindNoCase(const String& text, const String& part, size_t start) {
  return ToLower(text).find(ToLower(part), start);
}
// The start is the last offset at which a match may begin; the search runs from there towards the
// front.
size_t FindLast(const String& text, const String& part, size_t start) { return text.rfind(part, start); }
size_t FindLastNoCase(const String& text, const String& part, size_t start) {
  return ToLower(text).rfind(ToLower(part), start);
}

String ToLower(const String& text) {
  String result = text;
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
  // Text that is empty or made up wholly of the given characters has no first character to keep
  // and gives an empty string.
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
  if (maximumCount == 1 || separator.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  size_t start = 0;
  // Stops one piece short of the limit, leaving the last place for the unsplit rest: "a,b,c" at
  // "," with a limit of 2 gives "a" and "b,c".
  while (static_cast<uint32_t>(pieces.size()) + 1 < maximumCount) {
    size_t at = haystack.find(separator, start);
    if (at == String::npos) break;
    pieces.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  // Added even when empty, so "a," gives "a" and "".
  pieces.push_back(text.substr(start));
  return pieces;
}

String ReplaceIn(const String& text, const String& haystack, const String& part, const String& needle,
                 const String& replacement) {
  // An empty part would match without advancing the start, and the loop would not end.
  if (part.empty()) return text;
  String result;
  size_t start = 0;
  for (size_t at = haystack.find(needle); at != String::npos; at = haystack.find(needle, start)) {
    result.append(text, start, at - start);
    result += replacement;
    // Resumes after the match in the source, so inserted text is not searched again: "aa" to "a"
    // turns "aaaa" into "aa".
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
      // Takes the line feed of a pair along, so that "\r\n" stays one line break.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      result += "\r\n";
    } else if (mnemonics && c == '&') {
      result += "&&";
    } else if (mnemonics && c == '_') {
      // Pairs are taken from the left: with mnemonics, "_Save __A & B" becomes "&Save _A && B",
      // and "___x" becomes "_&x".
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
