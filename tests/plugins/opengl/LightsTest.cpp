// The lights' uniforms that Func_ChangeLight stores in the renderer's global
// uniforms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OpenGLAPIFixture.h"
#include "kit/LogCapture.h"
#include "plugins/opengl/renderer/Renderer.h"

namespace tavtest {
namespace {

using Matrices = TAV::Array<Root::Matrix4x4>;
using Images = TAV::Array<TAV::StrongPtr<Root::Image>>;

// Light() feeds the call under test and Entry() reads back what it stored. Every test gets a new
// renderer, so the uniforms and the shadow counter carry nothing over from another test.
class LightUniforms : public OpenGLAPI {
 protected:
  void SetUp() override {
    OpenGLAPI::SetUp();
    renderer = OpenGL::Renderer::Func__New();
  }
  void TearDown() override {
    // Dropped here by hand: left to the member's own destructor, the renderer would outlive the
    // base fixture's TearDown().
    renderer = {};
    OpenGLAPI::TearDown();
  }
  // A light of that index, style and shadow flag at (1, 2, 3) with the
  // identity orientation and the spot angles 0.5 and 0.3.
  void Light(int32_t index, int32_t style, int32_t shadows, const Matrices& matrices = {}, const Images& images = {}) {
    // The attenuation and the outer spot angle are both 0.5 here. They can still be told apart
    // once stored, since the angle goes through a cosine and the attenuation does not.
    renderer->Func_ChangeLight(index, style, shadows, Root::Vector3(1.f, 2.f, 3.f), Root::Vector4(0.f, 0.f, 0.f, 1.f),
                               10.f, Root::ColorHDR(), 0.5f, 0.5f, 0.3f, matrices, images);
  }
  // Looks the name up without inserting it, so null means "not stored", which differs from a
  // stored zero. The pointer leads into the renderer's own map, so read it before the map changes
  // again.
  const Root::Variant* Entry(const std::string& name) const {
    const auto found = renderer->m_GlobalShaderUniforms.mMap.find(TAV::Symbol(name));
    return found == renderer->m_GlobalShaderUniforms.mMap.end() ? nullptr : &found->second;
  }
  TAV::StrongPtr<OpenGL::Renderer> renderer;
};

TEST_F(LightUniforms, ALightIsStoredUnderTheElementNamesOfItsIndex) {
  Light(2, 2, 0);
  // An assertion that ends the test, since the next line dereferences the same entry.
  ASSERT_TRUE(Entry("lights_spot_outer[2]"));
  // The angles are stored as cosines: cos(0.5) = 0.8775826 and cos(0.3) = 0.9553365. The wider
  // outer cone therefore has the smaller number.
  EXPECT_FLOAT_EQ(Entry("lights_spot_outer[2]")->Get_Float(), 0.8775826f);
  EXPECT_FLOAT_EQ(Entry("lights_spot_inner[2]")->Get_Float(), 0.9553365f);
  EXPECT_EQ(Entry("lights_sty[2]")->Get_Int(), 2);
  // The identity orientation shines along x.
  EXPECT_EQ(Entry("lights_dir[2]")->Get_ValueArrayFloat(), (TAV::Array<float>{1.f, 0.f, 0.f}));
  EXPECT_EQ(Entry("lights_pos[2]")->Get_ValueArrayFloat(), (TAV::Array<float>{1.f, 2.f, 3.f}));
  EXPECT_EQ(Entry("lights_col[2]")->Get_ValueArrayFloat(), (TAV::Array<float>{1.f, 1.f, 1.f, 1.f}));
  EXPECT_FLOAT_EQ(Entry("lights_ran[2]")->Get_Float(), 10.f);
  EXPECT_FLOAT_EQ(Entry("lights_att[2]")->Get_Float(), 0.5f);
  EXPECT_FALSE(Entry("lights_mat[2]"));
  EXPECT_FALSE(Entry("lights_tex[2]"));
  // Two spot cosines, style, direction, position, colour, range and attenuation make eight. A
  // shadowed light with a map adds its matrix and texture and has ten.
  EXPECT_EQ(renderer->m_GlobalShaderUniforms.Get_Size(), 8);
  EXPECT_TRUE(renderer->m_GlobalShaderUniformsChanged);
}

TEST_F(LightUniforms, ShadowedLightsTakeTheFramesNextSlot) {
  Root::Matrix4x4 matrix;
  // The marker in row 4, column 1 fixes the order in which the matrix is flattened: row by row, it
  // lands at float 3 * 4 + 0 = 12.
  matrix.m_M41 = 7.f;
  const TAV::StrongPtr<Root::Image> map = Root::Image::Func__New();
  Light(0, 1, 0);
  Light(1, 2, 1, {matrix}, {map});
  Light(2, 0, 0);
  // The shadow field starts at bit 2, above the style: style 2 with a field value of 1 gives 2 |
  // (1 << 2) = 6.
  EXPECT_EQ(Entry("lights_sty[1]")->Get_Int(), 2 | 4);
  EXPECT_EQ(renderer->m_CurrentLightShadowIndex, 1);
  const TAV::Array<float> floats = Entry("lights_mat[1]")->Get_ValueArrayFloat();
  ASSERT_EQ(floats.size(), 16);
  EXPECT_EQ(floats[12], 7.f);
  EXPECT_EQ(floats[0], 1.f);
  EXPECT_EQ(Entry("lights_tex[1]")->Get_ValuePointer().Ptr(), map.Ptr());
  // The next frame starts the slots again; shadows without maps still take
  // a slot and store no matrix or texture.
  Light(0, 0, 1);
  // Light index 0 is what starts a frame: the same call that stores the light takes the counter
  // from 1 back to 0.
  EXPECT_EQ(renderer->m_CurrentLightShadowIndex, 0);
  EXPECT_EQ(Entry("lights_sty[0]")->Get_Int(), 4);
  EXPECT_FALSE(Entry("lights_mat[0]"));
  EXPECT_FALSE(Entry("lights_tex[0]"));
}

TEST_F(LightUniforms, TheShadowFieldStopsAtFifteen) {
  // Seventeen shadowed lights run past the largest value the field takes. From light 14 on it
  // stays at 15, so with style 1 the stored number is 1 | 60 = 61; a 16 would need a fifth bit.
  for (int32_t index = 0; index < 17; ++index) Light(index, 1, 1, {Root::Matrix4x4()}, {Root::Image::Func__New()});
  EXPECT_EQ(Entry("lights_sty[14]")->Get_Int(), 1 | (15 << 2));
  EXPECT_EQ(Entry("lights_sty[15]")->Get_Int(), 1 | (15 << 2));
  EXPECT_EQ(Entry("lights_sty[16]")->Get_Int(), 1 | (15 << 2));
}

TEST_F(LightUniforms, BadIndicesAndShadowListsAreRefusedWithNothingStored) {
  const Root::Matrix4x4 matrix;
  const TAV::StrongPtr<Root::Image> map = Root::Image::Func__New();
  // The rows are a matrix without a texture, a texture without a matrix, two of each, and the
  // indices just outside the range at both ends. The script test below stores a light at 119, the
  // last index accepted.
  const struct {
    int32_t index;
    Matrices matrices;
    Images images;
    const char* message;
  } rows[] = {
      {0, {matrix}, {}, "Failed assertion: ShadowMatrices.size() == ShadowTextures.size()"},
      {0, {}, {map}, "Failed assertion: ShadowMatrices.size() == ShadowTextures.size()"},
      {0, {matrix, matrix}, {map, map}, "Failed assertion: ShadowMatrices.size() == 1"},
      {120, {}, {}, "Invalid light index: 120"},
      {-1, {}, {}, "Invalid light index: -1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    // The counter is preset to 3 so that a refused call leaves a trace if it took a slot first, or
    // if index 0 in the first three rows restarted the frame before the check.
    renderer->m_CurrentLightShadowIndex = 3;
    LogCapture log;
    Light(row.index, 0, 1, row.matrices, row.images);
    EXPECT_TRUE(log.Has(TAV::Level::Error, row.message));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(renderer->m_GlobalShaderUniforms.Get_Size(), 0);
    EXPECT_FALSE(renderer->m_GlobalShaderUniformsChanged);
    EXPECT_EQ(renderer->m_CurrentLightShadowIndex, 3);
  }
}

using LightUniformsLua = OpenGLHost;

// A script's lights: the same refusals at Error, and the script goes on.
TEST_F(LightUniformsLua, AScriptsBadLightIsRefusedAndTheScriptGoesOn) {
  // The script reaches the renderer through GUI.ActiveRenderer, so the plugin has to be started
  // before the first script runs.
  OpenGL::Func_PluginInit();
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  const char* light =
      "local function light(index, matrices, images) "
      "GUI.ActiveRenderer:ChangeLight(index, 2, 1, Root.Vector3._New(), Root.Vector4._New(), 10, "
      "Root.ColorHDR._New(), 1, 0.5, 0.3, matrices, images) end ";
  const struct {
    const char* code;
    const char* message;
  } rows[] = {
      {"light(120, {}, {})", "Invalid light index: 120"},
      {"light(-1, {}, {})", "Invalid light index: -1"},
      {"light(0, {Root.Matrix4x4._New()}, {})", "Failed assertion: ShadowMatrices.size() == ShadowTextures.size()"},
      {"light(0, {Root.Matrix4x4._New(), Root.Matrix4x4._New()}, {Root.Image._New(), Root.Image._New()})",
       "Failed assertion: ShadowMatrices.size() == 1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    LogCapture log;
    // Try answers an empty string when the script ran to its end. The closing assert stands after
    // the light's call, so it is reached only if the refusal was logged and not raised as a script
    // error.
    EXPECT_EQ(Try(std::string(light) + row.code + " assert(GUI.ActiveRenderer ~= nil)"), "");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{row.message});
    EXPECT_EQ(renderer->m_GlobalShaderUniforms.Get_Size(), 0);
  }
  LogCapture log;
  EXPECT_EQ(Try(std::string(light) + "light(119, {Root.Matrix4x4._New()}, {Root.Image._New()})"), "");
  EXPECT_EQ(log.Count(), 0u);
  // Eight uniforms that every light has, plus lights_mat[119] and lights_tex[119].
  EXPECT_EQ(renderer->m_GlobalShaderUniforms.Get_Size(), 10);
  EXPECT_EQ(renderer->m_CurrentLightShadowIndex, 1);
  OpenGL::Func_PluginTerminate();
}

}  // namespace
}  // namespace tavtest
