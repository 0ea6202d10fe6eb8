// Holograms, off-screen (Mesa's llvmpipe): a scene of 1,000 PlaneFlat
// holograms of one parameter set drawn by the scene in a canvas's Draw event
// through the per-frame step (records, order, each hologram's draw through
// its parameters: the cached instant model, the world matrix, the draw state
// around the model), beside the same canvas whose Draw event sets the same
// 1,000 world matrices and draws the same instant model with the render
// context's DrawModel. Prints "Game hologram draw vs bare DrawModel, 1,000
// holograms: N.Nx" (goal: at most 1.5x).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"

namespace {

using tavbench::Measure;

constexpr int kHolograms = 1000;

struct HologramScene {
  TAV::StrongPtr<Game::Scene> scene;
  TAV::StrongPtr<Root::Model> model;
  std::vector<Root::Matrix4x4> matrices;

  HologramScene() {
    scene = Game::Scene::Func__New();
    scene->m_Frozen = false;
    scene->m_OwnerInstance = scene;
    for (int i = 0; i < kHolograms; ++i) {
      TAV::StrongPtr<Game::Hologram> hologram = Game::Hologram::Func__New();
      hologram->Set_Position(Root::Vector3(float(i % 32) * 0.03f - 0.5f, float(i / 32) * 0.03f - 0.5f, 0.f));
      hologram->Set_Scale(Root::Vector3(0.02f, 0.02f, 0.02f));
      scene->Func__Add_Children(hologram);
    }
    model = Game::HologramParameters().Func_GetHologram();
    // What each hologram's draw hands the renderer: its MatrixWorld, then
    // the parameters' scale (Z, X, Y) and quarter turn about Y.
    for (const TAV::StrongPtr<Game::Object>& child : scene->m_Children) {
      const Root::Vector3 scale = child->Get_Scale();
      matrices.push_back(Root::Matrix4x4::Func_CreateTransformation(
          Root::Vector3(), Root::Vector3(scale.m_Z, scale.m_X, scale.m_Y), Game::HologramParameters::StandUp(),
          child->Get_MatrixWorld()));
    }
  }
};

HologramScene& Shared() {
  static HologramScene sScene;
  return sScene;
}

bool gBare = false;

void HologramBenchDraw(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                       const TAV::Array<Root::Variant>& arguments) {
  auto* context = dynamic_cast<OpenGL::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  if (!context || renderer->m_CurrentPhase != OpenGL::Renderer::Enum_RenderPhase::E_Draw) return;
  HologramScene& bench = Shared();
  const TAV::StrongPtr<OpenGL::RenderContext> held = context->GetThis();
  if (!gBare) {
    bench.scene->Func_Draw(held);
    return;
  }
  const Root::Matrix4x4 outer = renderer->Get_MatrixWorld();
  for (const Root::Matrix4x4& matrix : bench.matrices) {
    renderer->Set_MatrixWorld(matrix);
    context->Func_DrawModel(bench.model, 0, 0.0, 0, Root::ColorHDR(), Root::ColorHDR(0.f, 0.f, 0.f, 1.f));
  }
  renderer->Set_MatrixWorld(outer);
}

template <bool kBare> void DrawBench(benchmark::State& state) {
  tavbench::DrawnCanvas canvas(256, &HologramBenchDraw);
  Shared();
  gBare = kBare;
  Measure(state, kBare ? "bare" : "holograms", [] { Root::SystemInfo::Tick(); });
}

}  // namespace

BENCHMARK(DrawBench<false>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(DrawBench<true>)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  tavbench::StartOpenGL(TAV_API_DIR "/Game.xml", {"Game", ::Game::Preregister, ::Game::Register});
  return tavbench::RunOpenGLBenchmarks(argc, argv, [] {
    tavbench::PrintRatio("Game hologram draw vs bare DrawModel, 1,000 holograms", "holograms", "bare",
                         "at most 1.5x");
    Shared().scene = {};
    Shared().model = {};
    Game::End();
  });
}
