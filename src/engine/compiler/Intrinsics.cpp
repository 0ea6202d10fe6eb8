/*
 * Turns calls of API functions flagged intrinsic into Lua text, driven by one table of rows.
 * TranscribeOperation finds the row of a function, checks the operand count and types, picks a
 * type to convert the operands to, fills the row's form or applies its operator, and pushes the
 * text with its result type on the context's operand stack. A compare call whose middle operand
 * names a comparison is redirected to that comparison's own function and goes through the same
 * path again. The steps depend on their order: the count check comes before code that indexes
 * operands directly, and the type check before the conversion.
 */
#include "engine/compiler/Intrinsics.h"

#include <iterator>

#include "engine/compiler/Symbols.h"
#include "model/api/APINode.h"
#include "model/registration/RootHandles.h"

namespace TAV {

namespace {

using Root::APINode;
using NodePtr = StrongPtr<APINode>;

// Negative, so it can't equal a real operand count; TranscribeOperation tests for it before
// comparing counts.
constexpr int kAnyCount = -1;
// Shared by the table's concatenation row and TranscribeConcat, so both write the same text. The
// parentheses keep each operand whole, whatever operators it contains.
constexpr const char* kConcatForm = "($a) .. ($b)";

// How a row is written: a form filled with the converted operand texts, an
// operator application to the parenthesised texts, the conditional
// operator, or nothing (the function is counted but has no form).
enum class Shape { Form, Operator, Conditional, None };
// The type the operands are converted to: a fixed built-in type; the
// common type of the first two; the first operand's own type (double for a
// string); the comparison rule (double or int when the types differ); or
// no conversion (operand texts, function references called).
enum class Target { Int, Double, String, Bool, Common, Own, Compared, Value };
// The result type: the operands' target type, none, int, bool, the class
// of the variant, or an array of the first operand's type.
enum class Result { Target, None, Int, Bool, Variant, Array };
// The test of the operands before the form is written: value types for
// the math functions, a type at all for the comparisons.
enum class Check { None, Math, Typed };

// One intrinsic function and how it is written. The fields are read in steps: count and check
// decide whether the call is accepted, target how the operands are converted, shape and form how
// the text is built, and result which type is pushed with it.
struct OperationRow {
  // The function's cached node handle.
  const NodePtr* function;
  // The exact number of operands, or kAnyCount for the list functions.
  int count;
  Shape shape;
  // For Shape::Form, the template with its placeholders; for Shape::Operator, the bare operator
  // symbol handed to TranscribeLogicOperator. The other two shapes leave it empty and don't read
  // it.
  const char* form;
  Target target;
  // Result::Target reuses the type chosen by target, so a change of a row's target also changes
  // the type that enclosing expressions see.
  Result result;
  Check check;
};

// The rows hold addresses of the handles, not their values, so the table can be constexpr while
// each handle is read at lookup. $a, $b and $c stand for the operands by position, and $* for the
// whole list. Operand order matters in a form such as Clamp's: for value 12, low 0 and high 10,
// math.min(10, 12) gives 10 and math.max(0, 10) gives 10. An intrinsic function without a row ends
// in an error.
constexpr OperationRow kOperations[] = {
    {&Root::g_function_Root_Math_BitNot, 1, Shape::Form, "~($a)", Target::Int, Result::Target, Check::Math},
    {&Root::g_function_Root_Math_Arctangent, 1, Shape::Form, "math.atan($a)", Target::Double, Result::Target,
     Check::Math},
    {&Root::g_function_Root_Math_Cosine, 1, Shape::Form, "math.cos($a)", Target::Double, Result::Target, Check::Math},
    {&Root::g_function_Root_Math_Sine, 1, Shape::Form, "math.sin($a)", Target::Double, Result::Target, Check::Math},
    {&Root::g_function_Root_Math_Tangent, 1, Shape::Form, "math.tan($a)", Target::Double, Result::Target, Check::Math},
    {&Root::g_function_Root_Math_SquareRoot, 1, Shape::Form, "math.sqrt($a)", Target::Double, Result::Target,
     Check::Math},
    {&Root::g_function_Root_Math_Absolute, 1, Shape::Form, "math.abs($a)", Target::Own, Result::Target, Check::Math},
    {&Root::g_function_Root_Math_Divide, 2, Shape::Form, "($a / $b)", Target::Double, Result::Target, Check::Math},
    // Lua's floor division of the floored operands, an integer for integers.
    {&Root::g_function_Root_Math_DivideInt, 2, Shape::Form, "($a // $b)", Target::Int, Result::Target, Check::Math},
    {&Root::g_function_Root_Math_ModulusInt, 2, Shape::Form, "($a % $b)", Target::Int, Result::Target, Check::Math},
    {&Root::g_function_Root_Math_BitAnd, 2, Shape::Form, "($a & $b)", Target::Int, Result::Target, Check::Math},
    {&Root::g_function_Root_Math_BitOr, 2, Shape::Form, "($a | $b)", Target::Int, Result::Target, Check::Math},
    {&Root::g_function_Root_Math_BitXor, 2, Shape::Form, "($a ~ $b)", Target::Int, Result::Target, Check::Math},
    {&Root::g_function_Root_Math_PowerOf, 2, Shape::Form, "($a ^ $b)", Target::Double, Result::Target, Check::Math},
    {&Root::g_function_Root_Math_Modulus, 2, Shape::Form, "math.fmod($a, $b)", Target::Double, Result::Target,
     Check::Math},
    {&Root::g_function_Root_Math_Maximum, 2, Shape::Form, "math.max($a, $b)", Target::Common, Result::Target,
     Check::Math},
    {&Root::g_function_Root_Math_Minimum, 2, Shape::Form, "math.min($a, $b)", Target::Common, Result::Target,
     Check::Math},
    // (value, low, high)
    {&Root::g_function_Root_Math_Clamp, 3, Shape::Form, "math.max($b, math.min($c, $a))", Target::Common,
     Result::Target, Check::Math},
    {&Root::g_function_Root_Math_Add, 2, Shape::Form, "(($a) + ($b))", Target::Common, Result::Target, Check::Math},
    {&Root::g_function_Root_Math_Subtract, 2, Shape::Form, "(($a) - ($b))", Target::Common, Result::Target,
     Check::Math},
    {&Root::g_function_Root_Math_Multiply, 2, Shape::Form, "(($a) * ($b))", Target::Common, Result::Target,
     Check::Math},

    // The name is transcribed and run when the Lua code runs; only an
    // identifier path (letters, digits, underscores, dots) is let through
    // (the parentheses keep assert's message out of the arguments).
    {&Root::g_function_Root_Structure_GetByName, 1, Shape::Form,
     "assert(load(\"return(\" .. Root.Structure.Transcribe(Root.ScriptLanguage.Lua, "
     "(assert(string.match($a, \"^[%w_%.]+$\"), \"Invalid name path.\"))) .. \")\"))()",
     Target::String, Result::Variant, Check::None},
    {&Root::g_function_Root_Structure_Not, 1, Shape::Operator, "!", Target::Int, Result::Bool, Check::None},
    {&Root::g_function_Root_Structure_IIf, 3, Shape::Conditional, "", Target::Value, Result::None, Check::None},
    {&Root::g_function_Root_Structure_Compare, 3, Shape::None, "", Target::Value, Result::None, Check::Typed},
    {&Root::g_function_Root_Structure_Equal, 2, Shape::Operator, "=", Target::Compared, Result::Bool, Check::Typed},
    {&Root::g_function_Root_Structure_NotEqual, 2, Shape::Operator, "!=", Target::Compared, Result::Bool, Check::Typed},
    {&Root::g_function_Root_Structure_LessThan, 2, Shape::Operator, "<", Target::Compared, Result::Bool, Check::Typed},
    {&Root::g_function_Root_Structure_GreaterThan, 2, Shape::Operator, ">", Target::Compared, Result::Bool,
     Check::Typed},
    {&Root::g_function_Root_Structure_LessEqual, 2, Shape::Operator, "<=", Target::Compared, Result::Bool,
     Check::Typed},
    {&Root::g_function_Root_Structure_GreaterEqual, 2, Shape::Operator, ">=", Target::Compared, Result::Bool,
     Check::Typed},
    {&Root::g_function_Root_Structure_And, 2, Shape::Operator, "&&", Target::Bool, Result::Bool, Check::Typed},
    {&Root::g_function_Root_Structure_Or, 2, Shape::Operator, "||", Target::Bool, Result::Bool, Check::Typed},
    {&Root::g_function_Root_Structure_Xor, 2, Shape::Operator, "^^", Target::Bool, Result::Bool, Check::Typed},

    {&Root::g_function_Root_Return, 1, Shape::Form, "return($a)", Target::Value, Result::None, Check::None},
    {&Root::g_function_Root_LoopBreak, 0, Shape::Form, "break", Target::Value, Result::None, Check::None},
    {&Root::g_function_Root_Array_Size, 1, Shape::Form, "#$a", Target::Value, Result::Int, Check::None},
    {&Root::g_function_Root_Array_Make, kAnyCount, Shape::Form, "{$*}", Target::Value, Result::Array, Check::None},
    {&Root::g_function_Root_Array_Merge, kAnyCount, Shape::Form, "_TAV_ARRAY_MERGE($*)", Target::Value, Result::Array,
     Check::None},
    {&Root::g_function_Root_Array_Mid, 3, Shape::Form, "_TAV_ARRAY_MID($*)", Target::Value, Result::Array, Check::None},
    {&Root::g_function_Root_Text_Concatenate, 2, Shape::Form, kConcatForm, Target::String, Result::Target, Check::None},
};

// The functions a constant of Root.Structure.CompareOperation selects, by value.
constexpr const NodePtr* kComparisons[] = {
    &Root::g_function_Root_Structure_Equal,     &Root::g_function_Root_Structure_NotEqual,
    &Root::g_function_Root_Structure_LessThan,  &Root::g_function_Root_Structure_GreaterThan,
    &Root::g_function_Root_Structure_LessEqual, &Root::g_function_Root_Structure_GreaterEqual,
    &Root::g_function_Root_Text_StartsWith,     &Root::g_function_Root_Text_EndsWith,
    &Root::g_function_Root_Text_Contains,
};

// Walks the table in order and returns a pointer into it, which stays valid because the table is
// static. With nullptr the caller falls back to two expected operands and to ClassCheck.
const OperationRow* FindRow(const NodePtr& function) {
  for (const OperationRow& row : kOperations)
    if (Root::Holds(*row.function, function)) return &row;
  return nullptr;
}

// The check a function without a row gets from its class.
Check ClassCheck(const NodePtr& function) {
  // A function without a row can't be written in any case, so this check only decides which error
  // is reported: one about a bad operand, or the one that the function is not supported.
  NodePtr owner = function->m_Parent.lock();
  // Without a parent the name stays empty, matches neither class, and no operand check is made.
  String ownerName = owner ? owner->Func_GetURI() : String();
  if (ownerName == "Root.Math") return Check::Math;
  if (ownerName == "Root.Structure") return Check::Typed;
  return Check::None;
}

// Reports the first of the first two operands that fails the check.
bool CheckOperands(TranscriptionContext& context, Check check, const Array<TranscriptionOperand>& operands) {
  if (check == Check::None) return true;
  const char* kind = check == Check::Math ? "Math" : "Comparison";
  // The size test comes along with the limit of two, so one-operand functions such as BitNot pass
  // through here too.
  for (int i = 0; i < operands.size() && i < 2; ++i) {
    const TranscriptionOperand& operand = operands[i];
    NodePtr type = operand.type.lock();
    // An operand has no type when the call that produced it was pushed with Result::None, for
    // example a conditional. Both kinds of check refuse it.
    if (!type) {
      ReportTranscriptionError(context, String(kind) + " operator used on undefined \"" + operand.text + "\".");
      return false;
    }
    // Strings pass although they are not numbers, because the targets of the math rows turn them
    // into a number: Int and Double directly, Own through StringOrDouble.
    if (check == Check::Math && !type->Get_IsIntrinsic() && !type->Get_IsString()) {
      ReportTranscriptionError(context, "Math operator used on non-intrinsic type \"" + type->m_Name +
                                            "\" returned by \"" + operand.text + "\".");
      return false;
    }
  }
  return true;
}

// Gives null for an index past the end as well as for an operand without a type, so TargetType can
// ask for a second operand of a one-operand function and ResultOf for the first of an empty list.
NodePtr TypeOf(const Array<TranscriptionOperand>& operands, int index) {
  return index < operands.size() ? operands[index].type.lock() : NodePtr();
}

// Arithmetic on strings is done in double; other types, and null, come back unchanged.
NodePtr StringOrDouble(const NodePtr& type) {
  return type && type->Get_IsString() ? BuiltInType(&API::mTypeDouble) : type;
}

// The type the operands are converted to; none leaves their texts as they are.
NodePtr TargetType(Target target, const Array<TranscriptionOperand>& operands) {
  NodePtr a = TypeOf(operands, 0);
  NodePtr b = TypeOf(operands, 1);
  switch (target) {
    case Target::Int:
      return BuiltInType(&API::mTypeInt);
    case Target::Double:
      return BuiltInType(&API::mTypeDouble);
    case Target::String:
      return BuiltInType(&API::mTypeString);
    case Target::Bool:
      return BuiltInType(&API::mTypeBool);
    case Target::Common:
      // Two operands of one type keep it, so int with int stays int, but string with string
      // becomes double. Differing types are left to PromoteTypes.
      return a == b ? StringOrDouble(a) : PromoteTypes(a, b, TypePromotion::Arithmetic);
    case Target::Own:
      return StringOrDouble(a);
    case Target::Compared:
      // Equal types need no conversion; in particular, two strings are compared as strings and not
      // as numbers.
      if (a == b) return {};
      // Float is tested before integer, so int against float compares as double and the int does
      // not force the fraction away. An int against a string reaches the next line and compares as
      // int.
      if ((a && a->Get_IsFloat()) || (b && b->Get_IsFloat())) return BuiltInType(&API::mTypeDouble);
      if ((a && a->Get_IsInteger()) || (b && b->Get_IsInteger())) return BuiltInType(&API::mTypeInt);
      // Neither side is a number, so the texts are compared as they stand.
      return {};
    case Target::Value:
      return {};
  }
  return {};
}

// Pairs the finished text with the type the enclosing expression will work with. The target may be
// null, and the result then has no type.
TranscriptionOperand ResultOf(const OperationRow& row, const String& text, const NodePtr& target,
                              const Array<TranscriptionOperand>& operands) {
  switch (row.result) {
    case Result::Target:
      return {text, target};
    case Result::None:
      return {text};
    case Result::Int:
      return {text, BuiltInType(&API::mTypeInt)};
    case Result::Bool:
      return {text, BuiltInType(&API::mTypeBool)};
    case Result::Variant:
      return {text, VariantClass()};
    case Result::Array: {
      // The first operand alone sets the element type. An empty list, or a first operand without a
      // type, gives an array of the variant class.
      NodePtr element = TypeOf(operands, 0);
      return {text, element ? element : VariantClass(), kOperandArray};
    }
  }
  return {text};
}

// Compare with a constant of Root.Structure.CompareOperation in the middle
// is the comparison the constant names; false when it names none.
bool TranscribeCompare(TranscriptionContext& context, const Array<TranscriptionOperand>& operands, bool& answer) {
  // Relies on the count check in TranscribeOperation: operands 1 and 2 are indexed without a test
  // here. The return value says whether the call was dealt with, while answer carries the outcome,
  // so a failed comparison is not mistaken for one that was never recognised.
  NodePtr operation = TypeOf(operands, 1);
  const NodePtr& constants = Root::g_enum_Root_Structure_CompareOperation;
  // The text must be known to convert before it is converted below. When it doesn't, the caller
  // goes on to the Compare row, whose Shape::None ends in the unsupported error.
  if (!operation || !operation->Get_IsInteger() || !constants ||
      !constants->Func_CanConvertConstantString(operands[1].text))
    return false;
  int value = constants->Func_ConvertConstantString(operands[1].text);
  // The value is used as an index, so the order of kComparisons must follow the enum's values;
  // with nine entries, 0 to 8 are accepted.
  if (value < 0 || value >= static_cast<int>(std::size(kComparisons))) return false;
  const NodePtr& comparison = *kComparisons[value];
  // TranscribeOperation returns false for a null function without reporting anything, so the unset
  // handle is reported here by its name.
  if (!comparison) {
    ReportTranscriptionError(context, String("Operator not found: ") + Root::HandleName(comparison));
    answer = false;
    return true;
  }
  // Drops the constant and starts over with two operands: (x, 2, y) becomes LessThan(x, y). The
  // inner call pushes the result, so the outer one must not push again.
  answer = TranscribeOperation(context, comparison, {operands[0], operands[2]});
  return true;
}

}  // namespace

// Works on finished texts and does no type conversion; callers pass operands already in the form
// they want joined.
String TranscribeConcat(TranscriptionContext&, const String& a, const String& b) {
  return FillForm(kConcatForm, {a, b});
}

bool TranscribeOperation(TranscriptionContext& context, const StrongPtr<APINode>& function,
                         const Array<TranscriptionOperand>& operands) {
  // The one false return without a report: it tells the caller to write an ordinary call.
  if (!function || !function->Has(Root::Enum_APINodeFlags::E_intrinsic)) return false;
  const OperationRow* row = FindRow(function);
  // A function without a row is assumed to be binary, so a wrong count is reported before the lack
  // of a row.
  int expected = row ? row->count : 2;
  if (expected != kAnyCount && expected != operands.size()) {
    ReportTranscriptionError(context, "Operation required \"" + std::to_string(expected) + "\" but received \"" +
                                          std::to_string(operands.size()) + "\" instead.");
    return false;
  }
  bool answer = false;
  // Must come before the shape test, since the Compare row has no form of its own and would be
  // refused there.
  if (Root::Holds(Root::g_function_Root_Structure_Compare, function) && TranscribeCompare(context, operands, answer))
    return answer;

  if (!CheckOperands(context, row ? row->check : ClassCheck(function), operands)) return false;
  if (!row || row->shape == Shape::None) {
    ReportTranscriptionError(context, "Intrinsic function not supported: " + function->Func_GetURI());
    return false;
  }
  // Handled before the conversion because the three operands go to TranscribeTernary whole, with
  // their types, and not as converted texts.
  if (row->shape == Shape::Conditional) {
    context.mOperands.push_back(TranscribeTernary(context, operands[0], operands[1], operands[2]));
    return true;
  }
  // One target serves all operands. When it is null, TranscribeToNumber still runs for each
  // operand.
  NodePtr target = TargetType(row->target, operands);
  Array<String> texts;
  for (const TranscriptionOperand& operand : operands) texts.push_back(TranscribeToNumber(context, operand, target));
  String text;
  if (row->shape == Shape::Form) {
    text = FillForm(row->form, texts);
  } else {
    String a = "(" + texts[0] + ")";
    // A one-operand operator such as Not passes an empty second text, not an empty pair of
    // parentheses.
    String b = texts.size() > 1 ? "(" + texts[1] + ")" : String();
    text = TranscribeLogicOperator(context, row->form, a, b, String());
  }
  // The push is the last step, after the error returns above, so a refused call leaves no result
  // of its own on the stack.
  context.mOperands.push_back(ResultOf(*row, text, target, operands));
  return true;
}

}  // namespace TAV
