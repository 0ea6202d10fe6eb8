#include "bind/RegistrationRows.h"

#include <algorithm>
#include <type_traits>
#include <unordered_set>

#include "base/Log.h"
#include "engine/API.h"
#include "engine/RegistrationRule.h"
#include "plugins/root/api/APINode.h"

namespace TAV {

static_assert(std::is_same_v<NativeInvoker, Root::APINode::ScripterCaller>);
static_assert(std::is_same_v<ScriptFunction, Root::APINode::ScripterFunction>);

namespace {

bool Has(std::string_view code, char letter) { return code.find(letter) != std::string_view::npos; }

// A dotted name's scope and last part.
std::pair<std::string_view, std::string_view> SplitName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {std::string_view(), name};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

constexpr std::string_view kCallbackPrefix = "_Callback_";
// The getters and the setter share their property's entry.
constexpr std::string_view kSharingPrefixes[] = {"_Get_", "_Branch_", "_Set_"};
// Every accessor the spawn pass makes, by the start of its name.
constexpr std::string_view kAccessorPrefixes[] = {"_Get_",      "_Branch_", "_Set_",    "_GetAt_", "_GetBackAt_",
                                                  "_Size_",     "_Add_",    "_InsertAt_", "_Insert_", "_RemoveAt_",
                                                  "_Remove_",   "_SetAt_",  "_SetBackAt_", "_Clear_"};

bool NamesAnAccessor(std::string_view member) {
  return std::any_of(std::begin(kAccessorPrefixes), std::end(kAccessorPrefixes),
                     [member](std::string_view prefix) { return member.starts_with(prefix); });
}

}  // namespace

BindingTable::BindingTable(std::span<const BindingEntry> entries) : mList(entries) {
  for (const BindingEntry& entry : entries) mEntries.emplace(std::string(entry.scope) + "." + entry.member, &entry);
}

const BindingEntry* BindingTable::Find(std::string_view scope, std::string_view member) const {
  std::string key;
  key.reserve(scope.size() + 1 + member.size());
  key.append(scope).append(".").append(member);
  auto found = mEntries.find(key);
  return found == mEntries.end() ? nullptr : found->second;
}

Binding BindingTable::Offered(std::string_view name) const {
  const auto [scope, member] = SplitName(name);
  Binding own;
  if (member.starts_with(kCallbackPrefix)) {
    if (const BindingEntry* maker = Find(scope, member)) own.function = maker->function;
    return own;
  }
  // A getter row (or the branching getter of a boolean) calls the very
  // function of its property; a setter row's only slot takes its setter.
  for (std::string_view prefix : kSharingPrefixes) {
    if (!member.starts_with(prefix)) continue;
    if (const BindingEntry* base = Find(scope, member.substr(prefix.size())))
      own.function = prefix == "_Set_" ? base->setter : base->function;
    return own;
  }
  if (const BindingEntry* entry = Find(scope, member)) {
    own.invoker = entry->invoker;
    own.function = entry->function;
    own.setter = entry->setter;
  }
  return own;
}

RowFacts BindingTable::Facts(std::string_view name) const {
  const Binding offered = Offered(name);
  return {offered.invoker != nullptr, offered.function != nullptr, offered.setter != nullptr};
}

Binding BindingTable::For(std::string_view code, std::string_view name) const {
  if (Has(code, 'C')) {
    const auto [scope, member] = SplitName(name);
    std::string maker(scope);
    maker.append(".").append(kCallbackPrefix).append(member);
    return {nullptr, Offered(maker).function, nullptr};
  }
  const Binding offered = Offered(name);
  Binding own;
  if (Has(code, 'N')) own.invoker = offered.invoker;
  if (Has(code, 'S')) own.function = offered.function;
  if (Has(code, 'W')) own.setter = offered.setter;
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

namespace {

// A row while the table is derived: its held row (an index into the held
// rows) instead of the handle, which the array's slots give only at the end.
struct Draft {
  const char* code = nullptr;
  const char* name = nullptr;
  long held = -1;
  void (*step)(API& api) = nullptr;
};

}  // namespace

const char* RegistrationTable::Keep(std::string text) { return mTexts.emplace_back(std::move(text)).c_str(); }

bool RegistrationTable::DerivedFrom(const API* api) const {
  return api && api == mAPI && !mRoot.expired() && mRoot.lock() == api->GetRootNode();
}

void RegistrationTable::ReleaseSlots() {
  for (StrongPtr<Root::APINode>& slot : mSlots) slot.reset();
}

void RegistrationTable::Derive(API& api, std::string_view plugin, const BindingTable& bindings,
                               std::span<const URIStep> uriSteps, std::span<const NamedHandle> named) {
  mAPI = &api;
  mRoot = api.GetRootNode();
  mTexts.clear();
  mRows.clear();
  mHeld.clear();
  mSlots.clear();
  std::vector<Draft> drafts;
  std::vector<long> slotOf;  // per held row: its slot in the array, -1 for a named handle
  std::unordered_map<std::string_view, StrongPtr<Root::APINode>*> namedHandles;
  for (const NamedHandle& handle : named) namedHandles.emplace(handle.name, handle.handle);
  std::unordered_map<std::string_view, long> heldOf;  // dotted name -> held row
  std::unordered_set<std::string_view> bound;          // dotted names that took a row (a C row: its maker's)
  const char* const callbackCode = Keep("C");
  std::unordered_map<std::string, const char*> codes;
  auto codeText = [&](const std::string& code) {
    auto [at, added] = codes.emplace(code, nullptr);
    if (added) at->second = Keep(code);
    return at->second;
  };
  auto hold = [&](const char* name, std::string_view kind) {
    std::string variable = "g_" + std::string(kind) + "_" + std::string(name);
    std::replace(variable.begin(), variable.end(), '.', '_');
    auto namedHandle = namedHandles.find(name);
    const bool isNamed = namedHandle != namedHandles.end();
    mHeld.push_back({isNamed ? namedHandle->second : nullptr, Keep(std::string(kind)), name, Keep(variable)});
    slotOf.push_back(isNamed ? -1 : static_cast<long>(mSlots.size()));
    if (!isNamed) mSlots.emplace_back();
    heldOf.emplace(name, static_cast<long>(mHeld.size()) - 1);
    return static_cast<long>(mHeld.size()) - 1;
  };

  auto walk = [&](auto& self, const StrongPtr<Root::APINode>& scope, const std::string& scopeName) -> void {
    for (const StrongPtr<Root::APINode>& child : scope->Get_Children()) {
      if (!child) continue;
      if (IsBindable(*child)) {
        std::string dotted = scopeName + "." + child->m_Name;
        const std::string code = RowCode(*child, bindings.Facts(dotted));
        if (code == "C") {
          // The method stands before its maker and holds its node.
          const auto [maker, member] = SplitName(dotted);
          const std::string method = std::string(maker) + "." + std::string(member.substr(kCallbackPrefix.size()));
          auto held = heldOf.find(method);
          if (held != heldOf.end()) {
            bound.insert(Keep(std::move(dotted)));
            drafts.push_back({callbackCode, mHeld[held->second].name, held->second});
          }
        } else if (!code.empty()) {
          const char* name = Keep(std::move(dotted));
          bound.insert(name);
          for (const URIStep& uri : uriSteps)
            if (scopeName == uri.name && TakesURIStep(*child, true)) drafts.push_back({nullptr, nullptr, -1, uri.step});
          const long held =
              code[0] == 'h'
                  ? hold(name, Root::EnumName(Root::EnumNames_APINodeType, static_cast<int>(child->m_NodeType)))
                  : -1;
          drafts.push_back({codeText(code), name, held});
        }
      }
      if (child->Is(Root::Enum_APINodeType::E_class)) self(self, child, scopeName + "." + child->m_Name);
    }
  };
  StrongPtr<Root::APINode> top;
  if (const StrongPtr<Root::APINode> root = api.GetRootNode()) {
    for (const StrongPtr<Root::APINode>& child : root->Get_Children())
      if (child && child->m_Name == plugin) top = child;
  }
  if (top) walk(walk, top, std::string(plugin));

  // What native code needs that the description lacks: a row after the last
  // row of its scope, whose lookup finds nothing.
  auto addMissing = [&](std::string_view dotted) {
    const auto [scope, member] = SplitName(dotted);
    std::string_view method;
    if (member.starts_with(kCallbackPrefix)) method = member.substr(kCallbackPrefix.size());
    const std::string rowName = method.empty() ? std::string(dotted) : std::string(scope) + "." + std::string(method);
    Draft draft;
    if (!method.empty() && heldOf.count(rowName)) {
      draft = {callbackCode, mHeld[heldOf.at(rowName)].name, heldOf.at(rowName)};
    } else if (heldOf.count(rowName)) {
      return;
    } else {
      const char* name = Keep(rowName);
      const bool plain = method.empty() && NamesAnAccessor(member);
      draft = {codeText(plain ? "S" : "h"), name, plain ? -1 : hold(name, "")};
    }
    bound.insert(Keep(std::string(dotted)));
    const std::string prefix = std::string(scope) + ".";
    size_t at = drafts.size();
    for (size_t i = drafts.size(); i-- > 0;) {
      if (drafts[i].name && std::string_view(drafts[i].name).starts_with(prefix)) {
        at = i + 1;
        break;
      }
    }
    drafts.insert(drafts.begin() + static_cast<long>(at), draft);
  };
  for (const BindingEntry& entry : bindings.Entries()) {
    const std::string dotted = std::string(entry.scope) + "." + entry.member;
    if (!bound.count(dotted)) addMissing(dotted);
  }
  for (const NamedHandle& handle : named)
    if (!heldOf.count(handle.name)) addMissing(handle.name);

  for (size_t i = 0; i < mHeld.size(); ++i)
    if (slotOf[i] >= 0) mHeld[i].handle = &mSlots[static_cast<size_t>(slotOf[i])];
  mRows.reserve(drafts.size());
  for (const Draft& draft : drafts)
    mRows.push_back({draft.code, draft.name, draft.held >= 0 ? mHeld[static_cast<size_t>(draft.held)].handle : nullptr,
                     draft.step});
}

}  // namespace TAV

