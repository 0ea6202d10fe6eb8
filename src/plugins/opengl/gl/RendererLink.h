#pragma once
// What the plug-in's lower folders (the namespace's GL functions, textures,
// surfaces, shaders) ask of the active OpenGL renderer, which sits above
// them: the renderer's code sets these (renderer/RendererTextures.cpp).
// Unset, there is no renderer.

namespace OpenGL {

class RFTexture;

struct RendererLink {
  // Whether the active OpenGL renderer has a render window, so that a GL
  // context can be current to delete objects in.
  bool (*hasRenderWindow)() = nullptr;
  // Binds the texture on unit 0 through the active renderer's texture
  // binding; false, reported at Error, without an OpenGL renderer.
  bool (*bindForReadBack)(RFTexture& texture) = nullptr;
  // Mirrors DEPTH_TEST into the active renderer's `CurrentDepth`; without an
  // OpenGL renderer the missing renderer is reported at Error.
  void (*noteDepthTest)(bool enabled) = nullptr;
  // Whether the GL context exists, and whether it is current on a drawable
  // now (so that objects can be deleted at once).
  bool (*contextExists)() = nullptr;
  bool (*contextCurrent)() = nullptr;
  // Draws the render context's pending batch, before a script's GL call
  // that may change the state it is drawn with or read what it draws.
  void (*flushDrawing)() = nullptr;
  // Makes the active renderer bind its program again at its next draw: a
  // script's GL call may bind a program of its own, or none.
  void (*forgetProgram)() = nullptr;
};
inline RendererLink gRendererLink;

}  // namespace OpenGL
