// Debug drawing of the 3D back-end through the per-frame step, off-screen
// (Mesa's llvmpipe): one 256 × 256 OpenGL canvas whose Draw event runs
// DrawDebug of a back-end with 500 dynamic bodies (boxes and spheres,
// alternately, on a grid over the canvas), beside the same canvas whose
// Draw event hands the same batches under the same world matrices straight
// to Draw3DPath. The batches and matrices are the ones DrawDebug draws,
// taken once from a recording context. Prints "Bullet debug draw, 500
// bodies vs bare Draw3DPath of the same batches: N.Nx" (goal: at most
// 1.3x).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/physicsjolt/Physics.h"

namespace {

using tavbench::Measure;

constexpr int kDrawBodies = 500;

// One path as DrawDebug hands it over: its points, colour and the world
// matrix it is drawn under.
struct DrawnPath {
  TAV::Array<Root::Vector3> points;
  Root::Color color;
  Root::Matrix4x4 world;
};

class PathRecorder : public GUI::RenderContext {
 public:
  void Func_Draw3DPath(const Points3D& points, const Root::Color& color, bool) override {
    paths.push_back({points, color, OpenGL::Renderer::Active()->Get_MatrixWorld()});
  }
  std::vector<DrawnPath> paths;
};

// The back-end, its scene and the bodies; and the paths of one DrawDebug.
struct DrawWorld {
  TAV::StrongPtr<PhysicsJolt::Physics> physics = PhysicsJolt::Physics::Func__New();
  TAV::StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  std::vector<DrawnPath> paths;

  DrawWorld() {
    scene->m_Physics = physics;
    physics->m_Scene = scene;
    for (int i = 0; i < kDrawBodies; ++i) {
      const TAV::StrongPtr<Game::Hologram> body = Game::Hologram::Func__New();
      body->m_Parameters.m_Type = i % 2 ? Game::HologramParameters::Enum_HologramType::E_Sphere
                                        : Game::HologramParameters::Enum_HologramType::E_Box;
      body->m_PhysicsType = Game::Enum_PhysicsType::E_Dynamic;
      body->Set_RawScale(Root::Vector3(6.f, 6.f, 6.f));
      body->Set_RawPosition(
          Root::Vector3(8.f + static_cast<float>(i % 25) * 10.f, 8.f + static_cast<float>(i / 25) * 12.f, 0.f));
      scene->Func__Add_Children(body);
    }
    const TAV::StrongPtr<PathRecorder> recorder = TAV::NewObject<PathRecorder>();
    physics->Func_DrawDebug(recorder);
    paths = recorder->paths;
  }
  ~DrawWorld() {
    scene->m_Physics = {};
    physics = {};
    scene = {};
  }
};

DrawWorld* gDrawWorld = nullptr;
bool gDrawBare = false;

void PhysicsDrawHandler(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                        const TAV::Array<Root::Variant>& arguments) {
  const TAV::StrongPtr<GUI::RenderContext> context = TAV::DynamicCast<GUI::RenderContext>(arguments[0].Get_Pointer());
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  // The frame's shadow-map pass raises the event too: only the Draw pass draws.
  if (!context || renderer->m_CurrentPhase != OpenGL::Renderer::Enum_RenderPhase::E_Draw) return;
  if (!gDrawBare) {
    gDrawWorld->physics->Func_DrawDebug(context);
    return;
  }
  const Root::Matrix4x4 world = renderer->Get_MatrixWorld();
  for (const DrawnPath& path : gDrawWorld->paths) {
    renderer->Set_MatrixWorld(path.world);
    context->Func_Draw3DPath(path.points, path.color, true);
    renderer->Set_MatrixWorld(world);
  }
}

template <bool kBare> void PhysicsDrawBench(benchmark::State& state) {
  tavbench::DrawnCanvas scene(256, &PhysicsDrawHandler);
  DrawWorld world;
  // A body left out (or a picture not drawn) would leave less to compare.
  if (world.paths.size() != kDrawBodies) {
    state.SkipWithError("DrawDebug did not draw one path per body");
    return;
  }
  gDrawWorld = &world;
  gDrawBare = kBare;
  Measure(state, kBare ? "bare" : "debug draw", [] { Root::SystemInfo::Tick(); });
  gDrawWorld = nullptr;
}

}  // namespace

BENCHMARK(PhysicsDrawBench<false>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(PhysicsDrawBench<true>)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  tavbench::StartOpenGL(TAV_API_DIR "/Game.xml", {"Game", ::Game::Preregister, ::Game::Register});
  return tavbench::RunOpenGLBenchmarks(argc, argv, [] {
    tavbench::PrintRatio("Bullet debug draw, 500 bodies vs bare Draw3DPath of the same batches", "debug draw", "bare",
                         "at most 1.3x");
  });
}
