// The lights' uniforms: each light's values stored under the element names
// of the light uniforms in the global uniforms, which the next shader
// selection uploads.
#include <array>
#include <cmath>
#include <string>

#include "base/Log.h"
#include "plugins/opengl/renderer/Renderer.h"

namespace OpenGL {

namespace {

// The light uniforms, in the order of LightUniform.
constexpr const char* kLightUniformNames[] = {"lights_sty",        "lights_pos",        "lights_dir", "lights_col",
                                              "lights_ran",        "lights_att",        "lights_spot_outer",
                                              "lights_spot_inner", "lights_tex",        "lights_mat"};
// The values index kLightUniformNames and the rows of the name table, so both lists must change
// together; kLightUniformCount comes last because it sizes that table.
enum LightUniform { kLightStyle, kLightPosition, kLightDirection, kLightColor, kLightRange, kLightAttenuation,
                    kLightSpotOuter, kLightSpotInner, kLightTexture, kLightMatrix, kLightUniformCount };
// Light indices with element names.
constexpr int kLightIndices = 120;
// The style's shadow field is four bits wide: slot + 1 is capped there.
constexpr int32_t kLightShadowFieldMax = 15;

// "name[index]", built once for every uniform and index.
const TAV::Symbol& LightElement(LightUniform uniform, int index) {
  // Built on the first call and never freed, so the references handed out stay valid until the
  // program ends.
  static const auto* const kNames = [] {
    auto* names = new std::array<std::array<TAV::Symbol, kLightIndices>, kLightUniformCount>();
    for (int u = 0; u < kLightUniformCount; ++u)
      for (int i = 0; i < kLightIndices; ++i)
        (*names)[u][i] = TAV::Symbol(String(kLightUniformNames[u]) + "[" + std::to_string(i) + "]");
    return names;
  }();
  // No range check here: the caller must keep index within 0 to 119.
  return (*kNames)[uniform][index];
}

Root::Variant LightFloats(const TAV::Array<float>& values) { return Root::Variant(values); }

}  // namespace

// All checks come before the first store, so a refused call leaves the light's earlier values, the
// shadow counter and the changed flag as they were.
void Renderer::Func_ChangeLight(int32_t index, int32_t style, int32_t shadows, const Root::Vector3& position,
                                const Root::Vector4& orientation, float range, const Root::ColorHDR& color,
                                float attenuation, float outerAngle, float innerAngle,
                                const TAV::Array<Root::Matrix4x4>& shadowMatrices,
                                const TAV::Array<TAV::StrongPtr<Root::Image>>& shadowTextures) {
  if (index < 0 || index >= kLightIndices) {
    TAV::Log(0, TAV::Level::Error, "Invalid light index: " + std::to_string(index));
    return;
  }
  // At most one shadow map per light, given as a matrix with its texture.
  if (shadowMatrices.size() != shadowTextures.size()) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: ShadowMatrices.size() == ShadowTextures.size()");
    return;
  }
  // The sizes are equal by now, so past this check there is either no map or exactly one matrix
  // with its texture.
  if (shadowMatrices.size() > 1) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: ShadowMatrices.size() == 1");
    return;
  }
  // Light 0 starts the count again, so a set of lights has to be given with index 0 first;
  // otherwise slots continue from the set before.
  if (index == 0) m_CurrentLightShadowIndex = 0;
  const int32_t slot = std::min(m_CurrentLightShadowIndex + 1, kLightShadowFieldMax);
  Root::MapSymbolVariant& uniforms = m_GlobalShaderUniforms;
  // The slot sits above the two low bits that hold the style: style 1 with slot 3 gives 1 | 12 =
  // 13. A style above 3 would run into the slot's bits. Any non-zero shadows value counts as set.
  uniforms.Func_Set(LightElement(kLightStyle, index), Root::Variant(shadows ? (style | (slot << 2)) : style));
  uniforms.Func_Set(LightElement(kLightPosition, index), LightFloats(position.Get_Array()));
  // A light shines along its own +X axis, turned by the orientation.
  const Root::Vector3 direction = orientation.Func_TransformDirection(Root::Vector3(1.f, 0.f, 0.f));
  uniforms.Func_Set(LightElement(kLightDirection, index), LightFloats(direction.Get_Array()));
  uniforms.Func_Set(LightElement(kLightColor, index), LightFloats(color.Get_Array()));
  uniforms.Func_Set(LightElement(kLightRange, index), Root::Variant(range));
  uniforms.Func_Set(LightElement(kLightAttenuation, index), Root::Variant(attenuation));
  // Angles are in radians. Between 0 and pi the cosine falls as the angle grows, so the wider
  // outer cone is stored as the smaller number.
  uniforms.Func_Set(LightElement(kLightSpotOuter, index), Root::Variant(std::cos(outerAngle)));
  uniforms.Func_Set(LightElement(kLightSpotInner, index), Root::Variant(std::cos(innerAngle)));
  // Without a map, the matrix and texture elements keep what an earlier call stored.
  if (shadowMatrices.size() == 1) {
    const Root::Matrix4x4& m = shadowMatrices[0];
    // Row by row, the same order as ShaderMatrixFloats, since ShaderApplyFloat passes the sixteen
    // values on untransposed.
    uniforms.Func_Set(LightElement(kLightMatrix, index),
                      LightFloats({m.m_M11, m.m_M12, m.m_M13, m.m_M14, m.m_M21, m.m_M22, m.m_M23, m.m_M24, m.m_M31,
                                   m.m_M32, m.m_M33, m.m_M34, m.m_M41, m.m_M42, m.m_M43, m.m_M44}));
    // Stored as an object, not a number: for an int uniform, Func_ApplyUniforms then binds the
    // image to the next free texture unit.
    uniforms.Func_Set(LightElement(kLightTexture, index),
                      Root::Variant(TAV::StaticCast<TAV::Abstract>(shadowTextures[0])));
  }
  // Advanced only after the slot was used, and by 0 or 1, so lights without a map take no slot.
  // The counter itself is not capped, only the slot taken from it.
  m_CurrentLightShadowIndex += shadowTextures.size();
  // Func_ChangeShader clears this after uploading, so several lights changed in a row cost one
  // upload.
  m_GlobalShaderUniformsChanged = true;
}

}  // namespace OpenGL
