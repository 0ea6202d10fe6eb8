// The renderer's built-in shaders compiled and linked off-screen on Mesa, and
// shader selection and uniforms with a current GL context.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "GLResourceFixture.h"
#include "kit/LogCapture.h"
#include "platform/gl/Context.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/shader/Shader.h"

namespace tavtest {
namespace {

using OpenGL::RFShader;
using OpenGL::Shader;

using BuiltInDefine = std::pair<const char*, Root::Variant>;

class BuiltInShaders : public GLShaders {
 protected:
  static Root::MapSymbolVariant Defines(std::initializer_list<BuiltInDefine> entries) {
    Root::MapSymbolVariant defines;
    for (const auto& [name, value] : entries) defines.Func_Set(TAV::Symbol(name), value);
    return defines;
  }
  // ShaderColor's set (alpha test, vertex colour, texture) with more.
  static Root::MapSymbolVariant ColorWith(std::initializer_list<BuiltInDefine> entries) {
    Root::MapSymbolVariant defines = Defines({{"GFX_ALPHA_TEST", Root::Variant(0.01f)},
                                              {"GFX_COLOR", Root::Variant(true)},
                                              {"GFX_TEXTURE", Root::Variant(true)}});
    for (const auto& [name, value] : entries) defines.Func_Set(TAV::Symbol(name), value);
    return defines;
  }
  // The shader's linked program, with nothing logged on the way.
  static int32_t Linked(const TAV::StrongPtr<Shader>& shader) {
    LogCapture log;
    const TAV::StrongPtr<RFShader> form = shader ? shader->Get_RFShader().lock() : TAV::StrongPtr<RFShader>();
    for (const std::string& message : log.Messages()) ADD_FAILURE() << message;
    return form ? form->m_Handle : 0;
  }
};

TEST_F(BuiltInShaders, EveryBuiltInPermutationIsMadeWithoutGLAndLinksOnFirstUse) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
  const std::pair<const char*, const TAV::StrongPtr<Shader>*> rows[] = {
      {"ShaderColor", &renderer->m_ShaderColor}, {"ShaderLit", &renderer->m_ShaderLit},
      {"", &renderer->m_ShaderLine},             {"ShaderModel", &renderer->m_ShaderModel},
      {"ShaderModelAnimated", &renderer->m_ShaderModelAnimated}};
  ASSERT_TRUE(renderer->m_ShaderGeneral);
  EXPECT_EQ(renderer->m_ShaderGeneral->m_Name, "ShaderGeneral");
  for (const auto& [name, row] : rows) {
    SCOPED_TRACE(name);
    const TAV::StrongPtr<Shader>& shader = *row;
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->m_Name, name);
    EXPECT_EQ(shader->m_ParentResource.lock().Ptr(), renderer->m_ShaderGeneral.Ptr());
    // No program until the first use.
    EXPECT_FALSE(shader->m_RFShader.lock());
    EXPECT_NE(Linked(shader), 0);
  }
}

TEST_F(BuiltInShaders, TheVariantsOfTheGeneralShaderLink) {
  const TAV::StrongPtr<Shader> general = ActiveRenderer()->m_ShaderGeneral;
  const Root::Variant on(true);
  const std::pair<const char*, Root::MapSymbolVariant> variants[] = {
      {"hit test", ColorWith({{"GFX_HITTEST", on}})},
      {"lighting", ColorWith({{"GFX_LIGHTING", on}, {"GFX_LIGHT_COUNT", Root::Variant(2)}})},
      {"shadow maps", ColorWith({{"GFX_LIGHTING", on},
                                 {"GFX_LIGHT_COUNT", Root::Variant(2)},
                                 {"GFX_SHADOWMAP", on},
                                 {"GFX_SHADOW_COUNT", Root::Variant(2)}})},
      {"fog", ColorWith({{"GFX_FOG", on}})},
      {"normal map", ColorWith({{"GFX_LIGHTING", on}, {"GFX_LIGHT_COUNT", Root::Variant(2)}, {"GFX_NORMALMAP", on}})},
      {"animation", ColorWith({{"GFX_ANIM", on}})},
      {"skinned normal map", ColorWith({{"GFX_LIGHTING", on},
                                        {"GFX_LIGHT_COUNT", Root::Variant(2)},
                                        {"GFX_NORMALMAP", on},
                                        {"GFX_ANIM", on},
                                        {"GFX_TWO_UV", on}})},
      {"spherical, one-sided", ColorWith({{"GFX_LIGHTING", on},
                                          {"GFX_LIGHT_COUNT", Root::Variant(2)},
                                          {"GFX_SPHERICALLIGHTING", on},
                                          {"GFX_SHADOWMAP", on},
                                          {"GFX_SHADOW_COUNT", Root::Variant(1)}})},
      {"one-sided, specular, tint", ColorWith({{"GFX_LIGHTING", on},
                                               {"GFX_LIGHT_COUNT", Root::Variant(3)},
                                               {"GFX_ONESIDEDLIGHTING", on},
                                               {"GFX_SPECULAR", on},
                                               {"GFX_TINT", on}})},
  };
  for (const auto& [name, defines] : variants) {
    SCOPED_TRACE(name);
    EXPECT_NE(Linked(general->Func_Permutate(defines)), 0);
  }
}

}  // namespace
}  // namespace tavtest
