// Game objects: the world position of the leaf of a chain of 16 objects
// that propagate position, scale and orientation (each object's matrices
// made again, as after a change at the root), beside the same product of
// 16 transformation matrices built by hand; and adding 10,000 children to
// one object beside adding 100, per child. Prints "Game world position,
// 16-deep chain vs bare matrix product: N.Nx" (goal: at most 2x) and "Game
// children added per child, 10,000 vs 100: N.Nx" (goal: at most 1.5x).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchTimes.h"
#include "plugins/game/object/Object.h"

namespace {

using Game::Object;
using Root::Matrix4x4;
using Root::Vector3;
using Root::Vector4;
using tavbench::Measure;

constexpr int kDepth = 16;
const Vector3 kStep(1.f, 0.5f, 0.f);
const Vector3 kScale(1.01f, 1.f, 0.99f);
const Vector4 kTurn(0.f, 0.f, 0.0998334f, 0.9950042f);

void WorldPosition(benchmark::State& state) {
  std::vector<TAV::StrongPtr<Object>> chain;
  for (int i = 0; i < kDepth; ++i) {
    TAV::StrongPtr<Object> object = Object::Func__New();
    object->m_PhysicsType = Game::Enum_PhysicsType::E_Disabled;
    object->m_PropagatePosition = object->m_PropagateScale = object->m_PropagateOrientation = true;
    object->Set_RawPosition(kStep);
    object->Set_RawScale(kScale);
    object->Set_RawOrientation(kTurn);
    if (!chain.empty()) chain.back()->Func__Add_Children(object);
    chain.push_back(object);
  }
  Measure(state, "chain", [&] {
    chain.front()->Func_MatrixUnprepare();
    benchmark::DoNotOptimize(chain.back()->Get_PositionWorld());
  });
}

void BareProduct(benchmark::State& state) {
  Measure(state, "bare", [&] {
    Matrix4x4 nest;
    for (int i = 0; i < kDepth - 1; ++i) {
      nest = Matrix4x4::Func_Multiply(Matrix4x4::Func_CreateTransformation(kStep, kScale, kTurn, Matrix4x4()), nest);
    }
    benchmark::DoNotOptimize(nest.Func_TransformPosition(kStep));
  });
}

template <int kChildren> void AddChildren(benchmark::State& state) {
  TAV::StrongPtr<Object> parent;
  std::vector<TAV::StrongPtr<Object>> children;
  tavbench::MeasureEach(
      state, kChildren == 100 ? "add100" : "add10000",
      [&] {
        parent = Object::Func__New();
        children.clear();
        for (int i = 0; i < kChildren; ++i) children.push_back(Object::Func__New());
      },
      [&] {
        for (const auto& child : children) parent->Func__Add_Children(child);
      },
      [&] {
        parent = {};
        children.clear();
      });
}

BENCHMARK(WorldPosition)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareProduct)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(AddChildren<100>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(AddChildren<10000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  tavbench::PrintRatio("Game world position, 16-deep chain vs bare matrix product", "chain", "bare", "at most 2x");
  // Per child: the 10,000 run's time over 100 times the 100 run's.
  auto& t = tavbench::Timings();
  if (t.count("add100") && t.count("add10000") && t["add100"].seconds > 0) {
    std::printf("Game children added per child, 10,000 vs 100: %.1fx (goal: at most 1.5x)\n",
                (t["add10000"].seconds / 10000.0) / (t["add100"].seconds / 100.0));
  }
  benchmark::Shutdown();
  return 0;
}
