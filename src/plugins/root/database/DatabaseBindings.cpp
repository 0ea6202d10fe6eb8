// The binding entries of Root.Database and Root.DatabaseResult: their member
// tables.
#include "bind/LuaFamilies.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/database/Database.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(Database,
    TAV_BINDING_ENTRIES(Database, "Root.Database", ROOT_DATABASE_MEMBERS)
    TAV_BINDING_ENTRIES(DatabaseResult, "Root.DatabaseResult", ROOT_DATABASE_RESULT_MEMBERS))
// clang-format on

}  // namespace Root
