// The Box2D back-end's step: 500 dynamic boxes falling onto a static floor
// and piling up on it, 600 frames of 1/60 s through the back-end's Func_Step
// (queues, sub-steps, the height pass over the scene's objects, the contact
// callbacks with their collision reports), beside the same bodies in a bare
// b2World stepped by a loop with the same sub-step rule and no listener.
// Each run starts from the boxes in the air, made outside the measure; the
// two sides take turns.
// Prints "Box2D back-end step vs bare Box2D step, 500 bodies: N.Nx" (goal:
// at most 1.5x: the height pass and the scene bookkeeping cost less than
// half the library's own work), and the mean height of the boxes after the
// last run of each, which tells that both worlds did the same work.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "BenchTimes.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/physicsbox2d/Physics.h"

namespace {

using Root::Vector3;

constexpr int kColumns = 25;
constexpr int kRows = 20;
constexpr int kFrames = 600;
constexpr float kSubStep = 0.016666668f;
// Boxes of 20 scene units (0.2 m) 40 apart, the lowest row 100 above the
// floor's top; the floor 3,000 wide and 20 deep with its top at 0. The
// built-in box stands a quarter turn about Z, so the floor's scale gives
// its width in Y.
constexpr float kBox = 20.f;
constexpr float kSpacing = 40.f;
constexpr float kFloorWidth = 3000.f;
constexpr float kGravity = -981.f;

// The mean height in metres of a world's dynamic bodies, after each side's
// last run.
float MeanHeight(const b2World& world) {
  float sum = 0.f;
  int count = 0;
  for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() != b2_dynamicBody) continue;
    sum += body->GetPosition().y;
    ++count;
  }
  return count ? sum / float(count) : 0.f;
}
float gBackEndHeight = 0.f, gBareHeight = 0.f;

Vector3 BoxPosition(int i) {
  return Vector3((float(i % kColumns) - kColumns / 2) * kSpacing, 100.f + float(i / kColumns) * kSpacing, 0.f);
}

// A hologram of the built-in box (1 × 1 × 1) scaled to its size.
TAV::StrongPtr<Game::Hologram> BoxHologram(const Vector3& position, const Vector3& size, Game::Enum_PhysicsType type) {
  const TAV::StrongPtr<Game::Hologram> box = Game::Hologram::Func__New();
  box->m_Parameters.m_Type = Game::HologramParameters::Enum_HologramType::E_Box;
  box->m_PhysicsType = type;
  box->Set_RawScale(size);
  box->Set_RawPosition(position);
  return box;
}

// The scene of the back-end in the plane XY, gravity along -Y, the floor and
// the boxes registered as they join.
struct BackEndScene {
  BackEndScene() {
    scene = Game::Scene::Func__New();
    physics = PhysicsBox2D::Physics::Func__New();
    physics->m_Scene = scene;
    scene->m_Physics = physics;
    scene->Set_Gravity(Vector3(0.f, kGravity, 0.f));
    scene->Func__Add_Children(
        BoxHologram(Vector3(0.f, -10.f, 0.f), Vector3(20.f, kFloorWidth, 20.f), Game::Enum_PhysicsType::E_Static));
    for (int i = 0; i < kColumns * kRows; ++i)
      scene->Func__Add_Children(BoxHologram(BoxPosition(i), Vector3(kBox, kBox, kBox), Game::Enum_PhysicsType::E_Dynamic));
  }
  void Run() {
    Root::SystemInfo::Set_TickInterval(1.0 / 60.0);
    for (int frame = 0; frame < kFrames; ++frame) physics->Func_Step();
  }
  TAV::StrongPtr<Game::Scene> scene;
  TAV::StrongPtr<PhysicsBox2D::Physics> physics;
};

// The same bodies as the back-end makes them (its fixture defaults, the
// built-in box standing a quarter turn about Z), in metres.
struct BareWorld {
  BareWorld() : world(b2Vec2(0.f, kGravity / 100.f)) {
    Add(b2_staticBody, Vector3(0.f, -10.f, 0.f), Vector3(20.f, kFloorWidth, 20.f));
    for (int i = 0; i < kColumns * kRows; ++i) Add(b2_dynamicBody, BoxPosition(i), Vector3(kBox, kBox, kBox));
  }
  void Add(b2BodyType type, const Vector3& position, const Vector3& size) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(position.m_X / 100.f, position.m_Y / 100.f);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape polygon;
    polygon.SetAsBox(size.m_X / 200.f, size.m_Y / 200.f, b2Vec2(0.f, 0.f), -1.5707964f);
    b2FixtureDef fixture;
    fixture.shape = &polygon;
    fixture.density = 1.f;
    fixture.friction = 1.f;
    body->CreateFixture(&fixture);
  }
  // The back-end's sub-step rule: whole sub-steps owed, at most 30.
  void Run() {
    float time = 0.f;
    for (int frame = 0; frame < kFrames; ++frame) {
      time += static_cast<float>(1.0 / 60.0);
      const double due = std::floor(static_cast<double>(time / kSubStep));
      if (due < 1.0) continue;
      time -= static_cast<float>(due) * kSubStep;
      for (int i = 0; i < std::min(static_cast<int>(due), 30); ++i) world.Step(kSubStep, 8, 8);
    }
  }
  b2World world;
};

// Both sides in turn in each run, so that what the machine's neighbours
// take falls on both alike; each side's fastest run counts.
void BackEndBesideBare(benchmark::State& state) {
  double backEnd = 0, bare = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    auto scene = std::make_unique<BackEndScene>();
    double start = tavbench::ProcessSeconds();
    scene->Run();
    backEnd += tavbench::ProcessSeconds() - start;
    gBackEndHeight = MeanHeight(*scene->physics->World());
    scene.reset();
    auto world = std::make_unique<BareWorld>();
    start = tavbench::ProcessSeconds();
    world->Run();
    bare += tavbench::ProcessSeconds() - start;
    gBareHeight = MeanHeight(world->world);
    world.reset();
    ++runs;
  }
  tavbench::Keep("back-end", runs, backEnd);
  tavbench::Keep("bare", runs, bare);
}

BENCHMARK(BackEndBesideBare)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("Box2D back-end step vs bare Box2D step, 500 bodies", "back-end", "bare", "at most 1.5x");
  std::printf("Mean box height after %d frames: back-end %.3f m, bare %.3f m\n", kFrames, gBackEndHeight, gBareHeight);
  return 0;
}
