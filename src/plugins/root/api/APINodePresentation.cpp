// What tools, compilers and the code generator show of a node: display
// texts, inherited groupings, difficulty and icon, enumeration constants and
// the identifier paths of generated code.
#include <algorithm>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Utilities.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/image/Image.h"
#include "plugins/root/text/Text.h"

namespace Root {

TAV::StrongPtr<APINode> g_enum_Root_APINodeType;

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

String APINode::Get_ConcreteAlias() {
  if (!m_Alias.empty()) return m_Alias;
  if (m_CachedConcreteAliasSource == m_Name && !m_CachedConcreteAlias.empty()) return m_CachedConcreteAlias;
  m_CachedConcreteAlias = DeriveAlias();
  m_CachedConcreteAliasSource = m_Name;
  return m_CachedConcreteAlias;
}

String APINode::Get_ConcreteMAlias() {
  if (!m_MAlias.empty()) return m_MAlias;
  if (Is(Kind::E_property))
    return (Has(Enum_APINodeFlags::E_array) ? "Access " : "Change ") + Get_ConcreteAlias();
  if (Is(Kind::E_event)) return "Simulate: " + Get_ConcreteAlias();
  return Get_ConcreteAlias();
}

String APINode::Get_ConcreteDescription() { return m_Description.empty() ? Get_ConcreteAlias() : m_Description; }

String APINode::Get_ConcreteMDescriptionVerbose() {
  if (!m_MDescription.empty()) return m_MDescription;
  if (Is(Kind::E_property)) return "Changes " + Get_ConcreteDescription();
  return Get_ConcreteDescription();
}

String APINode::Get_ConcreteMDescription() {
  String verbose = Get_ConcreteMDescriptionVerbose();
  return verbose.starts_with("Changes ") ? verbose.substr(8) : verbose;
}

// A node without parent, a namespace included, has no inherited grouping.
String APINode::Get_ConcreteSection() {
  if (!m_Section.empty()) return m_Section;
  NodePtr parent = m_Parent.lock();
  if (!parent) return String();
  if (Is(Kind::E_namespace) && parent->Is(Kind::E_root)) return Get_ConcreteAlias();
  return parent->Get_ConcreteSection();
}

String APINode::Get_ConcreteCategory() {
  if (!m_Category.empty()) return m_Category;
  NodePtr parent = m_Parent.lock();
  if (Is(Kind::E_class) || (Is(Kind::E_namespace) && parent && parent->Is(Kind::E_root))) return Get_ConcreteAlias();
  if (!parent) return String();
  return parent->Get_ConcreteCategory();
}

// A member is at least as hard as what holds it; a class also as hard as its
// base. A node without parent has only its own (and its base's) difficulty.
Enum_Difficulty APINode::Get_ConcreteDifficulty() {
  if (Has(Enum_APINodeGeneratedFlags::E_spawn)) {
    if (NodePtr source = m_CloneSource.lock(); source && source.Ptr() != this) return source->Get_ConcreteDifficulty();
  }
  Enum_Difficulty difficulty = m_Difficulty;
  if (NodePtr parent = m_Parent.lock()) difficulty = std::max(difficulty, parent->Get_ConcreteDifficulty());
  if (Is(Kind::E_class)) {
    if (NodePtr base = Get_Type().lock()) difficulty = std::max(difficulty, base->m_Difficulty);
  }
  return difficulty;
}

TAV::StrongPtr<Image> APINode::Func_GetConcreteIcon(bool fallBack) {
  if (m_Icon) return m_Icon;
  if (NodePtr source = m_CloneSource.lock(); source && source.Ptr() != this) return source->Func_GetConcreteIcon(fallBack);
  for (const NodePtr& type : Get_ConcreteTypeChain())
    if (type->m_Icon) return type->m_Icon;
  if (fallBack && g_enum_Root_APINodeType) {
    // The kinds' constants carry the default icons; the root reads as a namespace.
    int position = Is(Kind::E_root) ? static_cast<int>(Kind::E_namespace) : static_cast<int>(m_NodeType);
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

String APINode::Func_GetIdentifierPath(bool withPlugin) const {
  const APINode* node = this;
  NodePtr source = m_CloneSource.lock();
  if (source && source->m_NodeType == m_NodeType) node = source.Ptr();
  String own = node->Get_IsEnumInt() ? "Enum_" + node->m_Name
               : node->Is(Kind::E_const) ? "E_" + node->m_Name
                                          : node->m_Name;
  own = TAV::ReplaceAll(own, "$$", "::");
  NodePtr parent = node->m_Parent.lock();
  if (!node->Is(Kind::E_type) && parent && !parent->Is(Kind::E_root)) {
    NodePtr grandparent = parent->m_Parent.lock();
    if (withPlugin || (grandparent && !grandparent->Is(Kind::E_root)))
      return parent->Func_GetIdentifierPath(withPlugin) + "::" + own;
  }
  return own;
}

String APINode::Func_GetNamesPath() const {
  String own = Get_IsEnumInt() ? "EnumNames_" + m_Name : m_Name;
  NodePtr parent = m_Parent.lock();
  if (!Is(Kind::E_type) && parent && !parent->Is(Kind::E_root)) return parent->Func_GetIdentifierPath(true) + "::" + own;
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
