// The binding entries of Root.Project with its records, Root.Plugin and
// Root.Module: their member tables, and the resource member set and object
// resource operations that Root.Module carries under its own class node.
#include "bind/LuaFamilies.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/script/Script.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(Project,
    TAV_BINDING_ENTRIES(Project, "Root.Project", ROOT_PROJECT_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Project, "Root.Project", ROOT_PROJECT_MEMBERS)
    TAV_BINDING_ENTRIES(ProjectPlugin, "Root.ProjectPlugin", ROOT_PROJECT_PLUGIN_MEMBERS)
    TAV_BINDING_ENTRIES(ProjectResourceFolder, "Root.ProjectResourceFolder", ROOT_PROJECT_RESOURCE_FOLDER_MEMBERS)
    TAV_BINDING_ENTRIES(ProjectResourceURIHistory, "Root.ProjectResourceURIHistory", ROOT_PROJECT_RESOURCE_URI_HISTORY_MEMBERS)
    TAV_BINDING_ENTRIES(Plugin, "Root.Plugin", ROOT_PLUGIN_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Plugin, "Root.Plugin", ROOT_PLUGIN_MEMBERS)
    ROOT_RESOURCE_MEMBER_SET(Module)
    TAV_BINDING_ENTRIES(Module, "Root.Module", ROOT_MODULE_MEMBERS)
    ROOT_OBJECT_RESOURCE_VIRTUAL_SET(Module))
// clang-format on

}  // namespace Root
