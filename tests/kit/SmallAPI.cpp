/*
 * Builds the registry by hand from loose nodes: each is made, hung under its parent and then given
 * its type by a lookup by name. That makes the order of the calls matter, as a base class or value
 * type has to be in the tree before a node refers to it. SetUp publishes the registry in gAPI
 * before adding any node, and TearDown undoes this in stages, with the registry itself deleted
 * after everything that refers to it.
 */
#include "kit/SmallAPI.h"

#include "base/Variant.h"
#include "engine/lua/Engine.h"
#include "model/script/Script.h"
#include "model/script/ScriptNode.h"

namespace tavtest {

NodePtr MakeNode(Kind kind, const String& name, Flag flags, Generated generated) {
  NodePtr node = Root::APINode::Func__New();
  node->m_NodeType = kind;
  node->m_Name = name;
  node->m_Flags = flags;
  node->m_GeneratedFlags = generated;
  return node;
}

NodePtr AddNode(const NodePtr& parent, Kind kind, const String& name, const String& typeName, Flag flags,
                Generated generated) {
  NodePtr node = MakeNode(kind, name, flags, generated);
  parent->Func__Add_Children(node);
  // An empty name leaves the type link unset. Otherwise the named node must already exist:
  // "Game.Actor" resolves for Player because Actor was added first.
  if (!typeName.empty()) node->Set_Type(Root::APINode::Func_FindURI(typeName, {}, {}));
  return node;
}

SmallAPI::SmallAPI() = default;
SmallAPI::~SmallAPI() = default;

void SmallAPI::SetUp() {
  // A fixture that needs another mode must change mLaunchMode before this runs, since the first
  // typed node below already does a lookup.
  Root::SystemInfo::Set_LaunchMode(mLaunchMode);
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  mAPI = new TAV::API();
  TAV::gAPI = mAPI;
  NodePtr top = mAPI->GetRootNode();

  mRoot = AddNode(top, Kind::E_namespace, "Root");
  for (const char* name : {"byte", "short", "int", "Long", "float", "double", "bool"})
    AddNode(mRoot, Kind::E_type, name, "", Flag::E_intrinsic);
  for (const char* name : {"String", "LocalizedString"}) AddNode(mRoot, Kind::E_type, name);
  AddNode(mRoot, Kind::E_class, "Abstract");
  AddNode(mRoot, Kind::E_class, "APINode", "Root.Abstract");
  AddNode(mRoot, Kind::E_class, "Resource", "Root.Abstract", Flag{}, Generated::E_primary);
  mAPI->FindTypeNodes();
  // C++ types are bound by dotted name, so their nodes are added first.
  mAPI->RegisterType<TAV::Abstract>("Root.Abstract");
  mAPI->RegisterType<Root::APINode>("Root.APINode");

  mGame = AddNode(top, Kind::E_namespace, "Game");
  mActor = AddNode(mGame, Kind::E_class, "Actor", "Root.Abstract");
  // The same link that gives a class its base gives a property its value type. Root's basic types
  // go by bare name here, classes by dotted name.
  AddNode(mActor, Kind::E_property, "Health", "int");
  AddNode(mActor, Kind::E_property, "Name", "String");
  NodePtr jump = AddNode(mActor, Kind::E_function, "Jump", "bool");
  AddNode(jump, Kind::E_arg, "height", "float");
  AddNode(jump, Kind::E_arg, "loud", "bool");
  mPlayer = AddNode(mGame, Kind::E_class, "Player", "Game.Actor");
  AddNode(mPlayer, Kind::E_property, "Score", "int");
  mPoint = AddNode(mGame, Kind::E_class, "Point", "", Flag::E_struct);
  AddNode(mPoint, Kind::E_property, "X", "float");
  AddNode(mPoint, Kind::E_property, "Y", "float");
  mMood = AddNode(mGame, Kind::E_enum, "Mood");
  for (const char* name : {"Calm", "Angry", "Sleepy"}) AddNode(mMood, Kind::E_const, name);
  mLayers = AddNode(mGame, Kind::E_flags, "Layers");
  for (const char* name : {"Ground", "Water", "Air"}) AddNode(mLayers, Kind::E_const, name);

  mApp = AddNode(top, Kind::E_namespace, "App");
}

void SmallAPI::TearDown() {
  Root::SystemInfo::s_WaitCallbacks.clear();
  // The engine goes while the registry still exists; a null gEngine, in tests that made none, is
  // harmless to delete.
  delete TAV::gEngine;
  TAV::gEngine = nullptr;
  mRoot = mGame = mApp = mActor = mPlayer = mPoint = mMood = mLayers = nullptr;
  TAV::gAPI = nullptr;
  // Without a registry every cached node handle is emptied: the next test's
  // registry starts with none of this one's nodes.
  Root::FillHandles();
  delete mAPI;
  Root::SystemInfo::Set_LaunchMode(mLaunchMode);
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
}

NodePtr SmallAPI::Node(const String& name) {
  NodePtr node = mAPI->Find(name);
  // The check does not stop the test, so a caller still receives the null node after a failure.
  EXPECT_TRUE(node) << name;
  return node;
}

// Needs "Root.Abstract" in place, so call it after SetUp, with mRoot as `root`.
void AddScriptClasses(TAV::API& api, const NodePtr& root) {
  AddNode(root, Kind::E_class, "Variant", "", Flag::E_struct);
  AddNode(root, Kind::E_class, "Script", "Root.Abstract");
  AddNode(root, Kind::E_class, "ScriptNode", "Root.Abstract");
  AddNode(root, Kind::E_class, "ScriptConnection", "", Flag::E_struct);
  AddNode(root, Kind::E_class, "ScriptNodeEntry", "", Flag::E_struct);
  api.RegisterStruct<Root::Variant>("Root.Variant");
  api.RegisterType<Root::Script>("Root.Script");
  api.RegisterType<Root::ScriptNode>("Root.ScriptNode");
  api.RegisterStruct<Root::ScriptConnection>("Root.ScriptConnection");
  api.RegisterStruct<Root::ScriptNodeEntry>("Root.ScriptNodeEntry");
}

}  // namespace tavtest
