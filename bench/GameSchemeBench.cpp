// A Game object's clone: "_Clone" of an object with 1,000 children (plain
// game objects, each with its member table, on the runtime's registered
// descriptions) beside a bare loop that copy-constructs the same children
// into a new array of new objects. Prints "Game clone per child vs bare
// copy: N.Nx" (goal: at most 1.5x).
#include <benchmark/benchmark.h>

#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/registration/Registration.h"

namespace {

using Game::Object;

constexpr int kChildren = 1000;

TAV::StrongPtr<Object> Parent() {
  tavbench::StartOpenGL(TAV_API_DIR "/Game.xml", {"Game", ::Game::Preregister, ::Game::Register});
  TAV::StrongPtr<Object> parent = Object::Func__New();
  for (int i = 0; i < kChildren; ++i) {
    TAV::StrongPtr<Object> child = Object::Func__New();
    child->m_Name = "Child";
    child->m_RenderGroup = "Group";
    child->Set_RawPosition(Root::Vector3(static_cast<float>(i), 0.f, 0.f));
    parent->Func__Add_Children(child);
  }
  return parent;
}

void Clone(benchmark::State& state) {
  const TAV::StrongPtr<Object> parent = Parent();
  TAV::StrongPtr<Object> clone;
  tavbench::MeasureEach(
      state, "clone", [] {}, [&] { clone = parent->Func__Clone(); }, [&] { clone = {}; });
}

void BareCopy(benchmark::State& state) {
  const TAV::StrongPtr<Object> parent = Parent();
  TAV::Array<TAV::StrongPtr<Object>> copies;
  tavbench::MeasureEach(
      state, "bare", [] {},
      [&] {
        copies.Reserve(kChildren);
        for (const TAV::StrongPtr<Object>& child : parent->m_Children) copies.push_back(TAV::NewPtr<Object>(*child));
      },
      [&] { copies = {}; });
}

BENCHMARK(Clone)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareCopy)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  tavbench::PrintRatio("Game clone per child vs bare copy", "clone", "bare", "at most 1.5x");
  benchmark::Shutdown();
  return 0;
}
