/*
 * Describes the data of a model as row tables that are expanded into fields, equality,
 * serialisation and script bindings. One table therefore drives several things at once: adding,
 * moving or retyping a row changes the memory layout as well as what is compared and stored. For
 * the vertex and the two key records that layout is fixed from outside, by the GPU and by the
 * importer, and static assertions guard it. Meshes hold vertices and indices, while nodes form a
 * tree by value and carry the key tracks, apart from the clips that hold the timing.
 */
#pragma once
// The records a model format is made of: the GPU vertex, meshes, materials,
// animation clips, the two key records (laid out as the importer's keys, so
// key arrays are copied as they are) and the node tree. Plain values: copies
// are deep, equality is member-wise in row order.
#include <cstddef>
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/value/Color.h"
#include "model/value/ValueType.h"
#include "model/value/Vector.h"
#include "plugins/root/map/MapSymbol.h"
#include "plugins/root/value/Matrix.h"

namespace OpenGL {

// A declaration is enough here, because the material holds just a weak pointer to its shader.
class Shader;

// clang-format off
#define OPENGL_MODEL_MESH_VERTEX_MEMBERS(ROW, C)                                   \
  ROW(C, FIELD, X, float, 0.f, kept, field)                                        \
  ROW(C, FIELD, Y, float, 0.f, kept, field)                                        \
  ROW(C, FIELD, Z, float, 0.f, kept, field)                                        \
  ROW(C, FIELD, Color, Root::ColorHDR, (1.f, 1.f, 1.f, 1.f), kept, field)          \
  ROW(C, FIELD, Specular, Root::ColorHDR, (0.f, 0.f, 0.f, 1.f), kept, field)       \
  ROW(C, FIELD, NX, float, 0.f, kept, field)                                       \
  ROW(C, FIELD, NY, float, 0.f, kept, field)                                       \
  ROW(C, FIELD, NZ, float, 0.f, kept, field)                                       \
  ROW(C, FIELD, TX, float, 0.f, kept, field)                                       \
  ROW(C, FIELD, TY, float, 0.f, kept, field)                                       \
  ROW(C, FIELD, TZ, float, 0.f, kept, field)                                       \
  ROW(C, FIELD, BX, float, 0.f, kept, field)                                       \
  ROW(C, FIELD, BY, float, 0.f, kept, field)                                       \
  ROW(C, FIELD, BZ, float, 0.f, kept, field)                                       \
  ROW(C, FIELD, TU0, float, 0.f, kept, field)                                      \
  ROW(C, FIELD, TV0, float, 0.f, kept, field)                                      \
  ROW(C, PROPERTY, Position, accessors)                                            \
  ROW(C, PROPERTY, Normal, accessors)                                              \
  ROW(C, PROPERTY, Tangent, accessors)                                             \
  ROW(C, PROPERTY, Binormal, accessors)                                            \
  ROW(C, PROPERTY, Texture0, accessors)                                          \
  ROW(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ModelMeshVertex>>) \
  ROW(C, BIND, _New2, (TAV::Constructor<ModelMeshVertex::Func__New2, TAV::Literal{"{0, 0, 0}"},               \
                                        TAV::Literal{"{0, 0, 0}"}, TAV::Literal{"{0, 0}"}>))                  \
  ROW(C, BIND, _New3, (TAV::Constructor<ModelMeshVertex::Func__New3, 0, 0, 0, 0, 0, 0, 0, 0>))                \
  ROW(C, BIND, _New4, (TAV::Constructor<ModelMeshVertex::Func__New4, TAV::Literal{"{1, 1, 1, 1}"},            \
                                        TAV::Literal{"{0, 0, 0, 1}"}, TAV::Literal{"{0, 0}"}>))               \
  ROW(C, BIND, _New5, (TAV::Constructor<ModelMeshVertex::Func__New5, TAV::Literal{"{1, 1, 1, 1}"},            \
                                        TAV::Literal{"{0, 0, 0, 1}"}, 0, 0>))                                 \
  ROW(C, BIND, _New6, TAV::Constructor<ModelMeshVertex::Func__New6>)                                          \
  ROW(C, BIND, _New7, TAV::Constructor<ModelMeshVertex::Func__New7>)
// clang-format on

// The vertex as the GPU reads it: 88 bytes, stride and offsets pinned below.
// Every constructor with arguments but without colours gives opaque white
// and a transparent black specular colour.
class ModelMeshVertex : public TAV::ValueType<ModelMeshVertex> {
 public:
  // The FIELD rows become the stored members in table order, so their order is the byte order the
  // GPU sees. The PROPERTY rows add no storage; they name the accessor pairs below, which read and
  // write those same floats. Sixteen fields, two of them colours of four floats, make 22 floats or
  // 88 bytes.
  TAV_VALUE_MEMBERS(OPENGL_MODEL_MESH_VERTEX_MEMBERS)

  ModelMeshVertex() = default;
  // _New2: position, normal, tangent, binormal, texture.
  ModelMeshVertex(const Root::Vector3& position, const Root::Vector3& normal, const Root::Vector3& tangent,
                  const Root::Vector3& binormal, const Root::Vector2& texture);
  // _New3: the fourteen floats X..Z, NX..NZ, TX..TZ, BX..BZ, TU0, TV0.
  ModelMeshVertex(float x, float y, float z, float nx, float ny, float nz, float tx, float ty, float tz, float bx,
                  float by, float bz, float u, float v);
  // _New4 and _New5: position, colours, texture.
  ModelMeshVertex(const Root::Vector3& position, const Root::ColorHDR& color, const Root::ColorHDR& specular,
                  const Root::Vector2& texture);
  // The argument order follows the vector form: position, colour, specular, then u and v. Normal,
  // tangent and binormal are not parameters and stay zero, so lighting data has to be set
  // afterwards where it is needed.
  ModelMeshVertex(float x, float y, float z, const Root::ColorHDR& color, const Root::ColorHDR& specular, float u,
                  float v);
  // _New6 and _New7: position and texture.
  ModelMeshVertex(const Root::Vector3& position, const Root::Vector2& texture);
  // Goes through the vector form above, and so ends with the same white and transparent black
  // colours.
  ModelMeshVertex(float x, float y, float z, float u, float v);
  using V3 = const Root::Vector3&;
  using V2 = const Root::Vector2&;
  using Hdr = const Root::ColorHDR&;
  // Each of these constants names one constructor by spelling out its parameter types, so that the
  // BIND rows of the table can take it as a template argument. A constructor whose signature
  // changes needs its constant changed too, and the default values in its row as well.
  static constexpr auto Func__New2 = &TAV::NewWith<ModelMeshVertex, V3, V3, V3, V3, V2>;
  // The _New3 row lists eight zeros, as many as the floats that follow the normal: three for the
  // tangent, three for the binormal and two for the texture. Position and normal have no default
  // there.
  static constexpr auto Func__New3 = &TAV::NewWith<ModelMeshVertex, float, float, float, float, float, float, float,
                                                   float, float, float, float, float, float, float>;
  // The defaults in the rows of _New4 and _New5 give a specular alpha of 1, as the field default
  // does, and not the 0 of the forms without colours.
  static constexpr auto Func__New4 = &TAV::NewWith<ModelMeshVertex, V3, Hdr, Hdr, V2>;
  static constexpr auto Func__New5 = &TAV::NewWith<ModelMeshVertex, float, float, float, Hdr, Hdr, float, float>;
  static constexpr auto Func__New6 = &TAV::NewWith<ModelMeshVertex, V3, V2>;
  static constexpr auto Func__New7 = &TAV::NewWith<ModelMeshVertex, float, float, float, float, float>;

  // The result is a new vector made from three floats. Changing it leaves the vertex as it was; a
  // changed position has to be written back with Set_Position. The other getters work the same
  // way.
  Root::Vector3 Get_Position() const { return Root::Vector3(m_X, m_Y, m_Z); }
  void Set_Position(const Root::Vector3& v) { m_X = v.m_X, m_Y = v.m_Y, m_Z = v.m_Z; }
  Root::Vector3 Get_Normal() const { return Root::Vector3(m_NX, m_NY, m_NZ); }
  // The vector is stored as given, without normalising it; the tangent and binormal setters do the
  // same. A caller that needs unit length must provide it.
  void Set_Normal(const Root::Vector3& v) { m_NX = v.m_X, m_NY = v.m_Y, m_NZ = v.m_Z; }
  Root::Vector3 Get_Tangent() const { return Root::Vector3(m_TX, m_TY, m_TZ); }
  void Set_Tangent(const Root::Vector3& v) { m_TX = v.m_X, m_TY = v.m_Y, m_TZ = v.m_Z; }
  Root::Vector3 Get_Binormal() const { return Root::Vector3(m_BX, m_BY, m_BZ); }
  void Set_Binormal(const Root::Vector3& v) { m_BX = v.m_X, m_BY = v.m_Y, m_BZ = v.m_Z; }
  Root::Vector2 Get_Texture0() const { return Root::Vector2(m_TU0, m_TV0); }
  // The vector's X becomes U and its Y becomes V, with no flip of the vertical axis.
  void Set_Texture0(const Root::Vector2& v) { m_TU0 = v.m_X, m_TV0 = v.m_Y; }

  // The stored fields; for a processor also the five computed properties.
  template <class Serial> void Serialize(Serial* serial) {
    TAV::ValueType<ModelMeshVertex>::Serialize(serial);
    // These repeat data the stored fields already hold, in vector form. The five lines mirror the
    // five PROPERTY rows of the table, so a property added there needs a line here to be seen by a
    // processor.
    TAV_COMPUTED_PROPERTY(ModelMeshVertex, Position)
    TAV_COMPUTED_PROPERTY(ModelMeshVertex, Normal)
    TAV_COMPUTED_PROPERTY(ModelMeshVertex, Tangent)
    TAV_COMPUTED_PROPERTY(ModelMeshVertex, Binormal)
    TAV_COMPUTED_PROPERTY(ModelMeshVertex, Texture0)
  }

 private:
  // Called by the two vector constructors that take no colours, and reached from their float forms
  // by delegation. The default constructor does not call it, so a default vertex has an opaque
  // black specular colour, with alpha 1, where a plain one has alpha 0.
  void SetColoursOfPlainVertex();
};
TAV_VALUE_LAYOUT(ModelMeshVertex, OPENGL_MODEL_MESH_VERTEX_MEMBERS);
// The offsets follow from the rows: position takes 12 bytes, each colour 16 (12 to 28, 28 to 44),
// normal, tangent and binormal 12 each (56, 68, 80), and the texture pair 8, ending at 88. The
// check also requires the base class to add no bytes before X. Moving a row or adding a field
// stops the build here; the GPU's vertex description would have to change with it.
static_assert(sizeof(ModelMeshVertex) == 88 && offsetof(ModelMeshVertex, m_X) == 0 &&
                  offsetof(ModelMeshVertex, m_Color) == 12 && offsetof(ModelMeshVertex, m_Specular) == 28 &&
                  offsetof(ModelMeshVertex, m_NX) == 44 && offsetof(ModelMeshVertex, m_TX) == 56 &&
                  offsetof(ModelMeshVertex, m_BX) == 68 && offsetof(ModelMeshVertex, m_TU0) == 80,
              "the GPU reads the vertex at these offsets with a stride of 88 bytes");

// The record members of a plain structure: the table's fields, copies,
// equality in row order, and the serialiser's field rule.
#define OPENGL_MODEL_RECORD(K, LIST)                                  \
  TAV_DECLARE_MEMBERS(LIST)                                           \
  TAV_FIELD_MOVES(K, LIST)                                            \
  TAV_FIELD_EQUALITY(K, LIST)                                         \
  bool operator!=(const K& other) const { return !(*this == other); } \
  void Serialize(TAV::Serial* serial);

// clang-format off
#define OPENGL_MODEL_MESH_MEMBERS(X, C)                                          \
  X(C, FIELD, MaterialIndex, int32_t, 0, kept, field)                            \
  X(C, FIELD, Vertices, TAV::Array<ModelMeshVertex>, , kept, field)              \
  X(C, FIELD, BoneIDs, TAV::Array<float>, , kept, field)                         \
  X(C, FIELD, BoneWeights, TAV::Array<float>, , kept, field)                     \
  X(C, FIELD, BoneIndices, TAV::Array<int32_t>, , kept, field)                   \
  X(C, FIELD, Indices, TAV::Array<int16_t>, , kept, field)                       \
  X(C, FIELD, Faces, int32_t, 0, kept, field)                                    \
  X(C, FIELD, MinIndex, int16_t, 0, kept, field)                                 \
  X(C, FIELD, MaxIndex, int16_t, 0, kept, field)                                 \
  X(C, ARRAY, Vertices, ModelMeshVertex, member, TAV::kUnlinked)                 \
  X(C, ARRAY, BoneIDs, float, member, TAV::kUnlinked)                            \
  X(C, ARRAY, BoneWeights, float, member, TAV::kUnlinked)                        \
  X(C, ARRAY, BoneIndices, int32_t, member, TAV::kUnlinked)                      \
  X(C, ARRAY, Indices, int16_t, member, TAV::kUnlinked)                          \
  X(C, BIND, UpdateMetrics, TAV::Function<&ModelMesh::Func_UpdateMetrics>)       \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ModelMesh>>)
// clang-format on

// One triangle list; BoneIDs and BoneWeights hold four entries per vertex
// for a skinned mesh and none for a static one.
struct ModelMesh : TAV::RecordType<ModelMesh> {
  // Faces, MinIndex and MaxIndex are stored values and do not follow edits of Indices by
  // themselves; they are stale until Func_UpdateMetrics runs. Indices are signed 16-bit, so the
  // highest vertex they can name is 32767, which is why imports split meshes at 32768 vertices. A
  // skinned mesh of 100 vertices has 400 entries in BoneIDs and 400 in BoneWeights, so adding or
  // removing a vertex means changing both by four.
  OPENGL_MODEL_RECORD(ModelMesh, OPENGL_MODEL_MESH_MEMBERS)
  // After a script's edits: Indices 0 .. n-1 when empty, MinIndex 0,
  // MaxIndex the largest (as signed 16-bit), Faces a third of the indices.
  void Func_UpdateMetrics();
};

// clang-format off
#define OPENGL_MODEL_MATERIAL_MEMBERS(X, C)                                             \
  X(C, FIELD, Shader, TAV::WeakPtr<Shader>, , state, field)                              \
  X(C, FIELD, Uniforms, Root::MapSymbolVariant, , kept, field)                          \
  X(C, FIELD, TextureDiffuse, TAV::StrongPtr<Root::Image>, , state, field)              \
  X(C, FIELD, TextureDiffuseOffset, Root::Vector2, , kept, field)                       \
  X(C, FIELD, TextureDiffuseScale, Root::Vector2, (1.f, 1.f), kept, field)              \
  X(C, FIELD, TextureNormal, TAV::StrongPtr<Root::Image>, , state, field)               \
  X(C, FIELD, Ambient, Root::ColorHDR, (1.f, 1.f, 1.f, 1.f), kept, field)               \
  X(C, FIELD, Diffuse, Root::ColorHDR, (1.f, 1.f, 1.f, 1.f), kept, field)               \
  X(C, FIELD, Specular, Root::ColorHDR, (0.f, 0.f, 0.f, 1.f), kept, field)              \
  X(C, FIELD, Emissive, Root::ColorHDR, (0.f, 0.f, 0.f, 1.f), kept, field)              \
  X(C, FIELD, Power, float, 0.f, kept, field)                                           \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ModelMaterial>>)
// clang-format on

struct ModelMaterial : TAV::RecordType<ModelMaterial> {
  // The shader is held weakly: the material does not keep it alive, and users must be ready for it
  // to be gone. The two images are held strongly and live at least as long as the material, but
  // either pointer may be empty. A new material is white in ambient and diffuse, opaque black in
  // specular and emissive, and has a texture scale of 1 by 1, so an untouched scale leaves texture
  // coordinates as they are.
  OPENGL_MODEL_RECORD(ModelMaterial, OPENGL_MODEL_MATERIAL_MEMBERS)
};

// Both values start at 0. Code that divides by them or wraps a time at the duration has to allow
// for a clip that was never filled in.
#define OPENGL_MODEL_ANIMATION_MEMBERS(X, C)       \
  X(C, FIELD, Duration, double, 0.0, kept, field)  \
  X(C, FIELD, Frequency, double, 0.0, kept, field) \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ModelAnimation>>)

// Holds the timing of a clip and no keys; the key tracks sit in the Animations of each ModelNode.
struct ModelAnimation : TAV::RecordType<ModelAnimation> {
  OPENGL_MODEL_RECORD(ModelAnimation, OPENGL_MODEL_ANIMATION_MEMBERS)
};

// Time has to stay the first row: the eight bytes of the double put Value at offset 8, where the
// importer's key has it.
#define OPENGL_MODEL_KEY3_MEMBERS(X, C)            \
  X(C, FIELD, Time, double, 0.0, kept, field)      \
  X(C, FIELD, Value, Root::Vector3, , kept, field) \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ModelNodeAnimationKeyVector3>>)
#define OPENGL_MODEL_KEY4_MEMBERS(X, C)            \
  X(C, FIELD, Time, double, 0.0, kept, field)      \
  X(C, FIELD, Value, Root::Vector4, , kept, field) \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ModelNodeAnimationKeyVector4>>)

// The importer's key layouts: a double time, then the value (a quaternion
// stored x, y, z, w).
struct ModelNodeAnimationKeyVector3 : TAV::RecordType<ModelNodeAnimationKeyVector3> {
  OPENGL_MODEL_RECORD(ModelNodeAnimationKeyVector3, OPENGL_MODEL_KEY3_MEMBERS)
};
// A type of its own although it differs from the other key just in its value: the key type selects
// the SampleKeys overload, and with it Slerp for orientations where the vector keys use Lerp.
struct ModelNodeAnimationKeyVector4 : TAV::RecordType<ModelNodeAnimationKeyVector4> {
  OPENGL_MODEL_RECORD(ModelNodeAnimationKeyVector4, OPENGL_MODEL_KEY4_MEMBERS)
};
// The fields need 8 + 12 = 20 bytes, and the alignment of the double rounds that up to 24. The
// last four bytes are padding, yet they count in the stride when a key array is copied as a block.
// Equality compares fields, so what the padding holds does not matter.
static_assert(sizeof(ModelNodeAnimationKeyVector3) == 24 && offsetof(ModelNodeAnimationKeyVector3, m_Value) == 8,
              "a position or scaling key is the importer's vector key");
// Here 8 + 16 bytes fill the 24 exactly, without padding.
static_assert(sizeof(ModelNodeAnimationKeyVector4) == 24 && offsetof(ModelNodeAnimationKeyVector4, m_Value) == 8,
              "a rotation key is the importer's quaternion key");

// clang-format off
#define OPENGL_MODEL_NODE_ANIMATION_MEMBERS(X, C)                                               \
  X(C, FIELD, KeysPosition, TAV::Array<ModelNodeAnimationKeyVector3>, , kept, field)            \
  X(C, FIELD, KeysScale, TAV::Array<ModelNodeAnimationKeyVector3>, , kept, field)               \
  X(C, FIELD, KeysOrientation, TAV::Array<ModelNodeAnimationKeyVector4>, , kept, field)         \
  X(C, ARRAY, KeysPosition, ModelNodeAnimationKeyVector3, member, TAV::kUnlinked)               \
  X(C, ARRAY, KeysScale, ModelNodeAnimationKeyVector3, member, TAV::kUnlinked)                  \
  X(C, ARRAY, KeysOrientation, ModelNodeAnimationKeyVector4, member, TAV::kUnlinked)            \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ModelNodeAnimation>>)
// clang-format on

struct ModelNodeAnimation : TAV::RecordType<ModelNodeAnimation> {
  // The three tracks are independent: each may have its own number of keys and its own times, and
  // an empty one makes SampleKeys return its fallback. Positions and scales share one key type, so
  // the compiler will not notice if the two are swapped.
  OPENGL_MODEL_RECORD(ModelNodeAnimation, OPENGL_MODEL_NODE_ANIMATION_MEMBERS)
};

// The Nodes row makes an array of the type that contains it, so the array's element type is still
// incomplete where the field is declared.
struct ModelNode;
// clang-format off
#define OPENGL_MODEL_NODE_MEMBERS(X, C)                                                  \
  X(C, FIELD, MeshIndices, TAV::Array<int32_t>, , kept, field)                           \
  X(C, FIELD, Nodes, TAV::Array<ModelNode>, , kept, field)                               \
  X(C, FIELD, Animations, TAV::Array<ModelNodeAnimation>, , kept, field)                 \
  X(C, FIELD, TransformationLocal, Root::Matrix4x4, , kept, field)                       \
  X(C, FIELD, TransformationGlobal, Root::Matrix4x4, , kept, field)                      \
  X(C, FIELD, TransformationGlobalInverted, Root::Matrix4x4, , kept, field)              \
  X(C, FIELD, Bone, int32_t, -1, kept, field)                                          \
  X(C, ARRAY, MeshIndices, int32_t, member, TAV::kUnlinked)                            \
  X(C, ARRAY, Nodes, ModelNode, member, TAV::kUnlinked)                                \
  X(C, ARRAY, Animations, ModelNodeAnimation, member, TAV::kUnlinked)                  \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ModelNode>>)
// clang-format on

struct ModelNode : TAV::RecordType<ModelNode> {
  // Children are held by value, so copying a node copies its whole subtree, and comparing two
  // nodes may walk both trees down; take references when visiting. A node has no link to its
  // parent, so anything derived from the parent, such as the global transform, must be handed down
  // from the root. Bone starts at -1, which is no valid index, and has to be tested before it is
  // used as one.
  OPENGL_MODEL_RECORD(ModelNode, OPENGL_MODEL_NODE_MEMBERS)
};

}  // namespace OpenGL
