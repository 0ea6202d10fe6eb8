// The binding entries of Root.APINode: its member table.
#include "bind/LuaFamilies.h"
#include "model/api/APINode.h"
#include "model/image/Image.h"
#include "model/script/Script.h"
#include "plugins/root/bind/ClassBindings.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(APINode,
    TAV_BINDING_ENTRIES(APINode, "Root.APINode", ROOT_APINODE_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(APINode, "Root.APINode", ROOT_APINODE_MEMBERS))
// clang-format on

}  // namespace Root
