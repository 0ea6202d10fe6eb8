#include "plugins/root/registration/RootHandles.h"

#include "engine/API.h"
#include "plugins/root/api/APINode.h"

#define TAV_ROOT_DEFINE_HANDLE(kind, path, name) TAV::StrongPtr<Root::APINode> Root::g_##kind##_##path;
#define TAV_ROOT_ROW(code, kind, path, name) \
  TAV_ROOT_HELD_##code(TAV_ROOT_DEFINE_HANDLE, TAV_ROOT_NOTHING, kind, path, name)
#define TAV_ROOT_URI(Class)
#define TAV_ROOT_CALLBACK(path, name)
#include "plugins/root/registration/RootRows.inc"
#undef TAV_ROOT_DEFINE_HANDLE

namespace Root {

namespace {

#undef TAV_ROOT_ROW
#define TAV_ROOT_ROW(code, kind, path, name) \
  TAV_ROOT_HELD_##code(TAV_ROOT_HANDLE_ROW, TAV_ROOT_NOTHING, kind, path, name)
#define TAV_ROOT_HANDLE_ROW(kind, path, name) {&g_##kind##_##path, #kind, name, "g_" #kind "_" #path},
constexpr HandleRow kHandleRows[] = {
#include "plugins/root/registration/RootRows.inc"
};
#undef TAV_ROOT_HANDLE_ROW
#undef TAV_ROOT_ROW
#undef TAV_ROOT_CALLBACK
#undef TAV_ROOT_URI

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
