#pragma once
// The TOTP namespace's four API functions: random keys, the key URI for
// authenticator applications, the current code of a key and the check of a
// typed code. Time-based codes of RFC 6238 with HMAC-SHA-1, 30-second steps
// from 1970 and 6 digits, on the platform's wall clock. No state is kept.
#include <cstdint>

#include "base/Strings.h"
#include "model/MemberTable.h"

namespace TOTP {

// A new key: 64 base32 characters (40 bytes) from the operating system's
// random source; empty (with an Error entry) when the source gives nothing.
String Func_GenerateRandomKey();
// "otpauth://totp/" issuer ":" account "?secret=" key "&issuer=" issuer, the
// issuer and the account percent-encoded (RFC 3986: unreserved characters
// stay), so neither can add or change a parameter of the URI.
String Func_GenerateURL(const String& issuer, const String& account, const String& key);
// The current code of the base32 key. A key the strict decoder rejects
// throws std::invalid_argument with the decoder's message.
int32_t Func_GenerateTOTP(const String& key);
// True when the code, its spaces removed, is 1 to 6 decimal digits equal to
// the current code; the key is decoded (and may throw) in every case.
bool Func_ValidateTOTP(const String& key, const String& code);

// KeyChecked<&F> (TotpBindings.cpp): the function family whose wrapper
// turns a key-decoding failure into a Lua error with the decoder's message.
#define TOTP_NAMESPACE_MEMBERS(X, C)                                    \
  X(C, BIND, GenerateRandomKey, TAV::Function<&Func_GenerateRandomKey>) \
  X(C, BIND, GenerateURL, TAV::Function<&Func_GenerateURL>)             \
  X(C, BIND, GenerateTOTP, KeyChecked<&Func_GenerateTOTP>)              \
  X(C, BIND, ValidateTOTP, KeyChecked<&Func_ValidateTOTP>)

}  // namespace TOTP
