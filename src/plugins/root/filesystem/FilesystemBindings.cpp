// The binding entries of Root.Filesystem: its member tables.
#include "bind/LuaFamilies.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/filesystem/Filesystem.h"
#include "plugins/root/resource/Resource.h"
#include "plugins/root/value/Time.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(Filesystem,
    TAV_BINDING_ENTRIES(Filesystem, "Root.Filesystem", ROOT_FILESYSTEM_MEMBERS)
    TAV_BINDING_ENTRIES(Filesystem, "Root.Filesystem", ROOT_FILESYSTEM_CONFIG_MEMBERS))
// clang-format on

}  // namespace Root
