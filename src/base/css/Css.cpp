/*
 * Turns stylesheet text into rules and a list of syntax errors in one forward pass. Parse
 * normalises the text, the tokenizer cuts it into tokens on demand, and the parser holds one token
 * of lookahead while it groups tokens into nested nodes. Selectors and declarations are then read
 * from those nodes, not from the token stream, so a bad one can be dropped after its full extent
 * has been consumed. Tokenizer and parser append to the same error list. Both keep references to
 * the normalised text and to the stylesheet, which must outlive them; the results hold their own
 * strings.
 */
#include "base/css/Css.h"

#include <array>
#include <cstdint>

#include "platform/sys/Utf8.h"

namespace css {

namespace {

// ---- text helpers ----

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsHex(int c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Bytes from 0x80 up belong to multi-byte UTF-8 characters, so these pass through names byte by
// byte without decoding. The end marker -1 fails this test and the others here.
bool IsNameStart(int c) { return IsLetter(c) || c == '_' || c >= 0x80; }
bool IsName(int c) { return IsNameStart(c) || IsDigit(c) || c == '-'; }
// CR and form feed need no test because Preprocess has already turned them into LF.
bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerText(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = Lower(c);
  return result;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// A code point CSS does not allow (zero, a surrogate, past the last) reads
// as U+FFFD.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  platform::sys::AppendUtf8(out, code);
}

// Line ends become LF and NUL becomes U+FFFD, as CSS's preprocessing says.
std::string Preprocess(std::string_view text) {
  // Later code relies on LF being the sole line end, both for counting lines and for ending
  // strings. A CR LF pair counts once: "a\r\n\fb" becomes "a\n\nb".
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\f') {
      out += '\n';
    } else if (c == '\0') {
      AppendUtf8(out, 0xFFFD);
    } else {
      out += c;
    }
  }
  return out;
}

// ---- tokens ----

enum class Tok {
  Ident,
  Function,
  AtKeyword,
  Hash,
  String,
  BadString,
  Url,
  BadUrl,
  Delim,
  Number,
  Percentage,
  Dimension,
  UnicodeRange,
  Whitespace,
  CDO,
  CDC,
  Colon,
  Semicolon,
  Comma,
  LBracket,
  RBracket,
  LParen,
  RParen,
  LBrace,
  RBrace,
  End
};

// Punctuation such as brackets, colons and commas is told by its type alone and leaves `text`
// empty. `begin` and `end` are byte offsets into the normalised text, with `end` exclusive.
struct Token {
  Tok type = Tok::End;
  std::string text;  // name, string value, number as written, delimiter
  std::string unit;  // a dimension's unit
  // True when the name after '#' could stand as an identifier. "#1a" is a Hash without it, so it
  // fails as an id selector but still reads as a colour value.
  bool idHash = false;
  int line = 1;
  size_t begin = 0, end = 0;
};

class Tokenizer {
 public:
  Tokenizer(const std::string& text, std::vector<Error>& errors) : mText(text), mErrors(errors) {}

  Token Next() {
    Token token;
    SkipComments();
    token.line = mLine;
    token.begin = mPos;
    Read(token);
    token.end = mPos;
    return token;
  }

 private:
  int At(size_t offset = 0) const {
    // The cast keeps bytes from 0x80 up positive; as plain signed chars they could be mistaken for
    // the -1 that means end of text.
    return mPos + offset < mText.size() ? static_cast<unsigned char>(mText[mPos + offset]) : -1;
  }
  int Take() {
    int c = At();
    if (c < 0) return c;
    ++mPos;
    if (c == '\n') ++mLine;
    return c;
  }
  void Fail(std::string message, int line) { mErrors.push_back({std::move(message), line}); }

  void SkipComments() {
    while (At() == '/' && At(1) == '*') {
      // The opening line is saved because the error is found only at the end of the text, perhaps
      // many lines later.
      int line = mLine;
      mPos += 2;
      for (;;) {
        if (At() < 0) {
          Fail("Unterminated comment", line);
          return;
        }
        if (At() == '*' && At(1) == '/') {
          mPos += 2;
          break;
        }
        Take();
      }
    }
  }

  // `second` may be -1: a backslash that ends the text counts as an escape, and ReadEscape then
  // yields U+FFFD for it.
  static bool ValidEscape(int first, int second) { return first == '\\' && second != '\n'; }
  // Looks ahead without consuming. After '-', a name start, a second '-' or an escape is needed,
  // so "-a" and "--x" qualify and "-5" does not.
  bool StartsIdent(size_t offset = 0) const {
    int c = At(offset);
    if (c == '-') {
      int next = At(offset + 1);
      return IsNameStart(next) || next == '-' || ValidEscape(next, At(offset + 2));
    }
    if (IsNameStart(c)) return true;
    return ValidEscape(c, At(offset + 1));
  }
  // A sign or a dot counts only when a digit follows: "+.5" and "-3" start numbers, "+a" and ".a"
  // do not.
  bool StartsNumber() const {
    int c = At();
    if (c == '+' || c == '-') return IsDigit(At(1)) || (At(1) == '.' && IsDigit(At(2)));
    if (c == '.') return IsDigit(At(1));
    return IsDigit(c);
  }

  // After the backslash.
  void ReadEscape(std::string& out) {
    // At most six hex digits are read, so the code fits 32 bits with room to spare. One whitespace
    // after them is swallowed as a terminator: "\41 B" gives 4 * 16 + 1 = 65, 'A', then 'B', while
    // "\41B" is the single code 0x41B.
    int c = At();
    if (c < 0) {
      AppendUtf8(out, 0xFFFD);
      return;
    }
    if (IsHex(c)) {
      uint32_t code = 0;
      for (int i = 0; i < 6 && IsHex(At()); ++i) {
        int digit = Take();
        code = code * 16 +
               static_cast<uint32_t>(IsDigit(digit) ? digit - '0' : Lower(static_cast<char>(digit)) - 'a' + 10);
      }
      if (IsSpace(At())) Take();
      AppendUtf8(out, code);
      return;
    }
    // Takes one byte only. The remaining bytes of a multi-byte character are picked up by the
    // caller's loop as ordinary content.
    out += static_cast<char>(Take());
  }

  // Returns an empty string when no name starts here, so callers check first. Escapes are
  // resolved, which means the result can differ from the source text.
  std::string ReadName() {
    std::string name;
    for (;;) {
      int c = At();
      if (IsName(c)) {
        name += static_cast<char>(Take());
      } else if (ValidEscape(c, At(1))) {
        Take();
        ReadEscape(name);
      } else {
        return name;
      }
    }
  }

  // Splits "1.5e3px" into text "1.5e3" and unit "px". The sign stays in the text; a percent sign
  // is consumed but not stored.
  void ReadNumber(Token& token) {
    size_t start = mPos;
    if (At() == '+' || At() == '-') Take();
    while (IsDigit(At())) Take();
    // The dot is taken only with a digit behind it, so "1." leaves the dot for the next token.
    if (At() == '.' && IsDigit(At(1))) {
      Take();
      while (IsDigit(At())) Take();
    }
    // An 'e' is an exponent only when digits follow, optionally after a sign. Without this
    // lookahead "1em" would lose the 'e' of its unit.
    if ((At() == 'e' || At() == 'E') && (IsDigit(At(1)) || ((At(1) == '+' || At(1) == '-') && IsDigit(At(2))))) {
      Take();
      if (At() == '+' || At() == '-') Take();
      while (IsDigit(At())) Take();
    }
    token.text = mText.substr(start, mPos - start);
    if (StartsIdent()) {
      token.type = Tok::Dimension;
      token.unit = ReadName();
    } else if (At() == '%') {
      Take();
      token.type = Tok::Percentage;
    } else {
      token.type = Tok::Number;
    }
  }

  // The opening quote has already been consumed. If the text ends first, the error is reported and
  // the token stays a String holding what was read so far.
  void ReadString(Token& token, int quote) {
    int line = mLine;
    token.type = Tok::String;
    for (;;) {
      int c = At();
      if (c < 0) {
        Fail("Unexpected end of file in a string", line);
        return;
      }
      if (c == quote) {
        Take();
        return;
      }
      if (c == '\n') {
        // Not consumed: the line end closes the bad string.
        Fail("Unterminated string", line);
        // This type is what later makes ReadValues reject the declaration the string stands in.
        token.type = Tok::BadString;
        return;
      }
      Take();
      if (c != '\\') {
        token.text += static_cast<char>(c);
      } else if (At() == '\n') {
        // A backslash before a line end continues the string and adds nothing to its value.
        Take();
      } else if (At() >= 0) {
        ReadEscape(token.text);
      }
    }
  }

  // Consumes through the closing parenthesis, so that a ';' or '}' inside the bad address is not
  // taken for the end of a declaration or block. An escaped ')' does not stop it.
  void SkipBadUrl() {
    for (;;) {
      int c = Take();
      if (c < 0 || c == ')') return;
      if (c == '\\' && At() >= 0) Take();
    }
  }

  // After "url(" with no quote.
  void ReadUrl(Token& token) {
    // Appends to the token's text, so the caller must have cleared it. On any break out of the
    // loop the rest is skipped and the token becomes a BadUrl with no text.
    int line = mLine;
    token.type = Tok::Url;
    while (IsSpace(At())) Take();
    for (;;) {
      int c = At();
      if (c < 0) {
        Fail("Unexpected end of file in a url", line);
        return;
      }
      if (c == ')') {
        Take();
        return;
      }
      if (IsSpace(c)) {
        while (IsSpace(At())) Take();
        // Whitespace may only trail the address. The next pass handles the ')' or the end of text;
        // anything else, as in "url(a b)", is a bad url.
        if (At() == ')' || At() < 0) continue;
        break;
      }
      if (c == '"' || c == '\'' || c == '(' || (c < 0x20 && c != '\t') || c == 0x7F) break;
      Take();
      if (c != '\\') {
        token.text += static_cast<char>(c);
      } else if (At() == '\n' || At() < 0) {
        break;
      } else {
        ReadEscape(token.text);
      }
    }
    SkipBadUrl();
    token.type = Tok::BadUrl;
    token.text.clear();
    Fail("Bad url", line);
  }

  void ReadIdentLike(Token& token) {
    token.text = ReadName();
    if (At() != '(') {
      token.type = Tok::Ident;
      return;
    }
    Take();
    if (EqualsNoCase(token.text, "url")) {
      // Peeks past whitespace without consuming it. A quoted address stays a Function with a
      // String inside, and ReadValues later folds that into a Url value.
      size_t look = 0;
      while (IsSpace(At(look))) ++look;
      if (At(look) != '"' && At(look) != '\'') {
        // The text still holds the name "url", which would otherwise become the start of the
        // address.
        token.text.clear();
        ReadUrl(token);
        return;
      }
    }
    token.type = Tok::Function;
  }

  bool StartsUnicodeRange() const {
    return (At() == 'u' || At() == 'U') && At(1) == '+' && (IsHex(At(2)) || At(2) == '?');
  }

  void ReadUnicodeRange(Token& token) {
    size_t start = mPos;
    mPos += 2;
    int count = 0;
    while (count < 6 && (IsHex(At()) || At() == '?')) Take(), ++count;
    if (At() == '-' && IsHex(At(1))) {
      Take();
      for (count = 0; count < 6 && IsHex(At()); ++count) Take();
    }
    token.type = Tok::UnicodeRange;
    token.text = mText.substr(start, mPos - start);
  }

  // The order of the tests matters. Numbers come before identifiers and delimiters so that a sign
  // joins its digits, unicode ranges come before identifiers because "U" alone is a name, and
  // "-->" comes first because its leading "--" would pass StartsIdent.
  void Read(Token& token) {
    int c = At();
    if (c < 0) {
      token.type = Tok::End;
      return;
    }
    if (IsSpace(c)) {
      while (IsSpace(At())) Take();
      token.type = Tok::Whitespace;
      return;
    }
    if (c == '"' || c == '\'') {
      Take();
      ReadString(token, c);
      return;
    }
    if (StartsNumber()) {
      ReadNumber(token);
      return;
    }
    if (StartsUnicodeRange()) {
      ReadUnicodeRange(token);
      return;
    }
    if (c == '-' && At(1) == '-' && At(2) == '>') {
      mPos += 3;
      token.type = Tok::CDC;
      return;
    }
    if (StartsIdent()) {
      ReadIdentLike(token);
      return;
    }
    Take();
    switch (c) {
      case '#':
        if (IsName(At()) || ValidEscape(At(), At(1))) {
          token.type = Tok::Hash;
          // Must be asked before ReadName moves the position past the name.
          token.idHash = StartsIdent();
          token.text = ReadName();
          return;
        }
        break;
      case '@':
        if (StartsIdent()) {
          token.type = Tok::AtKeyword;
          token.text = ReadName();
          return;
        }
        break;
      case '<':
        if (At() == '!' && At(1) == '-' && At(2) == '-') {
          mPos += 3;
          token.type = Tok::CDO;
          return;
        }
        break;
      case '\\':
        // Only a backslash before a line end gets here, since any other one starts an identifier.
        // The line end is left for the next token.
        Fail("Invalid escape", mLine);
        break;
      case ':':
        token.type = Tok::Colon;
        return;
      case ';':
        token.type = Tok::Semicolon;
        return;
      case ',':
        token.type = Tok::Comma;
        return;
      case '[':
        token.type = Tok::LBracket;
        return;
      case ']':
        token.type = Tok::RBracket;
        return;
      case '(':
        token.type = Tok::LParen;
        return;
      case ')':
        token.type = Tok::RParen;
        return;
      case '{':
        token.type = Tok::LBrace;
        return;
      case '}':
        token.type = Tok::RBrace;
        return;
      default:
        break;
    }
    // Reached by each case that broke out: a '#', '@', '<' or '\' that began nothing longer, and
    // any other single character. Operators such as "~=" therefore arrive as two delimiters.
    token.type = Tok::Delim;
    token.text = std::string(1, static_cast<char>(c));
  }

  const std::string& mText;
  std::vector<Error>& mErrors;
  size_t mPos = 0;
  int mLine = 1;
};

// ---- component values ----

// A token, or a block ((), [], {} or a function) with its contents.
struct Node {
  Token token;
  std::vector<Node> kids;
  // Byte offsets into the normalised text, set only for nodes that open a block.
  size_t innerBegin = 0, innerEnd = 0;  // the text between the brackets
};

// Expects an opening type. The default covers both a plain '(' and a function, whose token already
// includes its parenthesis.
Tok Closing(Tok open) {
  switch (open) {
    case Tok::LBracket:
      return Tok::RBracket;
    case Tok::LBrace:
      return Tok::RBrace;
    default:
      return Tok::RParen;
  }
}

bool Opens(Tok type) {
  return type == Tok::LBracket || type == Tok::LParen || type == Tok::LBrace || type == Tok::Function;
}

// `mToken` is the next unread token, loaded by the constructor so that each reading method can
// start by looking at it. Every method leaves it on the first token it did not consume.
class Parser {
 public:
  Parser(const std::string& text, Stylesheet& sheet) : mText(text), mSheet(sheet), mTokens(text, sheet.errors) {
    Advance();
  }

  void ReadRules() {
    for (;;) {
      switch (mToken.type) {
        case Tok::End:
          return;
        case Tok::Whitespace:
        case Tok::CDO:
        case Tok::CDC:
          Advance();
          break;
        case Tok::AtKeyword:
          ReadAtRule();
          break;
        default:
          // Any other token starts a style rule, even a stray '}', which ends up in the prelude
          // and makes the selector invalid.
          ReadStyleRule();
          break;
      }
    }
  }

 private:
  void Advance() { mToken = mTokens.Next(); }
  void Fail(std::string message, int line) { mSheet.errors.push_back({std::move(message), line}); }

  // Nesting is bounded so that a hostile text cannot exhaust the stack.
  static constexpr int kMaxDepth = 256;

  // Consumes one token, or a whole block by recursion. A closing bracket of the wrong kind does
  // not end the block but becomes a child: in "(]" the ']' is a plain node, which value reading
  // later rejects.
  Node ReadComponent(int depth = 0) {
    Node node;
    node.token = mToken;
    Advance();
    if (!Opens(node.token.type)) return node;
    Tok close = Closing(node.token.type);
    node.innerBegin = node.token.end;
    for (;;) {
      if (mToken.type == close) {
        node.innerEnd = mToken.begin;
        Advance();
        return node;
      }
      if (mToken.type == Tok::End) {
        // The end of the text closes the block, and the children read so far are kept, so an
        // unclosed last rule can still give its declarations.
        node.innerEnd = mToken.begin;
        Fail("Unexpected end of file in a block", node.token.line);
        return node;
      }
      if (depth >= kMaxDepth) {
        SkipComponent();
        continue;
      }
      node.kids.push_back(ReadComponent(depth + 1));
    }
  }

  // Past the nesting bound a component is read through without being kept,
  // counting brackets so that the enclosing block still ends where it should.
  void SkipComponent() {
    std::vector<Tok> open;
    do {
      if (Opens(mToken.type)) {
        open.push_back(Closing(mToken.type));
      } else if (!open.empty() && mToken.type == open.back()) {
        open.pop_back();
      }
      Advance();
    } while (!open.empty() && mToken.type != Tok::End);
  }

  static RuleKind AtKind(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, RuleKind>, 6> kKinds{{{"import", RuleKind::Import},
                                                                                  {"media", RuleKind::Media},
                                                                                  {"font-face", RuleKind::FontFace},
                                                                                  {"page", RuleKind::Page},
                                                                                  {"keyframes", RuleKind::Keyframes},
                                                                                  {"supports", RuleKind::Supports}}};
    for (const auto& [key, kind] : kKinds)
      if (name == key) return kind;
    // Accepts prefixed names such as "-webkit-keyframes". The suffix has 10 characters, and
    // requiring more means something must stand before it.
    if (name.size() > 10 && name.substr(name.size() - 10) == "-keyframes") return RuleKind::Keyframes;
    return RuleKind::OtherAt;
  }

  void ReadAtRule() {
    Rule rule;
    // Line and name are copied out before Advance overwrites the token.
    rule.line = mToken.line;
    rule.atName = LowerText(mToken.text);
    rule.kind = AtKind(rule.atName);
    Advance();
    for (;;) {
      if (mToken.type == Tok::Semicolon) {
        Advance();
        break;
      }
      if (mToken.type == Tok::End) {
        Fail("Unexpected end of file in an at-rule", rule.line);
        break;
      }
      // Noted before the read, because ReadComponent moves mToken past the block. Reading by
      // component also means that a ';' inside brackets does not end the rule.
      bool block = mToken.type == Tok::LBrace;
      ReadComponent();
      if (block) break;
    }
    // The rule is kept even when the text ended before its block or ';'.
    mSheet.rules.push_back(std::move(rule));
  }

  void ReadStyleRule() {
    int line = mToken.line;
    std::vector<Node> prelude;
    while (mToken.type != Tok::LBrace) {
      if (mToken.type == Tok::End) {
        Fail("Unexpected end of file before a rule's block", line);
        return;
      }
      prelude.push_back(ReadComponent());
    }
    // The block is consumed before the selectors are judged, so a bad selector skips exactly its
    // own rule and reading resumes after the '}'.
    Node block = ReadComponent();
    Rule rule;
    rule.line = line;
    // One bad selector drops the whole rule, including the good selectors in its list.
    if (!ReadSelectors(prelude, rule.selectors)) {
      Fail("Invalid selector", line);
      return;
    }
    ReadDeclarations(block.kids, rule.declarations);
    mSheet.rules.push_back(std::move(rule));
  }

  // ---- selectors ----

  std::string_view Inner(const Node& node) const {
    // The view points into the normalised text, so a result that outlives the parser must copy it.
    return std::string_view(mText).substr(node.innerBegin, node.innerEnd - node.innerBegin);
  }

  static bool IsDelim(const Node& node, char c) {
    return node.token.type == Tok::Delim && node.token.text.size() == 1 && node.token.text[0] == c;
  }

  static size_t SkipSpace(const std::vector<Node>& nodes, size_t i) {
    while (i < nodes.size() && nodes[i].token.type == Tok::Whitespace) ++i;
    return i;
  }

  // [name], [name=value], [name op= value flag]
  static bool ReadAttribute(const std::vector<Node>& nodes, SimpleSelector& simple) {
    // `nodes` are the children of the '[' node. For [lang|=en] the name is "lang", the match "|="
    // and the value "en".
    simple.kind = SimpleKind::Attribute;
    size_t i = SkipSpace(nodes, 0);
    if (i == nodes.size() || nodes[i].token.type != Tok::Ident) return false;
    simple.name = nodes[i].token.text;
    i = SkipSpace(nodes, i + 1);
    if (i == nodes.size()) return true;
    if (IsDelim(nodes[i], '=')) {
      simple.match.assign(1, '=');
      // The two delimiters must be adjacent; whitespace between them, as in "~ =", is rejected.
      ++i;
    } else if (nodes[i].token.type == Tok::Delim && i + 1 < nodes.size() && IsDelim(nodes[i + 1], '=') &&
               std::string_view("~|^$*").find(nodes[i].token.text[0]) != std::string_view::npos) {
      simple.match = nodes[i].token.text + "=";
      i += 2;
    } else {
      return false;
    }
    i = SkipSpace(nodes, i);
    if (i == nodes.size() || (nodes[i].token.type != Tok::Ident && nodes[i].token.type != Tok::String)) return false;
    simple.value = nodes[i].token.text;
    i = SkipSpace(nodes, i + 1);
    // A case flag is accepted but not stored. Anything after it makes the selector invalid.
    if (i < nodes.size() && nodes[i].token.type == Tok::Ident &&
        (EqualsNoCase(nodes[i].token.text, "i") || EqualsNoCase(nodes[i].token.text, "s")))
      i = SkipSpace(nodes, i + 1);
    return i == nodes.size();
  }

  // One selector of the list, nodes [begin, end).
  bool ReadSelector(const std::vector<Node>& nodes, size_t begin, size_t end, Selector& selector) const {
    // `pending` is the combinator seen since the last simple selector, and `explicitPending` tells
    // that it was written as a symbol rather than implied by whitespace. For "a > b" the result is
    // a compound with None holding "a", then one with Child holding "b".
    Combinator pending = Combinator::None;
    bool explicitPending = false;
    Compound current;
    auto startSimple = [&]() {
      // A new compound starts only once a combinator is pending and the current one has content;
      // otherwise the next simple selector joins it, as in "a.b".
      if (!current.simples.empty() && pending != Combinator::None) {
        selector.compounds.push_back(std::move(current));
        current = Compound{};
        current.combinator = pending;
      }
      pending = Combinator::None;
      explicitPending = false;
    };
    for (size_t i = begin; i < end; ++i) {
      const Node& node = nodes[i];
      const Token& token = node.token;
      if (token.type == Tok::Whitespace) {
        // Whitespace is only a tentative descendant combinator: a following '>' replaces it,
        // whitespace after a symbol leaves the symbol in place, and at the end of the selector it
        // is ignored.
        if (!current.simples.empty() && !explicitPending) pending = Combinator::Descendant;
        continue;
      }
      if (IsDelim(node, '>') || IsDelim(node, '+') || IsDelim(node, '~')) {
        // Rejects a selector that begins with a combinator and two symbols in a row, such as "a >
        // > b".
        if (current.simples.empty() || explicitPending) return false;
        pending = IsDelim(node, '>')   ? Combinator::Child
                  : IsDelim(node, '+') ? Combinator::NextSibling
                                       : Combinator::SubsequentSibling;
        explicitPending = true;
        continue;
      }
      if (explicitPending || pending != Combinator::None) startSimple();
      SimpleSelector simple;
      if (token.type == Tok::Ident || IsDelim(node, '*')) {
        if (!current.simples.empty()) return false;  // a type comes first in its compound
        simple.kind = SimpleKind::Type;
        simple.name = token.type == Tok::Ident ? token.text : "*";
      } else if (IsDelim(node, '.')) {
        if (i + 1 >= end || nodes[i + 1].token.type != Tok::Ident) return false;
        simple.kind = SimpleKind::Class;
        simple.name = nodes[++i].token.text;
      } else if (token.type == Tok::Hash) {
        if (!token.idHash) return false;
        simple.kind = SimpleKind::Id;
        simple.name = token.text;
      } else if (token.type == Tok::Colon) {
        simple.kind = SimpleKind::PseudoClass;
        if (i + 1 < end && nodes[i + 1].token.type == Tok::Colon) {
          simple.kind = SimpleKind::PseudoElement;
          ++i;
        }
        if (i + 1 >= end) return false;
        const Node& name = nodes[++i];
        if (name.token.type == Tok::Function) {
          // Copied from the source between the parentheses, so spacing is kept as written.
          simple.match = std::string(Inner(name));
        } else if (name.token.type != Tok::Ident) {
          return false;
        }
        simple.name = LowerText(name.token.text);
      } else if (token.type == Tok::LBracket) {
        if (!ReadAttribute(node.kids, simple)) return false;
      } else {
        return false;
      }
      current.simples.push_back(std::move(simple));
    }
    // Catches an empty list entry, as in "a,,b" or "a,", and a combinator with nothing after it.
    if (current.simples.empty() || explicitPending) return false;
    selector.compounds.push_back(std::move(current));
    return true;
  }

  bool ReadSelectors(const std::vector<Node>& prelude, std::vector<Selector>& selectors) const {
    size_t begin = 0;
    // Runs one step past the last node so that the final selector, which has no comma after it, is
    // read too. Commas inside ":is(a, b)" are children of the function node and do not split the
    // list.
    for (size_t i = 0; i <= prelude.size(); ++i) {
      if (i < prelude.size() && prelude[i].token.type != Tok::Comma) continue;
      Selector selector;
      if (!ReadSelector(prelude, begin, i, selector)) return false;
      selectors.push_back(std::move(selector));
      begin = i + 1;
    }
    return true;
  }

  // ---- declarations ----

  // Whitespace is dropped; false for a token that makes the declaration invalid.
  static bool ReadValues(const std::vector<Node>& nodes, size_t begin, size_t end, std::vector<Value>& values) {
    // Calls itself for functions and bracketed groups, so one invalid token at any depth makes the
    // whole declaration invalid.
    for (size_t i = begin; i < end; ++i) {
      const Node& node = nodes[i];
      const Token& token = node.token;
      Value value;
      value.raw = token.text;
      switch (token.type) {
        case Tok::Whitespace:
          continue;
        case Tok::BadString:
        case Tok::BadUrl:
        // Matched closing brackets were consumed with their blocks, so one that shows up here has
        // no partner.
        case Tok::RParen:
        case Tok::RBracket:
        case Tok::RBrace:
          return false;
        case Tok::Number:
          value.kind = ValueKind::Number;
          break;
        case Tok::Percentage:
          value.kind = ValueKind::Percentage;
          value.raw += '%';
          break;
        case Tok::Dimension:
          value.kind = IsCssUnit(token.unit) ? ValueKind::Dimension : ValueKind::UnknownDimension;
          value.raw += token.unit;
          break;
        case Tok::String:
          value.kind = ValueKind::String;
          break;
        case Tok::Ident:
          value.kind = ValueKind::Ident;
          break;
        case Tok::UnicodeRange:
          value.kind = ValueKind::UnicodeRange;
          break;
        case Tok::Url:
          value.kind = ValueKind::Url;
          break;
        case Tok::Hash: {
          bool hex = true;
          // "#fff" gives a HexColor "fff"; "#nav" contains other letters and gives Other, with the
          // '#' put back.
          for (char c : token.text) hex = hex && IsHex(static_cast<unsigned char>(c));
          value.kind = hex ? ValueKind::HexColor : ValueKind::Other;
          if (!hex) value.raw = "#" + token.text;
          break;
        }
        case Tok::Function: {
          std::vector<Value> args;
          if (!ReadValues(node.kids, 0, node.kids.size(), args)) return false;
          // Makes url("a.png") come out the same as url(a.png). With any further argument it stays
          // a function.
          if (EqualsNoCase(token.text, "url") && args.size() == 1 && args[0].kind == ValueKind::String) {
            value.kind = ValueKind::Url;
            value.raw = args[0].raw;
          } else {
            value.kind = ValueKind::Function;
            value.raw = token.text + "(";
            value.args = std::move(args);
          }
          break;
        }
        case Tok::LParen:
        case Tok::LBracket:
        case Tok::LBrace:
          value.kind = ValueKind::List;
          if (!ReadValues(node.kids, 0, node.kids.size(), value.args)) return false;
          break;
        case Tok::Comma:
          value.kind = ValueKind::Operator;
          // The token carries no text for a comma, so it is filled in here; the colon below is
          // treated the same way.
          value.raw.assign(1, ',');
          break;
        case Tok::Colon:
          value.kind = ValueKind::Other;
          value.raw.assign(1, ':');
          break;
        case Tok::Delim:
          value.kind = token.text == "/" ? ValueKind::Operator : ValueKind::Other;
          break;
        default:
          value.kind = ValueKind::Other;
          break;
      }
      values.push_back(std::move(value));
    }
    return true;
  }

  // One declaration's nodes, from its name to before its ';'.
  bool ReadDeclaration(const std::vector<Node>& nodes, Declaration& declaration, std::string& error) const {
    // The caller has checked that the first node is an identifier.
    declaration.property = LowerText(nodes[0].token.text);
    size_t i = SkipSpace(nodes, 1);
    if (i == nodes.size() || nodes[i].token.type != Tok::Colon) {
      error = "Expected ':' after the property name";
      return false;
    }
    size_t end = nodes.size();
    while (end > i && nodes[end - 1].token.type == Tok::Whitespace) --end;
    // The marker is looked for from the end, and whitespace may separate '!' from the word. In
    // "color: red ! important" the end moves back to before the '!', so neither part becomes a
    // value. For "color:!important" nothing is left and the value is reported missing.
    if (end > i + 1 && nodes[end - 1].token.type == Tok::Ident &&
        EqualsNoCase(nodes[end - 1].token.text, "important")) {
      size_t bang = end - 1;
      while (bang > i && nodes[bang - 1].token.type == Tok::Whitespace) --bang;
      if (bang > i + 1 && IsDelim(nodes[bang - 1], '!')) {
        declaration.important = true;
        end = bang - 1;
      }
    }
    if (!ReadValues(nodes, i + 1, end, declaration.values)) {
      error = "Invalid value for '" + declaration.property + "'";
      return false;
    }
    if (declaration.values.empty()) {
      error = "Missing value for '" + declaration.property + "'";
      return false;
    }
    return true;
  }

  void ReadDeclarations(const std::vector<Node>& block, std::vector<Declaration>& declarations) {
    size_t i = 0;
    while (i < block.size()) {
      const Token& token = block[i].token;
      if (token.type == Tok::Whitespace || token.type == Tok::Semicolon) {
        ++i;
        continue;
      }
      size_t end = i;
      if (token.type == Tok::AtKeyword) {
        // A nested at-rule runs to its block or its ';', and is not kept.
        while (end < block.size() && block[end].token.type != Tok::Semicolon && block[end].token.type != Tok::LBrace)
          ++end;
        // May land one past the block's size when no terminator was found; the loop condition
        // covers that. The same holds for the step after a declaration.
        i = end + 1;
        continue;
      }
      while (end < block.size() && block[end].token.type != Tok::Semicolon) ++end;
      std::vector<Node> nodes(block.begin() + static_cast<std::ptrdiff_t>(i),
                              block.begin() + static_cast<std::ptrdiff_t>(end));
      i = end + 1;
      // Checked only after `i` has moved past the ';', so in "*a: 1; color: red" the first part is
      // reported and the second is kept.
      if (token.type != Tok::Ident) {
        Fail("Invalid declaration", token.line);
        continue;
      }
      Declaration declaration;
      declaration.line = token.line;
      std::string error;
      if (ReadDeclaration(nodes, declaration, error))
        declarations.push_back(std::move(declaration));
      else
        Fail(error, token.line);
    }
  }

  const std::string& mText;
  Stylesheet& mSheet;
  // Built from the same text and error list as the parser. Errors are in the order they were
  // noticed, so their line numbers need not rise: an invalid selector is reported after errors
  // inside its block.
  Tokenizer mTokens;
  Token mToken;
};

}  // namespace

bool IsCssUnit(std::string_view unit) {
  // Lengths, angles, times, frequencies and resolutions.
  static constexpr std::string_view kUnits[] = {
      "px",  "em",  "ex", "ch",  "rem",  "vw",  "vh",   "vmin", "vmax", "cm", "mm",  "q",   "in",   "pt",   "pc", "lh",
      "rlh", "cap", "ic", "deg", "grad", "rad", "turn", "s",    "ms",   "hz", "khz", "dpi", "dpcm", "dppx", "x"};
  // Case is ignored, so "12PX" is a Dimension, and its raw text keeps the capitals. An empty unit
  // matches nothing.
  for (std::string_view known : kUnits)
    if (EqualsNoCase(unit, known)) return true;
  return false;
}

Stylesheet Parse(std::string_view text) {
  Stylesheet sheet;
  // Must be declared before the parser, which keeps a reference to it and not a copy.
  std::string source = Preprocess(text);
  Parser parser(source, sheet);
  parser.ReadRules();
  return sheet;
}

}  // namespace css
