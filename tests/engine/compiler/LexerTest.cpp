// The expression lexer: texts to tokens, the messages it leaves in its error
// list and whether the scan reached the end of the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/compiler/Lexer.h"

namespace TAV {
// Beside Token, where GoogleTest's printers find it, so a failed comparison
// shows the tokens.
static std::ostream& operator<<(std::ostream& out, const Token& token) {
  return out << static_cast<int>(token.type) << ":" << token.lexeme;
}
}  // namespace TAV

namespace {

using TAV::Token;
using TAV::TokenType;
using Type = TokenType;

// One row holds a text with all that the lexer must report about it. Completion and errors are
// separate results: an unclosed string leaves a message and yet reaches the end, while "a$b" stops
// at the dollar sign without a message.
struct LexCase {
  // Also the name of the test in GoogleTest, so it has to be unique and made of letters, digits
  // and underscores.
  const char* name;
  String text;
  std::vector<Token> tokens;
  // The value Tokenize must return: whether the scan reached the end of the text, not whether it
  // was free of errors.
  bool complete;
  std::vector<String> errors;
};

// Shows the name alone, since a text may be empty or hold control characters.
void PrintTo(const LexCase& c, std::ostream* out) { *out << c.name; }

// Short forms for the token kinds that most rows use; strings, comments and floats are written out
// in the rows.
Token Id(const String& lexeme) { return {lexeme, Type::Identifier}; }
Token Op(const String& lexeme) { return {lexeme, Type::Operator}; }
Token Int(const String& lexeme) { return {lexeme, Type::Integer}; }

const char kStringEnd[] = "Unexpected end of input, parsing string literal";

// The longest operator wins, so "<<=" is one token, while the blank in "a+ =b" separates two. A
// bad literal gives a message and no token. After "0x+1" the scan goes on with "+" and "1", but
// "0xg" ends it. A line break inside a string also drops the string: with "c" after the break the
// scan is incomplete, with only blanks it still counts as complete. There is no exponent form, so
// "1e5" is the integer 1 and the identifier e5.
const LexCase kCases[] = {
    {"Empty", "", {}, true, {}},
    {"Whitespace", " \t\r\n ", {}, true, {}},
    {"CompoundAssignment", "a+=b", {Id("a"), Op("+="), Id("b")}, true, {}},
    {"SeparatePlusAndEquals", "a+ =b", {Id("a"), Op("+"), Op("="), Id("b")}, true, {}},
    {"LongestMatch", "x<<=2", {Id("x"), Op("<<="), Int("2")}, true, {}},
    {"NotEqualDiamond", "x<>y", {Id("x"), Op("<>"), Id("y")}, true, {}},
    {"Backslash", "a\\b", {Id("a"), Op("\\"), Id("b")}, true, {}},
    {"ScopeAndArrow", "A::b->c", {Id("A"), Op("::"), Id("b"), Op("->"), Id("c")}, true, {}},
    {"LineComment", "a//b", {Id("a"), {"//b", Type::Comment}}, true, {}},
    {"LineCommentEndsAtLineFeed", "a// x\nb", {Id("a"), {"// x", Type::Comment}, Id("b")}, true, {}},
    {"Slash", "a/b", {Id("a"), Op("/"), Id("b")}, true, {}},
    {"BlockComment", "a/* x */b", {Id("a"), {" x ", Type::Comment}, Id("b")}, true, {}},
    {"EmptyBlockComment", "/**/", {{"", Type::Comment}}, true, {}},
    {"UnclosedBlockComment", "a /* x", {Id("a")}, true, {"Unexpected end of input inside comments"}},
    {"TabEscape", "\"a\\tb\"", {{"a\tb", Type::DoubleQuotedString}}, true, {}},
    {"UnknownEscapeKept", "\"\\q\"", {{"\\q", Type::DoubleQuotedString}}, true, {}},
    {"QuoteEscapes", "\"\\\"\\'\\?\\\\\\n\"", {{"\"'?\\\n", Type::DoubleQuotedString}}, true, {}},
    {"EscapedLineFeedKept", "\"a\\\nb\"", {{"a\\\nb", Type::DoubleQuotedString}}, true, {}},
    {"OtherQuoteIsPlain", "\"it's\"", {{"it's", Type::DoubleQuotedString}}, true, {}},
    {"SingleQuotedBackToBack", "'a''b'", {{"a", Type::SingleQuotedString}, {"b", Type::SingleQuotedString}}, true, {}},
    {"StringCutByLineFeed", "\"ab\nc", {}, false, {kStringEnd}},
    {"StringCutByLineFeedAtEnd", "\"ab\n  ", {}, true, {kStringEnd}},
    {"StringCutByCarriageReturn", "x \"ab\r\n", {Id("x")}, true, {kStringEnd}},
    {"StringCutByLoneCarriageReturn", "\"ab\rc", {}, false, {kStringEnd}},
    {"UnclosedString", "\"ab", {}, true, {kStringEnd}},
    {"MalformedHexadecimal", "0xg", {}, false, {"Malformed hexadecimal number detected."}},
    {"MalformedBinary", "0b2", {}, false, {"Malformed binary number detected."}},
    {"MalformedHexadecimalGoesOn", "0x+1", {Op("+"), Int("1")}, true, {"Malformed hexadecimal number detected."}},
    {"Hexadecimal", "0x1F", {Int("0x1F")}, true, {}},
    {"Binary", "0b101", {Int("0b101")}, true, {}},
    {"CapitalX", "0X1F", {Int("0"), Id("X1F")}, true, {}},
    {"Float", "12.5", {{"12.5", Type::Float}}, true, {}},
    {"PointAtEnd", "12.", {}, true, {"Malformed floating point number detected."}},
    {"LeadingPoint", ".5", {Op("."), Int("5")}, true, {}},
    {"PointThenPlus", "1.+2", {Op("+"), Int("2")}, true, {"Malformed floating point number detected."}},
    {"NoExponent", "1e5", {Int("1"), Id("e5")}, true, {}},
    {"BooleansAreIdentifiers", "true false", {Id("true"), Id("false")}, true, {}},
    {"Dollar", "a$b", {Id("a")}, false, {}},
    {"HighByte", "a \xC3\xA9", {Id("a")}, false, {}},
    {"ControlByte", "a\x01", {Id("a")}, false, {}},
    {"CallAndIndex",
     "f(x, y[1]);",
     {Id("f"), Op("("), Id("x"), Op(","), Id("y"), Op("["), Int("1"), Op("]"), Op(")"), Op(";")},
     true,
     {}},
};

class LexerTable : public testing::TestWithParam<LexCase> {};

// Tokenize has to run first, as it fills the scanner and the error list that the rest of the test
// reads.
TEST_P(LexerTable, TokensErrorsAndCompletion) {
  const LexCase& c = GetParam();
  TAV::ExpressionLexer lexer;
  EXPECT_EQ(lexer.Tokenize(c.text), c.complete);
  std::vector<Token> tokens;
  // A token of type Nothing marks the end. It stops the loop and is not collected, so the rows do
  // not list it.
  for (Token token = lexer.Scanner().Next(); token.type != Type::Nothing; token = lexer.Scanner().Next())
    tokens.push_back(token);
  EXPECT_EQ(tokens, c.tokens);
  // Copied into a vector, the type the row uses, so that number, order and wording of the messages
  // are compared at once.
  std::vector<String> errors(lexer.Errors()->begin(), lexer.Errors()->end());
  EXPECT_EQ(errors, c.errors);
}

// The row names replace the default indices, so a failure reads
// "TokensErrorsAndCompletion/LongestMatch".
INSTANTIATE_TEST_SUITE_P(Lexer, LexerTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LexCase>& info) { return info.param.name; });

// Joins the operator lists and checks that no operator stands twice, within one list or across
// two. An operator with two uses, such as "-" before and between operands, therefore belongs to
// one list only.
TEST(OperatorLists, FortyEightDistinctOperators) {
  std::vector<String> all;
  for (const TAV::StringArray* list :
       {&TAV::AssignmentOperators, &TAV::PrefixUnaryOperators, &TAV::MultiplicativeOnlyOperators,
        &TAV::BitwiseOperators, &TAV::PunctuationOperators, &TAV::AccessOperators, &TAV::ComparisonOperators})
    all.insert(all.end(), list->begin(), list->end());
  // std::unique finds only neighbouring duplicates, so equal operators have to be brought together
  // first.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all.size(), 48u);
  // An end that has not moved means that nothing was dropped, so there was no duplicate.
  EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
}

// The input is read as five characters, a, LF, b, LF and c, although the text holds six: the CR LF
// pair counts as one.
TEST(CharacterInput, MarksAndLineEnds) {
  TAV::CharacterInput input("a\r\nb\rc");
  input.RestoreMark();  // nothing saved: stays
  EXPECT_EQ(input.Peek(), 'a');
  // Saved at "a", so the later restore has to undo three steps, including the one over the
  // two-character line end.
  input.PushMark();
  EXPECT_TRUE(input.Advance());
  EXPECT_EQ(input.Peek(), '\n');  // CR LF read as LF
  EXPECT_TRUE(input.Advance());
  EXPECT_TRUE(input.Advance());
  EXPECT_EQ(input.Peek(), '\n');  // a lone CR becomes LF
  input.RestoreMark();
  EXPECT_EQ(input.Peek(), 'a');
  // Runs until Advance gives false. The checks after it show that the end is stable: Peek gives a
  // null character and another Advance fails again.
  while (input.Advance()) {
  }
  EXPECT_TRUE(input.AtEnd());
  EXPECT_EQ(input.Peek(), '\0');
  EXPECT_FALSE(input.Advance());
}

// A loop over Next() relies on this to stop. The end is asked for twice, because it must stay the
// end and not depend on being read once.
TEST(TokenScanner, NextAfterTheEndGivesNothing) {
  TAV::ExpressionLexer lexer;
  ASSERT_TRUE(lexer.Tokenize("a"));
  EXPECT_EQ(lexer.Scanner().Next(), Id("a"));
  EXPECT_EQ(lexer.Scanner().Next(), Token());
  EXPECT_EQ(lexer.Scanner().Next(), Token());
}

}  // namespace
