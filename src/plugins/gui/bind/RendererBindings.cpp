// The binding source of GUI.Renderer: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/gui/render/Renderer.h"

namespace GUI {

std::span<const TAV::BindingEntry> RendererBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Renderer, "GUI.Renderer", GUI_RENDERER_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
