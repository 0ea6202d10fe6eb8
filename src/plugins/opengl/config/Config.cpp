/*
 * Expands the member list of Config into its object scheme.
 */
#include "plugins/opengl/config/Config.h"

#include "base/SerialMembers.h"

namespace OpenGL {

TAV_DEFINE_OBJECT_SCHEME(Config, Root::Config, OPENGL_CONFIG_MEMBERS)

}  // namespace OpenGL
