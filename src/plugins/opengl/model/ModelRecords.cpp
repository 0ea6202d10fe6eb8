/*
 * Builds vertices from the various constructor forms, expands the record tables into member and
 * serialiser definitions, and recomputes a mesh's derived index figures. The constructors taking
 * loose floats delegate to the vector forms, so the field writes and colour choices sit in three
 * constructors.
 */
#include "plugins/opengl/model/ModelRecords.h"

#include <algorithm>

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/value/Color.h"

namespace OpenGL {

ModelMeshVertex::ModelMeshVertex(const Root::Vector3& position, const Root::Vector3& normal,
                                 const Root::Vector3& tangent, const Root::Vector3& binormal,
                                 const Root::Vector2& texture) {
  Set_Position(position);
  Set_Normal(normal);
  Set_Tangent(tangent);
  Set_Binormal(binormal);
  Set_Texture0(texture);
  SetColoursOfPlainVertex();
}

ModelMeshVertex::ModelMeshVertex(float x, float y, float z, float nx, float ny, float nz, float tx, float ty, float tz,
                                 float bx, float by, float bz, float u, float v)
    : ModelMeshVertex(Root::Vector3(x, y, z), Root::Vector3(nx, ny, nz), Root::Vector3(tx, ty, tz),
                      Root::Vector3(bx, by, bz), Root::Vector2(u, v)) {}

// Normal, tangent and binormal keep their zero defaults here; the colours are the caller's.
ModelMeshVertex::ModelMeshVertex(const Root::Vector3& position, const Root::ColorHDR& color,
                                 const Root::ColorHDR& specular, const Root::Vector2& texture)
    : m_Color(color), m_Specular(specular) {
  Set_Position(position);
  Set_Texture0(texture);
}

ModelMeshVertex::ModelMeshVertex(float x, float y, float z, const Root::ColorHDR& color, const Root::ColorHDR& specular,
                                 float u, float v)
    : ModelMeshVertex(Root::Vector3(x, y, z), color, specular, Root::Vector2(u, v)) {}

ModelMeshVertex::ModelMeshVertex(const Root::Vector3& position, const Root::Vector2& texture) {
  Set_Position(position);
  Set_Texture0(texture);
  SetColoursOfPlainVertex();
}

ModelMeshVertex::ModelMeshVertex(float x, float y, float z, float u, float v)
    : ModelMeshVertex(Root::Vector3(x, y, z), Root::Vector2(u, v)) {}

void ModelMeshVertex::SetColoursOfPlainVertex() {
  // These differ from the field defaults: the table gives a specular alpha of 1, this gives 0.
  m_Color = Root::ColorHDR(Root::Color(255, 255, 255, 255));
  m_Specular = Root::ColorHDR(Root::Color(0, 0, 0, 0));
}

// The three records whose tables have ARRAY rows get member definitions; all seven need a
// serialiser line, because OPENGL_MODEL_RECORD merely declares Serialize.
TAV_DEFINE_MEMBERS(ModelMesh, OPENGL_MODEL_MESH_MEMBERS)
TAV_DEFINE_MEMBERS(ModelNodeAnimation, OPENGL_MODEL_NODE_ANIMATION_MEMBERS)
TAV_DEFINE_MEMBERS(ModelNode, OPENGL_MODEL_NODE_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(ModelMesh, OPENGL_MODEL_MESH_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(ModelMaterial, OPENGL_MODEL_MATERIAL_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(ModelAnimation, OPENGL_MODEL_ANIMATION_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(ModelNodeAnimationKeyVector3, OPENGL_MODEL_KEY3_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(ModelNodeAnimationKeyVector4, OPENGL_MODEL_KEY4_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(ModelNodeAnimation, OPENGL_MODEL_NODE_ANIMATION_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(ModelNode, OPENGL_MODEL_NODE_MEMBERS)

void ModelMesh::Func_UpdateMetrics() {
  // An existing index list is kept, even if vertices were added since. Six vertices without
  // indices give 0 to 5 and two faces.
  if (m_Indices.empty())
    for (int i = 0; i < m_Vertices.size(); ++i) m_Indices.push_back(static_cast<int16_t>(i));
  m_MinIndex = 0;
  m_MaxIndex = 0;
  // Starting from 0, negative values cannot raise the maximum, and an empty mesh ends with 0.
  // Indices 5, 6, 7 give a MaxIndex of 7, while MinIndex stays 0.
  for (int16_t index : m_Indices) m_MaxIndex = std::max(m_MaxIndex, index);
  // The division drops a remainder: seven indices count as two faces.
  m_Faces = static_cast<int32_t>(m_Indices.size() / 3);
}

}  // namespace OpenGL
