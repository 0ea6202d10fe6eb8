#pragma once
// The visual-script graph: a tree of Root.ScriptNode under a script's
// RootNode. A node names API members through its entries (a chain of
// references, the last acting on the value of the ones before it) and
// passes control to sibling nodes through its connections. A node owns its
// children; every other link is weak. A connection is stored as the index
// of its target among the owner's siblings and linked again once all
// siblings have been read.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "base/Types.h"
#include "model/MemberTable.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"

namespace Root {

class APINode;
class Script;
class ScriptNode;

// The target is stored by the connection's own Serialize (as its index
// among the owner's siblings); the drawing state is compared, not stored.
// clang-format off
#define ROOT_SCRIPT_CONNECTION_MEMBERS(X, C)                                        \
  X(C, FIELD, Parent, TAV::WeakPtr<ScriptNode>, , link, field)                      \
  X(C, FIELD, Node, TAV::WeakPtr<ScriptNode>, , own, field)                         \
  X(C, FIELD, Stem, Vector2, , state, field)                                        \
  X(C, FIELD, PlugArea, Rect, , state, field)                                       \
  X(C, FIELD, InsertArea, Rect, , state, field)                                     \
  X(C, FIELD, InsertGlow, float, 0.f, state, field)                                 \
  X(C, FIELD, InsertSelected, bool, false, state, field)                            \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ScriptConnection>>)    \
  X(C, BIND, _New2, TAV::Constructor<ScriptConnection::Func__New2>)
// clang-format on

// One outgoing link of a node to a sibling (or to the node itself); an open
// output has no target.
struct ScriptConnection {
  static inline TAV::WeakPtr<APINode> sType;
  // The bytes one stored connection counts against the array bound.
  static constexpr uint64_t kSerialElementSize = 64;

  ScriptConnection() = default;
  ScriptConnection(TAV::WeakPtr<ScriptNode> parent, TAV::WeakPtr<ScriptNode> node)
      : m_Parent(std::move(parent)), m_Node(std::move(node)) {}
  static constexpr auto Func__New2 =
      &TAV::NewWith<ScriptConnection, const TAV::StrongPtr<ScriptNode>&, const TAV::StrongPtr<ScriptNode>&>;
  const TAV::WeakPtr<APINode>& GetType() const { return sType; }

  // "Node": the target's index among the owner's siblings, -1 for none.
  void Serialize(TAV::Serial* serial);
  // The target by identity.
  TAV_FIELD_EQUALITY(ScriptConnection, ROOT_SCRIPT_CONNECTION_MEMBERS)
  bool operator!=(const ScriptConnection& other) const { return !(*this == other); }

  TAV_DECLARE_MEMBERS(ROOT_SCRIPT_CONNECTION_MEMBERS)
};

// Every field is stored by the entry's own Serialize: the override type by
// its dotted name and the flags by their names, between Node and Arguments.
// The node and the override type go through their accessors (looked up
// again), the kept type name is neither stored nor compared.
// clang-format off
#define ROOT_SCRIPT_NODE_ENTRY_MEMBERS(X, C)                                          \
  X(C, FIELD, Node, String, , own, field)                                             \
  X(C, FIELD, NodeObject, TAV::WeakPtr<APINode>, , state, accessors)                  \
  X(C, FIELD, OverrideType, TAV::WeakPtr<APINode>, , own, accessors)                  \
  X(C, FIELD, _TypeName_OverrideType, String, , link, none)                           \
  X(C, FIELD, OverrideFlags, int32_t, 0, own, field)                                  \
  X(C, FIELD, Arguments, TAV::Array<String>, , own, field)                            \
  X(C, FIELD, Parent, TAV::WeakPtr<ScriptNode>, , link, field)                        \
  X(C, ARRAY, Arguments, String, member, TAV::kUnlinked)                              \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ScriptNodeEntry>>)
// clang-format on

// One API reference of a node: the dotted name of the node it names (or a
// member of the script's own API node) with its argument expressions.

struct ScriptNodeEntry {
  static inline TAV::WeakPtr<APINode> sType;
  static constexpr uint64_t kSerialElementSize = 88;

  const TAV::WeakPtr<APINode>& GetType() const { return sType; }
  TAV_DECLARE_MEMBERS(ROOT_SCRIPT_NODE_ENTRY_MEMBERS)

  // The named node, looked up again when it is not set or still
  // unresolved; a name the registry lacks is searched among the children of
  // the script's own API node. An entry without Parent cannot do that
  // search: it logs "Failed assertion: m_Parent" at Error and keeps the
  // unresolved node.
  TAV::WeakPtr<APINode>& Get_NodeObject();
  // The node, and its dotted name as Node ("" for none).
  void Set_NodeObject(const TAV::StrongPtr<APINode>& node);
  // The override type, looked up again by its kept name once it expired.
  TAV::WeakPtr<APINode>& Get_OverrideType();
  void Set_OverrideType(const TAV::StrongPtr<APINode>& node);

  // "Node", "OverrideType", "OverrideFlags", "Arguments"; a reader then
  // takes the owning node as Parent.
  void Serialize(TAV::Serial* serial);
  // The override type by identity.
  TAV_FIELD_EQUALITY(ScriptNodeEntry, ROOT_SCRIPT_NODE_ENTRY_MEMBERS)
  bool operator!=(const ScriptNodeEntry& other) const { return !(*this == other); }
};

// The children are stored by the node's own Serialize (as owned objects,
// before the rule's fields); the layout and the compiler's marks are
// compared, not stored. Each list is written whole through its setter.
// clang-format off
#define ROOT_SCRIPT_NODE_MEMBERS(X, C)                                            \
  X(C, FIELD, Parent, TAV::WeakPtr<ScriptNode>, , link, field)                    \
  X(C, FIELD, Nodes, TAV::Array<TAV::StrongPtr<ScriptNode>>, , own, fieldset)     \
  X(C, FIELD, Script, TAV::WeakPtr<Script>, , state, accessors)                   \
  X(C, FIELD, Position, Vector2, , kept, field)                                   \
  X(C, FIELD, Entries, TAV::Array<ScriptNodeEntry>, , kept, fieldset)             \
  X(C, FIELD, Connections, TAV::Array<ScriptConnection>, , kept, fieldset)        \
  X(C, FIELD, Condensed, bool, false, kept, field)                                \
  X(C, FIELD, Wait, bool, false, kept, field)                                     \
  X(C, FIELD, Comment, String, , kept, field)                                     \
  X(C, FIELD, CloneDestination, TAV::WeakPtr<ScriptNode>, , state, field)         \
  X(C, FIELD, Area, Rect, , state, field)                                         \
  X(C, FIELD, ContentArea, Rect, , state, field)                                  \
  X(C, FIELD, PlugInArea, Rect, , state, field)                                   \
  X(C, FIELD, StemIn, Vector2, , state, field)                                    \
  X(C, FIELD, Glow, float, 0.f, state, field)                                     \
  X(C, FIELD, Selected, bool, false, state, field)                                \
  X(C, FIELD, Marked, bool, false, state, field)                                  \
  X(C, FIELD, Visits, int32_t, 0, state, field)                                   \
  X(C, FIELD, Goto, int32_t, 0, state, field)                                     \
  X(C, BIND, Expanded, TAV::Getter<&ScriptNode::Func_Expanded>)                   \
  X(C, PROPERTY, ObjectVariantType, getter)                                       \
  X(C, PROPERTY, ObjectVariantFlags, getter)                                      \
  X(C, ARRAY, Nodes, TAV::StrongPtr<ScriptNode>, member, &ScriptNode::m_Parent)   \
  X(C, ARRAY, Entries, ScriptNodeEntry, member, &ScriptNodeEntry::m_Parent)       \
  X(C, ARRAY, Connections, ScriptConnection, member, &ScriptConnection::m_Parent) \
  X(C, BIND, GetAllNodes, TAV::Function<&ScriptNode::Func_GetAllNodes>)           \
  X(C, BIND, InitializeStart, TAV::Function<&ScriptNode::Func_InitializeStart>)   \
  X(C, BIND, FindID, TAV::Function<&ScriptNode::Func_FindID>)                     \
  X(C, BIND, GetID, TAV::Function<&ScriptNode::Func_GetID>)                       \
  X(C, BIND, _Clone, TAV::Clone<ScriptNode>)                                      \
  X(C, BIND, _New, TAV::Constructor<&ScriptNode::Func__New>)
// clang-format on

class ScriptNode : public TAV::ApiObject<ScriptNode> {
 public:
  static constexpr uint64_t kSerialElementSize = 184;

  // Made, copied and destroyed in its source: the member-wise code is long,
  // and every unit that makes one would compile it again.
  ScriptNode();
  // Every member; the children are shared, entries and connections copied.
  ScriptNode(const ScriptNode& other);
  ScriptNode& operator=(const ScriptNode& other) = default;
  ~ScriptNode() override;

  // The descendants in post-order (a node's descendants before it), the
  // node itself not included; with `all` false, nodes that are not
  // expanded are listed without their descendants.
  TAV::Array<TAV::StrongPtr<ScriptNode>> Func_GetAllNodes(bool all);
  // The children become one start node: an entry naming Root.Start and
  // one open connection.
  void Func_InitializeStart();
  // This node's index among the children of owner's Parent; -1 when it is
  // none of them, or (with a Warning) when owner has no Parent. The first
  // argument is not consulted.
  int32_t Func_GetID(const TAV::StrongPtr<TAV::Abstract>& first, const TAV::StrongPtr<TAV::Abstract>& owner);
  // The child of owner's Parent at index; null outside the list.
  static TAV::WeakPtr<TAV::Abstract> Func_FindID(TAV::StrongPtr<TAV::Abstract> first,
                                                 TAV::StrongPtr<TAV::Abstract> owner, int index);
  // Not condensed, and either has children or ends with a container node.
  bool Func_Expanded();
  // The type of the value the last entry acts on (the entry before it);
  // Root.Variant and flags 0 for fewer than two entries.
  TAV::StrongPtr<APINode> Get_ObjectVariantType();
  int32_t Get_ObjectVariantFlags();

  const TAV::WeakPtr<Script>& Get_Script() const { return m_Script; }
  // On this node and every descendant.
  void Set_Script(const TAV::StrongPtr<Script>& script);
  // Each list replaced whole; every child node, entry or connection in it
  // then has this node as its Parent (an empty child is kept, unlinked).
#define ROOT_SCRIPT_NODE_LISTS(X)                  \
  X(TAV::Array<TAV::StrongPtr<ScriptNode>>, Nodes) \
  X(TAV::Array<ScriptNodeEntry>, Entries) X(TAV::Array<ScriptConnection>, Connections)
#define ROOT_SCRIPT_NODE_LIST_SETTER(T, Name) void Set_##Name(const T& value);
  ROOT_SCRIPT_NODE_LISTS(ROOT_SCRIPT_NODE_LIST_SETTER)
#undef ROOT_SCRIPT_NODE_LIST_SETTER
  // Placing an element makes this node its Parent.
  TAV_DECLARE_MEMBERS(ROOT_SCRIPT_NODE_MEMBERS)

  // A reader takes the owning node as Parent first, then the stored members.
  void Serialize(TAV::Serial* serial) override;
  // The deep copy's fix-up: own copies of the children, entries owned by
  // the copy, and links between copied nodes redirected to the copies.
  void CopyConstructor(const ScriptNode& source);
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  // The compared fields (children, Script and CloneDestination by
  // identity), then the object base. Marked, Visits and Goto are written by
  // the compiler: the node's text is out, the links into it, its label
  // number.
  bool operator==(const ScriptNode& other) const {
    return TAV_FIELDS_EQUAL(ROOT_SCRIPT_NODE_MEMBERS) && Equality(other);
  }
  bool operator!=(const ScriptNode& other) const { return !(*this == other); }
};

#define ROOT_SCRIPT_NODE_PROXY_MEMBERS(X, C)                           \
  X(C, FIELD, ScriptNode, TAV::WeakPtr<ScriptNode>, , link, field)     \
  X(C, BIND, _Clone, TAV::Clone<ScriptNodeProxy>)                      \
  X(C, BIND, _New, TAV::Constructor<&ScriptNodeProxy::Func__New>)

// A reference to a node, for scripts; stores nothing of its own.
class ScriptNodeProxy : public TAV::ApiObject<ScriptNodeProxy> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_SCRIPT_NODE_PROXY_MEMBERS)
};

// The descendants of `top` as Func_GetAllNodes lists them. A script can
// place a node inside itself: a node met again below itself is not entered
// again (the walk would never end), and `containsItself` is set, said once
// at Error.
TAV::Array<TAV::StrongPtr<ScriptNode>> AllNodes(ScriptNode& top, bool all, bool& containsItself);

}  // namespace Root
