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

// Whether a name starts with a prefix: the library's test is a call per
// name, and the registration asks it of nearly every node.
inline bool StartsWith(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && std::memcmp(name.data(), prefix.data(), prefix.size()) == 0;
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
    if (StartsWith(member, rebinding.prefix)) return &rebinding;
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
// The getters and the setter share their property's entry: the length of
// the prefix a member name starts with ("_Get_", "_Branch_" or "_Set_"), 0
// for none, and whether it is the setter's. Told by the second letter, then
// compared whole; every node of a plug-in asks.
struct SharingPrefix {
  size_t size = 0;
  bool setter = false;
};
inline SharingPrefix SharingPrefixOf(std::string_view member) {
  if (member.size() < 5 || member[0] != '_') return {};
  const char* at = member.data();
  switch (at[1]) {
    case 'G':
      return std::memcmp(at, "_Get_", 5) == 0 ? SharingPrefix{5, false} : SharingPrefix{};
    case 'S':
      return std::memcmp(at, "_Set_", 5) == 0 ? SharingPrefix{5, true} : SharingPrefix{};
    case 'B':
      return member.size() >= 8 && std::memcmp(at, "_Branch_", 8) == 0 ? SharingPrefix{8, false} : SharingPrefix{};
    default:
      return {};
  }
}
// Every accessor the spawn pass makes, by the start of its name.
constexpr std::string_view kAccessorPrefixes[] = {"_Get_",      "_Branch_", "_Set_",    "_GetAt_", "_GetBackAt_",
                                                  "_Size_",     "_Add_",    "_InsertAt_", "_Insert_", "_RemoveAt_",
                                                  "_Remove_",   "_SetAt_",  "_SetBackAt_", "_Clear_"};

bool NamesAnAccessor(std::string_view member) {
  return member.starts_with('_') && std::any_of(std::begin(kAccessorPrefixes), std::end(kAccessorPrefixes),
                     [member](std::string_view prefix) { return StartsWith(member, prefix); });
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
inline uint64_t HashOf(std::string_view name) {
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
      std::string_view member = entry.member;
      uint32_t scope;
      if (std::memchr(member.data(), '.', member.size())) {
        // Split at the last dot of the whole dotted name, as a row's name is.
        std::string_view scopeName = entry.scope;
        const std::string& name = mSplitNames.emplace_back(std::string(scopeName) + "." + std::string(member));
        const auto [splitScope, splitMember] = SplitName(name);
        scopeName = splitScope;
        member = splitMember;
        scope = AddScope(scopeName);
        lastScopeText = nullptr;
      } else if (entry.scope == lastScopeText) {
        scope = lastScope;
      } else {
        scope = AddScope(entry.scope);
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
      if (SharingPrefixOf(member).size) mAccessorNamedEntries = true;
      mEntryKeys.push_back(mPlaces[at].key);
    }
  }
  mScopes.resize(mScopeNames.size());
  for (uint32_t i = 0; i < mScopes.size(); ++i) mScopes[i].id = i;
}

uint32_t BindingTable::ScopeNumber(std::string_view scope, uint64_t hash) const {
  if (mScopePlaces.empty()) return kNoKey;
  const size_t mask = mScopePlaces.size() - 1;
  for (size_t at = FirstPlace(hash, 0, mask);; at = (at + 1) & mask) {
    const uint32_t number = mScopePlaces[at];
    if (number == kNoKey) return kNoKey;
    if (mScopeNames[number].hash == hash && mScopeNames[number].name == scope) return number;
  }
}

uint32_t BindingTable::AddScope(std::string_view scope) {
  const uint64_t hash = HashOf(scope);
  if (const uint32_t number = ScopeNumber(scope, hash); number != kNoKey) return number;
  const auto number = static_cast<uint32_t>(mScopeNames.size());
  mScopeNames.push_back({scope, hash});
  if (mScopeNames.size() * 2 > mScopePlaces.size()) {
    // Grown, and every scope placed again.
    mScopePlaces.assign(std::max<size_t>(64, mScopePlaces.size() * 2), kNoKey);
    const size_t mask = mScopePlaces.size() - 1;
    for (uint32_t i = 0; i < mScopeNames.size(); ++i) {
      size_t at = FirstPlace(mScopeNames[i].hash, 0, mask);
      while (mScopePlaces[at] != kNoKey) at = (at + 1) & mask;
      mScopePlaces[at] = i;
    }
    return number;
  }
  const size_t mask = mScopePlaces.size() - 1;
  size_t at = FirstPlace(hash, 0, mask);
  while (mScopePlaces[at] != kNoKey) at = (at + 1) & mask;
  mScopePlaces[at] = number;
  return number;
}

const BindingTable::Scope* BindingTable::ScopeOf(std::string_view scope) const {
  const uint32_t number = ScopeNumber(scope, HashOf(scope));
  return number == kNoKey ? nullptr : &mScopes[number];
}

inline uint32_t BindingTable::KeyOf(uint32_t scope, std::string_view member, uint64_t hash) const {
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
  return Offered(scope, member, HashOf(member), exactKey);
}

// In line in the registration walk, which asks it of every node.
__attribute__((always_inline)) inline Binding BindingTable::Offered(const Scope* scope, std::string_view member,
                                                                    uint64_t hash, uint32_t* exactKey) const {
  Binding own;
  uint32_t ignored;
  uint32_t& key = exactKey ? *exactKey : ignored;
  key = kNoKey;
  if (!scope) return own;
  // A getter row (or the branching getter of a boolean) calls the very
  // function of its property; a setter row's only slot takes its setter.
  if (const SharingPrefix prefix = SharingPrefixOf(member); prefix.size) {
    const std::string_view base = member.substr(prefix.size);
    const uint32_t baseKey = KeyOf(scope->id, base, HashOf(base));
    if (baseKey != kNoKey) own.function = prefix.setter ? mFirst[baseKey]->setter : mFirst[baseKey]->function;
    if (exactKey && mAccessorNamedEntries) key = KeyOf(scope->id, member, hash);
    return own;
  }
  key = KeyOf(scope->id, member, hash);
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
inline StrongPtr<Root::APINode> RowNode(API& api, const RegistrationRow& row, const WeakPtr<Root::APINode>* found) {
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

inline void RunRow(API& api, const RegistrationRow& row, RowForm form, const Binding& binding,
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
    // The node the walk found, while the tree still holds it, is used as it
    // is: nothing else runs meanwhile, so no reference of the row's own is
    // needed to keep it.
    if (found && !found->expired()) {
      if (binding.function) found->RawPtr()->Set_ScripterFunction(binding.function);
      return;
    }
    StrongPtr<Root::APINode> node = api.Find(row.name);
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
  for (const RowWork& work : mWork) lookups += work.node.expired();
  api.ExpectLookups(lookups);
  for (size_t i = 0; i < mRows.size(); ++i) {
    if (i + kNodeAhead < mWork.size() && !mWork[i + kNodeAhead].node.expired())
      PrefetchBound(mWork[i + kNodeAhead].node.RawPtr());
    const RowWork& work = mWork[i];
    RunRow(api, mRows[i], static_cast<RowForm>(work.form), work.binding, &work.node);
  }
}

namespace {

// Per child of a scope, whether it is the first child of its name: a dotted
// name leads to that one only. The names go into an open-addressed set of
// child places in child order (each name's first place first); only equal
// names meet, and most places are told apart by their hash alone. The set's
// places are shared by every scope: a place is taken only when it holds the
// scope's own number, so that no scope clears them.
struct NamePlace {
  uint64_t hash = 0;
  int child = -1;
  uint32_t scope = 0;
};
struct NamePlaces {
  std::vector<NamePlace> places;
  uint32_t scope = 0;
};
void MarkFirstOfName(const Array<StrongPtr<Root::APINode>>& children, std::vector<char>& first,
                     std::vector<uint64_t>& hashes, NamePlaces& set) {
  const int count = children.size();
  const size_t base = first.size();
  first.resize(base + static_cast<size_t>(count), 0);
  hashes.resize(base + static_cast<size_t>(count), 0);
  size_t size = 16;
  while (size < static_cast<size_t>(count) * 2) size *= 2;
  if (set.places.size() < size) set.places.resize(size);
  const uint32_t scope = ++set.scope;
  NamePlace* places = set.places.data();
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
    hashes[base + at] = hash;
    for (size_t slot = FirstPlace(hash, 0, mask);; slot = (slot + 1) & mask) {
      NamePlace& place = places[slot];
      if (place.scope != scope) {
        place = {hash, i, scope};
        first[base + static_cast<size_t>(i)] = 1;
        break;
      }
      if (place.hash == hash && children[place.child]->m_Name == name) break;
    }
  }
}

constexpr size_t kTextBlock = size_t(1) << 16;

bool HasDot(std::string_view name) { return name.find('.') != std::string_view::npos; }

}  // namespace

inline char* RegistrationTable::KeepPlace(size_t size) {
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

inline std::string_view RegistrationTable::KeepJoined(std::string_view scope, std::string_view member) {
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
  mWork.clear();
  mHeld.clear();
  mSlots.clear();
  // The first time about as large as the entries make it: most entries'
  // members take a held row, and accessors share their property's entry.
  const size_t entryCount = bindings.EntryCount();
  const size_t rowsExpected = std::max(rowsBefore, entryCount * 2);
  mRows.reserve(rowsExpected);
  mWork.reserve(rowsExpected);
  mHeld.reserve(std::max(heldBefore, entryCount));
  // The rows are written as the walk finds them, each with its handle: a
  // slot of the array (which never moves) or a named handle.
  auto addRow = [&](const char* code, const char* name, StrongPtr<Root::APINode>* handle, void (*step)(API&),
                    const Binding& binding, const Root::APINode* node) __attribute__((always_inline)) {
    mRows.push_back({code, name, handle, step});
    RowWork& work = mWork.emplace_back();
    work.binding = binding;
    work.form = FormOfRuleCode(code);
    // The node's own weak pointer, copied without a strong reference made
    // and dropped on the way (the walk's tree holds the node).
    if (node) work.node = node->mWeakThis;
  };
  // The same for the few rows the walk adds besides its nodes' own, kept out
  // of the walk's line.
  auto addOtherRow = [&](const char* code, const char* name, StrongPtr<Root::APINode>* handle, void (*step)(API&),
                         const Binding& binding) __attribute__((noinline)) {
    addRow(code, name, handle, step, binding, nullptr);
  };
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
  // A held row's handle. `mayBeNamed` is false where the name's scope has
  // no named handle.
  auto hold = [&](std::string_view name, const char* kind, bool mayBeNamed) {
    auto namedHandle = mayBeNamed ? namedOf.find(name) : namedOf.end();
    StrongPtr<Root::APINode>* handle;
    if (namedHandle != namedOf.end()) {
      namedHeld[namedHandle->second] = 1;
      handle = named[namedHandle->second].handle;
    } else {
      handle = &mSlots.emplace_back();
    }
    mHeld.push_back({handle, kind, name.data()});
    if (heldOf) heldOf->emplace(name, static_cast<long>(mHeld.size()) - 1);
    return handle;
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
  // Per child of the scopes on the way down (each scope's after its
  // parent's): whether it is the first of its name, and its name's hash.
  std::vector<char> firstOfName;
  std::vector<uint64_t> nameHashes;
  NamePlaces places;
  // `reached`: the scope is where its dotted name leads by itself.
  auto walk = [&](auto& self, const Root::APINode& scopeNode, bool reached) -> void {
    const BindingTable::Scope* scope = bindings.ScopeOf(path);
    const bool scopeHasNamed = namedScopes.count(path) != 0;
    const size_t heldStart = mHeld.size();
    std::vector<const URIStep*> steps;  // the resolvers of this class
    for (size_t i = 0; i < uriSteps.size(); ++i)
      if (std::string_view(path) == uriNames[i]) steps.push_back(&uriSteps[i]);
    const size_t marks = firstOfName.size();
    if (reached) MarkFirstOfName(scopeNode.Get_Children(), firstOfName, nameHashes, places);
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
      const size_t mark = marks + static_cast<size_t>(index);
      const bool childReached = reached && plainMember && !member.empty() && firstOfName[mark];
      if (bindable) {
        // Written where the row keeps it, and given back when no row does.
        const std::string_view dotted = KeepJoined(path, member);
        // A member with a dot in its name is found as its dotted name is split.
        uint32_t key = BindingTable::kNoKey;
        Binding offered;
        if (plainMember) {
          offered = bindings.Offered(scope, member, reached ? nameHashes[mark] : HashOf(member), &key);
        } else {
          offered = bindings.Offered(dotted);
          key = bindings.KeyOf(dotted);
        }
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
            const HeldRow& heldRow = mHeld[static_cast<size_t>(held)];
            addOtherRow(code, heldRow.name, heldRow.handle, nullptr, {nullptr, offered.function, nullptr});
          }
        } else if (code[0] == '\0') {
          GiveBack(dotted);
        } else {
          const char* name = dotted.data();
          bind(key);
          for (const URIStep* uri : steps)
            if (TakesURIStep(*child, true)) addOtherRow(nullptr, nullptr, nullptr, uri->step, {});
          // A held row stores every slot offered (its code names each); a
          // plain one only the function.
          const bool isHeld = code[0] == 'h';
          StrongPtr<Root::APINode>* handle =
              isHeld ? hold(dotted, kindOf(child->m_NodeType), scopeHasNamed || !plainMember) : nullptr;
          addRow(code, name, handle, nullptr, isHeld ? offered : Binding{nullptr, offered.function, nullptr},
                 childReached ? child.Ptr() : nullptr);
          for (size_t i = 0; i < stepsAfter.size(); ++i)
            if (dotted == afterNames[i]) addOtherRow(nullptr, nullptr, nullptr, stepsAfter[i].step, {});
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
    firstOfName.resize(marks);
    nameHashes.resize(marks);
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

  // What native code needs that the description lacks: a row whose lookup
  // finds nothing, in the entries' order: right after the row of the entry
  // before it in its class (`after`), so that no row after it is reached;
  // for the class's first entry right before the row of the one after it
  // (`before`), so that the class's other rows are not reached either; else
  // after the last row of its scope.
  auto addMissing = [&](std::string_view dotted, std::string_view after = {}, std::string_view before = {}) {
    std::unordered_map<std::string_view, long>& heldRows = heldIndex();
    const auto [scope, member] = SplitName(dotted);
    std::string_view method;
    const Rebinding* rebinding = RebindingOf(member);
    if (rebinding) method = member.substr(rebinding->prefix.size());
    const std::string rowName = method.empty() ? std::string(dotted) : std::string(scope) + "." + std::string(method);
    RegistrationRow row;
    auto held = heldRows.find(rowName);
    if (!method.empty() && held != heldRows.end()) {
      const HeldRow& heldRow = mHeld[static_cast<size_t>(held->second)];
      row = {rebinding->code == 'C' ? "C" : "R", heldRow.name, heldRow.handle, nullptr};
    } else if (held != heldRows.end()) {
      return;
    } else {
      const char* name = Keep(rowName);
      const bool plain = method.empty() && NamesAnAccessor(member);
      row = {plain ? "S" : "h", name, plain ? nullptr : hold(name, "", true), nullptr};
    }
    const Binding binding = bindings.For(row.code, row.name);
    bind(bindings.KeyOf(dotted));
    const std::string prefix = std::string(scope) + ".";
    size_t at = mRows.size();
    bool placed = false;
    if (method.empty() && !after.empty())
      for (size_t i = 0; i < mRows.size() && !placed; ++i)
        if (mRows[i].name && mRows[i].name == after) {
          at = i + 1;
          placed = true;
        }
    if (method.empty() && after.empty() && !before.empty())
      for (size_t i = 0; i < mRows.size() && !placed; ++i)
        if (mRows[i].name && mRows[i].name == before) {
          at = i;
          placed = true;
        }
    for (size_t i = mRows.size(); !placed && i-- > 0;) {
      if (mRows[i].name && std::string_view(mRows[i].name).starts_with(prefix)) {
        at = i + 1;
        break;
      }
    }
    const auto offset = static_cast<long>(at);
    mRows.insert(mRows.begin() + offset, row);
    mWork.insert(mWork.begin() + offset, RowWork{binding, {}, FormOfRuleCode(row.code)});
  };
  size_t entryIndex = 0;
  for (std::span<const BindingEntry> list : bindings.Lists())
    for (size_t i = 0; i < list.size(); ++i) {
      const BindingEntry& entry = list[i];
      const bool follows = i > 0 && std::string_view(list[i - 1].scope) == entry.scope;
      const bool followed = i + 1 < list.size() && std::string_view(list[i + 1].scope) == entry.scope;
      if (!bound[bindings.KeyOfEntry(entryIndex++)])
        addMissing(std::string(entry.scope) + "." + entry.member,
                   follows ? std::string(list[i - 1].scope) + "." + list[i - 1].member : std::string(),
                   followed ? std::string(list[i + 1].scope) + "." + list[i + 1].member : std::string());
    }
  for (size_t i = 0; i < named.size(); ++i)
    if (!namedHeld[namedOf.at(named[i].name)]) addMissing(named[i].name);
}

}  // namespace TAV
