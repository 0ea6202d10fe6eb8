// The binding source of GUI.RenderContext: its member table. The drawing
// members call the virtual operations, so a derived context (OpenGL's)
// receives what scripts draw.
#include "bind/LuaFamilies.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/gui/render/RenderContext.h"

namespace GUI {

std::span<const TAV::BindingEntry> RenderContextBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      TAV_BINDING_ENTRIES(RenderContext, "GUI.RenderContext", GUI_RENDER_CONTEXT_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
