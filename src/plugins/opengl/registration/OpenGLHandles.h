#pragma once
// The OpenGL plug-in's named handles: the held nodes its native code reads
// (the renderer's tick, whose callback the renderer registers). Empty until
// the registration table fills them (OpenGL::Register;
// OpenGL::Registrar().FillHandles() for registries built by hand).
#include "model/registration/NamedHandles.h"

namespace OpenGL {

// clang-format off
#define OPENGL_NAMED_HANDLES(X)                                   \
  X(function, OpenGL_Renderer_Tick, "OpenGL.Renderer.Tick")
// clang-format on

TAV_DECLARE_NAMED_HANDLES(OPENGL_NAMED_HANDLES)

}  // namespace OpenGL
