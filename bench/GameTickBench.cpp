// The scene tick: one tick of a scene that is always processed, with a
// physics back-end that does nothing, over 10,000 objects without scripts
// (its children), beside a bare loop over the same objects calling a no-op
// virtual of each; and the same tick over 1,000 objects. Prints "Game scene
// tick per object vs bare loop, 10,000 objects: N.Nx" (goal: at most 3x) and
// "Game scene tick per object, 10,000 vs 1,000 objects: N.Nx" (goal: at most
// 1.3x, linear).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchTimes.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/physics/Physics.h"
#include "plugins/game/scene/Scene.h"

namespace {

using Game::Object;
using Game::Scene;
using Root::Vector3;
using Root::Vector4;
using tavbench::Measure;

// A world that does nothing.
class StillWorld : public TAV::ApiObject<StillWorld, Game::Physics> {
 public:
  void Func_RegisterObject(const TAV::StrongPtr<Object>&) override {}
  void Func_UnregisterObject(const TAV::StrongPtr<Object>&) override {}
  void Func_UnregisterBody(Game::PhysicsBody) override {}
  bool Func_IsLocked() override { return false; }
  Vector3 Func_GetPosition(const TAV::StrongPtr<Object>&) override { return {}; }
  Vector4 Func_GetOrientation(const TAV::StrongPtr<Object>&) override { return {0.f, 0.f, 0.f, 1.f}; }
  Vector3 Func_GetVelocity(const TAV::StrongPtr<Object>&) override { return {}; }
  void Func_SetPosition(const TAV::StrongPtr<Object>&, const Vector3&) override {}
  void Func_SetOrientation(const TAV::StrongPtr<Object>&, const Vector4&) override {}
  void Func_SetVelocity(const TAV::StrongPtr<Object>&, const Vector3&) override {}
  void Func_SetPhysicsType(const TAV::StrongPtr<Object>&, int32_t) override {}
  void Func_SetPhysicsProperty(int32_t, const TAV::StrongPtr<Object>&) override {}
  void Func_SetScale(const TAV::StrongPtr<Object>&, const Vector3&) override {}
  Vector3 Func_GetScale(const TAV::StrongPtr<Object>&) override { return {1.f, 1.f, 1.f}; }
  Vector3 Func_GetGravity() override { return {}; }
  void Func_SetGravity(const Vector3&) override {}
  void Func_Step() override {}
};

// A scene that ticks, with `count` objects below it.
struct TickedScene {
  explicit TickedScene(int count) {
    scene = Scene::Func__New();
    scene->m_OwnerInstance = scene;
    scene->m_Frozen = false;
    scene->m_AlwaysProcess = true;
    scene->m_Physics = TAV::NewObject<StillWorld>();
    for (int i = 0; i < count; ++i) scene->Func__Add_Children(Object::Func__New());
    Root::SystemInfo::Set_TickInterval(1.0 / 60.0);
  }
  TAV::StrongPtr<Scene> scene;
};

template <int kObjects> void SceneTick(benchmark::State& state) {
  TickedScene ticked(kObjects);
  Measure(state, kObjects == 1000 ? "tick1000" : "tick10000", [&] { ticked.scene->Func_SceneTick(); });
}

void BareLoop(benchmark::State& state) {
  TickedScene ticked(10000);
  const TAV::StrongPtr<OpenGL::RenderContext> none;
  Measure(state, "bare", [&] {
    for (const TAV::StrongPtr<Object>& object : ticked.scene->m_Children) object->Func_Draw(none);
  });
}

BENCHMARK(SceneTick<10000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareLoop)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(SceneTick<1000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  tavbench::PrintRatio("Game scene tick per object vs bare loop, 10,000 objects", "tick10000", "bare", "at most 3x");
  // Per object: the 10,000 run's time over 10 times the 1,000 run's.
  auto& t = tavbench::Timings();
  if (t.count("tick1000") && t.count("tick10000") && t["tick1000"].seconds > 0) {
    std::printf("Game scene tick per object, 10,000 vs 1,000 objects: %.1fx (goal: at most 1.3x)\n",
                (t["tick10000"].seconds / 10000.0) / (t["tick1000"].seconds / 1000.0));
  }
  benchmark::Shutdown();
  return 0;
}
