/*
 * Sets up API nodes, native classes and a fake clock for tests that load, walk and start object
 * resources. The fixture adds the class nodes first and registers the native classes on them
 * afterwards; its helpers then build trees, resources and formats. During a start the resource
 * classes answer questions about the tree by flattening it anew, and they record each finished
 * root in mFinished. StartFrames has to come before RunFrame, because it installs the clock that
 * RunFrame moves on. Formats, stylesheets, clock and log options are global state, which TearDown
 * resets for the next test.
 */
#pragma once
// Object resources over a small instance tree: Test.TreeNode instances
// (children, a Clicked event script, tags), Test.Button derived from it, and
// two object resources that walk the tree in pre-order (the root first):
// Test.TreeResource and Test.TreeModule. A folder of the test's own under
// the application root and per-frame steps on a fake clock are at hand.
#include <gtest/gtest.h>

#include <vector>

#include "base/AbstractMeta.h"
#include "base/SerialMembers.h"
#include "engine/start/StartUp.h"
#include "kit/LogCapture.h"
#include "model/log/SystemLogOptions.h"
#include "model/project/Plugin.h"
#include "model/resource/ObjectResource.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "platform/sys/Clock.h"
#include "plugins/root/resource/InternalFormat.h"
#include "project/RootFolderFixture.h"

namespace tavtest {

// Whether an entry of level Warning or above was logged.
inline bool WarnedOrWorse(const LogCapture& log) {
  for (const Root::LogEntry& entry : log.Entries())
    if (entry.Level >= TAV::Level::Warning) return true;
  return false;
}

class TreeNode : public TAV::ApiObject<TreeNode, Root::Instance> {
 public:
  // The children are taken from source, but m_Clicked is read from this object, so it must already
  // have been copied when this runs. Replacing it with a clone keeps the copy from sharing its
  // script with the source.
  void CopyConstructor(const TreeNode& source) {
    m_Children = TAV::CloneArray(source.m_Children);
    if (m_Clicked) m_Clicked = m_Clicked->Func__Clone();
    TAV::Abstract::CopyConstructor(source);
  }
  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    serial->SerializeChildren("Children", m_Children, TreeNode::sType.lock(), &TreeNode::Func__New);
    TAV::SerializeEvent(serial, "Event_Clicked", nullptr, m_Clicked);
    Root::Instance::Serialize(serial);
  }
  // Returns the new child so that a caller can go on building below it, as NewTree does with A and
  // A1.
  TAV::StrongPtr<TreeNode> Add(const String& name) {
    TAV::StrongPtr<TreeNode> child = TreeNode::Func__New();
    child->m_Name = name;
    m_Children.push_back(child);
    return child;
  }

  TAV::Array<TAV::StrongPtr<TreeNode>> m_Children;
  TAV::StrongPtr<Root::Script> m_Clicked;
};

// A node of a class derived from Test.TreeNode.
class TreeLeaf : public TAV::ApiObject<TreeLeaf, TreeNode> {};

// The walk a plug-in supplies: the tree in pre-order, the root first. With
// mOwnChildren the children are the nodes' own lists, where a node tagged
// "null-child" has an empty slot besides.
template <class T, class Base> class Walking : public TAV::ApiObject<T, Base> {
 public:
  using InstancePtr = Root::ObjectResource::InstancePtr;
  using InstanceList = Root::ObjectResource::InstanceList;

  // A null current asks for the first node. For NewTree the calls give Root, A, A1, B and then
  // null. A current that is not in the tree gives null as well.
  InstancePtr Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& current) override {
    std::vector<InstancePtr> order;
    Flatten(root, order);
    if (!current) return order.empty() ? InstancePtr() : order[0];
    // Written as i + 1 < size because size() - 1 would wrap around for an empty order.
    for (size_t i = 0; i + 1 < order.size(); ++i)
      if (order[i].Ptr() == current.Ptr()) return order[i + 1];
    return nullptr;
  }
  // Searches the child lists of all nodes for the instance. The root is in no such list, so its
  // parent is null, as is that of a node from another tree. The static_cast holds because Flatten
  // lists only TreeNode objects.
  InstancePtr Func_GetInstanceParent(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& instance) override {
    std::vector<InstancePtr> order;
    Flatten(root, order);
    for (const InstancePtr& candidate : order)
      for (const TAV::StrongPtr<TreeNode>& child : static_cast<TreeNode&>(*candidate).m_Children)
        if (child.Ptr() == instance.Ptr()) return candidate;
    return nullptr;
  }
  InstanceList Func_GetInstanceChildren(const TAV::StrongPtr<TAV::Abstract>& root,
                                        const InstancePtr& instance) override {
    // With the flag off, or for a null instance, the answer is left to the base class.
    if (!mOwnChildren || !instance) return Base::Func_GetInstanceChildren(root, instance);
    InstanceList children;
    for (const TAV::StrongPtr<TreeNode>& child : static_cast<TreeNode&>(*instance).m_Children)
      children.push_back(child);
    // The empty slot comes after the real children, one for each matching tag.
    for (const String& tag : instance->m_Tags)
      if (tag == "null-child") children.push_back(nullptr);
    return children;
  }
  void Func_Finish(const TAV::StrongPtr<TAV::Abstract>& root) override { mFinished.push_back(root); }

  // Off by default, so a test has to ask for the nodes' own lists.
  bool mOwnChildren = false;
  // Roots in the order they were finished, held strongly. The meta record of a running copy holds
  // its resource, so a test that starts one clears this list at its end; otherwise the two would
  // keep each other alive.
  std::vector<TAV::StrongPtr<TAV::Abstract>> mFinished;

 private:
  static void Flatten(const TAV::StrongPtr<TAV::Abstract>& node, std::vector<InstancePtr>& order) {
    // The cast gives null for a null node and for an object of another class. Both add nothing, so
    // a root that is no TreeNode has an empty order.
    auto* tree = dynamic_cast<TreeNode*>(node.Ptr());
    if (!tree) return;
    order.push_back(TAV::StaticCast<Root::Instance>(node));
    for (const TAV::StrongPtr<TreeNode>& child : tree->m_Children) Flatten(child, order);
  }
};

class TreeResource : public Walking<TreeResource, Root::ObjectResource> {};
class TreeModule : public Walking<TreeModule, Root::Module> {};

class Tree : public RootFolder {
 protected:
  void SetUp() override {
    RootFolder::SetUp();
    NodePtr test = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "Test");
    mTreeNode = AddNode(test, Kind::E_class, "TreeNode", "Root.Instance");
    NodePtr clicked = AddNode(mTreeNode, Kind::E_event, "Clicked");
    AddNode(clicked, Kind::E_arg, "X", "int");
    mLeaf = AddNode(test, Kind::E_class, "TreeLeaf", "Test.TreeNode");
    // Button has a node but no native class registered below. It serves as an override type on a
    // plain TreeNode.
    mButton = AddNode(test, Kind::E_class, "Button", "Test.TreeNode");
    AddNode(test, Kind::E_class, "TreeResource", "Root.ObjectResource");
    AddNode(test, Kind::E_class, "TreeModule", "Root.Module");
    // The nodes must exist before the classes are registered by their full names, and the caches
    // are emptied in between so that they hold nothing from before the nodes were added.
    mAPI->ClearCaches();
    mAPI->RegisterType<TreeNode>("Test.TreeNode");
    mAPI->RegisterType<TreeLeaf>("Test.TreeLeaf");
    mAPI->RegisterType<TreeResource>("Test.TreeResource");
    mAPI->RegisterType<TreeModule>("Test.TreeModule");
    TAV::ProcessResourceFormats();
  }
  void TearDown() override {
    Root::ResourceFormat::s_ResourceFormats.clear();
    Root::SetGUIStylesheets({});
    // The functions set by StartFrames capture this fixture, so they must be taken out before it
    // is destroyed.
    platform::sys::SetSteadyClock(nullptr);
    platform::sys::SetSleeper(nullptr);
    Root::gSystemLogOptions = Root::SystemLogOptions();
    RootFolder::TearDown();
  }

  // Root
  // +- A (a Button)
  // |  +- A1
  // +- B
  TAV::StrongPtr<TreeNode> NewTree() {
    TAV::StrongPtr<TreeNode> root = TreeNode::Func__New();
    root->m_Name = "Root";
    TAV::StrongPtr<TreeNode> a = root->Add("A");
    // A stays a TreeNode natively; only its meta record says that it is a Button.
    a->GetMeta().SetOverrideType(mButton);
    a->Add("A1");
    root->Add("B");
    return root;
  }
  template <class T = TreeResource> TAV::StrongPtr<T> NewResource(const String& name, const String& folder = "") {
    TAV::StrongPtr<T> resource = T::Func__New();
    resource->m_Name = name;
    resource->m_FolderPath = folder;
    return resource;
  }
  // Creates the format through its API class node, so the caller can pick any format class by its
  // node. The node must be that of a resource format, since the cast relies on it.
  static TAV::StrongPtr<Root::ResourceFormat> AddFormat(Root::Resource& resource, const NodePtr& type) {
    TAV::StrongPtr<Root::ResourceFormat> format = TAV::StaticCast<Root::ResourceFormat>(type->Func_New());
    resource.Func__Add_Formats(format);
    return format;
  }

  // Frames of the per-frame step on a fake clock, without sleeping.
  void StartFrames() {
    platform::sys::SetSteadyClock([this] { return mNow; });
    // A sleep only moves the fake time forward, so a wait costs no real time.
    platform::sys::SetSleeper([this](int64_t nanoseconds) { mNow += nanoseconds; });
    Root::gSystemLogOptions.m_DisableSleep = true;
    // This tick takes the starting time, so that the first RunFrame is one step after it.
    Root::SystemInfo::Tick();
  }
  void RunFrame() {
    // The clock counts nanoseconds, so a frame lasts 16 milliseconds.
    mNow += 16000000;
    Root::SystemInfo::Tick();
  }

  NodePtr mTreeNode, mLeaf, mButton;
  int64_t mNow = 1000000000;
};

}  // namespace tavtest
