// Root.Time and Root.Text as scripts reach them: the construction forms,
// the unit and total getters and Format of a time (the tests run with
// TZ=UTC), and the text functions with their defaults, ranges and edge
// cases, each case a Lua expression and the text of its value.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "kit/RootLuaFixture.h"
#include "kit/LogCapture.h"
#include "platform/sys/Time.h"

namespace tavtest {
namespace {

// One Lua expression and the exact text it must evaluate to. Errors are compared in the same way,
// so a case can also expect a message.
struct Case {
  const char* expression;
  const char* shown;
};

// Adds to the Lua fixture a way of writing tests as tables of expressions, each run as its own
// piece of Lua code.
class TextTimeBindings : public RootCalls {
 protected:
  // The checks do not stop at a failure, so one wrong row, named by its expression, does not hide
  // the rows after it.
  void ExpectShown(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(Show(c.expression), c.shown) << c.expression;
  }
  // The value of the expression as Lua's tostring writes it; a table of
  // texts as its size, ":" and its elements joined by "|"; an error as
  // "error: " and its message.
  String Show(const String& expression) {
    // The expression is evaluated once into a local, which keeps only its first result. Writing
    // the size of a table before its elements tells no pieces, "0:", from one empty piece, "1:",
    // which the joined text alone could not.
    return Outcome("local v = " + expression +
                   "\nif type(v) == 'table' then return #v .. ':' .. table.concat(v, '|') end\nreturn tostring(v)");
  }
};

// The arguments of _New2 run from the smallest unit to the largest: nanoseconds, microseconds,
// milliseconds, seconds, minutes, hours, days, months, years. The first two are required. _New3
// takes seconds as a fraction.
TEST_F(TextTimeBindings, TimeConstructionFormsSumTheirComponents) {
  // A month is 2629746 seconds, or 30.436875 days, and a year is twelve of these, 365.2425 days,
  // so both are averages and not calendar steps. -0.0000000015 seconds is -1.5 nanoseconds and
  // becomes -1. A table given where a number is expected reads as 0 and raises no error.
  ExpectShown({
      {"Root.Time._New().Value", "0"},
      {"Root.Time._New2(5, 0).Value", "5"},
      {"Root.Time._New2(0, 0, 0, 1).Value", "1000000000"},
      {"Root.Time._New2(0, 0, 0, 0, 0, 0, 1).Value", "86400000000000"},
      {"Root.Time._New2(0, 0, 0, 0, 0, 0, 0, 1).Value", "2629746000000000"},
      {"Root.Time._New2(0, 0, 0, 0, 0, 0, 0, 0, 1).Value", "31556952000000000"},
      {"Root.Time._New3(1.5).Value", "1500000000"},
      // Truncated toward zero.
      {"Root.Time._New3(-0.0000000015).Value", "-1"},
      {"Root.Time.CreateMilliseconds(250).TotalSeconds", "0.25"},
      {"Root.Time.CreateMilliseconds(250).Milliseconds", "250"},
      // The count errors name the spawned forms by their own names.
      {"Root.Time._New2(1)", "error: Function 'Root::Time::_New2' expected 2 to 9 arguments, but 1 was provided."},
      {"Root.Time._New2(0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
       "error: Function 'Root::Time::_New2' expected 2 to 9 arguments, but 10 was provided."},
      {"Root.Time._New3()", "error: Function 'Root::Time::_New3' expected 1 argument(s), but 0 was provided."},
      {"Root.Time.CreateMilliseconds()",
       "error: Function 'Root::Time::CreateMilliseconds' expected 1 argument(s), but 0 was provided."},
      {"Root.Time._New3({}).Value", "0"},
  });
}

// The plain getters give what is left after the larger units are taken out, and the Total ones
// divide the whole value. 90 minutes are therefore 1 hour and 30 minutes, but 1.5 total hours.
TEST_F(TextTimeBindings, TimeGettersSplitTheValueAndTotalIt) {
  // The totals are floating-point numbers, which Lua writes with a decimal point even when they
  // are whole, hence "90.0" against "30". The value made from 1, 1, 1 is 1001001 nanoseconds, so
  // its Nanoseconds and Microseconds are both 1.
  ExpectShown({
      // 90 minutes.
      {"Root.Time._New2(0, 0, 0, 0, 90).Hours", "1"},
      {"Root.Time._New2(0, 0, 0, 0, 90).Minutes", "30"},
      {"Root.Time._New2(0, 0, 0, 0, 90).TotalHours", "1.5"},
      {"Root.Time._New2(0, 0, 0, 0, 90):_Get_TotalMinutes()", "90.0"},
      // -90 seconds: negative components.
      {"Root.Time._New2(0, 0, 0, -90).Minutes", "-1"},
      {"Root.Time._New2(0, 0, 0, -90).Seconds", "-30"},
      // 45 days: 45 - 30.436875 days, truncated, and one month.
      {"Root.Time._New2(0, 0, 0, 0, 0, 0, 45).Days", "14"},
      {"Root.Time._New2(0, 0, 0, 0, 0, 0, 45).Months", "1"},
      {"Root.Time._New2(0, 0, 0, 0, 0, 0, 45).Years", "0"},
      {"Root.Time._New2(0, 0, 0, 0, 0, 36).TotalDays", "1.5"},
      {"Root.Time._New2(1, 1, 1).Nanoseconds", "1"},
      {"Root.Time._New2(1, 1, 1).Microseconds", "1"},
      {"Root.Time._New2(0, 0, 0, 0, 0, 0, 0, 0, 1).TotalYears", "1.0"},
      {"Root.Time._New2(0, 0, 0, 0, 0, 0, 0, 1).TotalMonths", "1.0"},
      {"Root.Time._New2(1500, 0).TotalMicroseconds", "1.5"},
      {"Root.Time._New2(1500, 0).TotalNanoseconds", "1500.0"},
  });
}

TEST_F(TextTimeBindings, FormatWritesTheLocalTimeOfTheWholeSeconds) {
  // The value counts from the start of 1970, so 1 day, 3 hours, 2 minutes and 1 second give the
  // second of January. Thirty average years are 10957.275 days, just past the 10957 that lead to
  // the year 2000. The two bytes of '%c' allow 20 bytes of output, but the date and time it writes
  // take 24, so the result is empty.
  ExpectShown({
      {"Root.Time._New2(0, 0, 0, 1, 2, 3, 1):Format()", "1970-01-02 03:02:01"},
      // The fraction of a second is dropped.
      {"Root.Time._New3(59.9):Format('%S')", "59"},
      {"Root.Time._New2(0, 0, 0, 0, 0, 0, 0, 0, 30):Format('%Y')", "2000"},
      {"Root.Time._New():Format('')", ""},
      // More than ten bytes of output per byte of format: nothing.
      {"Root.Time._New():Format('%c')", ""},
      {"Root.Time._New():Format('%Y', 1)",
       "error: Function 'Root::Time::Format' expected 0 to 1 arguments, but 2 was provided."},
      {"Root.Time.Format(Root.Time._New())", "1970-01-01 00:00:00"},
  });
}

TEST_F(TextTimeBindings, NowIsTheSystemClockIn100NanosecondSteps) {
  // Rounded down to 100 nanoseconds like the value it is compared with. Unrounded, a reading of
  // 1234 could exceed a Now of 1200 taken after it. The reading after the calls needs no rounding,
  // because cutting Now down can only make it smaller.
  const int64_t before = platform::sys::WallNanoseconds() / 100 * 100;
  // Lua runs the two statements in order, which is what lets the first value be required not to
  // exceed the second. The test stops here on an error, since the stack then holds a message and
  // not two times.
  ASSERT_EQ(luaL_dostring(mLua, "local a = Root.Time.Now() local b = Root.Time.Now(1) return a.Value, b.Value"), LUA_OK)
      << lua_tostring(mLua, -1);
  // The last result is on top of the stack, so the first one is at -2. Both are read before the
  // pop.
  const int64_t first = lua_tointeger(mLua, -2), second = lua_tointeger(mLua, -1);
  lua_pop(mLua, 2);
  const int64_t after = platform::sys::WallNanoseconds();
  EXPECT_LE(before, first);
  EXPECT_LE(first, second);
  EXPECT_LE(second, after);
  EXPECT_EQ(second % 100, 0);
}

TEST_F(TextTimeBindings, TextCutsAndSearches) {
  // True and false come back to Lua as the numbers 1 and 0. A flag of 0 also counts as false here,
  // although 0 is true in Lua's own conditions. Case matters unless the flag says otherwise. The
  // last two arguments of Find are the case flag and the reverse flag, so 0, 1, 1 looks backwards
  // from 0, finds no "bc" there and gives -1.
  ExpectShown({
      // The empty text.
      {"Root.Text.Length('')", "0"},
      {"Root.Text.Left('', 2)", ""},
      {"Root.Text.Right('', 2)", ""},
      {"Root.Text.CutLeft('', 2)", ""},
      {"Root.Text.CutRight('', 2)", ""},
      {"Root.Text.Middle('', 0)", ""},
      {"Root.Text.Contains('abc', '')", "1"},
      {"Root.Text.Equals('', '')", "1"},
      {"Root.Text.StartsWith('', '')", "1"},
      {"Root.Text.CleanIdentifier('')", ""},
      {"Root.Text.NextIdentifierName('')", "_"},
      {"Root.Text.ValidateIdentifier('')", "0"},
      {"Root.Text.ValidateFilename('')", "0"},
      {"Root.Text.Split('', ',')", "1:"},
      // Compare and Equals, with the case flag; a Lua boolean reads as a number.
      {"Root.Text.Compare('abc', 1, 'bc')", "1"},
      {"Root.Text.Compare('abc', 2, 'bc')", "0"},
      {"Root.Text.Compare('abc', -1, 'a')", "0"},
      {"Root.Text.Compare('aBC', 1, 'bc', 0)", "1"},
      {"Root.Text.Equals('ABC', 'abc')", "0"},
      {"Root.Text.Equals('ABC', 'abc', 0)", "1"},
      {"Root.Text.Equals('ABC', 'abc', false)", "1"},
      {"Root.Text.Equals('ABC', 'abc', true)", "0"},
      {"Root.Text.StartsWith('Hello', 'he', 0)", "1"},
      {"Root.Text.EndsWith('Hello', 'LO')", "0"},
      {"Root.Text.Surrounds('aba', 'ab', 'ba')", "1"},
      // Find forwards and backwards.
      {"Root.Text.Find('abcabc', 'bc')", "1"},
      {"Root.Text.Find('abcabc', 'bc', 2)", "4"},
      {"Root.Text.Find('abcabc', 'bc', 10, 1, 1)", "4"},
      {"Root.Text.Find('abcabc', 'bc', 0, 1, 1)", "-1"},
      {"Root.Text.Find('abc', 'x')", "-1"},
      {"Root.Text.Find('aBc', 'bC', 0, 0)", "1"},
      // Cutting, with clamped counts.
      {"Root.Text.Left('hello', -3)", ""},
      {"Root.Text.Right('hello', 10)", "hello"},
      {"Root.Text.Middle('hello', 1)", "ello"},
      {"Root.Text.Middle('hello', -5, 2)", "he"},
      {"Root.Text.CutLeft('hello', 2)", "llo"},
      {"Root.Text.CutRight('hello', 9)", ""},
      {"Root.Text.CutLeft('hello', -1)", "hello"},
      {"Root.Text.CutSides('[hello]', 1, 1)", "hello"},
      {"Root.Text.CutPortionLeft('prefix.x', 'PREFIX.', 0)", "x"},
      {"Root.Text.CutPortionRight('a.txt', '.txt')", "a"},
      {"Root.Text.CutPortionSides('[x]', '[', ']')", "x"},
      {"Root.Text.CutPortionSides('[', '[', '[')", ""},
      // Trimming, with the default set and a given one.
      {"Root.Text.TrimSides('  a b \\n')", "a b"},
      {"Root.Text.TrimSides('\\t\\r\\f\\va\\v')", "a"},
      {"Root.Text.TrimLeft('xxaxx', 'x')", "axx"},
      {"Root.Text.TrimRight('   ')", ""},
      {"Root.Text.CaseUpper('aBc1')", "ABC1"},
      {"Root.Text.CaseLower('aBc1')", "abc1"},
  });
}

TEST_F(TextTimeBindings, TextReplacesSplitsAndJoins) {
  // Split takes the case flag third and the limit fourth, so 1, 2 means case-sensitive with at
  // most two pieces. Two separators in a row give an empty piece between them. Cleaning ' my value
  // 2x ' puts an underscore before "value" but simply closes the gap before the digit. Unlike a
  // number, an array argument is checked: a plain text for Join raises an error.
  ExpectShown({
      {"Root.Text.Replace('aaa', 'a', 'aa')", "aaaaaa"},
      {"Root.Text.Replace('Hello', 'L', '_', 0)", "He__o"},
      {"Root.Text.Replace('Hello', 'L', '_')", "Hello"},
      // An empty search text leaves the text as it is.
      {"Root.Text.Replace('abc', '', 'x')", "abc"},
      {"Root.Text.Split('a,b,c', ',')", "3:a|b|c"},
      {"Root.Text.Split('a,b,c', ',', 1, 2)", "2:a|b,c"},
      {"Root.Text.Split('a,b', ',', 1, 0)", "0:"},
      {"Root.Text.Split('a,b', ',', 1, 1)", "1:a,b"},
      {"Root.Text.Split('a,,b', ',')", "3:a||b"},
      {"Root.Text.Split('A-b-C', 'B', 0)", "2:A-|-C"},
      // An empty separator gives the whole text as one piece.
      {"Root.Text.Split('a,b', '')", "1:a,b"},
      {"Root.Text.Join({'a', 'b', 'c'}, ', ')", "a, b, c"},
      {"Root.Text.Join({}, ', ')", ""},
      {"Root.Text.LongestCommonPrefix({'interview', 'internet', 'interval'})", "inter"},
      {"Root.Text.LongestCommonPrefix({'a', 'b'})", ""},
      {"Root.Text.LongestCommonPrefix({})", ""},
      {"Root.Text.CleanIdentifier(' my value 2x ')", "my_value2x"},
      {"Root.Text.CleanIdentifier('9lives')", "_lives"},
      {"Root.Text.CleanIdentifier('a-b')", "a_b"},
      {"Root.Text.NextIdentifierName('Item')", "Item2"},
      {"Root.Text.NextIdentifierName('Item2')", "Item3"},
      {"Root.Text.NextIdentifierName('Item09')", "Item10"},
      {"Root.Text.NextIdentifierName('7')", "_8"},
      {"Root.Text.ValidateIdentifier('_a1')", "1"},
      {"Root.Text.ValidateIdentifier('1a')", "0"},
      {"Root.Text.ValidateFilename('report.txt')", "1"},
      {"Root.Text.ValidateFilename('a..b')", "0"},
      {"Root.Text.ValidateFilename('.')", "0"},
      {"Root.Text.ValidateFilename(' a')", "0"},
      {"Root.Text.ValidateFilename('a:b')", "0"},
      {"Root.Text.Split('a', ',', 1, 2, 3)",
       "error: Function 'Root::Text::Split' expected 2 to 4 arguments, but 5 was provided."},
      {"Root.Text.Join({'a'})", "error: Function 'Root::Text::Join' expected 2 argument(s), but 1 was provided."},
      {"Root.Text.Join('a', ',')", "error: Array expected but non-array was provided."},
  });
}

TEST_F(TextTimeBindings, FormatUnitsByUnit) {
  // The units are passed as plain numbers except in the last row, which reaches the same
  // formatting through the name in Root.Text.Units. 1234567 bytes in MB are 1.234567 and are shown
  // as 1.23. The third argument, 0, drops the suffix and leaves the scaled number.
  ExpectShown({
      {"Root.Text.FormatUnits(1500, 1)", "1.5 kB"},
      {"Root.Text.FormatUnits(999, 1)", "999 B"},
      {"Root.Text.FormatUnits(2000000, 1, 0)", "2"},
      {"Root.Text.FormatUnits(1234567, 4)", "1.23 MB"},
      {"Root.Text.FormatUnits(5, 0)", "5"},
      {"Root.Text.FormatUnits(5, 2)", "5 B"},
      {"Root.Text.FormatUnits(1500, Root.Text.Units.Memory_kB)", "1.5 kB"},
  });
  // Opened after the table so that it holds nothing from the rows above. The comparison of the
  // whole list then requires exactly one message.
  LogCapture log;
  EXPECT_EQ(Show("Root.Text.FormatUnits(5, 8)"), "");
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Specified units are not supported."}));
}

TEST_F(TextTimeBindings, RegularExpressionsGiveTheEmptyResultForABadPattern) {
  // The backslashes pass through two languages: four in the C++ literal are two in the Lua source
  // and one in the pattern. Search returns the first match, here "1", followed by its group,
  // whereas Match must cover the whole text and so finds nothing in 'a1b22'. Replace changes every
  // match, and without a plus sign each digit is one, so "22" becomes "##".
  ExpectShown({
      {"Root.Text.RegexSearch('a1b22', '(\\\\d+)')", "2:1|1"},
      {"Root.Text.RegexMatch('a1b22', '(\\\\d+)')", "0:"},
      {"Root.Text.RegexMatch('a1', '([a-z])(\\\\d)')", "3:a1|a|1"},
      {"Root.Text.RegexReplace('a1b22', '\\\\d', '#')", "a#b##"},
      {"Root.Text.RegexReplace('a1b', '(\\\\d)', '<$1>')", "a<1>b"},
      {"Root.Text.ValidateEmail('me@example.org')", "1"},
      {"Root.Text.ValidateEmail('me@example')", "0"},
      {"Root.Text.ValidateEmail('m e@example.org')", "0"},
      // Patterns the library rejects.
      {"Root.Text.RegexSearch('a', '(')", "0:"},
      {"Root.Text.RegexMatch('a', '[a')", "0:"},
      {"Root.Text.RegexReplace('abc', 'b{', 'x')", ""},
  });
}

TEST_F(TextTimeBindings, JSONAndXMLReadBadTextAsEmpty) {
  // Opened before the cases run, because the messages checked at the end are logged while they are
  // evaluated.
  LogCapture log;
  // Text that cannot be read, or whose top level is a list or a string, gives an empty dictionary,
  // which is written as "{\n}". Broken XML gives a pointer that is not valid, and writing a null
  // object gives an empty text. None of these raises a Lua error.
  ExpectShown({
      {"Root.Text.WriteJSONDictionary(Root.Text.ReadJSONDictionary('not json'))", "{\n}"},
      // Valid JSON whose top level is no object.
      {"Root.Text.WriteJSONDictionary(Root.Text.ReadJSONDictionary('[1, 2]'))", "{\n}"},
      {"Root.Text.WriteJSONDictionary(Root.Text.ReadJSONDictionary('\"text\"'))", "{\n}"},
      {"Root.Text.WriteJSONDictionary(Root.Text.ReadJSONDictionary('{\"a\": 2}'))", "{\n\t\"a\":\t2\n}"},
      {"Root.Text.WriteXMLObject(Root.null)", ""},
      {"Root.Structure.PointerValid(Root.Text.ReadXMLObject('<Root', Root.Timer))", "0"},
  });
  EXPECT_TRUE(log.Contains("Attempting to write a null object."));
  // Only the beginning of the message is checked, as what follows is the reader's own description
  // of the error.
  EXPECT_TRUE(log.Contains("XML reader error in memory: "));
  // A timer written and read back through the typed form.
  EXPECT_EQ(Show("Root.Text.ReadXMLObject(Root.Text.WriteXMLObject(Root.Timer._New(), 1), Root.Timer, 1).Limit"), "0");
}

}  // namespace
}  // namespace tavtest
