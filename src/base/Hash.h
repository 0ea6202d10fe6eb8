#pragma once
// Digests as lower-case hexadecimal text.
#include <cstddef>

#include "base/Types.h"

namespace TAV {

// The MD5 digest of the bytes.
String HashMD5(const String& text);
String HashMD5(const void* data, size_t length);

}  // namespace TAV
