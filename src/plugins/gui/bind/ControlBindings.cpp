// The binding source of GUI.Control: its member table and the accessors of
// its children.
#include "bind/LuaFamilies.h"
#include "model/api/APINode.h"
#include "model/resource/ObjectResource.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/window/Window.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/gui/render/RenderContext.h"

namespace GUI {

std::span<const TAV::BindingEntry> ControlBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(Control, "GUI.Control", GUI_CONTROL_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(Control, "GUI.Control", GUI_CONTROL_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
