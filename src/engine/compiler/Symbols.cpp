/*
 * Gives names in an expression their meaning and writes operands, conversions and operators as Lua
 * text. ResolveSymbol turns a name into an operand with a type, flags and node as far as they are
 * known, and ResolveIdentifier later reports the operands that cannot stand as values. The
 * Transcribe functions build text by filling forms from constant tables, where the first fitting
 * row decides, so row order matters. Truth values are kept as the numbers 1 and 0 throughout,
 * because Lua treats 0 as true and a bare test would not work.
 */
#include "engine/compiler/Symbols.h"

#include <span>

#include "base/Abstract.h"
#include "base/Strings.h"
#include "base/Variant.h"
#include "engine/lua/ScriptContext.h"
#include "model/api/APINode.h"
#include "model/script/Script.h"

namespace TAV {

namespace {

using Root::APINode;
using Kind = Root::Enum_APINodeType;
using NodePtr = StrongPtr<APINode>;

TranscriptionOperand NodeOperand(const String& name, const NodePtr& node) {
  return {name, node->Get_Type(), static_cast<int32_t>(node->m_Flags), node};
}

// The node or the first node of its subtree, in pre-order, with that name.
NodePtr FindInSubtree(const NodePtr& node, const String& name) {
  // A node is tested before its children, and one child's whole subtree before the next child, so
  // among equal names the first in that order wins.
  if (!node) return {};
  if (node->m_Name == name) return node;
  for (const NodePtr& child : node->m_Children)
    if (NodePtr found = FindInSubtree(child, name)) return found;
  return {};
}

// Looks at direct children only and needs a node that is not null; null children are skipped.
NodePtr ChildNamed(const NodePtr& node, const String& name) {
  for (const NodePtr& child : node->m_Children)
    if (child && child->m_Name == name) return child;
  return {};
}

// The operators with a Lua form of their own.
constexpr std::pair<const char*, const char*> kOperatorForms[] = {
    {"=", "(($a == $b) and 1 or 0)"},
    {"!=", "(($a ~= $b) and 1 or 0)"},
    {"<", "(($a < $b) and 1 or 0)"},
    {">", "(($a > $b) and 1 or 0)"},
    {"<=", "(($a <= $b) and 1 or 0)"},
    {">=", "(($a >= $b) and 1 or 0)"},
    {"&&", "(($a ~= 0 and $b ~= 0) and 1 or 0)"},
    {"||", "(($a ~= 0 or $b ~= 0) and 1 or 0)"},
    {"^^", "((($a ~= 0) == not ($b ~= 0)) and 1 or 0)"},
    {"!", "((not ($a ~= 0)) and 1 or 0)"},
    {"~", "~($a)"},
    {"^", "($a ~ $b)"},
    {"?", "(($a ~= 0) and $b or $c)"},
};

// The null check is needed because VariantClass() may itself be null, and two null handles would
// compare equal.
bool IsVariantType(const NodePtr& type) { return type && type == VariantClass(); }
bool IsFloatType(const NodePtr& type) { return type && type->Get_IsFloat(); }
bool IsStringType(const NodePtr& type) { return type && type->Get_IsString(); }
// Accepts whatever is not intrinsic, so the conversion table has to test for variants and strings
// before it.
bool IsObjectType(const NodePtr& type) { return type && !type->Get_IsIntrinsic(); }

// Conversions of a source type to an integer or a floating-point target;
// the first row that fits wraps the text, none leaves it as it is.
struct Conversion {
  bool integerTarget;
  // These tests answer false for null, so a source without a known type matches no row and its
  // text stays unchanged.
  bool (*source)(const NodePtr&);
  const char* form;
};
// For an integer target the object row comes last because its test is the broadest. There is no
// row for integer sources, nor for a float source with a float target: such text needs no
// wrapping.
constexpr Conversion kConversions[] = {
    {true, IsVariantType, "math.floor(_TAV_TONUMBER($a))"},
    {true, IsFloatType, "math.floor($a)"},
    {true, IsStringType, "math.floor(tonumber($a))"},
    // PointerValid gives 0 or 1, and 0 is true in Lua: compare, do not test.
    {true, IsObjectType, "((Root.Structure.PointerValid($a) ~= 0) and 1 or 0)"},
    {false, IsVariantType, "_TAV_TONUMBER($a)"},
    {false, IsStringType, "tonumber($a)"},
};

// Compares identity with the one built-in long node, unlike the two tests below, which ask the
// type for a property.
bool IsLongNode(const APINode& type) { return &type == BuiltInType(&API::mTypeLong).Ptr(); }
bool IsFloatNode(const APINode& type) { return type.Get_IsFloat(); }
bool IsStringNode(const APINode& type) { return type.Get_IsString(); }

// The common type of two different value types: the first row one of them
// fits gives it; int when none does.
struct PromotionRow {
  bool (*either)(const APINode&);
  // A member pointer rather than a node, so the table can be constant while the node is read from
  // gAPI at the time of the call.
  NodePtr API::*result;
};
constexpr PromotionRow kArithmeticPromotions[] = {
    {IsFloatNode, &API::mTypeDouble},
    {IsStringNode, &API::mTypeDouble},
    {IsLongNode, &API::mTypeLong},
};
// Strings come first here: an int and a string give string, where the arithmetic table gives
// double.
constexpr PromotionRow kConditionalPromotions[] = {
    {IsStringNode, &API::mTypeString},
    {IsFloatNode, &API::mTypeDouble},
    {IsLongNode, &API::mTypeLong},
};

bool IsPlainValueType(const NodePtr& type) { return type->Get_IsIntrinsic() || type->Get_IsString(); }

}  // namespace

// Replaces $a, $b and $c with the first three texts and $* with all of them, separated by commas.
// Any other $ is copied, also one at the very end. Inserted text is not scanned again, so a $a
// inside an operand survives. For example, "math.floor($a)" with x gives math.floor(x).
String FillForm(const char* form, const Array<String>& texts) {
  String text;
  for (const char* p = form; *p; ++p) {
    if (*p != '$' || !p[1]) {
      text += *p;
    } else if (p[1] == '*') {
      text += Join(texts, ", ");
      ++p;
    } else if (p[1] >= 'a' && p[1] <= 'c') {
      text += ElementOrDefault(texts, p[1] - 'a');
      ++p;
    } else {
      text += *p;
    }
  }
  return text;
}

StrongPtr<APINode> BuiltInType(StrongPtr<APINode> API::*handle) { return gAPI ? gAPI->*handle : NodePtr(); }

StrongPtr<APINode> VariantClass() { return Root::Variant::sType.lock(); }

StrongPtr<APINode> PromoteTypes(const StrongPtr<APINode>& a, const StrongPtr<APINode>& b, TypePromotion rules) {
  std::span<const PromotionRow> rows(kArithmeticPromotions);
  if (rules == TypePromotion::Conditional) rows = kConditionalPromotions;
  // Each row is tried on both types before the next row, so the order of a and b does not matter:
  // int with long and long with int both give long. Null types are skipped.
  for (const PromotionRow& row : rows)
    if ((a && row.either(*a)) || (b && row.either(*b))) return BuiltInType(row.result);
  return BuiltInType(&API::mTypeInt);
}

// The order of the lookups is the scoping rule, and the first hit hides the rest: the script's own
// nodes, its variables, the special names, the function's parameters, the class members, then the
// global API. Without a running script context only "null" and the API are consulted.
TranscriptionOperand ResolveSymbol(TranscriptionContext& context, const String& name) {
  ScriptContext* running = context.mScriptContext;
  if (running && running->mScript) {
    const StrongPtr<Root::Script>& script = running->mScript;
    if (NodePtr node = FindInSubtree(script->m_API, name)) return NodeOperand(name, node);
    auto variable = script->m_Variables.mValues.find(name);
    if (variable != script->m_Variables.mValues.end())
      return {name, variable->second.Get_Type(), static_cast<int32_t>(variable->second.Get_Flags()), {}};
  }
  if (running && name == "this") {
    // The live object's type is preferred; without one, the parent of a function with an instance
    // parameter serves. If neither applies, the name goes on to the later lookups.
    if (running->mThis) return {name, running->mThis->GetType(false), 0, {}};
    if (running->mFunction && running->mFunction->Get_HasInstanceParameter())
      return {name, running->mFunction->m_Parent, 0, {}};
  }
  if (name == "null") return {name, Abstract::sType, kOperandPointer, {}};
  if (running && running->mFunction) {
    const NodePtr& function = running->mFunction;
    if (function->Is(Kind::E_property) && name == "Value" && running->mLocals.mValues.count("Value"))
      return {name, function->Get_Type(), 0, {}};
    if (function->Is(Kind::E_event) && name == "owner" && running->mClassNode)
      return {name, running->mClassNode, 0, {}};
    if (NodePtr parameter = ChildNamed(function, name)) return NodeOperand(name, parameter);
  }
  if (running && running->mClassNode) {
    if (NodePtr member = ChildNamed(running->mClassNode, name)) return NodeOperand(name, member);
  }
  if (NodePtr node = gAPI ? gAPI->Find(name) : NodePtr()) {
    if (node->Is(Kind::E_property) || node->Is(Kind::E_function)) return NodeOperand(name, node);
    // Other nodes are returned without a type, which is how ResolveIdentifier recognises a name
    // that does not stand for a value.
    return {name, {}, 0, node};
  }
  // Neither type nor node: an unknown name, left for ResolveIdentifier to report.
  return {name};
}

// Operand i is matched with child i of the function, so the operands must be in parameter order.
// Reporting does not stop the loop; one call can report several operands.
void ResolveIdentifier(TranscriptionContext& context, const Array<TranscriptionOperand>& operands,
                       const StrongPtr<APINode>& function) {
  constexpr auto kSecret = Root::Enum_APINodeVisibility::E_secret;
  for (int i = 0; i < operands.size(); ++i) {
    const TranscriptionOperand& operand = operands[i];
    if (NodePtr type = operand.type.lock()) {
      // A secret type gets the same message as an unknown name.
      if (type->m_Visibility == kSecret)
        ReportTranscriptionError(context, "Identifier \"" + operand.text + "\" not defined.");
      continue;
    }
    NodePtr node = operand.node.lock();
    if (!node || node->m_Visibility == kSecret) {
      ReportTranscriptionError(context, "Identifier \"" + operand.text + "\" not defined.");
      continue;
    }
    // Without a function there is no parameter to compare with, and a node without a type passes.
    if (!function) continue;
    // A parameter that takes an API node takes the node itself.
    NodePtr parameter = ElementOrDefault(function->m_Children, i);
    NodePtr parameterType = parameter ? parameter->Get_Type().lock() : NodePtr();
    if (parameterType && parameterType == APINode::sType.lock()) continue;
    ReportTranscriptionError(context,
                             "Identifier \"" + operand.text + "\" specifies a type and not a variable or expression.");
  }
}

// A function or event named without a call is called with empty parentheses: f becomes f(). If it
// has children the error is reported, but text is still returned so that the caller can go on.
String TranscribeOperand(TranscriptionContext& context, const TranscriptionOperand& operand) {
  NodePtr node = operand.node.lock();
  if (!node || !(node->Is(Kind::E_function) || node->Is(Kind::E_event))) return operand.text;
  if (node->m_Children.size() > 0) ReportTranscriptionError(context, "Function used without arguments.");
  return operand.text + "()";
}

String TranscribeToNumber(TranscriptionContext& context, const TranscriptionOperand& operand,
                          const StrongPtr<APINode>& target) {
  String text = TranscribeOperand(context, operand);
  if (!target || !operand.type.DiffersFrom(target.Ptr())) return text;
  // Bool is kept out of the integer targets, so a float x stays x for bool but becomes
  // math.floor(x) for int.
  bool integerTarget = target->Get_IsInteger() && target != BuiltInType(&API::mTypeBool);
  if (!integerTarget && !target->Get_IsFloat()) return text;
  NodePtr source = operand.type.lock();
  for (const Conversion& row : kConversions)
    if (row.integerTarget == integerTarget && row.source(source)) return FillForm(row.form, {text});
  return text;
}

String TranscribeLogicOperator(TranscriptionContext&, const String& op, const String& a, const String& b,
                               const String& c) {
  for (const auto& [name, form] : kOperatorForms)
    if (op == name) return FillForm(form, {a, b, c});
  // An empty b marks a one-operand operator: "-" with x gives (-(x)), and "+" with x and y gives
  // (x + y).
  return b.empty() ? "(" + op + "(" + a + "))" : "(" + a + " " + op + " " + b + ")";
}

// Two different plain value types are promoted; otherwise the type of the yes branch is used, or
// that of the no branch when yes has none. With an int yes and an object o as no, the target is
// int and o becomes ((Root.Structure.PointerValid(o) ~= 0) and 1 or 0).
TranscriptionOperand TranscribeTernary(TranscriptionContext& context, const TranscriptionOperand& condition,
                                       const TranscriptionOperand& yes, const TranscriptionOperand& no) {
  NodePtr yesType = yes.type.lock();
  NodePtr noType = no.type.lock();
  NodePtr common;
  if (yesType == noType || !yesType || !noType || !IsPlainValueType(yesType) || !IsPlainValueType(noType)) {
    common = yesType ? yesType : noType;
  } else {
    common = PromoteTypes(yesType, noType, TypePromotion::Conditional);
  }
  // The bool target leaves the condition's text unconverted but still turns a bare function name
  // into a call; the "?" form itself compares it with 0.
  String text =
      TranscribeLogicOperator(context, "?", TranscribeToNumber(context, condition, BuiltInType(&API::mTypeBool)),
                              TranscribeToNumber(context, yes, common), TranscribeToNumber(context, no, common));
  return {text, yes.type, yes.flags, {}};
}

}  // namespace TAV
