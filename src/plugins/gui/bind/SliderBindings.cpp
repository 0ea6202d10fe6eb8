// The binding source of GUI.Slider: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Slider.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> SliderBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Slider, "GUI.Slider", GUI_SLIDER_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
