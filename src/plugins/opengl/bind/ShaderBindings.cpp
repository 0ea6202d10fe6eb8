// The binding source of the shader classes: the records' member tables, the
// shader's with the resource member set and the object resources' virtual
// operations under its class node, and the program format's with the format
// operations and its lent arrays.
#include "bind/LuaFamilies.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/shader/Shader.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace OpenGL {

std::span<const TAV::BindingEntry> ShaderBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(ShaderData, "OpenGL.ShaderData", OPENGL_SHADER_DATA_MEMBERS)
      TAV_BINDING_ENTRIES(ResourceShaderParametersMetadata, "OpenGL.ResourceShaderParametersMetadata",
                          OPENGL_SHADER_METADATA_MEMBERS)
      TAV_BINDING_ENTRIES(Shader, "OpenGL.Shader", OPENGL_SHADER_MEMBERS)
      ROOT_RESOURCE_MEMBER_SET_AT(Shader, "OpenGL.Shader")
      ROOT_OBJECT_RESOURCE_VIRTUAL_SET_AT(Shader, "OpenGL.Shader")
      TAV_BINDING_ENTRIES(ShaderVariable, "OpenGL.ShaderVariable", OPENGL_SHADER_VARIABLE_MEMBERS)
      ROOT_FORMAT_CLASS_AT(RFShader, "OpenGL.RFShader")
      TAV_BINDING_ENTRIES(RFShader, "OpenGL.RFShader", OPENGL_RF_SHADER_MEMBERS)
      TAV_LENT_ARRAY_BINDING_ENTRIES(RFShader, "OpenGL.RFShader", OPENGL_RF_SHADER_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace OpenGL
