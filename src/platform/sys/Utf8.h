#pragma once
// UTF-8 encoding and decoding of one code point, shared by the readers that
// decode escapes or other encodings into UTF-8 text, the text drawing and the
// edit field.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::sys {

// Appends the code point (at most 0x10FFFF) as one to four bytes.
inline void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The code point that begins at `at` and how many bytes it takes; a byte that
// begins no valid sequence (a stray or overlong byte, a surrogate, a cut
// sequence) is one U+FFFD of one byte. 0 bytes at or after the end.
inline std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t* code = nullptr) {
  if (at >= text.size()) return 0;
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
  bool valid = length > 0 && at + length <= text.size();
  for (std::size_t k = 1; valid && k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    valid = (next & 0xC0) == 0x80;
    value = (value << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  valid = valid && value >= kSmallest[length] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
  if (code) *code = valid ? value : U'\uFFFD';
  return valid ? length : 1;
}

// Unicode's White_Space property, the same in every locale: the word breaks
// of text layout. A code point above U+FFFF is tested as itself (none is).
inline bool IsUnicodeWhiteSpace(char32_t code) {
  if (code <= 0x20) return code == 0x20 || (code >= 0x09 && code <= 0x0D);
  if (code < 0x85) return false;
  if (code >= 0x2000 && code <= 0x200A) return true;
  switch (code) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return false;
  }
}

// Positions in UTF-8 text, never inside a character of several bytes; a byte
// that DecodeUtf8 reads as a character of its own (a stray continuation
// byte) is one. The start of the character holding byte `at` (the end for
// `at` at or past it):
inline std::size_t Utf8Floor(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
    const std::size_t start = at - back;
    if (DecodeUtf8(text, start) > back) return start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
  }
  return at;
}

// The start of the next character, and of the previous one.
inline std::size_t Utf8Next(std::string_view text, std::size_t at) {
  return at >= text.size() ? text.size() : at + DecodeUtf8(text, at);
}
inline std::size_t Utf8Previous(std::string_view text, std::size_t at) {
  return at == 0 ? 0 : Utf8Floor(text, std::min(at, text.size()) - 1);
}

}  // namespace platform::sys
