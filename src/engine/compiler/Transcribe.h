#pragma once
// The compile entries of the script host and the pieces of transcription:
// expression texts (Expression.cpp) and script-node graphs (Transcribe.cpp)
// become Lua text. The text is made for the line stepper: every statement,
// block keyword, label and goto stands on a line of its own, and conditions
// are written "if (" ... ") ~= 0 then" and "while (" ... ") ~= 0 do".
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "engine/compiler/Context.h"

namespace Root {
class APINode;
class Script;
class ScriptNode;
}  // namespace Root

namespace TAV {

class ScriptContext;

// The script's text in the language: its Code when it is written in it; a
// Flow graph compiled; "" after a transcription error (unless keepOnError)
// and for any other request.
String TranscribeScript(ScriptContext* context, StrongPtr<Root::Script> script, int language, bool keepOnError);
// The Lua text of an expression, as a condition (a lone "=" compares) or as
// a statement (a last "=" assigns). The result operand stays on top of the
// context's operand stack. "" for an empty text and after any error.
String TranscribeExpression(TranscriptionContext& context, const String& text, bool condition);

// Rewritings before parsing: a brace list outside string literals becomes a
// call of _TAV_CURLY; line feeds are dropped, inside literals escaped.
String TranscribeCurly(const String& text);
String FoldNewlines(const String& text);
// Calls visit(run, literal) for each run of the text in order: the string
// literals with their quotes, and the runs between them. An escaped quote
// or backslash stays inside its literal, as the lexer reads it.
template <class Visit> void ForEachLiteralRun(const String& text, Visit&& visit) {
  size_t start = 0;
  bool literal = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (literal && text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
      ++i;
    } else if (text[i] == '"') {
      size_t end = literal ? i + 1 : i;
      if (end > start) visit(text.substr(start, end - start), literal);
      start = end;
      literal = !literal;
    }
  }
  if (start < text.size()) visit(text.substr(start), literal);
}
// A string literal's content in Lua form, quoted.
String TranscribeStringLiteral(TranscriptionContext& context, const String& text);

// The text of the node and of everything reached from it.
String TranscribeNodes(const StrongPtr<Root::ScriptNode>& node, TranscriptionContext& context, const String& indent);
// One part of an if chain: 0 opens it, 1 adds an elseif, 2 the else, 3 closes it.
String TranscribeIf(TranscriptionContext& context, const String& indent, int32_t part, const String& condition,
                    const String& body);
String TranscribeWhile(TranscriptionContext& context, const String& condition, const String& indent,
                       const String& body);
// Declares the next quick local ("var" + number, written into `name`),
// assigns the value and records the local with its type (deduced from the
// value when none is given) in the script context and its script.
String DeduceQuickLocal(TranscriptionContext& context, String& name, StrongPtr<Root::APINode> type, const String& value,
                        const String& indent);
// The argument list of a call of `function`, brace lists rewritten into
// array merges or constructor calls of the parameter's type.
String TranscribeArguments(TranscriptionContext& context, const StrongPtr<Root::APINode>& function,
                           const Array<String>& arguments, const StrongPtr<Root::APINode>& overrideType,
                           int32_t overrideFlags);
// The default value text of a parameter.
String TranscribeLiteral(const StrongPtr<Root::APINode>& parameter);
// The text cut at the commas outside double-quoted strings, parentheses
// and braces; an empty text gives one empty element.
Array<String> SplitArguments(const String& text);

}  // namespace TAV
