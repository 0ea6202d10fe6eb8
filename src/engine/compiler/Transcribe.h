#pragma once
// The compile entries of the script host. Until graph and expression
// transcription exist, a script already in the target language compiles to
// its own code, and everything else to the empty text, which runs nothing.
#include "base/Pointers.h"
#include "base/Types.h"
#include "engine/compiler/Context.h"

namespace Root {
class Script;
}

namespace TAV {

class ScriptContext;

// The script's text in the language: its Code when it is written in it.
String TranscribeScript(ScriptContext* context, StrongPtr<Root::Script> script, int language, bool keepOnError);
// The Lua text of an expression (as a condition when `condition` is set).
String TranscribeExpression(TranscriptionContext& context, const String& text, bool condition);

}  // namespace TAV
