// The binding source of OpenGL.RFTexture: the format operations under its
// own class node, its clone and its member table.
#include "bind/LuaFamilies.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace OpenGL {

std::span<const TAV::BindingEntry> RFTextureBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      ROOT_FORMAT_CLASS_AT(RFTexture, "OpenGL.RFTexture")
      TAV_BINDING_ENTRIES(RFTexture, "OpenGL.RFTexture", OPENGL_RF_TEXTURE_MEMBERS)});
  return kEntries;
}

}  // namespace OpenGL
