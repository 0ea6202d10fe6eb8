#include "bind/PluginRegistrar.h"

namespace TAV {

PluginRegistrar::PluginRegistrar(const char* plugin, std::span<const ClassRow> classes,
                                 std::span<const EntryList> entries, std::span<const NamedHandle> named)
    : mPlugin(plugin), mClasses(classes), mEntryLists(entries), mNamed(named) {
  for (const ClassRow& row : classes)
    if (row.uri) mURISteps.push_back({row.name, row.uri});
}

void PluginRegistrar::Preregister() const {
  API& api = *gAPI;
  for (const ClassRow& row : mClasses) row.bind(api, row.name);
}

std::span<const BindingEntry> PluginRegistrar::Entries() {
  if (mEntries.empty())
    for (EntryList list : mEntryLists) {
      const std::span<const BindingEntry> more = list();
      mEntries.insert(mEntries.end(), more.begin(), more.end());
    }
  return mEntries;
}

const BindingTable& PluginRegistrar::Bindings() {
  if (!mBindings) mBindings.emplace(Entries());
  return *mBindings;
}

const RegistrationTable* PluginRegistrar::CurrentTable() {
  if (!gAPI) return nullptr;
  if (!mTable.DerivedFrom(gAPI)) mTable.Derive(*gAPI, mPlugin, Bindings(), mURISteps, mNamed);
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

}  // namespace TAV
