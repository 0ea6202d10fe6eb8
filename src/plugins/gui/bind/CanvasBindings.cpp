// The binding source of GUI.Canvas: its member table and its two arrays.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> CanvasBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(Canvas, "GUI.Canvas", GUI_CANVAS_MEMBERS)
      TAV_LENT_ARRAY_BINDING_ENTRIES(Canvas, "GUI.Canvas", GUI_CANVAS_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
