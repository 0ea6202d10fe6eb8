// The binding entries of the Root namespace's own members (lifecycle/
// Lifecycle.h): its arrays, Root.null, the entry point, the functions of the
// run and the branch labels.
#include "bind/LuaFamilies.h"
#include "model/lifecycle/Lifecycle.h"
#include "model/project/Plugin.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/system/Cursor.h"
#include "plugins/root/value/Time.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(Lifecycle,
    TAV_BINDING_ENTRIES(Root, "Root", ROOT_NAMESPACE_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Root, "Root", ROOT_NAMESPACE_MEMBERS))
// clang-format on

}  // namespace Root
