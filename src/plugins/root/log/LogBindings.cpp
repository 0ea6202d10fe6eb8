// The binding entries of Root.Log, Root.LogEntry and Root.SystemLogOptions:
// their member tables.
#include "bind/LuaFamilies.h"
#include "model/api/APINode.h"
#include "model/log/Log.h"
#include "model/log/SystemLogOptions.h"
#include "plugins/root/bind/ClassBindings.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(Log,
    TAV_BINDING_ENTRIES(Log, "Root.Log", ROOT_LOG_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Log, "Root.Log", ROOT_LOG_MEMBERS)
    TAV_BINDING_ENTRIES(LogEntry, "Root.LogEntry", ROOT_LOG_ENTRY_MEMBERS)
    TAV_BINDING_ENTRIES(SystemLogOptions, "Root.SystemLogOptions", ROOT_SYSTEM_LOG_OPTIONS_MEMBERS))
// clang-format on

}  // namespace Root
