#pragma once
// The expression parser: a recursive descent over the lexer's tokens, one
// step per precedence level, that writes the expression in postfix order
// (every operator after its operands) as (text, kind) entries. No tree is
// built; the transcription walks the entries with an operand stack.
// Failures are messages in mErrors; nothing here throws or logs.
#include <deque>
#include <memory>

#include "base/Array.h"
#include "base/Types.h"
#include "engine/compiler/Lexer.h"

namespace TAV {

enum class LiteralType : int32_t { Character = 0, String = 1, Integer = 2, Float = 3, Boolean = 4 };

enum class ExpressionNodeKind : int32_t {
  IDENTIFIER = 0,
  LITERAL_CHARACTER = 1,
  LITERAL_STRING = 2,
  LITERAL_INTEGER = 3,
  LITERAL_FLOAT = 4,
  LITERAL_BOOL = 5,
  OPERATOR_PREFIX_UNARY = 6,
  OPERATOR_SUFFIX_UNARY = 7,
  OPERATOR_ASSIGNMENT = 8,
  OPERATOR_ASSIGNMENT_EX = 9,
  OPERATOR_TERNARY = 10,
  OPERATOR_LOGICAL = 11,
  OPERATOR_RELATIONAL = 12,
  OPERATOR_ARITHMETIC = 13,
  OPERATOR_MEMBER = 14,
  OPERATOR_SCOPE = 15,
  OPERATOR_TYPECAST = 16,  // the kinds from here on are never emitted by the parser
  OPERATOR_FUNCTION_CALL = 17,
  OPERATOR_INDEX = 18,
  META_EXPRESSION_SEPARATOR = 19,
  META_ARGUMENTS_SENTINEL = 20,
  META_TEMPORARY = 21,
  NOTHING = 22,
};

struct ExpressionEntry {
  String text;
  ExpressionNodeKind kind = ExpressionNodeKind::NOTHING;
  bool operator==(const ExpressionEntry& other) const = default;
};

// The tokens of one expression, consumed from the front. A look at the
// front reports the end of the tokens into the error list; the tests of
// what comes next are silent.
class TokenStream {
 public:
  explicit TokenStream(ErrorList errors = nullptr) : mErrors(std::move(errors)) {}
  virtual ~TokenStream() = default;
  virtual bool IsLiteral(LiteralType type) const;
  // Lexes the text into the stream; a lexer that stopped before the end
  // gives "Lex Error: " + its messages and no tokens.
  virtual bool Tokenize(const String& text);

  void SetErrors(ErrorList errors) { mErrors = std::move(errors); }
  // False when a message is in the list; "Unexpected end of input." when no
  // token is left.
  bool HasToken();
  Token Peek();
  Token Consume();
  bool NextIsIdentifier() const;
  bool NextIsOperator(const String& text) const;
  bool NextIsOperatorIn(const StringArray& operators) const;
  bool Empty() const { return mTokens.empty(); }

 private:
  // The front token when it may be looked at silently.
  const Token* Front() const;

  std::deque<Token> mTokens;
  ErrorList mErrors;
};

class ExpressionParser {
 public:
  ExpressionParser() : mErrors(std::make_shared<Array<String>>()) {}
  virtual ~ExpressionParser() = default;

  // True when mOutput holds the whole expression in postfix order; false
  // when mErrors holds one or more messages. The error list is never
  // cleared, so a parser serves one text.
  virtual bool Parse(const String& text);
  virtual bool Tokenize(const String& text);
  virtual bool ParseExpression();
  virtual std::shared_ptr<TokenStream> CreateTokenStream();

  ErrorList mErrors;
  std::shared_ptr<TokenStream> mTokens;
  std::deque<ExpressionEntry> mOutput;

 private:
  // Counts the nesting of the recursive steps while one is active; past
  // the limit the parse fails instead of exhausting the stack.
  class Nesting {
   public:
    explicit Nesting(ExpressionParser& parser);
    ~Nesting() { --mParser.mDepth; }
    bool TooDeep() const { return mTooDeep; }

   private:
    ExpressionParser& mParser;
    bool mTooDeep;
  };

  bool Failed() const { return !mErrors->empty(); }
  void Emit(ExpressionNodeKind kind, const String& text) { mOutput.push_back({text, kind}); }
  void Report(const char* message) { mErrors->push_back(message); }
  // Consumes the operator when it comes next, else reports the message.
  bool Require(const char* op, const char* message);

  void ParseAssignment();
  void ParseAssignmentOperand();
  void ParseTernary();
  // The two-operand levels from logical or down to member access, by index
  // into the level table.
  void ParseLevel(size_t level);
  void ParseUnary();
  void ParsePostfix();
  bool ParsePostfixOperation();
  void ParseArguments(const char* open, const char* close);
  void ParsePrimary();
  String ReadIdentifier();

  int mDepth = 0;
};

}  // namespace TAV
