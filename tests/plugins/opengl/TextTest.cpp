// Texture creation and text: "OpenGL.CreateTexture" on Mesa (and on the
// recording table where no GL call may happen), the GL names of dropped
// textures given back, text measurement with
// DejaVu, the render context's text draw calls on the recording table, and
// "Grüße, Welt" on Mesa against golden images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GLResourceFixture.h"
#include "OpenGLFixture.h"
#include "kit/LogCapture.h"
#include "kit/Paths.h"
#include "model/script/Script.h"
#include "platform/gdi/Text.h"
#include "platform/kit/Golden.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/opengl/font/Text.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/RenderContextDraw.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/ResolveResource.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitiser's allocator (g++ ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace tavtest {
namespace {

namespace k = platform::gl::constant;
using OpenGL::Enum_Format;
using OpenGL::Renderer;

bool TextUseTestFonts() {
  return platform::gdi::SetFontConfigurationFile(std::string(TestsDir()) + "/platform/gdi/fonts.conf");
}

TAV::StrongPtr<Root::Font> TextFont(const String& family = "Verdana", int32_t size = 12) {
  TAV::StrongPtr<Root::Font> font = Root::Font::Func__New();
  font->m_Parameters.m_Family = family;
  font->m_Parameters.m_Size = size;
  return font;
}

TAV::StrongPtr<OpenGL::RFFreeTypeFont> TextFreeTypeOf(TAV::StrongPtr<Root::Font> font) {
  return TAV::DynamicCast<OpenGL::RFFreeTypeFont>(
      TAV::ResolveResourceFormat(OpenGL::RFFreeTypeFont::sType.lock(), font, true));
}

// A DejaVu font whose forms hold A and B only, while its Characters also
// list C: C stays without glyph whatever is added (FreeType itself answers a
// missing-glyph box for any character an outline font lacks).
TAV::StrongPtr<Root::Font> TextGlyphlessCFont() {
  TAV::StrongPtr<Root::Font> font = TextFont();
  font->m_Characters = "AB";
  if (!font->Get_RFOpenGLFont().lock()) return {};
  font->m_Characters = "ABC";
  return font;
}

// On Mesa: textures made by OpenGL.CreateTexture and read back.
class TextTextures : public GLResources {};

TEST_F(TextTextures, CreateTextureWrapsATextureOfThePowerOfTwoSizeInAnImage) {
  const struct {
    const char* name;
    int32_t width, height;
    Enum_Format format;
    bool clear;
    Root::Color color;
    Root::Rect area;
    int32_t textureWidth, textureHeight;
  } cases[] = {
      {"100 x 50 RGBA, not cleared", 100, 50, Enum_Format::E_RGBA, false, {}, {0, 0, 0.78125f, 0.78125f}, 128, 64},
      {"3 x 5 RGBA cleared white", 3, 5, Enum_Format::E_RGBA, true, {255, 255, 255, 255}, {0, 0, 0.75f, 0.625f}, 4, 8},
      // Rows of 9 bytes: read past the buffer if GL unpacked them 4-aligned.
      {"3 x 5 RGB cleared", 3, 5, Enum_Format::E_RGB, true, {10, 200, 30, 255}, {0, 0, 0.75f, 0.625f}, 4, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const TAV::StrongPtr<Root::Image> image = OpenGL::Func_CreateTexture(c.width, c.height, c.format, c.clear, c.color);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->m_Width, c.width);
    EXPECT_EQ(image->m_Height, c.height);
    const TAV::StrongPtr<OpenGL::RFTexture> texture = OpenGL::RFTexture::Of(image);
    ASSERT_TRUE(texture);
    EXPECT_NE(texture->m_Handle, 0);
    EXPECT_EQ(texture->m_Format, c.format);
    EXPECT_EQ(texture->m_Type, OpenGL::Enum_Type::E_UNSIGNED_BYTE);
    EXPECT_EQ(texture->m_TextureArea, c.area);
    EXPECT_EQ(texture->m_Width, c.textureWidth);
    EXPECT_EQ(texture->m_Height, c.textureHeight);
    EXPECT_EQ(log.Count(), 0u) << ::testing::PrintToString(log.Messages());
    if (!c.clear) continue;
    const bool rgb = c.format == Enum_Format::E_RGB;
    const std::vector<uint8_t> texels = TexelsOf(texture->m_Handle, c.width, c.height, rgb ? k::RGB : k::RGBA);
    const uint8_t expected[4] = {c.color.m_Red, c.color.m_Green, c.color.m_Blue, c.color.m_Alpha};
    const size_t bytes = rgb ? 3 : 4;
    for (size_t i = 0; i < texels.size(); ++i) ASSERT_EQ(texels[i], expected[i % bytes]) << i;
  }
}

// The heap in use now: what the sanitiser's allocator has handed out, or
// the C library's (freed blocks held back by the sanitiser do not count).
std::size_t TextHeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// Textures that scripts make and drop give their GL names back: at once
// while the context is current, at the next frame otherwise. A thousand of
// 256 x 256 leave the live texture names and the heap where they were.
TEST_F(TextTextures, DroppedTexturesAreDeletedOnTheGLSide) {
  namespace gl = platform::gl;
  uint32_t highest = 0;
  TAV::StrongPtr<Root::Image> image;
  const auto make = [&] {
    image = OpenGL::Func_CreateTexture(256, 256, Enum_Format::E_RGBA, true, Root::Color(9, 8, 7, 255));
    const TAV::StrongPtr<OpenGL::RFTexture> texture = image ? OpenGL::RFTexture::Of(image) : nullptr;
    const uint32_t name = texture ? static_cast<uint32_t>(texture->m_Handle) : 0;
    highest = std::max(highest, name);
    return name;
  };
  const auto liveNames = [&] {
    int live = 0;
    for (uint32_t name = 1; name <= highest + 16; ++name) live += gl::gGL.IsTexture(name) ? 1 : 0;
    return live;
  };
  make();
  image = {};
  const std::size_t heap = TextHeapInUse();
  const int live = liveNames();
  for (int i = 0; i < 1000; ++i) ASSERT_NE(make(), 0u);
  image = {};
  EXPECT_EQ(liveNames(), live);
  EXPECT_LT(TextHeapInUse(), heap + (16u << 20)) << (TextHeapInUse() - heap) / 1024 << " KiB more";

  // Dropped while no drawable is current: gone at the next frame.
  const uint32_t kept = make();
  ASSERT_NE(kept, 0u);
  ASSERT_TRUE(gl::MakeCurrent(gl::kNoDrawable));
  image = {};
  ActiveRenderer()->Set_CurrentRenderWindow(ActiveRenderer()->m_RendererWindows[0]);
  EXPECT_TRUE(gl::gGL.IsTexture(kept));
  Root::gSystemLogOptions.m_DisableFramerateLimits = true;
  Step(0.01);
  EXPECT_FALSE(gl::gGL.IsTexture(kept));
}

// A script that deletes a form's name through DeleteTextures takes its
// delete over: GL may give the number to the next texture (bound under it
// here), which the form, dropped later, must leave alive.
TEST_F(TextTextures, ANameAScriptDeletedIsNotDeletedAgainByItsForm) {
  namespace gl = platform::gl;
  TAV::StrongPtr<Root::Image> image =
      OpenGL::Func_CreateTexture(4, 4, Enum_Format::E_RGBA, true, Root::Color(1, 2, 3, 255));
  ASSERT_TRUE(image);
  const auto name = static_cast<uint32_t>(OpenGL::RFTexture::Of(image)->m_Handle);
  ASSERT_NE(name, 0u);
  OpenGL::Func_DeleteTexturesOf(1, TAV::Array<int32_t>{static_cast<int32_t>(name)});
  EXPECT_FALSE(gl::gGL.IsTexture(name));
  gl::gGL.BindTexture(k::TEXTURE_2D, name);
  ASSERT_TRUE(gl::gGL.IsTexture(name));
  image = {};
  EXPECT_TRUE(gl::gGL.IsTexture(name));
  gl::gGL.BindTexture(k::TEXTURE_2D, 0);
  gl::gGL.DeleteTextures(1, &name);
}

TEST_F(TextTextures, ADepthTextureClampsToAWhiteBorderAndRefusalsMakeNoGLCall) {
  RecordingGL gl;
  const TAV::StrongPtr<Root::Image> depth = OpenGL::Func_CreateTexture(8, 8, Enum_Format::E_DEPTH_COMPONENT, false, {});
  ASSERT_TRUE(depth);
  EXPECT_EQ(OpenGL::RFTexture::Of(depth)->m_Type, OpenGL::Enum_Type::E_FLOAT);
  const auto images = gl.Calls("glTexImage2D");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].arguments[2], k::DEPTH_COMPONENT);
  EXPECT_EQ(images[0].arguments[7], k::FLOAT);
  EXPECT_EQ(images[0].arguments[8], 0);  // no data without clearing
  const auto wraps = gl.Calls("glTexParameteri");
  ASSERT_EQ(wraps.size(), 2u);
  EXPECT_EQ(wraps[0].arguments, (std::vector<double>{k::TEXTURE_2D, k::TEXTURE_WRAP_S, k::CLAMP_TO_BORDER}));
  EXPECT_EQ(wraps[1].arguments, (std::vector<double>{k::TEXTURE_2D, k::TEXTURE_WRAP_T, k::CLAMP_TO_BORDER}));
  ASSERT_EQ(gl.Calls("glTexParameterfv").size(), 1u);
  EXPECT_EQ(gl.Calls("glTexParameterfv")[0].arguments[1], k::TEXTURE_BORDER_COLOR);

  const struct {
    const char* name;
    int32_t width, height;
    Enum_Format format;
    const char* message;
  } refused[] = {
      {"clearing LUMINANCE", 4, 4, Enum_Format::E_LUMINANCE, "Invalid format to clear texture."},
      {"clearing DEPTH_COMPONENT", 4, 4, Enum_Format::E_DEPTH_COMPONENT, "Invalid format to clear texture."},
      {"a negative width", -1, 5, Enum_Format::E_RGBA, "Invalid image size: -1 x 5."},
      {"more than 2^30 bytes", 65536, 65536, Enum_Format::E_RGB, "Invalid image size: 65536 x 65536."},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    gl.calls.clear();
    EXPECT_FALSE(OpenGL::Func_CreateTexture(c.width, c.height, c.format, true, Root::Color(255, 255, 255, 255)));
    EXPECT_TRUE(gl.calls.empty());
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << ::testing::PrintToString(log.Messages());
  }
}

// Text measurement with DejaVu (the test's fonts.conf), no GL.
class TextMeasures : public OpenGLCanvases {
 protected:
  void SetUp() override {
    OpenGLCanvases::SetUp();
    ASSERT_TRUE(TextUseTestFonts());
  }
};

TEST_F(TextMeasures, TheLayoutRulesMeasureTheFontsGlyphs) {
  const TAV::StrongPtr<Root::Font> font = TextFont();
  const TAV::StrongPtr<OpenGL::RFFreeTypeFont> glyphs = TextFreeTypeOf(font);
  ASSERT_TRUE(glyphs);
  const float a = glyphs->FindGlyph('a')->m_Advance, b = glyphs->FindGlyph('b')->m_Advance;
  const float line = static_cast<float>(font->m_LineHeight);
  ASSERT_GT(a, 0.f);
  ASSERT_GT(line, 0.f);
  const struct {
    const char* name;
    String text;
    int32_t width;
    Root::Vector2 scale;
    float lineScale, spacing;
    Root::Vector2 size;
  } cases[] = {
      {"an empty text is one line high", "", 0, {1, 1}, 1, 1, {0, line}},
      {"a line feed adds a line", "a\nb", 0, {1, 1}, 1, 1, {std::max(a, b), 2 * line}},
      {"a carriage return is ignored", "a\r\nb", 0, {1, 1}, 1, 1, {std::max(a, b), 2 * line}},
      {"a limit below one glyph puts each on a line of its own", "ab", 1, {1, 1}, 1, 1, {std::max(a, b), 3 * line}},
      {"the scale widens and heightens", "ab\na", 0, {2, 3}, 1, 1, {2 * (a + b), 6 * line}},
      {"the line factor", "a\nb", 0, {1, 1}, 1.5f, 1, {std::max(a, b), 3 * line}},
      {"the spacing factor", "ab", 0, {1, 1}, 1, 2, {2 * (a + b), line}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Root::Vector2 size = OpenGL::Func_GetTextDimensions(c.text, font, c.width, c.scale, c.lineScale, c.spacing);
    EXPECT_FLOAT_EQ(size.m_X, c.size.m_X);
    EXPECT_FLOAT_EQ(size.m_Y, c.size.m_Y);
  }
  // No font: the default parameters' (Verdana 12), the same glyphs.
  EXPECT_EQ(OpenGL::Func_GetTextDimensions("ab", {}, 0, {1, 1}, 1, 1), Root::Vector2(a + b, line));
}

TEST_F(TextMeasures, ACodePointWithoutGlyphCountsNothingAfterOneRebuild) {
  const TAV::StrongPtr<Root::Font> font = TextGlyphlessCFont();
  ASSERT_TRUE(font);
  const Root::Vector2 plain = OpenGL::Func_GetTextDimensions("AB", font, 0, {1, 1}, 1, 1);
  const TAV::StrongPtr<OpenGL::RFFreeTypeFont> glyphs = TextFreeTypeOf(font);
  ASSERT_TRUE(glyphs && glyphs->FindGlyph('A') && glyphs->FindGlyph('B'));
  ASSERT_EQ(plain.m_X, glyphs->FindGlyph('A')->m_Advance + glyphs->FindGlyph('B')->m_Advance);
  // "C" is asked for once per measurement (nothing to add, no rebuild) and
  // measures as nothing; it is not listed again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(OpenGL::Func_GetTextDimensions("ACB", font, 0, {1, 1}, 1, 1), plain);
    EXPECT_EQ(font->m_Characters, "ABC");
  }
  // A character added on the way (DejaVu's ß) is measured in the same call.
  const TAV::StrongPtr<Root::Font> dejaVu = TextFont();
  const Root::Vector2 withSharpS = OpenGL::Func_GetTextDimensions("a\xC3\x9F", dejaVu, 0, {1, 1}, 1, 1);
  EXPECT_GT(withSharpS.m_X, OpenGL::Func_GetTextDimensions("a", dejaVu, 0, {1, 1}, 1, 1).m_X);
}

TEST_F(TextMeasures, AFontWithoutFreeTypeFormMeasuresNothingAndWarns) {
  // Two files: the FreeType import refuses the list, so the font has no form.
  TAV::StrongPtr<Root::Font> font = TextFont("Unused");
  TAV::StrongPtr<Root::RFFilenames> files = Root::RFFilenames::Func__New();
  files->m_Files.push_back(Root::ResourceFilename());
  files->m_Files.push_back(Root::ResourceFilename());
  font->Func__Add_Formats(files);
  LogCapture log;
  EXPECT_EQ(OpenGL::Func_GetTextDimensions("ab", font, 0, {1, 1}, 1, 1), Root::Vector2(0, 0));
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Font has no FreeType glyphs: Unused"))
      << ::testing::PrintToString(log.Messages());
}

// What the Draw event does in the current test.
std::function<void(GUI::RenderContext&)>& TextDrawHandler() {
  static std::function<void(GUI::RenderContext&)> sHandler;
  return sHandler;
}
void TextDrawRun(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                 const TAV::Array<Root::Variant>& arguments) {
  auto* context = dynamic_cast<GUI::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  if (context && TextDrawHandler() && Renderer::Active()->m_CurrentPhase == Renderer::Enum_RenderPhase::E_Draw)
    TextDrawHandler()(*context);
}
void TextDrawPrepared(GUI::Canvas& canvas) {
  canvas.evt_Draw = Root::Script::Func__New();
  canvas.evt_Draw->Setup(Root::Enum_ScriptLanguage::E_Internal, &TextDrawRun, "");
}

// One text draw call as GL saw it: its vertex count and the text buffers'
// first `count` positions and colours at the time of the call.
struct TextDrawCall {
  int32_t count;
  std::vector<Root::Vector3> positions;
  std::vector<Root::Color> colors;
};
std::vector<TextDrawCall>& TextDrawCalls() {
  static std::vector<TextDrawCall> sCalls;
  return sCalls;
}

// On the recording table (no program is built, so each draw goes straight
// to its draw call), with DejaVu.
class TextDrawing : public OpenGLCanvases {
 protected:
  void SetUp() override {
    OpenGLCanvases::SetUp();
    ASSERT_TRUE(TextUseTestFonts());
    OpenGL::Func_PluginInit();
    Root::gSystemLogOptions.m_DisableFramerateLimits = true;
    ShowCanvases({{128, 64}}, &TextDrawPrepared);
    platform::gl::gGL.DrawArrays = [](platform::gl::Enum, platform::gl::Int, platform::gl::Sizei count) {
      const OpenGL::DrawScratchBuffers& buffers = OpenGL::DrawBuffers();
      TextDrawCalls().push_back({count,
                                 {buffers.textPositions.data.begin(), buffers.textPositions.data.begin() + count},
                                 {buffers.textColors.data.begin(), buffers.textColors.data.begin() + count}});
    };
  }
  void TearDown() override {
    TextDrawHandler() = nullptr;
    TextDrawCalls().clear();
    OpenGLCanvases::TearDown();
  }
  std::vector<TextDrawCall> Draw(const std::function<void(GUI::RenderContext&)>& draw) {
    TextDrawCalls().clear();
    TextDrawHandler() = draw;
    Step(0.01);
    TextDrawHandler() = nullptr;
    return TextDrawCalls();
  }
  RecordingGL mGL;
  FakeGLLayer mLayer;
};

// The quads of the calls (six vertices each), in the order drawn, sorted
// by position so that calls over different pages compare as one.
std::vector<std::vector<float>> TextQuads(const std::vector<TextDrawCall>& calls) {
  std::vector<std::vector<float>> quads;
  for (const TextDrawCall& call : calls)
    for (int32_t i = 0; i + 6 <= call.count; i += 6)
      quads.push_back(
          {call.positions[i].m_X, call.positions[i].m_Y, call.positions[i + 5].m_X, call.positions[i + 5].m_Y});
  std::sort(quads.begin(), quads.end());
  return quads;
}

TEST_F(TextDrawing, TextOnTwoPagesMakesTwoDrawCallsWithTheSamePenPositions) {
  const String text = "Wide glyphs ABC xyz";
  const TAV::StrongPtr<Root::Font> onePage = TextFont();
  const std::vector<TextDrawCall> one = Draw([&](GUI::RenderContext& c) {
    c.Func_DrawText(text, {10, 5, 0, 0}, Root::Color(0, 0, 0, 255), Root::Color(0, 0, 0, 255), onePage);
  });
  ASSERT_EQ(one.size(), 1u);
  // The same font with its atlas pages kept small.
  const TAV::StrongPtr<Root::Font> twoPages = TextFont();
  const TAV::StrongPtr<OpenGL::RFFreeTypeFont> glyphs = TextFreeTypeOf(twoPages);
  ASSERT_TRUE(glyphs);
  glyphs->m_GlyphImages->m_MaximumDimension = 64;
  const std::vector<TextDrawCall> two = Draw([&](GUI::RenderContext& c) {
    c.Func_DrawText(text, {10, 5, 0, 0}, Root::Color(0, 0, 0, 255), Root::Color(0, 0, 0, 255), twoPages);
  });
  ASSERT_GE(two.size(), 2u);
  EXPECT_EQ(TextQuads(two), TextQuads(one));
  // A glyph quad: top-left, bottom-left, top-right, top-right, bottom-left, bottom-right.
  const TextDrawCall& call = one.front();
  EXPECT_EQ(call.positions[0].m_X, call.positions[1].m_X);
  EXPECT_EQ(call.positions[2], call.positions[3]);
  EXPECT_EQ(call.positions[1], call.positions[4]);
  EXPECT_LT(call.positions[0].m_Y, call.positions[1].m_Y);
  EXPECT_LT(call.positions[0].m_X, call.positions[5].m_X);
}

TEST_F(TextDrawing, DrawTextWithoutASecondColourFadesToTransparentAtTheGlyphsBottom) {
  const std::vector<TextDrawCall> calls = Draw([](GUI::RenderContext& c) {
    c.Func_DrawText("Ab", {0, 0, 0, 0}, Root::Color(200, 10, 10, 255), Root::Color(0, 0, 0, 0), {});
  });
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].count, 12);
  for (int32_t i = 0; i < calls[0].count; ++i) {
    const bool upper = i % 6 == 0 || i % 6 == 2 || i % 6 == 3;
    EXPECT_EQ(calls[0].colors[i], upper ? Root::Color(200, 10, 10, 255) : Root::Color(0, 0, 0, 0)) << i;
  }
}

TEST_F(TextDrawing, NothingIsDrawnForAnEmptyTextOrOutsideTheDrawEvent) {
  EXPECT_TRUE(Draw([](GUI::RenderContext& c) {
                c.Func_DrawText("", {0, 0, 0, 0}, Root::Color(0, 0, 0, 255), Root::Color(0, 0, 0, 255), {});
              }).empty());
  LogCapture log;
  TAV::StrongPtr<OpenGL::RenderContext> context = OpenGL::RenderContext::Func__New();
  context->Func_DrawText("a", {0, 0, 0, 0}, Root::Color(0, 0, 0, 255), Root::Color(0, 0, 0, 255), {});
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Cannot perform render context functions outside of Draw event."));
  // Measuring needs no Draw event and takes the text scaling.
  context->Set_TextScaling({2, 1});
  EXPECT_EQ(context->Func_GetTextDimensions("ab", {}, 0), OpenGL::Func_GetTextDimensions("ab", {}, 0, {2, 1}, 1, 1));
}

TEST_F(TextDrawing, ACharacterWithoutGlyphNeitherHangsNorGrowsTheListAgain) {
  const TAV::StrongPtr<Root::Font> font = TextGlyphlessCFont();
  ASSERT_TRUE(font);
  const auto before = font->Get_RFFreeTypeFont().lock();
  const std::vector<TextDrawCall> calls = Draw([&](GUI::RenderContext& c) {
    c.Func_DrawText("ACB", {0, 0, 0, 0}, Root::Color(0, 0, 0, 255), Root::Color(0, 0, 0, 255), font);
  });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].count, 12);
  // B right after A: C took no room.
  EXPECT_EQ(calls[0].positions[6].m_X - calls[0].positions[0].m_X, TextFreeTypeOf(font)->FindGlyph('A')->m_Advance);
  EXPECT_EQ(font->m_Characters, "ABC");
  EXPECT_EQ(font->Get_RFFreeTypeFont().lock(), before);
}

TEST_F(TextDrawing, ACharacterAddedDuringADrawShowsFromTheNextDraw) {
  const TAV::StrongPtr<Root::Font> font = TextFont();
  const auto draw = [&](GUI::RenderContext& c) {
    c.Func_DrawText("a\xC3\x9F", {0, 0, 0, 0}, Root::Color(0, 0, 0, 255), Root::Color(0, 0, 0, 255), font);
  };
  // The pages were taken before ß was added: the rebuilt glyphs are on new ones.
  EXPECT_TRUE(Draw(draw).empty());
  const std::vector<TextDrawCall> calls = Draw(draw);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].count, 12);
}

// On Mesa against golden images (a per-channel tolerance): "Grüße, Welt" in
// the default font on a 128 × 32 canvas, at each DPI.
class TextGolden : public GLShaders, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    GLShaders::SetUp();
    ASSERT_TRUE(TextUseTestFonts());
  }
  void TearDown() override {
    TextDrawHandler() = nullptr;
    GLShaders::TearDown();
  }
};

TEST_P(TextGolden, GreetingLooksAsItsGoldenImage) {
  const int dpi = GetParam();
  Root::SystemInfo::Set_Dpi(dpi);
  ShowCanvases({{128, 32}}, &TextDrawPrepared);
  TAV::StrongPtr<Root::Image> image;
  TextDrawHandler() = [&](GUI::RenderContext& context) {
    context.Func_DrawText(
        "Gr\xC3\xBC\xC3\x9F"
        "e, Welt",
        {4, 4, 0, 0}, Root::Color(20, 20, 120, 255), Root::Color(20, 20, 120, 255), {});
    image = context.Get_Image();
  };
  // The first frame adds ü and ß to the default font; the second shows them.
  Step(0.01);
  Step(0.01);
  ASSERT_TRUE(image);
  const TAV::StrongPtr<GUI::RFImage> form = GUI::RFImage::Of(image);
  ASSERT_TRUE(form && form->GetImage());
  const int width = 128 * dpi / 96, height = 32 * dpi / 96;
  ASSERT_EQ(image->m_Width, width);
  ASSERT_EQ(image->m_Height, height);
  platform::ui::Surface surface(width, height);
  int inked = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Root::Color c = form->Func_GetPixel(x, y);
      inked += c.m_Red < 128;
      surface.At(x, y) = platform::ui::MakePixel(c.m_Red, c.m_Green, c.m_Blue, c.m_Alpha);
    }
  EXPECT_GT(inked, 40);
  EXPECT_TRUE(MatchesGolden("gl_text_" + std::to_string(dpi), surface, 2));
}

INSTANTIATE_TEST_SUITE_P(Dpi, TextGolden, ::testing::Values(96, 144));

}  // namespace
}  // namespace tavtest
