#pragma once
// The code generator's view of the one node it is generating: names, folders
// and the node's own text collections. Shared by the walk and the texts of
// each node kind; tests read it for the texts that need no tree.
#include "engine/codegen/CodeGenerator.h"

namespace TAV::codegen {

using Root::APINode;
using Flag = Root::Enum_APINodeFlags;
using Generated = Root::Enum_APINodeGeneratedFlags;
using Kind = Root::Enum_APINodeType;
using NodePtr = StrongPtr<APINode>;

// The node's type link, resolved.
NodePtr TypeOf(const NodePtr& node);

struct NodeWork {
  NodeWork(GeneratorState& generatorState, NodePtr generated) : state(generatorState), node(std::move(generated)) {}

  GeneratorState& state;
  StrongPtr<Root::APINode> node;
  StrongPtr<Root::APINode> parent;
  String plugin;  // P
  TypeForms forms;
  String scopePrefix;  // mScope + "::", or empty
  String qualified;    // scopePrefix + Name
  String fileName;
  String ownFolder;
  String ownRelative;
  String indent;  // "    " inside a class or a namespace
  bool secret = false;
  bool serverGuard = false;  // "#ifdef TAV_SERVER" around the file include
  // A function's spellings, set by its declaration for its definition.
  String memberName;  // MN
  String returnType;
  String constSuffix;
  String defParams;
  String argNames;
  // The node's own collections: its header text is texts.mDeclarations, its
  // source text texts.mSource, and so on.
  GeneratorSections texts;
};

bool ParentIs(const NodeWork& work, Kind kind);
// Flagged `static`, or a member of a namespace.
bool IsStatic(const NodeWork& work);
// Indent + "//" + the node's Description + "\n", or nothing.
String Comment(const NodeWork& work);
// The class, or the first of its bases along Type, with a child that passes
// the test; none when no class in the chain has one.
NodePtr ChainOwner(const NodePtr& classNode, bool (*test)(const NodePtr& child));
bool HasPureVirtualChild(const NodePtr& classNode);
// A structure has a constructor without arguments unless one of its
// constructors can be called without any.
bool HasPlainConstructor(const ConstructorOverloads& overloads);
// The integer type of an enumeration or flags set: "enum_int", or
// "enum_int64" for flags of 33 constants or more.
String EnumIntOf(const NodePtr& type);
// A Default naming constants of the enumeration or flags type ("A.B.C|...")
// as their identifier paths joined with "|"; empty when no part names one.
String ConstantsOfDefault(const NodePtr& type, const String& text);
// A `resource` property whose Type is Root.APINode, which keeps the names
// of its nodes beside them.
bool IsResourceNodeLink(const NodePtr& node);
// The body of a hand-written stub that gives back a value of the function's
// type.
String StubReturn(const NodeWork& work);

// "namespace P {", the class line with its base, sType, GetType, Overwrite.
void DeclareClassHead(NodeWork& work);
// A forward declaration of the type child flagged `forward`.
void DeclareForward(NodeWork& work, const StrongPtr<Root::APINode>& type);
// The texts of the node's kind, after its children: its declarations, then
// its definitions.
void DeclareNodeKind(NodeWork& work);
// The plug-in's namespace block with Serialize, Preregister and Register, for
// a namespace whose texts hold lines of them; refused Serialize lines of the
// editor's plug-ins are logged.
void DeclarePluginBlock(const String& name, GeneratorSections& texts);

// The class's GetType (or its hand-written file) and Overwrite, written with
// the class head.
void DefineClassHead(NodeWork& work);
// The definitions of each kind: class bodies, property accessors and
// serialisation, events, node handles, function bodies, native invokers and
// registration lines, the plug-in's functions.
void DefineClass(NodeWork& work);
void DefineProperty(NodeWork& work);
void DefineEvent(NodeWork& work);
void DefineFunction(NodeWork& work);
void DefineHandle(NodeWork& work);
void DefinePluginFunctions(NodeWork& work);
// The registration line that makes a namespace's global member.
void RegisterGlobal(NodeWork& work);
// Whether the node gets a handle, and whether it declares one of its own.
bool HasHandle(const NodeWork& work);

}  // namespace TAV::codegen
