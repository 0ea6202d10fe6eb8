// The declarations the code generator writes for each kind of node (class
// heads and special members, properties, events, functions and their
// arguments, enumerations, forward declarations, the plug-in's block), and
// the first versions of the hand-written member files.
#include <unordered_set>

#include "base/Log.h"
#include "base/Strings.h"
#include "engine/API.h"
#include "engine/codegen/CodeGenWalk.h"
#include "model/api/APINode.h"

namespace TAV::codegen {

bool ParentIs(const NodeWork& work, Kind kind) { return work.parent && work.parent->Is(kind); }

// Members of a namespace have no object to belong to, so they count as static even without the
// flag.
bool IsStatic(const NodeWork& work) { return work.node->Has(Flag::E_static) || ParentIs(work, Kind::E_namespace); }

// Ends with its own line break and is empty without a description, so callers can append it
// unconditionally.
String Comment(const NodeWork& work) {
  return work.node->Get_Description().empty() ? String() : work.indent + "//" + work.node->Get_Description() + "\n";
}

// Looks for a matching child in the class itself, then in each base in turn, and returns the
// nearest class that has one, not the child. A class's type is its base. The set of visited nodes
// ends the walk if the bases form a circle.
NodePtr ChainOwner(const NodePtr& classNode, bool (*test)(const NodePtr& child)) {
  std::unordered_set<const APINode*> walked;
  for (NodePtr node = classNode; node && walked.insert(node.Ptr()).second; node = TypeOf(node))
    for (const NodePtr& child : node->Get_Children())
      if (child && test(child)) return node;
  return {};
}

// Tells whether a constructor without parameters may be written beside the overloads. One whose
// arguments all have defaults has a last required position of 0 and can already be called with
// none, so a second would make that call ambiguous. For (a, b = 2) the position is 1, which does
// not clash.
bool HasPlainConstructor(const ConstructorOverloads& overloads) {
  for (int required : overloads.mLastRequired)
    if (required == 0) return false;
  return true;
}

// Checks the class's own children only; pure functions left open by a base are not found here.
bool HasPureVirtualChild(const NodePtr& classNode) {
  for (const NodePtr& child : classNode->Get_Children())
    if (child && child->Is(Kind::E_function) && child->Has(Flag::E_virtual) && child->Has(Flag::E_pure)) return true;
  return false;
}

// The 33rd flag is 1 shifted by 32, which no longer fits in 32 bits, so flags change to the wide
// type from 33 children on. Plain enumerations keep the narrow type whatever their count.
String EnumIntOf(const NodePtr& type) {
  return type && type->Is(Kind::E_flags) && type->Get_Children().size() >= 33 ? "enum_int64" : "enum_int";
}

// Turns a default such as "X.A|X.B", given as URIs, into C++ constant paths. One match is enough
// for a result, and parts without a match stay as written. An empty result means that none
// matched. The type must not be null.
String ConstantsOfDefault(const NodePtr& type, const String& text) {
  StringArray parts = Split(text, "|");
  bool matched = false;
  for (String& part : parts) {
    for (const NodePtr& constant : type->Get_Children()) {
      if (constant && constant->Func_GetURI() == part) {
        part = constant->Func_GetIdentifierPath(true);
        matched = true;
        // The part now holds the C++ path, so it must not be compared with further constants.
        break;
      }
    }
  }
  return matched ? Join(parts, "|") : String();
}

// Picks out resource properties that link to an API node; DeclareProperty gives these an extra
// string member beside the link.
bool IsResourceNodeLink(const NodePtr& node) {
  NodePtr type = TypeOf(node);
  return node->Has(Flag::E_resource) && type && type->Func_GetURI() == "Root.APINode";
}

String StubReturn(const NodeWork& work) {
  const TypeForms& forms = work.forms;
  if (forms.mVoid) return "";
  // A pointer form returns nullptr; other results are value-initialised, so an int function gets
  // "return int();", which is 0.
  if (work.node->Has(Flag::E_pointer | Flag::E_weak | Flag::E_cpointer)) return work.indent + "return nullptr;\n";
  return work.indent + "return " + forms.mPlain + "();\n";
}

namespace {

// "static ", "virtual " or nothing.
String Qualifiers(const NodeWork& work) {
  // The word static is left off in a namespace, where it would give every including source its own
  // copy. It is tested before virtual because C++ does not allow both on one function.
  if (work.node->Has(Flag::E_static) && !ParentIs(work, Kind::E_namespace)) return "static ";
  if (work.node->Has(Flag::E_virtual)) return "virtual ";
  return "";
}

// These wrappers exist because ChainOwner takes a plain function pointer with one argument; it has
// already ruled out null children.
bool IsCopyMember(const NodePtr& child) { return IsSpecialMember(child, "_Copy"); }
bool IsMoveMember(const NodePtr& child) { return IsSpecialMember(child, "_Move"); }
bool IsEvent(const NodePtr& child) { return child->Is(Kind::E_event); }

// An enumeration or flags Default spelled as C++, with the cast when it names
// no constant.
String EnumDefault(const NodeWork& work, const NodePtr& type) {
  String constants = ConstantsOfDefault(type, work.node->m_Default);
  return constants.empty() ? "(" + work.forms.mB + ")" + work.node->m_Default : constants;
}

// The initialiser of a stored property; a static pointer made by "new" gets a
// registration line instead.
String PropertyInitialiser(NodeWork& work) {
  const NodePtr& node = work.node;
  const String& b = work.forms.mB;
  const String& value = node->m_Default;
  NodePtr type = TypeOf(node);
  // A plain member gets a C++ new expression and a pointer form gets Func__New. The static pointer
  // case is the one with a side effect: it adds a Set_ call to the registration body, so this
  // function must run just once per property.
  if (value == "new") {
    if (!work.forms.mPointer) return " = new " + b + "()";
    if (!IsStatic(work)) return " = " + b + "::Func__New()";
    work.texts.mRegisterBody += work.indent + work.scopePrefix + "Set_" + node->m_Name + "(" + b + "::Func__New());\n";
    return "";
  }
  if (value == "null") return " = nullptr";
  if (!value.empty()) {
    // The value is pasted in as a C++ expression and looked up when the generated code runs.
    if (work.forms.mPointer) return " = " + b + "::Func_FindURI(" + value + ", " + b + "::sType)";
    if (type && type->Get_IsEnumInt()) return " = " + EnumDefault(work, type);
    // C++ does not accept "2f", so a whole number gets a point first: "2" becomes "2.f", while
    // "1.5" becomes "1.5f".
    if (type && gAPI && type == gAPI->mTypeFloat) return " = " + value + (value.find('.') != String::npos ? "f" : ".f");
    return " = " + value;
  }
  // Arrays are left to their own constructor. This must come before the type tests, which look at
  // the element type and would give the array a single value.
  if (node->Has(Flag::E_array)) return "";
  if (node->Has(Flag::E_cpointer)) return " = nullptr";
  if (type && type->Is(Kind::E_enum)) {
    const auto& constants = type->Get_Children();
    // Without a default, an enumeration starts at its first constant, whatever its value; one
    // without constants gets no initialiser.
    return constants.size() > 0 && constants[0] ? " = " + b + "::E_" + constants[0]->m_Name : String();
  }
  if (type && type->Is(Kind::E_flags)) return " = (" + b + ")0";
  // Members of built-in types would otherwise hold undefined values. Variant and class types fall
  // through and rely on their own constructors.
  if (IsIntrinsicType(type) && work.forms.mPlain != "Variant") return " = 0";
  return "";
}

// Writes the accessors first, then the storage. Accessors go to the declarations, members to the
// protected part, static definitions to the source and starting values to the constructor body. A
// namespace property puts its storage beside its accessors instead, inside the block opened here
// and closed at the end.
void DeclareProperty(NodeWork& work) {
  const NodePtr& node = work.node;
  const String& name = node->m_Name;
  const TypeForms& forms = work.forms;
  const String& in = work.indent;
  GeneratorState& state = work.state;
  // Read-only and transparent properties have no member of their own, so their getters return by
  // value: there is nothing lasting to refer to.
  const bool stored = !node->Has(Flag::E_readonly | Flag::E_transparent);
  // A spawned property gets its accessors here but no member and no starting value.
  const bool spawned = node->Has(Generated::E_spawn);
  const bool isStatic = IsStatic(work);
  const bool ofNamespace = ParentIs(work, Kind::E_namespace);
  const bool readonly = node->Has(Flag::E_readonly);
  const String getterType = stored ? forms.mRef : forms.mPlain;
  const String constGetterType = stored ? forms.mConstRef : forms.mPlain;
  const String qualifiers = Qualifiers(work);
  const String comment = Comment(work);

  if (ofNamespace) state.mDeclarations += "namespace " + work.plugin + " {\n";
  state.mDeclarations += comment + in + qualifiers + getterType + " Get_" + name + "();\n\n";
  // A static function cannot be const, so the second getter is for object members only.
  if (!isStatic) state.mDeclarations += in + constGetterType + " Get_" + name + "() const;\n\n";
  if (!readonly)
    state.mDeclarations += comment + in + qualifiers + "void Set_" + name + "(" + forms.mConstRef + " value);\n\n";
  // The element helpers are const object functions, so static arrays get none; neither do
  // read-only ones.
  if (!readonly && node->Has(Flag::E_array) && !isStatic) {
    const String element = stored ? forms.mElementParam : forms.mElement;
    for (const char* helper : {"Func__GetAt_", "Func__GetBackAt_"})
      state.mDeclarations += in + qualifiers + element + " " + helper + name + "(int Index) const;\n\n";
    state.mDeclarations += in + qualifiers + "int Func__Size_" + name + "() const;\n\n";
  }

  if (stored && !spawned) {
    const String member = MemberName(node);
    // Called even for an overriding property, whose default is assigned further down although it
    // adds no member.
    const String init = PropertyInitialiser(work);
    const bool style = node->Has(Flag::E_style);
    const bool typeName = IsResourceNodeLink(node);
    const String names = node->Has(Flag::E_array) ? "TAV::Array<String> " : "String ";
    if (isStatic) {
      String& target = ofNamespace ? state.mDeclarations : state.mProtected;
      // The header may be included by many sources, so in a namespace it may only announce the
      // variable; the one definition goes to the source below.
      const String lead = ofNamespace ? "extern " : "static ";
      target += comment + in + lead + forms.mPlain + " " + member + ";\n";
      if (style) target += in + lead + "bool m__Override_" + name + ";\n";
      if (typeName) target += in + lead + names + work.scopePrefix + "m__TypeName_" + name + ";\n";
      if (ofNamespace) target += "\n";
      // The initialiser goes with the definition, since a static member is not set by any
      // constructor.
      state.mSource += forms.mPlain + " " + work.scopePrefix + member + init + ";\n";
      if (style) state.mSource += "bool " + work.scopePrefix + "m__Override_" + name + " = false;\n";
      if (typeName) state.mSource += names + work.scopePrefix + "m__TypeName_" + name + ";\n";
      state.mSource += "\n";
    } else if (!node->Has(Flag::E_override)) {
      // An overriding property reaches here no further than the storage step: the base already
      // holds the member, and a second one would hide it.
      const String& unionName = node->m_Union;
      NodePtr previous = node->Get_Previous();
      NodePtr next = node->Get_Next();
      state.mProtected += comment;
      // The first property of a run of union members opens the union and the last one closes it.
      // With a and b both in union U, a writes the opening and b writes "} m_U;". The test looks
      // only at direct neighbours, so the members of one union must stand side by side.
      if (!unionName.empty() && !(previous && !previous->m_Union->empty())) {
        // The empty constructor and destructor are written out because C++ deletes the implicit
        // ones when a member has non-trivial ones of its own.
        state.mProtected += in + "union Union_" + unionName + " {\n" + in + "~Union_" + unionName + "() {}\n" + in +
                            "Union_" + unionName + "() {}\n";
      }
      state.mProtected += in + forms.mPlain + " " + (unionName.empty() ? member : "m_" + name) + ";\n";
      if (style) {
        // A description can ask for this; it is refused, not a stop.
        if (!unionName.empty())
          Log(0, Level::Error, "Failed assertion: state.node->Get_Union().empty()");
        else
          state.mProtected += in + "bool m__Override_" + name + ";\n";
      }
      if (typeName) state.mProtected += in + names + "m__TypeName_" + name + ";\n";
      if (!unionName.empty() && !(next && !next->m_Union->empty())) state.mProtected += in + "} m_" + unionName + ";\n";
    }
    // Union members get no starting value here, since they share storage. An overriding property
    // does pass, which lets a class give an inherited member another default.
    if (!isStatic && node->m_Union->empty()) {
      if (!init.empty()) state.mConstructorBody += in + member + init + ";\n";
      if (style) state.mConstructorBody += in + "m__Override_" + name + " = false;\n";
    }
  }
  if (ofNamespace) state.mDeclarations += "}\n";
}

void DeclareEvent(NodeWork& work) {
  // The base already has the member for an event that is overridden, so declaring it again would
  // split handlers over two.
  if (work.node->Has(Flag::E_override)) return;
  work.state.mPublicMembers += Comment(work) + work.indent + "StrongPtr<Root::Script> evt_" + work.node->m_Name + ";\n";
}

// Writes no text itself but records the forms, flags and default that the function's parameter
// list is built from, so arguments must be handled before their function.
void DeclareArgument(NodeWork& work) {
  const NodePtr& node = work.node;
  NodePtr type = TypeOf(node);
  ArgumentRecord record;
  record.mName = node->m_Name;
  record.mDescription = node->Get_Description();
  record.mPlain = work.forms.mPlain;
  record.mRef = work.forms.mRef;
  record.mConstRef = work.forms.mConstRef;
  record.mIntrinsic = work.forms.mIntrinsic;
  record.mObjectValue = type && !record.mIntrinsic;
  record.mType = type;
  record.mFlags = node->m_Flags;
  record.mNetworkFlags = node->m_NetworkFlags;
  const String& value = node->m_Default;
  // An empty default stays empty in the record, which DeclareFunction reads as a required
  // argument.
  if (value.empty()) {
  } else if (type && type->Get_IsEnumInt()) {
    record.mDefault = EnumDefault(work, type);
  } else {
    record.mDefault = value == "null" ? String("nullptr") : value;
  }
  work.state.mArguments.push_back(record);
}

void DeclareFunction(NodeWork& work) {
  const NodePtr& node = work.node;
  if (node->Has(Flag::E_intrinsic)) return;
  GeneratorState& state = work.state;
  const Array<ArgumentRecord>& arguments = work.texts.mArguments;
  StringArray declParams, defParams, argNames;
  String comments;
  // One-based position of the last argument without a default: (a, b = 2) gives 1, (a = 1) gives
  // 0. HasPlainConstructor relies on the 0.
  int lastRequired = 0;
  for (int i = 0; i < arguments.size(); ++i) {
    const ArgumentRecord& argument = arguments[i];
    String param = argument.mConstRef + " " + argument.mName;
    // Two lists are kept because C++ allows a default argument in the declaration but not again in
    // the definition.
    defParams.push_back(param);
    declParams.push_back(argument.mDefault.empty() ? param : param + " = " + argument.mDefault);
    argNames.push_back(argument.mName);
    if (!argument.mDescription.empty())
      comments += work.indent + "// @" + argument.mName + ": " + argument.mDescription + "\n";
    if (argument.mDefault.empty()) lastRequired = i + 1;
  }
  const String declList = Join(declParams, ", ");
  const String defList = Join(defParams, ", ");

  const String& name = node->m_Name;
  String member;
  // An empty name marks a constructor, written as an ordinary member called Constructor. Overloads
  // with arguments are also recorded, so that DeclareClassMembers can declare matching C++
  // constructors; the one without arguments only sets a flag.
  if (name.empty()) {
    member = "Constructor";
    if (arguments.size() == 0) {
      state.mHasDefaultConstructor = true;
    } else {
      state.mConstructorOverloads.mDeclParams.push_back(declList);
      state.mConstructorOverloads.mDefParams.push_back(defList);
      state.mConstructorOverloads.mArgNames.push_back(Join(argNames, ", "));
      state.mConstructorOverloads.mLastRequired.push_back(lastRequired);
    }
  } else if (name == "~") {
    member = "Destructor";
    state.mHasDestructor = true;
  } else if (IsSpecialMember(node, "_Copy")) {
    member = "CopyConstructor";
  } else if (IsSpecialMember(node, "_Move")) {
    member = "MoveConstructor";
  } else if (IsSpecialMember(node, "_Equal")) {
    member = "Equality";
  } else {
    member = "Func_" + name;
    bool client = node->Has(Root::Enum_APINodeNetworkFlags::E_client);
    // Set only for functions meant for the client and not also for the server.
    work.serverGuard = client && !node->Has(Root::Enum_APINodeNetworkFlags::E_server);
  }

  String returnType = work.forms.mPlain;
  if (node->Has(Generated::E_getter | Generated::E_arrayer_getat | Generated::E_arrayer_getbackat)) {
    NodePtr type = TypeOf(node);
    NodePtr source = node->m_CloneSource.lock();
    // The getter was made from a property. If that one has no member, there is nothing to refer to
    // and the getter returns by value, as DeclareProperty declared it. Bool getters keep the plain
    // form as well.
    bool computed = source && source->Has(Flag::E_readonly | Flag::E_transparent);
    if (!(type && gAPI && type == gAPI->mTypeBool) && !computed) returnType = work.forms.mRef;
  }
  const String constSuffix = node->Has(Flag::E_readonly) && !IsStatic(work) ? " const" : "";
  const bool pureVirtual = node->Has(Flag::E_virtual) && node->Has(Flag::E_pure);

  // DeclareProperty has already declared getters and setters, and a class may not declare a member
  // twice. The names and types are still worked out for their definitions.
  if (!node->Has(Generated::E_setter | Generated::E_getter)) {
    const bool ofNamespace = ParentIs(work, Kind::E_namespace);
    String& target = state.mDeclarations;
    // Each namespace function opens and closes its own block, so its text does not depend on what
    // stands around it.
    if (ofNamespace) target += "namespace " + work.plugin + " {\n";
    target += Comment(work) + comments + work.indent + Qualifiers(work) + returnType + " " + member + "(" + declList +
              ")" + constSuffix + (pureVirtual ? " = 0" : "") + ";\n";
    target += ofNamespace ? "}\n" : "\n";
  }

  // DefineFunction runs next on the same work item and builds the body from these fields.
  work.memberName = member;
  work.returnType = returnType;
  work.constSuffix = constSuffix;
  work.defParams = defList;
  work.argNames = Join(argNames, ", ");
}

// Uses the constants that DeclareConstant recorded, so the children must be handled first. Writes
// the enumeration, a table of names where possible and, for flags, the operators.
void DeclareEnumeration(NodeWork& work) {
  const NodePtr& node = work.node;
  const String& name = node->m_Name;
  const String& in = work.indent;
  const bool flags = node->Is(Kind::E_flags);
  const bool wide = EnumIntOf(node) == "enum_int64";
  const bool inClass = ParentIs(work, Kind::E_class);
  const String u = wide ? "enum_int64" : "enum_int";
  const Array<ConstantRecord>& constants = work.texts.mConstants;

  String text = inClass ? String() : "namespace " + work.plugin + " {\n";
  text += in + "enum class Enum_" + name + " : " + u + " {\n";
  // Turns false at the first explicit value. The name table is indexed by position, so it is only
  // written while values follow from positions.
  bool implicit = true;
  // Shifting a 32-bit 1 by 32 is undefined, so the literal widens at the same count at which
  // EnumIntOf changes the type.
  const char* one = node->Get_Children().size() < 33 ? "1U" : "1ULL";
  for (int i = 0; i < constants.size(); ++i) {
    const ConstantRecord& constant = constants[i];
    String value = constant.mValue;
    if (!value.empty()) {
      implicit = false;
    } else {
      // The value comes from the position alone: the third constant is 2, or (1U << 2) for flags.
      // After an explicit 10 in first place the second is therefore 1, not 11 as C++ itself would
      // count.
      value = flags ? "(" + String(one) + " << " + std::to_string(i) + ")" : std::to_string(i);
    }
    if (!constant.mDescription.empty()) text += in + "//" + constant.mDescription + "\n";
    text += "    " + in + "E_" + constant.mName + " = " + value + ",\n";
  }
  text += in + "};\n";
  String names;
  if (implicit) {
    text += in + (inClass ? "static const" : "extern const") + " TAV::StringArray EnumNames_" + name + ";\n";
    names = "TAV::StringArray const " + work.scopePrefix + "EnumNames_" + name + " = {\n";
    for (const ConstantRecord& constant : constants) names += in + "\"" + constant.mName + "\",\n";
    names += "};\n\n";
  }
  // Text of an enumeration inside a class goes to the surrounding sections in work.state; one in a
  // namespace brings its own block and goes to work.texts.
  if (inClass) {
    work.state.mDeclarations += text + "\n";
    work.state.mSource += names;
  } else {
    work.texts.mDeclarations += text + "}\n";
    work.texts.mSource += names;
  }
  // An enum class has no bitwise operators of its own, so flags need the set below while plain
  // enumerations stop here.
  if (!flags) return;

  const String f = work.scopePrefix + "Enum_" + name;
  auto cast = [](const String& type, const String& what) { return "static_cast<" + type + ">(" + what + ")"; };
  const String ua = cast(u, "a"), ub = cast(u, "b");
  String ops;
  auto op = [&](const String& result, const String& signature, const String& body) {
    ops += "inline " + result + " " + signature + " { return " + body + "; }\n";
  };
  // "&" gives the integer type, which can be tested directly in a condition, as an enum class
  // cannot. "|" and "~" give the flags type, so their results can be stored or passed on as flags.
  op(u, "operator&(" + f + " a, " + f + " b)", cast(u, ua + " & " + ub));
  op(u, "operator&(" + f + " a, " + u + " b)", cast(u, ua + " & b"));
  op(u, "operator&(" + u + " a, " + f + " b)", cast(u, "a & " + ub));
  op(f, "operator|(" + f + " a, " + f + " b)", cast(f, ua + "|" + ub));
  op(f, "operator|(" + f + " a, " + u + " b)", cast(f, ua + "|b"));
  op(f, "operator|(" + u + " a, " + f + " b)", cast(f, "a|" + ub));
  // The cast is needed here because "&" returns an integer; "|" already returns the flags type.
  // Both use the operators written before them, so the order matters.
  op(f, "operator&=(" + f + "& a, " + f + " b)", "a = " + cast(f, "a&b"));
  op(f, "operator|=(" + f + "& a, " + f + " b)", "a = a|b");
  op(f, "operator~(" + f + " e)", cast(f, "~" + cast(u, "e")));
  // Comparisons with the integer type allow tests such as (a & b) == b, where the left side is an
  // integer.
  op("bool", "operator==(" + u + " a, " + f + " b)", "a == " + ub);
  op("bool", "operator==(" + f + " a, " + u + " b)", ua + " == b");
  op("bool", "operator!=(" + u + " a, " + f + " b)", "a != " + ub);
  op("bool", "operator!=(" + f + " a, " + u + " b)", ua + " != b");
  ops += "\n";
  (inClass ? work.state.mInline : work.texts.mInline) += ops;
}

void DeclareConstant(NodeWork& work) {
  // Constants whose parent is not an enumeration or flags are ignored.
  if (!work.parent || !work.parent->Get_IsEnumInt()) return;
  work.state.mConstants.push_back({work.node->m_Name, work.node->m_Default, work.node->Get_Description()});
}

// The registration of the class's type: a factory class registers as a type,
// every other as a structure; a primary class in Register, others before.
void RegisterClassType(NodeWork& work) {
  const NodePtr& node = work.node;
  const auto& generated = node->Get_GeneratedFunctions();
  // The list holds weak references, so a first entry that has expired counts as no factory.
  bool factory = generated.size() > 0 && !generated[0].expired();
  const char* form = !node->Has(Flag::E_struct) && factory ? "RegisterType<" : "RegisterStruct<";
  String line = work.indent + "gAPI->" + form + work.qualified + ">(\"" + node->Func_GetURI() + "\");\n";
  (node->Has(Generated::E_primary) ? work.texts.mRegisterBody : work.texts.mPreregisterBody) += line;
}

// Relies on what the children left in the sections, such as constructor overloads and destructor
// flags, so it runs after them. A structure is a value with real constructors, copies and moves;
// any other class is made through NewPtr and gets PostInit, cloning and virtual members. The
// members written for a structure here are not virtual.
void DeclareClassMembers(NodeWork& work) {
  const NodePtr& node = work.node;
  const String& name = node->m_Name;
  const String& qn = work.qualified;
  const String& in = work.indent;
  GeneratorSections& texts = work.texts;
  String& header = texts.mDeclarations;
  const bool structure = node->Has(Flag::E_struct);

  texts.mForwards += in + "class " + name + ";\n";
  if (!work.secret) RegisterClassType(work);
  // The class gets a Constructor member without arguments even if the description has none or only
  // overloads with arguments.
  if (!texts.mHasDefaultConstructor) header += in + "void Constructor();\n\n";
  // Members may have left clean-up text without the description naming a destructor, so either one
  // is reason enough to declare it.
  if (texts.mHasDestructor || !texts.mDestructorBody.empty())
    header += in + (structure ? "~" : "virtual ~") + name + "();\n\n";
  if (structure) {
    const ConstructorOverloads& overloads = texts.mConstructorOverloads;
    if (HasPlainConstructor(overloads)) header += in + name + "();\n\n";
    for (const String& params : overloads.mDeclParams) header += in + name + "(" + params + ");\n\n";
    // A base with a copy member is enough: the derived structure then needs its own copy
    // constructor and assignment too. The move pair below follows the same rule.
    if (ChainOwner(node, &IsCopyMember)) {
      header += in + name + "(const " + qn + "& Other);\n\n";
      header += in + qn + "& operator=(const " + qn + "& Other);\n\n";
    }
    if (ChainOwner(node, &IsMoveMember)) {
      header += in + name + "(" + qn + "&& Other);\n\n";
      header += in + qn + "& operator=(" + qn + "&& Other);\n\n";
    }
  } else {
    header += in + "template<typename T, class... Types> friend StrongPtr<T> TAV::NewPtr(Types&&... Args);\n";
    header += in + "template<typename T> friend void TAV::DeletePtr(T* ptr);\n\n";
    // Only the friends above make objects. operator new is protected rather
    // than deleted so that NewPtr can use it; the single-object operator
    // delete keeps the global one, since a class with a virtual destructor
    // cannot delete it.
    texts.mProtected += in + "void* operator new(size_t size) { return ::operator new(size); }\n" + in +
                        "void* operator new[](size_t) = delete;\n" + in + "void operator delete[](void*) = delete;\n\n";
    header += in + name + "();\n\n" + in + "void PostInit();\n\n";
    // Events of a base count as well, since the search covers the whole chain.
    if (ChainOwner(node, &IsEvent)) header += in + "virtual void CopyEvents();\n\n";
    // A class with a pure function cannot be created, so it cannot return a clone of itself
    // either.
    if (!HasPureVirtualChild(node)) header += "    virtual StrongPtr<Abstract> AbstractClone() const;\n\n";
    header += "    WeakPtr<" + qn + "> GetThis() const;\n\n";
  }
  header += in + "bool operator==(const " + qn + "& other) const;\n\n";
  header += in + "bool operator!=(const " + qn + "& other) const;\n\n";
  header += in + (structure ? "" : "virtual ") + "void Serialize(TAV::Serial* serial);\n\n";
  if (node->Has(Flag::E_customserial)) header += in + "void SerializeCustom(TAV::Serial* serial);\n\n";
}

}  // namespace

// Opens the namespace and the class and leaves both open, so the member text must follow in the
// same section before they are closed.
void DeclareClassHead(NodeWork& work) {
  const NodePtr& node = work.node;
  String& header = work.texts.mDeclarations;
  header += "namespace " + work.plugin + " {\n" + "class " + node->m_Name;
  // A class without a base of its own derives from TAV::Abstract, while a structure without one
  // derives from nothing.
  if (TypeOf(node))
    header += " : public " + work.forms.mPlain;
  else if (!node->Has(Flag::E_struct))
    header += " : public TAV::Abstract";
  header += " {\npublic:\n";
  // A secret class is not registered, so it gets no static type member to hold the result.
  if (!work.secret) {
    header += "    static WeakPtr<Root::APINode> sType;\n\n";
    work.texts.mSource += "class WeakPtr<Root::APINode> " + work.qualified + "::sType;\n\n";
  }
  header += node->Has(Flag::E_struct)
                ? "    const WeakPtr<Root::APINode>& GetType(bool baseType = false) const;\n\n"
                : "    virtual const WeakPtr<Root::APINode>& GetType(bool baseType = false) const;\n\n";
  if (!node->Has(Flag::E_struct)) header += "    virtual void Overwrite(StrongPtr<Abstract> other);\n\n";
}

void DeclareForward(NodeWork& work, const NodePtr& type) {
  const String& name = type->m_Name;
  size_t split = name.find("$$");
  // A name without a namespace part declares the name itself.
  String space = split == String::npos ? String() : name.substr(0, split);
  // Skips both characters of the separator: "A$$B" declares B inside namespace A.
  String declared = split == String::npos ? name : name.substr(split + 2);
  String keyword = type->Has(Flag::E_struct) ? "struct" : "class";
  if (space.empty())
    work.texts.mDeclarations += keyword + " " + declared + ";\n";
  else
    work.texts.mDeclarations += "namespace " + space + " {\n    " + keyword + " " + declared + ";\n}\n";
}

void DeclarePluginBlock(const String& name, GeneratorSections& texts) {
  // A plug-in without registration or serialisation text gets no block. If just one body has text,
  // both Preregister and Register are declared, so callers can rely on the pair.
  if (texts.mRegisterBody.empty() && texts.mPreregisterBody.empty() && texts.mSerializeBody.empty()) return;
  // The message does not stop the generator; the block is still written.
  if (!texts.mSerializeBody.empty() && (name == "Root" || name == "GUI"))
    Log(0, Level::Error,
        "Plug-ins used by the editor processor cannot be serialized. This is due to the following:\n" +
            texts.mSerializeBody);
  String& header = texts.mDeclarations;
  header += "namespace " + name + " {\n";
  if (!texts.mSerializeBody.empty()) header += "    void Serialize(TAV::Serial* serial);\n";
  header += "    void Preregister();\n    void Register();\n}\n";
}

// Dispatches one node by its kind. The cases for functions, enumerations, classes and namespaces
// read records left by their children, so the walk must visit children before their parent.
void DeclareNodeKind(NodeWork& work) {
  // Each kind's declarations, then its definitions (which read what the
  // declarations worked out).
  switch (work.node->m_NodeType) {
    case Kind::E_class:
      DeclareClassMembers(work);
      // The top node's class gets its member declarations here, but its definitions are not
      // written in this step.
      if (work.node != work.state.mTopNode) DefineClass(work);
      break;
    case Kind::E_namespace:
      DeclarePluginBlock(work.node->m_Name, work.texts);
      DefinePluginFunctions(work);
      break;
    case Kind::E_property:
      DeclareProperty(work);
      DefineProperty(work);
      DefineHandle(work);
      RegisterGlobal(work);
      break;
    case Kind::E_event:
      DeclareEvent(work);
      DefineEvent(work);
      DefineHandle(work);
      break;
    case Kind::E_arg:
      DeclareArgument(work);
      break;
    case Kind::E_function:
      DeclareFunction(work);
      DefineFunction(work);
      break;
    case Kind::E_enum:
    case Kind::E_flags:
      DeclareEnumeration(work);
      DefineHandle(work);
      break;
    case Kind::E_const:
      DeclareConstant(work);
      break;
    default:
      break;
  }
}

}  // namespace TAV::codegen
