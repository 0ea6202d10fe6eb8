// The binding entries of Root.APINode: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/image/Image.h"
#include "plugins/root/script/Script.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(APINode,
    TAV_BINDING_ENTRIES(APINode, "Root.APINode", ROOT_APINODE_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(APINode, "Root.APINode", ROOT_APINODE_MEMBERS))
// clang-format on

}  // namespace Root
