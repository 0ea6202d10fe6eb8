// Collision shapes: Intersect of 100,000 pairs of oriented Game boxes (the
// shape's call, its geometry's double dispatch and the geometry's
// separating-axis test) beside the same separating-axis test written
// directly over GLM on the same boxes, turned the same way about the origin.
// Prints "Shape intersection, 100,000 oriented box pairs vs bare
// separating-axis test: N.Nx" (goal: at most 1.5x).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "BenchTimes.h"
#include "plugins/game/physics/Shape.h"

namespace {

constexpr int kPairs = 100000;
constexpr float kEpsilon = 1e-3f;

// A box as the bare test takes it: centre, axes as the columns, half extents.
struct BareBox {
  glm::vec3 center;
  glm::mat3 axes;
  glm::vec3 half;
};

BareBox BareOf(const Game::ShapeBox& box) {
  const Root::Vector4& q = box.m_AxisOrientation;
  const glm::mat3 turn = glm::mat3_cast(glm::normalize(glm::quat(q.m_W, q.m_X, q.m_Y, q.m_Z)));
  const glm::vec3 center(box.m_Center.m_X, box.m_Center.m_Y, box.m_Center.m_Z);
  const glm::vec3 size(box.m_Size.m_X, box.m_Size.m_Y, box.m_Size.m_Z);
  return BareBox{turn * center, turn, size * 0.5f};
}

// The separating-axis test of two oriented boxes: their six face normals,
// then the nine products of an edge of each.
bool BareIntersects(const BareBox& a, const BareBox& b) {
  const glm::mat3 r = glm::transpose(a.axes) * b.axes;  // r[j][i]: a's axis i against b's axis j
  glm::mat3 absR;
  for (int j = 0; j < 3; ++j) absR[j] = glm::abs(r[j]) + glm::vec3(kEpsilon);
  const glm::vec3 t = glm::transpose(a.axes) * (b.center - a.center);
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(t[i]) > a.half[i] + b.half[0] * absR[0][i] + b.half[1] * absR[1][i] + b.half[2] * absR[2][i])
      return false;
  }
  for (int j = 0; j < 3; ++j) {
    if (std::fabs(glm::dot(t, r[j])) > glm::dot(a.half, absR[j]) + b.half[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float reach = a.half[i1] * absR[j][i2] + a.half[i2] * absR[j][i1] + b.half[j1] * absR[j2][i] +
                          b.half[j2] * absR[j1][i];
      if (std::fabs(t[i2] * r[j][i1] - t[i1] * r[j][i2]) > reach) return false;
    }
  }
  return true;
}

struct Pairs {
  std::vector<TAV::StrongPtr<Game::ShapeBox>> first, second;
  std::vector<BareBox> bareFirst, bareSecond;

  Pairs() {
    std::mt19937 random(169);
    std::uniform_real_distribution<float> place(-4.f, 4.f), extent(1.f, 4.f), axis(-1.f, 1.f), angle(0.1f, 3.f);
    const auto make = [&] {
      TAV::StrongPtr<Game::ShapeBox> box = Game::ShapeBox::Func__New();
      box->Set_Center(Root::Vector3(place(random), place(random), place(random)));
      box->Set_Size(Root::Vector3(extent(random), extent(random), extent(random)));
      const glm::vec3 around = glm::normalize(glm::vec3(axis(random), axis(random), axis(random)) + glm::vec3(1e-3f));
      const glm::quat turn = glm::angleAxis(angle(random), around);
      box->Set_AxisOrientation(Root::Vector4(turn.x, turn.y, turn.z, turn.w));
      return box;
    };
    for (int i = 0; i < kPairs; ++i) {
      first.push_back(make());
      second.push_back(make());
      bareFirst.push_back(BareOf(*first.back()));
      bareSecond.push_back(BareOf(*second.back()));
    }
  }
};

Pairs& Shared() {
  static Pairs sPairs;
  return sPairs;
}

int CountShapes() {
  Pairs& pairs = Shared();
  int met = 0;
  for (int i = 0; i < kPairs; ++i) met += pairs.first[i]->Func_Intersect(pairs.second[i]) ? 1 : 0;
  return met;
}

int CountBare() {
  Pairs& pairs = Shared();
  int met = 0;
  for (int i = 0; i < kPairs; ++i) met += BareIntersects(pairs.bareFirst[i], pairs.bareSecond[i]) ? 1 : 0;
  return met;
}

void Shapes(benchmark::State& state) {
  tavbench::Measure(state, "shapes", [] { benchmark::DoNotOptimize(CountShapes()); });
}

void Bare(benchmark::State& state) {
  tavbench::Measure(state, "bare", [] { benchmark::DoNotOptimize(CountBare()); });
}

BENCHMARK(Shapes)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(Bare)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  // Both sides must answer alike, or the times compare different work.
  const int shapes = CountShapes(), bare = CountBare();
  std::printf("Pairs meeting: %d of %d (bare test: %d)\n", shapes, kPairs, bare);
  if (shapes != bare) return EXIT_FAILURE;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  tavbench::PrintRatio("Shape intersection, 100,000 oriented box pairs vs bare separating-axis test", "shapes",
                       "bare", "at most 1.5x");
  benchmark::Shutdown();
  return 0;
}
