// The OpenGL renderer's frame through the per-frame step, off-screen
// (Mesa's llvmpipe), frame limits off: a shown window of 16 and of 64
// OpenGL canvases (not cleared), each frame step drawing every canvas (its
// bookkeeping, its passes, its context made current and its buffers
// swapped), beside the same frame step whose only work is a bare loop that
// makes each of the same drawables current and swaps it. Printed: the
// renderer's frame against the bare loop over 16 canvases (goal: at most
// 1.3x) and the renderer's time per canvas at 64 against 16 (goal: at most
// 1.2x, linear).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/opengl/handles/OpenGLHandles.h"
#include "plugins/opengl/renderer/Renderer.h"

namespace {

using tavbench::Canvases;
using tavbench::Measure;
using tavbench::RegisterRendererTick;

template <int kCount> void RendererFrame(benchmark::State& state) {
  // No clearing: the frame's own work, beside a bare loop that draws nothing
  // either (the pass benchmark weighs the clearing).
  Canvases scene(kCount, [](GUI::Canvas& canvas) { canvas.m_Clearing = GUI::Enum_CanvasClearing::E_None; });
  RegisterRendererTick(true);
  static const std::string name = "renderer " + std::to_string(kCount);
  Measure(state, name.c_str(), [] { Root::SystemInfo::Tick(); });
}

template <int kCount> void BareFrame(benchmark::State& state) {
  Canvases scene(kCount);
  RegisterRendererTick(false);
  static const std::string name = "bare " + std::to_string(kCount);
  Measure(state, name.c_str(), [&scene] {
    Root::SystemInfo::Tick();
    for (const platform::gl::Drawable drawable : scene.drawables) {
      platform::gl::MakeCurrent(drawable);
      platform::gl::Swap(drawable);
    }
  });
  RegisterRendererTick(true);
}

}  // namespace

BENCHMARK(RendererFrame<16>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareFrame<16>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(RendererFrame<64>)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The renderer, its windows and the context go while the GL layer and
  // the window system are still there.
  OpenGL::Func_PluginTerminate();
  tavbench::PrintRatio("OpenGL renderer frame vs bare make-current and swap, 16 canvases", "renderer 16", "bare 16");
  auto& t = tavbench::Timings();
  if (t.count("renderer 16") && t.count("renderer 64") && t["renderer 16"].seconds > 0)
    std::printf("OpenGL renderer frame per canvas, 64 vs 16: %.1fx\n",
                (t["renderer 64"].seconds / 64) / (t["renderer 16"].seconds / 16));
  return 0;
}
