// Writing and reading a node and its subtree through any serialiser, and
// the default objects of properties, which may be instances of classes the
// application defines in the same tree and so need an ordering walk.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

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

// A member as the stored form takes it, handed to `use`; one kept out of
// line is written from a copy of its value (reading never makes its block)
// and read in place.
template <class T, class Use> void WithStored(TAV::Serial* serial, T& member, Use&& use) { use(member); }
template <class T, class Use> void WithStored(TAV::Serial* serial, TAV::OutOfLine<T>& member, Use&& use) {
  if (serial->IsWriting()) {
    T value = member.Get();
    use(value);
  } else {
    use(member.Edit());
  }
}
template <class T, class D> void SerializeMember(TAV::Serial* serial, const char* name, T& member, const D& fallback) {
  WithStored(serial, member, [&](auto& value) { serial->Serialize(name, value, fallback); });
}
// A member's value; one kept out of line is read without making its block.
template <class T> const T& ValueOf(const T& member) { return member; }
template <class T> const T& ValueOf(const TAV::OutOfLine<T>& member) { return member.Get(); }
// The member set to the value a missing element gives it.
template <class T> void ResetMember(T& member, const T& fallback) {
  if (!(member == fallback)) member = fallback;
}
// An out-of-line member's value here is its T{}, which it reads unset.
template <class T> void ResetMember(TAV::OutOfLine<T>& member, const T&) { member.Reset(); }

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
// `text`, where given, is the attribute's value that the XML reader would read.
void SerializeTypeLink(TAV::Serial* serial, const char* name, APINode& node, const char* text = nullptr) {
  if (typeid(*serial) == typeid(TAV::SerialXMLRead) && node.m_Type.expired()) {
    // The XML reader's SerializeAPINode on a node without a type, with the
    // kept name taken from the text read where it is the type's own name
    // instead of made anew from the type: the same link and name.
    String uri;
    if (text)
      uri.assign(text);
    else
      serial->Serialize(name, uri, String());
    if (uri.empty()) return;
    if (const NodePtr type = TAV::LinkedAPINode(*serial, name, uri)) {
      if (!HasURI(*type, uri)) {
        node.Set_Type(type);
      } else if (node.m__TypeName_Type.empty()) {
        // SetTypeWithURI on a node without a kept name: the text read becomes it.
        node.m_Type = type;
        node.m__TypeName_Type = std::move(uri);
      } else {
        node.SetTypeWithURI(type, uri);
      }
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
    SerializeMember(mSerial, "DefaultObject", node.m_DefaultObject, Variant());
    done = true;
    mProgress = true;
  }

  TAV::Serial* mSerial;
  std::unordered_map<const APINode*, bool> mDone;
  bool mPending = false;
  bool mProgress = false;
};

// The members a node reads from attributes, in the order it reads them.
enum Attribute : int {
  kNodeType,
  kName,
  kFlags,
  kNetworkFlags,
  kGeneratedFlags,
  kEditorFlags,
  kType,
  kDefault,
  kAlias,
  kMAlias,
  kSection,
  kCategory,
  kDescription,
  kMDescription,
  kTickCallInterval,
  kNetworkFunctionID,
  kVisibility,
  kDifficulty,
  kUnion,
  kAttributeCount
};
// Literals: each name's data() is its C string too.
constexpr std::string_view kAttributeNames[kAttributeCount] = {
    "NodeType",    "Name",         "Flags",           "NetworkFlags",      "GeneratedFlags",
    "EditorFlags", "Type",         "Default",         "Alias",             "MAlias",
    "Section",     "Category",     "Description",     "MDescription",      "TickCallInterval",
    "NetworkFunctionID", "Visibility", "Difficulty",  "Union"};

// The members by the length of their names, each length's few in member
// order and then -1s: a name is compared only with those of its length.
constexpr size_t kLongestName = 17;
constexpr int kMostOfOneLength = 4;
using SameLength = std::array<int8_t, kMostOfOneLength>;
constexpr std::array<SameLength, kLongestName + 1> kMembersByLength = [] {
  std::array<SameLength, kLongestName + 1> table{};
  for (SameLength& members : table) members.fill(-1);
  for (int i = 0; i < kAttributeCount; ++i) {
    SameLength& members = table[kAttributeNames[i].size()];
    int at = 0;
    while (members[at] >= 0) ++at;
    members[at] = static_cast<int8_t>(i);
  }
  return table;
}();
static_assert([] {
  for (const std::string_view name : kAttributeNames)
    if (name.empty() || name.size() > kLongestName) return false;
  for (const SameLength& members : kMembersByLength)
    if (members[kMostOfOneLength - 1] >= 0) return false;
  return true;
}());

// The member an attribute of that name gives, -1 for none.
int AttributeMember(std::string_view name) {
  if (name.empty() || name.size() > kLongestName) return -1;
  for (const int8_t member : kMembersByLength[name.size()]) {
    if (member < 0) break;
    const std::string_view candidate = kAttributeNames[member];
    if (candidate[0] == name[0] && std::memcmp(candidate.data(), name.data(), name.size()) == 0) return member;
  }
  return -1;
}

// The element an XML reader reads a node from, for the members it lacks:
// the reader gives each of them its default and leaves its place among the
// attributes as it was, so setting the default here instead of asking is
// the same read. Nodes of the descriptions have two or three of their
// twenty members and most have no child element, so most calls go. The
// element's few attributes are matched to their members once; one with
// many answers by the element's mask of attribute names instead (a clear
// bit: surely not there). Any other serialiser, and a reader at the
// nesting limit (where opening even a missing member has its message),
// asks for every member.
//
// Where the attributes were matched, a text member's attribute is known: its
// value is taken as the reader would give it, without the reader's search
// by name; and before an enumeration or a flags set is read the reader's
// cursor is put on its attribute (a hint: the reader still checks the name).
class MissingMembers {
 public:
  explicit MissingMembers(TAV::Serial* serial) {
    if (typeid(*serial) != typeid(TAV::SerialXMLRead) || serial->mDepth + 1 > TAV::kMaxSerialDepth) return;
    TAV::SerialXMLRead* reader = static_cast<TAV::SerialXMLRead*>(serial);
    const TAV::XMLTree::Handle handle = reader->GetCurrentElement();
    if (!handle) return;
    mTree = handle.tree;
    mElement = handle.element;
    mReader = reader;
    mHasChildren = mTree->FirstChild(mElement, nullptr) != TAV::XMLTree::kNone;
    const int first = mTree->FirstAttribute(mElement), end = mTree->EndAttribute(mElement);
    if (end - first > kMatchedAttributes) return;
    mMatched = true;
    for (int a = first; a < end; ++a)
      if (const int member = AttributeMember(mTree->AttributeNameView(a)); member >= 0) {
        mPresent |= 1u << member;
        mAttribute[member] = a;
      }
  }
  // True when the element has no attribute for the member.
  [[gnu::always_inline]] bool Attribute(int member) const {
    if (!mTree) return false;
    return mMatched ? !(mPresent & (1u << member)) : !mTree->MayHaveAttribute(mElement, kAttributeNames[member].data());
  }
  // The value of the member's attribute where it is known, else null (the
  // reader is asked).
  const char* Text(int member) const {
    return Known(member) ? mTree->AttributeValue(mAttribute[member]) : nullptr;
  }
  // Puts the reader's cursor on the member's attribute where it is known.
  void PointReaderAt(int member) const {
    if (Known(member)) mReader->PointCursorAt(mAttribute[member]);
  }
  // The tag of the reader's current element, null for any other serialiser.
  const char* Tag() const {
    const TAV::XMLTree::Handle handle = mReader ? mReader->GetCurrentElement() : TAV::XMLTree::Handle{nullptr, -1};
    return handle ? handle.Name() : nullptr;
  }
  // True when the element has no child element `name`.
  bool Child(const char* name) const {
    return mTree && (!mHasChildren || !mTree->MayHaveChild(mElement, name) ||
                     mTree->FirstChild(mElement, name) == TAV::XMLTree::kNone);
  }

 private:
  static constexpr int kMatchedAttributes = 8;
  // True when the member's attribute was matched and the reader is still on
  // the element it was matched on.
  bool Known(int member) const {
    return mMatched && (mPresent & (1u << member)) && mReader->GetCurrentElement().element == mElement;
  }
  const TAV::XMLTree* mTree = nullptr;
  TAV::SerialXMLRead* mReader = nullptr;
  int mElement = TAV::XMLTree::kNone;
  bool mHasChildren = false;
  bool mMatched = false;
  uint32_t mPresent = 0;
  // The attribute of each member in mPresent.
  int mAttribute[kAttributeCount];
};

// A name table (node kinds, flags) by its names' first three characters and
// length: a description's element tag or flag name is matched with one
// comparison. Each of 256 slots holds the one index whose name falls in it;
// a slot that names share is searched as the reader searches the table. A
// text that is no name is left to the reader, whose messages stay as they
// are. Only for the constant tables of names, which never change.
class NameSlots {
 public:
  explicit NameSlots(const TAV::StringArray& names) : mNames(names) {
    mSlots.fill(kEmpty);
    for (int index = 0; index < names.size(); ++index) {
      int16_t& slot = mSlots[Slot(names[index])];
      slot = slot == kEmpty ? static_cast<int16_t>(index) : kShared;
    }
  }
  // The index of the first name equal to `text`, -1 when none is.
  int Find(std::string_view text) const {
    const int index = mSlots[Slot(text)];
    if (index >= 0) return mNames[index] == text ? index : -1;
    if (index == kEmpty) return -1;
    for (int i = 0; i < mNames.size(); ++i)
      if (mNames[i] == text) return i;
    return -1;
  }

 private:
  static constexpr int16_t kEmpty = -1, kShared = -2;
  static unsigned Slot(std::string_view name) {
    const auto at = [&name](size_t i) { return i < name.size() ? static_cast<unsigned char>(name[i]) : 0u; };
    const unsigned key = (at(0) << 24) | (at(1) << 16) | (at(2) << 8) | static_cast<unsigned char>(name.size());
    return (key * 0x9E3779B1u) >> 24;
  }
  const TAV::StringArray& mNames;
  std::array<int16_t, 256> mSlots;
};

// The slots of the name table of E's values.
template <class E> const NameSlots& SlotsOf(const TAV::StringArray& names) {
  static const NameSlots slots(names);
  return slots;
}

// A flags set read from its attribute's text as the reader reads it, where
// every comma-separated name is in the table (false otherwise: the reader
// is asked, for its messages). Tables of up to 32 names only.
bool ReadFlagsText(const char* text, const NameSlots& slots, int& value) {
  int read = 0;
  const std::string_view all(text);
  for (size_t start = 0;;) {
    const size_t comma = all.find(',', start);
    const int index = slots.Find(all.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (index < 0) return false;
    read |= static_cast<int>(1u << index);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  value = read;
  return true;
}

// A text member given the text its attribute holds, as the reader gives it.
void AssignText(String& member, const char* text) { member.assign(text); }
void AssignText(TAV::OutOfLine<String>& member, const char* text) { member.Edit().assign(text); }

// The enclosing object as a node, none when it is not one.
TAV::StrongPtr<APINode> ParentNode(const TAV::StrongPtr<TAV::Abstract>& parent) {
  const TAV::Abstract* object = parent.Ptr();
  // Nodes are read under nodes: their exact type is tried before the cast.
  if (object && (typeid(*object) == typeid(APINode) || dynamic_cast<const APINode*>(object)))
    return TAV::StaticCast<APINode>(parent);
  return {};
}

}  // namespace

// Not the rule: kinds and flags by their constant names, the type link
// through its accessors, the parent from the enclosing object, the scripts
// and children as owned objects, and the default objects in an order of
// their own.
void APINode::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  const MissingMembers missing(serial);
  // A member the element lacks takes its default, as the reader would give
  // it (a new node's members already hold theirs).
  // Both are inlined: most members are missing, and their test is a bit.
  const auto enumeration = [&](int member, const TAV::StringArray& names, auto& value,
                               auto defaultValue) __attribute__((always_inline)) {
    if (missing.Attribute(member)) {
      if (value != defaultValue) value = defaultValue;
      return;
    }
    using E = std::decay_t<decltype(value)>;
    if constexpr (std::is_unsigned_v<std::underlying_type_t<E>>) {
      int read = 0;
      if (const char* text = names.size() <= 32 ? missing.Text(member) : nullptr;
          text && ReadFlagsText(text, SlotsOf<E>(names), read)) {
        value = static_cast<E>(read);
        return;
      }
    }
    missing.PointReaderAt(member);
    SerializeEnum(serial, kAttributeNames[member].data(), names, value, defaultValue);
  };
  const auto field = [&](int member, auto& value, const auto& defaultValue) __attribute__((always_inline)) {
    if (missing.Attribute(member)) {
      ResetMember(value, defaultValue);
      return;
    }
    if constexpr (std::is_same_v<std::decay_t<decltype(defaultValue)>, String>) {
      if (const char* text = missing.Text(member)) {
        AssignText(value, text);
        return;
      }
    }
    SerializeMember(serial, kAttributeNames[member].data(), value, defaultValue);
  };
  enumeration(kNodeType, EnumNames_APINodeType, m_NodeType, Enum_APINodeType::E_root);
  field(kName, m_Name, String());
  enumeration(kFlags, EnumNames_APINodeFlags, m_Flags, Enum_APINodeFlags{});
  enumeration(kNetworkFlags, EnumNames_APINodeNetworkFlags, m_NetworkFlags, Enum_APINodeNetworkFlags{});
  enumeration(kGeneratedFlags, EnumNames_APINodeGeneratedFlags, m_GeneratedFlags, Enum_APINodeGeneratedFlags{});
  enumeration(kEditorFlags, EnumNames_APINodeEditorFlags, m_EditorFlags, Enum_APINodeEditorFlags{});
  // A missing type leaves a node without one as it is.
  if (!missing.Attribute(kType) || !m_Type.expired())
    SerializeTypeLink(serial, kAttributeNames[kType].data(), *this, missing.Text(kType));
  // A property changer may address a function's return type or a class's
  // base by these names; stored forms never hold them.
  const bool variantMode = serial->mProcessorExtra;
  if (variantMode) {
    SerializeTypeLink(serial, "ReturnType", *this);
    SerializeTypeLink(serial, "BaseType", *this);
  }
  // The parent is the enclosing object only when that is a node: a node held
  // by another object (a project's or a resource's API node) has none.
  if (serial->IsParenting()) m_Parent = ParentNode(serial->mParent);

  field(kDefault, m_Default, String());
  field(kAlias, m_Alias, String());
  field(kMAlias, m_MAlias, String());
  field(kSection, m_Section, String());
  field(kCategory, m_Category, String());
  field(kDescription, m_Description, String());
  field(kMDescription, m_MDescription, String());
  field(kTickCallInterval, m_TickCallInterval, 0.015f);
  field(kNetworkFunctionID, m_NetworkFunctionID, short(0));
  enumeration(kVisibility, EnumNames_APINodeVisibility, m_Visibility, Enum_APINodeVisibility::E_normal);
  enumeration(kDifficulty, EnumNames_Difficulty, m_Difficulty, Enum_Difficulty::E_beginner);
  field(kUnion, m_Union, String());
  TAV::StrongPtr<APINode> scriptType;
  const auto script = [&](const char* name, auto& member) {
    // A reader that finds no script element leaves an empty member as it is.
    if (!ValueOf(member) && missing.Child(name)) return;
    if (!scriptType) scriptType = Script::sType.lock();
    WithStored(serial, member, [&](TAV::StrongPtr<Script>& value) {
      serial->SerializePointer(name, value, scriptType, &Script::Func__New);
    });
  };
  script("BranchesScript", m_BranchesScript);
  script("GetterScript", m_GetterScript);
  script("SetterScript", m_SetterScript);
  script("EnumScript", m_EnumScript);
  script("Script", m_Script);

  NodePtr nodeType = sType.lock();
  if (TAV::gLoadingAPI) {
    // Description files: the element's tag is the kind, every child element a child.
    const char* tag = missing.Tag();
    if (const int kind = tag ? SlotsOf<Enum_APINodeType>(EnumNames_APINodeType).Find(tag) : -1; kind >= 0)
      m_NodeType = static_cast<Enum_APINodeType>(kind);
    else
      SerializeEnum(serial, nullptr, EnumNames_APINodeType, m_NodeType, m_NodeType);
    serial->SerializeChildren(nullptr, m_Children, nodeType, &APINode::Func__New);
  } else {
    serial->SerializeChildren("Children", m_Children, nodeType, &APINode::Func__New);
    if (variantMode || (serial->IsWriting() && serial->GetSeek() == -1)) {
      SerializeMember(serial, "DefaultObject", m_DefaultObject, Variant());
    } else if (Is(Enum_APINodeType::E_root) || Is(Enum_APINodeType::E_node)) {
      DefaultObjectWalk(serial).Run(GetThis());
    }
  }
  // Without a meta record and without property scripts to read there are no
  // user members and nothing to read into.
  if (mMeta || !missing.Child("_PropertyScripts")) TAV::Abstract::Serialize(serial);
}

}  // namespace Root
