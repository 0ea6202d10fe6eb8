/*
 * Converts numbers to and from text through the C library. The readers take the longest valid
 * prefix and give 0 when there is none; the two checks tell whether the parse reached the end of
 * the text.
 */
#include "base/NumberText.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace TAV {

String Hex(uint64_t value, int digits) {
  char buffer[32];
  if (digits < 1) {
    std::snprintf(buffer, sizeof(buffer), "%" PRIx64, value);
  } else {
    // The width is a minimum: Hex(10, 4) gives "000a", but Hex(0x123, 2) gives "123".
    std::snprintf(buffer, sizeof(buffer), "%0*" PRIx64, std::min(digits, 16), value);
  }
  return String(buffer).substr(0, 17);
}

// A 0x prefix is accepted, and a value past 64 bits reads as the largest uint64_t.
uint64_t ParseHex(const String& text) { return std::strtoull(text.c_str(), nullptr, 16); }

double ToDouble(const String& text) { return std::strtod(text.c_str(), nullptr); }
float ToFloat(const String& text) { return static_cast<float>(ToDouble(text)); }
int ToInt(const String& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }
int64_t ToLong(const String& text) { return std::strtoll(text.c_str(), nullptr, 10); }

bool IsNumeric(const String& text) {
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  // Comparing with size() also rejects an embedded null, where the parse stops early.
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
    text.resize(static_cast<size_t>(n) + 1);
    std::snprintf(text.data(), text.size(), "%.*f", std::clamp(decimals, 0, 64), value);
    text.resize(static_cast<size_t>(n));
  } else {
    text.assign(buffer, static_cast<size_t>(std::max(n, 0)));
  }
  // Without a point the zeros count: "100" stays, while "2.50" becomes "2.5" and "3.00" becomes
  // "3".
  if (!keepZeros && text.find('.') != String::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace TAV
