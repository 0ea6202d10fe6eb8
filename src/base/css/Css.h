#pragma once

// A CSS reader for stylesheets: a tokenizer and parser for the part of CSS
// Syntax Level 3 that stylesheet resources use. It gives the rule list of one
// stylesheet: style rules with their selectors and declarations, at-rules by
// kind (their blocks are read through and not kept), and the syntax errors
// with the line they start on. Recovery follows CSS Syntax: a bad declaration
// is dropped, a rule with a bad prelude is skipped to the end of its block, and
// the rules around an error are kept.

#include <string>
#include <string_view>
#include <vector>

namespace css {

// One simple selector of a compound, in the order written.
enum class SimpleKind { Type, Class, Id, PseudoClass, Attribute, PseudoElement };

struct SimpleSelector {
  SimpleKind kind = SimpleKind::Type;
  // Type, class and id names keep their case ("*" for the universal type);
  // pseudo-class and pseudo-element names are lower-cased; an attribute's
  // name.
  std::string name;
  // An attribute's operator ("", "=", "~=", "|=", "^=", "$=", "*=") and value;
  // the argument text of a functional pseudo-class ("2n+1" of nth-child).
  std::string match;
  std::string value;
};

// How a compound is joined to the one before it; the first has None.
enum class Combinator { None, Descendant, Child, NextSibling, SubsequentSibling };

struct Compound {
  Combinator combinator = Combinator::None;
  std::vector<SimpleSelector> simples;
};

// One selector of a comma-separated list: its compounds from left to right.
struct Selector {
  std::vector<Compound> compounds;
};

enum class ValueKind {
  Number,            // "12"
  Percentage,        // "50%"
  Dimension,         // a number with a unit CSS defines: "12px", "2s", "90deg"
  UnknownDimension,  // a number with any other unit, raw: "12dp"
  String,            // the text between the quotes, escapes resolved
  Ident,             // "red"
  HexColor,          // the digits after '#': "ff0000"
  Url,               // the address, from url(a.png) or url("a.png")
  Function,          // the name with its parenthesis, "rgb(", and `args`
  List,              // a parenthesised or bracketed group, its entries in `args`
  Operator,          // a comma or a slash between values
  UnicodeRange,      // "U+0025-00FF"
  Other              // any other token ("#name" that is not a colour, a delimiter)
};

struct Value {
  ValueKind kind = ValueKind::Other;
  std::string raw;
  // A function's arguments or a list's entries, commas included as Operator
  // entries: rgb(1, 2, 3) has five.
  std::vector<Value> args;
};

struct Declaration {
  std::string property;  // lower-cased
  bool important = false;
  std::vector<Value> values;
  int line = 1;
};

enum class RuleKind { Style, Import, Media, FontFace, Page, Keyframes, Supports, OtherAt };

struct Rule {
  RuleKind kind = RuleKind::Style;
  int line = 1;
  std::string atName;  // an at-rule's name, lower-cased, without '@'
  std::vector<Selector> selectors;
  std::vector<Declaration> declarations;
};

struct Error {
  std::string message;
  int line = 1;
};

struct Stylesheet {
  std::vector<Rule> rules;
  std::vector<Error> errors;
};

// Reads a whole stylesheet. Never fails: what does not parse is reported in
// `errors` and left out.
Stylesheet Parse(std::string_view text);

// Whether `unit` (any case) is a length, angle, time, frequency or resolution
// unit of CSS.
bool IsCssUnit(std::string_view unit);

}  // namespace css
