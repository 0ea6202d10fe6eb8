// The text helpers: hexadecimal, numbers, splitting, replacing, case and
// digests.
#include <gtest/gtest.h>

#include "base/Hash.h"
#include "base/NumberText.h"
#include "base/Strings.h"

namespace {

using TAV::StringArray;

TEST(TextHelpers, Hex) {
  struct Case {
    uint64_t value;
    // The digits are a minimum width, filled with zeros: 10 with 4 gives "000a", while 0xDEADBEEF
    // with 2 is not cut. The width itself stops at the 16 digits of a 64-bit value, so 1 with 20
    // gives 16 characters.
    int digits;
    const char* text;
  };
  const Case cases[] = {{10, 0, "a"},
                        {10, 4, "000a"},
                        {0, 0, "0"},
                        {0xDEADBEEF, 2, "deadbeef"},
                        {~0ull, 0, "ffffffffffffffff"},
                        {1, 20, "0000000000000001"}};
  for (const Case& c : cases) EXPECT_EQ(TAV::Hex(c.value, c.digits), c.text) << c.value;
  // Parsing stops at the first character that is no hexadecimal digit, so the "z" is ignored.
  EXPECT_EQ(TAV::ParseHex("1fz"), 0x1fu);
}

TEST(TextHelpers, Split) {
  struct Case {
    const char* text;
    const char* separator;
    // Limits the number of pieces, not of cuts. The last piece takes the rest unsplit: with 2,
    // "a,b,,c" gives "a" and "b,,c", and 0 gives no piece at all.
    uint32_t maximum;
    StringArray pieces;
  };
  const Case cases[] = {
      {"a,b,,c", ",", 0xffffffffu, {"a", "b", "", "c"}},
      {"a,b,,c", ",", 2, {"a", "b,,c"}},
      {"a,b", ",", 1, {"a,b"}},
      {"a,b", ",", 0, {}},
      {"abc", ",", 5, {"abc"}},
      {"a,b,", ",", 0xffffffffu, {"a", "b", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(TAV::Split(c.text, c.separator, c.maximum), c.pieces) << c.text;
  EXPECT_EQ(TAV::SplitNoCase("aXbxc", "x", 0xffffffffu), (StringArray{"a", "b", "c"}));
}

TEST(TextHelpers, ReplaceAndControlText) {
  EXPECT_EQ(TAV::ReplaceAll("ABCDEF", "C", "XX"), "ABXXDEF");
  // Inserted text is not searched again. Otherwise a replacement that contains the searched text
  // would never end.
  EXPECT_EQ(TAV::ReplaceAll("aa", "a", "aa"), "aaaa");
  // An empty search text matches nowhere and leaves the text as it is.
  EXPECT_EQ(TAV::ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(TAV::ReplaceAllNoCase("aAbA", "a", "-"), "--b-");

  struct Case {
    const char* text;
    // When set, a single underscore becomes the "&" of an access key, a double one becomes a plain
    // underscore, and a real "&" is doubled. Line breaks become "\r\n" when it is off, and an
    // existing "\r\n" is not doubled.
    bool mnemonics;
    const char* expected;
  };
  const Case cases[] = {
      {"Save_As & Quit", true, "Save&As && Quit"}, {"a__b", true, "a_b"}, {"a_b & c", false, "a_b & c"},
      {"1\n2\r3\r\n4", false, "1\r\n2\r\n3\r\n4"}, {"", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TAV::ToControlText(c.text, c.mnemonics), c.expected) << c.text;
}

TEST(TextHelpers, Numbers) {
  struct Case {
    const char* text;
    bool numeric, integer;
  };
  // Empty text and a leading blank pass both checks. An exponent or a decimal point makes a number
  // that is not an integer, and trailing letters fail both.
  const Case cases[] = {{"", true, true},    {"1e3", true, false}, {"12a", false, false},
                        {"-42", true, true}, {"3.5", true, false}, {" 7", true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(TAV::IsNumeric(c.text), c.numeric) << c.text;
    EXPECT_EQ(TAV::IsInteger(c.text), c.integer) << c.text;
  }
  EXPECT_EQ(TAV::FormatFloat(2.5, 2, false), "2.5");
  EXPECT_EQ(TAV::FormatFloat(3, 2, false), "3");
  // The flag keeps the zeros up to the given number of decimals; without it they are dropped, as
  // in "3" above.
  EXPECT_EQ(TAV::FormatFloat(3, 2, true), "3.00");
  // Dropping zeros must stop at the decimal point, or 10 would become "1".
  EXPECT_EQ(TAV::FormatFloat(10, 0, false), "10");
  EXPECT_EQ(TAV::ToInt("12abc"), 12);
  // This value does not fit into 32 bits, so a narrower conversion on the way would show.
  EXPECT_EQ(TAV::ToLong("-9000000000"), -9000000000LL);
  EXPECT_DOUBLE_EQ(TAV::ToDouble("2.25x"), 2.25);
}

TEST(TextHelpers, StringsAndCase) {
  EXPECT_TRUE(TAV::EqualsNoCase("Hello", "hELLO"));
  // The search starts at index 2, which skips the match at 1 and finds the one at 4.
  EXPECT_EQ(TAV::FindNoCase("abcABC", "Bc", 2), 4u);
  // The last argument is the highest index at which a match may begin: the one at 4 lies beyond 3,
  // so 1 is found.
  EXPECT_EQ(TAV::FindLast("abcabc", "bc", 3), 1u);
  EXPECT_EQ(TAV::FindLastNoCase("abcABC", "BC"), 4u);
  EXPECT_EQ(TAV::Find("abc", "z"), TAV::kNotFound);
  EXPECT_EQ(TAV::Trim("xxhixx", "x"), "hi");
  EXPECT_EQ(TAV::TrimLeft("  a ", " "), "a ");
  EXPECT_EQ(TAV::TrimRight("  a ", " "), "  a");
  EXPECT_EQ(TAV::Join({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(TAV::Join({}, ","), "");
  EXPECT_EQ(TAV::ToUpper("abZ1"), "ABZ1");
}

TEST(TextHelpers, MD5) {
  EXPECT_EQ(TAV::HashMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(TAV::HashMD5("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

}  // namespace
