/*
 * Calls the static text functions directly from C++ and compares their results with literal
 * expectations, mostly through tables whose rows are one call each. The functions share no state
 * between calls, so the rows and tests can run in any order. The cases concentrate on the edges:
 * positions outside the text, empty parts, bytes above 127, rejected patterns and inputs too large
 * to process. Where a failure is also reported in the log, a capture is opened before the call so
 * that the message can be checked.
 */
#include <gtest/gtest.h>

#include <regex>

#include "base/Log.h"
#include "base/NumberText.h"
#include "kit/LogCapture.h"
#include "model/text/Text.h"

namespace {

using Root::Text;
using TAV::StringArray;

// The checks of the text self-test, in its order.
TEST(TextFunctions, SelfTestChecks) {
  EXPECT_TRUE(Text::Func_Contains("ABCDEF", "CDE"));
  EXPECT_TRUE(Text::Func_Contains("ABC", "ABC"));
  EXPECT_TRUE(!Text::Func_Contains("ABC", "E"));
  EXPECT_TRUE(Text::Func_CutLeft("ABC", 2) == "C");
  EXPECT_TRUE(Text::Func_CutRight("ABC", 2) == "A");
  EXPECT_TRUE(Text::Func_CutSides("ABCDEF", 1, 2) == "BCD");
  EXPECT_TRUE(Text::Func_StartsWith("ABC", "AB"));
  EXPECT_TRUE(Text::Func_EndsWith("ABC", "BC"));
  EXPECT_TRUE(!Text::Func_StartsWith("ABC", "ABX"));
  EXPECT_TRUE(!Text::Func_EndsWith("ABC", "B"));
  // The third argument is where the search begins, and the result is still counted from the start
  // of the text, not from there.
  EXPECT_TRUE(Text::Func_Find("ABC", "B", 1) == 1);
  EXPECT_TRUE(Text::Func_Left("ABC", 2) == "AB");
  EXPECT_TRUE(Text::Func_Middle("ABCDEF", 2, 3) == "CDE");
  EXPECT_TRUE(Text::Func_Right("ABC", 2) == "BC");
  EXPECT_TRUE(Text::Func_Replace("ABCDEF", "C", "XX") == "ABXXDEF");
  EXPECT_TRUE(Text::Func_TrimSides(" ABC ") == "ABC");
  EXPECT_TRUE(TAV::Hex(10) == "a");
  // RegexMatch has to cover the whole text, so the same pattern that matches "ABC" gives an empty
  // array for " ABC " with its spaces.
  EXPECT_TRUE(!Text::Func_RegexMatch("ABC", "ABC").empty());
  EXPECT_TRUE(Text::Func_RegexMatch(" ABC ", "ABC").empty());
  const String name = "Session-555.9999-99-99.99-99-99.log";
  // Inside the brackets the hyphen after 0-9 stands for itself and does not open another range, so
  // the class takes digits, hyphens and dots. The next check spells out the same name digit by
  // digit.
  EXPECT_FALSE(Text::Func_RegexMatch(name, "Session-555\\.[0-9-.]+\\.log").empty());
  EXPECT_FALSE(Text::Func_RegexMatch(name, "Session-555\\.\\d{4}-\\d{2}-\\d{2}\\.\\d{2}-\\d{2}-\\d{2}\\.log").empty());
}

TEST(TextFunctions, PositionsAndCountsClamp) {
  struct Case {
    String result, expected;
  };
  // Counts below zero act as zero and counts beyond the text take all of it. In Middle a negative
  // start moves to 0 without shortening the count: start -2 with count 2 gives "AB", not "". The
  // lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int. It is worth
  // its own rows because it cannot be negated without overflow.
  const Case cases[] = {
      {Text::Func_Left("ABC", -1), ""},
      {Text::Func_Left("ABC", 10), "ABC"},
      {Text::Func_Right("ABC", 0), ""},
      {Text::Func_Right("ABC", 10), "ABC"},
      {Text::Func_Right("ABC", -2147483647 - 1), ""},
      {Text::Func_Middle("ABC", 5), ""},
      {Text::Func_Middle("ABC", -2, 2), "AB"},
      {Text::Func_Middle("ABC", 1, -4), ""},
      {Text::Func_Middle("ABCDEF", 2), "CDEF"},
      {Text::Func_CutLeft("ABC", -1), "ABC"},
      {Text::Func_CutRight("ABC", -1), "ABC"},
      {Text::Func_CutLeft("ABC", 9), ""},
      {Text::Func_CutRight("ABC", 9), ""},
      {Text::Func_CutRight("ABC", -2147483647 - 1), "ABC"},
      {Text::Func_CutSides("AB", 2, 2), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
  EXPECT_EQ(Text::Func_Length("ABC"), 3);
  // Only the ASCII letters change case. The bytes \xe9 and \xc9 come back as they were, so text in
  // a multibyte encoding is not damaged.
  EXPECT_EQ(Text::Func_CaseUpper("aBc\xe9"), "ABC\xe9");
  EXPECT_EQ(Text::Func_CaseLower("AbC\xc9"), "abc\xc9");
}

TEST(TextFunctions, ComparisonsAndPortions) {
  EXPECT_FALSE(Text::Func_EndsWith("AB", "ABC"));
  // Compare tests the part at exactly the given position and does not search onwards: at 2 only
  // "C" is left, which is too short for "CD".
  EXPECT_FALSE(Text::Func_Compare("ABC", 2, "CD"));
  EXPECT_TRUE(Text::Func_Compare("ABC", 1, "BC"));
  EXPECT_TRUE(Text::Func_Equals("abc", "ABC", false));
  EXPECT_FALSE(Text::Func_Equals("abc", "ABC"));
  EXPECT_TRUE(Text::Func_StartsWith("Hello", "HE", false));
  EXPECT_TRUE(Text::Func_EndsWith("Hello", "LLO", false));
  // The case-insensitive comparison stops at a zero byte.
  EXPECT_TRUE(Text::Func_Equals(String("ab\0x", 4), String("AB\0y", 4), false));
  EXPECT_TRUE(Text::Func_Surrounds("aba", "ab", "ba"));  // overlapping
  EXPECT_EQ(Text::Func_CutPortionLeft("prefix-body", "PREFIX-", false), "body");
  EXPECT_EQ(Text::Func_CutPortionLeft("body", "x"), "body");
  EXPECT_EQ(Text::Func_CutPortionRight("body.txt", ".txt"), "body");
  EXPECT_EQ(Text::Func_CutPortionSides("[body]", "[", "]"), "body");
  // The two parts may share characters. "ab" and "ba" both fit "aba" through the same b, so four
  // characters are cut from three and the result is empty.
  EXPECT_EQ(Text::Func_CutPortionSides("aba", "ab", "ba"), "");
  // Both sides must be present before either is cut, so a missing ")" leaves the "(" in place too.
  EXPECT_EQ(Text::Func_CutPortionSides("(body", "(", ")"), "(body");
  // An empty part is everywhere up to the end.
  EXPECT_TRUE(Text::Func_StartsWith("ABC", ""));
  EXPECT_TRUE(Text::Func_EndsWith("ABC", ""));
  EXPECT_TRUE(Text::Func_Contains("ABC", ""));
  EXPECT_TRUE(Text::Func_Surrounds("ABC", "", ""));
  // The end position, 3 for "ABC", still counts as inside for an empty part. Positions 4 and -1
  // are refused and are not clamped as Left or Middle would do.
  for (int start = 0; start <= 3; ++start) EXPECT_TRUE(Text::Func_Compare("ABC", start, "")) << start;
  EXPECT_FALSE(Text::Func_Compare("ABC", 4, ""));
  EXPECT_FALSE(Text::Func_Compare("ABC", -1, ""));
  EXPECT_EQ(Text::Func_CutPortionLeft("ABC", ""), "ABC");
  EXPECT_EQ(Text::Func_Find("ABC", "", 2), 2);
}

TEST(TextFunctions, FindAndTrim) {
  struct Case {
    String text, part;
    int start;
    bool cs, reverse;
    int position;
  };
  // A forward search begins at the start position, and a negative one acts as 0. A reverse search
  // takes the last match that begins at or before it: from 6 "abc" is found at 3, from 0 it is
  // found at 0, and a start of 9 beyond the text is accepted.
  const Case cases[] = {
      {"abcabc", "abc", 0, true, true, 0},   {"abcabc", "abc", 6, true, true, 3},
      {"abcabc", "abc", 1, true, false, 3},  {"abcabc", "ABC", 1, false, false, 3},
      {"abcabc", "ABC", 0, true, false, -1}, {"abcabc", "c", -5, true, false, 2},
      {"abcabc", "x", 0, true, false, -1},   {"abcabc", "BC", 9, false, true, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text::Func_Find(c.text, c.part, c.start, c.cs, c.reverse), c.position) << c.part << " " << c.start;
  }
  // Without a second argument the trimmed characters are space, tab, newline, carriage return,
  // form feed and vertical tab.
  EXPECT_EQ(Text::Func_TrimSides("\t\n\r\f\v x \v"), "x");
  EXPECT_EQ(Text::Func_TrimLeft("  x  "), "x  ");
  EXPECT_EQ(Text::Func_TrimRight("  x  "), "  x");
  EXPECT_EQ(Text::Func_TrimSides("xxaxx", "x"), "a");
  EXPECT_EQ(Text::Func_TrimSides("   "), "");
}

TEST(TextFunctions, ReplaceSplitJoin) {
  EXPECT_EQ(Text::Func_Replace("aAbA", "a", "-", false), "--b-");
  // Replaced text is not searched again, otherwise putting "aa" for "a" would never finish. Each
  // of the two letters is replaced once, giving four.
  EXPECT_EQ(Text::Func_Replace("aa", "a", "aa"), "aaaa");
  EXPECT_EQ(Text::Func_Replace("Xx", "x", "xX", false), "xXxX");
  EXPECT_EQ(Text::Func_Replace("abc", "", "-"), "abc");
  struct Case {
    String text, separator;
    bool cs;
    int limit;
    StringArray pieces;
  };
  // The limit is the largest number of pieces, and the last piece keeps the rest unsplit: "a,b,c"
  // with 2 gives "a" and "b,c". A limit of 0 gives no pieces and -1 sets no limit. An empty text
  // still gives one empty piece, and a separator at the end adds one.
  const Case cases[] = {
      {"a,b,c", ",", true, 2, {"a", "b,c"}},
      {"a,b,c", ",", true, 0, {}},
      {"", ",", true, -1, {""}},
      {"a,b,", ",", true, -1, {"a", "b", ""}},
      {"aXbxc", "x", false, -1, {"a", "b", "c"}},
      {"a,b", ",", true, 1, {"a,b"}},
      {"a,b", "", true, -1, {"a,b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Text::Func_Split(c.text, c.separator, c.cs, c.limit), c.pieces) << c.text;
  EXPECT_EQ(Text::Func_Join({}, ","), "");
  EXPECT_EQ(Text::Func_Join({"a", "b"}, ", "), "a, b");
  EXPECT_EQ(Text::Func_LongestCommonPrefix({"flower", "flow", "flight"}), "fl");
  EXPECT_EQ(Text::Func_LongestCommonPrefix({}), "");
  EXPECT_EQ(Text::Func_LongestCommonPrefix({"alone"}), "alone");
  // The prefix has to hold for every text. The first two agree on \xe9, but the third has c there,
  // so it ends after "ab".
  EXPECT_EQ(Text::Func_LongestCommonPrefix({"ab\xe9", "ab\xe9z", "abc"}), "ab");
}

TEST(TextFunctions, FormatUnits) {
  using U = Text::Enum_Units;
  struct Case {
    int64_t bytes;
    U units;
    bool show;
    const char* text;
  };
  // The unit is chosen before rounding: 999999 is below a million, so it stays in kB, and 999.999
  // is then written as 1000. 1536 is 1.536 kB and is shown as 1.54, while 123 bytes in GB round
  // down to 0. PB is the largest unit used here, so 5000000000000000000 becomes 5000 PB. With show
  // off, the number is still scaled and only the suffix is left out.
  const Case cases[] = {
      {1000000000000, U::E_Memory_Auto1000, true, "1 TB"},
      {1000000000000, U::E_Memory_Auto1000, false, "1"},
      {-5, U::E_Memory_Auto1000, true, "-5 B"},
      {5000, U::E_Memory_Auto1024, true, "5000 B"},
      {5000, U::E_None, true, "5000"},
      {1500000000000000, U::E_Memory_Auto1000, true, "1.5 PB"},
      {0, U::E_Memory_Auto1000, true, "0 B"},
      {1536, U::E_Memory_Auto1000, true, "1.54 kB"},
      {1000, U::E_Memory_Auto1000, true, "1 kB"},
      {999, U::E_Memory_Auto1000, true, "999 B"},
      {999999, U::E_Memory_Auto1000, true, "1000 kB"},
      {2500000, U::E_Memory_MB, true, "2.5 MB"},
      {123, U::E_Memory_GB, true, "0 GB"},
      {5000000000000000000, U::E_Memory_Auto1000, true, "5000 PB"},
      {7000000, U::E_Memory_kB, false, "7000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text::Func_FormatUnits(c.bytes, c.units, c.show), c.text) << c.bytes;
  for (int units : {8, 12, 13, -1}) {
    // A new capture for each value, so that every unsupported unit has to log its own error and
    // cannot pass on an earlier one.
    tavtest::LogCapture log;
    EXPECT_EQ(Text::Func_FormatUnits(10, static_cast<U>(units)), "");
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Specified units are not supported.")) << units;
  }
  EXPECT_EQ(Text::EnumNames_Units.size(), 13);
}

TEST(TextFunctions, RegularExpressions) {
  // The array holds the whole match and then one entry per group. The group (;)? takes no part
  // here but still gets an empty entry, so the positions of the others stay fixed.
  EXPECT_EQ(Text::Func_RegexMatch("key=value", "(\\w+)=(\\w+)(;)?"), (StringArray{"key=value", "key", "value", ""}));
  EXPECT_EQ(Text::Func_RegexSearch(" ABC ", "ABC"), (StringArray{"ABC"}));
  EXPECT_EQ(Text::Func_RegexSearch("abc", "x"), StringArray());
  EXPECT_EQ(Text::Func_RegexSearch("Abc", "abc"), StringArray());  // case-sensitive
  // In the replacement $& is the whole match, $1 and $2 are groups, and $$ is a single dollar
  // sign.
  EXPECT_EQ(Text::Func_RegexReplace("a1b22", "\\d+", "<$&>"), "a<1>b<22>");
  EXPECT_EQ(Text::Func_RegexReplace("x=1", "(\\w)=(\\d)", "$2=$1 $$"), "1=x $");
  // A pattern the engine rejects fails without harm.
  for (const char* bad : {"(", "[a-", "a{2,1}", "*", "\\"}) {
    EXPECT_EQ(Text::Func_RegexMatch("a", bad), StringArray()) << bad;
    EXPECT_EQ(Text::Func_RegexSearch("a", bad), StringArray()) << bad;
    // Replace gives an empty text for a rejected pattern, not the input unchanged, so a caller
    // cannot tell this from a replacement that left nothing.
    EXPECT_EQ(Text::Func_RegexReplace("a", bad, "b"), "") << bad;
  }
}

// Character classes, ranges and equivalence classes match each of the 256
// characters as the standard library's own regular expressions do.
TEST(TextFunctions, BracketsMatchAsTheStandardRegex) {
  const char* patterns[] = {"\\d", "\\D", "\\w", "\\W", "\\s", "\\S", "[[:alpha:]_]", "[^[:digit:]x]", "[[:w:]]",
                            "[[=a=]]", "[[=e=]q-t]", "[a-f\\d.-]", "[^\\s\\w]", "[[:punct:][:upper:]]"};
  for (const char* pattern : patterns) {
    const std::regex standard(pattern, std::regex::ECMAScript);
    for (int code = 0; code < 256; ++code) {
      // Built from a length and a character, since code 0 would otherwise end the text and leave
      // it empty.
      const String text(1, static_cast<char>(code));
      EXPECT_EQ(!Text::Func_RegexMatch(text, pattern).empty(), std::regex_match(text, standard))
          << pattern << " " << code;
    }
  }
}

TEST(TextFunctions, LongTextsDoNotExhaustTheStack) {
  // Far beyond what the matcher's recursion survives on an ordinary stack.
  const String longText(20000, 'a');
  // Two entries: the whole match and the group, however often the group repeats.
  EXPECT_EQ(Text::Func_RegexMatch(longText, "(a|b)*").size(), 2);
  EXPECT_EQ(Text::Func_RegexSearch(longText + "b", "a*b").at(0).size(), 20001u);
  // Too large to run at all: the empty result.
  const String hugeText(4000000, 'a');
  EXPECT_EQ(Text::Func_RegexMatch(hugeText, "((a)|(b))*"), StringArray());
  // A group nested a million deep and never closed: the limit has to hold while the pattern is
  // read, not only while it is matched.
  EXPECT_EQ(Text::Func_RegexMatch("a", String(1000000, '(')), StringArray());
}

TEST(TextFunctions, Identifiers) {
  struct Case {
    const char* text;
    bool valid;
    const char* cleaned;
    const char* next;
  };
  // Cleaning trims the ends, turns a leading digit into an underscore and closes each gap: "a  b"
  // gets one underscore, "My Var" none. The next name raises the number at the end, dropping
  // leading zeros (a007 to a8), or appends 2 when there is none. It does not clean, so "my var"
  // becomes "my var2", but a name of digits alone gets an underscore in front. A number too large
  // stops at 2147483647 before one is added.
  const Case cases[] = {
      {"", false, "", "_"},
      {"12", false, "_2", "_13"},
      {"Button", true, "Button", "Button2"},
      {"Item9", true, "Item9", "Item10"},
      {"a007", true, "a007", "a8"},
      {"my var", false, "my_var", "my var2"},
      {"My Var", false, "MyVar", "My Var2"},
      {"9lives", false, "_lives", "9lives2"},
      {"a  b", false, "a_b", "a  b2"},
      {"_x1", true, "_x1", "_x2"},
      {" x-y ", false, "x_y", " x-y 2"},
      {"n99999999999", true, "n99999999999", "n2147483648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text::Func_ValidateIdentifier(c.text), c.valid) << c.text;
    EXPECT_EQ(Text::Func_CleanIdentifier(c.text), c.cleaned) << c.text;
    EXPECT_EQ(Text::Func_NextIdentifierName(c.text), c.next) << c.text;
  }
}

TEST(TextFunctions, EmailsAndFilenames) {
  EXPECT_TRUE(Text::Func_ValidateEmail("someone@example.org"));
  EXPECT_FALSE(Text::Func_ValidateEmail("someone@example"));
  EXPECT_FALSE(Text::Func_ValidateEmail("some one@example.org"));
  struct Case {
    String name;
    bool valid;
  };
  // Single dots may repeat, as in "name.tar.gz", but two in a row, a lone dot, a space at either
  // end, control characters and the characters : ? | are refused. Bytes above 127 are accepted, so
  // UTF-8 names pass.
  const Case cases[] = {{"a.b", true}, {"a..b", false},       {"a:b", false},   {" a", false},
                        {".", false},  {"", false},           {"a\x01", false}, {"a?", false},
                        {"a ", false}, {"name.tar.gz", true}, {"a|b", false},   {"\xc3\xa9t\xc3\xa9", true}};
  for (const Case& c : cases) EXPECT_EQ(Text::Func_ValidateFilename(c.name), c.valid) << c.name;
}

TEST(TextFunctions, ExpressionWalkAndSplit) {
  using F = Text::Enum_ExpressionWalkFlags;
  struct Case {
    String text;
    int position, step;
    F flags;
    int result;
  };
  // The result is the last position before the one that stopped the walk. In "abc.def" the dot at
  // 3 stops a scope walk, giving 2. Bracketed and quoted parts are crossed whole: "f(a, b) + 1"
  // runs past its inner comma and space to 6. A closing bracket without its opening one ends the
  // walk even with no flags. Stopping on the very first character gives -1, and a step of 0
  // returns the position at once.
  const Case cases[] = {
      {"abc.def", 0, 1, F::E_stop_scope, 2},
      {"abc.def", 0, 1, F::E_stop_symbol, 6},
      {"abc.def", 6, -1, F::E_stop_scope, 4},
      {"f(a, b) + 1", 0, 1, F::E_stop_symbol, 6},
      {"f(a, b) + 1", 0, 1, F::E_stop_bracket, 0},
      {"x + f(a, b)", 10, -1, F::E_stop_symbol, 4},
      {"a)", 0, 1, F{}, 0},
      {"\"q,r\",s", 0, 1, F::E_stop_comma, 4},
      {"\"q\"", 0, 1, F::E_stop_quote, -1},
      {"{a, b}, c", 0, 1, F::E_stop_comma, 5},
      {"abc", 0, 1, F::E_stop_symbol, 2},
      {"abc", 2, -1, F::E_stop_symbol, 0},
      {"abc", 1, 0, F::E_stop_symbol, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text::ExpressionWalk(c.text, c.position, c.step, static_cast<int32_t>(c.flags)), c.result)
        << c.text << " " << c.position;
  }
  // Only commas outside brackets and quotes separate, and the spaces around a piece are kept. As
  // with Split, an empty text is one empty piece.
  EXPECT_EQ(Text::ExpressionSplit("f(1, 2),{3, 4},\"a, b\""), (StringArray{"f(1, 2)", "{3, 4}", "\"a, b\""}));
  EXPECT_EQ(Text::ExpressionSplit("a, b"), (StringArray{"a", " b"}));
  EXPECT_EQ(Text::ExpressionSplit(""), (StringArray{""}));
  EXPECT_EQ(Text::ExpressionSplit("a,"), (StringArray{"a", ""}));
  EXPECT_EQ(Text::EnumNames_ExpressionWalkFlags.size(), 5);
}

// Equality is identity: two separately made objects differ although nothing was set on either.
TEST(TextFunctions, ObjectsEqualOnlyThemselves) {
  Text a, b;
  EXPECT_TRUE(a == a);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
}

}  // namespace
