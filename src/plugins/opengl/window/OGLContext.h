#pragma once
// The GL drawing context of one render window: the drawable of its canvas's
// widget on the process's one GL context.

namespace OpenGL {

class OGLContext {
 public:
  OGLContext();
  // Releases what the window's context holds.
  ~OGLContext();
  OGLContext(const OGLContext&) = delete;
  OGLContext& operator=(const OGLContext&) = delete;
};

}  // namespace OpenGL
