// Names, lookup, type links, type tests, instances and structure values of
// API nodes.
#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "base/Strings.h"
#include "engine/API.h"
#include "model/api/APINode.h"
#include "plugins/root/api/NodeNames.h"
#include "plugins/root/api/ParentWalk.h"

namespace Root {

namespace {

using NodePtr = TAV::StrongPtr<APINode>;

// Every name that did not resolve, with its placeholder, for the whole run.
MapStringPointer& UnresolvedNodes() {
  static MapStringPointer sTable;
  return sTable;
}

bool SameNode(const APINode* node, const TAV::WeakPtr<APINode>& link) { return node && node == link.lock().Ptr(); }

// A link's node while it lives, without taking a reference: only where
// nothing runs that could let a node go.
const APINode* LiveNode(const TAV::WeakPtr<APINode>& link) { return link.expired() ? nullptr : link.RawPtr(); }

// The number of distinct nodes on the base chain that starts at `link`'s
// node (ChainLength's count). A chain that ends, or comes back to its start,
// within a description's depth is counted as it is walked; only a longer one
// with the loop finding.
std::size_t BaseChainLength(const TAV::WeakPtr<APINode>& link) {
  constexpr std::size_t kCountedAsWalked = 64;
  const APINode* start = LiveNode(link);
  std::size_t distinct = 0;
  for (const APINode* node = start; distinct < kCountedAsWalked; node = LiveNode(node->m_Type)) {
    if (!node || (node == start && distinct > 0)) return distinct;
    ++distinct;
  }
  return ChainLength(link.lock(), [](const APINode& node) { return node.m_Type.lock(); });
}

// The registry's type handle, or none while there is no registry.
bool IsRegistryType(const APINode* node, NodePtr TAV::API::*handle) {
  return TAV::gAPI && node == (TAV::gAPI->*handle).Ptr();
}

int IndexIn(const TAV::Array<NodePtr>& nodes, const APINode* node) {
  for (int i = 0; i < nodes.size(); ++i)
    if (nodes[i].Ptr() == node) return i;
  return -1;
}

// The place of the first child named `name`, the count of children for
// none. Most children's names differ in length or first character: those
// are passed without a call to compare the texts (a node that is read
// holds empty places for the children still to come).
int FirstNamed(const TAV::Array<NodePtr>& children, const String& name) {
  const size_t length = name.size();
  const char first = length ? name[0] : '\0';
  const int count = children.size();
  for (int at = 0; at < count; ++at) {
    const APINode* child = children[at].Ptr();
    if (!child || child->m_Name.size() != length) continue;
    if (length == 0 || (child->m_Name[0] == first && child->m_Name == name)) return at;
  }
  return count;
}

// How far down its node's children a child is found by comparing names
// before the children without an entry take theirs all at once.
constexpr int kScannedBeforeFill = 8;

// The child of that name: the child map's entry while its node lives, else
// the first child of the name. A child found far down the list gives every
// child without an entry its entry at once (the first child of each name,
// as a search for that name would), so that finding each of a node's n
// children once takes about n steps, not n * n / 2; a name no child has
// costs one pass over the names, as it always did.
NodePtr ChildNamed(APINode& node, const String& name) {
  // A map never made has no entry to look at.
  if (node.m_ChildMap.Made()) {
    const auto& entries = node.m_ChildMap->mMap;
    if (auto entry = entries.find(name); entry != entries.end()) {
      if (NodePtr child = TAV::StaticCast<APINode>(entry->second)) return child;
    }
  }
  const TAV::Array<NodePtr>& children = node.m_Children;
  const int at = FirstNamed(children, name);
  if (at == children.size()) return {};
  NodePtr found = children[at];
  if (!node.m_ChildMap.Made()) TAV::NoteChildMapMade(node);
  MapStringWeak& map = node.m_ChildMap.Edit();
  map.Func_Set(name, found);
  auto& entries = map.mMap;
  if (at >= kScannedBeforeFill && entries.size() < static_cast<size_t>(children.size())) {
    for (const NodePtr& child : children) {
      if (!child) continue;
      auto [entry, added] = entries.try_emplace(child->m_Name, child);
      if (!added && entry->second.expired()) entry->second = child;
    }
  }
  return found;
}

// The node the components name one below the other from `scope` (the scope
// itself for none).
NodePtr FindPath(APINode& scope, const TAV::Array<String>& components) {
  APINode* current = &scope;
  NodePtr next;
  for (const String& component : components) {
    next = ChildNamed(*current, component);
    if (!next) return {};
    current = next.Ptr();
  }
  return current->GetThis();
}

// The sibling `offset` places away in the parent's children; a node without
// parent, or not among its parent's children, has none.
NodePtr Sibling(const APINode& node, int offset) {
  NodePtr parent = node.m_Parent.lock();
  if (!parent) return {};
  int index = IndexIn(parent->m_Children, &node);
  if (index < 0) return {};
  int sibling = index + offset;
  return sibling >= 0 && sibling < parent->m_Children.size() ? parent->m_Children[sibling] : NodePtr();
}

// The number of leading arguments without a default.
int RequiredArguments(const APINode& constructor) {
  int required = 0;
  for (const NodePtr& argument : constructor.m_Children) {
    if (argument && !argument->m_Default.empty()) break;
    ++required;
  }
  return required;
}

bool IsConstructor(const NodePtr& node) {
  return node && node->Is(Enum_APINodeType::E_function) && node->m_Name.empty();
}

// The parent whose name leads the dotted name of `node`, as far as a
// ParentWalk goes (`left` parents still to come), or null where the name
// ends (no parent, the nameless root, or Root above an intrinsic type).
// Read without references: the walks of names run nothing that could let a
// node go.
const APINode* URIParent(const APINode& node, std::size_t left) {
  const APINode* parent = left ? LiveParentOf(node) : nullptr;
  if (!parent || (parent->Is(Enum_APINodeType::E_root) && parent->m_Name.empty()) ||
      (node.Is(Enum_APINodeType::E_type) && parent->m_Name == "Root"))
    return nullptr;
  return parent;
}

}  // namespace

bool HasURI(const APINode& node, std::string_view uri) {
  auto takeLast = [&uri](const String& part) {
    if (!uri.ends_with(part)) return false;
    uri.remove_suffix(part.size());
    return true;
  };
  if (!takeLast(node.m_Name)) return false;
  const APINode* current = &node;
  for (std::size_t left = ParentWalk::Parents(&node);; --left) {
    const APINode* parent = URIParent(*current, left);
    if (!parent) return uri.empty();
    if (!uri.ends_with('.')) return false;
    uri.remove_suffix(1);
    if (!takeLast(parent->m_Name)) return false;
    current = parent;
  }
}

// Names and lookup.

// The name is made at once, in one block.
String APINode::Func_GetURI() const {
  constexpr size_t kKept = 16;
  const APINode* kept[kKept];
  size_t count = 0, length = m_Name.size();
  const std::size_t parents = ParentWalk::Parents(this);
  const APINode* current = this;
  for (std::size_t left = parents;; --left) {
    const APINode* parent = URIParent(*current, left);
    if (!parent) break;
    if (count == kKept) {
      // Deeper than any description goes: joined part by part.
      String uri = m_Name;
      current = this;
      for (std::size_t deep = parents;; --deep) {
        const APINode* above = URIParent(*current, deep);
        if (!above) return uri;
        uri = above->m_Name + "." + uri;
        current = above;
      }
    }
    kept[count++] = parent;
    length += parent->m_Name.size() + 1;
    current = parent;
  }
  String uri;
  uri.reserve(length);
  for (size_t i = count; i-- > 0;) uri.append(kept[i]->m_Name).push_back('.');
  uri.append(m_Name);
  return uri;
}

NodePtr APINode::Func_FindURI(const String& name, TAV::StrongPtr<TAV::Abstract> domain, NodePtr type) {
  if (name.empty()) return {};
  if (TAV::gAPI) {
    if (NodePtr node = TAV::gAPI->Find(name)) return node;
  }
  if (name == "void") return {};
  MapStringPointer& unresolved = UnresolvedNodes();
  // GCC 12 takes the cast's count update for a write out of bounds (a false
  // -Wstringop-overflow: the cast reaches the count block of a non-empty pointer only).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
  if (unresolved.Func_Exists(name)) return TAV::StaticCast<APINode>(unresolved.Func_Get(name));
#pragma GCC diagnostic pop
  NodePtr placeholder = Func__New();
  placeholder->m_NodeType = Enum_APINodeType::E_unresolved;
  placeholder->m_Name = name;
  placeholder->m_UnresolvedDomain = TAV::WeakPtr<TAV::Abstract>(domain);
  unresolved.Func_Set(name, placeholder);
  return placeholder;
}

NodePtr APINode::Func_FindChild(const TAV::Array<String>& components, bool searchBase) {
  if (NodePtr found = FindPath(*this, components); found || !searchBase) return found;
  // A base chain that loops back ends the search instead of running forever.
  std::unordered_set<const APINode*> searched{this};
  for (APINode* scope = m_Type.lock().Ptr(); scope && searched.insert(scope).second; scope = scope->m_Type.lock().Ptr())
    if (NodePtr found = FindPath(*scope, components)) return found;
  return {};
}

TAV::StrongPtr<TAV::Abstract> APINode::Func_CallFindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                        NodePtr type) {
  if (!m_TypeFindURI) {
    TAV::Log(0, TAV::Level::Warning, "Cannot find URI via type: " + Func_GetURI());
    return {};
  }
  return m_TypeFindURI(uri, domain, type);
}

const TAV::WeakPtr<APINode>& APINode::Get_Type() {
  NodePtr target = m_Type.lock();
  if (target && target->Is(Enum_APINodeType::E_unresolved)) {
    m_Type = Func_FindURI(target->Func_GetURI(), target->m_UnresolvedDomain->lock(), {});
  } else if (!target) {
    m_Type = Func_FindURI(m__TypeName_Type, {}, {});
  } else if (!HasURI(*target, m__TypeName_Type)) {
    String uri = target->Func_GetURI();
    if (!(m__TypeName_Type.starts_with("App.") && !uri.starts_with("App."))) m__TypeName_Type = uri;
  }
  target = m_Type.lock();
  if (target && target->Is(Enum_APINodeType::E_unresolved)) {
    // An application name may be found in this node's own tree.
    TAV::StringArray parts = TAV::Split(m__TypeName_Type, ".");
    if (parts.size() > 0 && parts[0] == "App") {
      parts.remove(0);
      ParentWalk walk(this);
      while (walk.Up()) {
      }
      NodePtr found = const_cast<APINode*>(walk.Node())->Func_FindChild(parts, false);
      if (found && !found->Is(Enum_APINodeType::E_arg)) m_Type = found;
    }
  }
  return m_Type;
}

void APINode::Set_Type(const NodePtr& type) {
  // The type's dotted name is made only when the kept name is not it.
  if (type && HasURI(*type, m__TypeName_Type)) {
    m_Type = type;
    return;
  }
  SetTypeWithURI(type, type ? type->Func_GetURI() : String());
}

void APINode::SetTypeWithURI(const NodePtr& type, const String& uri) {
  m_Type = type;
  if (!type) {
    m__TypeName_Type.clear();
    return;
  }
  if (m__TypeName_Type == uri) return;
  // A link to an application class keeps its "App." form.
  if (m__TypeName_Type.starts_with("App.") && !uri.starts_with("App.")) return;
  m__TypeName_Type = uri;
}

void APINode::ResetType(const NodePtr& type) {
  // A kept name that already is the type's own stays: the one made anew.
  if (type && HasURI(*type, m__TypeName_Type)) {
    m_Type = type;
    return;
  }
  m__TypeName_Type.clear();
  Set_Type(type);
}

void APINode::ResetTypeWithURI(const NodePtr& type, const String& uri) {
  if (type && m__TypeName_Type == uri) {
    m_Type = type;
    return;
  }
  m__TypeName_Type.clear();
  SetTypeWithURI(type, uri);
}

NodePtr APINode::Get_Next() const { return Sibling(*this, 1); }

NodePtr APINode::Get_Previous() const { return Sibling(*this, -1); }

NodePtr APINode::Get_PluginNamespace() const {
  NodePtr destination = m_CloneDestination.lock();
  for (ParentWalk walk(destination ? destination.Ptr() : this);; walk.Up()) {
    const NodePtr& parent = walk.Parent();
    if (!parent) return {};
    if (walk.Node()->Is(Enum_APINodeType::E_namespace) && parent->Is(Enum_APINodeType::E_root))
      return walk.Node()->GetThis();
  }
}

String APINode::Get_PluginIdentifier() const {
  if (NodePtr plugin = Get_PluginNamespace()) return plugin->m_Name;
  return Has(Enum_APINodeGeneratedFlags::E_local | Enum_APINodeGeneratedFlags::E_argument) ? "" : "App";
}

NodePtr APINode::Get_ConcreteVirtual() const {
  return Has(Enum_APINodeGeneratedFlags::E_spawn) ? m_CloneSource.lock() : GetThis();
}

TAV::Array<NodePtr> APINode::Get_ConcreteTypeChain() {
  TAV::Array<NodePtr> chain;
  NodePtr type = Get_Type().lock();
  while (type && type.Ptr() != this && IndexIn(chain, type.Ptr()) < 0) {
    chain.push_back(type);
    type = type->Get_Type().lock();
  }
  return chain;
}

// Type tests.

bool APINode::Func_IsA(const NodePtr& other) const {
  if (other.Ptr() == this) return true;
  if (!other) return false;
  // Many calls a frame (a control's window, every typed argument): the
  // links are read while they live, without taking references, as nothing
  // runs here that could let a node go (the log below ends the call).
  const APINode* source = LiveNode(m_CloneSource);
  const APINode* otherSource = LiveNode(other->m_CloneSource);
  if (otherSource == this || source == other.Ptr() || (source && source == otherSource)) return true;
  if (Is(Enum_APINodeType::E_unresolved)) {
    TAV::Log(0, TAV::Level::Error, "Checked type of an unresolved type.");
    return false;
  }
  if (other->Is(Enum_APINodeType::E_unresolved)) return false;
  if (other.Ptr() == LiveNode(TAV::Abstract::sType)) return Get_IsClass();
  // The base chain; a loop that does not come back here ends it too.
  const APINode* base = LiveNode(m_Type);
  const APINode* destination = LiveNode(m_CloneDestination);
  const APINode* otherDestination = LiveNode(other->m_CloneDestination);
  for (std::size_t left = BaseChainLength(m_Type); base && left > 0; base = LiveNode(base->m_Type), --left) {
    if (base == this || base == source || base == destination) return false;
    if (base == other.Ptr() || base == otherSource || base == otherDestination) return true;
  }
  return false;
}

bool APINode::Func_IsEither(const TAV::Array<NodePtr>& others) const {
  return std::any_of(others.begin(), others.end(), [this](const NodePtr& other) { return Func_IsA(other); });
}

bool APINode::Get_IsClass() const {
  return SameNode(this, TAV::Abstract::sType) || (Is(Enum_APINodeType::E_class) && !Has(Enum_APINodeFlags::E_struct));
}

bool APINode::Get_IsStructure() const {
  return (Is(Enum_APINodeType::E_class) || Is(Enum_APINodeType::E_type)) && Has(Enum_APINodeFlags::E_struct);
}

bool APINode::Get_IsEnumInt() const { return Is(Enum_APINodeType::E_enum) || Is(Enum_APINodeType::E_flags); }

bool APINode::Get_IsIntrinsic() const {
  return (Is(Enum_APINodeType::E_type) && Has(Enum_APINodeFlags::E_intrinsic)) || Get_IsEnumInt();
}

bool APINode::Get_IsInteger() const {
  using TAV::API;
  return IsRegistryType(this, &API::mTypeBool) || IsRegistryType(this, &API::mTypeByte) ||
         IsRegistryType(this, &API::mTypeShort) || IsRegistryType(this, &API::mTypeInt) ||
         IsRegistryType(this, &API::mTypeLong) || Get_IsEnumInt();
}

bool APINode::Get_IsFloat() const {
  return IsRegistryType(this, &TAV::API::mTypeFloat) || IsRegistryType(this, &TAV::API::mTypeDouble);
}

bool APINode::Get_IsString() const {
  return IsRegistryType(this, &TAV::API::mTypeString) || IsRegistryType(this, &TAV::API::mTypeLocalizedString);
}

bool APINode::Get_IsDataMember() const {
  return Is(Enum_APINodeType::E_property) &&
         !Has(Enum_APINodeFlags::E_static | Enum_APINodeFlags::E_readonly | Enum_APINodeFlags::E_transparent);
}

bool APINode::Get_HasDataMember() {
  std::unordered_set<const APINode*> walked;
  for (NodePtr node = GetThis(); node && node->Is(Enum_APINodeType::E_class) && walked.insert(node.Ptr()).second;
       node = node->Get_Type().lock()) {
    for (const NodePtr& child : node->m_Children)
      if (child && child->Get_IsDataMember()) return true;
  }
  return false;
}

bool APINode::Get_HasInstanceParameter() const {
  NodePtr parent = m_Parent.lock();
  return (Is(Enum_APINodeType::E_property) || Is(Enum_APINodeType::E_function) || Is(Enum_APINodeType::E_event)) &&
         parent && parent->Is(Enum_APINodeType::E_class) && !Has(Enum_APINodeFlags::E_static);
}

bool APINode::Get_IsPropertyObjectVariantTyped() const {
  NodePtr type = m_Type.lock();
  NodePtr parent = m_Parent.lock();
  NodePtr owner = parent ? parent->m_Parent.lock() : NodePtr();
  if (!type || !owner || type != Variant::sType.lock()) return false;
  String ownerURI = owner->Func_GetURI();
  return ownerURI == "Root.Value" || ownerURI == "Root.ArrayValue";
}

bool APINode::IsSecret() const {
  for (ParentWalk walk(this);; walk.Up()) {
    if (walk.Node()->m_Visibility == Enum_APINodeVisibility::E_secret) return true;
    if (!walk.Parent()) return false;
  }
}

// Instances and structure values.

TAV::StrongPtr<TAV::Abstract> APINode::Func_New() {
  // Application classes take the object of their nearest native class; each
  // class on the way down then claims it as its override type, this one last.
  TAV::Array<NodePtr> path;
  TAV::StrongPtr<TAV::Abstract> object;
  for (NodePtr node = GetThis(); node;) {
    bool structure = node->Get_IsStructure();
    if (node->m_TypeNew && !structure) {
      object = node->m_TypeNew();
      break;
    }
    if (!node->m_TypeNew && !node->Has(Enum_APINodeGeneratedFlags::E_user)) {
      TAV::Log(0, TAV::Level::Warning, "Cannot create instance of class: " + node->Func_GetURI());
      break;
    }
    path.push_back(node);
    NodePtr base = structure ? NodePtr() : node->Get_Type().lock();
    if (!base || IndexIn(path, base.Ptr()) >= 0) {
      object = TAV::NewPtr<TAV::Abstract>();
      break;
    }
    node = base;
  }
  if (!object) return {};
  for (int i = path.size() - 1; i >= 0; --i) {
    object->GetMeta().SetOverrideType(path[i]);
    object->GetMeta().InitializeMembers(object, path[i]);
    object->PostInit();
  }
  return object;
}

void* APINode::CopyStructure(const void* source) const {
  String uri = Func_GetURI();
  if (Get_IsClass()) {
    TAV::Log(0, TAV::Level::Warning, "Cannot create copy of class that is not actually a structure: " + uri);
    return nullptr;
  }
  if (m_TypeConstruct) return m_TypeConstruct(source);
  if (Has(Enum_APINodeGeneratedFlags::E_user)) {
    auto* object = new TAV::Abstract();
    object->GetMeta().SetOverrideType(GetThis());
    return object;
  }
  TAV::Log(0, TAV::Level::Warning, "Cannot create copy of structure: " + uri);
  return nullptr;
}

bool APINode::CompareStructure(const void* a, const void* b) const {
  String uri = Func_GetURI();
  if (Get_IsClass()) {
    TAV::Log(0, TAV::Level::Warning, "Cannot compare class that is not actually a structure: " + uri);
    return false;
  }
  if (m_TypeEqual) return m_TypeEqual(a, b);
  if (Has(Enum_APINodeGeneratedFlags::E_user)) return a == b;
  TAV::Log(0, TAV::Level::Warning, "Cannot compare structure: " + uri);
  return false;
}

NodePtr APINode::Func_GetDefaultConstructor(int argumentCount) const {
  NodePtr longest;
  for (const NodePtr& child : m_Children) {
    if (!IsConstructor(child)) continue;
    if (RequiredArguments(*child) <= argumentCount && argumentCount <= child->m_Children.size()) return child;
    if (!longest || child->m_Children.size() >= longest->m_Children.size()) longest = child;
  }
  return longest;
}

NodePtr APINode::Func_GetLongestConstructor() const {
  NodePtr longest;
  for (const NodePtr& child : m_Children) {
    if (IsConstructor(child) && child->m_Children.size() > (longest ? longest->m_Children.size() : 0)) longest = child;
  }
  return longest;
}

}  // namespace Root
