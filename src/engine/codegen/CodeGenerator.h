#pragma once
// The code generator of the registry: writes the C++ source of one plug-in's
// API from its node tree (TAV::API::GenerateCode), keeps hand-written member
// bodies across runs (TAV::MergeVoodoo), asks the developer before it
// creates, modifies or archives a file, and spells types, member names and
// stream accesses by fixed rules. A developer tool runs it; nothing in
// start-up or in a run does.
#include "base/APINodeEnums.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {
class APINode;
}

namespace TAV {

// One argument of the function being generated, as its node describes it.
struct ArgumentRecord {
  String mName;
  String mDescription;
  String mPlain;
  String mRef;
  String mConstRef;
  bool mIntrinsic = false;
  bool mObjectValue = false;
  StrongPtr<Root::APINode> mType;
  String mDefault;  // already spelled as C++; empty when none
  Root::Enum_APINodeFlags mFlags{};
  Root::Enum_APINodeNetworkFlags mNetworkFlags{};
};

// One constant of the enumeration or flags set being generated.
struct ConstantRecord {
  String mName;
  String mValue;  // the node's Default; empty for an implicit value
  String mDescription;
};

// Per constructor function with arguments: its declaration parameters (with
// defaults), definition parameters, argument names, and the 1-based position
// of its last argument without a default (0 when all have one).
struct ConstructorOverloads {
  Array<String> mDeclParams;
  Array<String> mDefParams;
  Array<String> mArgNames;
  Array<int> mLastRequired;
};

// The text sections a node hands to its parent. A node keeps its own
// collections in the same shape: its header text is its mDeclarations, its
// source text its mSource, and so on, and each child's sections are appended
// to the collections of the same name.
// clang-format off
#define TAV_GENERATOR_SECTIONS(X)                                                                            \
  X(mDeclarations) X(mProtected) X(mPublicMembers) X(mInline) X(mSource) X(mSourceIncludes) X(mGlobals)      \
  X(mCallers) X(mSerializeBody) X(mConstructorBody) X(mRegisterBody) X(mPreregisterBody) X(mPostInitBody)    \
  X(mCopyEventsBody) X(mDestructorBody) X(mForwards) X(mEqualityBody) X(mCopyBody) X(mMoveBody)
// clang-format on
struct GeneratorSections {
#define TAV_GENERATOR_SECTION_FIELD(name) String name;
  TAV_GENERATOR_SECTIONS(TAV_GENERATOR_SECTION_FIELD)
#undef TAV_GENERATOR_SECTION_FIELD
  bool mHasDefaultConstructor = false;
  bool mHasDestructor = false;
  Array<String> mFiles;
  ConstructorOverloads mConstructorOverloads;
  Array<ArgumentRecord> mArguments;
  Array<ConstantRecord> mConstants;

  // Appends every section and list of the child's and ORs its two flags.
  void Append(const GeneratorSections& child);
};

// What TAV::API::GenerateNode receives: the run's fixed facts, where the
// node's files go, and (inherited) the sections it hands back up.
struct GeneratorState : GeneratorSections {
  StrongPtr<Root::APINode> mTopNode;  // the plug-in node; its name is P
  String mBasePath;                   // the output folder of the run
  String mTimestamp;                  // the run's start, "%Y-%m-%d.%H-%M-%S"
  StrongPtr<Root::APINode> mNode;     // the node of this call
  String mRelativeFolder;             // below "API/" + P + "/"; empty for the plug-in node
  String mFolder;                     // where this node's files are written
  String mScope;                      // the C++ scope the node is declared in
  Array<String> mIncludePlugins;      // plug-ins whose headers the plug-in header includes
};

// The developer's side of a run: the three questions and the comparison
// program. The runtime has no window here; the tool asks on the terminal or
// answers by a policy, tests answer in code.
enum class GeneratorQuestion { RemovingFile, CreatingFile, ModifyingFile };
enum class GeneratorAnswer { OK, Cancel, Abort, Retry, Ignore };

class GeneratorHost {
 public:
  virtual ~GeneratorHost() = default;
  // "Removing File" (OK, Cancel), "Creating File" (OK, Cancel), "Modifying
  // File" (Abort, Retry, Ignore), with the text shown.
  virtual GeneratorAnswer Ask(GeneratorQuestion question, const String& text) = 0;
  // Starts the comparison program with the argument text, not waited for.
  // A failure is not reported.
  virtual void StartComparison(const String& arguments) = 0;
};

// The host of every run; without one, each question is refused (Cancel,
// Abort) and no comparison program starts.
void SetGeneratorHost(GeneratorHost* host);
GeneratorHost* GetGeneratorHost();
// The title of a question's box ("Removing File", "Creating File",
// "Modifying File") and its buttons in order.
const char* GeneratorQuestionTitle(GeneratorQuestion question);
Array<GeneratorAnswer> GeneratorQuestionButtons(GeneratorQuestion question);
const char* GeneratorAnswerName(GeneratorAnswer answer);

// Set by the answer Ignore: later files, of this run and of later runs in the
// process, are overwritten without the comparison program and unasked.
extern bool gGeneratorAcceptAll;

// The VOODOO merge: signature lines of the existing text that begin with
// "VOODOO " are renewed in order from the generated text; every other line
// stays. Text after the existing text's last "\n" is carried over unchanged.
String MergeVoodoo(const String& existing, const String& generated);

// Spellings of a member node's type (a property, an argument, or a function
// for its result).
struct TypeForms {
  String mB;  // identifier path of the Type, "void" without one
  String mStored;
  String mPlain;
  String mRef;
  String mConstRef;
  String mStrong;
  String mWeakForm;
  String mElement;       // arrays only
  String mElementParam;  // arrays only
  bool mPointer = false;
  bool mIntrinsic = false;
  bool mVoid = false;
};
TypeForms GetTypeForms(const StrongPtr<Root::APINode>& node);

// Whether the type node is intrinsic: a type flagged intrinsic, or an
// enumeration or flags set.
bool IsIntrinsicType(const StrongPtr<Root::APINode>& type);
// The identifier path of a type node, "void" for none.
String TypePath(const StrongPtr<Root::APINode>& type);
// The data member of a property (or of the property behind a generated
// accessor): "g_", "s_" or "m_" + Name, a union member as "m_U.m_Name".
String MemberName(const StrongPtr<Root::APINode>& node);
// The node handle "g_<kind>_<scope>_<Name>"; a callback builder or sender
// takes its CloneSource's.
String HandleName(const StrongPtr<Root::APINode>& node, const String& scopePrefix);
// "_Scripter_Caller_" + scope (underscored) + "Func_" + Name.
String InvokerName(const StrongPtr<Root::APINode>& node, const String& scopePrefix);
// The dotted name of a qualified C++ name ("Root::APINode" -> "Root.APINode").
String DottedName(const String& qualifiedName);

enum class StreamDirection { Read, Write };
// One C++ expression statement, without ";", that reads the value from the
// named stream or writes it there.
String GetStreamAccess(StreamDirection direction, const StrongPtr<Root::APINode>& type, Root::Enum_APINodeFlags flags,
                       Root::Enum_APINodeNetworkFlags networkFlags, const String& stream, const String& value);
// The argument of a parent link's setter that hands over the object of class
// `owner`: "Parent(GetThis())", or with a StaticCast to the link's type.
String GetThisArgument(const StrongPtr<Root::APINode>& link, const StrongPtr<Root::APINode>& owner);
// The parent-link properties of the member's element type (base after
// derived); none for a weak member or one outside a class.
Array<StrongPtr<Root::APINode>> GetParentLinks(const StrongPtr<Root::APINode>& member);
// True for a function named `name` ("_Copy", "_Move", "_Equal") with exactly
// one child whose Type is the function's parent.
bool IsSpecialMember(const StrongPtr<Root::APINode>& node, const String& name);

}  // namespace TAV
