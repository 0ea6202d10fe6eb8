// The name tables of the OpenGL namespace's enumerations, made while the
// process starts and only read afterwards.
#include "plugins/opengl/enum/OpenGLEnums.h"

#include "base/Array.h"

namespace OpenGL {

#define OPENGL_ENUM_NAMES(Type, LIST) TAV_ENUM_NAMES(Type, LIST);
OPENGL_GL_ENUMS(OPENGL_ENUM_NAMES)
#undef OPENGL_ENUM_NAMES
TAV_ENUM_NAMES(VRSystem, OPENGL_VR_SYSTEM_NAMES);

}  // namespace OpenGL
