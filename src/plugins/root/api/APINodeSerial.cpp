// Writing and reading a node and its subtree through any serialiser, and
// the default objects of properties, which may be instances of classes the
// application defines in the same tree and so need an ordering walk.
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/serial/APINodeLink.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "model/api/APINode.h"
#include "model/script/Script.h"
#include "plugins/root/api/NodeNames.h"

namespace Root {

namespace {

using NodePtr = TAV::StrongPtr<APINode>;

// An enumeration or a flags set through the serialiser's int forms.
template <class E>
void SerializeEnum(TAV::Serial* serial, const char* name, const TAV::StringArray& names, E& value, E defaultValue) {
  int stored = static_cast<int>(value);
  if constexpr (std::is_unsigned_v<std::underlying_type_t<E>>) {
    serial->SerializeFlags(name, names, stored, static_cast<int>(defaultValue));
  } else {
    serial->Serialize(name, names, stored, static_cast<int>(defaultValue));
  }
  value = static_cast<E>(stored);
}

// The type link through the node's own getter and setter, so a reader
// resolves the stored name and links only a changed type.
void SerializeTypeLink(TAV::Serial* serial, const char* name, APINode& node) {
  if (typeid(*serial) == typeid(TAV::SerialXMLRead) && node.m_Type.expired()) {
    // The XML reader's SerializeAPINode on a node without a type, with the
    // kept name taken from the text read where it is the type's own name
    // instead of made anew from the type: the same link and name.
    String uri;
    serial->Serialize(name, uri, String());
    if (uri.empty()) return;
    TAV::WeakPtr<APINode> link;
    TAV::ResolveAPINode(*serial, name, uri, link);
    if (const NodePtr type = link.lock()) {
      if (HasURI(*type, uri))
        node.SetTypeWithURI(type, uri);
      else
        node.Set_Type(type);
    }
    return;
  }
  serial->SerializeAPINode(
      name, node.m_Type, node, [](APINode& n) { return TAV::WeakPtr<APINode>(n.Get_Type()); },
      [](APINode& n, const TAV::WeakPtr<APINode>& type) { n.Set_Type(type.lock()); });
}

bool Has(Enum_APINodeGeneratedFlags flags, Enum_APINodeGeneratedFlags flag) {
  return (static_cast<uint32_t>(flags) & static_cast<uint32_t>(flag)) != 0;
}

// The ordering walk of default objects over one top node's subtree.
class DefaultObjectWalk {
 public:
  explicit DefaultObjectWalk(TAV::Serial* serial) : mSerial(serial) {}

  void Run(const NodePtr& top) {
    bool extraPassDone = false;
    for (;;) {
      mPending = false;
      mProgress = false;
      Visit(top);
      if (!mPending) break;
      if (!mProgress) {
        // Stuck: one further pass, then the walk ends.
        if (extraPassDone) break;
        extraPassDone = true;
      }
    }
  }

 private:
  bool& Done(const APINode* node) { return mDone[node]; }

  void Visit(const NodePtr& node) {
    Handle(*node);
    int children = node->Func__Size_Children();
    int count = children;
    mSerial->BeginMember("Children", count, true, false);
    if (count == children) {
      TAV::Serial::ParentScope parent(*mSerial, node);
      for (int i = 0; i < children; ++i) {
        NodePtr child = node->Func__GetAt_Children(i);
        if (child) Visit(child);
        mSerial->NextElement("Children", false, false);
      }
    } else {
      TAV::Log(0, TAV::Level::Error, "API Default Object serialization children mismatch: " + node->Func_GetURI());
    }
    mSerial->EndMember("Children", false);
  }

  void Handle(APINode& node) {
    using Kind = Enum_APINodeType;
    using Generated = Enum_APINodeGeneratedFlags;
    if (!(node.Is(Kind::E_property) || node.Is(Kind::E_enum) || node.Is(Kind::E_flags) || node.Is(Kind::E_class)))
      return;
    bool& done = Done(&node);
    if (done) return;
    if (!node.Is(Kind::E_property) || Has(node.m_GeneratedFlags, Generated::E_instance) ||
        Has(node.m_GeneratedFlags, Generated::E_local)) {
      done = true;
      return;
    }
    NodePtr type = node.Get_Type().lock();
    // A type that is not yet known waits; only class types can have to wait
    // for other default objects.
    if (type && type->Is(Kind::E_unresolved)) return;
    const bool classType = type && type->Is(Kind::E_class);
    // A class type made by the application or a primary class: its own
    // members first.
    if (classType &&
        (Has(type->m_GeneratedFlags, Generated::E_primary) || Has(type->m_GeneratedFlags, Generated::E_user)) &&
        !Done(type.Ptr()))
      return;
    if (classType && Has(type->m_GeneratedFlags, Generated::E_user)) {
      for (const NodePtr& member : type->Get_Children()) {
        if (!member || member.Ptr() == &node || !member->Is(Kind::E_property) || member->Has(Enum_APINodeFlags::E_weak))
          continue;
        if (!Done(member.Ptr())) {
          mPending = true;
          return;
        }
      }
    }
    mSerial->Serialize("DefaultObject", node.m_DefaultObject, Variant());
    done = true;
    mProgress = true;
  }

  TAV::Serial* mSerial;
  std::unordered_map<const APINode*, bool> mDone;
  bool mPending = false;
  bool mProgress = false;
};

// The element an XML reader reads a node from, for the members it surely
// lacks: the reader gives each of them its default and leaves its place
// among the attributes as it was, so setting the default here instead of
// asking is the same read. Nodes of the descriptions have two or three of
// their twenty members, so most calls go. Any other serialiser, and a
// reader at the nesting limit (where opening even a missing member has its
// message), asks for every member.
class MissingMembers {
 public:
  explicit MissingMembers(TAV::Serial* serial) {
    if (typeid(*serial) != typeid(TAV::SerialXMLRead) || serial->mDepth + 1 > TAV::kMaxSerialDepth) return;
    const TAV::XMLTree::Handle handle = static_cast<TAV::SerialXMLRead*>(serial)->GetCurrentElement();
    if (!handle) return;
    mTree = handle.tree;
    mElement = handle.element;
  }
  // True when the element surely has no attribute `name`.
  bool Attribute(const char* name) const { return mTree && !mTree->MayHaveAttribute(mElement, name); }
  // True when the element has no child element `name`.
  bool Child(const char* name) const { return mTree && mTree->FirstChild(mElement, name) == TAV::XMLTree::kNone; }

 private:
  const TAV::XMLTree* mTree = nullptr;
  int mElement = TAV::XMLTree::kNone;
};

}  // namespace

// Not the rule: kinds and flags by their constant names, the type link
// through its accessors, the parent from the enclosing object, the scripts
// and children as owned objects, and the default objects in an order of
// their own.
void APINode::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  const MissingMembers missing(serial);
  // A member the element lacks takes its default, as the reader would give it.
  const auto enumeration = [&](const char* name, const TAV::StringArray& names, auto& value, auto defaultValue) {
    if (missing.Attribute(name))
      value = defaultValue;
    else
      SerializeEnum(serial, name, names, value, defaultValue);
  };
  const auto field = [&](const char* name, auto& value, auto defaultValue) {
    if (missing.Attribute(name))
      value = defaultValue;
    else
      serial->Serialize(name, value, defaultValue);
  };
  enumeration("NodeType", EnumNames_APINodeType, m_NodeType, Enum_APINodeType::E_root);
  field("Name", m_Name, String());
  enumeration("Flags", EnumNames_APINodeFlags, m_Flags, Enum_APINodeFlags{});
  enumeration("NetworkFlags", EnumNames_APINodeNetworkFlags, m_NetworkFlags, Enum_APINodeNetworkFlags{});
  enumeration("GeneratedFlags", EnumNames_APINodeGeneratedFlags, m_GeneratedFlags, Enum_APINodeGeneratedFlags{});
  enumeration("EditorFlags", EnumNames_APINodeEditorFlags, m_EditorFlags, Enum_APINodeEditorFlags{});
  // A missing type leaves a node without one as it is.
  if (!missing.Attribute("Type") || !m_Type.expired()) SerializeTypeLink(serial, "Type", *this);
  // A property changer may address a function's return type or a class's
  // base by these names; stored forms never hold them.
  const bool variantMode = serial->mProcessorExtra;
  if (variantMode) {
    SerializeTypeLink(serial, "ReturnType", *this);
    SerializeTypeLink(serial, "BaseType", *this);
  }
  // The parent is the enclosing object only when that is a node: a node held
  // by another object (a project's or a resource's API node) has none.
  if (serial->IsParenting())
    m_Parent = dynamic_cast<APINode*>(serial->mParent.Ptr()) ? TAV::StaticCast<APINode>(serial->mParent)
                                                             : TAV::StrongPtr<APINode>();

  field("Default", m_Default, String());
  field("Alias", m_Alias, String());
  field("MAlias", m_MAlias, String());
  field("Section", m_Section, String());
  field("Category", m_Category, String());
  field("Description", m_Description, String());
  field("MDescription", m_MDescription, String());
  field("TickCallInterval", m_TickCallInterval, 0.015f);
  field("NetworkFunctionID", m_NetworkFunctionID, short(0));
  enumeration("Visibility", EnumNames_APINodeVisibility, m_Visibility, Enum_APINodeVisibility::E_normal);
  enumeration("Difficulty", EnumNames_Difficulty, m_Difficulty, Enum_Difficulty::E_beginner);
  field("Union", m_Union, String());
  TAV::StrongPtr<APINode> scriptType;
  for (auto [name, script] : {std::pair{"BranchesScript", &m_BranchesScript},
                              std::pair{"GetterScript", &m_GetterScript}, std::pair{"SetterScript", &m_SetterScript},
                              std::pair{"EnumScript", &m_EnumScript}, std::pair{"Script", &m_Script}}) {
    // A reader that finds no script element leaves an empty member as it is.
    if (!*script && missing.Child(name)) continue;
    if (!scriptType) scriptType = Script::sType.lock();
    serial->SerializePointer(name, *script, scriptType, &Script::Func__New);
  }

  NodePtr nodeType = sType.lock();
  if (TAV::gLoadingAPI) {
    // Description files: the element's tag is the kind, every child element a child.
    SerializeEnum(serial, nullptr, EnumNames_APINodeType, m_NodeType, m_NodeType);
    serial->SerializeChildren(nullptr, m_Children, nodeType, &APINode::Func__New);
  } else {
    serial->SerializeChildren("Children", m_Children, nodeType, &APINode::Func__New);
    if (variantMode || (serial->IsWriting() && serial->GetSeek() == -1)) {
      serial->Serialize("DefaultObject", m_DefaultObject, Variant());
    } else if (Is(Enum_APINodeType::E_root) || Is(Enum_APINodeType::E_node)) {
      DefaultObjectWalk(serial).Run(GetThis());
    }
  }
  // Without a meta record and without property scripts to read there are no
  // user members and nothing to read into.
  if (mMeta || !missing.Child("_PropertyScripts")) TAV::Abstract::Serialize(serial);
}

}  // namespace Root
