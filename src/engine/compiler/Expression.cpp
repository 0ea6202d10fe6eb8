// Expression transcription: an expression text becomes postfix entries
// (the parser) and the entries are walked with the context's operand stack.
// Each entry pushes an operand or pops its operands and pushes what it
// builds; the top operand at the end is the result.
#include <unordered_map>

#include "base/NumberText.h"
#include "base/Strings.h"
#include "engine/API.h"
#include "engine/compiler/Intrinsics.h"
#include "engine/compiler/Parser.h"
#include "engine/compiler/Symbols.h"
#include "engine/compiler/Transcribe.h"
#include "engine/lua/ScriptContext.h"
#include "model/api/APINode.h"
#include "model/array/RootArray.h"
#include "model/project/Project.h"
#include "model/registration/RootHandles.h"
#include "model/text/Text.h"

namespace TAV {

namespace {

using Root::APINode;
using Kind = Root::Enum_APINodeType;
using NodeKind = ExpressionNodeKind;
using NodePtr = StrongPtr<APINode>;
using Entries = std::deque<ExpressionEntry>;

constexpr int32_t kLocalGenerated = static_cast<int32_t>(Root::Enum_APINodeGeneratedFlags::E_local);

// The parser's output per (text, mode) for the whole run; filled only after
// a successful parse.
std::unordered_map<TranscriptionKey, Entries, TranscriptionKeyHash>& ParseCache() {
  // The map is allocated once and never freed, so it stays usable while other static objects are
  // destroyed at exit.
  static auto* cache = new std::unordered_map<TranscriptionKey, Entries, TranscriptionKeyHash>();
  return *cache;
}

// Two-operand operators and the API functions that write them (their
// cached node handles).
constexpr std::pair<const char*, const NodePtr*> kOperatorFunctions[] = {
    {"+", &Root::g_function_Root_Math_Add},
    {"&", &Root::g_function_Root_Text_Concatenate},
    {"-", &Root::g_function_Root_Math_Subtract},
    {"*", &Root::g_function_Root_Math_Multiply},
    {"/", &Root::g_function_Root_Math_Divide},
    {"\\", &Root::g_function_Root_Math_DivideInt},
    {"%", &Root::g_function_Root_Math_ModulusInt},
    {"&&", &Root::g_function_Root_Structure_And},
    {"||", &Root::g_function_Root_Structure_Or},
    {"==", &Root::g_function_Root_Structure_Equal},
    {"!=", &Root::g_function_Root_Structure_NotEqual},
    {"<>", &Root::g_function_Root_Structure_NotEqual},
    {"<", &Root::g_function_Root_Structure_LessThan},
    {"<=", &Root::g_function_Root_Structure_LessEqual},
    {">", &Root::g_function_Root_Structure_GreaterThan},
    {">=", &Root::g_function_Root_Structure_GreaterEqual},
};

bool HasFlag(int32_t flags, int32_t flag) { return (flags & flag) != 0; }
int32_t FlagsOf(const NodePtr& node) { return node ? static_cast<int32_t>(node->m_Flags) : 0; }
bool IsCallable(const NodePtr& node) { return node->Is(Kind::E_function) || node->Is(Kind::E_event); }

// Lua cannot read "0b101": binary literals are written in decimal, wrapping
// to 64 bits like Lua's own hexadecimal integers.
String IntegerLiteral(const String& text) {
  // Text that is not a binary literal comes back unchanged, and so does one with a digit other
  // than 0 or 1. "0b101" passes through the values 1, 2 and 5 and returns "5".
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'b' && text[1] != 'B')) return text;
  uint64_t value = 0;
  for (size_t i = 2; i < text.size(); ++i) {
    if (text[i] != '0' && text[i] != '1') return text;
    value = (value << 1) | static_cast<uint64_t>(text[i] - '0');
  }
  return std::to_string(static_cast<int64_t>(value));
}

// Each run outside the string literals rewritten; the literals are values
// and stay as written.
template <class Rewrite> String RewriteOutsideLiterals(const String& text, Rewrite&& rewrite) {
  String result;
  ForEachLiteralRun(text, [&](const String& run, bool literal) { result += literal ? run : rewrite(run); });
  return result;
}

// Consumes its own copy of the postfix entries from the front. Each entry leaves the queue before
// it is handled, so an empty queue tells a handler that its entry is the last; this decides
// between assigning and comparing, and whether a call must return a value.
class ExpressionWalk {
 public:
  ExpressionWalk(TranscriptionContext& context, Entries entries, bool condition)
      : mContext(context), mEntries(std::move(entries)), mCondition(condition) {}

  // False after an error (reported or a failed operation).
  bool Run() {
    while (!mEntries.empty()) {
      ExpressionEntry entry = std::move(mEntries.front());
      mEntries.pop_front();
      // The shared flag is tested too, since a handler such as Unary returns true whatever the
      // helpers it called have reported.
      if (!Handle(entry) || mContext.Top().mCompileFailed) return false;
    }
    return true;
  }

 private:
  bool Handle(const ExpressionEntry& entry) {
    switch (entry.kind) {
      case NodeKind::IDENTIFIER:
        return Identifier(entry.text);
      case NodeKind::LITERAL_STRING:
        return Push(Typed(TranscribeStringLiteral(mContext, entry.text), &API::mTypeString));
      case NodeKind::LITERAL_INTEGER:
        return Push(Typed(IntegerLiteral(entry.text), &API::mTypeInt));
      case NodeKind::LITERAL_FLOAT:
        return Push(Typed(entry.text, &API::mTypeFloat));
      case NodeKind::LITERAL_BOOL:
        // Booleans are the integers 1 and 0 in Lua: `if (false) ~= 0` must not hold.
        return Push(Typed(entry.text == "true" ? "1" : "0", &API::mTypeBool));
      case NodeKind::OPERATOR_PREFIX_UNARY:
      case NodeKind::OPERATOR_SUFFIX_UNARY:
        return Unary(entry.text);
      case NodeKind::OPERATOR_ASSIGNMENT:
      case NodeKind::OPERATOR_ASSIGNMENT_EX:
        return Assignment(entry.text);
      case NodeKind::OPERATOR_TERNARY:
        return Ternary();
      case NodeKind::OPERATOR_LOGICAL:
      case NodeKind::OPERATOR_RELATIONAL:
      case NodeKind::OPERATOR_ARITHMETIC:
        return Binary(entry.text);
      case NodeKind::OPERATOR_MEMBER:
        return Member();
      case NodeKind::OPERATOR_SCOPE:
        return Fail("Invalid scoping operator. Use period instead.");
      case NodeKind::OPERATOR_FUNCTION_CALL:
        return Call();
      case NodeKind::OPERATOR_INDEX:
        return Fail("Square brackets are not supported.");
      case NodeKind::META_ARGUMENTS_SENTINEL:
        // The empty operand bounds the arguments: Call pops down to it, and BraceList looks for it
        // to find the enclosing call.
        return Push({});
      default:
        return Fail("Unknown internal token.");
    }
  }

  // A value of a built-in type, naming no node.
  static TranscriptionOperand Typed(String text, NodePtr API::*type) {
    return {std::move(text), BuiltInType(type), 0, {}};
  }
  bool Push(TranscriptionOperand operand) {
    mContext.mOperands.push_back(std::move(operand));
    return true;
  }
  TranscriptionOperand Pop() {
    if (mContext.mOperands.empty()) return {};
    TranscriptionOperand operand = std::move(mContext.mOperands.back());
    mContext.mOperands.pop_back();
    return operand;
  }
  bool Fail(const String& message) {
    ReportTranscriptionError(mContext, message);
    return false;
  }
  String Escape(const String& name) const { return EscapeIdentifier(mContext, name); }

  bool Identifier(const String& name) {
    TranscriptionOperand symbol = ResolveSymbol(mContext, name);
    String prefix;
    // In postfix order the name after a period comes directly before its member operator: "a.b" is
    // a, b, then the operator. Such a name belongs to the object on its left, so it takes no
    // plug-in prefix and no replacement of App.
    bool memberName = !mEntries.empty() && mEntries.front().kind == NodeKind::OPERATOR_MEMBER;
    if (!memberName) {
      NodePtr node = symbol.node.lock();
      ScriptContext* running = mContext.mScriptContext;
      StrongPtr<Root::Project> project = running ? running->mPluginProject.lock() : StrongPtr<Root::Project>();
      if (project && project->m_AppNode && node && node->Is(Kind::E_namespace) && symbol.text == "App") {
        // The namespace App is spelled with the name of the project's own application node. The
        // local node changes with it, because the prefix test below must look at the new one.
        symbol = {project->m_AppNode->m_Name, {}, 0, project->m_AppNode};
        node = project->m_AppNode;
      }
      if (node && !node->Is(Kind::E_arg) && !HasFlag(static_cast<int32_t>(node->m_GeneratedFlags), kLocalGenerated) &&
          !node->Get_HasInstanceParameter()) {
        String plugin = node->Get_PluginIdentifier();
        if (!Root::Text::Func_StartsWith(symbol.text, plugin)) prefix = Escape(plugin) + ScopeSeparator(mContext);
      }
    }
    TranscriptionOperand operand = {prefix + Escape(symbol.text), symbol.type, symbol.flags, symbol.node};
    bool unknown = operand.type.expired() && operand.node.expired();
    String text = operand.text;
    Push(std::move(operand));
    // A name that is the whole expression has no operator after it to look it up, so it is checked
    // here, once more with its final spelling. Any other unknown name is left to the operator that
    // takes it.
    if (mEntries.empty() && unknown) {
      TranscriptionOperand again = ResolveSymbol(mContext, text);
      if (again.type.expired() && again.node.expired()) return Fail("Identifier \"" + text + "\" not defined.");
    }
    return true;
  }

  bool Unary(const String& op) {
    TranscriptionOperand x = Pop();
    ResolveIdentifier(mContext, {x}, {});
    if (op == "!") {
      String a = "(" + TranscribeToNumber(mContext, x, BuiltInType(&API::mTypeBool)) + ")";
      return Push(Typed(TranscribeLogicOperator(mContext, "!", a, "", ""), &API::mTypeBool));
    }
    NodePtr type = x.type.lock();
    // Only a known type that is not a float selects the integer; a value of unknown type is
    // converted as a double.
    NodePtr target = type && !type->Get_IsFloat() ? BuiltInType(&API::mTypeInt) : BuiltInType(&API::mTypeDouble);
    String a = "(" + TranscribeToNumber(mContext, x, target) + ")";
    return Push(Typed(TranscribeLogicOperator(mContext, op, a, "", ""), &API::mTypeInt));
  }

  bool Assignment(const String& op) {
    // The right operand was pushed last, so it is popped first: "a = b" leaves b on top.
    TranscriptionOperand b = Pop();
    TranscriptionOperand a = Pop();
    ResolveIdentifier(mContext, {a, b}, {});
    if (op != "=") return Fail("Operator not supported: " + op);
    // Inside a larger expression, or as a condition, "=" compares.
    if (mCondition || !mEntries.empty()) return Operation(Root::g_function_Root_Structure_Equal, op, {a, b});
    NodePtr type = a.type.lock();
    String text = TranscribeOperand(mContext, a) + " = " + TranscribeToNumber(mContext, b, type);
    return Push({text, a.type, a.flags, a.node});
  }

  bool Ternary() {
    TranscriptionOperand no = Pop();
    TranscriptionOperand yes = Pop();
    TranscriptionOperand condition = Pop();
    ResolveIdentifier(mContext, {condition, yes, no}, {});
    return Push(TranscribeTernary(mContext, condition, yes, no));
  }

  bool Binary(const String& op) {
    TranscriptionOperand b = Pop();
    TranscriptionOperand a = Pop();
    ResolveIdentifier(mContext, {a, b}, {});
    // The table holds the addresses of the handles, so a node is read at the time of use and not
    // when the table was built.
    for (const auto& [text, function] : kOperatorFunctions)
      if (op == text) return Operation(*function, op, {a, b});
    return Fail("Operator not supported: " + op);
  }

  // The operator written by the operation of its API node. An API
  // description without that node, or with one that writes nothing, cannot
  // give the operator: an error, not an empty text.
  bool Operation(const NodePtr& function, const String& op, const Array<TranscriptionOperand>& operands) {
    if (!function) return Fail(String("Operator not found: ") + Root::HandleName(function));
    // True means that the helper has left its result on the operand stack, since nothing is pushed
    // here.
    if (TranscribeOperation(mContext, function, operands)) return true;
    return mContext.Top().mCompileFailed ? false : Fail("Operator not supported: " + op);
  }

  // Looks the name up in one of three places, tried in order: the array functions when the object
  // is an array or a variant, the object's type when it has one, and otherwise the children of the
  // node it names.
  bool Member() {
    TranscriptionOperand member = Pop();
    TranscriptionOperand object = Pop();
    const String& name = member.text;
    NodePtr type = object.type.lock();
    NodePtr objectNode = object.node.lock();
    if (type && !mElementAccess && (type == VariantClass() || HasFlag(FlagsOf(objectNode), kOperandArray))) {
      NodePtr arrays = Root::ArrayValue::sType.lock();
      NodePtr function = arrays ? arrays->Func_FindChild({name}, false) : NodePtr();
      if (!function) return Fail("\"" + name + "\" is not an array function.");
      NodePtr resultType = function->Get_Type().lock();
      if (function->Is(Kind::E_function)) {
        // Without a declared result type, or with a variant one, the result takes the type the
        // array carries. The array flag is cleared below, so the value then counts as a single
        // element.
        if (!resultType || resultType == VariantClass()) resultType = type;
        return Push({object.text + ":" + name, resultType, object.flags & ~kOperandArray, function});
      }
      return Push({object.text + "." + name, resultType, FlagsOf(function) & ~kOperandArray, function});
    }
    if (type) {
      NodePtr function = type->Func_FindChild({name}, true);
      if (!function) return Fail("\"" + name + "\" is not a member of \"" + type->m_Name + "\".");
      bool isStatic = HasFlag(FlagsOf(function), kOperandStatic);
      // An object that names a class gives access to static members only, and any other typed
      // object only to the rest.
      if (objectNode && objectNode->Is(Kind::E_class)) {
        if (!isStatic)
          return Fail("Attempting to access non-static member \"" + name + "\" from a type: " + object.text);
      } else if (isStatic) {
        return Fail("Attempting to access static member \"" + name + "\" from an instance: " + object.text);
      }
      String separator = IsCallable(function) ? CallSeparator(mContext) : MemberSeparator(mContext);
      return Push({object.text + separator + name, function->Get_Type(), FlagsOf(function), function});
    }
    if (!objectNode) {
      object = ResolveSymbol(mContext, object.text);
      objectNode = object.node.lock();
      if (!objectNode) return Fail("Identifier \"" + object.text + "\" not defined.");
    }
    NodePtr child = objectNode->Func_FindChild({name}, true);
    if (!child) return Fail("\"" + name + "\" is not a member of \"" + objectNode->m_Name + "\".");
    // A child that is neither a property, a function nor a constant keeps an empty type, so the
    // next member operator searches its children. In "A.B.c" with two namespaces, B is found under
    // A and then c under B.
    TranscriptionOperand result{object.text + "." + name, {}, 0, child};
    if (child->Is(Kind::E_property) || child->Is(Kind::E_function)) {
      result.type = child->Get_Type();
      result.flags = FlagsOf(child);
    } else if (child->Is(Kind::E_const)) {
      result.type = BuiltInType(&API::mTypeInt);
    }
    return Push(std::move(result));
  }

  // A brace list in the argument place k of the enclosing call becomes a
  // constructor call of the type that place expects.
  bool BraceList(int count, TranscriptionOperand& callee) {
    // Call has already removed the brace list's own operands, so the topmost marker belongs to the
    // enclosing call. For "F(1, {2, 3})" the stack is F, marker, 1: the marker is at 1, k is 3 - 1
    // - 1 = 1, and F's second parameter gives the type.
    auto& stack = mContext.mOperands;
    int marker = -1;
    for (int i = static_cast<int>(stack.size()) - 1; i >= 0; --i) {
      if (stack[i].text.empty()) {
        marker = i;
        break;
      }
    }
    if (marker < 0) return Fail("Open curly bracket missing closing curly bracket.");
    int k = static_cast<int>(stack.size()) - 1 - marker;
    // Both branches yield a temporary copy whose life the reference extends, so parent does not
    // point into the stack.
    const TranscriptionOperand& parent = marker > 0 ? stack[marker - 1] : TranscriptionOperand();
    NodePtr function = parent.node.lock();
    if (!function) return Fail("Parent function \"" + parent.text + "\" does not exist.");
    if (function->Is(Kind::E_class)) {
      NodePtr constructor = function->Func_GetDefaultConstructor(k);
      if (!constructor)
        return Fail("Could not deduce constructor for \"" + function->Func_GetURI() +
                    "\"; use the explicit type when using curly brackets.");
      function = constructor;
    }
    // k must be checked before it is used as an index; a brace list beyond the last parameter ends
    // here.
    if (k >= function->m_Children.size())
      return Fail("Parent function \"" + parent.text + "\" could not index argument " + std::to_string(k + 1) + ".");
    NodePtr parameter = function->m_Children[k];
    NodePtr type = parameter ? parameter->Get_Type().lock() : NodePtr();
    NodePtr constructor = type ? type->Func_GetDefaultConstructor(count) : NodePtr();
    NodePtr generated = constructor ? constructor->GeneratedFunction(0) : NodePtr();
    // The type's own generated function stands in when no constructor was found or the constructor
    // has none.
    if (!generated && type) generated = type->GeneratedFunction(0);
    callee = {type ? type->Func_GetURI() : String(), type, FlagsOf(parameter), generated};
    return true;
  }

  bool Call() {
    // The arguments run down to the operand with an empty text, or to the end of the stack.
    // Popping gives them last first, so "F(1, 2)" yields 2, 1 and the list is reversed below.
    Array<TranscriptionOperand> arguments;
    while (!mContext.mOperands.empty() && !mContext.mOperands.back().text.empty()) arguments.push_back(Pop());
    Pop();  // the marker
    std::reverse(arguments.begin(), arguments.end());
    TranscriptionOperand callee = Pop();
    // An array value may be called without naming a node, as that is an element access. The name
    // _TAV_CURLY comes from TranscribeCurly and stands for a brace list, whose real callee
    // BraceList fills in.
    if (callee.node.expired() && !HasFlag(callee.flags, kOperandArray)) {
      if (callee.text != "_TAV_CURLY") return Fail("Function \"" + callee.text + "\" does not exist.");
      if (!BraceList(arguments.size(), callee)) return false;
    }
    NodePtr function = callee.node.lock();
    ResolveIdentifier(mContext, arguments, function);
    // The function's own operation goes first. If it writes nothing and reports nothing, the plain
    // call or element access is built below.
    if (TranscribeOperation(mContext, function, arguments)) return true;
    if (mContext.Top().mCompileFailed) return false;

    NodePtr arrays = Root::ArrayValue::sType.lock();
    NodePtr parentOfFunction = function ? function->m_Parent.lock() : NodePtr();
    // For functions of the array type, the type that Member put into the callee counts, since it
    // was worked out from the array at hand. Other functions use their declared type.
    WeakPtr<APINode> resultType =
        function && !(arrays && parentOfFunction == arrays) ? function->Get_Type() : callee.type;
    int32_t resultFlags = FlagsOf(function);
    String head = ReplaceAll(callee.text, ".", ScopeSeparator(mContext));
    // Decides whether the parentheses mean a call or an index. Functions, events and classes are
    // called, plain types are refused, and a value without a node is indexed, as is any other node
    // that is an array or a variant.
    bool element = false;
    if (!function) {
      element = true;
    } else if (IsCallable(function) || function->Is(Kind::E_class)) {
      if (Root::Holds(Root::g_function_Root_Return, function)) head = "return";
    } else if (function->Is(Kind::E_type)) {
      return Fail("Attempting to call \"" + function->m_Name + "\" as a function/constructor.");
    } else {
      NodePtr type = function->Get_Type().lock();
      if (!HasFlag(callee.flags, kOperandArray) && !(type && type == VariantClass()) &&
          !HasFlag(FlagsOf(function), kOperandArray))
        return Fail("Attempting to index \"" + function->m_Name + "\" which is not an array.");
      element = true;
    }
    if (element) mElementAccess = true;
    if (function && function->IsSecret()) return Fail("Function \"" + callee.text + "\" does not exist.");
    String opening = "(";
    String closing = ")";
    if (function && function->Is(Kind::E_function) && HasFlag(FlagsOf(function), kOperandArray) &&
        function->m_Children.empty() && !arguments.empty()) {
      // An array function without parameters takes the arguments as an index into its result:
      // "GetList(2)" becomes "GetList()[(2) + 1]".
      opening = "()[(";
      closing = ") + 1]";
    } else if (!function || function->Is(Kind::E_property) || function->Is(Kind::E_arg)) {
      // Indices start at 0 in expressions and at 1 in Lua arrays, so "list(0)" becomes "list[(0) +
      // 1]". The inner parentheses keep an argument such as "a or b" together before 1 is added.
      opening = "[(";
      closing = ") + 1]";
    }
    Array<String> texts;
    for (const TranscriptionOperand& argument : arguments) texts.push_back(TranscribeOperand(mContext, argument));
    if (function && function->Is(Kind::E_class)) {
      resultType = function;
      resultFlags = function->Get_IsClass() ? kOperandPointer : 0;
    }
    // Remaining entries mean that some operator needs this value; a call that ends the expression
    // may return nothing.
    if (!mEntries.empty() && resultType.expired())
      return Fail("Function \"" + callee.text + "\" does not return a value.");
    return Push({head + opening + Join(texts, ", ") + closing, resultType, resultFlags, {}});
  }

  TranscriptionContext& mContext;
  Entries mEntries;
  bool mCondition;
  // Set once a call was written as an element access: a member of the
  // value that follows is looked up in the element's type.
  bool mElementAccess = false;
};

}  // namespace

// "F({1, 2})" becomes "F(_TAV_CURLY(1, 2))", a nested call that Call recognises by its name.
// Braces inside string literals stay, and text without an opening brace returns unchanged.
String TranscribeCurly(const String& text) {
  if (text.find('{') == String::npos) return text;
  return RewriteOutsideLiterals(
      text, [](const String& run) { return ReplaceAll(ReplaceAll(run, "{", "_TAV_CURLY("), "}", ")"); });
}

String FoldNewlines(const String& text) {
  if (text.find('\n') == String::npos) return text;
  String result;
  // Inside a literal a newline becomes the two characters backslash and n, so it stays part of the
  // value; elsewhere it is dropped.
  ForEachLiteralRun(text, [&](const String& run, bool literal) {
    result += literal ? ReplaceAll(run, "\n", "\\n") : ReplaceAll(run, "\n", "");
  });
  return result;
}

String TranscribeStringLiteral(TranscriptionContext&, const String& text) {
  String result = "\"";
  for (unsigned char c : text) {
    if (c == '\\') {
      result += "\\\\";
    } else if (c == '"') {
      result += "\\\"";
    } else if (c >= 0x20 && c <= 0x7e) {
      result += static_cast<char>(c);
    } else {
      // Lua reads exactly two hexadecimal digits after \x, so the width is fixed: a tab becomes
      // \x09. Each byte of a multi-byte UTF-8 character also takes this path, which keeps the
      // generated text plain ASCII.
      result += "\\x" + Hex(c, 2);
    }
  }
  return result + "\"";
}

// Returns the text and leaves the matching operand on the context's stack; an empty text pushes
// nothing, and a failure returns an empty string. Work is reused at two levels: finished operands
// within one compilation, and the parser's entries across compilations, because a result depends
// on the context and a parse does not.
String TranscribeExpression(TranscriptionContext& context, const String& text, bool condition) {
  if (text.empty()) return String();
  TranscriptionContext& top = context.Top();
  // The mode is part of the key because "a = b" assigns as a statement and compares as a
  // condition.
  TranscriptionKey key{text, condition};
  auto done = top.mResults.find(key);
  if (done != top.mResults.end()) {
    // A reused result is pushed as well, so the caller finds it on top just as after a fresh walk.
    context.mOperands.push_back(done->second);
    return done->second.text;
  }
  context.mExpression = text;
  Entries entries;
  auto cached = ParseCache().find(key);
  if (cached != ParseCache().end()) {
    // The walk empties its queue, so it gets a copy and the cached entries stay whole.
    entries = cached->second;
  } else {
    String source = text;
    // A lone "=" compares; inside a string literal it is text.
    if (condition)
      source = RewriteOutsideLiterals(source, [](const String& run) {
        // The group before the sign excludes characters that form other operators with it, and the
        // group after it excludes a second "=". Thus "a = b" becomes "a == b", while "a <= b" and
        // "a == b" stay as they are.
        return Root::Text::Func_RegexReplace(run, "(^|[^!><+\\-\\/\\|\\&\\%\\^=])=($|[^=])", "$1==$2");
      });
    source = FoldNewlines(TranscribeCurly(source));
    ExpressionParser parser;
    if (!parser.Parse(source)) {
      ReportTranscriptionError(context, Join(*parser.mErrors, ""));
      return String();
    }
    // The copy into the cache must come before the move, which would leave nothing dependable to
    // store.
    ParseCache()[key] = parser.mOutput;
    entries = std::move(parser.mOutput);
  }
  if (!ExpressionWalk(context, std::move(entries), condition).Run()) return String();
  if (context.mOperands.empty()) return String();
  top.mResults[key] = context.mOperands.back();
  return context.mOperands.back().text;
}

}  // namespace TAV
