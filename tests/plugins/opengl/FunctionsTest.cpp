// The OpenGL namespace's GL functions on the recording fake: the GL
// constants each enumeration value becomes, the checked call (the drain of
// stale errors, the stop after a new one, a script's call going on), the
// info logs, the one source string, the skipped uniform calls, the stand-ins
// before any context, the enumerations' stored names, the functions'
// registration for scripts, and a script's draw range held to the bound
// vertex data.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OpenGLAPIFixture.h"
#include "RecordingGL.h"
#include "base/Abstract.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialXML.h"
#include "kit/ArityCheck.h"
#include "kit/LogCapture.h"
#include "kit/PluginHost.h"
#include "kit/SmallAPI.h"
#include "model/MemberTable.h"
#include "platform/gl/Context.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/renderer/Renderer.h"

namespace tavtest {
namespace {

namespace k = platform::gl::constant;
using namespace OpenGL;

// Casts a plain number to an enumeration, so a test can name a value by its index and can also
// pass one that has no enumerator, such as Enum_Mode 9.
template <class E> E V(int value) { return static_cast<E>(value); }

TEST(OpenGLFunctions, EnumerationValuesBecomeTheGLConstantsOfTheirNames) {
  // `entry` picks the recorded calls to look at and `what` labels a failure. Arguments are held as
  // doubles so that names, sizes and GL constants compare in one vector; a null pointer is
  // expected as 0.
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string entry;
    std::vector<double> arguments;
  };
  // The clear flags are bits: 7 is 1 | 2 | 4 and gives all three GL masks, while 8 holds none of
  // them and gives 0. The other enumerations are indices, and one past its table still makes the
  // call, with 0 in place of a constant. For glTexParameteri the value is an index too, read by
  // the parameter it goes with: 2 under a wrap is REPEAT, 5 under the minifying filter is
  // LINEAR_MIPMAP_LINEAR.
  const Case cases[] = {
      {"all clear flags",
       [] { Func_Clear(V<Enum_ClearFlags>(7)); },
       "glClear",
       {k::COLOR_BUFFER_BIT | k::DEPTH_BUFFER_BIT | k::STENCIL_BUFFER_BIT}},
      {"no clear flag", [] { Func_Clear(V<Enum_ClearFlags>(8)); }, "glClear", {0}},
      {"triangles", [] { Func_DrawArrays(V<Enum_Mode>(6), 0, 3); }, "glDrawArrays", {k::TRIANGLES, 0, 3}},
      {"lines", [] { Func_DrawArrays(V<Enum_Mode>(3), 0, 2); }, "glDrawArrays", {k::LINES, 0, 2}},
      {"line strip", [] { Func_DrawArrays(V<Enum_Mode>(1), 0, 2); }, "glDrawArrays", {k::LINE_STRIP, 0, 2}},
      {"mode past the table", [] { Func_DrawArrays(V<Enum_Mode>(9), 0, 1); }, "glDrawArrays", {0, 0, 1}},
      {"front face past the table", [] { Func_FrontFace(V<Enum_FrontFaceMode>(2)); }, "glFrontFace", {0}},
      {"counter-clockwise", [] { Func_FrontFace(V<Enum_FrontFaceMode>(0)); }, "glFrontFace", {k::CCW}},
      {"wrap",
       [] { Func_TexParameteri(Enum_Target::E_TEXTURE_2D, Enum_TexParameter::E_TEXTURE_WRAP_S, 2); },
       "glTexParameteri",
       {k::TEXTURE_2D, k::TEXTURE_WRAP_S, k::REPEAT}},
      {"filter",
       [] { Func_TexParameteri(Enum_Target::E_TEXTURE_2D, Enum_TexParameter::E_TEXTURE_MIN_FILTER, 5); },
       "glTexParameteri",
       {k::TEXTURE_2D, k::TEXTURE_MIN_FILTER, k::LINEAR_MIPMAP_LINEAR}},
      {"texture unit 3", [] { Func_ActiveTexture(V<Enum_Texture>(3)); }, "glActiveTexture", {k::TEXTURE0 + 3}},
      {"texture unit 8", [] { Func_ActiveTexture(V<Enum_Texture>(8)); }, "glActiveTexture", {k::TEXTURE0 + 8}},
      {"attach", [] { Func_AttachShader(4, 9); }, "glAttachShader", {4, 9}},
      {"destination colour",
       [] { Func_BlendFunc(V<Enum_Factor>(4), V<Enum_Factor>(14)); },
       "glBlendFunc",
       {k::DST_COLOR, k::SRC_ALPHA_SATURATE}},
      {"cube face",
       [] { Func_BindTexture(V<Enum_Target>(7), 9); },
       "glBindTexture",
       {k::TEXTURE_CUBE_MAP_NEGATIVE_Z, 9}},
      {"shader type", [] { Func_CreateShader(V<Enum_ShaderType>(1)); }, "glCreateShader", {k::FRAGMENT_SHADER}},
      {"capability", [] { Func_Enable(V<Enum_Cap>(8)); }, "glEnable", {k::STENCIL_TEST}},
      {"cull mode", [] { Func_CullFace(V<Enum_CullMode>(2)); }, "glCullFace", {k::FRONT_AND_BACK}},
      {"index type",
       [] { Func_DrawElements(V<Enum_Mode>(5), 6, V<Enum_Type>(3), nullptr); },
       "glDrawElements",
       {k::TRIANGLE_FAN, 6, k::UNSIGNED_SHORT, 0}},
      {"formats",
       [] {
         // Internal format and pixel format come from the same enumeration, here index 1
         // (RED_INTEGER) and index 12 (ALPHA). The sizes, level and border pass through as they
         // are, and the closing 0 is the null pixel pointer.
         Func_TexImage2D(V<Enum_Target>(0), 0, V<Enum_Format>(1), 2, 2, 0, V<Enum_Format>(12), V<Enum_Type>(8),
                         nullptr);
       },
       "glTexImage2D",
       {k::TEXTURE_2D, 0, k::RED_INTEGER, 2, 2, 0, k::ALPHA, k::FLOAT, 0}},
  };
  for (const Case& c : cases) {
    // A new fake for each case keeps the count below to the calls of that case alone.
    RecordingGL fake;
    c.call();
    const std::vector<GLCall> made = fake.Calls(c.entry);
    // Must be an ASSERT: the next line reads made[0], which does not exist when no call was
    // recorded.
    ASSERT_EQ(made.size(), 1u) << c.what;
    EXPECT_EQ(made[0].arguments, c.arguments) << c.what;
  }
  // The object parameters put the shader's after the program's.
  RecordingGL fake;
  int32_t value = 0;
  // Both calls take the same enumeration: index 9 becomes SHADER_TYPE and index 1 LINK_STATUS. The
  // constant is the second recorded argument, after the object's name.
  Func_GetShaderiv(1, V<Enum_ObjectParam>(9), &value);
  Func_GetProgramiv(1, V<Enum_ObjectParam>(1), &value);
  EXPECT_EQ(fake.Calls("glGetShaderiv")[0].arguments[1], k::SHADER_TYPE);
  EXPECT_EQ(fake.Calls("glGetProgramiv")[0].arguments[1], k::LINK_STATUS);
}

TEST(OpenGLFunctions, TheTextureUnitAndAttachCallsMakeNoErrorCheck) {
  RecordingGL fake;
  // Two errors wait in the queue. A check by either call would take at least one of them and log
  // it, so an empty log and a queue still of two show that neither call asked GL for errors.
  fake.errors.assign(2, k::INVALID_VALUE);
  LogCapture log;
  Func_ActiveTexture(V<Enum_Texture>(3));
  Func_AttachShader(4, 9);
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(fake.errors.size(), 2u);
}

TEST(OpenGLFunctions, StaleErrorsAreLoggedUpToTenBeforeTheCallIsMade) {
  // Pairs of queued errors and expected warnings. With 12 queued the drain stops logging at 10, so
  // a GL that goes on reporting errors cannot hold up the call for good.
  for (const auto& [stale, warnings] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{12, 10}}) {
    RecordingGL fake;
    fake.errors.assign(static_cast<size_t>(stale), k::INVALID_VALUE);
    LogCapture log;
    {
      // Twelve stale errors leave one unread for the check after the call.
      ScriptCall script;
      // Made inside a ScriptCall because an error is still queued in the case of twelve: outside
      // that scope the check after the call would end the process, as the death test below shows.
      Func_Clear(Enum_ClearFlags::E_COLOR_BUFFER_BIT);
    }
    int logged = 0;
    for (const Root::LogEntry& entry : log.Entries()) {
      // An error found by the check after a script's call is logged at Error level, so it is left
      // out of the count of stale ones.
      if (entry.Level != TAV::Level::Warning) continue;
      ++logged;
      // The number is GL's error code in hexadecimal: INVALID_VALUE is 0x501.
      EXPECT_EQ(entry.Message, "OpenGL Previous Error #501: glClear(mask)");
    }
    EXPECT_EQ(logged, warnings) << stale;
    EXPECT_EQ(fake.Calls("glClear").size(), 1u) << stale;
  }
}

TEST(OpenGLFunctionsDeathTest, ANewErrorAfterThePluginsOwnCheckedCallStops) {
  RecordingGL fake;
  // The leading 0 answers the drain before the call, which ends there. INVALID_ENUM is then read
  // by the check after the call and counts as new; without the 0 it would be drained as a stale
  // error.
  fake.errors = {0, k::INVALID_ENUM};
  // No ScriptCall is in scope, so this is the plug-in's own call. The expected text is a regular
  // expression, hence the escaped parentheses.
  EXPECT_DEATH(Func_Clear(Enum_ClearFlags::E_COLOR_BUFFER_BIT), "OpenGL Error #500: glClear\\(mask\\)");
}

TEST(OpenGLFunctions, InfoLogsAreTheCharactersGLWrote) {
  RecordingGL fake;
  // The fake has been given no log length yet, so the answer is empty and the log itself is not
  // asked for.
  EXPECT_EQ(Func_GetShaderInfoLog(4), "");
  EXPECT_EQ(Func_GetProgramInfoLog(5), "");
  EXPECT_TRUE(fake.Calls("glGetShaderInfoLog").empty());
  EXPECT_TRUE(fake.Calls("glGetProgramInfoLog").empty());

  fake.infoLog = "abc";
  // "abc" has three characters, so GL reports 4. The result has to be three long: a std::string
  // that kept the terminator would compare unequal to "abc".
  fake.parameters["glGetShaderiv"] = 4;  // GL's length counts the terminator
  fake.parameters["glGetProgramiv"] = 4;
  EXPECT_EQ(Func_GetShaderInfoLog(4), std::string("abc"));
  EXPECT_EQ(Func_GetProgramInfoLog(5), std::string("abc"));
  // The buffer size handed to GL is the full 4, terminator included; with 3, GL would cut the log
  // to "ab".
  EXPECT_EQ(fake.Calls("glGetShaderInfoLog").at(0).arguments.at(1), 4);
}

TEST(OpenGLFunctions, ShaderSourceHandsGLOneString) {
  RecordingGL fake;
  // The second argument, 3, does not reach GL: the recorded count of strings is 1. The last
  // recorded value, 0, is the null array of lengths, by which GL reads the string up to its
  // terminator.
  Func_ShaderSource(3, 3, "void main() {}");
  ASSERT_EQ(fake.Calls("glShaderSource").size(), 1u);
  EXPECT_EQ(fake.Calls("glShaderSource")[0].arguments, (std::vector<double>{3, 1, 1, 0}));
}

TEST(OpenGLFunctions, ALocationOrIndexAProgramLacksMakesNoCall) {
  RecordingGL fake;
  const float values[16] = {};
  Func_Uniform1f(INVALID, 1.f);
  Func_Uniform1i(INVALID, 1);
  Func_Uniform2fv(INVALID, 1, values);
  Func_Uniform3fv(INVALID, 1, values);
  Func_Uniform4fv(INVALID, 1, values);
  Func_UniformMatrix4fv(INVALID, 1, false, values);
  Func_VertexAttribPointer(INVALID, 3, Enum_Type::E_FLOAT, false, 0, values);
  // The whole list is checked, not one entry point, so a skipped call may not reach GL by some
  // other recorded function either.
  EXPECT_TRUE(fake.calls.empty());
  // The counterpart: a real location does reach GL, so the empty list above is not merely a fake
  // that records nothing.
  Func_Uniform1i(2, 7);
  EXPECT_EQ(fake.Calls("glUniform1i").size(), 1u);
}

// Calls every slot with zeros and tells whether it answered 0.
template <class R, class... A> bool AnswersZero(R (*entry)(A...)) {
  // A{}... gives each parameter its zero value, null for pointers. An entry without a result has
  // nothing to compare, so coming back from the call is the whole check.
  if constexpr (std::is_void_v<R>) {
    entry(A{}...);
    return true;
  } else {
    return entry(A{}...) == R{};
  }
}

TEST(OpenGLFunctions, WithoutAContextEveryEntryPointDoesNothingAndAnswersZero) {
  platform::gl::DeleteContext();
  for (int i = 0; i < platform::gl::EntryPointCount(); ++i)
    EXPECT_FALSE(platform::gl::Available(platform::gl::EntryPointName(i))) << platform::gl::EntryPointName(i);
// Expanded once for each entry point in the list. Just the name is used, as AnswersZero deduces
// the result and parameter types from the function pointer.
#define TAVTEST_ANSWERS_ZERO(R, name, parameters, arguments) EXPECT_TRUE(AnswersZero(platform::gl::gGL.name)) << #name;
  TAV_GL_ENTRY_POINTS(TAVTEST_ANSWERS_ZERO)
#undef TAVTEST_ANSWERS_ZERO
  // A script's call with no context has no effect.
  LogCapture log;
  Func_Clear(V<Enum_ClearFlags>(7));
  EXPECT_EQ(Func_CreateProgram(), 0);
  EXPECT_EQ(Func_GetShaderInfoLog(1), "");
  EXPECT_EQ(log.Count(), 0u);
}

// Fields of the enumerations' types, stored by their names.
// clang-format off
#define TEST_GL_PROBE_MEMBERS(X, C)                                                                      \
  X(C, FIELD, Filter, OpenGL::Enum_TexParameterFilter, OpenGL::Enum_TexParameterFilter::E_LINEAR, kept, field) \
  X(C, FIELD, Support, OpenGL::Enum_VRSystem, OpenGL::Enum_VRSystem{}, kept, field)
// clang-format on

class GLProbe : public TAV::ApiObject<GLProbe> {
 public:
  TAV_DECLARE_MEMBERS(TEST_GL_PROBE_MEMBERS)
  TAV_FIELD_EQUALITY(GLProbe, TEST_GL_PROBE_MEMBERS)
  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    TAV_SERIALIZE_FIELDS(TEST_GL_PROBE_MEMBERS)
    TAV::Abstract::Serialize(serial);
  }
};

// Builds a small API holding one type, GLProbe, and takes it to XML and back, so the stored text
// of an enumeration can be checked without the plug-in's own classes.
class OpenGLEnumFields : public SmallAPI {
 protected:
  void SetUp() override {
    SmallAPI::SetUp();
    NodePtr test = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "Test");
    AddNode(test, Kind::E_class, "GLProbe", "Root.Abstract");
    // The name has to match the nodes added above and the element that Read builds, which is how
    // the stored object finds its type.
    mAPI->RegisterType<GLProbe>("Test.GLProbe");
  }
  // Writes a probe with these two values and returns the XML. The object is passed as an Abstract
  // pointer, so its type is stored along with its fields.
  static std::string Written(int filter, int support) {
    TAV::StrongPtr<GLProbe> probe = GLProbe::Func__New();
    probe->m_Filter = V<Enum_TexParameterFilter>(filter);
    probe->m_Support = V<Enum_VRSystem>(support);
    TAV::StrongPtr<TAV::Abstract> object = probe;
    TAV::SerialXMLWrite writer;
    writer.SerializeDynamic("Object", object);
    return writer.GetText();
  }
  // Places the attributes in a Test.GLProbe element and reads it. The cast at the end is unchecked
  // and relies on that element name; callers test the result for null before using it.
  static TAV::StrongPtr<GLProbe> Read(const std::string& attributes) {
    TAV::SerialXMLRead reader;
    reader.Parse("<Root><Object><Test.GLProbe " + attributes + "/></Object></Root>");
    TAV::StrongPtr<TAV::Abstract> read;
    reader.SerializeDynamic("Object", read);
    return TAV::StaticCast<GLProbe>(read);
  }
};

TEST_F(OpenGLEnumFields, AreStoredByName) {
  // The filter is a plain enumeration: 5 is stored as one name, not as the names of 4 and 1.
  EXPECT_NE(Written(5, 2).find("Filter=\"LINEAR_MIPMAP_LINEAR\" Support=\"OpenVR\""), std::string::npos)
      << Written(5, 2);
  // The VR system is a set of bits: 3 is 1 | 2, so both names are stored, joined by a comma. The
  // last read below turns the same text back into 3.
  EXPECT_NE(Written(0, 3).find("Support=\"OpenXR,OpenVR\""), std::string::npos) << Written(0, 3);
  TAV::StrongPtr<GLProbe> read = Read("Filter=\"NEAREST\" Support=\"OpenVR\"");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->m_Filter, Enum_TexParameterFilter::E_NEAREST);
  EXPECT_EQ(read->m_Support, Enum_VRSystem::E_OpenVR);
  read = Read("Filter=\"LINEAR_MIPMAP_LINEAR\" Support=\"OpenXR,OpenVR\"");
  ASSERT_TRUE(read);
  EXPECT_EQ(static_cast<int>(read->m_Filter), 5);
  EXPECT_EQ(static_cast<int>(read->m_Support), 3);
}

using OpenGLLua = OpenGLHost;

TEST_F(OpenGLLua, TheFunctionsAreBoundByRule) {
  EXPECT_EQ(ArityProblems(OpenGL::Registrar().Entries()), std::vector<std::string>());
  // Try returns the script's error text, so an empty string means that each assert in it held.
  EXPECT_EQ(Try("assert(OpenGL.GetError() == 0) assert(OpenGL.Cap.DEPTH_TEST == 2) "
                "assert(OpenGL.ClearFlags.STENCIL_BUFFER_BIT == 4) assert(OpenGL.Renderer.RenderPhase.ShadowMap == 2)"),
            "");
}

TEST_F(OpenGLLua, TexturesAndSurfacesReachScripts) {
  EXPECT_EQ(Try("OpenGL.Surface._New2(1)"),
            "Function 'OpenGL::Surface::_New2' expected 2 to 3 arguments, but 1 was provided.");
  // A clone's texture is made again: no name, Expired.
  EXPECT_EQ(Try("local t = OpenGL.RFTexture._New() t.Handle = 5 local c = t:_Clone() "
                "assert(c.Handle == 0, 'handle') assert(c.Status == Root.ResourceFormatStatus.Expired, 'status') "
                "assert(t.LastFilteringMin == OpenGL.TexParameterFilter.NEAREST_MIPMAP_LINEAR, 'filter') "
                "local s = OpenGL.Surface._New() s.Framebuffer = 7 assert(s:_Clone().Framebuffer == 7, 'surface')"),
            "");
}

// Through the namespace's function or a render context's Clear (which
// needs no Draw event, so a script may call it on a context of no canvas,
// where GL refuses the clear), a script's checked call is no fatal stop.
TEST_F(OpenGLLua, AScriptsCheckedCallLogsANewErrorAndGoesOn) {
  // Two ways for a script to reach the same glClear; both must log the same message.
  for (const char* call : {"OpenGL.Clear(1)", "OpenGL.RenderContext._New():Clear(Root.Color(1, 2, 3, 4))"}) {
    RecordingGL fake;
    // 0 ends the drain before the clear, so the framebuffer error (0x506) is seen as new after it.
    fake.errors = {0, k::INVALID_FRAMEBUFFER_OPERATION};
    LogCapture log;
    // The Viewport call stands in the same script after the failing clear, so its being recorded
    // shows that the script went on.
    EXPECT_EQ(Try(String(call) + " OpenGL.Viewport(0, 0, 4, 4)"), "") << call;
    EXPECT_TRUE(log.Has(TAV::Level::Error, "OpenGL Error #506: glClear(mask)")) << call;
    EXPECT_EQ(fake.Calls("glViewport").size(), 1u) << call;
    // The plug-in's own calls are not a script's.
    EXPECT_FALSE(ScriptCall::Active()) << call;
  }
}

// A script's draw reads only vertices that every enabled array holds: a
// range past them (or with no array at all, where GL would walk 2^31
// vertices of nothing) is refused with a Warning before GL sees it.
TEST_F(OpenGLLua, AScriptsDrawOutsideTheBoundVertexDataIsRefused) {
  RecordingGL fake;
  // Starts with no array enabled, whatever was enabled before; the first two cases depend on it.
  for (int32_t slot = 0; slot < 64; ++slot) Func_DisableVertexAttribArray(slot);
  static const float kVertices[4][3] = {};
  // `vertices` is how many vertices the data holds, the figure a script's draw is held to. Both
  // slots point at the same array, so forgetting kVertices takes the data from either.
  const auto bind = [](int32_t slot, int64_t vertices) {
    Func_VertexAttribPointer(slot, 3, Enum_Type::E_FLOAT, false, 0, kVertices, vertices);
    Func_EnableVertexAttribArray(slot);
  };
  // The cases run in order and build on each other: an empty `before` keeps the arrays of the case
  // above. With four vertices in slot 0, first 0 and count 4 end at 4 and are drawn, while first 1
  // and count 4 end at 5 and are refused. Slot 1 with two vertices lowers the limit to 2 until the
  // script disables it. In the first case the end is 4294967294, which 32-bit signed arithmetic
  // would wrap to -2.
  const struct {
    const char* what;
    std::function<void()> before;
    const char* script;
    bool drawn;
  } cases[] = {
      {"no vertex data, a range past 2^31", [] {}, "OpenGL.DrawArrays(OpenGL.Mode.LINES, 2147483647, 2147483647)",
       false},
      {"no vertex data", [] {}, "OpenGL.DrawArrays(OpenGL.Mode.TRIANGLES, 0, 3)", false},
      {"four vertices bound, all four", [&] { bind(0, 4); }, "OpenGL.DrawArrays(OpenGL.Mode.LINES, 0, 4)", true},
      {"one past them", [] {}, "OpenGL.DrawArrays(OpenGL.Mode.LINES, 1, 4)", false},
      {"a negative first", [] {}, "OpenGL.DrawArrays(OpenGL.Mode.LINES, -1, 2)", false},
      {"a negative count", [] {}, "OpenGL.DrawArrays(OpenGL.Mode.LINES, 0, -2)", false},
      {"a second array of two: the fewer count", [&] { bind(1, 2); }, "OpenGL.DrawArrays(OpenGL.Mode.LINES, 0, 3)",
       false},
      {"within both", [] {}, "OpenGL.DrawArrays(OpenGL.Mode.LINES, 0, 2)", true},
      {"the script disables the second", [] {},
       "OpenGL.DisableVertexAttribArray(1) OpenGL.DrawArrays(OpenGL.Mode.LINES, 0, 4)", true},
      {"data the plug-in frees (a batch's arrays grown)", [] { ForgetVertexData(kVertices); },
       "OpenGL.DrawArrays(OpenGL.Mode.LINES, 0, 1)", false},
      {"data whose life the plug-in does not keep", [&] { bind(0, 0); }, "OpenGL.DrawArrays(OpenGL.Mode.LINES, 0, 1)",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    // Cleared after `before`, whose binding makes GL calls of its own; the log likewise starts
    // here, so it holds what the script caused.
    fake.calls.clear();
    LogCapture log;
    // A refused draw is not a script error: the script ends normally, and the warning is the one
    // trace of the refusal.
    EXPECT_EQ(Try(c.script), "");
    EXPECT_EQ(fake.Calls("glDrawArrays").size(), c.drawn ? 1u : 0u);
    EXPECT_EQ(log.Count(), c.drawn ? 0u : 1u);
    if (!c.drawn) {
      EXPECT_TRUE(log.Contains("are outside the bound vertex data"));
    }
  }
  // The plug-in's own draws size their arrays themselves.
  Func_DisableVertexAttribArray(0);
  fake.calls.clear();
  // No array is enabled now, the state in which the script's draws were refused at the start. The
  // same kind of draw reaches GL here because it is made outside a script's call.
  Func_DrawArrays(Enum_Mode::E_LINES, 0, 2);
  EXPECT_EQ(fake.Calls("glDrawArrays").size(), 1u);
}

TEST_F(OpenGLLua, DepthTestIsMirroredByTheOpenGLRendererAndAnyOtherIsReported) {
  RecordingGL fake;
  LogCapture log;
  // A plain GUI renderer a script put in place of the OpenGL one.
  EXPECT_EQ(Try("GUI.ActiveRenderer = GUI.Renderer._New() OpenGL.Enable(OpenGL.Cap.DEPTH_TEST)"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: OpenGL.Renderer"));
  // The missing OpenGL renderer is reported, but the capability is still enabled in GL.
  EXPECT_EQ(fake.Calls("glEnable").size(), 1u);
  // Makes the OpenGL renderer the active one again, so the calls below have a depth state to
  // update.
  OpenGL::Func_PluginInit();
  EXPECT_EQ(Try("OpenGL.Enable(OpenGL.Cap.DEPTH_TEST)"), "");
  EXPECT_TRUE(OpenGL::Renderer::Active()->m_CurrentDepth);
  // Enabling BLEND after the depth test is disabled shows that another capability leaves the
  // mirrored depth state alone.
  EXPECT_EQ(Try("OpenGL.Disable(OpenGL.Cap.DEPTH_TEST) OpenGL.Enable(OpenGL.Cap.BLEND)"), "");
  EXPECT_FALSE(OpenGL::Renderer::Active()->m_CurrentDepth);
  OpenGL::Func_PluginTerminate();
}

}  // namespace
}  // namespace tavtest
