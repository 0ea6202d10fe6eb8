// The expression parser: texts to postfix entries, or to the exact messages
// of a failed parse. Entries are written "text@kind", separated by blanks.
#include <gtest/gtest.h>

#include "engine/compiler/Parser.h"

namespace {

// Runs texts through ExpressionParser and compares the outcome as one string. For each row a new
// parser parses the text, Describe writes its entries or its messages, and the result must equal
// the expected string. The single tests after the table cover what rows cannot show: what a parser
// keeps from one Parse to the next, the limit on nesting, long argument lists, and a token stream
// without an error list. A row's name becomes its test name, so it must be unique and
// alphanumeric.
struct ParseCase {
  const char* name;
  String text;
  String expected;  // the entries of a success, or the messages of a failure joined with "|"
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

// Success gives, for "a+b", the string "a@0 b@0 +@13". Failure gives "error: " and the messages
// joined with "|", so a row cannot mistake one outcome for the other.
String Describe(const TAV::ExpressionParser& parser, bool parsed) {
  String text;
  // After a failed parse the output entries are left out, and only the messages are compared.
  if (!parsed) {
    for (const String& error : *parser.mErrors) text += (text.empty() ? "" : "|") + error;
    return "error: " + text;
  }
  for (const TAV::ExpressionEntry& entry : parser.mOutput)
    text += (text.empty() ? "" : " ") + entry.text + "@" + std::to_string(static_cast<int>(entry.kind));
  return text;
}

// The number after "@" is the value of the entry's kind, so renumbering ExpressionNodeKind changes
// these rows. Operands come before their operator: in "a+b*c" the "*" is written first because it
// binds tighter. A call has an entry before its arguments and one after them. In "a.b(c)" the
// member access comes before the call, in "a->b(c)" after it. Comparisons of one level do not
// chain, so "a<b<c" fails, while "a==b<c<<d" mixes levels and works. In "1.+2" the malformed
// number is dropped, which leaves a prefix plus on 2.
const ParseCase kCases[] = {
    // Shapes of the output.
    {"Precedence", "a+b*c", "a@0 b@0 c@0 *@13 +@13"},
    {"LeftToRight", "a-b-c", "a@0 b@0 -@13 c@0 -@13"},
    {"PrefixMinus", "-a", "a@0 -@6"},
    {"PrefixChain", "!~a", "a@0 ~@6 !@6"},
    {"Suffix", "a++", "a@0 ++@7"},
    {"AssignmentRightAssociative", "a=b=c", "a@0 b@0 c@0 =@8 =@8"},
    {"CompoundAssignment", "a+=1", "a@0 1@3 +=@9"},
    {"Ternary", "c?x:y", "c@0 x@0 y@0 ?:@10"},
    {"Index", "a[i]", "a@0 i@0 []@18"},
    {"Call", "f(x,y)", "f@0 (@20 x@0 y@0 )@17"},
    {"CallWithoutArguments", "f()", "f@0 (@20 )@17"},
    {"BraceCall", "T{x}", "T@0 {@20 x@0 }@17"},
    {"MethodCall", "a.b(c)", "a@0 b@0 .@14 (@20 c@0 )@17"},
    {"Member", "a.b", "a@0 b@0 .@14"},
    {"Arrow", "a->b", "a@0 b@0 ->@14"},
    {"ArrowCall", "a->b(c)", "a@0 b@0 (@20 c@0 )@17 ->@14"},
    {"Scope", "A::B::c", "A@0 B@0 ::@15 c@0 ::@15"},
    {"Parentheses", "(x)", "x@0"},
    {"Braces", "{x}", "x@0"},
    {"CommaInParentheses", "(a,b)", "a@0 b@0"},
    {"AssignmentsInSequence", "a=1,b=2", "a@0 1@3 =@8 b@0 2@3 =@8"},
    {"MemberBindsTighterThanPrefix", "-a.b", "a@0 b@0 .@14 -@6"},
    {"Diamond", "x<>y", "x@0 y@0 <>@12"},
    {"Backslash", "a\\b", "a@0 b@0 \\@13"},
    {"LogicAndBits", "a||b&&c|d^e&f", "a@0 b@0 c@0 d@0 e@0 f@0 &@11 ^@11 |@11 &&@11 ||@11"},
    {"Comparisons", "a==b<c<<d", "a@0 b@0 c@0 d@0 <<@11 <@12 ==@12"},
    // Literals.
    {"True", "true", "true@5"},
    {"False", "false", "false@5"},
    {"CapitalTrueIsIdentifier", "True", "True@0"},
    {"Character", "'x'", "x@1"},
    {"String", "\"a\\tb\"", "a\tb@2"},
    {"Integers", "0x1F+0b101+7", "0x1F@3 0b101@3 +@13 7@3 +@13"},
    {"Float", "1.5", "1.5@4"},
    {"MalformedNumberDropped", "1.+2", "2@3 +@6"},
    // Failures.
    {"Empty", "", "error: Unexpected end of input."},
    {"MissingOperand", "a+", "error: Unexpected end of input."},
    {"OpenCall", "f(", "error: Unexpected end of input."},
    {"UnclosedCall", "f(a", "error: Expecting close parenthesis"},
    {"UnclosedBraceCall", "T{a", "error: Expecting close parenthesis"},
    {"UnclosedParenthesis", "(a", "error: Missing right parenthesis"},
    {"UnclosedBrace", "{a", "error: Missing right curly parenthesis"},
    {"MemberWithoutName", "a.", "error: Identifier expected."},
    {"ScopeWithoutName", "A::", "error: Identifier expected."},
    {"UnclosedIndex", "a[1", "error: Index operation expecting \"]\""},
    {"TernaryWithoutColon", "c?a", "error: Ternary operator expecting \":\""},
    {"TwoOperands", "a b", "error: Expecting operator."},
    {"RelationalOnce", "a<b<c", "error: Expecting operator."},
    {"EqualityOnce", "a==b<>c", "error: Expecting operator."},
    {"XorOnce", "a^b^c", "error: Expecting operator."},
    {"ShiftOnce", "1<<2<<3", "error: Expecting operator."},
    {"StrayBracket", "a]", "error: Expecting operator."},
    {"TrailingComment", "a // note", "error: Expecting operator."},
    {"OnlyComment", "// note", "error: Identifier expected.|Expecting operator."},
    {"LongCharacter", "'xy'", "error: Identifier expected.|Expecting operator."},
    {"LexError", "a$b", "error: Lex Error: "},
    {"LexErrorWithMessage", "\"ab\nc", "error: Lex Error: Unexpected end of input, parsing string literal"},
};

class ParserTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParserTable, PostfixEntriesOrMessages) {
  const ParseCase& c = GetParam();
  // Each row needs a parser of its own, since one that has failed rejects later texts too.
  TAV::ExpressionParser parser;
  bool parsed = parser.Parse(c.text);
  EXPECT_EQ(Describe(parser, parsed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Parser, ParserTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// The text "a" is valid by itself and fails only because of the parse before it. The first message
// stays in front of the list.
TEST(ExpressionParser, AFailedParserFailsEveryLaterParse) {
  TAV::ExpressionParser parser;
  EXPECT_FALSE(parser.Parse("a+"));
  EXPECT_FALSE(parser.Parse("a"));
  EXPECT_EQ(parser.mErrors->at(0), "Unexpected end of input.");
}

// One entry is expected and not four: the three of "a+b" must be gone.
TEST(ExpressionParser, ASecondParseReplacesTheOutput) {
  TAV::ExpressionParser parser;
  ASSERT_TRUE(parser.Parse("a+b"));
  ASSERT_TRUE(parser.Parse("c"));
  ASSERT_EQ(parser.mOutput.size(), 1u);
  // The extra parentheses are for the macro, as the preprocessor would otherwise split the braced
  // value at its comma.
  EXPECT_EQ(parser.mOutput[0], (TAV::ExpressionEntry{"c", TAV::ExpressionNodeKind::IDENTIFIER}));
}

// Each of these openings nests in its own way: parentheses, prefix operators, assignments that
// group to the right, conditional branches and call arguments. At 100000 levels each must end in a
// message and not in a stack overflow.
TEST(ExpressionParser, DeepNestingFailsInsteadOfExhaustingTheStack) {
  for (const char* open : {"(", "-", "a=", "c?x:", "f("}) {
    String deep;
    for (int i = 0; i < 100000; ++i) deep += open;
    TAV::ExpressionParser parser;
    EXPECT_FALSE(parser.Parse(deep + "a")) << open;
    // Only the first message is fixed.
    EXPECT_EQ(parser.mErrors->at(0), "Expression nested too deeply.") << open;
  }
  // The counterpart: 60 balanced parentheses are still within the limit, so it cannot be lowered
  // below ordinary use.
  TAV::ExpressionParser parser;
  String nested(60, '(');
  nested += "a";
  nested.append(60, ')');
  EXPECT_TRUE(parser.Parse(nested));
}

// Arguments in one list are siblings, so their number must not count towards the nesting limit.
TEST(ExpressionParser, ManyArgumentsAreNotNesting) {
  String call = "f(a";
  for (int i = 0; i < 10000; ++i) call += ",a";
  TAV::ExpressionParser parser;
  ASSERT_TRUE(parser.Parse(call + ")"));
  // The name, the opening entry, 10001 arguments and the closing entry make 10004; commas leave no
  // entry.
  EXPECT_EQ(parser.mOutput.size(), 10004u);
}

// The text is valid, so the refusal comes from the absent error list alone, and no token is left
// in the stream.
TEST(TokenStream, WithoutErrorListNothingIsTokenized) {
  TAV::TokenStream stream;
  EXPECT_FALSE(stream.Tokenize("a"));
  EXPECT_TRUE(stream.Empty());
}

}  // namespace
