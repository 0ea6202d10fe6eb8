/*
 * Reads a text file of "[section]" headers and "key=value" lines into nested ordered maps, then
 * answers look-ups from those maps without touching the file again. The typed getters go through
 * lookup for the raw text and parse it on every call, so a malformed value is noticed when it is
 * asked for, not while loading. Colours use the integer parser in base 16; rectangles and sizes
 * split the text at commas and parse decimal pieces. Failure travels as an empty optional or false
 * up to the getter, which then answers the caller's default.
 */
#include "toolkit/Ini.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string_view>

namespace {

// The cast matters: isspace is undefined for negative values other than EOF, which a plain char
// above 127 can become.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

int DigitOf(char c, int base) {
  int digit = -1;
  if (c >= '0' && c <= '9') digit = c - '0';
  else if (c >= 'a' && c <= 'z') digit = c - 'a' + 10;
  else if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
  // One test covers both failures: a character that is no digit is still -1 here, and 'g' gives
  // 16, which base 16 refuses.
  return digit < base ? digit : -1;
}

// What the standard string-to-integer conversion reads: leading white space,
// a sign, in base 16 an optional "0x", then digits up to the first that is
// not one. Answers the magnitude and the sign, or nothing when no digit
// comes or the magnitude needs more than 32 bits (the conversion's range
// errors, which must never escape the toolkit).
struct Parsed {
  std::uint64_t magnitude = 0;
  bool negative = false;
};
std::optional<Parsed> ParseInteger(const std::string& text, int base) {
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  Parsed parsed;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) parsed.negative = text[at++] == '-';
  // The prefix is skipped only when a hexadecimal digit follows it. "0x1F" is read from the 1,
  // while "0xg" keeps its 0 as the number and stops at the x.
  if (base == 16 && at + 2 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
      DigitOf(text[at + 2], 16) >= 0)
    at += 2;
  bool any = false;
  for (; at < text.size(); ++at) {
    const int digit = DigitOf(text[at], base);
    if (digit < 0) break;
    any = true;
    parsed.magnitude = parsed.magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Checked after every digit, so the 64-bit product cannot overflow: the magnitude before a
    // step is at most 0xFFFFFFFF, and one more digit adds at most four bits.
    if (parsed.magnitude > 0xFFFFFFFFu) return std::nullopt;
  }
  if (!any) return std::nullopt;
  return parsed;
}

// A signed 32-bit value, or nothing when the text holds none in range.
std::optional<std::int32_t> ParseSigned(const std::string& text) {
  const std::optional<Parsed> parsed = ParseInteger(text, 10);
  if (!parsed) return std::nullopt;
  // Widened to 64 bits before negating, so that "-2147483648" is accepted while "2147483648" is
  // refused by the range test below.
  const std::int64_t value = parsed->negative ? -static_cast<std::int64_t>(parsed->magnitude)
                                              : static_cast<std::int64_t>(parsed->magnitude);
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// Reads the pieces of a comma list as signed values when there are exactly `count`.
bool ParsePieces(const std::string& text, std::size_t count, std::int32_t* out) {
  const std::vector<std::string> pieces = gui_ini::split(text);
  // The count is exact, and empty pieces count too: "1,2,3," has four pieces but fails on the last
  // one, which holds no digit.
  if (pieces.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<std::int32_t> value = ParseSigned(pieces[i]);
    // Earlier elements of `out` may already be written when this fails, so callers must ignore the
    // array on false.
    if (!value) return false;
    out[i] = *value;
  }
  return true;
}

}  // namespace

void gui_ini::load(const std::string& path) {
  m_sections.clear();
  // The pointer stays valid while sections are added, because a std::map does not move its
  // elements. Keys that come before the first header land in "Default".
  section* current = &get_section("Default");
  std::ifstream in(path);
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    // Trimmed as a view: a line is copied only into what it adds.
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && IsSpace(line[begin])) ++begin;
    while (end > begin && IsSpace(line[end - 1])) --end;
    const std::string_view text(line.data() + begin, end - begin);
    if (text.empty() || text[0] == '#') continue;
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
      // An empty "[]" is skipped and leaves the current section in force.
      if (text.size() > 2) {
        const std::string_view name = text.substr(1, text.size() - 2);
        // The search takes the view directly, and its result doubles as the insertion hint. A
        // header seen before reopens its section, so its keys join the earlier ones.
        auto found = m_sections.lower_bound(name);
        if (found == m_sections.end() || found->first != name) found = m_sections.emplace_hint(found, name, section());
        current = &found->second;
      }
      continue;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // Only the ends of the whole line were trimmed: "a = 1" yields the key "a " and the value "
    // 1". A later '=' stays in the value.
    const std::string_view key = text.substr(0, equals);
    const auto found = current->lower_bound(key);
    if (found != current->end() && found->first == key) continue;  // the first value wins
    current->emplace_hint(found, key, text.substr(equals + 1));
  }
}

std::pair<std::string, bool> gui_ini::lookup(const std::string& section_name, const std::string& key) const {
  const auto found = m_sections.find(section_name);
  if (found == m_sections.end()) return {std::string(), false};
  const auto value = found->second.find(key);
  if (value == found->second.end()) return {std::string(), false};
  return {value->second, true};
}

std::string gui_ini::get_string(const std::string& section_name, const std::string& key, const std::string& def) const {
  std::pair<std::string, bool> value = lookup(section_name, key);
  // A key that is present with an empty value answers the empty text, not the default.
  return value.second ? std::move(value.first) : def;
}

gui_color gui_ini::get_color(const std::string& section_name, const std::string& key, const gui_color& def) const {
  const std::pair<std::string, bool> value = lookup(section_name, key);
  if (!value.second || value.first.size() < 2 || value.first[0] != '#') return def;
  // Parsing stops at the first character that is no hexadecimal digit, so "#12zz" gives 0x12; nine
  // significant digits are out of range and give the default.
  const std::optional<Parsed> parsed = ParseInteger(value.first.substr(1), 16);
  if (!parsed) return def;
  // A negated value wraps as the unsigned conversion does.
  const auto packed = static_cast<std::uint32_t>(parsed->negative ? 0u - parsed->magnitude : parsed->magnitude);
  return gui_color::from_packed(packed);
}

gui_rect gui_ini::get_rect(const std::string& section_name, const std::string& key, const gui_rect& def) const {
  const std::pair<std::string, bool> value = lookup(section_name, key);
  std::int32_t v[4];
  if (!value.second || !ParsePieces(value.first, 4, v)) return def;
  return gui_rect(v[0], v[1], v[2], v[3]);
}

gui_size gui_ini::get_size(const std::string& section_name, const std::string& key, const gui_size& def) const {
  const std::pair<std::string, bool> value = lookup(section_name, key);
  std::int32_t v[2];
  if (!value.second || !ParsePieces(value.first, 2, v)) return def;
  return gui_size(v[0], v[1]);
}

std::vector<std::string> gui_ini::split(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // Empty text yields one empty piece, and "a,,b" yields three, so the result is never an empty
    // vector.
    pieces.push_back(trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return pieces;
}

std::string gui_ini::trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}
