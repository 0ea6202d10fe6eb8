// The binding entries of Root.SystemInfo and Root.Cursor: their member
// tables.
#include "bind/LuaFamilies.h"
#include "plugins/root/bind/ClassBindings.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"
#include "model/resource/Resource.h"
#include "model/script/Script.h"
#include "plugins/root/system/Cursor.h"
#include "model/system/SystemInfo.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(System,
    TAV_BINDING_ENTRIES(SystemInfo, "Root.SystemInfo", ROOT_SYSTEM_INFO_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(SystemInfo, "Root.SystemInfo", ROOT_SYSTEM_INFO_MEMBERS)
    TAV_BINDING_ENTRIES(Cursor, "Root.Cursor", ROOT_CURSOR_MEMBERS))
// clang-format on

}  // namespace Root
