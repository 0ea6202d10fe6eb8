// Script-node graph transcription: a Flow script is walked from its first
// node; each node's entries spell a call path in the expression language,
// its connections lead to the nodes after it. Each node is written once;
// branch and loop bodies nest one tab deeper; a node reached again is
// reached by a goto to the label written where it was first placed.
#include "engine/compiler/Transcribe.h"

#include <cstdlib>
#include <optional>

#include "base/Log.h"
#include "base/Strings.h"
#include "base/Variant.h"
#include "engine/API.h"
#include "engine/compiler/Symbols.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "model/api/APINode.h"
#include "model/array/RootArray.h"
#include "model/registration/RootHandles.h"
#include "model/script/Script.h"
#include "model/script/ScriptNode.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"

namespace TAV {

namespace {

using Root::APINode;
using Root::ScriptNode;
using Kind = Root::Enum_APINodeType;
using NodePtr = StrongPtr<APINode>;
using GraphPtr = StrongPtr<ScriptNode>;

// The eleven array accessor bits of the generated flags.
constexpr uint32_t kArrayAccessors = 0xffe00;
constexpr uint32_t kBranchesFlag = static_cast<uint32_t>(Root::Enum_APINodeFlags::E_branches);

// Nodes whose entries add nothing to a path: markers, comments and the
// nodes whose form the walk writes itself. `body` marks the loops and the
// sub-script, whose form holds the walk of their child nodes.
struct SilentNode {
  // The node's cached handle.
  const NodePtr* node;
  bool body;
};
constexpr SilentNode kSilentNodes[] = {
    {&Root::g_function_Root_Start, false},
    {&Root::g_function_Root_Comment, false},
    {&Root::g_function_Root_Value_Branch, false},
    {&Root::g_function_Root_SubScript, true},
    {&Root::g_function_Root_LoopRepeat, true},
    {&Root::g_function_Root_LoopNumeric, true},
    {&Root::g_function_Root_LoopInfinite, true},
    {&Root::g_function_Root_LoopWhile, true},
    {&Root::g_function_Root_LoopUntil, true},
    {&Root::g_function_Root_LoopArray, true},
    {&Root::g_function_Root_LoopArrayReverse, true},
    {&Root::g_function_Root_BranchSwitch, false},
    {&Root::g_function_Root_BranchDifference, false},
    {&Root::g_function_Root_BranchRange, false},
};

const SilentNode* FindSilent(const NodePtr& api) {
  for (const SilentNode& node : kSilentNodes)
    if (Root::Holds(*node.node, api)) return &node;
  return nullptr;
}
bool IsSilent(const NodePtr& api) { return FindSilent(api) != nullptr; }
bool IsLoop(const NodePtr& api) {
  const SilentNode* node = FindSilent(api);
  return node && node->body;
}

// Nested bodies deeper than any script needs end the compilation.
constexpr int kMaxNesting = 200;
int gDepth = 0;

// GCC 12 takes "text" + String&& for an overlapping or oversized copy (false -Wrestrict and -Wstringop-overflow).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
String Label(const ScriptNode& node) { return "g" + std::to_string(node.m_Goto); }
#pragma GCC diagnostic pop

// The target of connection `index`, read by position: a missing connection
// is reported by the array and counts as none.
GraphPtr TargetAt(ScriptNode& node, int index) { return node.m_Connections.at(index).m_Node.lock(); }

bool BelongsToArrays(const NodePtr& function) {
  NodePtr arrays = Root::ArrayValue::sType.lock();
  return arrays && function->m_Parent.lock() == arrays;
}

// The expression-language text that a node's entries spell; `last` becomes
// the API node of the last entry and `arguments` its argument texts.
String BuildPath(TranscriptionContext& context, ScriptNode& node, NodePtr& last, Array<String>& arguments) {
  String path;
  for (int i = 0; i < node.m_Entries.size(); ++i) {
    Root::ScriptNodeEntry& entry = node.m_Entries[i];
    NodePtr api = entry.Get_NodeObject().lock();
    last = api;
    arguments = entry.m_Arguments;
    if (!api) continue;
    if (IsSilent(api)) continue;
    String uri = api->Func_GetURI();
    if (Root::Holds(Root::g_function_Root_Identifier, api)) {
      path += (path.empty() ? "" : ".") + entry.m_Arguments.at(0);
    } else if (Root::Holds(Root::g_function_Root_Value_Set, api)) {
      NodePtr type = entry.Get_OverrideType().lock();
      int32_t flags = entry.m_OverrideFlags;
      TranscriptionOperand target = ResolveSymbol(context, path);
      if (NodePtr resolved = target.type.lock()) {
        type = resolved;
        flags = target.flags;
      }
      path += " = " + TranscribeArguments(context, api, {entry.m_Arguments.at(0)}, type, flags);
    } else if (api->Is(Kind::E_function) || api->Is(Kind::E_event)) {
      path += path.empty() ? uri + "(" : "." + api->m_Name + "(";
      NodePtr overrideType;
      int32_t overrideFlags = 0;
      if (BelongsToArrays(api)) {
        overrideType = entry.Get_OverrideType().lock();
        overrideFlags = entry.m_OverrideFlags & ~kOperandArray;
      }
      Array<String> texts;
      const int parameters = api->m_Children.size();
      for (int k = 0; k < parameters; ++k)
        texts.push_back(k < entry.m_Arguments.size() ? entry.m_Arguments[k] : TranscribeLiteral(api->m_Children[k]));
      path += TranscribeArguments(context, api, texts, overrideType, overrideFlags) + ")";
    } else if (api->Is(Kind::E_property)) {
      NodePtr next = i + 1 < node.m_Entries.size() ? node.m_Entries[i + 1].Get_NodeObject().lock() : NodePtr();
      // The accessor function that follows names the array property itself.
      if (next && (static_cast<uint32_t>(next->m_GeneratedFlags) & kArrayAccessors)) continue;
      path += (path.empty() ? "" : ".") + api->m_Name;
    } else if (api->Is(Kind::E_unresolved)) {
      Log(0, Level::Warning, "Unresolved script node: " + api->m_Name);
    }
  }
  return path;
}

// The walk of one node, with the texts of its forms.
class NodeWalk {
 public:
  // `child` is the context the nodes reached from this one are walked with.
  NodeWalk(TranscriptionContext& context, TranscriptionContext& child, ScriptNode& node, const String& indent)
      : mContext(context), mChild(child), mNode(node), mIndent(indent), mInner(indent + "\t") {}

  // The node's form; for statements, loops and sub-scripts `next` becomes
  // the node that follows (walked by the caller with the child context at
  // the same indent).
  String Write(GraphPtr& next) {
    mPath = BuildPath(mContext, mNode, mLast, mArguments);
    NodePtr type = mLast ? mLast->Get_Type().lock() : NodePtr();
    bool function = mLast && mLast->Is(Kind::E_function);
    if (function && type && type == BuiltInType(&API::mTypeBool) && (mNode.m_Connections.size() == 2 || mNode.m_Wait))
      return mNode.m_Wait ? Waiting() : Condition();
    if (function && type && type == BuiltInType(&API::mTypeInt) &&
        ((static_cast<uint32_t>(mLast->m_Flags) & kBranchesFlag) ||
         (mLast->m_BranchesScript && mLast->m_BranchesScript->Func_Valid())))
      return Numbered();
    if (Is(Root::g_function_Root_BranchDifference)) return Difference();
    if (Is(Root::g_function_Root_BranchRange)) return Range();
    if (Is(Root::g_function_Root_BranchSwitch)) return Switch();
    String text = Loop();
    if (text.empty() && !IsLoop(mLast)) {
      String statement = TranscribeExpression(mContext, mPath, false);
      if (!statement.empty()) text = mIndent + statement + ";\n";
    }
    if (!mNode.m_Connections.empty()) next = mNode.m_Connections[0].m_Node.lock();
    return text;
  }

 private:
  String Walk(const GraphPtr& target, const String& indent) { return TranscribeNodes(target, mChild, indent); }
  String Walk(const GraphPtr& target) { return Walk(target, mInner); }
  // Whether the node's last entry names the node of that handle.
  bool Is(const NodePtr& handle) const { return Root::Holds(handle, mLast); }
  String Argument(int index) { return mArguments.at(index); }
  String Part(int part, const String& condition, const String& body) {
    return TranscribeIf(mContext, mIndent, part, condition, body);
  }

  String Condition() {
    String yes = Walk(TargetAt(mNode, 0));
    String text = Part(0, mPath, yes);
    if (GraphPtr no = TargetAt(mNode, 1)) text += Part(2, "", Walk(no));
    return text + Part(3, "", "");
  }

  // Tests the condition again after each zero delay until it holds.
  String Waiting() {
    String text = TranscribeWhile(mContext, "!(" + mPath + ")", mIndent, mIndent + "\tRoot.Delay(Root.Time(0));\n");
    return text + Walk(TargetAt(mNode, 0), mIndent);
  }

  String Numbered() {
    String local;
    String text = DeduceQuickLocal(mContext, local, BuiltInType(&API::mTypeInt), mPath, mIndent);
    const int count = mNode.m_Connections.size();
    for (int k = 0; k < count; ++k) {
      String body = Walk(mNode.m_Connections[k].m_Node.lock());
      text += Part(k == 0 ? 0 : 1, local + " = " + std::to_string(k), body);
    }
    if (count > 0) text += Part(3, "", "");
    return text;
  }

  String Difference() {
    String condition = "Math.Absolute((" + Argument(0) + ") - (" + Argument(1) + ")) <= (" + Argument(2) + ")";
    String yes = Walk(TargetAt(mNode, 0));
    String text = Part(0, condition, yes);
    if (GraphPtr no = TargetAt(mNode, 1)) text += Part(2, "", Walk(no));
    return text + Part(3, "", "");
  }

  String Range() {
    String value, low, high;
    String text = DeduceQuickLocal(mContext, value, {}, Argument(0), mIndent);
    text += DeduceQuickLocal(mContext, low, {}, Argument(1), mIndent);
    text += DeduceQuickLocal(mContext, high, {}, Argument(2), mIndent);
    const String conditions[] = {value + " < " + low, low + " <= " + value + " && " + value + " <= " + high,
                                 value + " > " + high};
    bool written = false;
    for (int k = 0; k < 3; ++k) {
      GraphPtr target = TargetAt(mNode, k);
      if (!target) continue;
      String body = Walk(target);
      text += Part(written ? 1 : 0, conditions[k], body);
      written = true;
    }
    if (written) text += Part(3, "", "");
    return text;
  }

  String Switch() {
    String local;
    String text = DeduceQuickLocal(mContext, local, {}, Argument(0), mIndent);
    Array<String> cases = SplitArguments(Root::Text::Func_CutPortionSides(Argument(1), "{", "}"));
    const int count = mNode.m_Connections.size();
    // A lone default branch has no test to be the "else" of ("else" cannot
    // open a chain): its nodes simply follow.
    if (count == 1) return text + Walk(mNode.m_Connections[0].m_Node.lock(), mIndent);
    for (int k = 0; k < count; ++k) {
      String body = Walk(mNode.m_Connections[k].m_Node.lock());
      if (k == count - 1) {
        text += Part(2, "", body);
      } else {
        TranscriptionContext caseContext(&mContext);
        String value = TranscribeExpression(caseContext, ElementOrDefault(cases, k), true);
        text += Part(k == 0 ? 0 : 1, local + " = " + value, body);
      }
    }
    if (count > 0) text += Part(3, "", "");
    return text;
  }

  String Statement(const String& text) { return mInner + TranscribeExpression(mContext, text, false) + "\n"; }

  // The loops and the sub-script; "" for any other node and for a loop
  // without body node.
  String Loop() {
    if (!IsLoop(mLast) || mNode.m_Nodes.empty()) return String();
    GraphPtr first = mNode.m_Nodes[0];
    if (Is(Root::g_function_Root_SubScript)) return Walk(first, mIndent);
    if (Is(Root::g_function_Root_LoopRepeat)) {
      String counter;
      String text = DeduceQuickLocal(mContext, counter, BuiltInType(&API::mTypeInt), "0", mIndent);
      String body = Walk(first);
      body += Statement(counter + " = " + counter + " + 1");
      return text + TranscribeWhile(mContext, counter + " < " + Argument(0), mIndent, body);
    }
    if (Is(Root::g_function_Root_LoopArray) || Is(Root::g_function_Root_LoopArrayReverse)) {
      bool forward = Is(Root::g_function_Root_LoopArray);
      String element = Argument(0), array = Argument(1);
      String counter;
      String start = forward ? String("0") : "Root.Array.Size(" + array + ") - 1";
      String text = DeduceQuickLocal(mContext, counter, BuiltInType(&API::mTypeInt), start, mIndent);
      String body = Statement(element + " = " + array + "(" + counter + ")");
      body += Walk(first);
      body += Statement(counter + " = " + counter + (forward ? " + 1" : " - 1"));
      String condition = forward ? counter + " < Root.Array.Size(" + array + ")" : counter + " >= 0";
      return text + TranscribeWhile(mContext, condition, mIndent, body);
    }
    if (Is(Root::g_function_Root_LoopNumeric)) {
      String variable = Argument(0), start = Argument(1), end = Argument(2), step = Argument(3);
      String text = mIndent + TranscribeExpression(mContext, variable + " = " + start, false) + "\n";
      double stepValue = std::strtod(step.c_str(), nullptr);
      String condition = stepValue > 0   ? variable + " <= " + end
                         : stepValue < 0 ? variable + " >= " + end
                                         : "(" + step + " >= 0) ? (" + variable + " <= " + end + ") : (" + variable +
                                               " >= " + end + ")";
      String body = Walk(first);
      body += Statement(variable + " = " + variable + " + " + step);
      return text + TranscribeWhile(mContext, condition, mIndent, body);
    }
    String condition = Is(Root::g_function_Root_LoopInfinite) ? String("1")
                       : Is(Root::g_function_Root_LoopWhile)  ? Argument(0)
                                                              : "!(" + Argument(0) + ")";
    return TranscribeWhile(mContext, condition, mIndent, Walk(first));
  }

  TranscriptionContext& mContext;
  TranscriptionContext& mChild;
  ScriptNode& mNode;
  String mIndent;
  String mInner;
  String mPath;
  NodePtr mLast;
  Array<String> mArguments;
};

// The parameter of `function` at `position`, counting only arguments.
NodePtr ParameterAt(const NodePtr& function, int position) {
  int index = 0;
  for (const NodePtr& child : function->m_Children) {
    if (!child || !child->Is(Kind::E_arg)) continue;
    if (index++ == position) return child;
  }
  return {};
}

// A brace list as a value of `type`: its elements as the arguments of the
// type's constructor for that many, inside a call of the type unless the
// type is intrinsic or a string.
String ConstructorText(TranscriptionContext& context, const NodePtr& type, const String& list) {
  Array<String> elements = SplitArguments(Root::Text::Func_CutPortionSides(list, "{", "}"));
  String arguments = TranscribeArguments(context, type->Func_GetDefaultConstructor(elements.size()), elements, {}, 0);
  if (type->Get_IsIntrinsic() || type->Get_IsString()) return arguments;
  return type->Func_GetURI() + "(" + arguments + ")";
}

}  // namespace

Array<String> SplitArguments(const String& text) {
  Array<String> parts;
  String current;
  int depth = 0;
  ForEachLiteralRun(text, [&](const String& run, bool literal) {
    if (literal) {
      current += run;
      return;
    }
    for (char c : run) {
      if (c == '(' || c == '{') ++depth;
      if (c == ')' || c == '}') --depth;
      if (c == ',' && depth == 0) {
        parts.push_back(current);
        current.clear();
      } else {
        current += c;
      }
    }
  });
  parts.push_back(current);
  return parts;
}

String TranscribeLiteral(const NodePtr& parameter) {
  NodePtr type = parameter ? parameter->Get_Type().lock() : NodePtr();
  if (!type) return String();
  const String& given = parameter->m_Default;
  if (!given.empty() && given != "{}") return given == "true" ? "1" : given == "false" ? "0" : given;
  if (parameter->Has(Root::Enum_APINodeFlags::E_array)) return "{}";
  if (type->Is(Kind::E_enum)) {
    for (const NodePtr& constant : type->m_Children)
      if (constant && constant->Is(Kind::E_const)) return constant->Func_GetURI();
    return "0";
  }
  if (type->Get_IsString()) return "\"\"";
  if (type->Is(Kind::E_class) && type != VariantClass()) {
    if (!type->Get_IsStructure()) return "null";
    NodePtr constructor = type->Func_GetDefaultConstructor(0);
    if (!constructor) return "{0}";
    String values;
    for (const NodePtr& child : constructor->m_Children)
      if (child && child->Is(Kind::E_arg)) values += TranscribeLiteral(child) + ",";
    return "{" + Root::Text::Func_CutPortionRight(values, ",") + "}";
  }
  return "0";
}

String TranscribeArguments(TranscriptionContext& context, const NodePtr& function, const Array<String>& arguments,
                           const NodePtr& overrideType, int32_t overrideFlags) {
  Array<String> texts;
  for (int i = 0; i < arguments.size(); ++i) {
    String argument = arguments[i];
    NodePtr parameter;
    if (function && Root::Text::Func_Surrounds(argument, "{", "}")) parameter = ParameterAt(function, i);
    NodePtr type = parameter ? parameter->Get_Type().lock() : NodePtr();
    int32_t flags = parameter ? static_cast<int32_t>(parameter->m_Flags) : 0;
    if (parameter && overrideType && type == VariantClass()) {
      type = overrideType;
      flags = overrideFlags;
    }
    if (parameter && Root::Holds(Root::g_function_Root_Return, function)) {
      ScriptContext* running = context.mScriptContext;
      NodePtr runningFunction = running ? running->mFunction : NodePtr();
      type = runningFunction ? runningFunction->Get_Type().lock() : VariantClass();
      flags = runningFunction ? static_cast<int32_t>(runningFunction->m_Flags) : 0;
    }
    if (type) {
      Array<String> elements = SplitArguments(Root::Text::Func_CutPortionSides(argument, "{", "}"));
      if (flags & kOperandArray) {
        String merged;
        for (const String& element : elements) {
          bool nested = Root::Text::Func_Surrounds(element, "{", "}");
          merged += (nested ? ConstructorText(context, type, element) : element) + ", ";
        }
        argument = "Root.Array.Merge(" + Root::Text::Func_CutPortionRight(merged, ", ") + ")";
      } else {
        argument = ConstructorText(context, type, argument);
      }
    }
    texts.push_back(argument);
  }
  return Join(texts, ", ");
}

String TranscribeIf(TranscriptionContext& context, const String& indent, int32_t part, const String& condition,
                    const String& body) {
  String test = TranscribeExpression(context, condition, true);
  switch (part) {
    case 0:
      return indent + "if (" + test + ") ~= 0 then\n" + body;
    case 1:
      return indent + "elseif (" + test + ") ~= 0 then\n" + body;
    case 2:
      return indent + "else\n" + body;
    default:
      return indent + "end\n";
  }
}

String TranscribeWhile(TranscriptionContext& context, const String& condition, const String& indent,
                       const String& body) {
  return indent + "while (" + TranscribeExpression(context, condition, true) + ") ~= 0 do\n" + body + indent + "end\n";
}

String DeduceQuickLocal(TranscriptionContext& context, String& name, NodePtr type, const String& value,
                        const String& indent) {
  name = "var" + std::to_string(context.TakeNumber());
  String text = "\n";
  if (!value.empty()) {
    TranscriptionContext child(&context);
    text = indent + name + " = " + TranscribeExpression(child, value, true) + "\n";
    if (!type && !child.mOperands.empty()) type = child.mOperands.back().type.lock();
  }
  if (!type) Log(0, Level::Warning, "Could not deduce type for quick local " + name + ", from: " + value);
  ScriptContext* running = context.mScriptContext;
  if (!running || !running->mScript) FailedAssertion("script");
  Root::Variant local;
  local.Set_Type(type);
  local.Set_Flags(type && type->Get_IsClass() ? Root::Enum_APINodeFlags::E_pointer : Root::Enum_APINodeFlags{});
  running->mLocals.mValues[name] = local;
  running->mScript->m_Variables.mValues[name] = local;
  return text;
}

String TranscribeNodes(const GraphPtr& node, TranscriptionContext& context, const String& indent) {
  // Branch and loop bodies nest the walk; a chain of such nodes in a stored
  // graph could otherwise exhaust the stack.
  struct Nesting {
    Nesting() { ++gDepth; }
    ~Nesting() { --gDepth; }
  } nesting;
  if (gDepth > kMaxNesting) {
    ReportTranscriptionError(context, "Script nodes nested too deeply.");
    return String();
  }
  // A node followed by the next one is a loop, not a recursion: the next
  // node is written in the child context of the node before it. Only that
  // context and its child are needed at a time, so two slots take turns
  // (a chain of any length keeps two contexts, not one per node); the
  // context a slot held is gone once its grandchild is made, and its child
  // forgets it as a parent.
  std::optional<TranscriptionContext> slots[2];
  TranscriptionContext* at = &context;
  String text;
  GraphPtr current = node;
  for (int turn = 0; current && !context.Top().mCompileFailed; turn ^= 1) {
    at->mNode = current;
    if (current->m_Marked) return text + TranscribeGoto(*at, Label(*current));
    if (current->m_Visits > 1) {
      current->m_Goto = at->TakeNumber();
      text += TranscribeLabel(*at, Label(*current));
    }
    current->m_Marked = true;
    if (slots[turn] && at->mParent == &*slots[turn]) at->mParent = nullptr;
    TranscriptionContext& child = slots[turn].emplace(at);
    GraphPtr next;
    text += NodeWalk(*at, child, *current, indent).Write(next);
    current = std::move(next);
    at = &child;
  }
  return text;
}

String TranscribeScript(ScriptContext* context, StrongPtr<Root::Script> script, int language, bool keepOnError) {
  if (!script) return String();
  if (static_cast<int>(script->m_Language) == language) return script->m_Code;
  // Only graphs compile, and only to Lua; a text in another language, or a
  // request for a language without interpreter (CSS, GLSL), gives nothing.
  if (script->m_Language != Root::Enum_ScriptLanguage::E_Flow || !script->m_RootNode ||
      language != static_cast<int>(Root::Enum_ScriptLanguage::E_Lua))
    return String();
  // Quick locals are recorded with the script: a context that runs the
  // script without naming it (enumeration scripts, for one) gets it here
  // rather than stopping the program.
  if (context && !context->mScript) context->mScript = script;
  TranscriptionContext top(language, context);
  if (context) {
    top.mReportErrors = context->mReportCompileErrors;
    top.mReportAsError = context->mCompileErrorsAsError;
  }
  Engine* engine = context && context->mEngine ? context->mEngine : gEngine;
  top.mScripter = engine && engine->mScripters.count(language) ? engine->mScripters[language] : nullptr;
  bool containsItself = false;
  Array<GraphPtr> nodes = Root::AllNodes(*script->m_RootNode, true, containsItself);
  // A node inside itself is no graph the walk can write.
  if (containsItself) {
    ReportTranscriptionError(top, "Script nodes contain themselves.");
    return String();
  }
  for (const GraphPtr& node : nodes) {
    if (!node) continue;
    node->m_Visits = 0;
    node->m_Marked = false;
  }
  // The walk itself enters the first node of the script and of each body:
  // one connection into such a node already makes it reached twice, and
  // its goto needs the label.
  auto enter = [](const GraphPtr& parent) {
    if (!parent->m_Nodes.empty() && parent->m_Nodes[0]) ++parent->m_Nodes[0]->m_Visits;
  };
  enter(script->m_RootNode);
  for (const GraphPtr& node : nodes) {
    if (!node) continue;
    enter(node);
    for (const Root::ScriptConnection& connection : node->m_Connections)
      if (GraphPtr target = connection.m_Node.lock()) ++target->m_Visits;
  }
  String text = TranscribeNodes(script->m_RootNode->m_Nodes.at(0), top, "");
  if (top.mCompileFailed && !keepOnError) return String();
  return text;
}

// The script host compiles through the transcription, which sits above it.
void Engine::Compile(const StrongPtr<Root::Script>& script, ScriptContext* context, int language) {
  script->m_CachedTestInstanceCounter = Root::SystemInfo::Get_TestInstanceLaunchedCounter();
  if (script->m_Language == Root::Enum_ScriptLanguage::E_Expression) {
    TranscriptionContext transcription(language, context);
    script->m_CompiledCode = TranscribeExpression(transcription, script->m_Code, true);
  } else {
    script->m_CompiledCode = TranscribeScript(context, script, language, false);
  }
  // Empty lines stay, so that line indices match the lines of the text.
  script->m_CompiledLines = Root::Text::Func_Split(script->m_CompiledCode, "\n", true);
  script->m_StepState = StepState();
}

}  // namespace TAV
