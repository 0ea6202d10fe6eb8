// The binding source of GUI.ToolbarTool: its member table.
#include "bind/LuaFamilies.h"
#include "model/resource/ObjectResource.h"
#include "plugins/gui/controls/Toolbar.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> ToolbarToolBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      TAV_BINDING_ENTRIES(ToolbarTool, "GUI.ToolbarTool", GUI_TOOLBAR_TOOL_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
