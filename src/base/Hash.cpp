/*
 * Formats MD5 digests as text, the string overload passing its bytes to the other.
 */
#include "base/Hash.h"

#include <mbedtls/md5.h>

#include "base/NumberText.h"

namespace TAV {

String HashMD5(const void* data, size_t length) {
  unsigned char digest[16];
  mbedtls_md5_ret(static_cast<const unsigned char*>(data), length, digest);
  String text;
  // Two digits keep leading zeros: byte 10 gives "0a".
  for (unsigned char byte : digest) text += Hex(byte, 2);
  return text;
}

String HashMD5(const String& text) { return HashMD5(text.data(), text.size()); }

}  // namespace TAV
