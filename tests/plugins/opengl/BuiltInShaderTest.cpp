// The renderer's built-in shaders compiled and linked off-screen on Mesa, and
// shader selection and uniforms with a current GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "GLResourceFixture.h"
#include "RecordingGL.h"
#include "kit/LogCapture.h"
#include "platform/gl/Context.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/shader/Shader.h"
#include "plugins/opengl/surface/Surface.h"

namespace tavtest {
namespace {

using OpenGL::RFShader;
using OpenGL::Shader;

using BuiltInDefine = std::pair<const char*, Root::Variant>;

// The define maps built here pick permutations, and Linked is the step that makes a program out of
// a shader. Tests that count GL calls link through it first and only then create a RecordingGL, so
// the programs are real and the counts hold the selections alone.
class BuiltInShaders : public GLShaders {
 protected:
  static Root::MapSymbolVariant Defines(std::initializer_list<BuiltInDefine> entries) {
    Root::MapSymbolVariant defines;
    for (const auto& [name, value] : entries) defines.Func_Set(TAV::Symbol(name), value);
    return defines;
  }
  // ShaderColor's set (alpha test, vertex colour, texture) with more.
  static Root::MapSymbolVariant ColorWith(std::initializer_list<BuiltInDefine> entries) {
    // The alpha test value is a float threshold, while the other two are plain switches. Texel
    // alphas in the pixel tests are chosen on either side of this 0.01.
    Root::MapSymbolVariant defines = Defines({{"GFX_ALPHA_TEST", Root::Variant(0.01f)},
                                              {"GFX_COLOR", Root::Variant(true)},
                                              {"GFX_TEXTURE", Root::Variant(true)}});
    // Set after the three defaults, so an entry that names one of them would take its place.
    for (const auto& [name, value] : entries) defines.Func_Set(TAV::Symbol(name), value);
    return defines;
  }
  // The shader's linked program, with nothing logged on the way.
  static int32_t Linked(const TAV::StrongPtr<Shader>& shader) {
    // Has to exist before Get_RFShader is called, because the compile and link happen inside that
    // call and their messages would otherwise be missed. Each message becomes a failure of the
    // running test without ending it.
    LogCapture log;
    const TAV::StrongPtr<RFShader> form = shader ? shader->Get_RFShader().lock() : TAV::StrongPtr<RFShader>();
    for (const std::string& message : log.Messages()) ADD_FAILURE() << message;
    // GL never hands out 0 as a program name, so callers test for a value other than 0. A null
    // shader and an expired form both end here as 0 instead of being dereferenced.
    return form ? form->m_Handle : 0;
  }
};

// Checks laziness as well as linking. ShaderGeneral is linked before the loop, and each row must
// still have no program when its turn comes, so linking the parent or an earlier sibling must not
// link the rest.
TEST_F(BuiltInShaders, EveryBuiltInPermutationIsMadeWithoutGLAndLinksOnFirstUse) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
  // Holds the addresses of the renderer's own pointers rather than copies. They stay valid through
  // the loop because the local renderer pointer keeps the object alive.
  const std::pair<const char*, const TAV::StrongPtr<Shader>*> rows[] = {
      {"ShaderColor", &renderer->m_ShaderColor}, {"ShaderLit", &renderer->m_ShaderLit},
      {"", &renderer->m_ShaderLine},             {"ShaderModel", &renderer->m_ShaderModel},
      {"ShaderModelAnimated", &renderer->m_ShaderModelAnimated}};
  ASSERT_TRUE(renderer->m_ShaderGeneral);
  EXPECT_EQ(renderer->m_ShaderGeneral->m_Name, "ShaderGeneral");
  EXPECT_FALSE(renderer->m_ShaderGeneral->m_RFShader.lock());
  EXPECT_NE(Linked(renderer->m_ShaderGeneral), 0);
  for (const auto& [name, row] : rows) {
    SCOPED_TRACE(name);
    const TAV::StrongPtr<Shader>& shader = *row;
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->m_Name, name);
    // The parent is compared by address: each built-in shader must hang off this very
    // ShaderGeneral object, not off an equal one.
    EXPECT_EQ(shader->m_ParentResource.lock().Ptr(), renderer->m_ShaderGeneral.Ptr());
    // No program until the first use.
    EXPECT_FALSE(shader->m_RFShader.lock());
    EXPECT_NE(Linked(shader), 0);
  }
}

TEST_F(BuiltInShaders, TheVariantsOfTheGeneralShaderLink) {
  const TAV::StrongPtr<Shader> general = ActiveRenderer()->m_ShaderGeneral;
  const Root::Variant on(true);
  // ColorWith puts alpha test, vertex colour and texture under every row, so a row lists only what
  // it adds. A row that turns on GFX_LIGHTING also gives GFX_LIGHT_COUNT, and one with
  // GFX_SHADOWMAP gives GFX_SHADOW_COUNT; keep these pairs together when adding a variant.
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
    // An expectation rather than an assertion, so one run reports every variant that fails, each
    // under the name from the trace.
    EXPECT_NE(Linked(general->Func_Permutate(defines)), 0);
  }
}

// The calls of that entry point whose first argument is `first`.
size_t BuiltInCallsAt(const RecordingGL& gl, const std::string& name, double first) {
  // Recorded arguments are doubles. A uniform location is a small integer and is held exactly by a
  // double, so comparing with == is sound here. Calls without arguments are passed over before the
  // first one is read.
  size_t count = 0;
  for (const GLCall& call : gl.Calls(name))
    if (!call.arguments.empty() && call.arguments[0] == first) ++count;
  return count;
}

// Selections on the recording table, after the programs were built on Mesa
// (their formats stay cached).
TEST_F(BuiltInShaders, SelectionsAnswerTheFormOnlyWhenTheCallersSetUpNoLongerHolds) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
  const TAV::StrongPtr<Shader> line = renderer->m_ShaderLine;
  const TAV::StrongPtr<Shader> color = renderer->m_ShaderColor;
  const TAV::StrongPtr<Shader> general = renderer->m_ShaderGeneral;
  ASSERT_NE(Linked(line), 0);
  ASSERT_NE(Linked(color), 0);
  ASSERT_NE(Linked(general), 0);
  // Only the addresses of these two count, as a key is passed as a pointer. Both hold 0 and still
  // stand for two different set-ups.
  const int key = 0;
  const int other = 0;
  LogCapture log;
  RecordingGL gl;
  // (shader, key, answered): the base is ShaderLine itself (no global
  // defines), so a second selection with the same key is unchanged; and
  // ShaderGeneral, from which ShaderLine is made, is another base.
  const struct {
    // A reference to one of the local pointers above, so the table must not outlive them.
    const TAV::StrongPtr<Shader>& shader;
    // A null key never matches: the two null rows in succession are both answered. A key that is
    // not null is answered once and then held, until the key or the base changes. That is why
    // &other is answered again for color, and again for line afterwards.
    const void* key;
    bool answered;
    // The running total of glUseProgram calls after the row, not the row's own share. It stays at
    // 1 through the first six rows, where line remains current, then goes to 2, 3, 4 and 5 as
    // color, line, general and line take turns.
    size_t programs;
  } rows[] = {{line, &key, true, 1},  {line, &key, false, 1},   {line, nullptr, true, 1},
              {line, nullptr, true, 1}, {line, &other, true, 1}, {line, &other, false, 1},
              {color, &other, true, 2}, {line, &other, true, 3},    {general, &other, true, 4},
              {line, &other, true, 5}};
  int row = 0;
  for (const auto& [shader, which, answered, programs] : rows) {
    SCOPED_TRACE(row++);
    // Each selection sets the matrices the program has.
    const size_t matrices = gl.Calls("glUniformMatrix4fv").size();
    // An empty answer does not mean the selection failed. The checks that follow expect the shader
    // to be current either way; the answer only tells the caller whether its own set-up must be
    // done again.
    EXPECT_EQ(static_cast<bool>(renderer->Func_ChangeShader(shader, which)), answered);
    EXPECT_EQ(renderer->m_CurrentShader.Ptr(), shader.Ptr());
    EXPECT_EQ(renderer->m_CurrentShaderBase.Ptr(), shader.Ptr());
    EXPECT_EQ(gl.Calls("glUseProgram").size(), programs);
    EXPECT_GT(gl.Calls("glUniformMatrix4fv").size(), matrices);
  }
  // A new pass empties the current shader: the program is used again, the
  // key still holds.
  renderer->m_CurrentShader = {};
  EXPECT_FALSE(renderer->Func_ChangeShader(line, &other));
  // Five switches in the table and one now make six. The same six is the factor in the attribute
  // check: each switch is expected to enable or disable eight slots, 48 calls in all.
  EXPECT_EQ(gl.Calls("glUseProgram").size(), 6u);
  // The attribute slots follow the program's attributes.
  EXPECT_EQ(gl.Calls("glEnableVertexAttribArray").size() + gl.Calls("glDisableVertexAttribArray").size(), 6u * 8u);
  EXPECT_FALSE(renderer->Func_ChangeShader({}, &key));
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Invalid shader."));
  // The one message is the warning for the empty shader, so this also shows that none of the
  // selections before it logged anything.
  EXPECT_EQ(log.Count(), 1u);
}

TEST_F(BuiltInShaders, ChangedGlobalDefinesMakeANewBaseAndApplyTheGlobalUniformsAgain) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
  const TAV::StrongPtr<Shader> lit = renderer->m_ShaderLit;
  const Root::MapSymbolVariant fog = Defines({{"GFX_FOG", Root::Variant(true)}});
  ASSERT_NE(Linked(lit), 0);
  // The fog permutation is linked ahead, while calls still reach Mesa, because it is first
  // selected under the recording table further down.
  ASSERT_NE(Linked(lit->Func_Permutate(fog)), 0);
  renderer->m_GlobalShaderUniforms.Func_Set(TAV::Symbol("inTintColor"),
                                            Root::Variant(TAV::Array<float>{0.25f, 0.5f, 0.75f, 1.f}));
  const int key = 0;
  ASSERT_TRUE(renderer->Func_ChangeShader(lit, &key));
  // Confirms that the key holds before anything global changes, so the answer after the change can
  // only come from the new defines.
  EXPECT_FALSE(renderer->Func_ChangeShader(lit, &key));

  renderer->m_GlobalShaderDefines = fog;
  // The map is assigned directly, so the flag is raised by hand to go with it. The next selection
  // is expected to lower it again.
  renderer->m_GlobalShaderDefinesChanged = true;
  RecordingGL gl;
  // Same shader and same key as before, yet the form is answered, since the global defines turn
  // the base into another shader.
  EXPECT_TRUE(renderer->Func_ChangeShader(lit, &key));
  const TAV::StrongPtr<Shader> base = renderer->m_CurrentShaderBase;
  ASSERT_TRUE(base);
  EXPECT_NE(base.Ptr(), lit.Ptr());
  // Asking again for the same defines must give the same object, so the permutation linked at the
  // start of the test is the one in use here. If a second one were made, the comparison by address
  // would fail.
  EXPECT_EQ(base.Ptr(), lit->Func_Permutate(fog).Ptr());
  const TAV::StrongPtr<RFShader> form = base->Get_RFShader().lock();
  // The first argument of glUniform4fv is the location, which singles out the tint among other
  // vectors. Selections made before the RecordingGL was created are not in this count.
  ASSERT_EQ(BuiltInCallsAt(gl, "glUniform4fv", form->m_UniformTintColor), 1u);
  EXPECT_FALSE(renderer->m_GlobalShaderDefinesChanged);
  EXPECT_FALSE(renderer->m_GlobalShaderUniformsChanged);
  // The same base again: nothing applied, the key holds.
  EXPECT_FALSE(renderer->Func_ChangeShader(lit, &key));
  EXPECT_EQ(BuiltInCallsAt(gl, "glUniform4fv", form->m_UniformTintColor), 1u);
  // Changed global uniforms alone are applied, and the key still holds.
  renderer->m_GlobalShaderUniformsChanged = true;
  // Uniforms and keys are separate matters: the tint is sent a second time, but the caller's
  // set-up survives because the base has not changed.
  EXPECT_FALSE(renderer->Func_ChangeShader(lit, &key));
  EXPECT_EQ(BuiltInCallsAt(gl, "glUniform4fv", form->m_UniformTintColor), 2u);
}

// In the hit-test phase the current shader and its base differ: the permutation is in use, while
// the base stays the shader the caller asked for.
TEST_F(BuiltInShaders, TheHitTestPhaseUsesTheHitTestPermutationMadeOncePerBase) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
  renderer->m_CurrentPhase = OpenGL::Renderer::Enum_RenderPhase::E_HitTest;
  LogCapture log;
  for (const TAV::StrongPtr<Shader>& shader : {renderer->m_ShaderLine, renderer->m_ShaderColor}) {
    // The null key makes the selection answer every time, so a missing answer here would mean that
    // no form was found.
    ASSERT_TRUE(renderer->Func_ChangeShader(shader, nullptr));
    const TAV::StrongPtr<Shader> hitTest = shader->m_PermutationHitTest;
    ASSERT_TRUE(hitTest);
    EXPECT_EQ(renderer->m_CurrentShader.Ptr(), hitTest.Ptr());
    EXPECT_EQ(renderer->m_CurrentShaderBase.Ptr(), shader.Ptr());
    // m_SearchDefines belongs to the derived metadata type, so the cast must succeed before it can
    // be read; on another type it gives null and the assertion stops the test.
    const auto* metadata = dynamic_cast<const OpenGL::ResourceShaderParametersMetadata*>(hitTest->m_Metadata.Ptr());
    ASSERT_TRUE(metadata);
    // The search defines hold only what was added to the base, not the base's own set. For
    // ShaderColor that leaves out alpha test, colour and texture.
    EXPECT_TRUE(metadata->m_SearchDefines == Defines({{"GFX_HITTEST", Root::Variant(true)}}));
    // GL reports -1 for a uniform that is not active in the program, so 0 or more proves that the
    // linked code really reads the hit colour.
    EXPECT_GE(hitTest->Get_RFShader().lock()->m_UniformHitColor, 0);
    // Emptied so that the next call has to put the permutation in place again. Finding the same
    // pointer afterwards shows it was kept on the base and not made anew.
    renderer->m_CurrentShader = {};
    ASSERT_TRUE(renderer->Func_ChangeShader(shader, nullptr));
    EXPECT_EQ(shader->m_PermutationHitTest.Ptr(), hitTest.Ptr());
  }
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(BuiltInShaders, UniformsAreSetByNameWithImagesOnTheUnitsFromTwo) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
  const TAV::StrongPtr<Shader> shadows = renderer->m_ShaderGeneral->Func_Permutate(
      ColorWith({{"GFX_LIGHTING", Root::Variant(true)},
                 {"GFX_LIGHT_COUNT", Root::Variant(2)},
                 {"GFX_SHADOWMAP", Root::Variant(true)},
                 {"GFX_SHADOW_COUNT", Root::Variant(2)}}));
  ASSERT_NE(Linked(shadows), 0);
  ASSERT_TRUE(renderer->Func_ChangeShader(shadows, nullptr));
  const TAV::StrongPtr<RFShader> form = shadows->Get_RFShader().lock();
  // Goes from a name to its index in m_UniformMap, and from there to the GL location in
  // m_Uniforms. Use it only for names the program has; nothing here checks for a missing one.
  const auto location = [&](const char* name) {
    return form->m_Uniforms[form->m_UniformMap.Func_Get(TAV::Symbol(name))].m_Index;
  };
  const auto pixel = [](int, int, int) { return uint8_t{255}; };
  // Each entry takes its own path: two floats are refused with a warning, a float goes to
  // glUniform1f, an int to glUniform1i, and a name the program lacks is dropped without a message.
  Root::MapSymbolVariant uniforms = Defines({{"inUV0Offset", Root::Variant(TAV::Array<float>{1.f, 2.f})},
                                             {"lights_ran[1]", Root::Variant(5.f)},
                                             {"lights_sty[1]", Root::Variant(6)},
                                             {"notInTheProgram", Root::Variant(1.f)}});
  // Their textures made on Mesa first.
  for (const char* name : {"lights_tex[0]", "lights_tex[1]"}) {
    const TAV::StrongPtr<Root::Image> image = RasterImage(2, 2, gui_image_format::rgba, pixel);
    // Makes the GL texture now, before the RecordingGL below takes the calls, so applying the
    // uniforms has only to bind it.
    ASSERT_TRUE(OpenGL::RFTexture::Of(image));
    uniforms.Func_Set(TAV::Symbol(name), Root::Variant(TAV::StaticCast<TAV::Abstract>(image)));
  }
  LogCapture log;
  RecordingGL gl;
  renderer->Func_ApplyUniforms(uniforms);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Invalid float uniform components: 2"));
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_TRUE(gl.Calls("glUniform2fv").empty());
  const std::vector<GLCall> floats = gl.Calls("glUniform1f");
  // Two float values went in and one call comes out, which shows that notInTheProgram made no GL
  // call.
  ASSERT_EQ(floats.size(), 1u);
  EXPECT_EQ(floats[0].arguments, (std::vector<double>{static_cast<double>(location("lights_ran[1]")), 5.0}));
  // The style as an integer; the two images on units 2 and 3, in either
  // order.
  EXPECT_EQ(BuiltInCallsAt(gl, "glUniform1i", location("lights_sty[1]")), 1u);
  // Gathers the unit passed for each sampler, then sorts, so the check does not depend on the
  // order in which the uniforms are walked.
  std::vector<double> units;
  for (const char* name : {"lights_tex[0]", "lights_tex[1]"})
    for (const GLCall& call : gl.Calls("glUniform1i"))
      if (call.arguments[0] == location(name)) units.push_back(call.arguments[1]);
  std::sort(units.begin(), units.end());
  EXPECT_EQ(units, (std::vector<double>{2, 3}));
  EXPECT_EQ(gl.Calls("glBindTexture").size(), 2u);
}

// On Mesa: a quad over a 4 × 4 surface drawn with a built-in shader, and
// the colour it leaves.
class BuiltInShaderPixels : public BuiltInShaders {
 protected:
  void SetUp() override {
    BuiltInShaders::SetUp();
    namespace k = platform::gl::constant;
    // The framebuffer stays bound for the whole test, so both the draws and the ReadPixels in Draw
    // work on this surface.
    mSurface = OpenGL::Surface::Func__New2(4, 4, {});
    ASSERT_NE(mSurface->m_Framebuffer, 0);
    platform::gl::gGL.BindFramebuffer(k::FRAMEBUFFER, static_cast<platform::gl::Uint>(mSurface->m_Framebuffer));
    platform::gl::gGL.Viewport(0, 0, 4, 4);
    // Without blending, the bytes read back are the shader's output itself, alpha included.
    // Blended over the transparent clear colour they would no longer match the expected values.
    platform::gl::gGL.Disable(k::BLEND);
    platform::gl::gGL.Disable(k::CULL_FACE);
  }
  void TearDown() override {
    platform::gl::gGL.BindFramebuffer(platform::gl::constant::FRAMEBUFFER, 0);
    // Dropped before the base fixture is torn down, and after its framebuffer has been unbound.
    mSurface = {};
    BuiltInShaders::TearDown();
  }
  // A 2 × 2 texture of one colour (bytes).
  static TAV::StrongPtr<Root::Image> Texel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t rgba[4] = {r, g, b, a};
    // The lambda takes the four bytes by value, and its third argument picks the channel, so every
    // pixel gets the same colour.
    return RasterImage(2, 2, gui_image_format::rgba, [rgba](int, int, int c) { return rgba[c]; });
  }
  // Clears to transparent black, selects the shader with the uniforms and
  // the texture, and draws a quad over the surface at depth z with the
  // vertex colour; answers the centre pixel's bytes.
  std::vector<int> Draw(const TAV::StrongPtr<Shader>& shader, const Root::MapSymbolVariant& uniforms,
                        const TAV::StrongPtr<Root::Image>& texture, float z = 0.f,
                        std::vector<float> color = {1.f, 1.f, 1.f, 1.f}) {
    namespace k = platform::gl::constant;
    platform::gl::gGL.ClearColor(0.f, 0.f, 0.f, 0.f);
    platform::gl::gGL.Clear(k::COLOR_BUFFER_BIT);
    const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
    // Forgets the last selection, so each draw puts its program in use afresh, even when the same
    // shader is drawn twice in a row.
    renderer->m_CurrentShader = {};
    const TAV::StrongPtr<RFShader> form = renderer->Func_ChangeShader(shader, nullptr);
    // An empty result is caught by ExpectNear, where a size of 0 does not match the expected 4.
    if (!form) return {};
    renderer->Func_ApplyUniforms(uniforms);
    renderer->Func_ChangeTexture(0, form->m_UniformTextureDiffuse, texture);
    const float scale[2] = {1.f, 1.f};
    const float offset[2] = {0.f, 0.f};
    // Sent directly, because Func_ApplyUniforms refuses arrays of two floats with a warning. Scale
    // 1 and offset 0 leave the texture coordinates as given.
    if (form->m_UniformUV0Scale != OpenGL::INVALID) OpenGL::Func_Uniform2fv(form->m_UniformUV0Scale, 1, scale);
    if (form->m_UniformUV0Offset != OpenGL::INVALID) OpenGL::Func_Uniform2fv(form->m_UniformUV0Offset, 1, offset);
    // Only the first matrix is filled. That is enough, as every vertex has bone IDs of 0 and its
    // whole weight on the first bone, so skinning leaves the quad where it is.
    if (form->m_UniformBones != OpenGL::INVALID) ShaderUploadIdentity(form->m_UniformBones);
    const float positions[] = {-1.f, -1.f, z, 1.f, -1.f, z, -1.f, 1.f, z, 1.f, 1.f, z};
    const float uvs[] = {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f};
    std::vector<float> colors;
    for (int i = 0; i < 4; ++i) colors.insert(colors.end(), color.begin(), color.end());
    const std::vector<float> zeros(16, 0.f);
    // Facing -x, towards a light shining along +x.
    const float normals[] = {-1.f, 0.f, 0.f, -1.f, 0.f, 0.f, -1.f, 0.f, 0.f, -1.f, 0.f, 0.f};
    const std::vector<float> weights = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f};
    // Pairs each location with its component count and data. GL reads these arrays from client
    // memory during DrawArrays, so they must live until that call returns.
    const std::pair<int32_t, std::pair<int, const float*>> attributes[] = {
        {form->m_AttributePosition, {3, positions}},   {form->m_AttributeUV0, {2, uvs}},
        {form->m_AttributeColor, {4, colors.data()}},  {form->m_AttributeSpecular, {4, zeros.data()}},
        {form->m_AttributeBoneID, {4, zeros.data()}},  {form->m_AttributeBoneWeight, {4, weights.data()}},
        {form->m_AttributeNormal, {3, normals}}};
    for (const auto& [location, data] : attributes) {
      // A program has only the attributes its defines call for, so one table serves all the
      // shaders and the absent ones are skipped.
      if (location == OpenGL::INVALID) continue;
      platform::gl::gGL.EnableVertexAttribArray(static_cast<platform::gl::Uint>(location));
      platform::gl::gGL.VertexAttribPointer(static_cast<platform::gl::Uint>(location), data.first, k::FLOAT, 0, 0,
                                            data.second);
    }
    platform::gl::gGL.DrawArrays(k::TRIANGLE_STRIP, 0, 4);
    uint8_t rgba[4] = {};
    platform::gl::gGL.ReadPixels(2, 2, 1, 1, k::RGBA, k::UNSIGNED_BYTE, rgba);
    // The enabled slots point at local arrays that end with this call; left on, a later draw could
    // read through them.
    for (const auto& [location, data] : attributes)
      if (location != OpenGL::INVALID) platform::gl::gGL.DisableVertexAttribArray(static_cast<platform::gl::Uint>(location));
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }
  static void ShaderUploadIdentity(int32_t location) {
    // An identity matrix reads the same by rows and by columns, so the transpose argument makes no
    // difference.
    const float identity[16] = {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f};
    OpenGL::Func_UniformMatrix4fv(location, 1, false, identity);
  }
  static Root::Variant Floats(std::initializer_list<float> values) { return Root::Variant(TAV::Array<float>(values)); }
  // Each channel within one step of the expected.
  static void ExpectNear(const std::vector<int>& pixel, const std::vector<int>& expected) {
    // Ends only this helper, not the test, and keeps the loop from reading past a short result.
    // The tolerance of 1 covers rounding: 0.5 × 255 is 127.5 and may be stored as 127 or 128.
    ASSERT_EQ(pixel.size(), expected.size());
    for (size_t c = 0; c < expected.size(); ++c) EXPECT_NEAR(pixel[c], expected[c], 1) << "channel " << c;
  }
  // What the model shaders need to show a texel unchanged.
  static Root::MapSymbolVariant Unlit() {
    // White ambient light on a white material with nothing emitted gives 1 × 1 + 0, and a diffuse
    // alpha of 1 keeps the texel's own alpha.
    return Defines({{"inTintColor", Floats({1.f, 1.f, 1.f, 1.f})},
                    {"inTintSpecular", Floats({0.f, 0.f, 0.f, 0.f})},
                    {"inAmbient", Floats({1.f, 1.f, 1.f, 1.f})},
                    {"matAmbient", Floats({1.f, 1.f, 1.f, 1.f})},
                    {"matDiffuse", Floats({1.f, 1.f, 1.f, 1.f})},
                    {"matEmissive", Floats({0.f, 0.f, 0.f, 0.f})},
                    {"matSpecular", Floats({0.f, 0.f, 0.f, 0.f})}});
  }
  TAV::StrongPtr<OpenGL::Surface> mSurface;
};

TEST_F(BuiltInShaderPixels, ATexelBelowTheAlphaTestIsDiscardedByEveryTexturedBuiltInShader) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
  for (const TAV::StrongPtr<Shader>& shader :
       {renderer->m_ShaderColor, renderer->m_ShaderLit, renderer->m_ShaderModel, renderer->m_ShaderModelAnimated}) {
    SCOPED_TRACE(shader->m_Name);
    // Alpha 0.005 is gone; 0.02 stays.
    ExpectNear(Draw(shader, Unlit(), Texel(255, 255, 255, 1)), {0, 0, 0, 0});
    // As fractions, 1/255 is about 0.0039 and 5/255 about 0.0196, on either side of 0.01. Four
    // zero bytes are the clear colour, so they mean that no fragment was written.
    ExpectNear(Draw(shader, Unlit(), Texel(255, 255, 255, 5)), {255, 255, 255, 5});
  }
  // ShaderLine samples no texture: its base is opaque white times the
  // vertex colour.
  ExpectNear(Draw(renderer->m_ShaderLine, {}, Texel(255, 255, 255, 1), 0.f, {1.f, 0.f, 0.f, 1.f}), {255, 0, 0, 255});
}

TEST_F(BuiltInShaderPixels, FogMixesTowardsItsColourBetweenStartAndEnd) {
  const TAV::StrongPtr<Shader> fog = ActiveRenderer()->m_ShaderColor->Func_Permutate(
      Defines({{"GFX_FOG", Root::Variant(true)}}));
  const Root::MapSymbolVariant uniforms = Defines(
      {{"fogColor", Floats({0.f, 0.f, 1.f, 1.f})}, {"fogStart", Root::Variant(0.2f)}, {"fogEnd", Root::Variant(0.6f)}});
  // Depth (the view depth with identity matrices) and the red share left.
  const std::pair<float, int> rows[] = {{0.f, 255}, {0.2f, 255}, {0.4f, 128}, {-0.5f, 64}, {0.6f, 0}, {0.9f, 0}};
  for (const auto& [z, red] : rows) {
    SCOPED_TRACE(z);
    // The red share is (0.6 − depth) / (0.6 − 0.2), held between 0 and 1. Depth 0.4 gives 0.5, or
    // 128; −0.5 counts as 0.5 and gives 0.25, or 64. Blue takes the rest, and alpha stays full.
    ExpectNear(Draw(fog, uniforms, Texel(255, 255, 255, 255), z, {1.f, 0.f, 0.f, 1.f}), {red, 0, 255 - red, 255});
  }
}

TEST_F(BuiltInShaderPixels, TheHitTestPermutationOutputsTheFlatHitColour) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
  renderer->m_CurrentPhase = OpenGL::Renderer::Enum_RenderPhase::E_HitTest;
  const Root::MapSymbolVariant hit = Defines({{"inHitColor", Floats({0.f, 1.f / 255.f, 50.f / 255.f, 0.5f})}});
  for (const TAV::StrongPtr<Shader>& shader : {renderer->m_ShaderColor, renderer->m_ShaderLit}) {
    SCOPED_TRACE(shader->m_Name);
    // Neither the texel nor the vertex colour shows: 1/255 and 50/255 come back as 1 and 50. Alpha
    // is written as 255 although the hit colour's own is 0.5.
    ExpectNear(Draw(shader, hit, Texel(10, 20, 30, 200), 0.f, {1.f, 0.f, 0.f, 0.5f}), {0, 1, 50, 255});
    // The alpha test still applies.
    ExpectNear(Draw(shader, hit, Texel(10, 20, 30, 1)), {0, 0, 0, 0});
  }
}

TEST_F(BuiltInShaderPixels, TheModelShaderLightsByAmbientMaterialAlphaAndEmissiveOnly) {
  Root::MapSymbolVariant uniforms = Unlit();
  // Replaces five of the values from Unlit. The loop binds to a data member of the temporary map,
  // which keeps the map alive until the loop ends; a function returning a reference into it would
  // not do so before C++23. White specular is set on purpose: the expected colour has no share of
  // it.
  for (const auto& [name, value] : Defines({{"inAmbient", Floats({0.5f, 0.5f, 0.5f, 1.f})},
                                            {"matAmbient", Floats({0.5f, 1.f, 0.25f, 1.f})},
                                            {"matDiffuse", Floats({1.f, 1.f, 1.f, 0.6f})},
                                            {"matSpecular", Floats({1.f, 1.f, 1.f, 1.f})},
                                            {"matEmissive", Floats({0.25f, 0.f, 0.5f, 1.f})}})
                                       .mMap)
    uniforms.Func_Set(name, value);
  // (0.5 × 0.5 + 0.25, 0.5 × 1 + 0, 0.5 × 0.25 + 0.5) and the diffuse alpha.
  ExpectNear(Draw(ActiveRenderer()->m_ShaderModel, uniforms, Texel(255, 255, 255, 255)), {128, 128, 159, 153});
}

// Lights stored by ChangeLight reach the light loop through the global
// uniforms: a directional light facing the quad lights it by its colour; a
// point light out of range adds nothing.
TEST_F(BuiltInShaderPixels, StoredLightsReachTheLightLoop) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
  const TAV::StrongPtr<Shader> lit = renderer->m_ShaderColor->Func_Permutate(
      Defines({{"GFX_LIGHTING", Root::Variant(true)}, {"GFX_LIGHT_COUNT", Root::Variant(2)}}));
  Root::ColorHDR grey;
  grey.m_Red = grey.m_Green = grey.m_Blue = 0.5f;
  // With the identity rotation this light shines along +x, straight against the quad's normals of
  // −x, so its grey arrives in full.
  renderer->Func_ChangeLight(0, 1, 0, Root::Vector3(), Root::Vector4(0.f, 0.f, 0.f, 1.f), 1.f, grey, 0.f, 0.f, 0.f, {},
                             {});
  // Placed 50 units away on the side the normals face, so distance alone keeps it from adding
  // light.
  renderer->Func_ChangeLight(1, 0, 0, Root::Vector3(-50.f, 0.f, 0.f), Root::Vector4(0.f, 0.f, 0.f, 1.f), 1.f,
                             Root::ColorHDR(), 0.f, 0.f, 0.f, {}, {});
  // Ambient, emissive and specular are all black, which leaves the stored lights as the only
  // source. The expected 128 is then 0.5 × 1 × 255, rounded.
  Root::MapSymbolVariant material = Defines({{"inAmbient", Floats({0.f, 0.f, 0.f, 1.f})},
                                             {"matAmbient", Floats({1.f, 1.f, 1.f, 1.f})},
                                             {"matDiffuse", Floats({1.f, 1.f, 1.f, 1.f})},
                                             {"matSpecular", Floats({0.f, 0.f, 0.f, 0.f})},
                                             {"matEmissive", Floats({0.f, 0.f, 0.f, 0.f})},
                                             {"matShininess", Root::Variant(0.f)}});
  ExpectNear(Draw(lit, material, Texel(255, 255, 255, 255)), {128, 128, 128, 255});
}

}  // namespace
}  // namespace tavtest
