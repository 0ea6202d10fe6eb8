#include "plugins/root/registration/RootHandles.h"

#include "engine/API.h"
#include "plugins/root/api/APINode.h"

#define TAV_ROOT_ROW_h(kind, path, name) TAV::StrongPtr<Root::APINode> Root::g_##kind##_##path;
#include "plugins/root/registration/RootRows.inc"
#undef TAV_ROOT_ROW_h

namespace Root {

namespace {

#define TAV_ROOT_ROW_h(kind, path, name) {&g_##kind##_##path, #kind, name, "g_" #kind "_" #path},
constexpr HandleRow kHandleRows[] = {
#include "plugins/root/registration/RootRows.inc"
};
#undef TAV_ROOT_ROW_h

}  // namespace

std::span<const HandleRow> HandleRows() { return kHandleRows; }

void FillHandles() {
  // Every handle lets go first: the registry's lookup cache holds nodes
  // weakly and would still give a node that only a handle keeps alive (one
  // taken out of the tree since).
  for (const HandleRow& row : kHandleRows) row.handle->reset();
  if (!TAV::gAPI) return;
  for (const HandleRow& row : kHandleRows) *row.handle = TAV::gAPI->Find(row.name);
}

const char* HandleName(const TAV::StrongPtr<APINode>& handle) {
  for (const HandleRow& row : kHandleRows)
    if (row.handle == &handle) return row.name;
  return "";
}

}  // namespace Root
