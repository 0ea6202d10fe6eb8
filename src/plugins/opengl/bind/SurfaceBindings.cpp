// The binding source of OpenGL.Surface: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/surface/Surface.h"

namespace OpenGL {

std::span<const TAV::BindingEntry> SurfaceBindingEntries() {
  static const auto kEntries =
      TAV::KeptEntries({TAV_BINDING_ENTRIES(Surface, "OpenGL.Surface", OPENGL_SURFACE_MEMBERS)});
  return kEntries;
}

}  // namespace OpenGL
