#pragma once
// The intrinsic operations: calls of API functions that carry the flag
// intrinsic are not made through their bindings but written as a Lua
// operator, a Lua library call or one of the Lua helpers the scripter
// defines ("+" is a call of Root.Math.Add written as "((a) + (b))").
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "engine/compiler/Context.h"

namespace Root {
class APINode;
}

namespace TAV {

// Writes the call of `function` with the operands (in call order) as its
// Lua form and pushes the result {text, type, flags} on the context's
// operand stack. False, with nothing pushed, when the function is not
// intrinsic (the caller then writes an ordinary call) or after a reported
// error.
bool TranscribeOperation(TranscriptionContext& context, const StrongPtr<Root::APINode>& function,
                         const Array<TranscriptionOperand>& operands);
// "(" + a + ") .. (" + b + ")".
String TranscribeConcat(TranscriptionContext& context, const String& a, const String& b);

}  // namespace TAV
