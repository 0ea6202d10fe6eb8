#pragma once
// The records a shader resource is made of:
// - OpenGL.ShaderVariable: one active attribute or uniform of a linked
//   program (for an attribute its active index, for a uniform its location;
//   GL's array size; the element type and its component count);
// - OpenGL.ShaderData: the object of a shader resource, whose two events
//   hold the vertex and the fragment program as scripts;
// - OpenGL.ResourceShaderParametersMetadata: the metadata of a shader
//   permutation: the shader that made it and three define sets (the set it
//   is compiled with, the set it is found under, and a scratch set).
#include <cstdint>

#include "base/Abstract.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/resource/Instance.h"
#include "plugins/opengl/enum/OpenGLEnums.h"
#include "plugins/opengl/handles/OpenGLHandles.h"
#include "plugins/root/map/MapSymbol.h"

namespace OpenGL {

class Shader;

// Every field stored against its default and compared.
// clang-format off
#define OPENGL_SHADER_VARIABLE_MEMBERS(X, C)                                            \
  X(C, FIELD, Index, int32_t, 0, kept, field)                                           \
  X(C, FIELD, Name, String, , kept, field)                                              \
  X(C, FIELD, Size, int32_t, 0, kept, field)                                            \
  X(C, FIELD, Type, Enum_Type, Enum_Type::E_BYTE, kept, field)                          \
  X(C, FIELD, Components, int32_t, 0, kept, field)                                      \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ShaderVariable>>)
// clang-format on

struct ShaderVariable : TAV::RecordType<ShaderVariable> {
  TAV_DECLARE_MEMBERS(OPENGL_SHADER_VARIABLE_MEMBERS)
  TAV_FIELD_MOVES(ShaderVariable, OPENGL_SHADER_VARIABLE_MEMBERS)
  TAV_FIELD_EQUALITY(ShaderVariable, OPENGL_SHADER_VARIABLE_MEMBERS)
  bool operator!=(const ShaderVariable& other) const { return !(*this == other); }
  void Serialize(TAV::Serial* serial);
};

// The two programs as events: stored before the instance's name and tags,
// never compared; a copy shares the scripts until CopyEvents gives it
// clones of its own.
// clang-format off
#define OPENGL_SHADER_DATA_MEMBERS(X, C)                                           \
  X(C, EVENT, ProgramVertex, g_event_OpenGL_ShaderData_ProgramVertex)              \
  X(C, EVENT, ProgramFragment, g_event_OpenGL_ShaderData_ProgramFragment)          \
  X(C, BIND, _New, TAV::Constructor<&ShaderData::Func__New>)                       \
  X(C, BIND, _Clone, TAV::Clone<ShaderData>)
// clang-format on

class ShaderData : public TAV::ApiObject<ShaderData, Root::Instance> {
 public:
  TAV_DECLARE_MEMBERS(OPENGL_SHADER_DATA_MEMBERS)
  TAV_OBJECT_SCHEME(ShaderData, Root::Instance, OPENGL_SHADER_DATA_MEMBERS)
  bool operator!=(const ShaderData& other) const { return !(*this == other); }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
};

// The three sets are compared (the parent shader is not); ParentShader is
// never written, and read as the parent object while stored data is being
// parented. The maps go through the serialiser's map rule.
// clang-format off
#define OPENGL_SHADER_METADATA_MEMBERS(X, C)                                                   \
  X(C, FIELD, ParentShader, TAV::WeakPtr<Shader>, , parent, field)                             \
  X(C, FIELD, Defines, Root::MapSymbolVariant, , kept, field)                                  \
  X(C, FIELD, CopyDefines, Root::MapSymbolVariant, , kept, field)                              \
  X(C, FIELD, SearchDefines, Root::MapSymbolVariant, , kept, field)                            \
  X(C, BIND, _New, TAV::Constructor<&ResourceShaderParametersMetadata::Func__New>)             \
  X(C, BIND, _Clone, TAV::Clone<ResourceShaderParametersMetadata>)
// clang-format on

class ResourceShaderParametersMetadata : public TAV::ApiObject<ResourceShaderParametersMetadata> {
 public:
  TAV_DECLARE_MEMBERS(OPENGL_SHADER_METADATA_MEMBERS)
  TAV_OBJECT_SCHEME(ResourceShaderParametersMetadata, TAV::Abstract, OPENGL_SHADER_METADATA_MEMBERS)
  bool operator!=(const ResourceShaderParametersMetadata& other) const { return !(*this == other); }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
};

}  // namespace OpenGL
