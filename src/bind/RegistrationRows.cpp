#include "bind/RegistrationRows.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "base/Log.h"
#include "engine/API.h"
#include "engine/RegistrationRule.h"
#include "model/api/APINode.h"

namespace TAV {

static_assert(std::is_same_v<NativeInvoker, Root::APINode::ScripterCaller>);
static_assert(std::is_same_v<ScriptFunction, Root::APINode::ScripterFunction>);

namespace {

// A code is a few letters: looked through in place (a row's without
// measuring it first), not by a library call per letter asked for.
bool Has(std::string_view code, char letter) { return std::find(code.begin(), code.end(), letter) != code.end(); }
bool Has(const char* code, char letter) {
  while (*code && *code != letter) ++code;
  return *code != '\0';
}

// A dotted name's scope and last part.
std::pair<std::string_view, std::string_view> SplitName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {std::string_view(), name};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

constexpr std::string_view kCallbackPrefix = "_Callback_";
constexpr std::string_view kSendPrefix = "_Send_";
// The entries bound again on another member's node: a callback maker (row
// code C) and a network function's sender (R), each under its member's name
// after the prefix.
struct Rebinding {
  char code;
  std::string_view prefix;
};
constexpr Rebinding kRebindings[] = {{'C', kCallbackPrefix}, {'R', kSendPrefix}};
const Rebinding* RebindingOf(std::string_view member) {
  if (!member.starts_with('_')) return nullptr;  // most names, told at their first letter
  for (const Rebinding& rebinding : kRebindings)
    if (member.starts_with(rebinding.prefix)) return &rebinding;
  return nullptr;
}
template <class Code> const Rebinding* RebindingOfCode(const Code& code) {
  for (const Rebinding& rebinding : kRebindings)
    if (Has(code, rebinding.code)) return &rebinding;
  return nullptr;
}
// The same for a code the rule gave (RowCodeText), whose C and R codes are
// that one letter alone.
const Rebinding* RebindingOfRuleCode(const char* code) {
  for (const Rebinding& rebinding : kRebindings)
    if (code[0] == rebinding.code) return &rebinding;
  return nullptr;
}
// The getters and the setter share their property's entry.
constexpr std::string_view kSharingPrefixes[] = {"_Get_", "_Branch_", "_Set_"};
// Every accessor the spawn pass makes, by the start of its name.
constexpr std::string_view kAccessorPrefixes[] = {"_Get_",      "_Branch_", "_Set_",    "_GetAt_", "_GetBackAt_",
                                                  "_Size_",     "_Add_",    "_InsertAt_", "_Insert_", "_RemoveAt_",
                                                  "_Remove_",   "_SetAt_",  "_SetBackAt_", "_Clear_"};

bool NamesAnAccessor(std::string_view member) {
  return member.starts_with('_') && std::any_of(std::begin(kAccessorPrefixes), std::end(kAccessorPrefixes),
                     [member](std::string_view prefix) { return member.starts_with(prefix); });
}

}  // namespace

namespace {

// The hash of a name, eight bytes a step (the last step reads the last
// eight, overlapping the one before; a name shorter than that is read as
// two overlapping halves): names are short, and the tables' places, a
// power of two of them, need no division.
uint64_t Mix(uint64_t hash, uint64_t word) {
  hash = (hash ^ word) * 0xff51afd7ed558ccdull;
  return hash ^ (hash >> 29);
}
template <class Word> uint64_t Load(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof(Word));
  return word;
}
uint64_t HashOf(std::string_view name) {
  const char* at = name.data();
  const size_t size = name.size();
  uint64_t hash = size * 0x9e3779b97f4a7c15ull;
  if (size >= 8) {
    for (size_t i = 0; i + 8 < size; i += 8) hash = Mix(hash, Load<uint64_t>(at + i));
    return Mix(hash, Load<uint64_t>(at + size - 8));
  }
  if (size >= 4) return Mix(hash, Load<uint32_t>(at) | Load<uint32_t>(at + size - 4) << 32);
  if (size > 0)
    return Mix(hash, uint64_t(static_cast<unsigned char>(at[0])) |
                         uint64_t(static_cast<unsigned char>(at[size / 2])) << 8 |
                         uint64_t(static_cast<unsigned char>(at[size - 1])) << 16);
  return hash;
}
// The first place of a member of a scope in a table of mask + 1 places.
size_t FirstPlace(uint64_t hash, uint32_t scope, size_t mask) {
  const uint64_t mixed = (hash ^ (uint64_t(scope) * 0x9e3779b97f4a7c15ull)) * 0xff51afd7ed558ccdull;
  return static_cast<size_t>(mixed >> 32) & mask;
}

}  // namespace

std::span<const BindingEntry> KeptEntries(std::initializer_list<BindingEntry> entries) {
  auto* kept = new BindingEntry[entries.size()];
  std::copy(entries.begin(), entries.end(), kept);
  return {kept, entries.size()};
}

BindingTable::BindingTable(std::span<const BindingEntry> entries) : BindingTable(std::span(&entries, 1)) {}

BindingTable::BindingTable(std::span<const std::span<const BindingEntry>> lists) : mLists(lists.begin(), lists.end()) {
  size_t count = 0;
  for (std::span<const BindingEntry> list : lists) count += list.size();
  size_t places = 16;
  while (places < count * 2) places *= 2;
  mPlaces.resize(places);
  const size_t mask = places - 1;
  mEntryKeys.reserve(count);
  mFirst.reserve(count);
  // The entries of one source share their scope's text: it is looked up
  // again only when it changes.
  const char* lastScopeText = nullptr;
  uint32_t lastScope = 0;
  for (std::span<const BindingEntry> list : lists) {
    for (const BindingEntry& entry : list) {
      std::string_view scopeName = entry.scope, member = entry.member;
      uint32_t scope;
      if (member.find('.') != std::string_view::npos) {
        // Split at the last dot of the whole dotted name, as a row's name is.
        const std::string& name = mSplitNames.emplace_back(std::string(scopeName) + "." + std::string(member));
        const auto [splitScope, splitMember] = SplitName(name);
        scopeName = splitScope;
        member = splitMember;
        scope = mScopes.try_emplace(scopeName, Scope{static_cast<uint32_t>(mScopes.size())}).first->second.id;
        lastScopeText = nullptr;
      } else if (entry.scope == lastScopeText) {
        scope = lastScope;
      } else {
        scope = mScopes.try_emplace(scopeName, Scope{static_cast<uint32_t>(mScopes.size())}).first->second.id;
        lastScopeText = entry.scope;
        lastScope = scope;
      }
      const uint64_t hash = HashOf(member);
      size_t at = FirstPlace(hash, scope, mask);
      while (mPlaces[at].key != kNoKey &&
             !(mPlaces[at].hash == hash && mPlaces[at].scope == scope && mPlaces[at].member == member))
        at = (at + 1) & mask;
      if (mPlaces[at].key == kNoKey) {
        mPlaces[at] = {hash, member, scope, static_cast<uint32_t>(mFirst.size())};
        mFirst.push_back(&entry);
      }
      if (member.starts_with('_'))
        for (std::string_view prefix : kSharingPrefixes) mAccessorNamedEntries |= member.starts_with(prefix);
      mEntryKeys.push_back(mPlaces[at].key);
    }
  }
}

const BindingTable::Scope* BindingTable::ScopeOf(std::string_view scope) const {
  auto found = mScopes.find(scope);
  return found == mScopes.end() ? nullptr : &found->second;
}

uint32_t BindingTable::KeyOf(uint32_t scope, std::string_view member, uint64_t hash) const {
  const size_t mask = mPlaces.size() - 1;
  for (size_t at = FirstPlace(hash, scope, mask);; at = (at + 1) & mask) {
    const Place& place = mPlaces[at];
    if (place.key == kNoKey) return kNoKey;
    if (place.hash == hash && place.scope == scope && place.member == member) return place.key;
  }
}

uint32_t BindingTable::KeyOf(const Scope* scope, std::string_view member) const {
  return scope ? KeyOf(scope->id, member, HashOf(member)) : kNoKey;
}

uint32_t BindingTable::KeyOf(std::string_view name) const {
  const auto [scope, member] = SplitName(name);
  return KeyOf(ScopeOf(scope), member);
}

const BindingEntry* BindingTable::Find(const Scope* scope, std::string_view member) const {
  const uint32_t key = KeyOf(scope, member);
  return key == kNoKey ? nullptr : mFirst[key];
}

Binding BindingTable::Offered(const Scope* scope, std::string_view member, uint32_t* exactKey) const {
  Binding own;
  uint32_t ignored;
  uint32_t& key = exactKey ? *exactKey : ignored;
  key = kNoKey;
  if (!scope) return own;
  // A getter row (or the branching getter of a boolean) calls the very
  // function of its property; a setter row's only slot takes its setter.
  if (member.starts_with('_')) {
    for (std::string_view prefix : kSharingPrefixes) {
      // Told apart by their second letter first.
      if (member.size() < 2 || member[1] != prefix[1] || !member.starts_with(prefix)) continue;
      if (const BindingEntry* base = Find(scope, member.substr(prefix.size())))
        own.function = prefix == "_Set_" ? base->setter : base->function;
      if (exactKey && mAccessorNamedEntries) key = KeyOf(scope, member);
      return own;
    }
  }
  key = KeyOf(scope, member);
  if (key == kNoKey) return own;
  const BindingEntry& entry = *mFirst[key];
  own.function = entry.function;
  // A callback maker or a sender offers only its function.
  if (RebindingOf(member)) return own;
  own.invoker = entry.invoker;
  own.setter = entry.setter;
  return own;
}

Binding BindingTable::Offered(std::string_view name) const {
  const auto [scope, member] = SplitName(name);
  return Offered(ScopeOf(scope), member);
}

RowFacts BindingTable::Facts(std::string_view name) const {
  const Binding offered = Offered(name);
  return {offered.invoker != nullptr, offered.function != nullptr, offered.setter != nullptr};
}

namespace {

// The slots a row of that code stores of what the entries offer its node.
Binding Stored(std::string_view code, const Binding& offered) {
  Binding own;
  if (Has(code, 'N')) own.invoker = offered.invoker;
  if (Has(code, 'S')) own.function = offered.function;
  if (Has(code, 'W')) own.setter = offered.setter;
  return own;
}

}  // namespace

Binding BindingTable::For(std::string_view code, std::string_view name) const {
  if (const Rebinding* rebinding = RebindingOfCode(code)) {
    const auto [scope, member] = SplitName(name);
    std::string maker(rebinding->prefix);
    maker.append(member);
    return {nullptr, Offered(ScopeOf(scope), maker).function, nullptr};
  }
  return Stored(code, Offered(name));
}

namespace {

// The stop at a node the description lacks says only the class of the empty
// pointer; the node's own name, said first, tells what is missing.
void SayMissing(const char* name) { Log(0, Level::Error, String("API node not described: ") + name); }

// The node of the row's name: the one the table's walk found there, else
// the registry's lookup.
StrongPtr<Root::APINode> RowNode(API& api, const RegistrationRow& row, const WeakPtr<Root::APINode>* found) {
  if (found)
    if (StrongPtr<Root::APINode> node = found->lock()) return node;
  return api.Find(row.name);
}

// The registration meets every node of the plug-in cold: the spawn pass
// made the tree long before, and a node's fields spread over several cache
// lines. The walk and the row loop ask for the node some steps ahead early,
// so that its misses overlap the work on the nodes before it.
constexpr size_t kNodeAhead = 16;
constexpr size_t kNameAhead = 8;
void PrefetchWalked(const Root::APINode* node) {
  __builtin_prefetch(&node->m_NodeType);
  __builtin_prefetch(&node->m_GeneratedFlags);
}
void PrefetchBound(const Root::APINode* node) {
  __builtin_prefetch(&node->m_GeneratedFlags, 1);
  __builtin_prefetch(&node->m_ScripterCaller, 1);
  __builtin_prefetch(&node->m_ScripterSetter, 1);
}

// What a row does, by its code: told once per row.
enum RowForm : uint8_t { kStepRow, kReboundRow, kPlainRow, kHeldRow };

RowForm FormOf(const RegistrationRow& row) {
  if (row.step) return kStepRow;
  if (RebindingOfCode(row.code)) return kReboundRow;
  return Has(row.code, 'h') ? kHeldRow : kPlainRow;
}

// The same for a code the rule gave (or a row added for what the
// description lacks): its first letter tells.
RowForm FormOfRuleCode(const char* code) {
  if (!code) return kStepRow;
  if (RebindingOfRuleCode(code)) return kReboundRow;
  return code[0] == 'h' ? kHeldRow : kPlainRow;
}

void RunRow(API& api, const RegistrationRow& row, RowForm form, const Binding& binding,
            const WeakPtr<Root::APINode>* found = nullptr) {
  if (form == kStepRow) {
    row.step(api);
    return;
  }
  if (form == kReboundRow) {
    // The method's node was held by its own row.
    if (binding.function) (*row.handle)->Set_ScripterFunction(binding.function);
    return;
  }
  if (form == kPlainRow) {
    StrongPtr<Root::APINode> node = RowNode(api, row, found);
    if (!node) SayMissing(row.name);
    Root::APINode& plain = *node;  // checked even when nothing is stored
    if (binding.function) plain.Set_ScripterFunction(binding.function);
    return;
  }
  StrongPtr<Root::APINode>& held = *row.handle;
  held = RowNode(api, row, found);
  if (!held) SayMissing(row.name);
  held->Set_GeneratedFlags(held->Get_GeneratedFlags() | Root::Enum_APINodeGeneratedFlags::E_registered);
  if (binding.invoker) held->Set_ScripterCaller(binding.invoker);
  if (binding.function) held->Set_ScripterFunction(binding.function);
  if (binding.setter) held->Set_ScripterSetter(binding.setter);
}

}  // namespace

void RunRegistrationRows(std::span<const RegistrationRow> rows, const BindingTable& bindings) {
  API& api = *gAPI;
  for (const RegistrationRow& row : rows)
    RunRow(api, row, FormOf(row), row.step ? Binding() : bindings.For(row.code, row.name));
}

void RegistrationTable::Run() const {
  API& api = *gAPI;
  size_t lookups = 0;
  for (const WeakPtr<Root::APINode>& node : mNodes) lookups += node.expired();
  api.ExpectLookups(lookups);
  for (size_t i = 0; i < mRows.size(); ++i) {
    if (i + kNodeAhead < mNodes.size() && !mNodes[i + kNodeAhead].expired())
      PrefetchBound(mNodes[i + kNodeAhead].RawPtr());
    RunRow(api, mRows[i], static_cast<RowForm>(mForms[i]), mBindings[i], &mNodes[i]);
  }
}

namespace {

// A row while the table is derived: its held row (an index into the held
// rows) instead of the handle, which the array's slots give only at the end,
// and what it stores.
struct Draft {
  const char* code = nullptr;
  const char* name = nullptr;
  long held = -1;
  void (*step)(API& api) = nullptr;
  Binding binding;
  const Root::APINode* node = nullptr;  // where the name leads by itself
};

// Per child of a scope, whether it is the first child of its name: a dotted
// name leads to that one only. The names go into an open-addressed set of
// child places in child order (each name's first place first); only equal
// names meet, and most places are told apart by their hash alone.
void MarkFirstOfName(const Array<StrongPtr<Root::APINode>>& children, std::vector<char>& first,
                     std::vector<std::pair<uint64_t, int>>& places) {
  const int count = children.size();
  first.assign(static_cast<size_t>(count), 0);
  size_t size = 16;
  while (size < static_cast<size_t>(count) * 2) size *= 2;
  places.assign(size, {0, -1});
  const size_t mask = size - 1;
  const size_t all = static_cast<size_t>(count);
  for (size_t i = 0; i < std::min(all, kNodeAhead); ++i)
    if (children[i]) PrefetchWalked(children[i].Ptr());
  for (int i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(i);
    if (at + kNodeAhead < all && children[i + kNodeAhead]) PrefetchWalked(children[i + kNodeAhead].Ptr());
    if (at + kNameAhead < all && children[i + kNameAhead])
      __builtin_prefetch(children[i + kNameAhead]->m_Name.data());
    if (!children[i]) continue;
    const std::string_view name = children[i]->m_Name;
    const uint64_t hash = HashOf(name);
    for (size_t at = FirstPlace(hash, 0, mask);; at = (at + 1) & mask) {
      auto& [placeHash, child] = places[at];
      if (child < 0) {
        places[at] = {hash, i};
        first[static_cast<size_t>(i)] = 1;
        break;
      }
      if (placeHash == hash && children[child]->m_Name == name) break;
    }
  }
}

constexpr size_t kTextBlock = size_t(1) << 16;

bool HasDot(std::string_view name) { return name.find('.') != std::string_view::npos; }

}  // namespace

char* RegistrationTable::KeepPlace(size_t size) {
  if (mTextUsed + size > mTextCapacity) {
    mTextCapacity = std::max(size, kTextBlock);
    mTextBlocks.push_back(std::make_unique_for_overwrite<char[]>(mTextCapacity));
    mTextUsed = 0;
  }
  char* kept = mTextBlocks.back().get() + mTextUsed;
  mTextUsed += size;
  return kept;
}

const char* RegistrationTable::Keep(std::string_view text) {
  char* kept = KeepPlace(text.size() + 1);
  std::memcpy(kept, text.data(), text.size());
  kept[text.size()] = '\0';
  return kept;
}

std::string_view RegistrationTable::KeepJoined(std::string_view scope, std::string_view member) {
  char* kept = KeepPlace(scope.size() + member.size() + 2);
  std::memcpy(kept, scope.data(), scope.size());
  kept[scope.size()] = '.';
  std::memcpy(kept + scope.size() + 1, member.data(), member.size());
  kept[scope.size() + 1 + member.size()] = '\0';
  return {kept, scope.size() + 1 + member.size()};
}

void RegistrationTable::GiveBack(std::string_view last) { mTextUsed -= last.size() + 1; }

std::string HeldRow::Variable() const {
  std::string variable = std::string("g_").append(kind).append("_").append(name);
  std::replace(variable.begin(), variable.end(), '.', '_');
  return variable;
}

bool RegistrationTable::DerivedFrom(const API* api) const {
  return api && api == mAPI && !mRoot.expired() && mRoot.lock() == api->GetRootNode();
}

void RegistrationTable::ReleaseSlots() {
  for (StrongPtr<Root::APINode>& slot : mSlots) slot.reset();
}

void RegistrationTable::Derive(API& api, std::string_view plugin, const BindingTable& bindings,
                               std::span<const URIStep> uriSteps, std::span<const NamedHandle> named,
                               std::span<const StepAfter> stepsAfter) {
  // A table derived again is about as large as before.
  const size_t rowsBefore = mRows.size(), heldBefore = mHeld.size();
  mAPI = &api;
  mRoot = api.GetRootNode();
  mTextBlocks.clear();
  mTextUsed = mTextCapacity = 0;
  mRows.clear();
  mForms.clear();
  mBindings.clear();
  mNodes.clear();
  mHeld.clear();
  mSlots.clear();
  std::vector<Draft> drafts;
  // The first time about as large as the entries make it: most entries'
  // members take a held row, and accessors share their property's entry.
  const size_t entryCount = bindings.EntryCount();
  drafts.reserve(std::max(rowsBefore, entryCount * 2));
  mHeld.reserve(std::max(heldBefore, entryCount));
  mSlots.reserve(std::max(heldBefore, entryCount));
  std::vector<long> slotOf;  // per held row: its slot in the array, -1 for a named handle
  slotOf.reserve(std::max(heldBefore, entryCount));
  // The named handles by dotted name (the first of a name), and whether a
  // held row holds each.
  std::unordered_map<std::string_view, size_t> namedOf;
  std::unordered_set<std::string_view> namedScopes;  // the scopes of their names
  for (size_t i = 0; i < named.size(); ++i) {
    namedOf.emplace(named[i].name, i);
    namedScopes.insert(SplitName(named[i].name).first);
  }
  std::vector<char> namedHeld(named.size());
  // The binding keys that took a row: the node of that dotted name has a
  // row (a C row: its maker has).
  std::vector<char> bound(bindings.Keys());
  auto bind = [&](uint32_t key) {
    if (key != BindingTable::kNoKey) bound[key] = 1;
  };
  // The held rows by dotted name (the first of a name), made only for what
  // the description lacks.
  std::optional<std::unordered_map<std::string_view, long>> heldOf;
  auto heldIndex = [&]() -> std::unordered_map<std::string_view, long>& {
    if (!heldOf) {
      heldOf.emplace(mHeld.size());
      for (size_t i = 0; i < mHeld.size(); ++i) heldOf->emplace(mHeld[i].name, static_cast<long>(i));
    }
    return *heldOf;
  };
  // The node type names, each kept once.
  std::vector<const char*> kinds(Root::EnumNames_APINodeType.size());
  auto kindOf = [&](Root::Enum_APINodeType type) {
    const auto value = static_cast<size_t>(type);
    if (value >= kinds.size()) return Keep(Root::EnumName(Root::EnumNames_APINodeType, static_cast<int>(value)));
    if (!kinds[value]) kinds[value] = Keep(Root::EnumName(Root::EnumNames_APINodeType, static_cast<int>(value)));
    return kinds[value];
  };
  // `mayBeNamed` is false where the name's scope has no named handle.
  auto hold = [&](std::string_view name, const char* kind, bool mayBeNamed) {
    auto namedHandle = mayBeNamed ? namedOf.find(name) : namedOf.end();
    const bool isNamed = namedHandle != namedOf.end();
    if (isNamed) namedHeld[namedHandle->second] = 1;
    mHeld.push_back({isNamed ? named[namedHandle->second].handle : nullptr, kind, name.data()});
    slotOf.push_back(isNamed ? -1 : static_cast<long>(mSlots.size()));
    if (!isNamed) mSlots.emplace_back();
    const long index = static_cast<long>(mHeld.size()) - 1;
    if (heldOf) heldOf->emplace(name, index);
    return index;
  };

  // The names of the URI steps and of the steps after a row, measured once:
  // every scope and every row is compared with them, most by length alone.
  std::vector<std::string_view> uriNames(uriSteps.size()), afterNames(stepsAfter.size());
  for (size_t i = 0; i < uriSteps.size(); ++i) uriNames[i] = uriSteps[i].name;
  for (size_t i = 0; i < stepsAfter.size(); ++i) afterNames[i] = stepsAfter[i].name;

  // While every scope's dotted name is its own (no two classes of one name
  // in one scope, no name with a dot in it), a held row of a scope's member
  // comes after the scope's first held row; otherwise the search starts at
  // the first row of all.
  bool ownNames = true;
  std::unordered_set<std::string_view> classPaths;
  // The dotted name of the scope walked and of the node at hand.
  std::string path(plugin);
  // `reached`: the scope is where its dotted name leads by itself.
  std::vector<std::pair<uint64_t, int>> places;
  auto walk = [&](auto& self, const Root::APINode& scopeNode, bool reached) -> void {
    const BindingTable::Scope* scope = bindings.ScopeOf(path);
    const bool scopeHasNamed = namedScopes.count(path) != 0;
    const size_t heldStart = mHeld.size();
    std::vector<const URIStep*> steps;  // the resolvers of this class
    for (size_t i = 0; i < uriSteps.size(); ++i)
      if (std::string_view(path) == uriNames[i]) steps.push_back(&uriSteps[i]);
    std::vector<char> firstOfName;
    if (reached) MarkFirstOfName(scopeNode.Get_Children(), firstOfName, places);
    int index = -1;
    for (const StrongPtr<Root::APINode>& child : scopeNode.Get_Children()) {
      ++index;
      if (!child) continue;
      const bool isClass = child->Is(Root::Enum_APINodeType::E_class);
      const bool bindable = IsBindable(*child);
      if (!bindable && !isClass) continue;
      const std::string_view member = child->m_Name;
      const bool plainMember = !HasDot(member);
      if (!plainMember) ownNames = false;
      const bool childReached = reached && plainMember && !member.empty() && firstOfName[index];
      if (bindable) {
        // Written where the row keeps it, and given back when no row does.
        const std::string_view dotted = KeepJoined(path, member);
        // A member with a dot in its name is found as its dotted name is split.
        uint32_t key = BindingTable::kNoKey;
        const Binding offered = plainMember ? bindings.Offered(scope, member, &key) : bindings.Offered(dotted);
        if (!plainMember) key = bindings.KeyOf(dotted);
        const char* code =
            RowCodeText(*child, {offered.invoker != nullptr, offered.function != nullptr, offered.setter != nullptr});
        if (const Rebinding* rebinding = RebindingOfRuleCode(code)) {
          // The method stands before its maker and holds its node.
          const auto [maker, callback] = SplitName(dotted);
          std::string method(maker);
          method.append(".").append(callback.substr(rebinding->prefix.size()));
          long held = -1;
          for (size_t i = ownNames ? heldStart : 0; i < mHeld.size() && held < 0; ++i)
            if (method == mHeld[i].name) held = static_cast<long>(i);
          GiveBack(dotted);
          if (held >= 0) {
            bind(key);
            drafts.push_back({code, mHeld[static_cast<size_t>(held)].name, held, nullptr,
                              {nullptr, offered.function, nullptr}});
          }
        } else if (code[0] == '\0') {
          GiveBack(dotted);
        } else {
          const char* name = dotted.data();
          bind(key);
          for (const URIStep* uri : steps)
            if (TakesURIStep(*child, true)) drafts.push_back({nullptr, nullptr, -1, uri->step, {}});
          // A held row stores every slot offered (its code names each); a
          // plain one only the function.
          const bool isHeld = code[0] == 'h';
          const long held = isHeld ? hold(dotted, kindOf(child->m_NodeType), scopeHasNamed || !plainMember) : -1;
          drafts.push_back({code, name, held, nullptr, isHeld ? offered : Binding{nullptr, offered.function, nullptr},
                            childReached ? child.Ptr() : nullptr});
          for (size_t i = 0; i < stepsAfter.size(); ++i)
            if (dotted == afterNames[i])
              drafts.push_back({nullptr, nullptr, -1, stepsAfter[i].step, {}});
        }
      }
      if (isClass) {
        const size_t length = path.size();
        path.append(".").append(member);
        if (ownNames && !classPaths.insert(Keep(path)).second) ownNames = false;
        self(self, *child, childReached);
        path.resize(length);
      }
    }
  };
  StrongPtr<Root::APINode> top;
  int tops = 0;
  if (const StrongPtr<Root::APINode> root = api.GetRootNode()) {
    for (const StrongPtr<Root::APINode>& child : root->Get_Children())
      if (child && child->m_Name == plugin) {
        top = child;
        ++tops;
      }
  }
  // Names are looked up as written first, and "App" may stand for the
  // running application: only a plug-in's one namespace of another name
  // is where its dotted names lead by themselves.
  if (top) walk(walk, *top, tops == 1 && plugin != "App" && !plugin.empty() && !HasDot(plugin));

  // What native code needs that the description lacks: a row after the last
  // row of its scope, whose lookup finds nothing.
  auto addMissing = [&](std::string_view dotted) {
    std::unordered_map<std::string_view, long>& heldRows = heldIndex();
    const auto [scope, member] = SplitName(dotted);
    std::string_view method;
    const Rebinding* rebinding = RebindingOf(member);
    if (rebinding) method = member.substr(rebinding->prefix.size());
    const std::string rowName = method.empty() ? std::string(dotted) : std::string(scope) + "." + std::string(method);
    Draft draft;
    auto held = heldRows.find(rowName);
    if (!method.empty() && held != heldRows.end()) {
      draft = {rebinding->code == 'C' ? "C" : "R", mHeld[static_cast<size_t>(held->second)].name, held->second,
               nullptr, {}};
    } else if (held != heldRows.end()) {
      return;
    } else {
      const char* name = Keep(rowName);
      const bool plain = method.empty() && NamesAnAccessor(member);
      draft = {plain ? "S" : "h", name, plain ? -1 : hold(name, "", true), nullptr, {}};
    }
    draft.binding = bindings.For(draft.code, draft.name);
    bind(bindings.KeyOf(dotted));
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
  size_t entryIndex = 0;
  for (std::span<const BindingEntry> list : bindings.Lists())
    for (const BindingEntry& entry : list)
      if (!bound[bindings.KeyOfEntry(entryIndex++)]) addMissing(std::string(entry.scope) + "." + entry.member);
  for (size_t i = 0; i < named.size(); ++i)
    if (!namedHeld[namedOf.at(named[i].name)]) addMissing(named[i].name);

  for (size_t i = 0; i < mHeld.size(); ++i)
    if (slotOf[i] >= 0) mHeld[i].handle = &mSlots[static_cast<size_t>(slotOf[i])];
  mRows.reserve(drafts.size());
  mForms.reserve(drafts.size());
  mBindings.reserve(drafts.size());
  mNodes.reserve(drafts.size());
  for (const Draft& draft : drafts) {
    mRows.push_back({draft.code, draft.name,
                     draft.held >= 0 ? mHeld[static_cast<size_t>(draft.held)].handle : nullptr, draft.step});
    mForms.push_back(draft.step ? kStepRow : FormOfRuleCode(draft.code));
    mBindings.push_back(draft.binding);
    // The node's own weak pointer, copied without a strong reference made
    // and dropped on the way (the walk's tree holds the node).
    WeakPtr<Root::APINode>& node = mNodes.emplace_back();
    if (draft.node) node = draft.node->mWeakThis;
  }
}

}  // namespace TAV
