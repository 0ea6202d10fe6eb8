// The OpenGL render context's draw calls through the per-frame step,
// off-screen (Mesa's llvmpipe). One 256 × 256 OpenGL canvas whose Draw
// event makes 1,000 DrawFilledRectangle calls, beside the same canvas whose
// Draw event draws the same 1,000 quads with the same program from
// client-side arrays (attribute pointers, the matrix uniform, glDrawArrays)
// by bare GL calls; and 1,000 DrawPath calls of 16 points likewise. Printed:
// both ratios (goal: at most 1.5x each).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "engine/start/StartUp.h"
#include "model/script/Script.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/shader/RFShader.h"

namespace {

using tavbench::Measure;
namespace k = platform::gl::constant;
using platform::gl::gGL;

constexpr int kDrawBenchCount = 1000;
constexpr int kDrawBenchPathPoints = 16;

enum class DrawBenchWork { Rectangles, BareRectangles, Paths, BarePaths };
DrawBenchWork gDrawBenchWork = DrawBenchWork::Rectangles;

// The program the render context draws rectangles (lit) or paths (line)
// with, selected once for the frame (program, attribute slots, matrices).
TAV::StrongPtr<OpenGL::RFShader> DrawBenchProgram(bool paths) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  return renderer->Func_ChangeShader(paths ? renderer->m_ShaderLine : renderer->m_ShaderLit, nullptr);
}

// The bare loop: the same vertices from client-side arrays, one draw each.
void DrawBenchBare(bool paths) {
  static std::vector<Root::Vector3> positions(kDrawBenchPathPoints);
  static std::vector<Root::Vector2> uv(4, Root::Vector2(0.f, 0.f));
  static std::vector<Root::Color> colors(kDrawBenchPathPoints, Root::Color(200, 40, 40, 255));
  static std::vector<Root::Color> specular(4, Root::Color(0, 0, 0, 255));
  const TAV::StrongPtr<OpenGL::RFShader> program = DrawBenchProgram(paths);
  if (!program) return;
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  const int count = paths ? kDrawBenchPathPoints : 4;
  for (int i = 0; i < kDrawBenchCount; ++i) {
    const float x = static_cast<float>(i % 200), y = static_cast<float>(i % 150);
    if (paths) {
      for (int p = 0; p < count; ++p) positions[p] = Root::Vector3(x + p * 3.f, y + (p % 2) * 5.f, 0.f);
    } else {
      positions[0] = Root::Vector3(x + 20, y, 0);
      positions[1] = Root::Vector3(x, y, 0);
      positions[2] = Root::Vector3(x + 20, y + 20, 0);
      positions[3] = Root::Vector3(x, y + 20, 0);
    }
    gGL.VertexAttribPointer(static_cast<platform::gl::Uint>(program->m_AttributePosition), 3, k::FLOAT, 0, 0,
                            positions.data());
    gGL.VertexAttribPointer(static_cast<platform::gl::Uint>(program->m_AttributeColor), 4, k::UNSIGNED_BYTE, 1, 0,
                            colors.data());
    if (!paths) {
      if (program->m_AttributeUV0 >= 0)
        gGL.VertexAttribPointer(static_cast<platform::gl::Uint>(program->m_AttributeUV0), 2, k::FLOAT, 0, 0, uv.data());
      if (program->m_AttributeSpecular >= 0)
        gGL.VertexAttribPointer(static_cast<platform::gl::Uint>(program->m_AttributeSpecular), 4, k::UNSIGNED_BYTE, 1,
                                0, specular.data());
    }
    // The matrix uniform, as the renderer uploads it each draw.
    const Root::Matrix4x4& m = renderer->Get_MatrixMVP();
    const float mvp[16] = {m.m_M11, m.m_M12, m.m_M13, m.m_M14, m.m_M21, m.m_M22, m.m_M23, m.m_M24,
                           m.m_M31, m.m_M32, m.m_M33, m.m_M34, m.m_M41, m.m_M42, m.m_M43, m.m_M44};
    gGL.UniformMatrix4fv(program->m_UniformMatrixMVP, 1, 0, mvp);
    gGL.DrawArrays(paths ? k::LINE_STRIP : k::TRIANGLE_STRIP, 0, count);
  }
}

void DrawBenchDraw(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                   const TAV::Array<Root::Variant>& arguments) {
  auto* context = dynamic_cast<GUI::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  // The frame's shadow-map pass raises the event too: only the Draw pass draws.
  if (!context || OpenGL::Renderer::Active()->m_CurrentPhase != OpenGL::Renderer::Enum_RenderPhase::E_Draw) return;
  const Root::Color color(200, 40, 40, 255);
  switch (gDrawBenchWork) {
    case DrawBenchWork::Rectangles:
      for (int i = 0; i < kDrawBenchCount; ++i)
        context->Func_DrawFilledRectangle(
            Root::Rect(static_cast<float>(i % 200), static_cast<float>(i % 150), 20.f, 20.f), color);
      break;
    case DrawBenchWork::Paths: {
      GUI::RenderContext::Points points;
      points.resize(kDrawBenchPathPoints);
      for (int i = 0; i < kDrawBenchCount; ++i) {
        const float x = static_cast<float>(i % 200), y = static_cast<float>(i % 150);
        for (int p = 0; p < kDrawBenchPathPoints; ++p) points[p] = Root::Vector2(x + p * 3.f, y + (p % 2) * 5.f);
        context->Func_DrawPath(points, color, false);
      }
      break;
    }
    case DrawBenchWork::BareRectangles:
      DrawBenchBare(false);
      break;
    case DrawBenchWork::BarePaths:
      DrawBenchBare(true);
      break;
  }
}

template <DrawBenchWork kWork> void DrawBench(benchmark::State& state) {
  tavbench::DrawnCanvas scene(256, &DrawBenchDraw);
  gDrawBenchWork = kWork;
  static const char* const kNames[] = {"rectangles", "bare rectangles", "paths", "bare paths"};
  Measure(state, kNames[static_cast<int>(kWork)], [] { Root::SystemInfo::Tick(); });
}

}  // namespace

BENCHMARK(DrawBench<DrawBenchWork::Rectangles>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(DrawBench<DrawBenchWork::BareRectangles>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(DrawBench<DrawBenchWork::Paths>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(DrawBench<DrawBenchWork::BarePaths>)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  return tavbench::RunOpenGLBenchmarks(argc, argv, [] {
    tavbench::PrintRatio("OpenGL draw calls, 1,000 rectangles vs bare GL", "rectangles", "bare rectangles");
    tavbench::PrintRatio("OpenGL draw calls, 1,000 paths vs bare GL", "paths", "bare paths");
  });
}
