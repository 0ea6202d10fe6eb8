// The scene draw through a view, off-screen: a view focusing a scene of
// 2,000 objects whose draw process makes one render record each and whose
// draw draws nothing, drawn in the Draw phase on an OpenGL context (the
// view's set-up and camera, the scene's collection, the render order's merge
// sort, culling against the orthographic camera, which sees every object,
// the draw loop, the state put back), beside a bare loop that makes the same
// records and sorts them with std::stable_sort by the same keys; and the
// same view draw over 8,000 objects, per object. Prints "Game scene draw per
// object vs bare record sort, 2,000 objects: N.Nx" (goal: at most 2x) and
// "Game scene draw per object, 8,000 vs 2,000 objects: N.Nx" (goal: at most
// 1.3x), and the scene's own draw without the view beside the bare sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchOpenGL.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/root/value/Matrix.h"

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

// The renderer over one shown canvas's context, its drawer's matrices
// mapping pixels of a 4096 × 4096 target, and a view over that target
// focusing a scene of `objects` objects in rows of 64, all in sight of the
// scene's default camera (orthogonal, clearing nothing).
struct DrawSetUp {
  tavbench::Canvases canvases{1};
  TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  TAV::StrongPtr<OpenGL::RenderContext> context = OpenGL::RenderContext::Func__New();
  TAV::StrongPtr<Scene> scene = Scene::Func__New();
  TAV::StrongPtr<Game::View> view = Game::View::Func__New();

  explicit DrawSetUp(int objects) {
    renderer->Set_CurrentRenderWindow(renderer->m_RendererWindows[0]);
    renderer->m_CurrentPhase = OpenGL::Renderer::Enum_RenderPhase::E_Draw;
    const Root::Rect target(0.f, 0.f, 4096.f, 4096.f);
    renderer->Set_Viewport(target);
    renderer->Set_MatrixProjection(Root::Matrix4x4::Func_CreateOrthoRect(target, 0.f, 1.f));
    renderer->m_ViewportMinZ = 0.f;
    renderer->m_ViewportMaxZ = 1.f;
    scene->m_Frozen = false;
    scene->m_OwnerInstance = scene;
    for (int i = 0; i < objects; ++i) {
      TAV::StrongPtr<OneRecord> object = OneRecord::Func__New();
      object->Set_RawPosition(Root::Vector3(10.f, float(i % 64) * 16.f - 512.f, float(i / 64) - 64.f));
      scene->Func__Add_Children(object);
    }
    view->Set_Position(Root::Vector3());
    view->Set_Scale(Root::Vector3(4096.f, 4096.f, 0.f));
    view->Set_FocusedScene(scene);
  }
  ~DrawSetUp() {
    view = {};
    scene = {};
    renderer->m_CurrentCamera = {};
  }
};

template <int kObjects> void ViewDraw(benchmark::State& state) {
  DrawSetUp setUp(kObjects);
  Measure(state, kObjects == 2000 ? "view2000" : "view8000", [&] { setUp.view->Func_Draw(setUp.context); });
}

// The scene's own draw under the camera the view last applied.
void SceneDraw(benchmark::State& state) {
  DrawSetUp setUp(2000);
  setUp.view->Func_Draw(setUp.context);
  setUp.renderer->m_CurrentCamera = setUp.view->m_ManagedCamera;
  Measure(state, "scene2000", [&] { setUp.scene->Func_Draw(setUp.context); });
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

BENCHMARK(ViewDraw<2000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareSort)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(ViewDraw<8000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(SceneDraw)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  tavbench::StartOpenGL(TAV_API_DIR "/Game.xml", {"Game", ::Game::Preregister, ::Game::Register});
  return tavbench::RunOpenGLBenchmarks(argc, argv, [] {
    tavbench::PrintRatio("Game scene draw per object vs bare record sort, 2,000 objects", "view2000", "bare2000",
                         "at most 2x");
    auto& t = tavbench::Timings();
    if (t.count("view2000") && t.count("view8000") && t["view2000"].seconds > 0) {
      std::printf("Game scene draw per object, 8,000 vs 2,000 objects: %.1fx (goal: at most 1.3x)\n",
                  (t["view8000"].seconds / 8000.0) / (t["view2000"].seconds / 2000.0));
    }
    tavbench::PrintRatio("The scene's own draw, without the view, vs bare record sort, 2,000 objects", "scene2000",
                         "bare2000", "at most 2x");
  });
}
