// Shader programs compiled and linked for real, off-screen on Mesa: a shown
// OpenGL canvas gives the render window whose context is current.
#include <gtest/gtest.h>

#include <algorithm>

#include "GLResourceFixture.h"
#include "base/Log.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "model/script/Script.h"
#include "platform/gl/Context.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/shader/Shader.h"

namespace tavtest {
namespace {

using OpenGL::RFShader;
using OpenGL::Shader;
using OpenGL::ShaderData;
using OpenGL::ShaderVariable;

// GL lists only active variables, so the body has to use each one or the linker may drop it.
// Reading big[16] keeps the array at its full 17 elements, and the loop touches all four of
// lights_pos. The two lengths matter: the first test expects a record per element for 4 but not
// for 17.
const char kLitVertex[] =
    "#version 120\n"
    "attribute vec3 inPosition;\n"
    "attribute vec2 inUV0;\n"
    "uniform mat4 inMVP;\n"
    "uniform vec3 lights_pos[4];\n"
    "uniform vec4 big[17];\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  vec3 p = inPosition + big[16].xyz;\n"
    "  for (int i = 0; i < 4; i++) p += lights_pos[i];\n"
    "  uv = inUV0;\n"
    "  gl_Position = inMVP * vec4(p, 1.0);\n"
    "}\n";
// Reading uv here keeps the varying alive, and with it inUV0 in the vertex text. Without that the
// linker could drop inUV0 and the attribute count of 2 would no longer hold.
const char kNormalsFragment[] =
    "#version 120\n"
    "uniform sampler2D texNormals;\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(texNormals, uv); }\n";

class ShaderPrograms : public GLShaders {
 protected:
  static TAV::StrongPtr<Shader> ShaderOf(const char* vertex, const char* fragment) {
    TAV::StrongPtr<Shader> shader = Shader::Func__New();
    // Defaults go in before the texts, and the cast below is used unchecked, so after this call
    // the shader must hold a ShaderData object.
    shader->Func_ApplyDefault();
    auto data = TAV::DynamicCast<ShaderData>(shader->Get_Object());
    data->evt_ProgramVertex = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_GLSL, nullptr, vertex);
    data->evt_ProgramFragment = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_GLSL, nullptr, fragment);
    return shader;
  }
  // The format imported straight from the shader's internal format.
  static TAV::StrongPtr<RFShader> Imported(const TAV::StrongPtr<Shader>& shader, int expected = 1) {
    TAV::StrongPtr<RFShader> format = RFShader::Func__New();
    // The import takes its shader from m_Resource, so this has to be set first. A wrong result is
    // only an EXPECT: the format is still returned, and callers check m_Handle themselves.
    format->m_Resource = shader;
    EXPECT_EQ(format->Func_Import(Root::RFInternal::Func__New()), expected);
    return format;
  }
  // GL answers a query on a deleted program with an error.
  static bool ProgramExists(int32_t program) {
    namespace gl = platform::gl;
    // GL keeps an error until it is read, so one left by an earlier call would otherwise be taken
    // for a failure of the query below.
    while (gl::gGL.GetError() != 0) {
    }
    gl::Int status = 0;
    // The link status itself is ignored; only whether the query raised an error counts. A program
    // still in use would go on existing after its deletion, as GL merely marks it until it is no
    // longer current.
    gl::gGL.GetProgramiv(static_cast<gl::Uint>(program), gl::constant::LINK_STATUS, &status);
    return gl::gGL.GetError() == 0;
  }
  // The result points into the given array, so it holds only while that array is neither changed
  // nor destroyed. Null means no variable has exactly this name; array elements need their
  // subscript, as in "big[0]".
  static const ShaderVariable* Find(const TAV::Array<ShaderVariable>& variables, const char* name) {
    for (const ShaderVariable& variable : variables)
      if (variable.m_Name == name) return &variable;
    return nullptr;
  }
};

TEST_F(ShaderPrograms, ATwoStageShaderRecordsItsVariablesAndFixedLocations) {
  LogCapture log;
  const TAV::StrongPtr<RFShader> format = Imported(ShaderOf(kLitVertex, kNormalsFragment));
  ASSERT_NE(format->m_Handle, 0);
  const int32_t program = format->m_Handle;
  // Attributes by their active index, not their location.
  ASSERT_EQ(format->m_Attributes.size(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(format->m_Attributes[i].m_Index, i);
  const ShaderVariable* position = Find(format->m_Attributes, "inPosition");
  ASSERT_TRUE(position);
  // A GLSL type is stored as a scalar type plus a component count: vec3 gives FLOAT and 3, and the
  // mat4 below gives 16.
  EXPECT_EQ(position->m_Type, OpenGL::Enum_Type::E_FLOAT);
  EXPECT_EQ(position->m_Components, 3);
  // Unlike m_Index above, this member holds the location, the number that GL's attribute calls
  // take. -1 is GL's answer for a name the program lacks, as with the colour.
  EXPECT_EQ(format->m_AttributePosition, OpenGL::Func_GetAttribLocation(program, "inPosition"));
  EXPECT_GE(format->m_AttributePosition, 0);
  EXPECT_EQ(format->m_AttributeColor, -1);
  // Uniforms by location; lights_pos by element, big (17) not at all.
  const ShaderVariable* mvp = Find(format->m_Uniforms, "inMVP");
  ASSERT_TRUE(mvp);
  EXPECT_EQ(mvp->m_Components, 16);
  EXPECT_EQ(mvp->m_Index, format->m_UniformMatrixMVP);
  EXPECT_GE(format->m_UniformMatrixMVP, 0);
  for (const char* element : {"lights_pos[0]", "lights_pos[1]", "lights_pos[2]", "lights_pos[3]"}) {
    SCOPED_TRACE(element);
    const ShaderVariable* light = Find(format->m_Uniforms, element);
    ASSERT_TRUE(light);
    // Every element's record carries the length of the whole array, 4, while its m_Index is the
    // location of that one element.
    EXPECT_EQ(light->m_Size, 4);
    EXPECT_EQ(light->m_Index, OpenGL::Func_GetUniformLocation(program, element));
    // The map leads from a name to a position in m_Uniforms, not to a GL location. The ASSERT
    // guards the array access that follows.
    const int32_t entry = format->m_UniformMap.Func_Get(TAV::Symbol(element));
    ASSERT_GE(entry, 0);
    EXPECT_EQ(format->m_Uniforms[entry].m_Name, element);
  }
  // The long array keeps the single record GL reports for it, under the name of its first element,
  // and gets no entry in the map.
  const ShaderVariable* big = Find(format->m_Uniforms, "big[0]");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->m_Size, 17);
  EXPECT_FALSE(Find(format->m_Uniforms, "big[1]"));
  EXPECT_FALSE(format->m_UniformMap.Func_Exists(TAV::Symbol("big[0]")));
  // The built-in normal map's name is found.
  EXPECT_EQ(format->m_UniformTextureNormal, OpenGL::Func_GetUniformLocation(program, "texNormals"));
  EXPECT_GE(format->m_UniformTextureNormal, 0);
  EXPECT_EQ(format->m_UniformTextureDiffuse, -1);
  // The streamed text is evaluated only when the check fails, so Messages()[0] is not read on an
  // empty log.
  EXPECT_EQ(log.Count(), 0u) << log.Messages()[0];
}

TEST_F(ShaderPrograms, ABrokenFragmentStageIsLeftOutAndTheVertexStageLinks) {
  LogCapture log;
  const TAV::StrongPtr<RFShader> format = Imported(ShaderOf(kLitVertex, "#version 120\nvoid main() { nonsense }\n"));
  EXPECT_NE(format->m_Handle, 0);
  const std::vector<std::string> messages = log.Messages();
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The parentheses are empty because the shader has no defines.
  const auto found = std::find_if(messages.begin(), messages.end(), [](const std::string& m) {
    return m.rfind("Could not compile fragment shader ():\n", 0) == 0;
  });
  ASSERT_NE(found, messages.end());
  // Something must follow the heading, namely the compiler's own log. GL counts a terminating zero
  // in the log's length, so the next check makes sure it did not end up in the string; the last
  // one wants no trailing line break.
  EXPECT_GT(found->size(), std::string("Could not compile fragment shader ():\n").size());
  EXPECT_EQ(found->find('\0'), std::string::npos);
  EXPECT_NE(found->back(), '\n');
}

// A shader without a parent compiles its texts as they are, whatever its
// metadata holds; the key names the defines.
TEST_F(ShaderPrograms, ARootShaderCompilesItsTextsUnchanged) {
  LogCapture log;
  const TAV::StrongPtr<Shader> shader = ShaderOf(
      "#version 120\nuniform vec3 lights[GFX_LIGHT_COUNT];\nvoid main() { gl_Position = vec4(lights[0], 1.0); }\n",
      "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n");
  TAV::StrongPtr<OpenGL::ResourceShaderParametersMetadata> metadata =
      OpenGL::ResourceShaderParametersMetadata::Func__New();
  // The define reaches the key in the message but not the text, so GFX_LIGHT_COUNT stays an
  // undeclared name and the vertex stage fails. The fragment stage then links alone, hence the
  // nonzero handle.
  metadata->m_Defines.Func_Set(TAV::Symbol("GFX_LIGHT_COUNT"), Root::Variant(4));
  shader->m_Metadata = metadata;
  const TAV::StrongPtr<RFShader> format = Imported(shader);
  EXPECT_NE(format->m_Handle, 0);
  EXPECT_TRUE(log.Contains("Could not compile vertex shader (GFX_LIGHT_COUNT=4):\n")) << log.Messages().size();
}

TEST_F(ShaderPrograms, ALinkFailureDeletesTheProgramAndKeepsTheHandle) {
  LogCapture log;
  TAV::StrongPtr<RFShader> format = RFShader::Func__New();
  // Both texts compile, but neither has a main, so the failure comes only at the link.
  const TAV::StrongPtr<Shader> shader =
      ShaderOf("#version 120\nvoid notMain() {}\n", "#version 120\nvoid alsoNotMain() {}\n");
  format->m_Resource = shader;
  // 77 is just a marker set before the import, which is why Imported is not used here. Finding it
  // unchanged shows that a failed link does not write the handle.
  format->m_Handle = 77;
  EXPECT_EQ(format->Func_Import(Root::RFInternal::Func__New()), 0);
  EXPECT_EQ(format->m_Handle, 77);
  EXPECT_TRUE(log.Contains("Could not link shader program: ")) << log.Messages().size();
}

TEST_F(ShaderPrograms, AClonedFormatImportsAgainIntoEmptyArrays) {
  const TAV::StrongPtr<Shader> shader = ShaderOf(kLitVertex, kNormalsFragment);
  const TAV::StrongPtr<RFShader> format = Imported(shader);
  const TAV::StrongPtr<RFShader> clone = TAV::StaticCast<RFShader>(format->AbstractClone());
  EXPECT_EQ(clone->m_Handle, 0);
  EXPECT_EQ(clone->m_Status, Root::Enum_ResourceFormatStatus::E_Expired);
  // The clone drops the program but brings the filled map along, so the second import starts with
  // old entries present. If it appended instead of starting afresh, the 2 attributes would become
  // 4 and the sizes below would differ.
  EXPECT_GT(clone->m_UniformMap.Get_Size(), 0);
  clone->m_Resource = shader;
  EXPECT_EQ(clone->Func_Import(Root::RFInternal::Func__New()), 1);
  EXPECT_NE(clone->m_Handle, 0);
  EXPECT_EQ(clone->m_Uniforms.size(), format->m_Uniforms.size());
  EXPECT_EQ(clone->m_Attributes.size(), format->m_Attributes.size());
  EXPECT_EQ(clone->m_UniformMap.Get_Size(), format->m_UniformMap.Get_Size());
  // Nothing of the program is stored: read back, a format has none.
  TAV::SerialXMLWrite xml;
  // With defaults left out, a missing name could just mean a default value. Writing everything
  // makes its absence prove that the field is not stored.
  xml.mOmitDefaults = false;
  TAV::StrongPtr<TAV::Abstract> object = format;
  xml.SerializeDynamic("Object", object);
  for (const char* name : {"Handle", "Attributes", "Uniforms", "inPosition", "AttributePosition"})
    EXPECT_EQ(xml.GetText().find(name), String::npos) << name << ": " << xml.GetText();
  TAV::SerialXMLRead reader;
  reader.Parse(xml.GetText());
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  // This is a raw pointer into the object that read owns, and it is null if another type came
  // back.
  const auto* stored = dynamic_cast<RFShader*>(read.Ptr());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->m_Handle, 0);
  EXPECT_EQ(stored->m_Attributes.size(), 0);
  EXPECT_EQ(stored->m_Uniforms.size(), 0);
}

TEST_F(ShaderPrograms, TheCachedProgramIsConvertedAgainOnceItIsNoLongerSuccess) {
  const TAV::StrongPtr<Shader> shader = ShaderOf(kLitVertex, kNormalsFragment);
  TAV::StrongPtr<RFShader> first = shader->Get_RFShader().lock();
  ASSERT_TRUE(first);
  ASSERT_NE(first->m_Handle, 0);
  // While the status is Success, a second request returns the very same object.
  EXPECT_EQ(shader->Get_RFShader().lock().Ptr(), first.Ptr());
  first->m_Status = Root::Enum_ResourceFormatStatus::E_Expired;
  // Clearing the handle as well means that a nonzero one afterwards can only come from a new
  // conversion.
  first->m_Handle = 0;
  const TAV::StrongPtr<RFShader> again = shader->Get_RFShader().lock();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->m_Status, Root::Enum_ResourceFormatStatus::E_Success);
  EXPECT_NE(again->m_Handle, 0);
}

TEST_F(ShaderPrograms, APermutationCompilesTheRootsScriptsWithItsDefines) {
  LogCapture log;
  // Both defines are needed. Without GFX_TEXTURE the body is empty and lights_pos is not active;
  // with GFX_LIGHT_COUNT at 3 the body reads lights_pos[2], which keeps the array at size 3.
  const TAV::StrongPtr<Shader> root = ShaderOf(
      "#version 120\nattribute vec3 inPosition;\nuniform vec3 lights_pos[GFX_LIGHT_COUNT];\n"
      "void main() {\n#ifdef GFX_TEXTURE\n  gl_Position = vec4(inPosition + lights_pos[GFX_LIGHT_COUNT - 1], 1.0);\n"
      "#endif\n}\n",
      "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n");
  Root::MapSymbolVariant defines;
  defines.Func_Set(TAV::Symbol("GFX_TEXTURE"), Root::Variant(true));
  defines.Func_Set(TAV::Symbol("GFX_LIGHT_COUNT"), Root::Variant(3));
  const TAV::StrongPtr<Shader> permutation = root->Func_Permutate(defines);
  ASSERT_TRUE(permutation);
  // The permutation has no object of its own, so the scripts it compiles must come from the root.
  EXPECT_FALSE(permutation->Get_Object());
  const TAV::StrongPtr<RFShader> format = permutation->Get_RFShader().lock();
  ASSERT_TRUE(format);
  EXPECT_NE(format->m_Handle, 0);
  const ShaderVariable* lights = Find(format->m_Uniforms, "lights_pos[0]");
  ASSERT_TRUE(lights);
  EXPECT_EQ(lights->m_Size, 3);
  EXPECT_FALSE(log.Contains("Could not"));
}

TEST_F(ShaderPrograms, TerminateDeletesTheProgramOnlyWhileARenderWindowLives) {
  const TAV::StrongPtr<Shader> shader = ShaderOf(kLitVertex, kNormalsFragment);
  TAV::StrongPtr<RFShader> format = Imported(shader);
  // The number is saved first because Func_Terminate sets the handle to 0, and the query needs it
  // afterwards.
  const int32_t program = format->m_Handle;
  ASSERT_NE(program, 0);
  format->Func_Terminate();
  EXPECT_EQ(format->m_Handle, 0);
  EXPECT_FALSE(ProgramExists(program));

  TAV::StrongPtr<RFShader> kept = Imported(shader);
  const int32_t other = kept->m_Handle;
  // The windows set aside (held, so the context stays): no GL object is
  // deleted without one.
  const auto windows = ActiveRenderer()->m_RendererWindows;
  ActiveRenderer()->m_RendererWindows.clear();
  kept->Func_Terminate();
  // The windows go back before any check runs, and nothing in between can leave the test early, so
  // later code finds the renderer as it was.
  ActiveRenderer()->m_RendererWindows = windows;
  EXPECT_EQ(kept->m_Handle, 0);
  EXPECT_TRUE(ProgramExists(other));
}

// The renderer's shader rows start empty (the built-in set fills them), and
// each pass selects its shaders afresh.
TEST_F(ShaderPrograms, EachPassEmptiesTheRenderersCurrentShader) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
  EXPECT_FALSE(renderer->m_CurrentShaderBase);
  // A shader is put in place first, so that finding none after the step means something. The
  // m_Rendered check confirms that a pass really ran.
  renderer->m_CurrentShader = ShaderOf(kLitVertex, kNormalsFragment);
  Root::gSystemLogOptions.m_DisableFramerateLimits = true;
  Step(0.016);
  EXPECT_TRUE(renderer->m_RendererWindows[0]->m_Rendered);
  EXPECT_FALSE(renderer->m_CurrentShader);
}

}  // namespace
}  // namespace tavtest
