#pragma once
// The state of one transcription (a script graph or an expression compiled
// to Lua): the target language, the script context the code will run in,
// the interpreter that spells identifiers, and what all pieces of one
// compilation share through its top context: the number counter, the
// failure flag and the results already transcribed. Only the first error of
// a compilation is logged; every later one only keeps it failed.
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "base/Pointers.h"
#include "base/Types.h"
#include "engine/API.h"

namespace Root {
class APINode;
class ScriptNode;
}  // namespace Root

namespace TAV {

class ScriptContext;
class Scripter;

// One value of the expression transcription: its Lua text with what the
// compiler knows of it. An empty text marks the start of a call's arguments
// on the operand stack.
struct TranscriptionOperand {
  String text;
  WeakPtr<Root::APINode> type = {};  // the value's type node; empty when none is known
  int32_t flags = 0;                 // API node flags: pointer, array, static, intrinsic
  WeakPtr<Root::APINode> node = {};  // the API node the text names, if any
};

// An expression text with the mode it was transcribed in.
struct TranscriptionKey {
  String text;
  bool condition = false;
  bool operator==(const TranscriptionKey& other) const = default;
};
struct TranscriptionKeyHash {
  size_t operator()(const TranscriptionKey& key) const { return NameHash()(key.text) * 2 + (key.condition ? 1 : 0); }
};

class TranscriptionContext {
 public:
  TranscriptionContext() = default;
  // A top context for a language and the script context the code runs in.
  TranscriptionContext(int language, ScriptContext* scriptContext)
      : mLanguage(language), mScriptContext(scriptContext) {}
  // A child of `parent`: same language, script context, reporting and
  // scripter; its own node, expression and operand stack.
  explicit TranscriptionContext(TranscriptionContext* parent);
  TranscriptionContext(const TranscriptionContext&) = delete;
  TranscriptionContext& operator=(const TranscriptionContext&) = delete;

  // The context at the end of the parent chain.
  TranscriptionContext& Top();
  // The next number of the compilation for labels and quick locals: 1 first.
  int TakeNumber();

  int32_t mLanguage = 0;
  ScriptContext* mScriptContext = nullptr;
  // Errors at Error when set, else at Warning. Contexts that no script
  // context configures report at Error.
  bool mReportAsError = true;
  bool mReportErrors = true;
  Scripter* mScripter = nullptr;
  TranscriptionContext* mParent = nullptr;
  // Read and written in the top context only.
  bool mCompileFailed = false;
  int32_t mCounter = 0;
  // The script node being transcribed.
  StrongPtr<Root::ScriptNode> mNode;
  // The expression this context transcribes, quoted by its error messages,
  // and its operand stack: each transcribed result stays on top of it.
  String mExpression;
  std::deque<TranscriptionOperand> mOperands;
  // The results already transcribed in the compilation (top context).
  std::unordered_map<TranscriptionKey, TranscriptionOperand, TranscriptionKeyHash> mResults;

 private:
  // The end of the parent chain, found once: a graph's walk makes chains as
  // long as its sequences of nodes.
  TranscriptionContext* mTop = nullptr;
};

// Logs "Transcription Error: " + the message + "\n\nExpression: " + the
// reporting context's expression when it is the compilation's first error
// and errors are reported; marks the compilation failed in any case.
void ReportTranscriptionError(TranscriptionContext& context, const String& message);

// Joins an object and a method it calls (Lua passes the object first).
String CallSeparator(const TranscriptionContext& context);
// Joins an object and a property.
String MemberSeparator(const TranscriptionContext& context);
// Joins a namespace and a name inside it.
String ScopeSeparator(const TranscriptionContext& context);
// A label definition on a line of its own, and a jump to it.
String TranscribeLabel(const TranscriptionContext& context, const String& name);
String TranscribeGoto(const TranscriptionContext& context, const String& name);
// The name as the context's interpreter stores it ("___end" in Lua); the
// name itself without an interpreter.
String EscapeIdentifier(const TranscriptionContext& context, const String& name);

}  // namespace TAV
