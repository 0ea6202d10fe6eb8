#pragma once
// OpenGL.Config: the OpenGL plug-in's configuration in the project. Its one
// member says which VR back-ends render-window creation may start; a new
// configuration (and a stored one without the member) allows both.
#include "bind/ObjectFieldRule.h"
#include "plugins/opengl/enum/OpenGLEnums.h"
#include "plugins/root/config/Config.h"

namespace OpenGL {

// VRSupport is stored by the names of its set flags ("OpenXR,OpenVR").
#define OPENGL_CONFIG_MEMBERS(X, C)                                                            \
  X(C, FIELD, VRSupport, Enum_VRSystem, Enum_VRSystem::E_OpenXR | Enum_VRSystem::E_OpenVR, kept, \
    field)                                                                                     \
  X(C, BIND, _New, TAV::Constructor<&Config::Func__New>)                                       \
  X(C, BIND, _Clone, TAV::Clone<Config>)

class Config : public TAV::ApiObject<Config, Root::Config> {
 public:
  TAV_DECLARE_MEMBERS(OPENGL_CONFIG_MEMBERS)
  TAV_OBJECT_SCHEME(Config, Root::Config, OPENGL_CONFIG_MEMBERS)
  bool operator!=(const Config& other) const { return !(*this == other); }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
};

}  // namespace OpenGL
