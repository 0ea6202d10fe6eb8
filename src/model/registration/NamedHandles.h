#pragma once
// The named handles of a plug-in, written once for every plug-in: the held
// nodes its native code reads through handles of their own. A plug-in lists
// them as X(kind, path, "dotted.name") rows (node type name, identifier path
// with "_" for "::", dotted name), each becoming the handle
// g_<kind>_<path> in the plug-in's namespace:
//   TAV_DECLARE_NAMED_HANDLES(LIST) in its header, inside the namespace;
//   TAV_DEFINE_NAMED_HANDLES(LIST) in one source, inside the namespace;
//   {TAV_NAMED_HANDLE_ROWS(LIST)}, the TAV::NamedHandle rows (bind/
//   RegistrationRows.h) its registrar fills (bind/PluginRegistrar.h).
// Here, below the engine, because the engine's own code reads Root's.
#include "base/Pointers.h"

namespace Root {
class APINode;
}

#define TAV_DECLARE_NAMED_HANDLES(LIST) LIST(TAV_NAMED_HANDLE_DECLARE)
#define TAV_NAMED_HANDLE_DECLARE(kind, path, name) extern TAV::StrongPtr<Root::APINode> g_##kind##_##path;
#define TAV_DEFINE_NAMED_HANDLES(LIST) LIST(TAV_NAMED_HANDLE_DEFINE)
#define TAV_NAMED_HANDLE_DEFINE(kind, path, name) TAV::StrongPtr<Root::APINode> g_##kind##_##path;
#define TAV_NAMED_HANDLE_ROWS(LIST) LIST(TAV_NAMED_HANDLE_ROW)
#define TAV_NAMED_HANDLE_ROW(kind, path, name) {&g_##kind##_##path, name},
