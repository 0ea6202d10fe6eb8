// The binding entries of the configurations, the themes and the editor
// toolbar tools: their member tables.
#include "bind/LuaFamilies.h"
#include "plugins/root/bind/ClassBindings.h"
#include "model/api/APINode.h"
#include "plugins/root/config/Config.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(Config,
    TAV_BINDING_ENTRIES(Config, "Root.Config", ROOT_CONFIG_MEMBERS)
    TAV_BINDING_ENTRIES(RootConfig, "Root.RootConfig", ROOT_ROOT_CONFIG_MEMBERS)
    TAV_BINDING_ENTRIES(ThemeInfo, "Root.ThemeInfo", ROOT_THEME_INFO_MEMBERS)
    TAV_BINDING_ENTRIES(SystemThemeSet, "Root.SystemThemeSet", ROOT_SYSTEM_THEME_SET_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(SystemThemeSet, "Root.SystemThemeSet", ROOT_SYSTEM_THEME_SET_MEMBERS)
    TAV_BINDING_ENTRIES(EditorToolbarTool, "Root.EditorToolbarTool", ROOT_EDITOR_TOOLBAR_TOOL_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(EditorToolbarTool, "Root.EditorToolbarTool", ROOT_EDITOR_TOOLBAR_TOOL_MEMBERS))
// clang-format on

}  // namespace Root
