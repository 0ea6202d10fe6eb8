// The TOTP plug-in: base32 and hex codecs with their exact errors, SHA-1,
// HMAC, HOTP and TOTP against the RFC vectors on a fixed wall clock, the
// checked code text, random keys from the operating system, encoded key
// URIs, and the four functions from Lua (key errors as Lua errors).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Log.h"
#include "kit/ArityCheck.h"
#include "kit/LogCapture.h"
#include "kit/PluginHost.h"
#include "model/api/APINode.h"
#include "platform/sys/Time.h"
#include "plugins/root/value/RandomEngine.h"
#include "plugins/totp/Codecs.h"
#include "plugins/totp/Digest.h"
#include "plugins/totp/Registration.h"
#include "plugins/totp/Totp.h"

namespace tavtest {
namespace {

using TOTP::OctetString;

OctetString Bytes(const std::string& text) { return OctetString(text.begin(), text.end()); }
std::string Text(const OctetString& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The message of the std::invalid_argument the call throws ("" when none).
template <class F> std::string Thrown(F&& call) {
  // Only std::invalid_argument is caught: an exception of another type leaves the helper and fails
  // the test. A call that returns normally gives an empty text, which matches none of the expected
  // messages.
  try {
    call();
  } catch (const std::invalid_argument& failure) {
    return failure.what();
  }
  return "";
}

// The wall clock fixed at a second, for the test's scope.
class FixedClock {
 public:
  explicit FixedClock(int64_t seconds) { Set(seconds); }
  // Replaces the hook with an empty function, not with the one set before, so the scopes of two
  // clocks must not overlap.
  ~FixedClock() { platform::sys::SetWallClock({}); }
  void Set(int64_t seconds) {
    // The hook counts nanoseconds in 64 bits, which end near second 9223372036. The lambda keeps
    // its own copy of the seconds, so a later Set installs a new one.
    platform::sys::SetWallClock([seconds] { return seconds * 1000000000; });
  }
};

// RFC 4226 Appendix D's secret, in base32.
const std::string kRfcKey = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

// Five bytes fill eight characters of 5 bits. For "f", 0x66 is 01100110: 01100 is 12, M, and the
// remaining 110 filled up with zeros is 11000, 24, Y; six padding characters complete the block.
TEST(TotpCodecs, Rfc4648VectorsBothWays) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "MY======"},
      {"fo", "MZXQ===="},
      {"foo", "MZXW6==="},
      {"foob", "MZXW6YQ="},
      {"fooba", "MZXW6YTB"},
      {"foobar", "MZXW6YTBOI======"},
  };
  for (const auto& [plain, encoded] : vectors) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(TOTP::EncodeBase32(Bytes(plain)), encoded);
    EXPECT_EQ(Text(TOTP::DecodeBase32(encoded)), plain);
    EXPECT_EQ(Text(TOTP::DecodeBase32Unpadded(encoded)), plain);
  }
  EXPECT_EQ(Text(TOTP::DecodeBase32(kRfcKey)), "12345678901234567890");
}

TEST(TotpCodecs, DecodingRules) {
  // Two padded blocks in a row; low bits below the last whole byte ignored;
  // the unpadded decoder pads.
  EXPECT_EQ(Text(TOTP::DecodeBase32("MY======MZXQ====")), "ffo");
  // M gives 01100; Z is 11001 and Y 11000. The one byte takes just the upper 110 of the second
  // character, so the differing last bit falls away and both decode to "f".
  EXPECT_EQ(TOTP::DecodeBase32("MZ======"), TOTP::DecodeBase32("MY======"));
  EXPECT_EQ(Text(TOTP::DecodeBase32Unpadded("MZXW6YQ")), "foob");
  EXPECT_EQ(Text(TOTP::DecodeBase32Unpadded("MZXW6YTBOI")), "foobar");
}

TEST(TotpCodecs, EachFailureHasItsExactMessage) {
  struct Case {
    std::string (*call)(const std::string&);
    const char* input;
    const char* message;
  };
  const auto strict = +[](const std::string& t) { return Text(TOTP::DecodeBase32(t)); };
  const auto unpadded = +[](const std::string& t) { return Text(TOTP::DecodeBase32Unpadded(t)); };
  const auto block = +[](const std::string& t) { return Text(TOTP::DecodeBase32Block(t)); };
  const auto hex = +[](const std::string& t) { return Text(TOTP::DecodeHex(t)); };
  // Inputs with two faults fix the order of the checks: the nine characters of "MZXW6YTBb" fail by
  // their length before the lower-case b is looked at. A padded block ends in 1, 3, 4 or 6 padding
  // characters, so the unpadded "M", "MZX" and "MZXW6Y", which lack 7, 5 and 2, are refused. In
  // "0xab" the x does not count, which leaves three digits.
  const Case cases[] = {
      {strict, "mzxw6ytb", "not a base32 character: m"},
      {strict, "MZXW6YT1", "not a base32 character: 1"},
      {strict, "MZXW 6YT", "not a base32 character:  "},
      {strict, "MZXW6YTBb", "base32 string length not divisible by 8"},
      {strict, "MZXW6YQ", "base32 string length not divisible by 8"},
      {strict, "MZXW6Y==", "invalid number of padding characters"},
      {strict, "MZX=====", "invalid number of padding characters"},
      {strict, "M=======", "invalid number of padding characters"},
      {strict, "========", "invalid number of padding characters"},
      {strict, "MY=A====", "padding character followed by non-padding character"},
      // Valid padding count (1) after the stray letter would not help.
      {strict, "MZXW6=Q=", "padding character followed by non-padding character"},
      {strict, "MZXW6YTBmy======", "not a base32 character: m"},
      {unpadded, "M", "invalid number of padding characters"},
      {unpadded, "MZX", "invalid number of padding characters"},
      {unpadded, "MZXW6Y", "invalid number of padding characters"},
      {block, "MZXW6YTBOI", "incorrect length of base32 chunk"},
      {block, "", "incorrect length of base32 chunk"},
      {hex, "abc", "hex string (unknown characters ignored) length not divisible by 2"},
      {hex, "0xab", "hex string (unknown characters ignored) length not divisible by 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Thrown([&] { c.call(c.input); }), c.message);
  }
  EXPECT_EQ(Thrown([] { TOTP::EncodeBase32Block({}); }), "need a chunk of at least 1 and at most 5 bytes");
  EXPECT_EQ(Thrown([] { TOTP::EncodeBase32Block(OctetString(6)); }), "need a chunk of at least 1 and at most 5 bytes");
}

TEST(TotpCodecs, HexPackingAndWiping) {
  // Encoding writes lower-case digits, while decoding takes both cases and skips the colon, space
  // and dash between them.
  EXPECT_EQ(TOTP::EncodeHex({0x00, 0xFF, 0x1a}), "00ff1a");
  EXPECT_EQ(TOTP::DecodeHex("de:ad be-EF"), (OctetString{0xde, 0xad, 0xbe, 0xef}));
  // The x of "0x" is skipped, its 0 kept.
  EXPECT_EQ(TOTP::DecodeHex("0x1"), (OctetString{0x01}));
  EXPECT_EQ(TOTP::HexNibble('g'), 255);
  EXPECT_EQ(TOTP::PackUInt32BE(0x01020304), (OctetString{1, 2, 3, 4}));
  EXPECT_EQ(TOTP::PackUInt64BE(0x0102030405060708ull), (OctetString{1, 2, 3, 4, 5, 6, 7, 8}));
  OctetString secret = Bytes("key material");
  TOTP::Wipe(secret);
  EXPECT_EQ(secret, OctetString(12, 0));
  OctetString destination = Bytes("old"), source = Bytes("new value");
  TOTP::WipeAndAssign(destination, source);
  EXPECT_EQ(Text(destination), "new value");
  // The source keeps its length of 9 with every byte zero, so of the two only the destination
  // still holds the value.
  EXPECT_EQ(source, OctetString(9, 0));
}

TEST(TotpDigest, Sha1AndHmacVectors) {
  EXPECT_EQ(TOTP::EncodeHex(TOTP::Sha1Digest({})), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(TOTP::EncodeHex(TOTP::Sha1Digest(Bytes("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // 56 bytes: the length no longer fits the first block.
  EXPECT_EQ(TOTP::EncodeHex(TOTP::Sha1Digest(Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"))),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  // A million bytes are exactly 15625 blocks of 64, so the padding and the length go into a block
  // of their own.
  EXPECT_EQ(TOTP::EncodeHex(TOTP::Sha1Digest(OctetString(1000000, 'a'))), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  // RFC 2202: a short key, and a key longer than the block (hashed first).
  EXPECT_EQ(TOTP::EncodeHex(TOTP::HmacSha1Digest(Bytes("Jefe"), Bytes("what do ya want for nothing?"), 64)),
            "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  EXPECT_EQ(TOTP::EncodeHex(TOTP::HmacSha1Digest(OctetString(80, 0xaa),
                                                 Bytes("Test Using Larger Than Block-Size Key - Hash Key First"), 64)),
            "aa4ae5e15272d00e95705637ce8a3b55ed402112");
}

TEST(TotpCodes, Rfc4226HotpValues) {
  const uint32_t expected[] = {755224, 287082, 359152, 969429, 338314, 254676, 287922, 162583, 399871, 520489};
  const OctetString key = TOTP::DecodeBase32(kRfcKey);
  for (uint64_t counter = 0; counter < 10; ++counter) {
    SCOPED_TRACE(counter);
    EXPECT_EQ(TOTP::HotpValue(key, counter, 6, &TOTP::HmacSha1), expected[counter]);
    // The same through the wall clock, at the counter's step.
    FixedClock clock(static_cast<int64_t>(counter) * 30 + 17);
    // Counter 3, for example, sets second 107, which is 17 seconds into the step from 90 to 119;
    // dividing by 30 must round down to 3 again.
    EXPECT_EQ(TOTP::Func_GenerateTOTP(kRfcKey), static_cast<int32_t>(expected[counter]));
  }
  // With no digits the value is taken modulo 10^0, which is 1, so nothing but 0 can come out.
  EXPECT_EQ(TOTP::HotpValue(key, 0, 0, &TOTP::HmacSha1), 0u);
}

TEST(TotpCodes, Rfc6238Sha1RowsLastSixDigits) {
  // The RFC lists eight digits, of which six are kept, and an integer has no leading zeros:
  // 07081804 becomes 081804 and so 81804. Second 59 lies in step 1 and gives the code of counter 1
  // above.
  const std::pair<int64_t, int32_t> rows[] = {
      {59, 287082}, {1111111109, 81804}, {1111111111, 50471}, {1234567890, 5924}, {2000000000, 279037},
  };
  for (const auto& [time, code] : rows) {
    SCOPED_TRACE(time);
    FixedClock clock(time);
    EXPECT_EQ(TOTP::Func_GenerateTOTP(kRfcKey), code);
  }
  // Beyond what the clock hook holds in nanoseconds.
  EXPECT_EQ(TOTP::TotpValueAt(TOTP::DecodeBase32(kRfcKey), 20000000000ull, 0, 30, 8, &TOTP::HmacSha1), 65353130u);
}

TEST(TotpCodes, OneCodePerStep) {
  // The integer division rounds down to the start of a step, here 41152263 * 30, so the test looks
  // at its first second, its last at +29, and the next step at +30.
  FixedClock clock(1234567890 / 30 * 30);
  const int32_t first = TOTP::Func_GenerateTOTP(kRfcKey);
  clock.Set(1234567890 / 30 * 30 + 29);
  EXPECT_EQ(TOTP::Func_GenerateTOTP(kRfcKey), first);
  clock.Set(1234567890 / 30 * 30 + 30);
  EXPECT_NE(TOTP::Func_GenerateTOTP(kRfcKey), first);
  EXPECT_EQ(TOTP::Func_GenerateTOTP(kRfcKey),
            static_cast<int32_t>(
                TOTP::TotpValueAt(TOTP::DecodeBase32(kRfcKey), 1234567890 / 30 * 30 + 30, 0, 30, 6, &TOTP::HmacSha1)));
}

TEST(TotpCodes, ValidateTakesOnlyTheCurrentCodeAsDigits) {
  // The code at 1234567890 is 005924; the steps around it give others.
  FixedClock clock(1234567890);
  struct Case {
    const char* code;
    bool accepted;
  };
  // Spaces are dropped and leading zeros may be missing, but the rest must be one to six digits:
  // "0005924" has the right value and one digit too many. A sign, a point or a tab is refused,
  // even where a number parser would read 5924.
  const Case cases[] = {
      {"005924", true},   {"5924", true},   {"005 924", true}, {" 5 9 2 4 ", true}, {"0005924", false},
      {"", false},        {"   ", false},   {"abc", false},    {"12ab", false},     {"5924ab", false},
      {"1234567", false}, {"+5924", false}, {"-5924", false},  {"5924.0", false},   {"\t5924", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(TOTP::Func_ValidateTOTP(kRfcKey, c.code), c.accepted);
  }
  const OctetString key = TOTP::DecodeBase32(kRfcKey);
  // The steps are 41152262 and 41152264: a code one step early or late is refused, with no
  // tolerance for clocks that differ.
  for (int64_t step : {1234567890 / 30 - 1, 1234567890 / 30 + 1}) {
    const uint32_t other = TOTP::HotpValue(key, step, 6, &TOTP::HmacSha1);
    // Two steps can share a code by chance, and then the refusal expected below would be wrong.
    ASSERT_NE(other, 5924u);
    EXPECT_FALSE(TOTP::Func_ValidateTOTP(kRfcKey, std::to_string(other)));
  }
  // A code text that reads as no number does not pass for the code 0.
  EXPECT_EQ(Thrown([] { TOTP::Func_ValidateTOTP("gezdgnbv", "123456"); }), "not a base32 character: g");
}

// An empty key is no secret: validating against it always fails, with one
// Warning for the process however often it is tried; generating with it
// still gives its code.
TEST(TotpCodes, AnEmptyKeyValidatesNothing) {
  FixedClock clock(1234567890);
  const int32_t code = TOTP::Func_GenerateTOTP("");
  EXPECT_EQ(code, static_cast<int32_t>(TOTP::TotpValueAt(OctetString(), 1234567890, 0, 30, 6, &TOTP::HmacSha1)));
  // Captured from here on, so that the log holds just what the validations below write.
  LogCapture log;
  for (int attempt = 0; attempt < 3; ++attempt) {
    char typed[8];
    // The typed code is the one the empty key really gives, zeros included, so a refusal is due to
    // the key and not to wrong digits.
    std::snprintf(typed, sizeof typed, "%06d", code);
    EXPECT_FALSE(TOTP::Func_ValidateTOTP("", typed));
  }
  // Three attempts leave one message. As it comes once for the process, no earlier test may
  // validate against an empty key, or the list would be empty here.
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"TOTP code validated against an empty key: refused."});
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "TOTP code validated against an empty key: refused."));
}

TEST(TotpKeys, RandomKeysComeFromTheSystemNotTheSharedGenerator) {
  // A copy of the whole generator state: a single draw while making the keys would make the
  // comparison below fail.
  const std::mt19937 before = gRandomEngine;
  const std::string first = TOTP::Func_GenerateRandomKey();
  const std::string second = TOTP::Func_GenerateRandomKey();
  EXPECT_TRUE(gRandomEngine == before);
  EXPECT_NE(first, second);
  for (const std::string& key : {first, second}) {
    // 40 random bytes are 320 bits, or 64 characters of 5 bits; as 40 is a multiple of 5, no
    // padding is needed.
    EXPECT_EQ(key.size(), 64u);
    EXPECT_EQ(key.find('='), std::string::npos);
    EXPECT_EQ(TOTP::DecodeBase32(key).size(), 40u);
  }
}

TEST(TotpKeys, TheUrlEncodesIssuerAndAccount) {
  // Left as they are, the "&" and "=" of the issuer would begin a second secret parameter. The
  // issuer stands twice in the URI, as label prefix and as parameter, and is encoded in both
  // places; a space becomes %20, not a plus sign.
  EXPECT_EQ(TOTP::Func_GenerateURL("My Co&secret=EVIL", "ann@example.org", "GEZDGNBV"),
            "otpauth://totp/My%20Co%26secret%3DEVIL:ann%40example.org?secret=GEZDGNBV"
            "&issuer=My%20Co%26secret%3DEVIL");
  // Letters, digits, "-", "_", "." and "~" stay as they are. The key is put in without a check:
  // "K" alone is no whole base32 block.
  EXPECT_EQ(TOTP::Func_GenerateURL("Plain-Co_1.~", "ann", "K"),
            "otpauth://totp/Plain-Co_1.~:ann?secret=K&issuer=Plain-Co_1.~");
}

// The plug-in registered after Root, from its description in api/.
class TotpLua : public PluginHost {
 protected:
  TotpLua() : PluginHost("", {{"TOTP", TOTP::Preregister, TOTP::Register}}) {}
};

TEST_F(TotpLua, TheFourFunctionsAreRegistered) {
  const TAV::RegistrationTable* table = TOTP::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  std::vector<std::string> rows;
  for (const TAV::RegistrationRow& row : table->Rows()) rows.push_back(std::string(row.code) + " " + row.name);
  EXPECT_EQ(rows, (std::vector<std::string>{"hS TOTP.GenerateRandomKey", "hS TOTP.GenerateURL", "hS TOTP.GenerateTOTP",
                                            "hS TOTP.ValidateTOTP"}));
  for (const TAV::HeldRow& held : table->Held()) {
    ASSERT_TRUE(*held.handle) << held.name;
    EXPECT_TRUE((*held.handle)->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << held.name;
  }
  EXPECT_EQ(ArityProblems(TOTP::Registrar().Entries()), std::vector<std::string>());
}

TEST_F(TotpLua, WrappersCheckCountsAndReadTexts) {
  FixedClock clock(1234567890);
  struct Case {
    const char* code;
    const char* error;
  };
  // 'A' is no valid key, yet the message is about the count: arguments are counted before the key
  // is decoded. GenerateRandomKey instead ignores its surplus arguments, and the number 7 is read
  // as text for the account.
  const Case cases[] = {
      {"TOTP.GenerateTOTP()", "Function 'TOTP::GenerateTOTP' expected 1 argument(s), but 0 was provided."},
      {"TOTP.GenerateTOTP('A', 'B')", "Function 'TOTP::GenerateTOTP' expected 1 argument(s), but 2 was provided."},
      {"TOTP.ValidateTOTP('A')", "Function 'TOTP::ValidateTOTP' expected 2 argument(s), but 1 was provided."},
      {"TOTP.GenerateURL('a', 'b')", "Function 'TOTP::GenerateURL' expected 3 argument(s), but 2 was provided."},
      {"assert(TOTP.GenerateTOTP('"
       "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
       "') == 5924)",
       ""},
      // A code given as a number reads as its digits; 0 is a true value.
      {"assert(TOTP.ValidateTOTP('GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ', 5924) == 1)", ""},
      {"assert(TOTP.ValidateTOTP('GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ', '005 924') == 1)", ""},
      {"assert(TOTP.ValidateTOTP('GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ', 'abc') == 0)", ""},
      {"local k = TOTP.GenerateRandomKey(1, 'two') assert(#k == 64) assert(k ~= TOTP.GenerateRandomKey())", ""},
      {"assert(TOTP.GenerateURL('I', 7, 'K') == 'otpauth://totp/I:7?secret=K&issuer=I')", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Try(c.code), c.error);
  }
}

TEST_F(TotpLua, ABadKeyIsALuaErrorTheScriptCanCatch) {
  EXPECT_EQ(Try("TOTP.GenerateTOTP('gezdgnbv')"), "not a base32 character: g");
  // The true as find's last argument turns off Lua patterns, and searching rather than comparing
  // allows for text around the message. 'abc=====' has a full block's length, so its first letter
  // is what is reported. The last call shows that the state still works after two caught errors.
  EXPECT_EQ(Try("local ok, message = pcall(TOTP.ValidateTOTP, 'GEZDGNB', '123456') "
                "assert(not ok) assert(message:find('base32 string length not divisible by 8', 1, true)) "
                "local ok2, message2 = pcall(TOTP.GenerateTOTP, 'abc=====') "
                "assert(not ok2 and message2:find('not a base32 character: a', 1, true)) "
                "assert(type(TOTP.GenerateTOTP('GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ')) == 'number')"),
            "");
}

}  // namespace
}  // namespace tavtest
