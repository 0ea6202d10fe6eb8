// The check of one node against the rules the rest of the system relies on.
#include <unordered_set>

#include "engine/API.h"
#include "model/api/APINode.h"
#include "model/script/Script.h"
#include "model/text/Text.h"

namespace Root {

namespace {

using NodePtr = TAV::StrongPtr<APINode>;
using Flag = Enum_APINodeFlags;
using Generated = Enum_APINodeGeneratedFlags;
using Kind = Enum_APINodeType;

// A null script counts the same as one that fails its own check.
bool ValidScript(const TAV::StrongPtr<Script>& script) { return script && script->Func_Valid(); }

// A type that is a class in the full sense: no structure, no value or
// intrinsic type, no text.
bool IsStandardClass(const NodePtr& type) {
  // A null type gives false, so an untyped node passes these tests and is left to the messages
  // about a missing type.
  return type && !type->Get_IsStructure() && !type->Is(Kind::E_type) && !type->Get_IsIntrinsic() &&
         !type->Get_IsString();
}

// Compares identity with the registry's own node, and is false while no registry exists.
bool IsRegistryAbstract(const NodePtr& type) { return type && TAV::gAPI && type == TAV::gAPI->mTypeAbstract; }

bool DeclaresType(Kind kind) {
  return kind == Kind::E_class || kind == Kind::E_type || kind == Kind::E_enum || kind == Kind::E_flags;
}

}  // namespace

// Collects messages in the order of the checks and rewrites m_ErrorLevel on each call, so the
// level belongs to the latest run. Some checks raise it to 2 directly.
TAV::Array<String> APINode::Func_CheckErrors() {
  m_ErrorLevel = 0;
  TAV::Array<String> issues;
  NodePtr type = Get_Type().lock();
  NodePtr parent = m_Parent.lock();
  // A node without a parent is treated as if it sat under a root, which lets a parentless class
  // pass the nesting check below.
  Kind parentKind = parent ? parent->m_NodeType : Kind::E_root;
  bool user = Has(Generated::E_user);

  if (user) {
    if (!m_Name.empty() && !Text::Func_ValidateIdentifier(m_Name))
      issues.push_back("Name contains invalid characters to be used as an identifier.");
    if (Is(Kind::E_property)) {
      bool scripts = ValidScript(m_GetterScript) || ValidScript(m_SetterScript);
      bool flagged = Has(Flag::E_scripted | Flag::E_readonly | Flag::E_transparent);
      if (scripts && !flagged)
        issues.push_back("Property has getter/setter scripts without being flagged as scripted.");
      if (flagged && !scripts)
        issues.push_back("Property is flagged as scripted but doesn't have getter/setter scripts.");
    }
  }

  if (type) {
    if (type->Is(Kind::E_unresolved)) {
      issues.push_back("Specified type could not be resolved.");
      // The later checks ask about the type's kind and flags, which an unresolved type cannot
      // answer yet.
      return issues;
    }
    // Follows the type links upwards until one repeats. With a type A whose type is B, whose type
    // is A again, the set holds A, gains B, then refuses A. Without the break the loop would never
    // end.
    std::unordered_set<const APINode*> seen{type.Ptr()};
    for (NodePtr above = type->Get_Type().lock(); above; above = above->Get_Type().lock()) {
      if (!seen.insert(above.Ptr()).second) {
        issues.push_back("Cyclical type reference.");
        m_ErrorLevel = 2;
        break;
      }
    }
  }

  if (Is(Kind::E_class)) {
    // A class may have no base or the registry's abstract type; other bases must be classes that
    // agree on the struct flag.
    if (type && !IsRegistryAbstract(type) &&
        (!type->Is(Kind::E_class) || type->Has(Flag::E_struct) != Has(Flag::E_struct)))
      issues.push_back("Class must inherit from class with same struct flag.");
    if (parentKind != Kind::E_namespace && parentKind != Kind::E_root)
      issues.push_back("Nested classes are not supported.");
    if (type && type->Has(Generated::E_primary)) {
      issues.push_back(
          "Class cannot inherit from a resource class. Please use resource members to expand on a resource class.");
      m_ErrorLevel = 2;
    }
  } else if (Has(Flag::E_cpointer)) {
    // An argument also counts as secret when the node that holds it is.
    bool secret = m_Visibility == Enum_APINodeVisibility::E_secret ||
                  (Is(Kind::E_arg) && parent && parent->m_Visibility == Enum_APINodeVisibility::E_secret);
    // For a standard class, a secret argument passes, but a secret property must be transient as
    // well.
    if (IsStandardClass(type) && (!secret || (Is(Kind::E_property) && !Has(Flag::E_transient))))
      issues.push_back("Invalid use of cpointer flag used when type is a standard class.");
  } else if (Has(Flag::E_pointer | Flag::E_weak)) {
    // The order matters: the type is known to exist before it is asked whether it is a class.
    if (!type) {
      issues.push_back("Pointer must have its type specified.");
    } else if (!type->Get_IsClass()) {
      issues.push_back("Invalid use of strong/weak pointer flags used when type is not a standard class.");
    } else if (Has(Flag::E_pointer) && Has(Flag::E_weak)) {
      issues.push_back("Pointer cannot be both strong and weak.");
    }
  } else {
    if (user && IsStandardClass(type))
      issues.push_back("Must use strong/weak pointer when type is a class that is not a structure.");
    if (!type && Is(Kind::E_property)) issues.push_back("Property must have its type specified.");
    if (!type && Is(Kind::E_arg)) issues.push_back("Parameter must have its type specified.");
  }

  if (Get_IsDataMember() && !Has(Flag::E_parent | Flag::E_transient) && IsRegistryAbstract(type) &&
      !Has(Flag::E_dynamic))
    issues.push_back("Cannot serialize an Abstract statically as it is abstract, use dynamic.");

  if (Is(Kind::E_function) && Has(Enum_APINodeNetworkFlags::E_server | Enum_APINodeNetworkFlags::E_client) &&
      Get_HasInstanceParameter())
    issues.push_back("Cannot have non-static network functions.");

  const Generated generatedMembers = Generated::E_constructor | Generated::E_cloner | Generated::E_spawn |
                                     Generated::E_callbacker | Generated::E_setter | Generated::E_getter |
                                     Generated::E_instance | Generated::E_primary;
  if (parent && !Has(Flag::E_virtual) && !Has(generatedMembers) && m_Name != "_Copy" && !m_Name.empty() &&
      m_Name != "~") {
    bool override = Has(Flag::E_override);
    bool matched = false;
    bool reported = false;
    // Without a source the clone test below is off; otherwise two nodes that were never cloned
    // would count as copies of one source.
    NodePtr source = m_CloneSource.lock();
    std::unordered_set<const APINode*> searched;
    // The parent, then its bases while they are classes.
    for (NodePtr scope = parent; scope && !reported && searched.insert(scope.Ptr()).second;) {
      for (const NodePtr& child : scope->m_Children) {
        if (!child || child.Ptr() == this || (source && child->m_CloneSource == source) || child->m_Name != m_Name ||
            child->Has(Generated::E_argument))
          continue;
        // An override expects a namesake, so it is never reported as a clash; only one of the same
        // type satisfies it.
        if (override) {
          if (child->Get_Type().lock() == type) matched = true;
          continue;
        }
        issues.push_back("Nodes with the same name can cause serious issues: " +
                         EnumName(EnumNames_APINodeType, static_cast<int>(child->m_NodeType)) + " " +
                         child->Func_GetURI());
        // A clash involving a type declaration is raised to 2, whichever side declares it.
        if (DeclaresType(m_NodeType) || DeclaresType(child->m_NodeType)) m_ErrorLevel = 2;
        reported = true;
        break;
      }
      // Outside a class only the parent's own children are compared.
      if (!scope->Is(Kind::E_class)) break;
      NodePtr base = scope->Get_Type().lock();
      // Stopping at the parent's clone source keeps its equally named members from being reported.
      if (!base || base == parent || base == parent->m_CloneSource) break;
      scope = base;
    }
    if (override && !matched) issues.push_back("Node is marked as an override but does not match an inherited node.");
  }

  // A level of 2 set above is kept.
  if (issues.size() > 0 && m_ErrorLevel == 0) m_ErrorLevel = 1;
  return issues;
}

}  // namespace Root
