// The binding source of the model classes: the records' member tables with
// their lent arrays, and the model format's with the format operations.
#include "bind/LuaFamilies.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/shader/Shader.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace OpenGL {

// A record's entries and its arrays' lent elements.
#define OPENGL_MODEL_RECORD_ENTRIES(K, name, LIST) \
  TAV_BINDING_ENTRIES(K, name, LIST) TAV_LENT_ARRAY_BINDING_ENTRIES(K, name, LIST)

std::span<const TAV::BindingEntry> ModelBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(ModelMaterial, "OpenGL.ModelMaterial", OPENGL_MODEL_MATERIAL_MEMBERS)
      TAV_BINDING_ENTRIES(ModelMeshVertex, "OpenGL.ModelMeshVertex", OPENGL_MODEL_MESH_VERTEX_MEMBERS)
      OPENGL_MODEL_RECORD_ENTRIES(ModelMesh, "OpenGL.ModelMesh", OPENGL_MODEL_MESH_MEMBERS)
      TAV_BINDING_ENTRIES(ModelAnimation, "OpenGL.ModelAnimation", OPENGL_MODEL_ANIMATION_MEMBERS)
      TAV_BINDING_ENTRIES(ModelNodeAnimationKeyVector3, "OpenGL.ModelNodeAnimationKeyVector3", OPENGL_MODEL_KEY3_MEMBERS)
      TAV_BINDING_ENTRIES(ModelNodeAnimationKeyVector4, "OpenGL.ModelNodeAnimationKeyVector4", OPENGL_MODEL_KEY4_MEMBERS)
      OPENGL_MODEL_RECORD_ENTRIES(ModelNodeAnimation, "OpenGL.ModelNodeAnimation", OPENGL_MODEL_NODE_ANIMATION_MEMBERS)
      OPENGL_MODEL_RECORD_ENTRIES(ModelNode, "OpenGL.ModelNode", OPENGL_MODEL_NODE_MEMBERS)
      ROOT_FORMAT_CLASS_AT(RFModel, "OpenGL.RFModel")
      OPENGL_MODEL_RECORD_ENTRIES(RFModel, "OpenGL.RFModel", OPENGL_RF_MODEL_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace OpenGL
