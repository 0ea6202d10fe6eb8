// The renderer's built-in shaders and shader selection: the permutations of
// the general shader made by the factory, the choice of the permutation for
// a draw with its program, matrices and global uniforms, and uniforms set by
// name.
#include <string>
#include <utility>

#include "base/Log.h"
#include "model/script/Script.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/renderer/RenderContextDraw.h"
#include "plugins/opengl/shader/GeneralShader.h"

namespace OpenGL {

namespace {

// Attribute slots that a selection enables or disables.
constexpr int kShaderAttributeSlots = 8;
// Units of texDiffuse and texNormals; images among uniforms take the next.
constexpr int32_t kShaderFirstUniformUnit = 2;

using ShaderDefine = std::pair<const char*, Root::Variant>;

// `defines` with the entries given set (a false flag is kept, and not
// injected).
Root::MapSymbolVariant ShaderDefinesWith(Root::MapSymbolVariant defines, std::initializer_list<ShaderDefine> entries) {
  for (const auto& [name, value] : entries) defines.Func_Set(TAV::Symbol(name), value);
  return defines;
}

// The permutation of `general` for the set, named unless `name` is null.
TAV::StrongPtr<Shader> ShaderBuiltIn(const TAV::StrongPtr<Shader>& general, const Root::MapSymbolVariant& defines,
                                     const char* name) {
  TAV::StrongPtr<Shader> shader = general->Func_Permutate(defines);
  if (shader && name) shader->m_Name = name;
  return shader;
}

// The sixteen floats of a matrix, row by row.
void ShaderMatrixFloats(const Root::Matrix4x4& m, float* out) {
  const float values[16] = {m.m_M11, m.m_M12, m.m_M13, m.m_M14, m.m_M21, m.m_M22, m.m_M23, m.m_M24,
                            m.m_M31, m.m_M32, m.m_M33, m.m_M34, m.m_M41, m.m_M42, m.m_M43, m.m_M44};
  std::copy(values, values + 16, out);
}

void ShaderUploadMatrix(int32_t location, const Root::Matrix4x4& matrix) {
  float values[16];
  ShaderMatrixFloats(matrix, values);
  Func_UniformMatrix4fv(location, 1, false, values);
}

// A float uniform of 1, 3, 4 or 16 components; an array value shorter than
// the uniform is padded with zeros (GL reads the whole uniform).
void ShaderApplyFloat(const ShaderVariable& uniform, const Root::Variant& value) {
  const int32_t components = uniform.m_Components;
  if (components == 1) {
    Func_Uniform1f(uniform.m_Index, value.Get_Float());
    return;
  }
  if (components != 3 && components != 4 && components != 16) {
    TAV::Log(0, TAV::Level::Warning, "Invalid float uniform components: " + std::to_string(components));
    return;
  }
  float values[16] = {};
  const TAV::Array<float> given = value.Get_ValueArrayFloat();
  for (int i = 0; i < given.size() && i < components; ++i) values[i] = given[i];
  if (components == 3) Func_Uniform3fv(uniform.m_Index, 1, values);
  if (components == 4) Func_Uniform4fv(uniform.m_Index, 1, values);
  if (components == 16) Func_UniformMatrix4fv(uniform.m_Index, 1, false, values);
}

// Whether the current base permutation serves `shader` for the global
// defines: the shader itself for none (a permutation of it would be another
// program), else one made from it.
bool ShaderBaseServes(const TAV::StrongPtr<Shader>& base, const TAV::StrongPtr<Shader>& shader,
                      const Root::MapSymbolVariant& defines) {
  if (!base) return false;
  if (defines.Get_Size() == 0) return base.Ptr() == shader.Ptr();
  const auto* metadata = dynamic_cast<const ResourceShaderParametersMetadata*>(base->m_Metadata.Ptr());
  return metadata && metadata->m_ParentShader.lock().Ptr() == shader.Ptr();
}

}  // namespace

void Renderer::Constructor() {
  TAV::StrongPtr<Shader> general = Shader::Func__New();
  general->m_Name = "ShaderGeneral";
  general->Func_ApplyDefault();
  if (const TAV::StrongPtr<ShaderData> data = TAV::DynamicCast<ShaderData>(general->Get_Object())) {
    const String header = kGeneralShaderHeader;
    data->evt_ProgramVertex =
        Root::Script::NewScript(Root::Enum_ScriptLanguage::E_GLSL, nullptr, header + kGeneralShaderVertex);
    data->evt_ProgramFragment =
        Root::Script::NewScript(Root::Enum_ScriptLanguage::E_GLSL, nullptr, header + kGeneralShaderFragment);
  }
  m_ShaderGeneral = general;

  // Each set builds on the one before, as the table of built-in shaders
  // reads.
  const Root::MapSymbolVariant line =
      ShaderDefinesWith({}, {{"GFX_ALPHA_TEST", Root::Variant(0.01f)}, {"GFX_COLOR", Root::Variant(true)}});
  const Root::MapSymbolVariant color = ShaderDefinesWith(line, {{"GFX_TEXTURE", Root::Variant(true)}});
  const Root::MapSymbolVariant lit =
      ShaderDefinesWith(color, {{"GFX_SPECULAR", Root::Variant(true)}, {"GFX_TINT", Root::Variant(true)}});
  const Root::MapSymbolVariant model = ShaderDefinesWith(
      {}, {{"GFX_ALPHA_TEST", Root::Variant(0.01f)}, {"GFX_TEXTURE", Root::Variant(true)},
           {"GFX_TINT", Root::Variant(true)}, {"GFX_NO_LIGHT", Root::Variant(true)},
           {"GFX_LIGHTING", Root::Variant(true)}, {"GFX_COLOR", Root::Variant(false)},
           {"GFX_SPECULAR", Root::Variant(false)}});
  const Root::MapSymbolVariant animated = ShaderDefinesWith(model, {{"GFX_ANIM", Root::Variant(true)}});
  m_ShaderLine = ShaderBuiltIn(general, line, nullptr);
  m_ShaderColor = ShaderBuiltIn(general, color, "ShaderColor");
  m_ShaderLit = ShaderBuiltIn(general, lit, "ShaderLit");
  m_ShaderModel = ShaderBuiltIn(general, model, "ShaderModel");
  m_ShaderModelAnimated = ShaderBuiltIn(general, animated, "ShaderModelAnimated");
}

TAV::StrongPtr<RFShader> Renderer::Func_ChangeShader(const TAV::StrongPtr<Shader>& shader, const void* key) {
  DrawFlush();
  if (!shader) {
    TAV::Log(0, TAV::Level::Warning, "Invalid shader.");
    return {};
  }
  const bool changed =
      m_GlobalShaderDefinesChanged || !ShaderBaseServes(m_CurrentShaderBase, shader, m_GlobalShaderDefines);
  if (changed) m_CurrentShaderBase = shader->Func_Permutate(m_GlobalShaderDefines);
  TAV::StrongPtr<Shader> permutation = m_CurrentShaderBase;
  if (permutation && m_CurrentPhase == Enum_RenderPhase::E_HitTest) {
    if (!permutation->m_PermutationHitTest) {
      Root::MapSymbolVariant hitTest;
      hitTest.Func_Set(TAV::Symbol("GFX_HITTEST"), Root::Variant(true));
      permutation->m_PermutationHitTest = permutation->Func_Permutate(hitTest);
    }
    permutation = permutation->m_PermutationHitTest;
  }
  // No permutation or no program (both already reported): nothing to draw
  // with, and the next selection tries again.
  const TAV::StrongPtr<RFShader> form = permutation ? permutation->Get_RFShader().lock() : TAV::StrongPtr<RFShader>();
  if (!form || form->m_Handle == 0) {
    m_CurrentShader = {};
    return {};
  }

  if (changed || permutation.Ptr() != m_CurrentShader.Ptr()) {
    Func_UseProgram(form->m_Handle);
    const int active = form->m_Attributes.size();
    for (int slot = 0; slot < kShaderAttributeSlots; ++slot) {
      if (slot < active) {
        Func_EnableVertexAttribArray(slot);
      } else {
        Func_DisableVertexAttribArray(slot);
      }
    }
    m_CurrentShader = permutation;
  }

  if (form->m_UniformMatrixM != INVALID) ShaderUploadMatrix(form->m_UniformMatrixM, m_MatrixWorld);
  if (form->m_UniformMatrixMVP != INVALID) ShaderUploadMatrix(form->m_UniformMatrixMVP, Get_MatrixMVP());
  if (form->m_UniformMatrixMV != INVALID) ShaderUploadMatrix(form->m_UniformMatrixMV, Get_MatrixMV());
  if (form->m_UniformMatrixNMV != INVALID) ShaderUploadMatrix(form->m_UniformMatrixNMV, Get_MatrixNMV());
  if (form->m_UniformMatrixNV != INVALID) ShaderUploadMatrix(form->m_UniformMatrixNV, Get_MatrixNV());

  if (changed || m_GlobalShaderUniformsChanged) {
    Func_ApplyUniforms(m_GlobalShaderUniforms);
    m_GlobalShaderUniformsChanged = false;
    m_GlobalShaderDefinesChanged = false;
  }

  if (!changed && key && key == m_LastDrawKey) return {};
  m_LastDrawKey = key;
  return form;
}

void Renderer::Func_ApplyUniforms(const Root::MapSymbolVariant& uniforms) {
  DrawFlush();
  if (!m_CurrentShader) return;
  const TAV::StrongPtr<RFShader> form = m_CurrentShader->Get_RFShader().lock();
  if (!form) return;
  int32_t unit = kShaderFirstUniformUnit;
  for (const auto& [name, value] : uniforms.mMap) {
    if (!form->m_UniformMap.Func_Exists(name)) continue;
    const int32_t entry = form->m_UniformMap.Func_Get(name);
    if (entry < 0 || entry >= form->m_Uniforms.size()) continue;
    const ShaderVariable& uniform = form->m_Uniforms[entry];
    if (uniform.m_Index == INVALID) continue;
    if (uniform.m_Type == Enum_Type::E_FLOAT) {
      ShaderApplyFloat(uniform, value);
    } else if (uniform.m_Type == Enum_Type::E_INT) {
      if (uniform.m_Components != 1) {
        TAV::Log(0, TAV::Level::Warning, "Invalid int uniform components: " + std::to_string(uniform.m_Components));
      } else if (const TAV::StrongPtr<TAV::Abstract> object = value.Get_ValuePointer()) {
        Func_ChangeTexture(unit++, uniform.m_Index, TAV::DynamicCast<Root::Image>(object));
      } else {
        Func_Uniform1i(uniform.m_Index, value.Get_Int());
      }
    } else {
      TAV::Log(0, TAV::Level::Warning,
               "Invalid uniform type: " + std::to_string(static_cast<int>(uniform.m_Type)));
    }
  }
}

}  // namespace OpenGL
