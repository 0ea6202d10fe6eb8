// The binding entries of Root.Filesystem: its member tables.
#include "bind/LuaFamilies.h"
#include "plugins/root/bind/ClassBindings.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/resource/Resource.h"
#include "plugins/root/value/Time.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(Filesystem,
    TAV_BINDING_ENTRIES(Filesystem, "Root.Filesystem", ROOT_FILESYSTEM_MEMBERS)
    TAV_BINDING_ENTRIES(Filesystem, "Root.Filesystem", ROOT_FILESYSTEM_CONFIG_MEMBERS))
// clang-format on

}  // namespace Root
