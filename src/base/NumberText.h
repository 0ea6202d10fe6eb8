#pragma once
// Numbers read from and written as text, and hexadecimal text (lower case).
// What cannot be read gives 0; nothing throws.
#include <cstdint>

#include "base/Types.h"

namespace TAV {

// Hexadecimal text.
String Hex(uint64_t value, int digits = 0);
uint64_t ParseHex(const String& text);
// Numbers.
double ToDouble(const String& text);
float ToFloat(const String& text);
int ToInt(const String& text);
int64_t ToLong(const String& text);
bool IsNumeric(const String& text);
bool IsInteger(const String& text);
String FormatFloat(double value, int decimals, bool keepZeros);

}  // namespace TAV
