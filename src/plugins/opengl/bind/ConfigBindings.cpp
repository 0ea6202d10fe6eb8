// The binding source of OpenGL.Config: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/opengl/config/Config.h"
#include "plugins/opengl/registration/Registration.h"

namespace OpenGL {

std::span<const TAV::BindingEntry> ConfigBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Config, "OpenGL.Config", OPENGL_CONFIG_MEMBERS)});
  return kEntries;
}

}  // namespace OpenGL
