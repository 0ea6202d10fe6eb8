#pragma once
// OpenGL.RFShader: the linked GLSL program of a shader resource. It reads
// no file of its own: it is made from the shader's internal format, whose
// shader data (its own or, for a permutation, the nearest ancestor's) holds
// the two stages as scripts. Each stage's GLSL text gets the permutation's
// defines, is compiled, and the two are linked; the program's active
// attributes and uniforms are recorded with their types, uniform arrays of
// up to 16 elements get one entry per element, and the locations of the
// fixed names the renderer feeds are looked up.
//
// A stage that does not compile is left out (Warning) and the link decides;
// a failed link deletes the program (Warning) and the import answers 0.
// Nothing of the program is stored, and a clone owns none (Handle 0,
// Expired), so both are imported again before use; an import starts from
// empty arrays and map, whatever the format held before.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/resource/Resource.h"
#include "plugins/opengl/shader/ShaderRecords.h"
#include "plugins/root/map/MapSymbol.h"

namespace OpenGL {

// The fixed names, L(X, C, property, GLSL name): the attributes, then the
// uniforms, in the order of their properties.
// clang-format off
#define OPENGL_SHADER_ATTRIBUTE_LOCATIONS(L, X, C)                                              \
  L(X, C, AttributePosition, "inPosition") L(X, C, AttributeUV0, "inUV0")                       \
  L(X, C, AttributeUV1, "inUV1") L(X, C, AttributeColor, "inColor")                             \
  L(X, C, AttributeSpecular, "inSpecular") L(X, C, AttributeNormal, "inNormal")                 \
  L(X, C, AttributeTangent, "inTangent") L(X, C, AttributeBitangent, "inBitangent")             \
  L(X, C, AttributeBoneID, "inBoneID") L(X, C, AttributeBoneWeight, "inBoneWeight")
#define OPENGL_SHADER_UNIFORM_LOCATIONS(L, X, C)                                                \
  L(X, C, UniformTextureDiffuse, "texDiffuse") L(X, C, UniformTextureNormal, "texNormal")       \
  L(X, C, UniformMatrixMVP, "inMVP") L(X, C, UniformMatrixMV, "inMV")                           \
  L(X, C, UniformMatrixNMV, "inNMV") L(X, C, UniformMatrixM, "inM")                             \
  L(X, C, UniformMatrixNV, "inNV") L(X, C, UniformUV0Offset, "inUV0Offset")                     \
  L(X, C, UniformUV0Scale, "inUV0Scale") L(X, C, UniformHitColor, "inHitColor")                 \
  L(X, C, UniformTintColor, "inTintColor") L(X, C, UniformTintSpecular, "inTintSpecular")       \
  L(X, C, UniformAmbient, "inAmbient") L(X, C, UniformMaterialAmbient, "matAmbient")            \
  L(X, C, UniformMaterialDiffuse, "matDiffuse") L(X, C, UniformMaterialSpecular, "matSpecular") \
  L(X, C, UniformMaterialEmissive, "matEmissive") L(X, C, UniformMaterialShininess, "matShininess") \
  L(X, C, UniformBones, "inBones")
#define OPENGL_SHADER_LOCATION_ROW(X, C, Name, glsl) X(C, FIELD, Name, int32_t, 0, state, field)

// Every row compared and none stored: the format stores nothing of its own.
#define OPENGL_RF_SHADER_MEMBERS(X, C)                                                   \
  X(C, FIELD, Handle, int32_t, 0, state, field)                                          \
  X(C, FIELD, Attributes, TAV::Array<ShaderVariable>, , state, field)                    \
  X(C, ARRAY, Attributes, ShaderVariable, member, TAV::kUnlinked)                        \
  X(C, FIELD, Uniforms, TAV::Array<ShaderVariable>, , state, field)                      \
  X(C, ARRAY, Uniforms, ShaderVariable, member, TAV::kUnlinked)                          \
  X(C, FIELD, UniformMap, Root::MapSymbolInt, , state, none)                             \
  OPENGL_SHADER_ATTRIBUTE_LOCATIONS(OPENGL_SHADER_LOCATION_ROW, X, C)                    \
  OPENGL_SHADER_UNIFORM_LOCATIONS(OPENGL_SHADER_LOCATION_ROW, X, C)                      \
  X(C, BIND, _New, TAV::Constructor<&RFShader::Func__New>)
// clang-format on

class RFShader : public TAV::ApiObject<RFShader, Root::ResourceFormat> {
 public:
  TAV_DECLARE_MEMBERS(OPENGL_RF_SHADER_MEMBERS)
  TAV_OBJECT_SCHEME(RFShader, Root::ResourceFormat, OPENGL_RF_SHADER_MEMBERS)
  bool operator!=(const RFShader& other) const { return !(*this == other); }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone's step: no program, and Expired, so that it is imported anew.
  void CopyConstructor(const RFShader& source);

  String Func_FileFilters() override;
  // From the internal format or file names, for a shader resource.
  bool Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) override;
  bool Func_CanExport(const TAV::StrongPtr<Root::APINode>&) override { return false; }
  // Builds the program from the internal format (1); 0 for any other source
  // and for a program that does not link.
  int Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) override;
  int Func_Export(TAV::StrongPtr<Root::ResourceFormat>) override { return 0; }
  // Deletes the program while a render window keeps a GL context; Handle
  // becomes 0 in every case.
  void Func_Terminate() override;

  // The stage text with the permutation's defines: after the first line
  // (the version line) a "#define NAME" line for each true bool define; in
  // the rest every other define's name replaced by its value's text (maps
  // and arrays ignored). A text without a line feed is all rest.
  static String ApplyDefines(const ResourceShaderParametersMetadata* metadata, const String& text);
  // "NAME=value" for each define in the map's order, joined by commas.
  static String PermutationKey(const ResourceShaderParametersMetadata* metadata);
  // The compiled shader's name; 0 for an empty source and for a stage that
  // does not compile (Warning with the key and GL's trimmed log).
  static int32_t CompileStage(const String& key, const String& source, Enum_ShaderType stage, const char* stageName);
  // Type and Components from GL's type; another type is one BYTE (Error).
  static void SetVariableType(ShaderVariable& variable, uint32_t glType);
};

}  // namespace OpenGL
