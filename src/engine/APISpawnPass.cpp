// The spawn pass: adds to the node tree the members that every class and
// property implies (factories, clones, copies of the base's virtual
// functions, constructors, senders, callback builders, branches, getters,
// setters and array accessors), as ordinary function nodes.
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>
#include <utility>

#include "base/Log.h"
#include "engine/API.h"
#include "model/api/APINode.h"
#include "model/script/Script.h"

namespace TAV {

namespace {

using Root::APINode;
using Kind = Root::Enum_APINodeType;
using NodePtr = StrongPtr<APINode>;

// Node flags and generated kinds as the pass sets them.
constexpr uint32_t kPointer = 0x100, kWeak = 0x200, kCPointer = 0x400, kArray = 0x800, kStatic = 0x1000,
                   kReadonly = 0x2000, kSimpleArray = 0x400000, kCallback = 0x20000000;
constexpr uint32_t kVirtual = 1u << Root::FlagPositions_APINodeFlags::E_virtual;
constexpr uint32_t kPure = 1u << Root::FlagPositions_APINodeFlags::E_pure;
constexpr uint32_t kImpure = 1u << Root::FlagPositions_APINodeFlags::E_impure;
constexpr uint32_t kPoly = 1u << Root::FlagPositions_APINodeFlags::E_poly;
constexpr uint32_t kStruct = 1u << Root::FlagPositions_APINodeFlags::E_struct;
constexpr uint32_t kTick = 1u << Root::FlagPositions_APINodeFlags::E_tick;
constexpr uint32_t kCallbackFlag = 1u << Root::FlagPositions_APINodeFlags::E_callback;
constexpr uint32_t kBranches = 1u << Root::FlagPositions_APINodeFlags::E_branches;
constexpr uint32_t kConstructor = 0x1, kCloner = 0x2, kSpawnKind = 0x4, kCallbacker = 0x8, kSender = 0x10,
                   kBranchesKind = 0x40, kSetter = 0x80, kGetter = 0x100, kOverrider = 0x20;
constexpr uint32_t kUser = 1u << Root::FlagPositions_APINodeGeneratedFlags::E_user;
constexpr uint32_t kArgument = 1u << Root::FlagPositions_APINodeGeneratedFlags::E_argument;
constexpr uint32_t kServerClient = (1u << Root::FlagPositions_APINodeNetworkFlags::E_server) |
                                   (1u << Root::FlagPositions_APINodeNetworkFlags::E_client);
constexpr uint32_t kRedundant = 1u << Root::FlagPositions_APINodeNetworkFlags::E_redundant;

uint32_t Flags(const APINode& n) { return static_cast<uint32_t>(n.m_Flags); }
uint32_t Generated(const APINode& n) { return static_cast<uint32_t>(n.m_GeneratedFlags); }
void SetFlags(APINode& n, uint32_t flags) { n.m_Flags = static_cast<Root::Enum_APINodeFlags>(flags); }

// One bit set: its position; else -1 (tested without a population count,
// which this build's target makes a library call).
int FlagBitIndex(uint32_t value) { return value != 0 && (value & (value - 1)) == 0 ? std::countr_zero(value) : -1; }

const String kNoURI;
// The slots of a pass's table of type names at first (a power of two).
constexpr size_t kFirstSlots = 256;

// One run of the pass over a tree: the registry, and the dotted names of the
// types it links members to, each made once (the pass links thousands of
// members to a few dozen types, and renames no node it has linked to).
class Pass {
 public:
  explicit Pass(API& api) : mAPI(api) {}
  API& Registry() { return mAPI; }

  // The type's dotted name; empty for none. A type gone since its name was
  // kept (its address perhaps another node's now) is named anew. The name
  // stays where it is until the next call.
  const String& URIOf(const NodePtr& type) {
    if (!type) return kNoURI;
    Named& slot = SlotOf(type.Ptr());
    if (slot.type && !slot.node.expired()) return slot.uri;
    return Name(slot, type);
  }
  void SetType(APINode& node, const NodePtr& type) { node.SetTypeWithURI(type, URIOf(type)); }
  // The node's type link as Get_Type gives it. Get_Type leaves a live,
  // resolved link whose type's dotted name is the kept one as it is, which it
  // finds out by a walk up the type's parents: the pass knows those names.
  const WeakPtr<APINode>& TypeOf(APINode& node) {
    if (const NodePtr type = node.m_Type.lock();
        type && !type->Is(Kind::E_unresolved) && node.m__TypeName_Type == URIOf(type))
      return node.m_Type;
    return node.Get_Type();
  }

  void Spawn(const NodePtr& n);

 private:
  // The names by type in a table of their own, at most half full, a type's
  // slot the first free or its own one from the place its address gives
  // (nodes lie a cache line apart or more): the pass asks thousands of times
  // for a few hundred types, and a general map's search costs several times
  // this one's.
  struct Named {
    const APINode* type = nullptr;
    WeakPtr<APINode> node;
    String uri;
  };
  Named& SlotOf(const APINode* type) {
    for (size_t at = (reinterpret_cast<uintptr_t>(type) >> 6) & mMask;; at = (at + 1) & mMask)
      if (mURIs[at].type == type || !mURIs[at].type) return mURIs[at];
  }
  // The slot's type named (anew); the table widened first when a new type
  // would fill it past half.
  [[gnu::noinline]] const String& Name(Named& slot, const NodePtr& type) {
    Named* named = &slot;
    if (!slot.type) {
      if ((mNamed + 1) * 2 > mURIs.size()) {
        Widen(mURIs.size() * 2);
        named = &SlotOf(type.Ptr());
      }
      named->type = type.Ptr();
      ++mNamed;
    }
    named->node = type;
    named->uri = type->Func_GetURI();
    return named->uri;
  }
  void Widen(size_t size) {
    std::vector<Named> entries(size);
    entries.swap(mURIs);
    mMask = size - 1;
    for (Named& entry : entries)
      if (entry.type) SlotOf(entry.type) = std::move(entry);
  }

  API& mAPI;
  std::vector<Named> mURIs = std::vector<Named>(kFirstSlots);
  size_t mMask = kFirstSlots - 1;
  size_t mNamed = 0;
};

// Places a node the pass has just made (or cloned) in the holder's children,
// first or last, as Func__InsertAt_Children and Func__Add_Children place it,
// without their test that the child is not the holder or one of its
// ancestors (a walk up the holder's parents): a new node is neither.
void PlaceNew(const NodePtr& holder, const NodePtr& child, bool first = false) {
  Array<NodePtr>& children = holder->m_Children;
  if (first) {
    children.insertat(0, child);
  } else {
    children.push_back(child);
  }
  child->m_Parent = holder;
}

NodePtr NewArgument(Pass& pass, const NodePtr& holder, std::string_view name, const NodePtr& type, uint32_t flags,
                    bool first) {
  NodePtr argument = APINode::Func__New();
  argument->m_NodeType = Kind::E_arg;
  argument->m_Name = name;
  pass.SetType(*argument, type);
  SetFlags(*argument, flags);
  PlaceNew(holder, argument, first);
  return argument;
}

// The type link and kept name of a member's source, left out of the node
// while its clones are made and put back after.
class TypeSetAside {
 public:
  explicit TypeSetAside(APINode& node) : mNode(node) {
    std::swap(mType, node.m_Type);
    mName.swap(node.m__TypeName_Type);
  }
  ~TypeSetAside() {
    std::swap(mType, mNode.m_Type);
    mName.swap(mNode.m__TypeName_Type);
  }
  TypeSetAside(const TypeSetAside&) = delete;
  TypeSetAside& operator=(const TypeSetAside&) = delete;

 private:
  APINode& mNode;
  WeakPtr<APINode> mType;
  String mName;
};

// True for a live, resolved type link: one that a relinked clone leaves out.
bool LeftOutOfClones(const NodePtr& type) { return type && !type->Is(Kind::E_unresolved); }

// The clone of a member's source without its children. A caller that links
// the clone to its type anew straight after (typeRelinked) has the source's
// type link left out of the copy when that link is live and resolved: the
// clone would only check it against its kept name (a walk up the type's
// parents) and follow the type's own clone, which changes nothing but the
// clone's link and kept name, both set anew by the relinking. A missing or
// unresolved link is copied and resolved as before: resolving it can make
// placeholders. (A caller that makes several such clones of one source may
// have set the link aside already: the source then has none to leave out.)
NodePtr CloneMember(APINode& source, bool typeRelinked) {
  if (!typeRelinked || !LeftOutOfClones(source.m_Type.lock())) return source.CloneAlone();
  TypeSetAside aside(source);
  return source.CloneAlone();
}

// typeRelinked: the caller links the member to its type anew straight after.
NodePtr SpawnMember(const NodePtr& holder, const NodePtr& source, uint32_t kind, std::string_view prefix,
                    bool typeRelinked = false) {
  // The name is written once into one block ("_" prefix "_" name).
  String name;
  if (prefix.empty()) {
    name = source->m_Name;
  } else if (kind == kConstructor || kind == kCloner) {
    if (source->m_Name == prefix) Log(0, Level::Error, "Node already spawned.");
    name = prefix;
  } else {
    // Made at its length with both underscores, the two parts copied in.
    const String& base = source->m_Name;
    name.assign(prefix.size() + 2 + base.size(), '_');
    std::memcpy(name.data() + 1, prefix.data(), prefix.size());
    if (base.starts_with(std::string_view(name).substr(0, prefix.size() + 2)))
      Log(0, Level::Error, "Node already spawned.");
    std::memcpy(name.data() + prefix.size() + 2, base.data(), base.size());
  }
  NodePtr member;
  if (Generated(*holder) & kUser) {
    for (const NodePtr& child : holder->Get_Children()) {
      if (child && (Generated(*child) & kind) == kind &&
          (child->m_CloneSource.lock() == source || child->m_Name == name)) {
        member = child;
        break;
      }
    }
  }
  if (source->Is(Kind::E_class)) {
    if (!member) {
      member = APINode::Func__New();
      member->m_Name = std::move(name);
      member->m_GeneratedFlags = static_cast<Root::Enum_APINodeGeneratedFlags>(kind);
      PlaceNew(holder, member);
    }
  } else {
    if (member) {
      member->Set_CloneSource(source);
      member->Func__Clear_Children();
    } else {
      // The children are cloned below, each once.
      member = CloneMember(*source, typeRelinked);
      member->m_Name = std::move(name);
      member->m_GeneratedFlags = static_cast<Root::Enum_APINodeGeneratedFlags>(kind);
      PlaceNew(holder, member);
    }
    for (const NodePtr& child : source->Get_Children())
      if (child) PlaceNew(member, child->Func__Clone());
  }
  source->SetGeneratedFunction(FlagBitIndex(kind), member);
  return member;
}

// A generated function of that return type (none for null).
NodePtr SpawnMethod(Pass& pass, const NodePtr& holder, const NodePtr& source, uint32_t kind, std::string_view prefix,
                    const NodePtr& type) {
  NodePtr member = SpawnMember(holder, source, kind, prefix, true);
  member->m_NodeType = Kind::E_function;
  SetFlags(*member, Flags(*source) & kStatic);
  member->ResetTypeWithURI(type, pass.URIOf(type));
  return member;
}

NodePtr SpawnAccessor(Pass& pass, const NodePtr& holder, const NodePtr& source, uint32_t kind, std::string_view prefix,
                      const NodePtr& type) {
  NodePtr member = SpawnMethod(pass, holder, source, kind, prefix, type);
  SetFlags(*member, Flags(*source) & (kSimpleArray | kStatic));
  if (member->m_Visibility != Root::Enum_APINodeVisibility::E_secret)
    member->m_Visibility = Root::Enum_APINodeVisibility::E_nested;
  return member;
}

bool HasPureMember(const APINode& n) {
  for (const NodePtr& child : n.Get_Children())
    if (child && child->Is(Kind::E_function) && (Flags(*child) & (kVirtual | kPure)) == (kVirtual | kPure)) return true;
  return false;
}

bool IsAllStatic(Pass& pass, APINode& n) {
  for (const NodePtr& child : n.Get_Children())
    if (child && (child->Is(Kind::E_function) || child->Is(Kind::E_property)) && !(Flags(*child) & kStatic))
      return false;
  if (NodePtr base = pass.TypeOf(n).lock()) {
    for (const NodePtr& child : base->Get_Children()) {
      if (!child) continue;
      if (child->Is(Kind::E_function) && (Flags(*child) & kVirtual)) return false;
      if (child->Is(Kind::E_property) && !(Flags(*child) & kStatic)) return false;
    }
  }
  return true;
}

// The class's own member of that name (not a copy the pass made of a base's
// member); null for none.
APINode* DeclaredMember(const APINode& n, const String& name) {
  for (const NodePtr& child : n.Get_Children())
    if (child && !(Generated(*child) & kSpawnKind) && child->m_Name == name) return child.Ptr();
  return nullptr;
}

void ClassStage(Pass& pass, const NodePtr& n) {
  const bool structure = Flags(*n) & kStruct;
  if (!HasPureMember(*n)) {
    if (!(structure && IsAllStatic(pass, *n))) {
      NodePtr made = SpawnMethod(pass, n, n, kConstructor, "_New", n);
      SetFlags(*made, structure ? (kStatic | kCPointer) : (kStatic | kPointer));
    }
    if (!structure) {
      NodePtr clone = SpawnMethod(pass, n, n, kCloner, "_Clone", n);
      SetFlags(*clone, kReadonly | kPointer);
      clone->m_Visibility = Root::Enum_APINodeVisibility::E_readonly;
    }
  }
  NodePtr base = pass.TypeOf(*n).lock();
  if (!base || base == n) return;
  for (const NodePtr& x : base->Get_Children()) {
    if (!x || !(Flags(*x) & kVirtual) || (Flags(*x) & kImpure)) continue;
    // A member the class declares itself overrides the base's: the class
    // keeps its own node, the only one of that name, and as an override it
    // spawns no accessors (the base's are the property's).
    if (APINode* own = DeclaredMember(*n, x->m_Name)) {
      own->m_GeneratedFlags = static_cast<Root::Enum_APINodeGeneratedFlags>(Generated(*own) | kOverrider);
      continue;
    }
    NodePtr copy = SpawnMember(n, x, kSpawnKind, "");
    if (Flags(*x) & kPoly) pass.SetType(*copy, n);
    if (Flags(*x) & kPure) SetFlags(*copy, Flags(*copy) & ~kPure);
  }
}

enum class Returns { Element, Int, None };

// The accessors of an array property, in order.
const struct {
  const char* name;
  uint32_t kind;
  Returns returns;
  bool keepElementFlags;  // flags masked to pointer, weak, cpointer, static, simplearray
  bool index;             // an int Index argument
  bool insertBefore;      // an element-typed Index argument (the element to insert before)
  bool value;
  bool writing;
} kAccessors[] = {
    {"GetAt", 0x4000, Returns::Element, true, true, false, false, false},
    {"GetBackAt", 0x8000, Returns::Element, true, true, false, false, false},
    {"Size", 0x80000, Returns::Int, false, false, false, false, false},
    {"Add", 0x200, Returns::None, false, false, false, true, true},
    {"InsertAt", 0x400, Returns::None, false, true, false, true, true},
    {"Insert", 0x800, Returns::None, false, false, true, true, true},
    {"RemoveAt", 0x1000, Returns::None, false, true, false, false, true},
    {"Remove", 0x2000, Returns::None, false, false, false, true, true},
    {"SetAt", 0x10000, Returns::None, false, true, false, true, true},
    {"SetBackAt", 0x20000, Returns::None, false, true, false, true, true},
    {"Clear", 0x40000, Returns::None, false, false, false, false, true},
};

void PropertyStage(Pass& pass, const NodePtr& n, const NodePtr& m) {
  API& api = pass.Registry();
  NodePtr type = pass.TypeOf(*m).lock();
  const uint32_t flags = Flags(*m);
  const bool readonly = flags & kReadonly;
  // Every member made here is a clone of the property linked to its type
  // anew (`type` is read once, above): the property's link is set aside once
  // for all of them rather than for each clone (up to thirteen). Only where
  // nothing here logs meanwhile (a log callback could read the link): a name
  // that cannot read as spawned already ("_" first), and generated members
  // recorded without the accessor's check of the index.
  std::optional<TypeSetAside> aside;
  if (LeftOutOfClones(type) && !m->m_Name.starts_with('_') &&
      m->m_GeneratedFunctions.Size() == APINode::kGeneratedKinds)
    aside.emplace(*m);
  if (!(Generated(*m) & (kSpawnKind | kOverrider))) {
    NodePtr getter = SpawnMethod(pass, n, m, kGetter, type && type == api.mTypeBool ? "Branch" : "Get", type);
    SetFlags(*getter, flags & (kPointer | kWeak | kCPointer | kArray | kStatic));
    getter->m_EditorFlags = m->m_EditorFlags;
    if (!readonly) {
      NodePtr setter = SpawnMethod(pass, n, m, kSetter, "Set", NodePtr());
      NodePtr value = NewArgument(pass, setter, "Value", type, flags & (kPointer | kWeak | kCPointer | kArray), false);
      value->m_EditorFlags = m->m_EditorFlags;
    }
  }
  if (!(flags & kArray)) return;
  for (const auto& row : kAccessors) {
    if (row.writing && readonly) continue;
    NodePtr accessor = SpawnAccessor(pass, n, m, row.kind, row.name,
                                     row.returns == Returns::Element ? type
                                     : row.returns == Returns::Int   ? api.mTypeInt
                                                                     : NodePtr());
    if (row.keepElementFlags) SetFlags(*accessor, flags & (kPointer | kWeak | kCPointer | kStatic | kSimpleArray));
    if (row.index) NewArgument(pass, accessor, "Index", api.mTypeInt, 0, false);
    if (row.insertBefore) NewArgument(pass, accessor, "Index", type, flags & (kPointer | kWeak | kCPointer), false);
    if (row.value) {
      NodePtr value = NewArgument(pass, accessor, "Value", type, flags & (kPointer | kWeak | kCPointer), false);
      value->m_EditorFlags = m->m_EditorFlags;
    }
  }
}

void FunctionStage(Pass& pass, const NodePtr& n, const NodePtr& m, int index) {
  API& api = pass.Registry();
  const uint32_t flags = Flags(*m);
  const bool structure = Flags(*n) & kStruct;
  if (m->m_Name.empty() && m->Func__Size_Children() > 0) {
    int d = 2;
    for (int i = 0; i < index; ++i) {
      NodePtr before = n->Func__GetAt_Children(i);
      if (before && before->Is(Kind::E_function) && before->Func__Size_Children() > 0) ++d;
    }
    NodePtr made = SpawnMember(n, m, kConstructor, "_New" + std::to_string(d));
    made->m_NodeType = Kind::E_function;
    SetFlags(*made, structure ? (kStatic | kCPointer) : (kStatic | kPointer));
    pass.SetType(*made, n);
  }
  if (static_cast<uint32_t>(m->m_NetworkFlags) & kServerClient) {
    NodePtr sender = SpawnMethod(pass, n, m, kSender, "Send", api.mTypeBool);
    SetFlags(*sender, kStatic);
    sender->m_NetworkFlags =
        static_cast<Root::Enum_APINodeNetworkFlags>(static_cast<uint32_t>(m->m_NetworkFlags) & kRedundant);
    NewArgument(pass, sender, "Connection", APINode::Func_FindURI("Networking.ConnectionRPC", {}, {}), kPointer, true);
  }
  if (flags & (kTick | kCallbackFlag)) {
    NodePtr callbacker = SpawnMember(n, m, kCallbacker, "Callback");
    SetFlags(*callbacker, kStatic);
    pass.SetType(*callbacker, APINode::Func_FindURI("Callback", {}, {}));
    if (m->Get_HasInstanceParameter()) NewArgument(pass, callbacker, "This", n, kPointer, true);
  }
  if ((flags & kBranches) || (m->m_BranchesScript && m->m_BranchesScript->Func_Valid())) {
    NodePtr branches = SpawnMember(n, m, kBranchesKind, "Branches");
    SetFlags(*branches, kCallback | kStatic | kArray);
    pass.SetType(*branches, api.mTypeString);
    branches->m_Script = m->m_BranchesScript;
    branches->m_BranchesScript = nullptr;
    for (const NodePtr& child : branches->Get_Children()) {
      if (!child) continue;
      pass.SetType(*child, api.mTypeString);
      SetFlags(*child, Flags(*child) & ~(kPointer | kWeak | kCPointer));
    }
  }
}

void Pass::Spawn(const NodePtr& n) {
  if (!n) return;
  n->m_Spawned = true;
  TypeOf(*n);
  if (n->Is(Kind::E_class)) ClassStage(*this, n);
  // The stages append to the children (so each child is taken by a
  // reference of its own: appending may move the list); an index the list
  // no longer has is read, and reported, as the accessor reads it.
  const int count = n->m_Children.size();
  for (int i = 0; i < count; ++i) {
    NodePtr m = i < n->m_Children.size() ? n->m_Children[i] : n->Func__GetAt_Children(i);
    if (!m || (Generated(*m) & kArgument)) continue;
    if (m->Is(Kind::E_function)) FunctionStage(*this, n, m, i);
    if (m->Is(Kind::E_property)) PropertyStage(*this, n, m);
  }
  for (int i = 0; i < n->m_Children.size(); ++i) {
    const APINode* child = n->m_Children[i].Ptr();
    if (child && (child->Is(Kind::E_namespace) || child->Is(Kind::E_class)) &&
        (!child->m_Spawned || (Generated(*child) & kUser)))
      Spawn(NodePtr(n->m_Children[i]));
  }
}

}  // namespace

void API::Spawn(const StrongPtr<Root::APINode>& n) { Pass(*this).Spawn(n); }

}  // namespace TAV
