// The scene draw: a scene of 2,000 objects whose draw process makes one
// render record each and whose draw draws nothing, drawn in the Draw phase
// (collection, the render order's merge sort, culling against an
// orthographic camera that sees every object, the draw loop), beside a bare
// loop that makes the same records and sorts them with std::stable_sort by
// the same keys; and the same scene draw over 8,000 objects, per object.
// Prints "Game scene draw per object vs bare record sort, 2,000 objects:
// N.Nx" (goal: at most 2x) and "Game scene draw per object, 8,000 vs 2,000
// objects: N.Nx" (goal: at most 1.3x). The view's own draw around the
// scene's is not part of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchTimes.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/gui/render/Renderer.h"
#include "plugins/opengl/renderer/Renderer.h"

namespace {

using Game::Object;
using Game::RenderRecord;
using Game::Scene;
using tavbench::Measure;

// A drawing kind at its cheapest: one record, nothing drawn.
class OneRecord : public TAV::ApiObject<OneRecord, Object> {
 public:
  void Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) override {
    scene->mRenderRecords.push_back(RenderRecord::Make(*this, *scene));
  }
};

struct DrawSetUp {
  TAV::StrongPtr<OpenGL::Renderer> renderer;
  TAV::StrongPtr<Game::Camera> camera;
  TAV::StrongPtr<Scene> scene;

  explicit DrawSetUp(int objects) {
    renderer = OpenGL::Renderer::Func__New();
    GUI::g_ActiveRenderer = renderer;
    renderer->m_CurrentPhase = OpenGL::Renderer::Enum_RenderPhase::E_Draw;
    renderer->m_Viewport = Root::Rect(0.f, 0.f, 4096.f, 4096.f);
    renderer->m_ViewportMaxZ = 1024.f;
    camera = Game::Camera::Func__New();
    camera->m_VectorForward = Root::Vector3(1.f, 0.f, 0.f);
    camera->m_VectorUp = Root::Vector3(0.f, 0.f, 1.f);
    renderer->m_CurrentCamera = camera;
    scene = Scene::Func__New();
    scene->m_Frozen = false;
    scene->m_OwnerInstance = scene;
    for (int i = 0; i < objects; ++i) {
      TAV::StrongPtr<OneRecord> object = OneRecord::Func__New();
      object->Set_RawPosition(Root::Vector3(10.f, float(i % 64) * 16.f - 512.f, float(i / 64) - 64.f));
      scene->Func__Add_Children(object);
    }
  }
  ~DrawSetUp() {
    scene = {};
    GUI::g_ActiveRenderer = {};
  }
};

template <int kObjects> void SceneDraw(benchmark::State& state) {
  DrawSetUp setUp(kObjects);
  Measure(state, kObjects == 2000 ? "scene2000" : "scene8000", [&] { setUp.scene->Func_Draw({}); });
}

void BareSort(benchmark::State& state) {
  DrawSetUp setUp(2000);
  const TAV::Array<TAV::StrongPtr<Object>>& children = setUp.scene->m_Children;
  std::vector<RenderRecord> records;
  Measure(state, "bare2000", [&] {
    records.clear();
    for (const TAV::StrongPtr<Object>& child : children) {
      RenderRecord record;
      record.mObject = child.Ptr();
      record.mIndex = static_cast<int32_t>(records.size());
      records.push_back(record);
    }
    std::stable_sort(records.begin(), records.end(), [](const RenderRecord& a, const RenderRecord& b) {
      if (a.mOrderIndex != b.mOrderIndex) return a.mOrderIndex < b.mOrderIndex;
      if (a.mIndex != b.mIndex) return a.mIndex < b.mIndex;
      return std::less<const Object*>()(a.mObject, b.mObject);
    });
    benchmark::DoNotOptimize(records.data());
  });
}

BENCHMARK(SceneDraw<2000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareSort)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(SceneDraw<8000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  tavbench::PrintRatio("Game scene draw per object vs bare record sort, 2,000 objects", "scene2000", "bare2000",
                       "at most 2x");
  auto& t = tavbench::Timings();
  if (t.count("scene2000") && t.count("scene8000") && t["scene2000"].seconds > 0) {
    std::printf("Game scene draw per object, 8,000 vs 2,000 objects: %.1fx (goal: at most 1.3x)\n",
                (t["scene8000"].seconds / 8000.0) / (t["scene2000"].seconds / 2000.0));
  }
  benchmark::Shutdown();
  return 0;
}
