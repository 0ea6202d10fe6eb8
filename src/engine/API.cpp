#include "engine/API.h"

#include "base/Serial.h"

#include <iterator>
#include <vector>

#include "base/Log.h"
#include "base/Strings.h"
#include "engine/APIChanges.h"
#include "engine/NodeWalk.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"

namespace TAV {

API* gAPI = nullptr;
bool gLoadingAPI = false;

namespace {
RunningAppHook gRunningApp = nullptr;
}  // namespace

void SetRunningAppHook(RunningAppHook hook) { gRunningApp = hook; }

namespace {
constexpr size_t kURICacheBuckets = 8;

// The type handles and the names that fill them, in the order they are looked up.
const struct {
  API::NodePtr API::*handle;
  const char* name;
} kTypeNodes[] = {
    {&API::mTypeByte, "byte"},
    {&API::mTypeShort, "short"},
    {&API::mTypeInt, "int"},
    {&API::mTypeLong, "Long"},
    {&API::mTypeFloat, "float"},
    {&API::mTypeDouble, "double"},
    {&API::mTypeBool, "bool"},
    {&API::mTypeString, "String"},
    {&API::mTypeLocalizedString, "LocalizedString"},
    {&API::mTypeAbstract, "Abstract"},
    {&API::mTypeResource, "Resource"},
    {&API::mTypeStream, "Stream"},
    {&API::mTypeStreamMemory, "StreamMemory"},
};

// The nodes whose child map was made since the maps were last let go, each
// held weakly. Letting the maps go visits these few (a few dozen in a
// start) instead of every node of the tree. Never freed: nodes freed while
// the process exits may still look a name up.
std::vector<WeakPtr<Root::APINode>>& NodesWithChildMaps() {
  static auto* nodes = new std::vector<WeakPtr<Root::APINode>>();
  return *nodes;
}
}  // namespace

API::API() : mRootNode(Root::APINode::Func__New()) {
  mRootNode->m_Name = "";
  mRootNode->m_NodeType = Root::Enum_APINodeType::E_root;
  EmptyURICache();
}

API::~API() {
  mURICache.clear();
  mRootNode.reset();
  for (auto type = std::rbegin(kTypeNodes); type != std::rend(kTypeNodes); ++type) (this->*type->handle).reset();
}

void API::EmptyURICache() {
  mURICache = decltype(mURICache)(kURICacheBuckets);
  mURICache.max_load_factor(1.0f);
}

bool API::Caching() {
  if (!mCachingDecided) {
    Root::Enum_SystemLaunchMode mode = Root::SystemInfo::Get_LaunchMode();
    mCaching = mode != Root::Enum_SystemLaunchMode::E_Server && mode != Root::Enum_SystemLaunchMode::E_Master;
    mCachingDecided = true;
  }
  return mCaching;
}

void API::ExpectLookups(size_t count) {
  if (Caching()) mURICache.reserve(mURICache.size() + count);
}

API::NodePtr API::Find(const String& name) {
  if (name.empty()) return {};
  if (Caching()) {
    auto cached = mURICache.find(name);
    if (cached != mURICache.end()) return cached->second.lock();
  }
  StringArray components = Split(name, ".");
  // While a plug-in project's code runs, "App" is that project's application.
  String appName = "App";
  if (gRunningApp && gRunningApp(appName) && components[0] == "App") components[0] = appName;
  NodePtr node = FindComponents(components);
  if (!node) {
    components.insertat(0, appName);
    node = FindComponents(components);
  }
  if (!node) {
    components[0] = "Root";
    node = FindComponents(components);
  }
  if (mCaching && node) mURICache[name] = node;
  return node;
}

API::NodePtr API::FindComponents(const Array<String>& components) {
  TAV_ASSERT(mRootNode);
  return mRootNode->Func_FindChild(components, false);
}

API::NodePtr API::GetNextNode(const NodePtr& node, const NodePtr& stop) {
  if (!node) return {};
  if (node->m_Children.size() > 0) return node->m_Children[0];
  for (NodePtr current = node; current && !current->Is(Root::Enum_APINodeType::E_root);) {
    if (current == stop) return {};
    NodePtr parent = current->m_Parent.lock();
    if (!parent) return {};
    const Array<NodePtr>& siblings = parent->m_Children;
    int index = 0;
    while (index < siblings.size() && siblings[index] != current) ++index;
    // A node its parent no longer holds has no successor.
    if (index == siblings.size()) return {};
    if (index + 1 < siblings.size()) return siblings[index + 1];
    current = parent;
  }
  return {};
}

void NodeWalk::Next() {
  NextWhere([](const Root::APINode&) { return true; });
}

const API::NodePtr* NodeWalk::Step(const Root::APINode* node) {
  if (node->m_Children.size() > 0) {
    const Array<API::NodePtr>& children = node->m_Children;
    for (int place = 0; place < kAhead && place < children.size(); ++place)
      if (const Root::APINode* child = children[place].Ptr()) Fetch(child);
    mPlaces.push_back(0);
    mParents.push_back(node);
    return &children[0];
  }
  // GetNextNode's climb, with the place kept where it still holds. Nothing
  // runs while it climbs, so the nodes it passes stay alive and are looked
  // at without a count of their own.
  for (const Root::APINode* current = node; !current->Is(Root::Enum_APINodeType::E_root);) {
    const WeakPtr<Root::APINode>& link = current->m_Parent;
    // The node the walk came down from, where it is still the node's parent
    // (the usual case): taken from the walk's own record, the next node's
    // address does not wait for the node's link to be read.
    const Root::APINode* parent = mParents.empty() ? nullptr : mParents.back();
    if (parent != link.RawPtr() || link.expired()) {
      if (link.expired()) break;
      parent = link.RawPtr();
    }
    const Array<API::NodePtr>& siblings = parent->m_Children;
    int index = mPlaces.empty() ? -1 : mPlaces.back();
    if (index < 0 || index >= siblings.size() || siblings[index].Ptr() != current) {
      index = 0;
      while (index < siblings.size() && siblings[index].Ptr() != current) ++index;
      // A node its parent no longer holds has no successor.
      if (index == siblings.size()) break;
    }
    if (index + 1 < siblings.size()) {
      FetchAhead(siblings, index + 1);
      if (!mPlaces.empty()) mPlaces.back() = index + 1;
      return &siblings[index + 1];
    }
    if (!mPlaces.empty()) {
      mPlaces.pop_back();
      mParents.pop_back();
    }
    current = parent;
  }
  return nullptr;
}

Array<API::NodePtr> API::FindDerivedClasses(const NodePtr& classNode) {
  Array<NodePtr> derived;
  const auto isDerived = [&classNode](const Root::APINode& node) {
    return &node != classNode.Ptr() && node.Is(Root::Enum_APINodeType::E_class) && node.Func_IsA(classNode);
  };
  for (NodeWalk walk(GetRootNode(), isDerived); walk.Node(); walk.NextWhere(isDerived)) derived.push_back(walk.Node());
  return derived;
}

void API::ClearCaches() {
  ++gAPIChanges;
  EmptyURICache();
  // Each made map is let go and reads as empty again; a node gone since has
  // none to let go. (The maps are only looked in by name, so the order in
  // which they are emptied makes no difference.)
  std::vector<WeakPtr<Root::APINode>>& made = NodesWithChildMaps();
  for (const WeakPtr<Root::APINode>& entry : made)
    if (const StrongPtr<Root::APINode> node = entry.lock()) node->m_ChildMap.Reset();
  made.clear();
}

void NoteChildMapMade(Root::APINode& node) {
  std::vector<WeakPtr<Root::APINode>>& made = NodesWithChildMaps();
  // A weak link keeps its node's memory (the node and its count block are
  // one block): the links of nodes gone since are dropped before the list
  // grows, so that it holds at most about twice the nodes that still have a
  // map, however many come and go between two clearings.
  if (made.size() == made.capacity())
    std::erase_if(made, [](const WeakPtr<Root::APINode>& entry) { return entry.expired(); });
  made.emplace_back(node.GetThis());
}

void API::AddDescription(Serial* serial) {
  gLoadingAPI = true;
  NodePtr node = Root::APINode::Func__New();
  mRootNode->Func__Add_Children(node);
  serial->mParent = mRootNode;
  node->Serialize(serial);
  serial->mParent.reset();
  gLoadingAPI = false;
  if (!serial->IsWriting() && !mTypeByte) {
    FindTypeNodes();
    RegisterType<Abstract>("Abstract");
  }
}

void API::FindTypeNodes() {
  for (const auto& type : kTypeNodes) this->*type.handle = Find(type.name);
}

API::NodePtr API::FindClassNode(const char* name) {
  NodePtr node = Find(name);
  if (!node) {
    bool silent = Root::SystemInfo::Get_LaunchMode() == Root::Enum_SystemLaunchMode::E_Client &&
                  String(name).starts_with("Editor.");
    if (!silent) Log(0, Level::Error, "Could not register type.");
  }
  return node;
}

void API::SetStructCallbacks(const NodePtr& node, TypeConstructFunction construct, TypeDestroyFunction destroy,
                             TypeEqualFunction equal, TypeSerializeFunction serialize) {
  node->m_TypeSerialize = serialize;
  node->m_TypeConstruct = construct;
  node->m_TypeDestroy = destroy;
  node->m_TypeEqual = equal;
}

void API::SetNewCallback(const NodePtr& node, TypeNewFunction make) { node->m_TypeNew = make; }

void API::SetFindURICallback(const NodePtr& node, TypeFindURIFunction find) {
  if (!node) {
    Log(0, Level::Error, "Type is not registered.");
    return;
  }
  node->m_TypeFindURI = find;
}

}  // namespace TAV
