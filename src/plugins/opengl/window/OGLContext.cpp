#include "plugins/opengl/window/OGLContext.h"

namespace OpenGL {

OGLContext::OGLContext() = default;

OGLContext::~OGLContext() = default;

}  // namespace OpenGL
