/*
 * Turns a plug-in's constant tables into bound classes and executed registration rows. Preregister
 * binds the classes; Register gets the row table from CurrentTable, which derives it from the
 * registry's node tree, the bindings and the URI steps gathered at construction, and runs it.
 * Handle lookups by name share that table and may derive it too, while FillHandles and HandleName
 * use it as last derived.
 */
#include "bind/PluginRegistrar.h"

#include "model/api/APINode.h"

namespace TAV {

PluginRegistrar::PluginRegistrar(const char* plugin, std::span<const ClassRow> classes,
                                 std::span<const EntryList> entries, std::span<const NamedHandle> named,
                                 std::span<const StepAfter> stepsAfter)
    : mPlugin(plugin), mClasses(classes), mEntryLists(entries), mNamed(named), mStepsAfter(stepsAfter) {
  for (const ClassRow& row : classes)
    if (row.uri) mURISteps.push_back({row.name, row.uri});
}

void PluginRegistrar::Preregister() const {
  API& api = *gAPI;
  for (const ClassRow& row : mClasses) row.bind(api, row.name);
}

// An entry keeps its place once listed: the sizes are summed first (lists of 3 and 5 reserve 8),
// and a filled list is not rebuilt.
std::span<const BindingEntry> PluginRegistrar::Entries() {
  if (mEntries.empty()) {
    size_t size = 0;
    for (EntryList list : mEntryLists) size += list().size();
    mEntries.reserve(size);
    for (EntryList list : mEntryLists) {
      const std::span<const BindingEntry> more = list();
      mEntries.insert(mEntries.end(), more.begin(), more.end());
    }
  }
  return mEntries;
}

const BindingTable& PluginRegistrar::Bindings() {
  if (!mBindings) {
    // The sources' own lists: a copy of them all would only be read once.
    std::vector<std::span<const BindingEntry>> lists;
    lists.reserve(mEntryLists.size());
    for (EntryList list : mEntryLists) lists.push_back(list());
    // The table stores the addresses of entries, so each source's list must outlive this
    // registrar.
    mBindings.emplace(lists);
  }
  return *mBindings;
}

const RegistrationTable* PluginRegistrar::CurrentTable() {
  if (!gAPI) return nullptr;
  // Deriving clears the held rows and slots, so spans and slot handles taken earlier become
  // invalid here.
  if (!mTable.DerivedFrom(gAPI)) mTable.Derive(*gAPI, mPlugin, Bindings(), mURISteps, mNamed, mStepsAfter);
  return &mTable;
}

bool PluginRegistrar::FindsURI(std::string_view className) const {
  for (const ClassRow& row : mClasses)
    if (row.uri && className == row.name) return true;
  return false;
}

void PluginRegistrar::Register() {
  if (const RegistrationTable* table = CurrentTable()) table->Run();
}

std::span<const HeldRow> PluginRegistrar::HandleRows() {
  const RegistrationTable* table = CurrentTable();
  return table ? table->Held() : std::span<const HeldRow>();
}

const StrongPtr<Root::APINode>& PluginRegistrar::HeldHandle(std::string_view name) {
  static const StrongPtr<Root::APINode> sNone;
  for (const HeldRow& row : HandleRows())
    if (name == row.name) return *row.handle;
  return sNone;
}

void PluginRegistrar::FillHandles() {
  for (const NamedHandle& named : mNamed) named.handle->reset();
  mTable.ReleaseSlots();
  if (!gAPI) return;
  for (const NamedHandle& named : mNamed) *named.handle = gAPI->Find(named.name);
  // Slots of a table derived on another registry stay empty; nothing is derived here.
  if (mTable.DerivedFrom(gAPI))
    for (const HeldRow& row : mTable.Held()) *row.handle = gAPI->Find(row.name);
}

// Matches by the handle's address, so a copy pointing at the same node yields "".
const char* PluginRegistrar::HandleName(const StrongPtr<Root::APINode>& handle) {
  for (const NamedHandle& named : mNamed)
    if (named.handle == &handle) return named.name;
  for (const HeldRow& row : mTable.Held())
    if (row.handle == &handle) return row.name;
  return "";
}

}  // namespace TAV
