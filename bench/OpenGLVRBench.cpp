// The frame of a VR canvas with a fake OpenXR runtime (two views of
// 256 × 256, two swapchain images per eye) through the per-frame step,
// off-screen (Mesa's llvmpipe), frame limits off: the runtime's frame wait,
// the two eyes (image acquired and waited for, the frame buffer with its
// depth texture looked up, a Draw pass, the image released) and the
// window's own picture with its swap and the frame's end, beside the same
// canvas without VR. Printed: the VR frame against the plain frame (goal:
// at most 3.5x).
#include <benchmark/benchmark.h>

#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/window/Window.h"
#include "plugins/opengl/FakeOpenXR.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace {

using tavbench::Measure;

// A shown window with one 64 × 64 OpenGL canvas, VR-enabled or not; the
// runtime's READY reaches it at the first frame.
struct VRScene {
  explicit VRScene(bool vr) {
    tavbench::StartOpenGL();
    tavtest::gXrFake = {};
    tavtest::gXrFake.glImages = true;
    tavtest::UseXrFake();
    tavtest::gXrFake.events.push_back(tavtest::XrFakeStateEvent(XR_SESSION_STATE_READY));
    window = GUI::Window::Func__New();
    window->m_Size = {100, 100};
    TAV::StrongPtr<GUI::Container> box = GUI::Container::Func__New();
    window->Func__Add_Children(box);
    TAV::StrongPtr<GUI::Canvas> canvas = GUI::Canvas::Func__New();
    canvas->m_Renderer = GUI::Canvas::Enum_CanvasRenderer::E_OpenGL;
    canvas->m_Size = {64, 64};
    canvas->m_VREnabled = vr;
    box->Func__Add_Children(canvas);
    window->Func_Show(nullptr, false);
    tavbench::DrainMessages();
    Root::SystemInfo::Tick();
  }
  ~VRScene() {
    tavtest::DeleteXrFakeTextures();
    window->Func_Destroy();
    GUI::Func_Tick();
    platform::gl::vr::gXr = platform::gl::vr::DefaultXrEntryPoints();
  }
  TAV::StrongPtr<GUI::Window> window;
};

void VRFrame(benchmark::State& state) {
  VRScene scene(true);
  if (tavtest::gXrFake.layersEnded.empty()) state.SkipWithError("the fake runtime ended no frame");
  Measure(state, "vr", [] { Root::SystemInfo::Tick(); });
}

void PlainFrame(benchmark::State& state) {
  VRScene scene(false);
  Measure(state, "plain", [] { Root::SystemInfo::Tick(); });
}

}  // namespace

BENCHMARK(VRFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(PlainFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  OpenGL::Func_PluginTerminate();
  tavbench::PrintRatio("OpenGL VR frame with the fake runtime vs a plain frame", "vr", "plain");
  return 0;
}
