// The binding source of OpenGL.RendererWindow: its member table and its
// hit-test results.
#include "bind/LuaFamilies.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace OpenGL {

std::span<const TAV::BindingEntry> RendererWindowBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(RendererWindow, "OpenGL.RendererWindow", OPENGL_RENDERER_WINDOW_MEMBERS)
      TAV_LENT_ARRAY_BINDING_ENTRIES(RendererWindow, "OpenGL.RendererWindow", OPENGL_RENDERER_WINDOW_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace OpenGL
