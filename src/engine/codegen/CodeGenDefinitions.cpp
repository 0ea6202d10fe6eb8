// The definitions the code generator writes for a class and its members:
// GetType and Overwrite, the constructor protocol, destructor, copy and move
// members of structures, CopyEvents, AbstractClone, GetThis, equality,
// Serialize, the property accessors and array helpers, and the per-member
// equality, copy, move, serialisation and event lines.
#include "base/Strings.h"
#include "engine/API.h"
#include "engine/codegen/CodeGenWalk.h"
#include "engine/Files.h"
#include "model/api/APINode.h"

namespace TAV::codegen {

namespace {

// These small tests are handed to ChainOwner, whose answer decides whether a copy, move, equality
// or event member is written. Callers compare the answer with the node itself: the same node means
// the class declares the member, another node means a base does, and null means nothing is called.
bool IsCopyMember(const NodePtr& child) { return IsSpecialMember(child, "_Copy"); }
bool IsMoveMember(const NodePtr& child) { return IsSpecialMember(child, "_Move"); }
bool IsEqualMember(const NodePtr& child) { return IsSpecialMember(child, "_Equal"); }
bool IsEvent(const NodePtr& child) { return child->Is(Kind::E_event); }

// The class's base when it has a Type that is not a type node.
bool HasClassBase(const NodePtr& classNode) {
  // A base that is a type node does not count here, so DefineEquality and DefineSerialize write no
  // call into it. DefineClass and DefineObjectMembers test TypeOf alone, so such a base still gets
  // its Constructor and PostInit calls.
  NodePtr type = TypeOf(classNode);
  return type && !type->Is(Kind::E_type);
}

// Writes a hand-written file of the class (CustomGetType.cpp,
// SerializeCustom.cpp) with the merge, and includes it at the end of the
// class's source.
void WriteClassFile(NodeWork& work, const String& base, const String& text) {
  // The folder has to exist before the file is written into it. The VOODOO marker is put in front
  // here, so callers pass the bare definition. For the base name SerializeCustom this records and
  // writes SerializeCustom.cpp and adds an include that reaches it by plug-in and relative folder.
  work.texts.mFiles.push_back(base + ".cpp");
  CreateFolders(work.ownFolder);
  API::WriteGeneratedFile(work.ownFolder + "/" + base + ".cpp", "VOODOO " + text, true);
  work.texts.mSourceIncludes += "#include \"API/" + work.plugin + "/" + work.ownRelative + "/" + base + ".cpp\"\n";
}

// The call of a copy or move member: on the class itself, or on the base
// that declares it.
String SpecialCall(const NodeWork& work, const NodePtr& owner, const char* member) {
  // The argument is cast to the declaring base because that base's member takes its own type. A
  // class that declares the member gets "CopyConstructor(Other);", and one that inherits it gets
  // the same call with StaticCast to the base's path.
  if (owner == work.node) return work.indent + member + "(Other);\n";
  return work.indent + member + "(StaticCast<" + TypePath(owner) + ">(Other));\n";
}

// Structures have no factory step after construction, so each C++ constructor written here runs
// Constructor and then the post-init lines itself. Objects split the same work between their
// constructor, Constructor and PostInit.
void DefineStructureMembers(NodeWork& work) {
  const NodePtr& node = work.node;
  const String& name = node->m_Name;
  const String& qn = work.qualified;
  const String& in = work.indent;
  GeneratorSections& texts = work.texts;
  String& source = texts.mSource;
  const ConstructorOverloads& overloads = texts.mConstructorOverloads;
  if (HasPlainConstructor(overloads))
    source += qn + "::" + name + "() {\n" + in + "Constructor();\n" + texts.mPostInitBody + "}\n\n";
  // The parameter lists and the argument names are parallel arrays: entry i of one belongs to
  // entry i of the other, so both must have the same length and order.
  for (int i = 0; i < overloads.mDefParams.size(); ++i)
    source += qn + "::" + name + "(" + overloads.mDefParams[i] + ") {\n" + in + "Constructor(" +
              overloads.mArgNames[i] + ");\n" + texts.mPostInitBody + "}\n\n";
  // The class name in front makes this a non-virtual call to the class's own Destructor. The text
  // is empty when the class has none, so it can be joined in without a test.
  const String destructorCall = texts.mHasDestructor ? in + name + "::Destructor();\n" : String();
  // Without an owner in the chain neither copy member is written. Where they are, the member-wise
  // lines come before CopyConstructor, so the hand-written part sees the copied values and has the
  // last word.
  if (NodePtr owner = ChainOwner(node, &IsCopyMember)) {
    const String call = SpecialCall(work, owner, "CopyConstructor");
    source += qn + "::" + name + "(const " + qn + "& Other) {\n" + texts.mCopyBody + call + "}\n\n";
    source += qn + "& " + qn + "::operator=(const " + qn + "& Other) {\n" + destructorCall + texts.mCopyBody + call +
              in + "return *this;\n}\n\n";
  }
  if (NodePtr owner = ChainOwner(node, &IsMoveMember)) {
    const String call = SpecialCall(work, owner, "MoveConstructor");
    source += qn + "::" + name + "(" + qn + "&& Other) {\n" + destructorCall + texts.mMoveBody + call + "}\n\n";
    source +=
        qn + "& " + qn + "::operator=(" + qn + "&& Other) {\n" + texts.mMoveBody + call + in + "return *this;\n}\n\n";
  }
}

// An object's C++ constructor receives only the generated constructor lines. The hand-written
// Constructor and then PostInit are called by the factory that FunctionBody writes, once the
// object is held by a strong pointer.
void DefineObjectMembers(NodeWork& work) {
  const NodePtr& node = work.node;
  const String& qn = work.qualified;
  const String& in = work.indent;
  GeneratorSections& texts = work.texts;
  String& source = texts.mSource;
  // A class without a base in the description still derives from the runtime's Abstract, so the
  // chained PostInit and CopyEvents calls go there.
  const String base = TypeOf(node) ? work.forms.mB : String("Abstract");
  source += qn + "::" + node->m_Name + "() {\n" + texts.mConstructorBody + "}\n\n";
  // The base's PostInit runs first, so the lines of this class, such as the registration of its
  // ticks, find the base part ready.
  source += "void " + qn + "::PostInit() {\n" + in + base + "::PostInit();\n" + texts.mPostInitBody + "}\n\n";
  // DefineEvent writes lines of the form "if (Other.evt_X) evt_X = Other.evt_X->Func__Clone();"
  // for copying from another object. With "Other." removed they become "if (evt_X) evt_X =
  // evt_X->Func__Clone();", so the object replaces the handlers it holds by clones of its own.
  if (ChainOwner(node, &IsEvent))
    source += "void " + qn + "::CopyEvents() {\n" + in + base + "::CopyEvents();\n" +
              ReplaceAll(texts.mCopyEventsBody, "Other.", "") + "}\n\n";
  // A class with a pure virtual member cannot be instantiated, so a NewPtr of it in AbstractClone
  // would not compile.
  if (!HasPureVirtualChild(node)) {
    source += "StrongPtr<Abstract> " + qn + "::AbstractClone() const {\n" + in + "StrongPtr<" + qn +
              "> mWeakThis = NewPtr<" + qn + ">(*this);\n";
    // The clone is first made by the C++ copy constructor, then CopyConstructor is called for the
    // hand-written part. The cast selects the parameter type of the class that declares it:
    // Abstract when no class in the chain does, the class itself without a cast, or the owning
    // base.
    NodePtr owner = ChainOwner(node, &IsCopyMember);
    if (!owner)
      source += in + "mWeakThis->CopyConstructor(static_cast<const Abstract&>(*this));\n";
    else if (owner == node)
      source += in + "mWeakThis->CopyConstructor(*this);\n";
    else
      source += in + "mWeakThis->CopyConstructor(static_cast<const " + TypePath(owner) + "&>(*this));\n";
    // PostInit comes last, as in the factory, because the clone must be fully copied before it
    // registers itself anywhere.
    source += in + "mWeakThis->PostInit();\n" + in + "return mWeakThis;\n}\n\n";
  }
  // The object base's self pointer is typed as the base; the runtime's
  // pointers convert only towards a base.
  source += "WeakPtr<" + qn + "> " + qn + "::GetThis() const {\n" + in + "return StaticCast<" + qn +
            ">(mWeakThis);\n}\n\n";
}

// The emitted comparison goes from the base to the class's own members to the hand-written
// Equality, and leaves at the first difference.
void DefineEquality(NodeWork& work) {
  const NodePtr& node = work.node;
  const String& qn = work.qualified;
  const String& in = work.indent;
  const bool structure = node->Has(Flag::E_struct);
  String equality = work.texts.mEqualityBody;
  // Both sides are cast to the base so that the base's operator is chosen. Without the casts the
  // emitted operator== would call its own operator!=, which calls operator== again without end.
  // The line is put in front, so the base is compared first.
  if (HasClassBase(node)) {
    const String& b = work.forms.mB;
    equality = in + "if (*static_cast<const " + b + "*>(this) != static_cast<const " + b +
               "&>(other)) return false;\n" + equality;
  }
  NodePtr owner = ChainOwner(node, &IsEqualMember);
  String& source = work.texts.mSource;
  const String head = "bool " + qn + "::operator==(const " + qn + "& other) const {\n";
  const String notHead = "bool " + qn + "::operator!=(const " + qn + "& other) const {\n";
  // A structure with nothing to compare is equal only to itself: two separate instances compare
  // unequal. The test comes after the base line was added, so a structure with a class base takes
  // the normal path even when it has no members of its own.
  if (structure && equality.empty() && !owner) {
    source += head + in + "return this == &other;\n}\n\n" + notHead + in + "return this != &other;\n}\n\n";
    return;
  }
  source += head + equality;
  // Equality is called where the class declares it, and in objects at the root of the chain. A
  // class that merely inherits it gets no call here, since its base's operator has already been
  // compared.
  if (owner == node || (!structure && !TypeOf(node))) source += "    if (!Equality(other)) return false;\n";
  // The inequality operator is written as the negation of the other, so the two cannot drift apart
  // when members are added.
  source += in + "return true;\n}\n\n" + notHead + in + "return !(*this == other);\n}\n\n";
}

// The emitted function handles the object's identity, then its own members, the hand-written part
// and finally the base. That order is fixed by the order in which the text is joined, so moving a
// step here changes the sequence for every generated class.
void DefineSerialize(NodeWork& work) {
  const NodePtr& node = work.node;
  const String& qn = work.qualified;
  const bool structure = node->Has(Flag::E_struct);
  String text = "void " + qn + "::Serialize(Serial* serial) {\n";
  // Structures skip this because they have no GetThis to pass. For a domain object SetDomain is
  // written before SetThis.
  if (!structure) {
    if (node->Has(Flag::E_domain)) text += "    serial->SetDomain(StaticCast<Abstract>(GetThis()));\n";
    text += "    serial->SetThis(StaticCast<Abstract>(GetThis()));\n";
  }
  text += work.texts.mSerializeBody;
  // The call and the stub of its definition are written together, so a class with this flag always
  // has something to link against. The stub is empty until somebody fills it in.
  if (node->Has(Flag::E_customserial)) {
    text += "    SerializeCustom(serial);\n";
    WriteClassFile(work, "SerializeCustom", "void " + qn + "::SerializeCustom(Serial* serial) {\n\n}\n");
  }
  // A structure without a class base ends here with no further call, while an object falls back to
  // Abstract so that the chain always reaches the runtime's root.
  if (HasClassBase(node))
    text += work.indent + work.forms.mB + "::Serialize(serial);\n";
  else if (!structure)
    text += work.indent + "Abstract::Serialize(serial);\n";
  work.texts.mSource += text + "}\n";
}

// The default of a value member whose description gives none, which this
// runtime's value operations take all the same: the value the member starts
// with (an enumeration's first constant, zero, false, the empty text, a
// value made by the type's own constructor). Empty for members that take no
// default (pointers, arrays).
String StartingDefault(const NodeWork& work, const NodePtr& type) {
  if (!type || work.forms.mPointer || work.node->Has(Flag::E_array | Flag::E_cpointer)) return "";
  if (type->Is(Kind::E_enum)) {
    // The first constant is used only if it exists. An enumeration without constants, or with an
    // empty first entry, gets a cast 0 instead.
    const auto& constants = type->Get_Children();
    const bool named = constants.size() > 0 && constants[0];
    return ", (" + EnumIntOf(type) + ")(" + (named ? constants[0]->Func_GetIdentifierPath(true) : String("0")) + ")";
  }
  if (type->Is(Kind::E_flags)) return ", (" + EnumIntOf(type) + ")0";
  if (gAPI && type == gAPI->mTypeBool) return ", false";
  if (type->Get_IsString()) return ", String()";
  if (type->Get_IsInteger() || type->Get_IsFloat()) return ", 0";
  return ", " + work.forms.mB + "()";
}

// The trailing arguments of a serialisation call: the accessor pair of a
// member read through them, then the default value.
String SerialExtra(const NodeWork& work, const NodePtr& type) {
  const NodePtr& node = work.node;
  const String& name = node->m_Name;
  String extra;
  // These members are read and written through their accessors, so the call carries the object and
  // both member pointers. The leading comma lets the text follow the member name directly.
  if (node->Has(Flag::E_scripted | Flag::E_transparent) || IsResourceNodeLink(node))
    extra = ", this, &" + work.scopePrefix + "Get_" + name + ", &" + work.scopePrefix + "Set_" + name;
  const String& value = node->m_Default;
  // The accessor pair suppresses the starting default: a member without a described default gets
  // one or the other, not both.
  if (value.empty()) return extra.empty() ? StartingDefault(work, type) : extra;
  // Named constants are tried before the keywords and literals. For an enumeration or flags type
  // whose default names none, the text falls through to the cases below and may end up written as
  // it stands.
  String constants = type && type->Get_IsEnumInt() ? ConstantsOfDefault(type, value) : String();
  if (!constants.empty()) return extra + ", (" + EnumIntOf(type) + ")(" + constants + ")";
  if (value == "new") return extra;
  if (value == "null") return extra + ", nullptr";
  // A float literal needs a decimal point before its suffix, since "2f" is not valid C++. A
  // default of 2 therefore becomes "2.f", and 2.5 becomes "2.5f".
  if (type && gAPI && type == gAPI->mTypeFloat)
    return extra + ", " + value + (value.find('.') != String::npos ? "f" : ".f");
  if (type && type->Get_IsString()) return extra + ", String(" + value + ")";
  return extra + ", " + value;
}

// The serialisation call of a stored (or transparent) property, without the
// indent; empty for a transparent pointer that cannot be read back.
String SerialCall(const NodeWork& work) {
  // The choice goes from values to pointers, and among pointers from the special kinds to the
  // plain one. The order matters because the flags can be combined: a connection that is also an
  // array is written as a connection, and a dynamic resource that is not an array as dynamic.
  const NodePtr& node = work.node;
  const TypeForms& forms = work.forms;
  const String& name = node->m_Name;
  const String quoted = "\"" + name + "\", ";
  const String member = MemberName(node);
  NodePtr type = TypeOf(node);
  const bool transparent = node->Has(Flag::E_transparent);
  const String extra = SerialExtra(work, type);
  String valueS = member + extra, valueW = member + extra;
  // A transparent property has no member to refer to, so the getter's result is wrapped by byref
  // and cast to a reference. The getter text already holds the parenthesis that closes byref, and
  // the extra arguments follow it. The two forms differ only in the pointer type used.
  if (transparent) {
    const String getter = work.scopePrefix + "Get_" + name + "())";
    valueS = "(" + forms.mStrong + "&)byref<" + forms.mStrong + ">(" + getter + extra;
    valueW = "(" + forms.mWeakForm + "&)byref<" + forms.mWeakForm + ">(" + getter + extra;
  }
  if (!forms.mPointer) {
    if (type && type->Is(Kind::E_enum))
      return "serial->Serialize(" + quoted + type->Func_GetNamesPath() + ", (" + EnumIntOf(type) + "&)" + valueS +
             ");\n";
    if (type && type->Is(Kind::E_flags))
      return "serial->SerializeFlags(" + quoted + type->Func_GetNamesPath() + ", (" + EnumIntOf(type) + "&)" + valueS +
             ");\n";
    if (type && type->Get_IsClass()) return "serial->SerializeObject(" + quoted + valueS + ");\n";
    return "serial->Serialize(" + quoted + valueS + ");\n";
  }
  const bool resource = node->Has(Flag::E_resource);
  const bool nodeLink = IsResourceNodeLink(node);
  const bool dynamic = node->Has(Flag::E_dynamic);
  if (node->Has(Flag::E_connection))
    return transparent ? String() : "serial->SerializeConnection(" + quoted + member + ");\n";
  // Arrays have their own calls, and a transparent one is given up with an empty text, which
  // PropertyLines takes as nothing to write.
  if (node->Has(Flag::E_array)) {
    if (transparent) return "";
    if (resource && nodeLink) return "serial->SerializeAPINode(" + quoted + valueS + ");\n";
    if (resource) return "serial->SerializeResource(" + quoted + member + ");\n";
    if (dynamic) return "serial->SerializeDynamicChildren(" + quoted + member + ");\n";
    return "serial->SerializeChildren(" + quoted + valueS + ");\n";
  }
  if (dynamic) return transparent ? String() : "serial->SerializeDynamic(" + quoted + member + ");\n";
  if (resource && nodeLink) return "serial->SerializeAPINode(" + quoted + valueW + ");\n";
  if (resource) return "serial->SerializeResource(" + quoted + valueW + ");\n";
  return "serial->SerializePointer(" + quoted + valueS + ");\n";
}

// One property can add a line to the equality, copy, move and serialisation bodies of its class.
// These texts are joined into functions by DefineClass, so a property has to pass through here
// before that happens.
void PropertyLines(NodeWork& work, bool stored) {
  const NodePtr& node = work.node;
  const String& name = node->m_Name;
  const String& in = work.indent;
  GeneratorState& state = work.state;
  const String member = MemberName(node);
  const bool style = node->Has(Flag::E_style);
  // An overriding property adds no storage, so it is neither compared nor moved here.
  if (stored && !node->Has(Flag::E_override)) {
    // A parent link is left out because two otherwise equal children may hang under different
    // parents, and a static member is shared by both sides.
    if (!node->Has(Flag::E_nonequal | Flag::E_parent | Flag::E_static)) {
      state.mEqualityBody += node->Has(Flag::E_array)
                                 ? in + "if (!ArrayEquals(" + member + ", other." + member + ")) return false;\n"
                                 : in + "if (" + member + " != other." + member + ") return false;\n";
      if (style)
        state.mEqualityBody += in + "if (m__Override_" + name + " != other.m__Override_" + name + ") return false;\n";
    }
    // Copy lines are written for structures alone, as objects are cloned through their C++ copy
    // constructor. Members with a union entry are skipped.
    if (node->m_Union->empty() && work.parent && work.parent->Has(Flag::E_struct))
      state.mCopyBody += in + member + " = Other." + member + ";\n";
    state.mMoveBody += in + member + " = std::move(Other." + member + ");\n";
  }
  const Flag unserialized =
      Flag::E_transient | Flag::E_customserial | Flag::E_virtual | Flag::E_static | Flag::E_override;
  if (!(stored || node->Has(Flag::E_transparent)) || node->Has(unserialized)) return;
  // A link to the parent is not stored. It is filled in from the serialiser while that is
  // attaching children, which avoids writing the owner again from inside its child.
  if (node->Has(Flag::E_parent)) {
    state.mSerializeBody +=
        in + "if (serial->IsParenting()) " + member + " = serial->GetParent<" + work.forms.mB + ">();\n";
    return;
  }
  String call = SerialCall(work);
  // The processor condition goes in front of the call on the same line, so it governs exactly that
  // one statement. A serialisation call must therefore stay a single statement.
  if (!call.empty())
    state.mSerializeBody += in + (node->Has(Flag::E_transparent) ? "if (serial->IsProcessor()) " : "") + call;
  // The override mark of a style property is serialised beside the value, so a value set on
  // purpose stays distinct from an inherited one.
  if (style) state.mSerializeBody += in + "serial->SerializeOverride(\"" + name + "\", m__Override_" + name + ");\n";
}

// The getter stub of a property whose value the developer computes.
String PropertyStubReturn(const NodeWork& work) {
  // The stub only has to compile and give a neutral value until the real getter is written.
  // Pointers are tested first, then arrays, so the type's own kind is looked at only for single
  // values.
  const NodePtr& node = work.node;
  const String& b = work.forms.mB;
  const String& in = work.indent;
  NodePtr type = TypeOf(node);
  if (node->Has(Flag::E_pointer | Flag::E_weak | Flag::E_cpointer)) return in + "return nullptr;\n";
  if (node->Has(Flag::E_array)) return in + "return TAV::Array<" + b + ">();\n";
  // An enumeration returns its first constant. If it has none, control falls through to the value
  // made by the type's constructor at the end.
  if (type && type->Is(Kind::E_enum) && type->Get_Children().size() > 0 && type->Get_Children()[0])
    return in + "return " + b + "::E_" + type->Get_Children()[0]->m_Name + ";\n";
  if (type && type->Is(Kind::E_flags)) return in + "return (" + b + ")0;\n";
  if (IsIntrinsicType(type) && work.forms.mPlain != "Variant") return in + "return 0;\n";
  return in + "return " + b + "();\n";
}

}  // namespace

// GetType returns the class's static type unless the object's meta data names a live override and
// the caller did not ask for the base type. Structures carry no meta data, so that block is left
// out for them.
void DefineClassHead(NodeWork& work) {
  const NodePtr& node = work.node;
  const String& qn = work.qualified;
  const bool structure = node->Has(Flag::E_struct);
  if (!work.secret) {
    String text = "const class WeakPtr<Root::APINode>& " + qn + "::GetType(bool baseType) const {\n";
    // The runtime's weak pointers have no truth value: a live override type
    // is one that has not expired.
    if (!structure)
      text +=
          "    #ifndef TAV_INCEPTION\n"
          "        if (mMeta && !mMeta->GetOverrideType().expired() && !baseType) return mMeta->GetOverrideType();\n"
          "    #endif\n";
    text += "    return sType;\n}\n\n";
    // The definition goes to a file of its own, where it can be changed by hand, instead of the
    // class's source. It must be in one place only, or the function would be defined twice.
    if (node->Has(Flag::E_customtype))
      WriteClassFile(work, "CustomGetType", text);
    else
      work.texts.mSource += text;
  }
  // Overwrite assigns through the class's own operator=, so it replaces the content of this object
  // while its address, and the pointers to it, stay the same.
  if (!structure)
    work.texts.mSource += "void " + qn + "::Overwrite(StrongPtr<Abstract> other) {\n    *this = *StaticCast<" + qn +
                          ">(other).Ptr();\n}\n\n";
}

// The bodies collected from the members are read here at once. Anything added to them after this
// call is missing from the generated class.
void DefineClass(NodeWork& work) {
  const NodePtr& node = work.node;
  const String& qn = work.qualified;
  const String& in = work.indent;
  GeneratorSections& texts = work.texts;
  const bool structure = node->Has(Flag::E_struct);
  // A class without a default constructor of its own still needs Constructor, because the
  // generated factories, constructors and derived classes call it. For structures the member
  // initialisation goes in here, while objects have it in their C++ constructor.
  if (!texts.mHasDefaultConstructor) {
    texts.mSource += "void " + qn + "::Constructor() {\n";
    if (TypeOf(node)) texts.mSource += in + work.forms.mB + "::Constructor();\n";
    if (structure) texts.mSource += texts.mConstructorBody;
    texts.mSource += "}\n\n";
  }
  // A destructor is also needed when only generated lines exist, for instance the ones
  // RegisterFunction adds to unregister a tick. The hand-written Destructor runs before them.
  if (texts.mHasDestructor || !texts.mDestructorBody.empty())
    texts.mSource += qn + "::~" + node->m_Name + "() {\n" + (texts.mHasDestructor ? in + "Destructor();\n" : "") +
                     texts.mDestructorBody + "}\n\n";
  if (structure)
    DefineStructureMembers(work);
  else
    DefineObjectMembers(work);
  DefineEquality(work);
  DefineSerialize(work);
}

// Accessors come in three kinds: forwarded to the base for a spawned property, a stub for a
// computed one, and direct access to the member for a stored one. A scripted property is
// hand-written and stored at once, so its accessors start with the member access and can be
// changed afterwards.
void DefineProperty(NodeWork& work) {
  const NodePtr& node = work.node;
  const String& name = node->m_Name;
  const TypeForms& forms = work.forms;
  const String& in = work.indent;
  const String& sp = work.scopePrefix;
  GeneratorState& state = work.state;
  const bool handWritten = node->Has(Flag::E_scripted | Flag::E_readonly | Flag::E_transparent);
  const bool stored = !node->Has(Flag::E_readonly | Flag::E_transparent);
  const bool spawned = node->Has(Generated::E_spawn);
  const bool isStatic = IsStatic(work);
  const bool readonly = node->Has(Flag::E_readonly);
  const String member = MemberName(node);
  const String baseOwner = work.parent ? TypePath(TypeOf(work.parent)) : String("void");
  const bool nodeLink = IsResourceNodeLink(node);
  const bool array = node->Has(Flag::E_array);
  // Hand-written accessors go to the property's file, the others inline.
  String& target = handWritten ? work.texts.mSource : state.mInline;
  const String prefix = handWritten ? "VOODOO " : "inline ";
  const String comment =
      handWritten ? String() : (node->Get_Description().empty() ? "" : "//" + node->Get_Description() + "\n");

  String getter;
  // The call is qualified with the base's path, which makes it non-virtual. An unqualified call
  // would enter this same getter again.
  if (spawned) {
    getter = in + "return " + baseOwner + "::Get_" + name + "();\n";
  } else if (!stored) {
    getter = PropertyStubReturn(work);
  } else {
    // A link to a resource node is resolved on first use: while the pointer is empty and a URI is
    // held in m__TypeName_, the getter looks it up and keeps the result. In an array both lists
    // are read at the same index, so they must have equal length.
    if (nodeLink && array)
      getter = in + "for (int i = 0; i < (int)" + member + ".size(); ++i) { if (!" + member +
               ".at(i) && !m__TypeName_" + name + ".at(i).empty()) { " + member +
               ".at(i) = Root::APINode::Func_FindURI(m__TypeName_" + name + ".at(i)); } }\n";
    else if (nodeLink)
      getter = in + "if (!" + member + " && !m__TypeName_" + name + ".empty()) { " + member +
               " = Root::APINode::Func_FindURI(m__TypeName_" + name + "); }\n";
    getter += in + "return " + member + ";\n";
  }
  // A stored property returns a reference to its member. A computed one returns a value, since its
  // result is a temporary that a reference would outlive.
  target +=
      comment + prefix + (stored ? forms.mRef : forms.mPlain) + " " + sp + "Get_" + name + "() {\n" + getter + "}\n\n";
  // The const getter calls the other one through const_cast, so link resolution and hand-written
  // code exist once. The cast also selects the non-const overload, without which the call would
  // repeat itself.
  if (!isStatic)
    state.mInline += "inline " + (stored ? forms.mConstRef : forms.mPlain) + " " + sp + "Get_" + name + "() const {\n" +
                     in + "return const_cast<" + state.mScope + "*>(this)->Get_" + name + "();\n}\n\n";
  if (!readonly) {
    String setter;
    if (spawned) {
      setter = in + baseOwner + "::Set_" + name + "(value);\n";
    } else if (stored) {
      setter = in + member + " = value;\n";
      // The setter keeps the URIs in step with the pointers, with an empty text for an empty
      // pointer. Without this the getter could later resolve an old URI and bring back a link that
      // was cleared. The array form resizes the URI list first, as the loop writes by index.
      if (nodeLink && array)
        setter += in + "m__TypeName_" + name + ".resize(" + member + ".size());\n" + in + "for (int i = 0; i < (int)" +
                  member + ".size(); ++i) { m__TypeName_" + name + ".at(i) = (" + member + ".at(i) ? " + member +
                  ".at(i)->Func_GetURI() : String()); }\n";
      else if (nodeLink)
        setter += in + "m__TypeName_" + name + " = (" + member + " ? " + member + "->Func_GetURI() : String());\n";
      // Elements that hold a link to their parent get it set to this object whenever the whole
      // array is replaced. ArrayAccessorBody does the same for single elements.
      if (array && !node->Has(Flag::E_cpointer)) {
        const String arrow = forms.mPointer ? "i->Set_" : "i.Set_";
        for (const NodePtr& link : GetParentLinks(node))
          setter += in + "for (auto& i : " + member + ") " + arrow + GetThisArgument(link, work.parent) + ";\n";
      }
    }
    target +=
        comment + prefix + "void " + sp + "Set_" + name + "(" + forms.mConstRef + " value) {\n" + setter + "}\n\n";
  }
  // The const helpers reach the non-const ones through const_cast, except the size of a stored
  // array, which is read from the member directly.
  if (array && !readonly && !isStatic) {
    const String element = stored ? forms.mElementParam : forms.mElement;
    const String self = in + "return const_cast<" + state.mScope + "*>(this)->";
    for (const char* helper : {"Func__GetAt_", "Func__GetBackAt_"})
      state.mInline += "inline " + element + " " + sp + helper + name + "(int Index) const {\n" + self + helper + name +
                       "(Index);\n}\n\n";
    state.mInline += "inline int " + sp + "Func__Size_" + name + "() const {\n" +
                     (stored ? in + "return (int)" + member + ".size();\n" : self + "Func__Size_" + name + "();\n") +
                     "}\n\n";
  }
  PropertyLines(work, stored);
}

// The base already serialises and copies an overridden event, so a second pair of lines here would
// handle it twice.
void DefineEvent(NodeWork& work) {
  const NodePtr& node = work.node;
  if (node->Has(Flag::E_override)) return;
  const String& in = work.indent;
  const String& name = node->m_Name;
  String line = in + "SerializeEvent(serial, \"Event_" + name + "\", " + HandleName(node, work.scopePrefix) + ", evt_" +
                name + ");\n";
  // The preprocessor lines enclose the serialisation call alone. The copy line below is written
  // for editor events as well.
  if (node->Has(Flag::E_editor))
    line = in + "#if defined(TAV_EDITOR) || defined(TAV_PROCESS)\n" + line + in + "#endif\n";
  work.state.mSerializeBody += line;
  // Handlers are cloned, not shared, so each object owns its own. DefineObjectMembers depends on
  // the exact "Other." spelling when it reuses this line.
  work.state.mCopyEventsBody +=
      in + "if (Other.evt_" + name + ") evt_" + name + " = Other.evt_" + name + "->Func__Clone();\n";
}

}  // namespace TAV::codegen
