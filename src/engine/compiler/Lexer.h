#pragma once
// The expression lexer: cuts the text of one visual-script expression into
// tokens. A character input walks the text, six recognizers are asked in a
// fixed order at each position, and a scanner queues what they produce.
// Failures are messages in a shared error list; nothing here throws or logs.
#include <deque>
#include <memory>
#include <vector>

#include "base/Array.h"
#include "base/Types.h"

namespace TAV {

enum class TokenType : int32_t {
  Nothing = 0,  // no token: the end of the tokens, or an error
  Error = 1,
  End = 2,  // read like Nothing
  Identifier = 3,
  DoubleQuotedString = 4,
  SingleQuotedString = 5,
  Integer = 6,
  Float = 7,
  Boolean = 8,
  Operator = 9,
  Comment = 10,
};

struct Token {
  String lexeme;
  TokenType type = TokenType::Nothing;
  bool operator==(const Token& other) const = default;
};

// The operator set of the expression language, in seven disjoint lists.
extern const StringArray AssignmentOperators;
extern const StringArray PrefixUnaryOperators;
extern const StringArray MultiplicativeOnlyOperators;
extern const StringArray BitwiseOperators;
extern const StringArray PunctuationOperators;
extern const StringArray AccessOperators;
extern const StringArray ComparisonOperators;

using ErrorList = std::shared_ptr<Array<String>>;

// The text being read, with a position and a stack of saved positions. Line
// ends are folded as the position moves onto them: CR LF is read as LF and a
// lone CR becomes LF.
class CharacterInput {
 public:
  explicit CharacterInput(String text) : mText(std::move(text)) {}
  // The byte at the position; 0 at or after the end.
  char Peek() const { return AtEnd() ? '\0' : mText[mPosition]; }
  bool AtEnd() const { return mPosition >= mText.size(); }
  // One byte on; false, without moving, at the end.
  bool Advance();
  void PushMark() { mMarks.push_back(mPosition); }
  // Back to the last saved position, which is dropped; nothing without one.
  void RestoreMark();

 private:
  String mText;
  size_t mPosition = 0;
  std::vector<size_t> mMarks;
};

// One node of the operator trie; the root has no character.
struct OperatorTrieNode {
  char character = '\0';
  bool terminal = false;
  std::vector<std::shared_ptr<OperatorTrieNode>> children;

  // The child for the byte, or null (byte 0 never matches).
  OperatorTrieNode* Find(char c) const;
  void Insert(const String& text);
};

class TokenRecognizer {
 public:
  // What Recognize did.
  static constexpr int kNothing = 0;  // nothing recognised, nothing consumed
  static constexpr int kToken = 1;    // one token appended to the queue
  static constexpr int kError = 2;    // one message appended to the error list

  virtual ~TokenRecognizer() = default;
  virtual int Recognize(std::deque<Token>& pending) = 0;
  virtual Token MakeToken(const String& lexeme) const { return Token(); }

  // The scanner hands every recognizer its input and error list.
  void Attach(std::shared_ptr<CharacterInput> input, ErrorList errors);
  // Consumes `text` when the input continues with it (leaving a mark on the
  // stack); otherwise stays where it was.
  bool Match(const String& text);

 protected:
  int Fail(const char* message);
  // Appends the byte at the position to the lexeme and moves on.
  void Take(String& lexeme);
  int Emit(std::deque<Token>& pending, const String& lexeme) const;

  std::shared_ptr<CharacterInput> mInput;
  ErrorList mErrors;
};

class LineCommentRecognizer : public TokenRecognizer {
 public:
  int Recognize(std::deque<Token>& pending) override;
  Token MakeToken(const String& lexeme) const override { return {lexeme, TokenType::Comment}; }

 private:
  String mOpening = "//";
};

class BlockCommentRecognizer : public TokenRecognizer {
 public:
  int Recognize(std::deque<Token>& pending) override;
  Token MakeToken(const String& lexeme) const override { return {lexeme, TokenType::Comment}; }

 private:
  String mOpening = "/*";
  String mClosing = "*/";
};

class StringLiteralRecognizer : public TokenRecognizer {
 public:
  int Recognize(std::deque<Token>& pending) override;
  Token MakeToken(const String& lexeme) const override;

 private:
  char mQuote = '"';
};

class IdentifierRecognizer : public TokenRecognizer {
 public:
  int Recognize(std::deque<Token>& pending) override;
  Token MakeToken(const String& lexeme) const override { return {lexeme, TokenType::Identifier}; }
};

class NumberRecognizer : public TokenRecognizer {
 public:
  int Recognize(std::deque<Token>& pending) override;
  Token MakeToken(const String& lexeme) const override;
};

class OperatorRecognizer : public TokenRecognizer {
 public:
  explicit OperatorRecognizer(std::shared_ptr<OperatorTrieNode> root) : mRoot(std::move(root)) {}
  int Recognize(std::deque<Token>& pending) override;
  Token MakeToken(const String& lexeme) const override { return {lexeme, TokenType::Operator}; }

 private:
  std::shared_ptr<OperatorTrieNode> mRoot;
};

class TokenScanner {
 public:
  explicit TokenScanner(ErrorList errors) : mErrors(std::move(errors)) {}

  // A new text: the input goes to every recognizer and the queue is emptied.
  void SetInput(std::shared_ptr<CharacterInput> input);
  void AddRecognizer(std::shared_ptr<TokenRecognizer> recognizer);
  bool HasRecognizers() const { return !mRecognizers.empty(); }

  // Scans to the end of the text or to the first position no recognizer
  // accepts.
  void ScanAll();
  // The next pending token, removed from the queue; Nothing when none is left.
  Token Next();

 private:
  void SkipWhitespace();
  bool ScanStep();

  std::shared_ptr<CharacterInput> mInput;
  ErrorList mErrors;
  std::vector<std::shared_ptr<TokenRecognizer>> mRecognizers;
  std::deque<Token> mPending;
};

class ExpressionLexer {
 public:
  ExpressionLexer();
  virtual ~ExpressionLexer() = default;
  // Scans the whole text; true when the scan reached its end. Messages in
  // the error list do not change the answer.
  virtual bool Tokenize(const String& text);
  virtual void SetupRecognizers();

  const ErrorList& Errors() const { return mErrors; }
  TokenScanner& Scanner() { return *mScanner; }

 private:
  std::shared_ptr<CharacterInput> mInput;
  ErrorList mErrors;
  std::shared_ptr<TokenScanner> mScanner;
};

}  // namespace TAV
