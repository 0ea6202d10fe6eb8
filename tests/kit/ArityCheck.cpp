/*
 * Compares binding tables with the nodes of the registry in TAV::gAPI, which must be set and
 * filled first, and returns the disagreements as lines of text. ArityProblems finds the node of an
 * entry by its "scope.member" name and passes each shape the entry supplies to Check.
 * GeneratedNodeProblems starts from accessor rows instead and measures their nodes against the
 * shape of the property they belong to. Both paths share KindProblem for types and flags, where an
 * empty string means agreement.
 */
#include "kit/ArityCheck.h"

#include <optional>
#include <unordered_map>

#include "bind/EntryShape.h"
#include "engine/API.h"
#include "model/api/APINode.h"

namespace tavtest {

namespace {

using Kind = Root::Enum_APINodeType;
using Flag = Root::Enum_APINodeFlags;
using NodePtr = TAV::StrongPtr<Root::APINode>;

// Whether the node's type and flags are the value kind.
std::string KindProblem(const TAV::ValueShape& shape, Root::APINode& node) {
  // A link to a node described further down the file resolves on first use.
  NodePtr type = node.Get_Type().lock();
  // An unresolved link leaves only the stored type name to show in the message.
  const std::string typeName = type ? type->Func_GetURI() : node.m__TypeName_Type;
  // An enumeration travels as its 32-bit integer: a body may take it as int.
  const bool enumeration = type && (type->Is(Kind::E_enum) || type->Is(Kind::E_flags));
  // The scalar cases are split because an enumeration node keeps its own name, which would never
  // equal "int". A shape with neither scalar, enumeration nor type skips the type comparison and
  // has only its flags compared.
  if (shape.scalar && enumeration) {
    if (std::string(shape.scalar) != "int") return "type " + typeName + ", bound as " + shape.scalar;
  } else if (shape.scalar) {
    if (!type || type->m_Name != shape.scalar) return "type " + typeName + ", bound as " + shape.scalar;
  } else if (shape.enumeration) {
    if (!enumeration) return "type " + typeName + ", bound as an enumeration";
  } else if (shape.type) {
    NodePtr bound = shape.type->lock();
    // The test for a null bound type comes first, so two unresolved types do not pass as equal.
    if (!bound || type != bound) return "type " + typeName + ", bound as " + (bound ? bound->Func_GetURI() : "void");
  }
  const bool pointer = shape.flags & TAV::ValueShape::kPointer;
  const bool weak = shape.flags & TAV::ValueShape::kWeak;
  const bool array = shape.flags & TAV::ValueShape::kArray;
  if (node.Has(Flag::E_pointer) != pointer || node.Has(Flag::E_weak) != weak || node.Has(Flag::E_array) != array)
    return "flags of " + typeName + " differ in pointer, weak or array";
  return {};
}

// Takes direct children only and keeps their order, which Check relies on when it pairs argument i
// with position i of the shape.
std::vector<NodePtr> Arguments(const Root::APINode& node) {
  std::vector<NodePtr> arguments;
  for (const NodePtr& child : node.m_Children)
    if (child && child->Is(Kind::E_arg)) arguments.push_back(child);
  return arguments;
}

// Problems of one entry's shape on its node.
void Check(const std::string& name, const TAV::EntryShape& shape, Root::APINode& node,
           std::vector<std::string>& problems) {
  auto report = [&](const std::string& text) { problems.push_back(name + ": " + text); };
  const bool property = shape.kind == TAV::EntryKind::Getter || shape.kind == TAV::EntryKind::Setter;
  // Getter and setter shapes are both held against the one property node; the other kinds need a
  // function node. Nothing further is compared on a node of the wrong kind.
  if (node.Is(property ? Kind::E_property : Kind::E_function) == false) {
    report(property ? "not a property" : "not a function");
    return;
  }
  if (shape.member != node.Get_HasInstanceParameter())
    report(shape.member ? "bound as a member of a static node" : "bound as static on an instance node");
  if (shape.kind == TAV::EntryKind::CallbackMaker) {
    NodePtr parent = node.m_Parent.lock();
    // The maker's method is a sibling: for "_Callback_OnHit" the parent is asked for a child
    // "OnHit". Without a parent the method stays null and is reported below.
    NodePtr method =
        parent ? parent->Func_FindChild({node.m_Name.substr(std::string("_Callback_").size())}, false) : NodePtr();
    if (!method || !(method->Has(Flag::E_callback) || method->Has(Flag::E_tick)))
      report("callback maker of no callback or tick method");
  }
  // A property has a value but no argument list, so the count checks below do not apply to it.
  if (property) {
    if (std::string problem = KindProblem(shape.value, node); !problem.empty()) report(problem);
    return;
  }
  const std::vector<NodePtr> arguments = Arguments(node);
  int required = 0;
  for (const NodePtr& argument : arguments)
    if (argument->m_Default.empty()) ++required;
  const int total = static_cast<int>(arguments.size());
  // Negative bounds count as zero, so they agree with a node that has no arguments.
  const int high = shape.high < 0 ? 0 : shape.high;
  const int low = shape.low < 0 ? 0 : shape.low;
  // A node with three arguments, the last with a default, counts 2 to 3 and needs low 2 and high
  // 3. The return on a mismatch matters: the loop below indexes the shape's arguments and defaults
  // by these counts.
  if (total != high || required != low) {
    report("counts " + std::to_string(required) + " to " + std::to_string(total) + ", bound as " + std::to_string(low) +
           " to " + std::to_string(high));
    return;
  }
  for (int i = 0; i < total; ++i) {
    Root::APINode& argument = *arguments[i];
    if (std::string problem = KindProblem(shape.arguments[i], argument); !problem.empty())
      report("argument " + argument.m_Name + ": " + problem);
    // The shape's defaults start at the first optional argument: with low 2, argument 2 is tested
    // by defaults[0].
    if (i >= low && !shape.defaults[i - low](argument.m_Default))
      report("argument " + argument.m_Name + ": default " + argument.m_Default + " differs");
    // Equal counts don't prove equal positions. If the first of two arguments has the default and
    // the second has none, required is 1 and matches low 1, yet argument 0 is below low and
    // carries a default.
    if (i < low && !argument.m_Default.empty()) report("argument " + argument.m_Name + ": default not compiled");
  }
  // The stored name is tested too because a link that has not been resolved yet looks expired
  // although the node has a result.
  const bool result = !node.m_Type.expired() || !node.m__TypeName_Type.empty();
  if (shape.kind == TAV::EntryKind::Function && result != shape.hasValue)
    report(shape.hasValue ? "bound with a result the node lacks" : "bound without the node's result");
  else if (shape.kind == TAV::EntryKind::Function && result)
    if (std::string problem = KindProblem(shape.value, node); !problem.empty()) report("result: " + problem);
}

}  // namespace

std::vector<std::string> ArityProblems(std::span<const TAV::BindingEntry> entries) {
  std::vector<std::string> problems;
  for (const TAV::BindingEntry& entry : entries) {
    const std::string name = std::string(entry.scope) + "." + entry.member;
    NodePtr node = TAV::gAPI->Find(name);
    if (!node) {
      problems.push_back(name + ": no node");
      continue;
    }
    // Every slot an entry fills is checked, so each comes with its shape.
    if ((entry.function || entry.invoker) && !entry.functionShape) problems.push_back(name + ": no function shape");
    if (entry.setter && !entry.setterShape) problems.push_back(name + ": no setter shape");
    // One entry may supply both shapes, as for a property with a getter and a setter; each is
    // checked on the same node. An entry reported above for lacking a shape simply has that check
    // skipped.
    if (entry.functionShape) Check(name, entry.functionShape(), *node, problems);
    if (entry.setterShape) Check(name, entry.setterShape(), *node, problems);
  }
  return problems;
}

std::vector<std::string> GeneratedNodeProblems(std::span<const TAV::RegistrationRow> rows,
                                               std::span<const TAV::BindingEntry> entries) {
  // Points into the caller's span, so nothing is copied. If two entries share a name, the later
  // one is used.
  std::unordered_map<std::string, const TAV::BindingEntry*> byName;
  for (const TAV::BindingEntry& entry : entries) byName[std::string(entry.scope) + "." + entry.member] = &entry;
  std::vector<std::string> problems;
  for (const TAV::RegistrationRow& row : rows) {
    if (!row.name || std::string(row.code) == "C" || std::string(row.code) == "R") continue;
    const std::string name = row.name;
    const size_t dot = name.rfind('.');
    // A name without a dot gives npos, and npos + 1 wraps to 0, so the whole name becomes the
    // member and the scope part below is empty.
    const std::string member = name.substr(dot + 1);
    for (const std::string prefix : {"_Get_", "_Branch_", "_Set_"}) {
      if (member.rfind(prefix, 0) != 0) continue;
      // "Root.A._Get_P" becomes "Root.A.P": the scope with its dot, then the member without its
      // prefix.
      const auto base = byName.find(name.substr(0, dot + 1) + member.substr(prefix.size()));
      const bool setter = prefix == "_Set_";
      // Getter and branch rows both use the property's function shape; only "_Set_" rows use the
      // setter's. A property without an entry, or without that shape, gives null and the row is
      // passed over.
      const TAV::EntryShapeMaker maker =
          base == byName.end() ? nullptr : setter ? base->second->setterShape : base->second->functionShape;
      if (!maker) break;
      const std::optional<TAV::EntryShape> shape = maker();
      auto report = [&](const std::string& text) { problems.push_back(name + ": " + text); };
      NodePtr node = TAV::gAPI->Find(name);
      if (!node || !node->Is(Kind::E_function)) {
        report("no function node");
        break;
      }
      if (shape->member != node->Get_HasInstanceParameter())
        report(shape->member ? "a member's row on a static node" : "a static member's row on an instance node");
      const std::vector<NodePtr> arguments = Arguments(*node);
      // The count is settled before arguments[0] is read for a setter. For a "_Branch_" row the
      // count is the last check: its result is not compared.
      if (arguments.size() != (setter ? 1u : 0u)) {
        report("takes " + std::to_string(arguments.size()) + " arguments");
      } else if (setter) {
        if (std::string problem = KindProblem(shape->value, *arguments[0]); !problem.empty())
          report("argument " + arguments[0]->m_Name + ": " + problem);
      } else if (prefix == "_Get_") {
        if (std::string problem = KindProblem(shape->value, *node); !problem.empty()) report("result: " + problem);
      }
      break;
    }
  }
  return problems;
}

std::vector<std::string> RowLines(const TAV::RegistrationTable& table) {
  std::vector<std::string> rows;
  for (const TAV::RegistrationRow& row : table.Rows()) rows.push_back(std::string(row.code) + " " + row.name);
  return rows;
}

std::vector<std::string> RegisteredFlagProblems(const TAV::RegistrationTable& table,
                                                const std::vector<std::string>& unflagged, size_t& held) {
  std::vector<std::string> problems;
  // Reset here, so the caller's earlier value does not matter. An empty problem list also comes
  // from a table that holds no rows; this count tells the two apart.
  held = 0;
  for (const TAV::HeldRow& row : table.Held()) {
    ++held;
    // The handle is tested for null before its flag is read, and both failures give the same line.
    if (!*row.handle || !(*row.handle)->Has(Root::Enum_APINodeGeneratedFlags::E_registered))
      problems.push_back(std::string("held row not flagged: ") + row.name);
  }
  for (const std::string& name : unflagged) {
    const TAV::StrongPtr<Root::APINode> node = TAV::gAPI->Find(name);
    if (!node || node->Has(Root::Enum_APINodeGeneratedFlags::E_registered))
      problems.push_back("accessor missing or flagged: " + name);
  }
  return problems;
}

}  // namespace tavtest

