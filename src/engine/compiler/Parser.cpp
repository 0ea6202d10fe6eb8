/*
 * Turns the text of one expression into postfix entries in a single pass. The token stream is
 * filled from the lexer and drained from the front, while the parse steps descend from assignment
 * through the conditional, the table of two-operand levels and the prefix and postfix operations
 * to the primaries. Stream and parser share one error list, which also steers control: once it
 * holds a message, the tests of the next token answer no, loops end and the recursion unwinds. The
 * output is therefore meaningful only when the list stayed empty.
 */
#include "engine/compiler/Parser.h"

#include <iterator>

namespace TAV {

namespace {

using Kind = ExpressionNodeKind;

// The two-operand levels, from the loosest to the tightest. A level that is
// not repeated takes its operator once: a second one ends the expression.
struct BinaryLevel {
  // Unused slots are null and end the row early; a row with four operators has no null, so a scan
  // must also stop at the end of the array.
  const char* operators[4];
  Kind kind;
  bool repeated;
};
constexpr BinaryLevel kBinaryLevels[] = {
    {{"||"}, Kind::OPERATOR_LOGICAL, true},
    {{"&&"}, Kind::OPERATOR_LOGICAL, true},
    {{"|"}, Kind::OPERATOR_LOGICAL, true},
    {{"^"}, Kind::OPERATOR_LOGICAL, false},
    {{"&"}, Kind::OPERATOR_LOGICAL, true},
    {{"==", "!=", "<>"}, Kind::OPERATOR_RELATIONAL, false},
    {{"<", "<=", ">", ">="}, Kind::OPERATOR_RELATIONAL, false},
    {{"<<", ">>"}, Kind::OPERATOR_LOGICAL, false},
    {{"+", "-"}, Kind::OPERATOR_ARITHMETIC, true},
    {{"*", "/", "%", "\\"}, Kind::OPERATOR_ARITHMETIC, true},
    // "." right after a primary is taken by the postfix operations first.
    {{".", "->"}, Kind::OPERATOR_MEMBER, true},
};

// Literals in the order they are tried; each is emitted as its kind.
constexpr std::pair<LiteralType, Kind> kLiterals[] = {
    {LiteralType::Character, Kind::LITERAL_CHARACTER}, {LiteralType::String, Kind::LITERAL_STRING},
    {LiteralType::Integer, Kind::LITERAL_INTEGER},     {LiteralType::Float, Kind::LITERAL_FLOAT},
    {LiteralType::Boolean, Kind::LITERAL_BOOL},
};

constexpr const char* kCloseParenthesis = "Expecting close parenthesis";
// Deeper nesting of parentheses, prefix operators, assignments or
// conditionals than any expression needs; the recursion stops there.
constexpr int kMaxNesting = 256;

}  // namespace

// Token stream.

bool TokenStream::Tokenize(const String& text) {
  // Cleared before anything can fail, so a failed call leaves no tokens of an earlier text behind.
  mTokens.clear();
  if (!mErrors) return false;
  ExpressionLexer lexer;
  // The local lexer keeps its own error list; its messages reach the shared list joined into one
  // string, and that entry is what stops the parser.
  if (!lexer.Tokenize(text)) {
    String message = "Lex Error: ";
    for (const String& error : *lexer.Errors()) message += error;
    mErrors->push_back(message);
    return false;
  }
  for (Token token = lexer.Scanner().Next(); token.type != TokenType::Nothing && token.type != TokenType::End;
       token = lexer.Scanner().Next())
    mTokens.push_back(token);
  return true;
}

// Running out of tokens is recorded as a failure here, so ask only where a token is required. With
// a message already in the list it adds none.
bool TokenStream::HasToken() {
  if (mErrors && !mErrors->empty()) return false;
  if (!mTokens.empty()) return true;
  if (mErrors) mErrors->push_back("Unexpected end of input.");
  return false;
}

Token TokenStream::Peek() { return HasToken() ? mTokens.front() : Token(); }

Token TokenStream::Consume() {
  if (!HasToken()) return Token();
  Token token = mTokens.front();
  mTokens.pop_front();
  return token;
}

// Null as soon as a message exists, even with tokens left, so no NextIs test or IsLiteral matches
// after a failure. The pointer is good only until the front token is popped.
const Token* TokenStream::Front() const {
  if ((mErrors && !mErrors->empty()) || mTokens.empty()) return nullptr;
  return &mTokens.front();
}

bool TokenStream::NextIsIdentifier() const {
  const Token* token = Front();
  return token && token->type == TokenType::Identifier;
}

bool TokenStream::NextIsOperator(const String& text) const {
  const Token* token = Front();
  return token && token->type == TokenType::Operator && token->lexeme == text;
}

bool TokenStream::NextIsOperatorIn(const StringArray& operators) const {
  for (const String& op : operators)
    if (NextIsOperator(op)) return true;
  return false;
}

bool TokenStream::IsLiteral(LiteralType type) const {
  const Token* token = Front();
  if (!token) return false;
  switch (type) {
    case LiteralType::Character:
      // Only a single byte makes a character: 'ab' matches no literal and ends in ParsePrimary as
      // "Identifier expected."
      return token->type == TokenType::SingleQuotedString && token->lexeme.size() == 1;
    case LiteralType::String:
      return token->type == TokenType::DoubleQuotedString;
    case LiteralType::Integer:
      return token->type == TokenType::Integer;
    case LiteralType::Float:
      return token->type == TokenType::Float;
    case LiteralType::Boolean:
      // The two boolean words are told from other identifiers by their spelling, which is why
      // literals must be tried before identifiers.
      return token->type == TokenType::Identifier && (token->lexeme == "true" || token->lexeme == "false");
  }
  return false;
}

// Parser.

bool ExpressionParser::Parse(const String& text) {
  if (!mTokens) mTokens = CreateTokenStream();
  // The result can be ignored: a lexing failure leaves its message in mErrors, and ParseExpression
  // then returns false without consuming a token.
  Tokenize(text);
  return ParseExpression();
}

bool ExpressionParser::Tokenize(const String& text) {
  mTokens->SetErrors(mErrors);
  mTokens->Tokenize(text);
  return true;
}

std::shared_ptr<TokenStream> ExpressionParser::CreateTokenStream() { return std::make_shared<TokenStream>(mErrors); }

bool ExpressionParser::ParseExpression() {
  mOutput.clear();
  if (!mTokens) mTokens = CreateTokenStream();
  ParseAssignment();
  // Leftover tokens mean that an operand was followed by something that cannot continue the
  // expression: "a b" stops at b, and "a == b == c" at the second "==".
  if (!mTokens->Empty()) Report("Expecting operator.");
  return !Failed();
}

// The depth is raised even when the limit is passed, because the destructor lowers it in either
// case. Callers must test Failed() after constructing the guard. One pair of parentheses costs
// three levels (assignment, conditional, unary), so 84 pairs around a literal reach depth 255 and
// pass, while an 85th fails.
ExpressionParser::Nesting::Nesting(ExpressionParser& parser)
    : mParser(parser), mTooDeep(++parser.mDepth > kMaxNesting) {
  if (mTooDeep && !mParser.Failed()) mParser.Report("Expression nested too deeply.");
}

bool ExpressionParser::Require(const char* op, const char* message) {
  if (Failed()) return false;
  if (!mTokens->NextIsOperator(op)) {
    Report(message);
    return false;
  }
  mTokens->Consume();
  return true;
}

void ExpressionParser::ParseAssignment() {
  if (Failed()) return;
  ParseAssignmentOperand();
  // Comma-separated expressions (call arguments) simply follow each other.
  while (!Failed() && mTokens->NextIsOperator(",")) {
    mTokens->Consume();
    ParseAssignmentOperand();
  }
}

// One assignment without the comma continuation, so that in a=1,b=2 each
// assignment is complete before the next expression starts.
void ExpressionParser::ParseAssignmentOperand() {
  Nesting nesting(*this);
  if (Failed()) return;
  ParseTernary();
  if (!mTokens->NextIsOperatorIn(AssignmentOperators)) return;
  String op = mTokens->Consume().lexeme;
  // Recursing on the right side before emitting makes assignment group from the right: a=b=c gives
  // a b c = =.
  ParseAssignmentOperand();
  Emit(op.size() == 1 ? Kind::OPERATOR_ASSIGNMENT : Kind::OPERATOR_ASSIGNMENT_EX, op);
}

void ExpressionParser::ParseTernary() {
  Nesting nesting(*this);
  if (Failed()) return;
  ParseLevel(0);
  if (!mTokens->NextIsOperator("?")) return;
  mTokens->Consume();
  // The middle part is a full expression, assignments included. The last part is only another
  // conditional, so a?b:c?d:e gives a b c d e ?: ?: with the inner one complete first.
  ParseAssignment();
  if (!Require(":", "Ternary operator expecting \":\"")) return;
  ParseTernary();
  Emit(Kind::OPERATOR_TERNARY, "?:");
}

// Each level reads its operands from the next tighter one, so 1+2*3 gives 1 2 3 * +. The loop
// groups repeated operators from the left: a-b-c gives a b - c -.
void ExpressionParser::ParseLevel(size_t level) {
  if (Failed()) return;
  if (level == std::size(kBinaryLevels)) {
    ParseUnary();
    return;
  }
  const BinaryLevel& row = kBinaryLevels[level];
  ParseLevel(level + 1);
  do {
    const char* const* op = std::begin(row.operators);
    while (op != std::end(row.operators) && *op && !mTokens->NextIsOperator(*op)) ++op;
    // The end test must come first, since the end pointer may not be dereferenced.
    if (op == std::end(row.operators) || !*op) return;
    mTokens->Consume();
    ParseLevel(level + 1);
    Emit(row.kind, *op);
  } while (row.repeated && !Failed());
}

void ExpressionParser::ParseUnary() {
  Nesting nesting(*this);
  if (Failed() || !mTokens->HasToken()) return;
  if (!mTokens->NextIsOperatorIn(PrefixUnaryOperators)) {
    ParsePostfix();
    return;
  }
  String op = mTokens->Consume().lexeme;
  // The operand is read before the operator is emitted, so the innermost prefix applies first: !-a
  // gives a - !. Postfix operations bind tighter still: -a[i] gives a i [] -.
  ParseUnary();
  Emit(Kind::OPERATOR_PREFIX_UNARY, op);
}

void ExpressionParser::ParsePostfix() {
  ParsePrimary();
  while (!Failed() && ParsePostfixOperation()) {
  }
}

bool ExpressionParser::ParsePostfixOperation() {
  if (mTokens->NextIsOperator("[")) {
    mTokens->Consume();
    ParseAssignment();
    if (!Require("]", "Index operation expecting \"]\"")) return false;
    Emit(Kind::OPERATOR_INDEX, "[]");
  } else if (mTokens->NextIsOperator("(")) {
    ParseArguments("(", ")");
  } else if (mTokens->NextIsOperator("{")) {
    ParseArguments("{", "}");
  } else if (mTokens->NextIsOperator(".")) {
    mTokens->Consume();
    Emit(Kind::IDENTIFIER, ReadIdentifier());
    Emit(Kind::OPERATOR_MEMBER, ".");
  } else if (mTokens->NextIsOperator("++") || mTokens->NextIsOperator("--")) {
    Emit(Kind::OPERATOR_SUFFIX_UNARY, mTokens->Consume().lexeme);
  } else {
    return false;
  }
  return !Failed();
}

void ExpressionParser::ParseArguments(const char* open, const char* close) {
  mTokens->Consume();
  // Commas leave no entry and no argument count is stored, so this entry marks where the arguments
  // begin: f(x, y) gives f ( x y ) and f() gives f ( ).
  Emit(Kind::META_ARGUMENTS_SENTINEL, open);
  if (!mTokens->NextIsOperator(close)) ParseAssignment();
  if (!Require(close, kCloseParenthesis)) return;
  Emit(Kind::OPERATOR_FUNCTION_CALL, close);
}

void ExpressionParser::ParsePrimary() {
  if (Failed() || !mTokens->HasToken()) return;
  for (const auto& [literal, kind] : kLiterals) {
    if (mTokens->IsLiteral(literal)) {
      Emit(kind, mTokens->Consume().lexeme);
      return;
    }
  }
  // Parentheses and braces only group: no entry marks them.
  if (mTokens->NextIsOperator("(")) {
    mTokens->Consume();
    ParseAssignment();
    Require(")", "Missing right parenthesis");
    return;
  }
  if (mTokens->NextIsOperator("{")) {
    mTokens->Consume();
    ParseAssignment();
    Require("}", "Missing right curly parenthesis");
    return;
  }
  Emit(Kind::IDENTIFIER, ReadIdentifier());
  while (!Failed() && mTokens->NextIsOperator("::")) {
    mTokens->Consume();
    Emit(Kind::IDENTIFIER, ReadIdentifier());
    // Emitted inside the loop, so scopes group from the left: A::B::C gives A B :: C ::.
    Emit(Kind::OPERATOR_SCOPE, "::");
  }
}

String ExpressionParser::ReadIdentifier() {
  if (Failed()) return String();
  if (mTokens->NextIsIdentifier()) return mTokens->Consume().lexeme;
  Report("Identifier expected.");
  return String();
}

}  // namespace TAV
