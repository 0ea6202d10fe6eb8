// The binding source of OpenGL.Renderer (its member table and its render
// windows) and of the plug-in's start and end.
#include "bind/LuaFamilies.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace OpenGL {

std::span<const TAV::BindingEntry> RendererBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(OpenGL, "OpenGL", OPENGL_PLUGIN_MEMBERS)
      TAV_BINDING_ENTRIES(Renderer, "OpenGL.Renderer", OPENGL_RENDERER_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(Renderer, "OpenGL.Renderer", OPENGL_RENDERER_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace OpenGL
