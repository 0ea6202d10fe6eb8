/*
 * Expands the header's member lists into the definitions behind three record types.
 * ShaderVariable, a plain record, gets a field serialiser; the two object classes get an object
 * scheme that names their base class.
 */
#include "plugins/opengl/shader/ShaderRecords.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/opengl/shader/Shader.h"

namespace OpenGL {

TAV_DEFINE_MEMBERS(ShaderVariable, OPENGL_SHADER_VARIABLE_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(ShaderVariable, OPENGL_SHADER_VARIABLE_MEMBERS)

TAV_DEFINE_MEMBERS(ShaderData, OPENGL_SHADER_DATA_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(ShaderData, Root::Instance, OPENGL_SHADER_DATA_MEMBERS)

TAV_DEFINE_MEMBERS(ResourceShaderParametersMetadata, OPENGL_SHADER_METADATA_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(ResourceShaderParametersMetadata, TAV::Abstract, OPENGL_SHADER_METADATA_MEMBERS)

}  // namespace OpenGL
