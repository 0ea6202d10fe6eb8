/*
 * Splits expression text into tokens by offering the current position to a fixed sequence of
 * recognizers. Tokenize installs the input, creates the recognizers on first use and scans the
 * whole text into a queue, from which Next hands tokens out. The scanner and its recognizers share
 * one input cursor and one error list, so whatever one recognizer consumes is gone for the next. A
 * recognizer that declines must therefore leave the cursor where it found it, which the operator
 * and opening matches do with marks.
 */
#include "engine/compiler/Lexer.h"

#include <utility>

namespace TAV {

// SetupRecognizers merges this list and the six below into one trie, so adding an operator to any
// of them is enough for it to be scanned.
const StringArray AssignmentOperators = {"=", "+=", "-=", "%=", "*=", "/=", "|=", "&=", "^=", "<<=", ">>="};
const StringArray PrefixUnaryOperators = {"++", "--", "+", "-", "*", "&", "!", "~"};
// The last entry is a single backslash.
const StringArray MultiplicativeOnlyOperators = {"/", "%", "\\"};
const StringArray BitwiseOperators = {"|", "<<", ">>", "^"};
const StringArray PunctuationOperators = {"(", ")", "{", "}", "[", "]", ";", ","};
const StringArray AccessOperators = {"?", ".", "->", ":", "::"};
const StringArray ComparisonOperators = {"<", ">", "!=", "<>", "==", "<=", ">=", "&&", "||"};

namespace {

// Used both for a line feed inside a literal and for the end of the text.
constexpr const char* kStringEnd = "Unexpected end of input, parsing string literal";

// ASCII classes only: bytes of 128 and above are never letters or digits.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsBinaryDigit(char c) { return c == '0' || c == '1'; }
bool IsIdentifierStart(char c) { return IsLetter(c) || c == '_'; }
bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || IsDigit(c); }
bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The escapes of string literals: the byte after the backslash and what it
// stands for.
constexpr std::pair<char, char> kEscapes[] = {
    {'n', '\n'}, {'t', '\t'}, {'r', '\r'},  {'a', '\a'}, {'b', '\b'},  {'f', '\f'},
    {'v', '\v'}, {'"', '"'},  {'\'', '\''}, {'?', '?'},  {'\\', '\\'},
};

// The prefixed integer forms: "0x" with hexadecimal and "0b" with binary digits.
struct PrefixedNumber {
  // The character right after the leading zero. It is compared exactly, so only the lower-case
  // letter starts a prefixed number.
  char letter;
  bool (*digit)(char);
  const char* malformed;
};
constexpr PrefixedNumber kPrefixedNumbers[] = {
    {'x', IsHexDigit, "Malformed hexadecimal number detected."},
    {'b', IsBinaryDigit, "Malformed binary number detected."},
};

}  // namespace

// Character input.

bool CharacterInput::Advance() {
  // False means there was nothing left to pass; a step that lands on the end still returns true.
  if (AtEnd()) return false;
  ++mPosition;
  // Line ends are normalised on arrival, so code after an Advance sees only line feeds. In
  // "a\r\nb", one step from the a lands on the line feed, skipping the carriage return.
  if (!AtEnd() && mText[mPosition] == '\r') {
    if (mPosition + 1 < mText.size() && mText[mPosition + 1] == '\n') {
      ++mPosition;
    } else {
      // The text itself is changed, so reading it again after RestoreMark finds the same line
      // feed.
      mText[mPosition] = '\n';
    }
  }
  return true;
}

// Returns to the latest mark and removes it; without a mark the position stays as it is.
void CharacterInput::RestoreMark() {
  if (mMarks.empty()) return;
  mPosition = mMarks.back();
  mMarks.pop_back();
}

// Operator trie.

OperatorTrieNode* OperatorTrieNode::Find(char c) const {
  for (const auto& child : children)
    if (child->character == c) return child.get();
  return nullptr;
}

// Walks down from this node, reusing existing children, so "<", "<=" and "<<=" share their first
// node.
void OperatorTrieNode::Insert(const String& text) {
  OperatorTrieNode* node = this;
  for (char c : text) {
    OperatorTrieNode* next = node->Find(c);
    if (!next) {
      node->children.push_back(std::make_shared<OperatorTrieNode>());
      next = node->children.back().get();
      next->character = c;
    }
    node = next;
  }
  // Only the last node is marked, so a prefix counts as an operator only when it was inserted
  // itself.
  node->terminal = true;
}

// Recognizers.

void TokenRecognizer::Attach(std::shared_ptr<CharacterInput> input, ErrorList errors) {
  mInput = std::move(input);
  mErrors = std::move(errors);
}

// Consumes the whole text or nothing. Looking for "ab" in "ac", the a is passed, the c differs,
// and the mark puts the cursor back on the a for the next recognizer. An empty text never matches.
bool TokenRecognizer::Match(const String& text) {
  if (text.empty() || mInput->Peek() != text[0]) return false;
  mInput->PushMark();
  mInput->Advance();
  for (size_t i = 1; i < text.size(); ++i) {
    if (mInput->Peek() != text[i]) {
      mInput->RestoreMark();
      return false;
    }
    mInput->Advance();
  }
  return true;
}

// Records the message but does not move the cursor back, so what was read before the error stays
// consumed.
int TokenRecognizer::Fail(const char* message) {
  mErrors->push_back(message);
  return kError;
}

void TokenRecognizer::Take(String& lexeme) {
  lexeme += mInput->Peek();
  mInput->Advance();
}

// MakeToken chooses the token's type; the string and number recognizers define their own.
int TokenRecognizer::Emit(std::deque<Token>& pending, const String& lexeme) const {
  pending.push_back(MakeToken(lexeme));
  return kToken;
}

int LineCommentRecognizer::Recognize(std::deque<Token>& pending) {
  if (!Match(mOpening)) return kNothing;
  // The opening is put back into the lexeme, unlike in block comments, whose token holds only the
  // text between the delimiters.
  String lexeme = mOpening;
  // The line feed is left to the whitespace skipping.
  while (!mInput->AtEnd() && mInput->Peek() != '\n') Take(lexeme);
  return Emit(pending, lexeme);
}

int BlockCommentRecognizer::Recognize(std::deque<Token>& pending) {
  if (!Match(mOpening)) return kNothing;
  String lexeme;
  // The closing is tried before the end test, so a comment that closes on the last character of
  // the text is accepted.
  while (!Match(mClosing)) {
    if (mInput->AtEnd()) return Fail("Unexpected end of input inside comments");
    Take(lexeme);
  }
  return Emit(pending, lexeme);
}

Token StringLiteralRecognizer::MakeToken(const String& lexeme) const {
  return {lexeme, mQuote == '"' ? TokenType::DoubleQuotedString : TokenType::SingleQuotedString};
}

int StringLiteralRecognizer::Recognize(std::deque<Token>& pending) {
  char c = mInput->Peek();
  if (c != '"' && c != '\'') return kNothing;
  // Kept as a member because MakeToken needs it for the token type, and because only the same
  // quote ends the literal: a ' inside "..." is plain text.
  mQuote = c;
  mInput->Advance();
  String text;
  for (;;) {
    c = mInput->Peek();
    if (c == '\n') return Fail(kStringEnd);
    if (c == mQuote) {
      mInput->Advance();
      return Emit(pending, text);
    }
    if (c == '\\') {
      mInput->Advance();
      char selector = mInput->Peek();
      // Zero marks "no escape found", which works because no entry of kEscapes stands for a zero
      // byte.
      c = '\0';
      for (const auto& [written, meant] : kEscapes)
        if (selector == written) c = meant;
      // An unknown escape keeps its backslash.
      if (c == '\0') {
        text += '\\';
        c = selector;
      }
    }
    // Advances past the character, or past the selector of an escape, before appending it. Failure
    // here means the text ended before the closing quote.
    if (!mInput->Advance()) return Fail(kStringEnd);
    text += c;
  }
}

int IdentifierRecognizer::Recognize(std::deque<Token>& pending) {
  if (!IsIdentifierStart(mInput->Peek())) return kNothing;
  String lexeme;
  while (IsIdentifierPart(mInput->Peek())) Take(lexeme);
  return Emit(pending, lexeme);
}

// Prefixed numbers contain no dot and so come out as Integer.
Token NumberRecognizer::MakeToken(const String& lexeme) const {
  return {lexeme, lexeme.find('.') != String::npos ? TokenType::Float : TokenType::Integer};
}

int NumberRecognizer::Recognize(std::deque<Token>& pending) {
  if (!IsDigit(mInput->Peek())) return kNothing;
  String lexeme;
  // Noted before Take moves on, since a prefix counts only after a leading zero.
  bool zero = mInput->Peek() == '0';
  Take(lexeme);
  auto takeWhile = [&](bool (*digit)(char)) {
    while (digit(mInput->Peek())) Take(lexeme);
  };
  if (zero) {
    for (const PrefixedNumber& prefix : kPrefixedNumbers) {
      if (mInput->Peek() != prefix.letter) continue;
      Take(lexeme);
      // At least one digit must follow the prefix: "0x1F" is one token, "0x" alone an error.
      if (!prefix.digit(mInput->Peek())) return Fail(prefix.malformed);
      takeWhile(prefix.digit);
      return Emit(pending, lexeme);
    }
  }
  takeWhile(IsDigit);
  // A dot must have a digit behind it: "1.5" is a Float, "1." an error. A sign is not part of the
  // number; it is scanned as an operator.
  if (mInput->Peek() == '.') {
    Take(lexeme);
    if (!IsDigit(mInput->Peek())) return Fail("Malformed floating point number detected.");
    takeWhile(IsDigit);
  }
  return Emit(pending, lexeme);
}

// Follows the trie as far as the input allows, so "+++" gives "++" and then "+". If the walk stops
// on a node that is not an operator, everything taken is given back.
int OperatorRecognizer::Recognize(std::deque<Token>& pending) {
  OperatorTrieNode* node = mRoot->Find(mInput->Peek());
  if (!node) return kNothing;
  mInput->PushMark();
  String lexeme;
  Take(lexeme);
  // Longest match: no shorter operator is tried.
  while (OperatorTrieNode* next = node->Find(mInput->Peek())) {
    Take(lexeme);
    node = next;
  }
  if (node->terminal) return Emit(pending, lexeme);
  mInput->RestoreMark();
  return kNothing;
}

// Scanner.

void TokenScanner::SetInput(std::shared_ptr<CharacterInput> input) {
  mInput = std::move(input);
  // Tokens of the previous text are dropped, and each recognizer is pointed at the new input,
  // which it would otherwise not see.
  mPending.clear();
  for (const auto& recognizer : mRecognizers) recognizer->Attach(mInput, mErrors);
}

void TokenScanner::AddRecognizer(std::shared_ptr<TokenRecognizer> recognizer) {
  // Needed on first use, when Tokenize has set the input before any recognizer exists.
  recognizer->Attach(mInput, mErrors);
  mRecognizers.push_back(std::move(recognizer));
}

void TokenScanner::SkipWhitespace() {
  while (IsWhitespace(mInput->Peek())) mInput->Advance();
}

bool TokenScanner::ScanStep() {
  // An erring recognizer passes the turn on from where it stopped.
  for (const auto& recognizer : mRecognizers)
    if (recognizer->Recognize(mPending) == TokenRecognizer::kToken) return true;
  return false;
}

void TokenScanner::ScanAll() {
  if (!mInput) return;
  bool stepped = true;
  // Stops at the first position where no recognizer produces a token. The cursor then stays short
  // of the end unless the text was used up, which is what Tokenize reports.
  while (!mInput->AtEnd() && stepped) {
    SkipWhitespace();
    stepped = ScanStep();
  }
  SkipWhitespace();
}

Token TokenScanner::Next() {
  if (mPending.empty() && mInput) {
    for (int step = 0; step < 5 && ScanStep(); ++step) {
    }
    // Errors are looked at only once the queue is empty, so tokens scanned before an error are
    // still handed out first.
    if (!mErrors->empty()) return Token();
  }
  if (mPending.empty()) return Token();
  Token token = mPending.front();
  // An End token stays in the queue, so further calls keep returning it.
  if (token.type != TokenType::End) mPending.pop_front();
  return token;
}

// Lexer.

ExpressionLexer::ExpressionLexer()
    : mErrors(std::make_shared<Array<String>>()), mScanner(std::make_shared<TokenScanner>(mErrors)) {}

// The result says only whether the text was used up; messages are collected separately in mErrors.
// The recognizers are kept and reused for later texts.
bool ExpressionLexer::Tokenize(const String& text) {
  mInput = std::make_shared<CharacterInput>(text);
  mScanner->SetInput(mInput);
  if (!mScanner->HasRecognizers()) SetupRecognizers();
  mScanner->ScanAll();
  return mInput->AtEnd();
}

void ExpressionLexer::SetupRecognizers() {
  auto trie = std::make_shared<OperatorTrieNode>();
  for (const StringArray* list : {&MultiplicativeOnlyOperators, &PrefixUnaryOperators, &AssignmentOperators,
                                  &ComparisonOperators, &BitwiseOperators, &PunctuationOperators, &AccessOperators})
    for (const String& op : *list) trie->Insert(op);
  // The order is the priority. Comments come before operators, or an opening made of operator
  // characters would be split into operators. Strings, identifiers and numbers start with
  // different characters and don't compete with each other.
  mScanner->AddRecognizer(std::make_shared<LineCommentRecognizer>());
  mScanner->AddRecognizer(std::make_shared<BlockCommentRecognizer>());
  mScanner->AddRecognizer(std::make_shared<StringLiteralRecognizer>());
  mScanner->AddRecognizer(std::make_shared<IdentifierRecognizer>());
  mScanner->AddRecognizer(std::make_shared<NumberRecognizer>());
  mScanner->AddRecognizer(std::make_shared<OperatorRecognizer>(trie));
}

}  // namespace TAV
