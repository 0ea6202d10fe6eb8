#pragma once
// What the expression transcription knows of names and values: the meaning
// of a name in the running script context, the check that operands are
// values, an operand's text used as a value, conversions to a target type,
// and the Lua form of one operator application. Booleans are the Lua
// integers 0 and 1 throughout: comparisons and logic give 0 or 1, and a
// condition holds when it is not 0.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "engine/compiler/Context.h"

namespace Root {
class APINode;
}

namespace TAV {

// API node flags the operands carry.
constexpr int32_t kOperandIntrinsic = 0x1;
constexpr int32_t kOperandPointer = 0x100;
constexpr int32_t kOperandArray = 0x800;
constexpr int32_t kOperandStatic = 0x1000;

// The element at the index, or an empty value outside the list.
template <class T> T ElementOrDefault(const Array<T>& list, int index) {
  return index >= 0 && index < list.size() ? list[index] : T();
}

// The operand a name stands for (its text is the name): a node of the
// script's own API, a script variable, "this", "null", a parameter of the
// running function, a member of the running object's class, or a node of
// the registry, the first that matches. A name nothing defines gives an
// operand with neither type nor node.
TranscriptionOperand ResolveSymbol(TranscriptionContext& context, const String& name);
// Reports every operand that is not a value (undefined, secret, or a type
// where a value is expected). A node is a value where `function` takes a
// node at that position.
void ResolveIdentifier(TranscriptionContext& context, const Array<TranscriptionOperand>& operands,
                       const StrongPtr<Root::APINode>& function);
// The operand's text as a value: a function reference becomes a call.
String TranscribeOperand(TranscriptionContext& context, const TranscriptionOperand& operand);
// The operand's value text converted to the target type (none: unchanged).
String TranscribeToNumber(TranscriptionContext& context, const TranscriptionOperand& operand,
                          const StrongPtr<Root::APINode>& target);
// The Lua text of one operator application; b and c are empty for
// one-operand operators, c is used by "?" only.
String TranscribeLogicOperator(TranscriptionContext& context, const String& op, const String& a, const String& b,
                               const String& c);
// condition ? yes : no, both values converted to their common type; the
// result keeps the type and flags of `yes`.
TranscriptionOperand TranscribeTernary(TranscriptionContext& context, const TranscriptionOperand& condition,
                                       const TranscriptionOperand& yes, const TranscriptionOperand& no);

// A Lua form with its operand texts filled in: $a, $b and $c are the first
// three texts, $* all of them joined with ", ".
String FillForm(const char* form, const Array<String>& texts);

// The built-in type nodes of the registry and the class of the variant;
// empty while there is no registry.
StrongPtr<Root::APINode> BuiltInType(StrongPtr<Root::APINode> API::*handle);
StrongPtr<Root::APINode> VariantClass();

// The common type of two different value types, int when no rule applies.
// Arithmetic: a float, double or string makes double, else a Long makes
// Long. Conditional: a string makes String, else a float or double makes
// double, else a Long makes Long.
enum class TypePromotion { Arithmetic, Conditional };
StrongPtr<Root::APINode> PromoteTypes(const StrongPtr<Root::APINode>& a, const StrongPtr<Root::APINode>& b,
                                      TypePromotion rules);

}  // namespace TAV
