#include "bind/RegistrationRows.h"

#include <type_traits>

#include "base/Log.h"
#include "engine/API.h"
#include "plugins/root/api/APINode.h"

namespace TAV {

static_assert(std::is_same_v<NativeInvoker, Root::APINode::ScripterCaller>);
static_assert(std::is_same_v<ScriptFunction, Root::APINode::ScripterFunction>);

namespace {

bool Has(std::string_view code, char letter) { return code.find(letter) != std::string_view::npos; }

}  // namespace

BindingTable::BindingTable(std::span<const BindingEntry> entries) {
  for (const BindingEntry& entry : entries) mEntries.emplace(std::string(entry.scope) + "." + entry.member, &entry);
}

const BindingEntry* BindingTable::Find(std::string_view scope, std::string_view member) const {
  auto found = mEntries.find(std::string(scope) + "." + std::string(member));
  return found == mEntries.end() ? nullptr : found->second;
}

Binding BindingTable::For(std::string_view code, std::string_view name) const {
  const size_t dot = name.rfind('.');
  const std::string_view scope = dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
  const std::string_view member = dot == std::string_view::npos ? name : name.substr(dot + 1);
  Binding own;
  if (Has(code, 'C')) {
    if (const BindingEntry* maker = Find(scope, "_Callback_" + std::string(member))) own.function = maker->function;
    return own;
  }
  // A getter row (or the branching getter of a boolean) calls the very
  // function of its property; a setter row's only slot takes its setter.
  for (std::string_view prefix : {std::string_view("_Get_"), std::string_view("_Branch_"), std::string_view("_Set_")}) {
    if (!member.starts_with(prefix)) continue;
    const BindingEntry* base = Find(scope, member.substr(prefix.size()));
    if (base && Has(code, 'S')) own.function = prefix == "_Set_" ? base->setter : base->function;
    return own;
  }
  if (const BindingEntry* entry = Find(scope, member)) {
    if (Has(code, 'N')) own.invoker = entry->invoker;
    if (Has(code, 'S')) own.function = entry->function;
    if (Has(code, 'W')) own.setter = entry->setter;
  }
  return own;
}

namespace {
// The stop at a node the description lacks says only the class of the empty
// pointer; the node's own name, said first, tells what is missing.
void SayMissing(const char* name) { Log(0, Level::Error, String("API node not described: ") + name); }
}  // namespace

void RunRegistrationRows(std::span<const RegistrationRow> rows, const BindingTable& bindings) {
  API& api = *gAPI;
  for (const RegistrationRow& row : rows) {
    if (row.step) {
      row.step(api);
      continue;
    }
    const Binding binding = bindings.For(row.code, row.name);
    if (Has(row.code, 'C')) {
      // The method's node was held by its own row.
      if (binding.function) (*row.handle)->Set_ScripterFunction(binding.function);
      continue;
    }
    if (!Has(row.code, 'h')) {
      StrongPtr<Root::APINode> node = api.Find(row.name);
      if (!node) SayMissing(row.name);
      Root::APINode& plain = *node;  // checked even when nothing is stored
      if (binding.function) plain.Set_ScripterFunction(binding.function);
      continue;
    }
    StrongPtr<Root::APINode>& held = *row.handle;
    held = api.Find(row.name);
    if (!held) SayMissing(row.name);
    held->Set_GeneratedFlags(held->Get_GeneratedFlags() | Root::Enum_APINodeGeneratedFlags::E_registered);
    if (binding.invoker) held->Set_ScripterCaller(binding.invoker);
    if (binding.function) held->Set_ScripterFunction(binding.function);
    if (binding.setter) held->Set_ScripterSetter(binding.setter);
  }
}

}  // namespace TAV
