#include "model/registration/RootHandles.h"

#include <cstring>

#include "engine/API.h"
#include "model/api/APINode.h"
#include "plugins/root/registration/Registration.h"

#define TAV_ROOT_DEFINE_HANDLE(kind, path, name) TAV::StrongPtr<Root::APINode> Root::g_##kind##_##path;
TAV_ROOT_NAMED_HANDLES(TAV_ROOT_DEFINE_HANDLE)
#undef TAV_ROOT_DEFINE_HANDLE

namespace Root {

namespace {

#define TAV_ROOT_NAMED_HANDLE_ROW(kind, path, name) {&g_##kind##_##path, name},
const TAV::NamedHandle kNamedHandles[] = {TAV_ROOT_NAMED_HANDLES(TAV_ROOT_NAMED_HANDLE_ROW)};
#undef TAV_ROOT_NAMED_HANDLE_ROW

}  // namespace

std::span<const TAV::NamedHandle> NamedHandles() { return kNamedHandles; }

std::span<const HandleRow> HandleRows() {
  const TAV::RegistrationTable* table = CurrentTable();
  return table ? table->Held() : std::span<const HandleRow>();
}

const TAV::StrongPtr<APINode>& HeldHandle(const char* name) {
  static const TAV::StrongPtr<APINode> sNone;
  for (const HandleRow& row : HandleRows())
    if (std::strcmp(row.name, name) == 0) return *row.handle;
  return sNone;
}

void FillHandles() {
  // Every handle lets go first: the registry's lookup cache holds nodes
  // weakly and would still give a node that only a handle keeps alive (one
  // taken out of the tree since).
  TAV::RegistrationTable& table = LastTable();
  for (const TAV::NamedHandle& named : kNamedHandles) named.handle->reset();
  table.ReleaseSlots();
  if (!TAV::gAPI) return;
  for (const TAV::NamedHandle& named : kNamedHandles) *named.handle = TAV::gAPI->Find(named.name);
  if (table.DerivedFrom(TAV::gAPI))
    for (const HandleRow& row : table.Held()) *row.handle = TAV::gAPI->Find(row.name);
}

const char* HandleName(const TAV::StrongPtr<APINode>& handle) {
  for (const TAV::NamedHandle& named : kNamedHandles)
    if (named.handle == &handle) return named.name;
  for (const HandleRow& row : LastTable().Held())
    if (row.handle == &handle) return row.name;
  return "";
}

}  // namespace Root
