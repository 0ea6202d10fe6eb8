// The GL layer off-screen on Mesa's llvmpipe: the one context and its
// loader, its profile and pixel-store state, checked calls of the plug-in
// drawing into a window's pbuffer, read back, and two drawables sharing the
// context's objects.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kit/LogCapture.h"
#include "platform/gl/Context.h"
#include "platform/gl/EntryPoints.h"
#include "platform/kit/WindowFixture.h"
#include "platform/ui/Windows.h"
#include "plugins/opengl/gl/Functions.h"

namespace tavtest {
namespace {

namespace gl = platform::gl;
namespace k = platform::gl::constant;
using gl::gGL;

// Tests get a current context by calling Drawable, then draw and read back with Pixel. Calls act
// on whichever drawable is current, so with two of them the last one made, or the last passed to
// MakeCurrent, receives the drawing.
class GLContext : public WindowFixture {
 protected:
  void TearDown() override {
    // Released ahead of the base TearDown, so no drawable is still held when the fixture does its
    // own cleaning up.
    for (gl::Drawable d : mDrawables) gl::ReleaseDrawable(d);
    WindowFixture::TearDown();
  }
  // A drawable over a top-level window's client area; the context is made
  // on the first one (or made current there).
  gl::Drawable Drawable(int width, int height) {
    const platform::ui::WindowHandle window =
        MakeWindow(platform::ui::Style::Popup | platform::ui::Style::Visible, {0, 0, width, height});
    const gl::Drawable d = gl::MakeDrawable(window);
    // Noted before the context is tried, so that TearDown releases the drawable even if
    // CreateContext fails.
    mDrawables.push_back(d);
    EXPECT_EQ(gl::CreateContext(d, true), 0);
    return d;
  }
  static std::array<uint8_t, 4> Pixel(int x, int y) {
    std::array<uint8_t, 4> rgba{};
    // Reads from the current drawable, with GL's origin at the lower left: (0, 0) is the bottom
    // left pixel.
    gGL.ReadPixels(x, y, 1, 1, k::RGBA, k::UNSIGNED_BYTE, rgba.data());
    return rgba;
  }
  static gl::Uint Program(const char* vertex, const char* fragment) {
    const gl::Uint program = gGL.CreateProgram();
    for (const auto& [type, text] : {std::pair{k::VERTEX_SHADER, vertex}, std::pair{k::FRAGMENT_SHADER, fragment}}) {
      const gl::Uint shader = gGL.CreateShader(type);
      OpenGL::Func_ShaderSource(static_cast<int32_t>(shader), 1, text);
      OpenGL::Func_CompileShader(static_cast<int32_t>(shader));
      // The log is searched for the word instead of being required empty, so a compiler may add
      // other remarks. A failure is reported but the program is still linked.
      EXPECT_EQ(OpenGL::Func_GetShaderInfoLog(static_cast<int32_t>(shader)).find("error"), std::string::npos);
      gGL.AttachShader(program, shader);
    }
    // A bound location takes effect at the next link, so this must come before Func_LinkProgram.
    // The tests rely on it when they feed their corners to slot 0 without asking for the location.
    gGL.BindAttribLocation(program, 0, "position");
    OpenGL::Func_LinkProgram(static_cast<int32_t>(program));
    return program;
  }
  std::vector<gl::Drawable> mDrawables;
};

TEST_F(GLContext, IsOneCompatibilityContextOfAtLeast32WithTightRows) {
  const gl::Drawable first = Drawable(4, 4);
  ASSERT_NE(first, gl::kNoDrawable);
  ASSERT_TRUE(gl::HasContext());
  const gl::Drawable second = Drawable(8, 8);
  // Two drawables have been through CreateContext by now, and a count of 1 shows that the second
  // used the context already there.
  EXPECT_EQ(gl::LoaderStarts(), 1);
  EXPECT_EQ(gl::CurrentDrawable(), second);

  gl::Int major = 0, minor = 0, profile = 0, unpack = 0, pack = 0;
  gGL.GetIntegerv(k::MAJOR_VERSION, &major);
  gGL.GetIntegerv(k::MINOR_VERSION, &minor);
  gGL.GetIntegerv(k::CONTEXT_PROFILE_MASK, &profile);
  gGL.GetIntegerv(k::UNPACK_ALIGNMENT, &unpack);
  gGL.GetIntegerv(k::PACK_ALIGNMENT, &pack);
  // Folds the version into one number, so 3.2 becomes 32 and 4.5 becomes 45.
  EXPECT_GE(major * 10 + minor, 32);
  EXPECT_TRUE(profile & k::CONTEXT_COMPATIBILITY_PROFILE_BIT) << profile;
  // GL starts with an alignment of 4, so a 1 here was set by the layer. Rows whose length is not a
  // multiple of 4, such as the 3-byte RGB row in the sharing test, depend on it.
  EXPECT_EQ(unpack, 1);
  EXPECT_EQ(pack, 1);
  EXPECT_NE(gl::Info().version.find("Compatibility"), std::string::npos) << gl::Info().version;
  EXPECT_FALSE(gl::Info().renderer.empty());
  EXPECT_TRUE(gl::Info().flags & k::CONTEXT_FLAG_DEBUG_BIT);
  EXPECT_TRUE(gl::Available("glDebugMessageCallback"));
  EXPECT_TRUE(gl::Available("glDebugMessageControl"));
  EXPECT_TRUE(gl::Available("glBlitFramebuffer"));
}

TEST_F(GLContext, ACheckedClearAndATriangleFromClientArraysReadBack) {
  ASSERT_NE(Drawable(4, 4), gl::kNoDrawable);
  LogCapture log;
  OpenGL::Func_Viewport(0, 0, 4, 4);  // the context's state outlives other tests' drawables
  OpenGL::Func_ClearColor(0.f, 0.f, 1.f, 0.f);
  OpenGL::Func_Clear(static_cast<OpenGL::Enum_ClearFlags>(7));
  EXPECT_EQ(gGL.GetError(), k::NO_ERROR);
  EXPECT_EQ(Pixel(0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));  // no alpha: reads as opaque

  const gl::Uint program =
      Program("#version 140\nin vec2 position;\nvoid main() { gl_Position = vec4(position, 0.0, 1.0); }\n",
              "#version 140\nout vec4 colour;\nvoid main() { colour = vec4(1.0, 0.0, 0.0, 0.5); }\n");
  OpenGL::Func_UseProgram(static_cast<int32_t>(program));
  // A triangle over the lower-left half, from an array in client memory.
  const float corners[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f};
  OpenGL::Func_EnableVertexAttribArray(0);
  OpenGL::Func_VertexAttribPointer(0, 2, OpenGL::Enum_Type::E_FLOAT, false, 0, corners);
  OpenGL::Func_DrawArrays(OpenGL::Enum_Mode::E_TRIANGLES, 0, 3);
  EXPECT_EQ(gGL.GetError(), k::NO_ERROR);
  EXPECT_EQ(Pixel(0, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  // The triangle covers the points where x + y is at most 0. The centre of pixel (0, 0) lies at
  // −0.75 on both axes, inside; that of (3, 3) lies at 0.75 on both, outside, and keeps the blue
  // of the clear.
  EXPECT_EQ(Pixel(3, 3), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  OpenGL::Func_DisableVertexAttribArray(0);
  OpenGL::Func_DeleteProgram(static_cast<int32_t>(program));
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(GLContext, TwoDrawablesShareTheContextsObjects) {
  const gl::Drawable first = Drawable(4, 4);
  const gl::Drawable second = Drawable(4, 4);
  // Making the second drawable left it current, so the first has to be chosen again before the
  // texture is made.
  ASSERT_TRUE(gl::MakeCurrent(first));
  // A green texture, made while the first drawable is current.
  uint32_t texture = 0;
  OpenGL::Func_GenTextures(1, &texture);
  OpenGL::Func_BindTexture(OpenGL::Enum_Target::E_TEXTURE_2D, static_cast<int32_t>(texture));
  // GL's default minifying filter expects mipmaps, and a texture with level 0 alone counts as
  // incomplete under it, so the filter is set before anything samples the texture.
  OpenGL::Func_TexParameteri(OpenGL::Enum_Target::E_TEXTURE_2D, OpenGL::Enum_TexParameter::E_TEXTURE_MIN_FILTER, 0);
  const uint8_t green[] = {0, 255, 0};  // one RGB texel: a 3-byte row
  OpenGL::Func_TexImage2D(OpenGL::Enum_Target::E_TEXTURE_2D, 0, OpenGL::Enum_Format::E_RGB, 1, 1, 0,
                          OpenGL::Enum_Format::E_RGB, OpenGL::Enum_Type::E_UNSIGNED_BYTE, green);

  // Drawn while the second is.
  ASSERT_TRUE(gl::MakeCurrent(second));
  const gl::Uint program =
      Program("#version 140\nin vec2 position;\nvoid main() { gl_Position = vec4(position, 0.0, 1.0); }\n",
              "#version 140\nuniform sampler2D image;\nout vec4 colour;\n"
              "void main() { colour = texture(image, vec2(0.5)); }\n");
  OpenGL::Func_UseProgram(static_cast<int32_t>(program));
  // Uniform calls act on the program in use, so this has to follow Func_UseProgram. The 0 is the
  // texture unit, matching E_TEXTURE0 on the next line.
  OpenGL::Func_Uniform1i(OpenGL::Func_GetUniformLocation(static_cast<int32_t>(program), "image"), 0);
  OpenGL::Func_ActiveTexture(OpenGL::Enum_Texture::E_TEXTURE0);
  // The name was generated under the other drawable. It is bound again here, and the green read
  // back below shows that it stands for the same texture.
  OpenGL::Func_BindTexture(OpenGL::Enum_Target::E_TEXTURE_2D, static_cast<int32_t>(texture));
  const float square[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
  OpenGL::Func_EnableVertexAttribArray(0);
  OpenGL::Func_VertexAttribPointer(0, 2, OpenGL::Enum_Type::E_FLOAT, false, 0, square);
  OpenGL::Func_DrawArrays(OpenGL::Enum_Mode::E_TRIANGLE_STRIP, 0, 4);
  EXPECT_EQ(gGL.GetError(), k::NO_ERROR);
  EXPECT_EQ(Pixel(2, 2), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  OpenGL::Func_DisableVertexAttribArray(0);
  OpenGL::Func_DeleteTextures(1, &texture);
  OpenGL::Func_DeleteProgram(static_cast<int32_t>(program));
}

TEST_F(GLContext, APbufferFollowsItsWindowsSize) {
  const platform::ui::WindowHandle window =
      MakeWindow(platform::ui::Style::Popup | platform::ui::Style::Visible, {0, 0, 4, 4});
  const gl::Drawable d = gl::MakeDrawable(window);
  mDrawables.push_back(d);
  ASSERT_EQ(gl::CreateContext(d, true), 0);
  platform::ui::SetWindowPosition(window, platform::ui::kNoWindow, 0, 0, 16, 8, 0);
  // The window has changed size since the context was made current. Making the drawable current
  // again comes before any drawing, so that the pbuffer can take the new 16 × 8 size.
  ASSERT_TRUE(gl::MakeCurrent(d));
  gl::Int viewport[4] = {};
  OpenGL::Func_Viewport(0, 0, 16, 8);
  OpenGL::Func_ClearColor(1.f, 1.f, 0.f, 1.f);
  OpenGL::Func_Clear(OpenGL::Enum_ClearFlags::E_COLOR_BUFFER_BIT);
  gGL.GetIntegerv(k::VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 16);
  // The last pixel of 16 × 8 lies well outside the first 4 × 4. A clear is not limited by the
  // viewport, so this shows the size of the pbuffer itself, which the viewport check alone would
  // not.
  EXPECT_EQ(Pixel(15, 7), (std::array<uint8_t, 4>{255, 255, 0, 255}));
}

}  // namespace
}  // namespace tavtest
