// The OpenGL render context's text, off-screen (Mesa's llvmpipe). One
// 256 × 256 OpenGL canvas whose Draw event draws a 10,000-character text in
// the default font (its glyphs rendered before, on one atlas page) through
// the frame step, beside the same canvas whose Draw event draws the same
// 10,000 glyph quads from that page with the same program by bare GL calls
// (attribute pointers, the matrix uniform, the page bound, one
// glDrawArrays); and the text measured beside a bare loop summing the
// glyphs' advances through the code-point index. Printed: both ratios
// (goal: at most 2x each).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "platform/gl/EntryPoints.h"
#include "platform/sys/Utf8.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/opengl/font/Text.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/RenderContextDraw.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/shader/RFShader.h"

namespace {

using tavbench::Measure;
namespace k = platform::gl::constant;
using platform::gl::gGL;

constexpr size_t kTextBenchLength = 10000;

const String& TextBenchText() {
  static const String text = [] {
    const String sentence = "The quick brown fox jumps over the lazy dog. ";
    String all;
    while (all.size() < kTextBenchLength) all += sentence;
    all.resize(kTextBenchLength);
    return all;
  }();
  return text;
}

// The default font with its glyphs rendered and placed: one atlas page.
TAV::StrongPtr<Root::Font> TextBenchFont() {
  static const TAV::StrongPtr<Root::Font> font = [] {
    TAV::StrongPtr<Root::Font> made = OpenGL::TextFontOrDefault({});
    made->Get_RFOpenGLFont();
    return made;
  }();
  return font;
}

enum class TextBenchWork { Text, BareText };
TextBenchWork gTextBenchWork = TextBenchWork::Text;
const Root::Rect kTextBenchArea(0.f, 0.f, 256.f, 0.f);
const Root::Color kTextBenchColor(20, 20, 20, 255);

// The bare draw: the quads the render context's first text draw left in the
// text buffers, drawn again with the colour program from the one page.
void TextBenchBare(int32_t count) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  const TAV::StrongPtr<OpenGL::RFShader> program = renderer->Func_ChangeShader(renderer->m_ShaderColor, nullptr);
  if (!program) return;
  static const std::vector<Root::Vector3> positions(OpenGL::DrawBuffers().textPositions.data.begin(),
                                                    OpenGL::DrawBuffers().textPositions.data.begin() + count);
  static const std::vector<Root::Vector2> uv(OpenGL::DrawBuffers().textUV.data.begin(),
                                             OpenGL::DrawBuffers().textUV.data.begin() + count);
  static const std::vector<Root::Color> colors(OpenGL::DrawBuffers().textColors.data.begin(),
                                               OpenGL::DrawBuffers().textColors.data.begin() + count);
  gGL.VertexAttribPointer(static_cast<platform::gl::Uint>(program->m_AttributePosition), 3, k::FLOAT, 0, 0,
                          positions.data());
  gGL.VertexAttribPointer(static_cast<platform::gl::Uint>(program->m_AttributeUV0), 2, k::FLOAT, 0, 0, uv.data());
  gGL.VertexAttribPointer(static_cast<platform::gl::Uint>(program->m_AttributeColor), 4, k::UNSIGNED_BYTE, 1, 0,
                          colors.data());
  const Root::Matrix4x4& m = renderer->Get_MatrixMVP();
  const float mvp[16] = {m.m_M11, m.m_M12, m.m_M13, m.m_M14, m.m_M21, m.m_M22, m.m_M23, m.m_M24,
                         m.m_M31, m.m_M32, m.m_M33, m.m_M34, m.m_M41, m.m_M42, m.m_M43, m.m_M44};
  gGL.UniformMatrix4fv(program->m_UniformMatrixMVP, 1, 0, mvp);
  const auto freeType = TAV::DynamicCast<OpenGL::RFFreeTypeFont>(TextBenchFont()->Get_RFFreeTypeFont().lock());
  const auto atlas = TAV::DynamicCast<GUI::RFImageAtlas>(freeType->m_GlyphImages->Get_RFImageAtlas().lock());
  renderer->Func_ChangeTexture(0, -1, atlas->m_Canvases[0]);
  gGL.DrawArrays(k::TRIANGLES, 0, count);
}

// The vertex count of the text's one draw call, counted by the first frame.
int32_t gTextBenchCount = 0;

void TextBenchDraw(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                   const TAV::Array<Root::Variant>& arguments) {
  auto* context = dynamic_cast<GUI::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  // The frame's shadow-map pass raises the event too: only the Draw pass draws.
  if (!context || OpenGL::Renderer::Active()->m_CurrentPhase != OpenGL::Renderer::Enum_RenderPhase::E_Draw) return;
  if (gTextBenchWork == TextBenchWork::Text || gTextBenchCount == 0) {
    context->Func_DrawText(TextBenchText(), kTextBenchArea, kTextBenchColor, kTextBenchColor, TextBenchFont());
  }
  if (gTextBenchWork == TextBenchWork::BareText) TextBenchBare(gTextBenchCount);
}

template <TextBenchWork kWork> void TextBench(benchmark::State& state) {
  tavbench::DrawnCanvas scene(256, &TextBenchDraw);
  gTextBenchWork = kWork;
  if (gTextBenchCount == 0) {
    // A first frame draws the text once, so that the bare draw has its quads.
    Root::SystemInfo::Tick();
    const auto freeType = TAV::DynamicCast<OpenGL::RFFreeTypeFont>(TextBenchFont()->Get_RFFreeTypeFont().lock());
    int32_t glyphs = 0;
    const String& text = TextBenchText();
    for (size_t at = 0; at < text.size();) {
      char32_t code = 0;
      at += platform::sys::DecodeUtf8(text, at, &code);
      const int32_t index = freeType->GlyphIndexOf(static_cast<int32_t>(code));
      const auto atlas = TAV::DynamicCast<OpenGL::RFFont>(TextBenchFont()->Get_RFOpenGLFont().lock());
      glyphs += index >= 0 && atlas->m_Glyphs[index].m_Canvas ? 1 : 0;
    }
    gTextBenchCount = glyphs * 6;
  }
  static const char* const kNames[] = {"text", "bare text"};
  Measure(state, kNames[static_cast<int>(kWork)], [] { Root::SystemInfo::Tick(); });
}

void TextBenchMeasure(benchmark::State& state) {
  tavbench::StartOpenGL();
  const TAV::StrongPtr<Root::Font> font = TextBenchFont();
  Measure(state, "measurement", [&font] {
    benchmark::DoNotOptimize(
        OpenGL::Func_GetTextDimensions(TextBenchText(), font, 256, Root::Vector2(1.f, 1.f), 1.f, 1.f));
  });
}

void TextBenchAdvances(benchmark::State& state) {
  tavbench::StartOpenGL();
  const auto freeType = TAV::DynamicCast<OpenGL::RFFreeTypeFont>(TextBenchFont()->Get_RFFreeTypeFont().lock());
  Measure(state, "bare advance sum", [&freeType] {
    const String& text = TextBenchText();
    float sum = 0.f;
    for (size_t at = 0; at < text.size();) {
      char32_t code = 0;
      at += platform::sys::DecodeUtf8(text, at, &code);
      const int32_t index = freeType->GlyphIndexOf(static_cast<int32_t>(code));
      if (index >= 0) sum += freeType->m_Glyphs[index].m_Advance;
    }
    benchmark::DoNotOptimize(sum);
  });
}

}  // namespace

BENCHMARK(TextBench<TextBenchWork::Text>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(TextBench<TextBenchWork::BareText>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(TextBenchMeasure)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(TextBenchAdvances)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  return tavbench::RunOpenGLBenchmarks(argc, argv, [] {
    tavbench::PrintRatio("OpenGL text, 10,000 glyphs vs bare GL", "text", "bare text");
    tavbench::PrintRatio("OpenGL text measurement vs bare advance sum", "measurement", "bare advance sum");
  });
}
