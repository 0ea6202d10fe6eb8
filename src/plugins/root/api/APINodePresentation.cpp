// What tools, compilers and the code generator show of a node: display
// texts, inherited groupings, difficulty and icon, enumeration constants and
// the identifier paths of generated code.
#include <algorithm>
#include <unordered_set>

#include "base/Log.h"
#include "base/Strings.h"
#include "model/api/APINode.h"
#include "model/image/Image.h"
#include "model/registration/RootHandles.h"
#include "model/text/Text.h"
#include "plugins/root/api/ParentWalk.h"

namespace Root {

namespace {

using NodePtr = TAV::StrongPtr<APINode>;
using Kind = Enum_APINodeType;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// The last conversion of a text of constants succeeded.
bool sConstantConversionSucceeded = true;

}  // namespace

// The display name made from an identifier: words split at "_" and before
// capitals and digits ("HTTPServer" -> "HTTP Server"), first letters raised,
// a one-letter lower-case prefix dropped ("bVisible" -> "Visible").
String APINode::DeriveAlias() const {
  const String name = Text::Func_CutPortionLeft(m_Name, "_Get_");
  String alias;
  bool afterUnderscore = false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const char next = i + 1 < name.size() ? name[i + 1] : '\0';
    if (c == '_') {
      alias += ' ';
      afterUnderscore = true;
      continue;
    }
    if (IsUpper(c) || IsDigit(c)) {
      const bool previousCapital = !alias.empty() && (IsUpper(alias.back()) || IsDigit(alias.back()));
      if (previousCapital ? IsLower(next) : !alias.empty() && !afterUnderscore) alias += ' ';
      alias += c;
    } else if (alias.empty() && name.size() > 1 && (next == '_' || !IsLower(next))) {
      // dropped
    } else {
      alias += alias.empty() || afterUnderscore ? ToUpper(c) : c;
    }
    afterUnderscore = false;
  }
  NodePtr parent = m_Parent.lock();
  if (Has(Enum_APINodeGeneratedFlags::E_local)) {
    alias = "Local: " + alias;
  } else if (Has(Enum_APINodeGeneratedFlags::E_argument)) {
    alias = "Argument: " + alias;
  } else if ((Is(Kind::E_property) || Has(Enum_APINodeGeneratedFlags::E_getter)) && parent &&
             parent->Is(Kind::E_root)) {
    alias = "Global: " + alias;
  }
  if (alias.empty() && Is(Kind::E_function)) alias = "Constructor";
  return alias;
}

String APINode::Get_ConcreteAlias() const {
  if (!m_Alias->empty()) return m_Alias;
  if (m_CachedConcreteAliasSource == m_Name && !m_CachedConcreteAlias->empty()) return m_CachedConcreteAlias;
  m_CachedConcreteAlias = DeriveAlias();
  m_CachedConcreteAliasSource = m_Name;
  return m_CachedConcreteAlias;
}

String APINode::Get_ConcreteMAlias() {
  if (!m_MAlias->empty()) return m_MAlias;
  if (Is(Kind::E_property)) return (Has(Enum_APINodeFlags::E_array) ? "Access " : "Change ") + Get_ConcreteAlias();
  if (Is(Kind::E_event)) return "Simulate: " + Get_ConcreteAlias();
  return Get_ConcreteAlias();
}

String APINode::Get_ConcreteDescription() { return m_Description->empty() ? Get_ConcreteAlias() : m_Description.Get(); }

String APINode::Get_ConcreteMDescriptionVerbose() {
  if (!m_MDescription->empty()) return m_MDescription;
  if (Is(Kind::E_property)) return "Changes " + Get_ConcreteDescription();
  return Get_ConcreteDescription();
}

String APINode::Get_ConcreteMDescription() {
  String verbose = Get_ConcreteMDescriptionVerbose();
  return verbose.starts_with("Changes ") ? verbose.substr(8) : verbose;
}

// A node without parent, a namespace included, has no inherited grouping.
String APINode::Get_ConcreteSection() const {
  for (ParentWalk walk(this);; walk.Up()) {
    const APINode* node = walk.Node();
    if (!node->m_Section->empty()) return node->m_Section;
    if (!walk.Parent()) return String();
    if (node->Is(Kind::E_namespace) && walk.Parent()->Is(Kind::E_root)) return node->Get_ConcreteAlias();
  }
}

String APINode::Get_ConcreteCategory() const {
  for (ParentWalk walk(this);; walk.Up()) {
    const APINode* node = walk.Node();
    if (!node->m_Category->empty()) return node->m_Category;
    const NodePtr& parent = walk.Parent();
    if (node->Is(Kind::E_class) || (node->Is(Kind::E_namespace) && parent && parent->Is(Kind::E_root)))
      return node->Get_ConcreteAlias();
    if (!parent) return String();
  }
}

// A member is at least as hard as what holds it, a class also as hard as its
// base; a node made by the spawn pass is as hard as its source. Without a
// parent only the node's own (and its base's) difficulty counts.
Enum_Difficulty APINode::Get_ConcreteDifficulty() const {
  Enum_Difficulty difficulty = Enum_Difficulty::E_beginner;
  std::unordered_set<const APINode*> sources;
  for (ParentWalk walk(this);;) {
    const APINode* node = walk.Node();
    NodePtr source = node->m_CloneSource.lock();
    if (node->Has(Enum_APINodeGeneratedFlags::E_spawn) && source && sources.insert(source.Ptr()).second) {
      walk = ParentWalk(source.Ptr());
      continue;
    }
    difficulty = std::max(difficulty, node->m_Difficulty);
    NodePtr base = node->m_Type.lock();
    if (node->Is(Kind::E_class) && base) difficulty = std::max(difficulty, base->m_Difficulty);
    if (!walk.Up()) return difficulty;
  }
}

TAV::StrongPtr<Image> APINode::Func_GetConcreteIcon(bool fallBack) {
  // The node, then its sources in turn; a looping chain of sources ends.
  NodePtr node = GetThis();
  std::unordered_set<const APINode*> passed{this};
  for (NodePtr source = m_CloneSource.lock(); !node->m_Icon.Get() && source && passed.insert(source.Ptr()).second;
       source = source->m_CloneSource.lock())
    node = source;
  if (node->m_Icon.Get()) return node->m_Icon;
  for (const NodePtr& type : node->Get_ConcreteTypeChain())
    if (type->m_Icon.Get()) return type->m_Icon;
  if (fallBack && g_enum_Root_APINodeType) {
    // The kinds' constants carry the default icons; the root reads as a namespace.
    int position = node->Is(Kind::E_root) ? static_cast<int>(Kind::E_namespace) : static_cast<int>(node->m_NodeType);
    const TAV::Array<NodePtr>& kinds = g_enum_Root_APINodeType->m_Children;
    if (position >= 0 && position < kinds.size() && kinds[position]) return kinds[position]->m_Icon;
  }
  return {};
}

// Enumeration constants.

int APINode::Get_ConstantIndex() const {
  NodePtr parent = m_Parent.lock();
  if (!parent) return -1;
  int index = 0;
  for (const NodePtr& child : parent->m_Children) {
    if (!child || !child->Is(Kind::E_const)) continue;
    if (child.Ptr() == this) return index;
    ++index;
  }
  return -1;
}

// Flags sets wrap after 32 constants.
int APINode::Get_ConstantValue() const {
  NodePtr parent = m_Parent.lock();
  int index = Get_ConstantIndex();
  if (!parent || index < 0) return -1;
  if (parent->Is(Kind::E_enum)) return index;
  if (parent->Is(Kind::E_flags)) return static_cast<int>(1U << (index % 32));
  return -1;
}

int APINode::Func_ConvertConstantString(const String& text) {
  sConstantConversionSucceeded = true;
  if (text.empty()) return 0;
  int value = 0;
  for (const String& part : TAV::Split(text, "|")) {
    auto names = [&part](const NodePtr& child) {
      return child && child->Is(Kind::E_const) &&
             (child->Func_GetURI() == part || std::to_string(child->Get_ConstantValue()) == part);
    };
    auto found = std::find_if(m_Children.begin(), m_Children.end(), names);
    if (found == m_Children.end()) {
      sConstantConversionSucceeded = false;
      return 0;
    }
    value |= (*found)->Get_ConstantValue();
  }
  return value;
}

bool APINode::Func_CanConvertConstantString(const String& text) {
  Func_ConvertConstantString(text);
  return sConstantConversionSucceeded;
}

TAV::Array<String> APINode::Func_GetEnumConstantsAliases(const NodePtr& node) {
  TAV::Array<String> aliases;
  if (!node || !node->Get_IsEnumInt()) {
    TAV::Log(0, TAV::Level::Error, "Provided node is not an enumeration.");
    return aliases;
  }
  for (const NodePtr& child : node->m_Children)
    if (child) aliases.push_back(child->Get_ConcreteAlias());
  return aliases;
}

// Identifier paths.

// The names are gathered from the node up and joined once at the end. A
// path is a few nodes long, so the nodes passed are kept in a short list
// looked along; a chain longer than that (parent links can be set to
// anything) goes on with a set.
String APINode::Func_GetIdentifierPath(bool withPlugin) const {
  constexpr size_t kListed = 16;
  const APINode* listed[kListed];
  size_t count = 0;
  std::unordered_set<const APINode*> more;
  auto pass = [&](const APINode* node) {
    for (size_t i = 0; i < count; ++i)
      if (listed[i] == node) return false;
    if (count < kListed) {
      listed[count++] = node;
      return true;
    }
    return more.insert(node).second;
  };
  TAV::Array<String> names;  // from the node up
  for (const APINode* node = this; node && pass(node);) {
    // A clone names the node it was made from.
    NodePtr source = node->m_CloneSource.lock();
    if (source && source->m_NodeType == node->m_NodeType) node = source.Ptr();
    const char* prefix = node->Get_IsEnumInt() ? "Enum_" : node->Is(Kind::E_const) ? "E_" : "";
    String own = prefix + node->m_Name;
    if (own.find("$$") != String::npos) own = TAV::ReplaceAll(own, "$$", "::");
    names.push_back(std::move(own));
    NodePtr parent = node->m_Parent.lock();
    if (node->Is(Kind::E_type) || !parent || parent->Is(Kind::E_root)) break;
    NodePtr grandparent = parent->m_Parent.lock();
    if (!withPlugin && !(grandparent && !grandparent->Is(Kind::E_root))) break;
    node = parent.Ptr();
  }
  // A name is followed by "::" when a name below it is not empty.
  int lowestNamed = 0;
  while (lowestNamed < names.size() && names[lowestNamed].empty()) ++lowestNamed;
  size_t size = 0;
  for (const String& name : names) size += name.size() + 2;
  String path;
  path.reserve(size);
  for (int i = names.size() - 1; i >= 0; --i) {
    path += names[i];
    if (i > lowestNamed) path += "::";
  }
  return path;
}

String APINode::Func_GetNamesPath() const {
  String own = Get_IsEnumInt() ? "EnumNames_" + m_Name : m_Name;
  NodePtr parent = m_Parent.lock();
  if (!Is(Kind::E_type) && parent && !parent->Is(Kind::E_root))
    return parent->Func_GetIdentifierPath(true) + "::" + own;
  return own;
}

TAV::Array<String> APINode::Func_GetPropertyPath(const TAV::Array<NodePtr>& nodes) {
  TAV::Array<String> path;
  for (const NodePtr& node : nodes) {
    if (!node) return {};
    path.push_back(node->Is(Kind::E_event) ? "Event_" + node->m_Name : node->m_Name);
  }
  return path;
}

}  // namespace Root
