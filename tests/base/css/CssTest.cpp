/*
 * Parses short stylesheets with css::Parse and compares the result, flattened to one line of text,
 * with hand-written strings. The overloaded Show functions nest: the one for a sheet calls those
 * for selectors and value lists, and value lists recurse through functions and bracketed lists.
 * Table rows go through a single parameterized test that compares the rules and the errors
 * separately, so a row states both what survives and what is reported. Separate tests cover line
 * numbers, deep nesting, unit names and randomly damaged input, where the dump says too little or
 * no expected text exists.
 */
#include "base/css/Css.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kit/Iterations.h"

namespace {

// The parse as one line of text, so that a table row shows the whole result:
// rules separated by " ; ", a style rule as selectors "{" declarations "}",
// an at-rule as "@name".
std::string Show(const std::vector<css::Value>& values);

// A function's raw text already ends in its opening parenthesis, so rgb(1, 2, 3) prints as
// F(rgb(N(1) O(,) N(2) O(,) N(3)) with one closing parenthesis fewer than it opens. Expected
// strings must keep that imbalance. A list prints no bracket of its own, so (a b) and [a b] look
// the same.
std::string Show(const css::Value& value) {
  // Indexed by the numeric value of the kind, so the order must follow css::ValueKind; a kind
  // added there needs its label here, or the lookup reads the wrong entry or past the end.
  static const char* const kKinds[] = {"N", "P", "D", "U", "S", "I", "H", "url", "F", "L", "O", "R", "X"};
  std::string text = std::string(kKinds[static_cast<int>(value.kind)]) + "(" + value.raw;
  if (value.kind == css::ValueKind::Function || value.kind == css::ValueKind::List) text += Show(value.args);
  return text + ")";
}

std::string Show(const std::vector<css::Value>& values) {
  std::string text;
  for (const css::Value& value : values) {
    if (!text.empty()) text += ' ';
    text += Show(value);
  }
  return text;
}

std::string Show(const css::Selector& selector) {
  static const char* const kSimple[] = {"T", "C", "I", "PC", "A", "PE"};
  // A combinator is stored on the compound to its right. The first compound has the empty entry,
  // so a b>c prints as T(a) T(b) > T(c).
  static const char* const kJoin[] = {"", " ", " > ", " + ", " ~ "};
  std::string text;
  for (const css::Compound& compound : selector.compounds) {
    text += kJoin[static_cast<int>(compound.combinator)];
    for (const css::SimpleSelector& simple : compound.simples) {
      text += std::string(kSimple[static_cast<int>(simple.kind)]) + "(" + simple.name;
      // An attribute test prints its operator and then its value, so a[b=c] gives A(b|=|c). A
      // pseudo-class argument arrives in match with value empty, spaces kept, hence PC(nth-child|
      // 2n+1 |).
      if (!simple.match.empty() || !simple.value.empty()) text += "|" + simple.match + "|" + simple.value;
      text += ")";
    }
  }
  return text;
}

std::string Show(const css::Stylesheet& sheet) {
  std::string text;
  for (const css::Rule& rule : sheet.rules) {
    if (!text.empty()) text += " ; ";
    if (rule.kind != css::RuleKind::Style) {
      // Only the name is shown, so the tables do not check an at-rule's prelude or body.
      text += "@" + rule.atName;
      continue;
    }
    for (size_t i = 0; i < rule.selectors.size(); ++i) text += (i ? ", " : "") + Show(rule.selectors[i]);
    text += " {";
    for (const css::Declaration& declaration : rule.declarations)
      text += " " + declaration.property + (declaration.important ? "!" : "") + ": " + Show(declaration.values) + ";";
    text += " }";
  }
  return text;
}

// Errors keep the order in which the sheet holds them, so a row with two errors also fixes which
// comes first.
std::string ShowErrors(const css::Stylesheet& sheet) {
  std::string text;
  for (const css::Error& error : sheet.errors)
    text += (text.empty() ? "" : " | ") + std::to_string(error.line) + ": " + error.message;
  return text;
}

// One table row: the source text, the expected dump of its rules and the expected error list,
// which is empty when the parse must report nothing.
struct Case {
  const char* css;
  const char* rules;
  const char* errors;
};

// The tables instantiate this fixture under prefixes such as Selectors/CssParse, which keeps them
// apart from the plain CssParse tests below that use no parameter.
class CssParse : public testing::TestWithParam<Case> {};

TEST_P(CssParse, GivesRulesSelectorsDeclarationsAndErrors) {
  css::Stylesheet sheet = css::Parse(GetParam().css);
  EXPECT_EQ(Show(sheet), GetParam().rules) << GetParam().css;
  EXPECT_EQ(ShowErrors(sheet), GetParam().errors) << GetParam().css;
}

// Property and pseudo names are expected in lower case, while type, class and id names are not
// folded. In the last row \41 is the hex escape for A and the space after it only ends the escape,
// so the name is Ab.c.
const Case kSelectors[] = {
    // A dotted API name is a type with a class; names keep their case.
    {"GUI.Button, #ok { Visible: 0 }", "T(GUI)C(Button), I(ok) { visible: N(0); }", ""},
    {"Editor.ScripterStyles{a:1}", "T(Editor)C(ScripterStyles) { a: N(1); }", ""},
    {".a.B#Id:Hover::Before {x:1}", "C(a)C(B)I(Id)PC(hover)PE(before) { x: N(1); }", ""},
    {":Variables { accent: #A0B0C0 }", "PC(variables) { accent: H(A0B0C0); }", ""},
    {"a:nth-child( 2n+1 ) {x:1}", "T(a)PC(nth-child| 2n+1 |) { x: N(1); }", ""},
    {"*[Data-X] , a[b=c], a[b ~= \"d e\" i], a[b|=c] {x:1}",
     "T(*)A(Data-X), T(a)A(b|=|c), T(a)A(b|~=|d e), T(a)A(b||=|c) { x: N(1); }", ""},
    {"a b>c + d~e  >  f {x:1}", "T(a) T(b) > T(c) + T(d) ~ T(e) > T(f) { x: N(1); }", ""},
    {"a,b\n,c{}", "T(a), T(b), T(c) { }", ""},
    {"\\41 b\\.c { x: 1 }", "T(Ab.c) { x: N(1); }", ""},
};
INSTANTIATE_TEST_SUITE_P(Selectors, CssParse, testing::ValuesIn(kSelectors));

// Numbers are compared as written, so +.5e2 stays +.5e2 rather than 50. A number with a unit is D
// if the unit is a CSS one and U otherwise, as with 12px and 12dp. A # word that is not
// hexadecimal gives X without an error.
const Case kValues[] = {
    {"a { w: 12 -1.5 +.5e2 50% 12px 2S 90deg 1dppx 12dp }",
     "T(a) { w: N(12) N(-1.5) N(+.5e2) P(50%) D(12px) D(2S) D(90deg) D(1dppx) U(12dp); }", ""},
    {"a { s: 'it''s' \"q\\\"uote\" \"\\41 B\" ident -moz-x }",
     "T(a) { s: S(it) S(s) S(q\"uote) S(AB) I(ident) I(-moz-x); }", ""},
    {"a { c: #ff0000 #80FF0000 #abc #zz }", "T(a) { c: H(ff0000) H(80FF0000) H(abc) X(#zz); }", ""},
    {"a { u: url(ui/close.png) url( 'x y.png' ) URL(\"q\") }", "T(a) { u: url(ui/close.png) url(x y.png) url(q); }",
     ""},
    {"a { f: rgb(1, 2, 3) rgba(10,20,30,0.5) font(Arial, 14px, bold) var(accent) Calc(1 + (2 * 3)) }",
     "T(a) { f: F(rgb(N(1) O(,) N(2) O(,) N(3)) F(rgba(N(10) O(,) N(20) O(,) N(30) O(,) N(0.5)) "
     "F(font(I(Arial) O(,) D(14px) O(,) I(bold)) F(var(I(accent)) F(Calc(N(1) X(+) L(N(2) X(*) N(3))); }",
     ""},
    {"a { font: 12px/1.5 serif, sans; r: U+0025-00FF; l: [a b] }",
     "T(a) { font: D(12px) O(/) N(1.5) I(serif) O(,) I(sans); r: R(U+0025-00FF); l: L(I(a) I(b)); }", ""},
    {"a { Color: red !important; b: 1 ! IMPORTANT; c: !important }", "T(a) { color!: I(red); b!: N(1); }",
     "1: Missing value for 'c'"},
};
INSTANTIATE_TEST_SUITE_P(Values, CssParse, testing::ValuesIn(kValues));

const Case kStructure[] = {
    {"/* a { x: 1 } */ b { /* c */ y: /**/ 2 }", "T(b) { y: N(2); }", ""},
    {"@import url(x.css);\n@media screen { a { x: 1 } }\n@font-face { font-family: f }\n@page :first { margin: 0 }\n"
     "@keyframes k { from { x: 0 } }\n@-webkit-keyframes k { }\n@supports (display: grid) { a { x: 1 } }\n"
     "@charset \"x\";\nb { y: 2 }",
     "@import ; @media ; @font-face ; @page ; @keyframes ; @-webkit-keyframes ; @supports ; @charset ; T(b) { y: N(2); "
     "}",
     ""},
    {"<!-- a { x: 1 } -->", "T(a) { x: N(1); }", ""},
    {"a { x: 1; ; ; y: 2; }", "T(a) { x: N(1); y: N(2); }", ""},
    {"a {\r\n x: 1;\r\n 2bad: 3;\r\n y: 4\r\n}", "T(a) { x: N(1); y: N(4); }", "3: Invalid declaration"},
    {"a { @media x { b: 1 } y: 2 }", "T(a) { y: N(2); }", ""},
};
INSTANTIATE_TEST_SUITE_P(Structure, CssParse, testing::ValuesIn(kStructure));

// Recovery: a bad declaration is dropped, a rule with a bad prelude is
// skipped to the end of its block; the rules around are kept, and the error
// carries the line its construct starts on.
const Case kErrors[] = {
    {"a { x: 1 }\nb { y 2; z: 3 }\nc { w: 4 }", "T(a) { x: N(1); } ; T(b) { z: N(3); } ; T(c) { w: N(4); }",
     "2: Expected ':' after the property name"},
    {"a { x: 1 }\n\nb > { y: 2 }\nc { w: 4 }", "T(a) { x: N(1); } ; T(c) { w: N(4); }", "3: Invalid selector"},
    {"a { x: 1 }\nb.c.1 { y: 2 }\n#1x, d { }\n.e f { z: 3 }", "T(a) { x: N(1); } ; C(e) T(f) { z: N(3); }",
     "2: Invalid selector | 3: Invalid selector"},
    {"a { x: \"open\n; y: 2 }", "T(a) { y: N(2); }", "1: Unterminated string | 1: Invalid value for 'x'"},
    {"a { x: url(a b) ; y: 2 }", "T(a) { y: N(2); }", "1: Bad url | 1: Invalid value for 'x'"},
    {"a { x: (1 ] 2); y: 3 }", "T(a) { y: N(3); }", "1: Invalid value for 'x'"},
    {"a { x: 1 ) ; y: 2 }", "T(a) { y: N(2); }", "1: Invalid value for 'x'"},
    {"a { x: 1 }\nb { y: 2", "T(a) { x: N(1); } ; T(b) { y: N(2); }", "2: Unexpected end of file in a block"},
    {"a { x: 1 }\nb, c", "T(a) { x: N(1); }", "2: Unexpected end of file before a rule's block"},
    {"a { x: 1 }\n/* open", "T(a) { x: N(1); }", "2: Unterminated comment"},
    {"a { x: 'end", "T(a) { x: S(end); }",
     "1: Unexpected end of file in a string | 1: Unexpected end of file in a block"},
    {"} a { x: 1 }\nb { y: 2 }", "T(b) { y: N(2); }", "1: Invalid selector"},
    {"a { x: 1 }\n\\\nb { y: 2 }", "T(a) { x: N(1); }", "2: Invalid escape | 2: Invalid selector"},
    {"@media x", "@media", "1: Unexpected end of file in an at-rule"},
};
// In the rows above, a string broken by a newline costs its declaration and reports two errors,
// whereas one cut off by the end of the text keeps its value, S(end), and is still reported.
INSTANTIATE_TEST_SUITE_P(Errors, CssParse, testing::ValuesIn(kErrors));

// A rule's line is that of its first selector, 3 here, not that of the brace on 4. A declaration's
// line is that of its property, so y is on 7 though its value stands on 8.
TEST(CssParse, ExpectsLineNumbersOfDeclarationsAndRules) {
  css::Stylesheet sheet = css::Parse("\n\na,\nb {\n  x: 1;\n\n  y:\n 2 }");
  ASSERT_EQ(sheet.rules.size(), 1u);
  EXPECT_EQ(sheet.rules[0].line, 3);
  ASSERT_EQ(sheet.rules[0].declarations.size(), 2u);
  EXPECT_EQ(sheet.rules[0].declarations[0].line, 5);
  EXPECT_EQ(sheet.rules[0].declarations[1].line, 7);
}

// The 5000 nested parentheses may or may not yield a value for x; the test leaves that open. What
// must hold is that the parser finds its way back out, so that y is still the last declaration of
// the first rule and b is a rule of its own.
TEST(CssParse, BoundsNestingWithoutLosingTheBlockEnd) {
  std::string deep = "a { x: " + std::string(5000, '(') + std::string(5000, ')') + "; y: 2 }\nb { z: 3 }";
  css::Stylesheet sheet = css::Parse(deep);
  ASSERT_EQ(sheet.rules.size(), 2u);
  EXPECT_EQ(Show(sheet.rules[1].declarations[0].values), "N(3)");
  EXPECT_EQ(sheet.rules[0].declarations.back().property, "y");
}

// Units match in any case, and an empty unit is none. The refusal of dp is what makes 12dp print
// as U in the value table.
TEST(CssParse, KnowsTheUnitsOfCss) {
  for (const char* unit : {"px", "PX", "em", "rem", "vmin", "deg", "turn", "ms", "kHz", "dpi", "dppx", "x", "q"})
    EXPECT_TRUE(css::IsCssUnit(unit)) << unit;
  for (const char* unit : {"dp", "sp", "", "pxx", "fr"}) EXPECT_FALSE(css::IsCssUnit(unit)) << unit;
}

// Random edits of a stylesheet that uses every construct: the parser must
// never crash or read out of bounds (the sanitizers watch).
TEST(CssParse, SurvivesRandomMutations) {
  const std::string seed =
      "@import url(\"x.css\");\n/* note */ GUI.Button, #ok:Hover > .a[b~=\"c\"]::after {\r\n"
      "  Visible: 0; color: #80ff0000 !important; font: font(Arial, 14px, bold);\n"
      "  image: url(ui/close.png); w: calc(1 + (2 * 3)) 12dp 50% U+00-FF; s: 'a\\41\\\nb';\n}\n"
      ":variables { accent: rgba(10, 20, 30, 0.5); x: var(accent) }\n@media screen { a { b: [c] } }\n";
  // Mostly characters that open, close or separate constructs, plus two bytes that are not valid
  // UTF-8 on their own. The terminating zero is left out of the draw by the sizeof - 1 below.
  const char kPieces[] = "{}()[];:,.#@!'\"\\/*<>-+~ \n\r\t%aZ09\x80\xff";
  // The fixed seed, with plain remainders instead of library distributions, repeats the same edits
  // on each run, so a failure can be reproduced.
  std::mt19937 random(1234);
  int runs = tavtest::Iterations(3000);
  for (int run = 0; run < runs; ++run) {
    std::string text = seed;
    int edits = 1 + static_cast<int>(random() % 8);
    for (int edit = 0; edit < edits; ++edit) {
      // The added one lets an edit fall at the very end and avoids a remainder by zero once a cut
      // has emptied the text. The erase and overwrite cases therefore check the position first.
      size_t at = random() % (text.size() + 1);
      char piece = kPieces[random() % (sizeof(kPieces) - 1)];
      switch (random() % 4) {
        case 0:
          text.insert(at, 1, piece);
          break;
        case 1:
          if (at < text.size()) text.erase(at, 1 + random() % 4);
          break;
        case 2:
          if (at < text.size()) text[at] = piece;
          break;
        default:
          text = text.substr(0, at);
          break;
      }
    }
    css::Stylesheet sheet = css::Parse(text);
    // With no expected parse for damaged text, the only property asserted is that error lines
    // count from 1.
    for (const css::Error& error : sheet.errors) ASSERT_GE(error.line, 1) << text;
  }
}

}  // namespace
