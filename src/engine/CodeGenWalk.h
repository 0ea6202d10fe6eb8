#pragma once
// The code generator's view of the one node it is generating: names, folders
// and the node's own text collections. Shared by the walk and the texts of
// each node kind; tests read it for the texts that need no tree.
#include "engine/CodeGenerator.h"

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
  // The node's own collections: its header text is texts.mDeclarations, its
  // source text texts.mSource, and so on.
  GeneratorSections texts;
};

// "namespace P {", the class line with its base, sType, GetType, Overwrite.
void DeclareClassHead(NodeWork& work);
// A forward declaration of the type child flagged `forward`.
void DeclareForward(NodeWork& work, const StrongPtr<Root::APINode>& type);
// The texts of the node's kind, after its children.
void DeclareNodeKind(NodeWork& work);
// The plug-in's namespace block with Serialize, Preregister and Register, for
// a namespace whose texts hold lines of them; refused Serialize lines of the
// editor's plug-ins are logged.
void DeclarePluginBlock(const String& name, GeneratorSections& texts);

}  // namespace TAV::codegen
