#pragma once
// The Root plug-in's kept API nodes: one process-wide strong handle for each
// row of RootRows.inc that keeps its node (codes h..), named
// g_<kind>_<identifier path>, e.g. Root::g_function_Root_Timer_Tick. Native
// code reaches these nodes through their handles instead of by name. The
// handles are empty until the registration rows fill them from the
// registry (Root::Register; FillHandles for registries built by hand), and
// are released at process exit:
// a node outlives the registry while its handle holds it.
#include <span>

#include "base/Pointers.h"

namespace Root {

class APINode;

// Every row whose code begins with h keeps its node in a handle; the plain
// rows (S) have none. TAV_ROOT_HELD_<code>(X, P, kind, path, name) runs X for
// a held row and P for a plain one (TAV_ROOT_NOTHING: nothing).
#define TAV_ROOT_HELD_h(X, P, kind, path, name) X(kind, path, name)
#define TAV_ROOT_HELD_hS TAV_ROOT_HELD_h
#define TAV_ROOT_HELD_hSW TAV_ROOT_HELD_h
#define TAV_ROOT_HELD_hNS TAV_ROOT_HELD_h
#define TAV_ROOT_HELD_S(X, P, kind, path, name) P(kind, path, name)
#define TAV_ROOT_NOTHING(kind, path, name)

#define TAV_ROOT_DECLARE_HANDLE(kind, path, name) extern TAV::StrongPtr<Root::APINode> g_##kind##_##path;
#define TAV_ROOT_ROW(code, kind, path, name) \
  TAV_ROOT_HELD_##code(TAV_ROOT_DECLARE_HANDLE, TAV_ROOT_NOTHING, kind, path, name)
#define TAV_ROOT_URI(Class)
#define TAV_ROOT_CALLBACK(path, name)
#include "plugins/root/registration/RootRows.inc"
#undef TAV_ROOT_CALLBACK
#undef TAV_ROOT_URI
#undef TAV_ROOT_ROW
#undef TAV_ROOT_DECLARE_HANDLE

// One kept node: its handle, its node type name, its dotted name and the
// handle's own name.
struct HandleRow {
  TAV::StrongPtr<APINode>* handle;
  const char* kind;
  const char* name;
  const char* variable;
};
// The kept nodes in table order.
std::span<const HandleRow> HandleRows();

// Points every handle at the node the current registry holds under its
// dotted name; a name the registry lacks, or no registry at all, leaves the
// handle empty. For registries built by hand (tests), which Root::Register
// does not run on: no handle keeps a node of an earlier registry.
void FillHandles();

// The dotted name of a handle's node ("" for anything that is no handle).
const char* HandleName(const TAV::StrongPtr<APINode>& handle);

// Whether the handle is filled and holds this node: an empty handle matches
// nothing, an empty node included.
inline bool Holds(const TAV::StrongPtr<APINode>& handle, const TAV::StrongPtr<APINode>& node) {
  return handle && handle == node;
}

}  // namespace Root
