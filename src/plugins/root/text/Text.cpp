/*
 * Text helpers for scripts that work on bytes, not on characters of a multi-byte encoding, and
 * keep no state between calls. Sizes and positions are int32, with -1 for "not found", and
 * out-of-range counts are mostly clamped instead of refused. The prefix and suffix tests all end
 * in Func_Compare, and the functions that cut a known portion build on those tests. Identifier
 * functions share the ASCII byte tests below, while ExpressionSplit takes its pieces from
 * ExpressionWalk, which knows brackets, braces and quotes. Where there is a cs argument, true
 * compares exactly and false ignores case.
 */
#include "model/text/Text.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "base/Log.h"
#include "base/NumberText.h"
#include "base/Strings.h"
#include "plugins/root/value/Numbers.h"

namespace Root {

TAV_MEMBER_ENUM_NAMES(Text, Units, ROOT_TEXT_UNITS_NAMES);
TAV_MEMBER_ENUM_NAMES(Text, ExpressionWalkFlags, ROOT_TEXT_EXPRESSION_WALK_FLAG_NAMES);
const char* const Text::kTrimCharacters = " \t\n\r\f\v";

namespace {

// Sizes beyond the int32 range are reported as its maximum instead of wrapping to a negative
// number.
int32_t SizeOf(const String& text) {
  return static_cast<int32_t>(std::min<size_t>(text.size(), std::numeric_limits<int32_t>::max()));
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The ranges are ASCII and independent of the locale, so a byte of a multi-byte character is not a
// word byte.
bool IsWordByte(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

int32_t ToPosition(size_t found) { return found == String::npos ? -1 : static_cast<int32_t>(found); }

}  // namespace

int32_t Text::Func_Length(const String& text) { return SizeOf(text); }
String Text::Func_CaseUpper(const String& text) { return TAV::ToUpper(text); }
String Text::Func_CaseLower(const String& text) { return TAV::ToLower(text); }

String Text::Func_Left(const String& text, int32_t count) {
  // A negative count would turn into a huge size_t below and return the whole text.
  if (count < 1) return String();
  return text.substr(0, static_cast<size_t>(count));
}

String Text::Func_Right(const String& text, int32_t count) {
  // Computed in 64 bits because subtracting a very negative count would overflow int32. For
  // "hello" and 2 the start is 3, giving "lo"; a count of 0 or less puts it at or past the end,
  // giving nothing.
  const int64_t start = int64_t{SizeOf(text)} - count;
  if (start >= SizeOf(text)) return String();
  if (start <= 0) return text;
  return text.substr(static_cast<size_t>(start));
}

String Text::Func_Middle(const String& text, int32_t start, int32_t count) {
  count = std::max(count, 0);
  // substr throws when the start lies past the end, so the start is limited to the size; a count
  // that runs past the end is cut short by substr itself.
  start = std::max(std::min(start, SizeOf(text)), 0);
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

String Text::Func_CutLeft(const String& text, int32_t count) {
  const int32_t cut = std::min(count, SizeOf(text));
  if (cut <= 0) return text;
  return text.substr(static_cast<size_t>(cut));
}

String Text::Func_CutRight(const String& text, int32_t count) {
  // A count larger than the text keeps nothing; a negative one makes keep exceed the size, and
  // substr then returns the whole text.
  const int64_t keep = std::max<int64_t>(int64_t{SizeOf(text)} - count, 0);
  return text.substr(0, static_cast<size_t>(keep));
}

String Text::Func_CutSides(const String& text, int32_t left, int32_t right) {
  // The right side goes first, and the left count then applies to what remains: "abcdef" with 1
  // and 2 becomes "abcd", then "bcd".
  return Func_CutLeft(Func_CutRight(text, right), left);
}

String Text::Func_CutPortionLeft(const String& text, const String& prefix, bool cs) {
  return Func_StartsWith(text, prefix, cs) ? text.substr(prefix.size()) : text;
}

String Text::Func_CutPortionRight(const String& text, const String& suffix, bool cs) {
  return Func_EndsWith(text, suffix, cs) ? text.substr(0, text.size() - suffix.size()) : text;
}

String Text::Func_CutPortionSides(const String& text, const String& prefix, const String& suffix, bool cs) {
  if (!Func_Surrounds(text, prefix, suffix, cs)) return text;
  // Prefix and suffix may overlap: "aba" starts with "ab" and ends with "ba", which makes the
  // count 3 - 2 - 2 = -1, raised to 0 for an empty result.
  const int64_t count = int64_t{SizeOf(text)} - SizeOf(suffix) - SizeOf(prefix);
  return Func_Middle(text, SizeOf(prefix), static_cast<int32_t>(std::max<int64_t>(count, 0)));
}

String Text::Func_TrimLeft(const String& text, const String& characters) { return TAV::TrimLeft(text, characters); }
String Text::Func_TrimRight(const String& text, const String& characters) { return TAV::TrimRight(text, characters); }
String Text::Func_TrimSides(const String& text, const String& characters) {
  return TAV::TrimLeft(TAV::TrimRight(text, characters), characters);
}

bool Text::Func_Equals(const String& text, const String& other, bool cs) {
  return cs ? text == other : TAV::EqualsNoCase(text, other);
}

bool Text::Func_Compare(const String& text, int32_t start, const String& other, bool cs) {
  // The negative start is also how Func_EndsWith fails for a suffix longer than the text. The sum
  // is made in 64 bits so that a large start cannot overflow.
  if (start < 0 || int64_t{start} + SizeOf(other) > SizeOf(text)) return false;
  if (cs) return text.compare(static_cast<size_t>(start), other.size(), other) == 0;
  return TAV::EqualsNoCase(text.substr(static_cast<size_t>(start), other.size()), other);
}

bool Text::Func_StartsWith(const String& text, const String& prefix, bool cs) {
  return Func_Compare(text, 0, prefix, cs);
}

bool Text::Func_EndsWith(const String& text, const String& suffix, bool cs) {
  return Func_Compare(text, SizeOf(text) - SizeOf(suffix), suffix, cs);
}

bool Text::Func_Surrounds(const String& text, const String& prefix, const String& suffix, bool cs) {
  return Func_StartsWith(text, prefix, cs) && Func_EndsWith(text, suffix, cs);
}

bool Text::Func_Contains(const String& text, const String& part, bool cs) {
  return Func_Find(text, part, 0, cs, false) >= 0;
}

int32_t Text::Func_Find(const String& text, const String& part, int32_t start, bool cs, bool reverse) {
  const size_t from = static_cast<size_t>(std::max(start, 0));
  // In reverse, start is the last position at which a match may begin, not the end of the searched
  // part: "ab" in "abab" is found at 2 from start 3, but at 0 from start 1.
  if (cs) return ToPosition(reverse ? text.rfind(part, from) : text.find(part, from));
  const String lowerText = TAV::ToLower(text), lowerPart = TAV::ToLower(part);
  return ToPosition(reverse ? lowerText.rfind(lowerPart, from) : lowerText.find(lowerPart, from));
}

String Text::Func_Replace(const String& text, const String& from, const String& to, bool cs) {
  return cs ? TAV::ReplaceAll(text, from, to) : TAV::ReplaceAllNoCase(text, from, to);
}

TAV::StringArray Text::Func_Split(const String& text, const String& separator, bool cs, int32_t limit) {
  // A negative limit becomes a very large unsigned one, -1 for example 4294967295.
  const auto pieces = static_cast<uint32_t>(limit);
  return cs ? TAV::Split(text, separator, pieces) : TAV::SplitNoCase(text, separator, pieces);
}

String Text::Func_Join(const TAV::StringArray& parts, const String& separator) { return TAV::Join(parts, separator); }

String Text::Func_LongestCommonPrefix(const TAV::StringArray& parts) {
  if (parts.empty()) return String();
  // The common prefix of the smallest and the largest in byte order is that of all.
  const auto [first, last] = std::minmax_element(parts.begin(), parts.end());
  // The form with both ends stops at the shorter string. For "flower", "flow" and "flight" the
  // extremes are "flight" and "flower", which part at index 2, leaving "fl".
  const auto mismatch = std::mismatch(first->begin(), first->end(), last->begin(), last->end());
  return String(first->begin(), mismatch.first);
}

String Text::Func_FormatUnits(int64_t bytes, Enum_Units units, bool showUnits) {
  static const char* const kScaled[] = {" kB", " MB", " GB", " TB", " PB"};
  int steps = 0;  // 0: the byte count; 1 (kB) to 5 (PB): divided by 1000 that often
  switch (units) {
    case Enum_Units::E_None:
      showUnits = false;
      break;
    case Enum_Units::E_Memory_Auto1024:
      break;
    case Enum_Units::E_Memory_Auto1000: {
      // Each threshold reached adds a step: 1500000 passes 1000 and 1000000 but not 1000000000, so
      // it takes two steps and shows as 1.5 in MB. Negative counts reach no threshold and stay in
      // bytes.
      int64_t threshold = 1000;
      while (steps < 5 && bytes >= threshold) {
        ++steps;
        if (steps < 5) threshold *= 1000;
      }
      break;
    }
    case Enum_Units::E_Memory_kB:
    case Enum_Units::E_Memory_MB:
    case Enum_Units::E_Memory_GB:
    case Enum_Units::E_Memory_TB:
    case Enum_Units::E_Memory_PB:
      // Relies on the enumerators from kB to PB having consecutive values in this order: kB gives
      // 1 step, PB gives 5.
      steps = static_cast<int>(units) - static_cast<int>(Enum_Units::E_Memory_kB) + 1;
      break;
    default:
      TAV::Log(0, TAV::Level::Error, "Specified units are not supported.");
      return String();
  }
  if (steps == 0) return std::to_string(bytes) + (showUnits ? " B" : "");
  double value = static_cast<double>(bytes);
  for (int i = 0; i < steps; ++i) value /= 1000.0;
  return TAV::FormatFloat(value, 2, false) + (showUnits ? kScaled[steps - 1] : "");
}

bool Text::Func_ValidateIdentifier(const String& text) {
  if (text.empty() || IsDigit(text[0])) return false;
  return std::all_of(text.begin(), text.end(), IsWordByte);
}

String Text::Func_CleanIdentifier(const String& text) {
  const String trimmed = Func_TrimSides(text);
  String result;
  for (size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    // A digit is kept except at the start, where it becomes an underscore like any other
    // unsuitable byte: "2nd item" gives "_nd_item".
    if (IsLetter(c) || (i > 0 && IsDigit(c)) || c == '_') {
      result += c;
    } else if (c == ' ') {
      // A space becomes an underscore only before a lower-case letter and is dropped otherwise,
      // since a capital already marks the new word: "my Big cat" gives "myBig_cat".
      const bool lowerNext = i + 1 < trimmed.size() && trimmed[i + 1] >= 'a' && trimmed[i + 1] <= 'z';
      if (lowerNext) result += '_';
    } else {
      result += '_';
    }
  }
  return result;
}

String Text::Func_NextIdentifierName(const String& text) {
  if (text.empty()) return "_";
  const size_t last = text.find_last_not_of("1234567890");
  // The trailing digits as a 32-bit number (saturating), plus one.
  const auto next = [](const String& digits) {
    const int64_t value = std::clamp<int64_t>(TAV::ToLong(digits), std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
    // The sum is 64-bit, so the largest int32 still counts on, to 2147483648.
    return std::to_string(value + 1);
  };
  // GCC 12 takes "text" + String&& for an overlapping or oversized copy (false -Wrestrict and -Wstringop-overflow).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
  if (last == String::npos) return "_" + next(text);
#pragma GCC diagnostic pop
  // A name without a number counts as the first of its series, so the next one is 2.
  if (last == text.size() - 1) return text + "2";
  // The digits are rewritten as a number, so leading zeros are lost: "item9" gives "item10" and
  // "item007" gives "item8".
  return text.substr(0, last + 1) + next(text.substr(last + 1));
}

// Checks the rough shape only: no whitespace, an @, and a dot with something on both sides after
// it. A text too large for the regex matcher gives no groups and so counts as invalid.
bool Text::Func_ValidateEmail(const String& text) { return !Func_RegexMatch(text, "^\\S+@\\S+\\.\\S+$").empty(); }

bool Text::Func_ValidateFilename(const String& text) {
  if (text.empty()) return false;
  // Separators and the colon are refused, so a path or a drive prefix does not pass as a filename.
  if (text.find_first_of("<>:\"/\\|?*") != String::npos) return false;
  if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 1 && c <= 31; })) return false;
  // Two dots in a row are refused anywhere, so "a..b" fails as well as "..".
  if (text.find("..") != String::npos) return false;
  if (text == ".") return false;
  return text == Func_TrimSides(text);
}

// Walks from position in the direction of step and returns the last position before the stop.
// Stopping at once gives position - step, and running off the end gives the last index, or 0 when
// walking back. From 0 in "f(a, b), c" with E_stop_comma, the comma at 3 lies within brackets, the
// one at 7 stops the walk, and the result is 6.
int32_t Text::ExpressionWalk(const String& text, int32_t position, int32_t step, int32_t flags) {
  // Only the direction counts; a walk that cannot move stays where it is.
  if (step == 0) return position;
  step = step > 0 ? 1 : -1;
  // Walking backwards meets the closing bracket first, so the pairs swap roles and the nesting
  // counts work the same in both directions.
  const char open = step > 0 ? '(' : ')', close = step > 0 ? ')' : '(';
  const char openBrace = step > 0 ? '{' : '}', closeBrace = step > 0 ? '}' : '{';
  const int32_t length = SizeOf(text);
  int brackets = 0, braces = 0;
  bool quoted = false;
  using Walk = Enum_ExpressionWalkFlags;
  auto stops = [flags](Walk bits) { return (flags & bits) != 0; };
  for (; position >= 0 && position < length; position += step) {
    const char c = text[static_cast<size_t>(position)];
    if (IsWordByte(c)) continue;
    // Within quotes, brackets and commas are plain text until the next quote.
    if (quoted) {
      if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') {
      // Quotes and opening brackets are tested against the flags at any depth, unlike commas and
      // other symbols, which count only outside all nesting.
      if (stops(Walk::E_stop_symbol | Walk::E_stop_quote)) break;
      quoted = true;
    } else if (c == open) {
      if (stops(Walk::E_stop_bracket)) break;
      ++brackets;
    } else if (c == close) {
      // A closing bracket that was not opened during the walk belongs to an enclosing expression
      // and ends the walk whatever the flags are; braces do the same.
      if (brackets == 0) break;
      --brackets;
    } else if (c == openBrace) {
      ++braces;
    } else if (c == closeBrace) {
      if (braces == 0) break;
      --braces;
    } else if (brackets == 0 && braces == 0) {
      if (c == ',') {
        if (stops(Walk::E_stop_symbol | Walk::E_stop_comma)) break;
      } else if (c == '.' || c == ':') {
        // Scope marks have their own flag and are not covered by E_stop_symbol: with that flag
        // alone, "a.b+c" is walked past the dot up to the plus.
        if (stops(Walk::E_stop_scope)) break;
      } else if (stops(Walk::E_stop_symbol)) {
        break;
      }
    }
  }
  return position - step;
}

TAV::StringArray Text::ExpressionSplit(const String& text) {
  TAV::StringArray pieces;
  const int32_t length = SizeOf(text);
  int32_t start = 0;
  do {
    const int32_t end = ExpressionWalk(text, start, 1, static_cast<int32_t>(Enum_ExpressionWalkFlags::E_stop_comma));
    pieces.push_back(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start + 1)));
    // The walk ends just before the comma, so two further on is the first byte after it; spaces
    // there stay in the piece. After "a," start equals the length, and the <= below allows one
    // more round for the empty last piece. Empty text likewise gives one empty piece.
    start = end + 2;
  } while (start <= length);
  return pieces;
}

}  // namespace Root
