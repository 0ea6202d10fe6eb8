// The binding entries of Root.SystemInfo and Root.Cursor: their member
// tables.
#include "bind/LuaFamilies.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/project/Project.h"
#include "plugins/root/resource/Resource.h"
#include "plugins/root/script/Script.h"
#include "plugins/root/system/Cursor.h"
#include "plugins/root/system/SystemInfo.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(System,
    TAV_BINDING_ENTRIES(SystemInfo, "Root.SystemInfo", ROOT_SYSTEM_INFO_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(SystemInfo, "Root.SystemInfo", ROOT_SYSTEM_INFO_MEMBERS)
    TAV_BINDING_ENTRIES(Cursor, "Root.Cursor", ROOT_CURSOR_MEMBERS))
// clang-format on

}  // namespace Root
