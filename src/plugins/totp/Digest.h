#pragma once
// The one-time codes' digest chain, the plug-in's own code: SHA-1 (FIPS
// 180-4), HMAC (RFC 2104) over it, HOTP (RFC 4226) and TOTP (RFC 6238).
// Every working copy of key or message bytes is wiped before it is released.
#include <cstdint>
#include <string>

#include "plugins/totp/Codecs.h"

namespace TOTP {

// A MAC over key and message bytes (the plug-in passes HMAC-SHA-1).
using MacFunction = OctetString (*)(const OctetString& key, const OctetString& message);

// The 20-byte digest.
OctetString Sha1Digest(const OctetString& message);
// The 20-byte HMAC-SHA-1 value with the given block size (64 for SHA-1).
OctetString HmacSha1Digest(const OctetString& key, const OctetString& message, size_t blockSize);
// HMAC-SHA-1 over 64-byte blocks, as a MacFunction.
OctetString HmacSha1(const OctetString& key, const OctetString& message);

// The code of the counter, below 10 to the power of `digits` (the power in
// 32-bit unsigned arithmetic; 1 for no digits).
uint32_t HotpValue(const OctetString& key, uint64_t counter, uint32_t digits, MacFunction mac);
// The HOTP value of the step (time - t0) / step.
uint32_t TotpValueAt(const OctetString& key, uint64_t time, uint64_t t0, uint64_t step, uint32_t digits,
                     MacFunction mac);
// The 6-digit code of the base32 key at the wall clock's current second;
// a key the strict decoder rejects throws its std::invalid_argument before
// the clock is read.
uint32_t TotpValue(const std::string& key, uint64_t step);

}  // namespace TOTP
