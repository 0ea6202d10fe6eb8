#pragma once
// The OpenGL plug-in's named handles: the held nodes its native code reads
// (the renderer's tick, whose callback the renderer registers, and the
// shader data's two events, which its stored form names). Empty until
// the registration table fills them (OpenGL::Register;
// OpenGL::Registrar().FillHandles() for registries built by hand).
#include "model/registration/NamedHandles.h"

namespace OpenGL {

// clang-format off
#define OPENGL_NAMED_HANDLES(X)                                   \
  X(function, OpenGL_Renderer_Tick, "OpenGL.Renderer.Tick")       \
  X(event, OpenGL_ShaderData_ProgramVertex, "OpenGL.ShaderData.ProgramVertex")     \
  X(event, OpenGL_ShaderData_ProgramFragment, "OpenGL.ShaderData.ProgramFragment")
// clang-format on

TAV_DECLARE_NAMED_HANDLES(OPENGL_NAMED_HANDLES)

}  // namespace OpenGL
