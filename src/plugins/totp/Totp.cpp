#include "plugins/totp/Totp.h"

#include <string>

#include "base/Log.h"
#include "model/text/Text.h"
#include "platform/sys/Random.h"
#include "plugins/totp/Digest.h"

namespace TOTP {

namespace {

constexpr uint64_t kStep = 30;
constexpr size_t kKeyBytes = 40;

String PercentEncoded(const String& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  String encoded;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kDigits[c >> 4];
      encoded += kDigits[c & 15];
    }
  }
  return encoded;
}

}  // namespace

String Func_GenerateRandomKey() {
  // 40 bytes are 320 bits: base32 takes 5 bits per character, so every
  // character of the 64 comes from its own 5 random bits and none is padding.
  OctetString bytes(kKeyBytes);
  if (!platform::sys::RandomBytes(bytes.data(), bytes.size())) {
    TAV::Log(0, TAV::Level::Error, "Could not read random bytes for a TOTP key.");
    return String();
  }
  String key = EncodeBase32(bytes);
  Wipe(bytes);
  return key;
}

String Func_GenerateURL(const String& issuer, const String& account, const String& key) {
  const String encodedIssuer = PercentEncoded(issuer);
  return "otpauth://totp/" + encodedIssuer + ":" + PercentEncoded(account) + "?secret=" + key +
         "&issuer=" + encodedIssuer;
}

int32_t Func_GenerateTOTP(const String& key) { return static_cast<int32_t>(TotpValue(key, kStep)); }

bool Func_ValidateTOTP(const String& key, const String& code) {
  const String digits = Root::Text::Func_Replace(code, " ", "", true);
  bool wellFormed = !digits.empty() && digits.size() <= 6;
  for (char c : digits) wellFormed = wellFormed && c >= '0' && c <= '9';
  const int32_t typed = wellFormed ? std::stoi(digits) : -1;
  // The key is decoded whatever was typed, so a bad key always reaches the
  // script as its error.
  OctetString bytes = DecodeBase32(key);
  const bool noKey = bytes.empty();
  Wipe(bytes);
  if (noKey) {
    // Anyone can compute the code of an empty key: it proves nothing. Said
    // once, so that a login form hammered with codes does not fill the log.
    static bool warned = false;
    if (!warned) TAV::Log(0, TAV::Level::Warning, "TOTP code validated against an empty key: refused.");
    warned = true;
    return false;
  }
  const int32_t current = Func_GenerateTOTP(key);
  return wellFormed && typed == current;
}

}  // namespace TOTP
