/*
 * Chooses the registration code of a node from its type, name and generated flags, together with
 * the facts about its native code. RowCodeText tests the special kinds before the general one and
 * returns constant text, which RowCode copies into a string. Apart from that, a process-wide table
 * links plug-in names to functions that give their facts: SetNativeFacts fills it and
 * NativeFactsOf searches it.
 */
#include "engine/RegistrationRule.h"

#include <vector>

#include "model/api/APINode.h"

namespace TAV {

namespace {

using Generated = Root::Enum_APINodeGeneratedFlags;
using Kind = Root::Enum_APINodeType;

constexpr Generated kAccessors = Generated::E_getter | Generated::E_setter | Generated::E_arrayer_add |
                                 Generated::E_arrayer_insertat | Generated::E_arrayer_insert |
                                 Generated::E_arrayer_removeat | Generated::E_arrayer_remove |
                                 Generated::E_arrayer_getat | Generated::E_arrayer_getbackat |
                                 Generated::E_arrayer_setat | Generated::E_arrayer_setbackat |
                                 Generated::E_arrayer_clear | Generated::E_arrayer_size;

}  // namespace

bool IsBindable(const Root::APINode& node) {
  switch (node.m_NodeType) {
    case Kind::E_property:
    case Kind::E_function:
    case Kind::E_event:
    case Kind::E_enum:
    case Kind::E_flags:
      return !node.m_Name.empty();
    default:
      return false;
  }
}

bool IsSpawnedAccessor(const Root::APINode& node) { return node.Has(kAccessors); }

bool IsCallbackMaker(const Root::APINode& node) { return node.m_Name.starts_with("_Callback_"); }

bool IsSender(const Root::APINode& node) { return node.m_Name.starts_with("_Send_"); }

const char* RowCodeText(const Root::APINode& node, const RowFacts& facts) {
  if (!IsBindable(node)) return "";
  // Each special kind returns here even without a script function, so it takes no row instead of
  // falling through to the "h" forms.
  if (IsCallbackMaker(node)) return facts.function ? "C" : "";
  if (IsSender(node)) return facts.function ? "R" : "";
  if (IsSpawnedAccessor(node)) return facts.function ? "S" : "";
  // "h", then N, S, W in that order where the facts give them.
  static constexpr const char* kHeld[] = {"h", "hN", "hS", "hNS", "hW", "hNW", "hSW", "hNSW"};
  // The facts form an index: invoker adds 1, function 2, setter 4. Invoker and function give 3,
  // "hNS"; function and setter give 6, "hSW".
  return kHeld[(facts.invoker ? 1 : 0) | (facts.function ? 2 : 0) | (facts.setter ? 4 : 0)];
}

std::string RowCode(const Root::APINode& node, const RowFacts& facts) { return RowCodeText(node, facts); }

namespace {
struct NativeFactsEntry {
  std::string_view plugin;
  const PluginFacts& (*facts)();
};
// The table is built on first use, so it is ready for static objects in other source files
// whatever order they are made in.
std::vector<NativeFactsEntry>& NativeFactsTable() {
  static std::vector<NativeFactsEntry> sTable;
  return sTable;
}
}  // namespace

// A second call under the same name replaces the function, so each plug-in keeps one entry.
void SetNativeFacts(std::string_view plugin, const PluginFacts& (*facts)()) {
  for (NativeFactsEntry& entry : NativeFactsTable()) {
    if (entry.plugin == plugin) {
      entry.facts = facts;
      return;
    }
  }
  NativeFactsTable().push_back({plugin, facts});
}

// The stored function is called only here, on a match, not when it is installed.
const PluginFacts* NativeFactsOf(std::string_view plugin) {
  for (const NativeFactsEntry& entry : NativeFactsTable())
    if (entry.plugin == plugin) return &entry.facts();
  return nullptr;
}

bool TakesURIStep(const Root::APINode& node, bool classFindsURI) {
  if (!classFindsURI || !node.Is(Kind::E_function) || node.m_Name != "FindURI") return false;
  // The parent link is weak: a node whose parent is gone gives null here and takes no URI step.
  const StrongPtr<Root::APINode> parent = node.m_Parent.lock();
  return parent && parent->Is(Kind::E_class);
}

}  // namespace TAV
