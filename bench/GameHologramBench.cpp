// Holograms, off-screen (Mesa's llvmpipe): a scene of 1,000 PlaneFlat
// holograms of one parameter set (one small image, in a 40 × 25 grid)
// drawn through the scene's draw in a 256 × 256 canvas's Draw event (the
// render records, their order, each hologram's draw hooks and its
// parameters' draw around the instant model), beside the same canvas whose
// Draw event makes 1,000 bare Func_DrawModel calls of the same instant
// model with the same world matrices and colours. Both drawn by the
// renderer's tick. Prints "Game hologram draw vs bare DrawModel, 1,000
// holograms: N.Nx" (goal: at most 1.5x).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "model/script/Script.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/opengl/font/Text.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"

namespace {

using tavbench::Measure;

constexpr int kHolograms = 1000;

struct HologramBench {
  TAV::StrongPtr<Game::Scene> scene;
  std::vector<TAV::StrongPtr<Game::Hologram>> holograms;
  // What the bare draw hands over: the instant model, and per hologram the
  // world matrix its parameters' draw sets before the model draw.
  TAV::StrongPtr<Root::Model> model;
  std::vector<Root::Matrix4x4> matrices;
  bool bare = false;

  HologramBench() {
    scene = Game::Scene::Func__New();
    scene->m_Frozen = false;
    scene->m_OwnerInstance = scene;
    const TAV::StrongPtr<Root::Image> image =
        OpenGL::Func_CreateTexture(8, 8, OpenGL::Enum_Format::E_RGBA, true, Root::Color(200, 120, 40, 255));
    for (int i = 0; i < kHolograms; ++i) {
      TAV::StrongPtr<Game::Hologram> hologram = Game::Hologram::Func__New();
      hologram->m_Image = image;
      hologram->Set_RawPosition(Root::Vector3(0.f, float(i % 40) * 6.f - 120.f, float(i / 40) * 6.f - 75.f));
      hologram->Set_RawScale(Root::Vector3(4.f, 4.f, 1.f));
      scene->Func__Add_Children(hologram);
      holograms.push_back(hologram);
    }
    model = holograms[0]->m_Parameters.Func_GetHologram();
    // The parameters' draw: the scale as (Z, X, Y), turned a quarter about
    // Y, at the origin, under the hologram's world matrix.
    const Root::Vector4 quarter = Root::Vector4::Func_CreateAnglesXYZ(Root::Vector3(0.f, -1.5707964f, 0.f));
    for (const TAV::StrongPtr<Game::Hologram>& hologram : holograms) {
      const Root::Vector3 scale = hologram->Get_Scale();
      matrices.push_back(Root::Matrix4x4::Func_CreateTransformation(
          Root::Vector3(0.f, 0.f, 0.f), Root::Vector3(scale.m_Z, scale.m_X, scale.m_Y),
          Root::Vector4::Func_MultiplyQuaternion(Root::Vector4(0.f, 0.f, 0.f, 1.f), quarter).Get_Normalized(),
          hologram->Get_MatrixWorld()));
    }
  }
};

HologramBench& Shared() {
  static HologramBench bench;
  return bench;
}

void HologramBenchDraw(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                       const TAV::Array<Root::Variant>& arguments) {
  auto* context = dynamic_cast<OpenGL::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  if (!context || renderer->m_CurrentPhase != OpenGL::Renderer::Enum_RenderPhase::E_Draw) return;
  HologramBench& bench = Shared();
  const TAV::StrongPtr<OpenGL::RenderContext> held = context->GetThis();
  if (!bench.bare) {
    bench.scene->Func_Draw(held);
    return;
  }
  const Game::Hologram& first = *bench.holograms[0];
  for (const Root::Matrix4x4& matrix : bench.matrices) {
    renderer->Set_MatrixWorld(matrix);
    context->Func_DrawModel(bench.model, first.m_Parameters.m_AnimationTrack, 0.0,
                            static_cast<int>(first.m_Parameters.m_AnimationRepeatingMethod),
                            Root::ColorHDR::Func_Modulate(first.m_TintColor, first.m_LayerColor), first.m_TintSpecular);
  }
}

template <bool kBare> void DrawBench(benchmark::State& state) {
  tavbench::DrawnCanvas canvas(256, &HologramBenchDraw);
  HologramBench& bench = Shared();
  bench.bare = kBare;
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
  });
}
