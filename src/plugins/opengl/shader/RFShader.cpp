/*
 * Turns a shader resource's two stage scripts into a linked GL program and records what the
 * program exposes. The import finds the script data, transcribes both stages to GLSL, injects the
 * permutation's defines if the shader has a parent, then compiles and links. Only after a
 * successful link does it touch the format's members, so a failed import leaves the earlier state
 * as it was. Uniforms are then reachable in two ways: by name through the map into the uniform
 * array, and by the fixed location properties. Termination gives the program back through the
 * renderer link.
 */
#include "plugins/opengl/shader/RFShader.h"

#include <algorithm>
#include <string>

#include "base/Log.h"
#include "base/NumberText.h"
#include "base/SerialMembers.h"
#include "engine/API.h"
#include "engine/compiler/Transcribe.h"
#include "engine/lua/ScriptContext.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/text/Text.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/gl/RendererLink.h"
#include "plugins/opengl/shader/Shader.h"

namespace OpenGL {

TAV_DEFINE_MEMBERS(RFShader, OPENGL_RF_SHADER_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(RFShader, Root::ResourceFormat, OPENGL_RF_SHADER_MEMBERS)

namespace {

namespace gl = platform::gl;
using gl::gGL;

// An array uniform of more elements keeps its first entry alone.
constexpr int32_t kMaxExpandedElements = 16;

// Pairs a type token as GL reports it with the element type and element count recorded for a
// variable; 0x8B52, for instance, is stored as four FLOATs.
struct ShaderTypeRow {
  uint32_t gl;
  Enum_Type type;
  int32_t components;
};
// Searched from the top by SetVariableType. A shader that uses a variable type not listed here
// still links, but the variable is logged and recorded as a single BYTE, so a new type needs a
// row.
constexpr ShaderTypeRow kShaderTypes[] = {
    {0x1400, Enum_Type::E_BYTE, 1},
    {0x1401, Enum_Type::E_UNSIGNED_BYTE, 1},
    {0x1402, Enum_Type::E_SHORT, 1},
    {0x1403, Enum_Type::E_UNSIGNED_SHORT, 1},
    {0x1404, Enum_Type::E_INT, 1},
    {0x1405, Enum_Type::E_UNSIGNED_INT, 1},
    {0x1406, Enum_Type::E_FLOAT, 1},
    {0x140C, Enum_Type::E_FIXED, 1},
    {0x8033, Enum_Type::E_UNSIGNED_SHORT_4_4_4_4, 1},
    {0x8034, Enum_Type::E_UNSIGNED_SHORT_5_5_5_1, 1},
    {0x8363, Enum_Type::E_UNSIGNED_SHORT_5_6_5, 1},
    {0x8B50, Enum_Type::E_FLOAT, 2},
    {0x8B51, Enum_Type::E_FLOAT, 3},
    {0x8B52, Enum_Type::E_FLOAT, 4},
    {0x8B5C, Enum_Type::E_FLOAT, 16},
    {0x8B5E, Enum_Type::E_INT, 1},
};

// The fixed names with the properties their locations go to.
struct ShaderLocationRow {
  // A pointer to member, so that one constant table serves every instance: the import writes
  // through this->*field.
  int32_t RFShader::*field;
  const char* name;
};
// Fed to the location lists of the header with X and C left empty, so AttributePosition becomes
// the pair of &RFShader::m_AttributePosition and "inPosition". A name added to those lists is
// looked up with no change here.
#define OPENGL_SHADER_LOCATION_TABLE_ROW(X, C, Name, glsl) {&RFShader::m_##Name, glsl},
constexpr ShaderLocationRow kAttributeLocations[] = {
    OPENGL_SHADER_ATTRIBUTE_LOCATIONS(OPENGL_SHADER_LOCATION_TABLE_ROW, , )};
constexpr ShaderLocationRow kUniformLocations[] = {
    OPENGL_SHADER_UNIFORM_LOCATIONS(OPENGL_SHADER_LOCATION_TABLE_ROW, , )};
#undef OPENGL_SHADER_LOCATION_TABLE_ROW
// The normal map's other name, asked for when a program lacks "texNormal":
// the built-in shader declares "texNormals", user shaders "texNormal".
constexpr const char* kOtherNormalMapName = "texNormals";

using ActiveQuery = decltype(gl::EntryPoints::GetActiveAttrib);

// The program's active attributes or uniforms: Index the active index,
// Name, Size and the type as GL reports them.
TAV::Array<ShaderVariable> ActiveVariables(int32_t program, Enum_ObjectParam maxLength, Enum_ObjectParam count,
                                           ActiveQuery gl::EntryPoints::*query, const char* text) {
  int32_t length = 0, number = 0;
  Func_GetProgramiv(program, maxLength, &length);
  Func_GetProgramiv(program, count, &number);
  TAV::Array<ShaderVariable> variables;
  for (int32_t i = 0; i < number; ++i) {
    ShaderVariable variable;
    variable.m_Index = i;
    // GL's maximum length counts the terminating zero. At least one character is kept so that the
    // buffer is never empty, even if the length came back as 0.
    String name(static_cast<size_t>(std::max(length, 1)), '\0');
    gl::Sizei written = 0;
    gl::Int size = 0;
    gl::Enum type = 0;
    Checked(text, [&] {
      (gGL.*query)(static_cast<gl::Uint>(program), static_cast<gl::Uint>(i), static_cast<gl::Sizei>(name.size()),
                   &written, &size, &type, name.data());
    });
    // The written count leaves out the terminating zero, so this trims the buffer to the bare
    // name: "inUV0" in a buffer of 11 is cut to 5. The clamp keeps the size within the buffer.
    name.resize(static_cast<size_t>(std::clamp<gl::Sizei>(written, 0, static_cast<gl::Sizei>(name.size()))));
    variable.m_Name = name;
    variable.m_Size = size;
    // Comes after the name is set, because an unknown type is logged with it.
    RFShader::SetVariableType(variable, type);
    variables.push_back(std::move(variable));
  }
  return variables;
}

// The nearest shader data from the shader up its parents.
TAV::StrongPtr<ShaderData> FindShaderData(TAV::StrongPtr<Shader> shader) {
  while (shader) {
    if (TAV::StrongPtr<ShaderData> data = TAV::DynamicCast<ShaderData>(shader->Get_Object())) return data;
    // A parent that is not a Shader casts to null and ends the search.
    shader = TAV::DynamicCast<Shader>(shader->m_ParentResource.lock());
  }
  return {};
}

bool IsBoolType(const Root::Variant& value) {
  return TAV::gAPI && TAV::gAPI->mTypeBool && value.Get_Type().lock() == TAV::gAPI->mTypeBool;
}

}  // namespace

void RFShader::CopyConstructor(const RFShader& source) {
  Root::ResourceFormat::CopyConstructor(source);
  // Two formats holding one program would each delete it, so the clone gives up the handle. This
  // follows the base step so that its values are the ones that stay.
  m_Handle = 0;
  m_Status = Root::Enum_ResourceFormatStatus::E_Expired;
}

String RFShader::Func_FileFilters() { return "GLSL Files (*.glsl;*.vs;*.ps;*.fs)|*.glsl;*.vs;*.ps;*.fs|"; }

bool RFShader::Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) {
  const TAV::StrongPtr<Root::Resource> resource = m_Resource.lock();
  const TAV::StrongPtr<Root::APINode> shaderClass = Shader::sType.lock();
  if (!resource || !shaderClass || !format) return false;
  const TAV::StrongPtr<Root::APINode> type = resource->GetType(false).lock();
  if (!type || !type->Func_IsA(shaderClass)) return false;
  const TAV::StrongPtr<Root::APINode> internal = Root::RFInternal::sType.lock();
  const TAV::StrongPtr<Root::APINode> filenames = Root::RFFilenames::sType.lock();
  // Func_Import itself builds only from the internal format and answers 0 for file names.
  return (internal && format->Func_IsA(internal)) || (filenames && format->Func_IsA(filenames));
}

String RFShader::PermutationKey(const ResourceShaderParametersMetadata* metadata) {
  String key;
  if (!metadata) return key;
  // False flags are listed too. The key serves to tell permutations apart in the compile warning.
  for (const auto& [name, value] : metadata->m_Defines.mMap) {
    if (!key.empty()) key += ",";
    key += name.Get_Text() + "=" + value.Get_String();
  }
  return key;
}

// With GFX_TEXTURE true and GFX_LIGHT_COUNT the string "2", "#version 140", a line feed and "float
// a[GFX_LIGHT_COUNT];" split at 13 and come out as the version line, "#define GFX_TEXTURE" and
// "float a[2];".
String RFShader::ApplyDefines(const ResourceShaderParametersMetadata* metadata, const String& text) {
  const size_t lineEnd = text.find('\n');
  const size_t split = lineEnd == String::npos ? 0 : lineEnd + 1;
  String defines;
  String body = text.substr(split);
  if (metadata) {
    for (const auto& [name, value] : metadata->m_Defines.mMap) {
      if (IsBoolType(value)) {
        if (value.Get_ValueBool()) defines += "#define " + name.Get_Text() + "\n";
      } else if (value.Get_IsString()) {
        // Each replacement works on the result of the one before. The name itself vanishes from
        // the text, so a define given as a string cannot be tested with #ifdef.
        body = Root::Text::Func_Replace(body, name.Get_Text(), value.Get_String(), true);
      }
    }
  }
  return text.substr(0, split) + defines + body;
}

int32_t RFShader::CompileStage(const String& key, const String& source, Enum_ShaderType stage,
                               const char* stageName) {
  if (source.empty()) return 0;
  const int32_t shader = Func_CreateShader(stage);
  Func_ShaderSource(shader, 1, source);
  Func_CompileShader(shader);
  int32_t status = 0;
  Func_GetShaderiv(shader, Enum_ObjectParam::E_COMPILE_STATUS, &status);
  if (status) return shader;
  // The log belongs to the shader object and has to be read before the deletion.
  const String log = Func_GetShaderInfoLog(shader);
  Func_DeleteShader(shader);
  TAV::Log(0, TAV::Level::Warning,
           "Could not compile " + String(stageName) + " shader (" + key + "):\n" +
               Root::Text::Func_TrimSides(log, " \t\n\r\f\v"));
  return 0;
}

void RFShader::SetVariableType(ShaderVariable& variable, uint32_t glType) {
  for (const ShaderTypeRow& row : kShaderTypes)
    if (row.gl == glType) {
      variable.m_Type = row.type;
      variable.m_Components = row.components;
      return;
    }
  TAV::Log(0, TAV::Level::Error,
           "Unknown attribute/uniform type for '" + variable.m_Name + "': 0x" + TAV::Hex(glType));
  variable.m_Type = Enum_Type::E_BYTE;
  variable.m_Components = 1;
}

int RFShader::Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) {
  // The source only has to be of the right kind; the scripts come from the shader resource.
  if (!dynamic_cast<Root::RFInternal*>(source.Ptr())) return 0;
  const TAV::StrongPtr<Shader> shader = TAV::DynamicCast<Shader>(m_Resource.lock());
  if (!shader) return 0;
  // A shader without metadata is compiled with no defines; metadata of
  // another class is refused.
  const TAV::StrongPtr<TAV::Abstract>& held = shader->m_Metadata;
  const auto* metadata = dynamic_cast<const ResourceShaderParametersMetadata*>(held.Ptr());
  // The cast is null both for absent metadata and for metadata of another class; held tells the
  // two apart.
  if (held && !metadata) {
    TAV::Log(0, TAV::Level::Warning, "Could not import shader: no shader metadata.");
    return 0;
  }
  const TAV::StrongPtr<ShaderData> data = FindShaderData(shader);
  if (!data) {
    TAV::Log(0, TAV::Level::Warning, "Could not import shader: no shader data.");
    return 0;
  }
  const String key = PermutationKey(metadata);
  TAV::ScriptContext context(nullptr);
  const int glsl = static_cast<int>(Root::Enum_ScriptLanguage::E_GLSL);
  String vertex = TAV::TranscribeScript(&context, data->evt_ProgramVertex, glsl, false);
  String fragment = TAV::TranscribeScript(&context, data->evt_ProgramFragment, glsl, false);
  // A shader without a parent is compiled from its plain text, even if it has metadata with
  // defines.
  if (!shader->m_ParentResource.expired()) {
    vertex = ApplyDefines(metadata, vertex);
    fragment = ApplyDefines(metadata, fragment);
  }
  const int32_t vertexShader = CompileStage(key, vertex, Enum_ShaderType::E_VERTEX_SHADER, "vertex");
  // Compiled even when the vertex stage failed, so one import reports the errors of both.
  const int32_t fragmentShader = CompileStage(key, fragment, Enum_ShaderType::E_FRAGMENT_SHADER, "fragment");

  const int32_t program = Func_CreateProgram();
  if (vertexShader) Func_AttachShader(program, vertexShader);
  if (fragmentShader) Func_AttachShader(program, fragmentShader);
  Func_LinkProgram(program);
  int32_t linked = 0;
  Func_GetProgramiv(program, Enum_ObjectParam::E_LINK_STATUS, &linked);
  if (!linked) {
    const String log = Func_GetProgramInfoLog(program);
    Func_DeleteProgram(program);
    TAV::Log(0, TAV::Level::Warning, "Could not link shader program: " + log);
    return 0;
  }

  // A format imported before (a clone copies its source's) starts afresh.
  m_UniformMap.Func_Clear();
  m_Attributes = ActiveVariables(program, Enum_ObjectParam::E_ACTIVE_ATTRIBUTE_MAX_LENGTH,
                                 Enum_ObjectParam::E_ACTIVE_ATTRIBUTES, &gl::EntryPoints::GetActiveAttrib,
                                 ": glGetActiveAttrib(Program, i, length, &length, &size, &type, &name[0])");
  m_Uniforms = ActiveVariables(program, Enum_ObjectParam::E_ACTIVE_UNIFORM_MAX_LENGTH,
                               Enum_ObjectParam::E_ACTIVE_UNIFORMS, &gl::EntryPoints::GetActiveUniform,
                               ": glGetActiveUniform(Program, i, length, &length, &size, &type, &name[0])");
  // The count is taken before the loop, since array elements are appended to the same array and
  // must not be expanded again.
  const int32_t count = m_Uniforms.size();
  for (int32_t u = 0; u < count; ++u) {
    const String name = m_Uniforms[u].m_Name;
    const int32_t size = m_Uniforms[u].m_Size;
    // Above the limit the loop is skipped altogether: a uniform of size 96 gets no map entry and
    // its Index stays the active index, not a location. Such arrays are reached through a fixed
    // property, as inBones is.
    const int32_t bound = size <= kMaxExpandedElements ? size : 0;
    for (int32_t e = 0; e < bound; ++e) {
      if (e == 0) {
        // Index changes its meaning here, from GL's active index to the uniform's location.
        m_Uniforms[u].m_Index = Func_GetUniformLocation(program, name);
        m_UniformMap.Func_Set(TAV::Symbol(name), u);
        continue;
      }
      // For "lights_pos[0]" of size 3 this yields "lights_pos[1]" and "lights_pos[2]".
      const String element = Root::Text::Func_CutPortionRight(name, "[0]", true) + "[" + std::to_string(e) + "]";
      ShaderVariable copy = m_Uniforms[u];
      copy.m_Name = element;
      copy.m_Index = Func_GetUniformLocation(program, element);
      // The size before the push is the index the copy is about to get, so this must precede
      // push_back. With 5 uniforms recorded, the first added element maps to 5.
      m_UniformMap.Func_Set(TAV::Symbol(element), m_Uniforms.size());
      m_Uniforms.push_back(std::move(copy));
    }
  }

  // GL answers -1 for a name the linked program does not use. Every property is written, so no
  // location of an earlier program survives.
  for (const ShaderLocationRow& row : kAttributeLocations) this->*row.field = Func_GetAttribLocation(program, row.name);
  for (const ShaderLocationRow& row : kUniformLocations) this->*row.field = Func_GetUniformLocation(program, row.name);
  if (m_UniformTextureNormal == INVALID)
    m_UniformTextureNormal = Func_GetUniformLocation(program, kOtherNormalMapName);
  m_Handle = program;
  return 1;
}

void RFShader::Func_Terminate() {
  if (m_Handle != 0) {
    // Without a render window the program is not deleted through GL, only forgotten. The link's
    // function pointer is tested first because it may not be set.
    if (gRendererLink.hasRenderWindow && gRendererLink.hasRenderWindow()) Func_DeleteProgram(m_Handle);
  }
  m_Handle = 0;
}

}  // namespace OpenGL
