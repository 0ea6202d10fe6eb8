// The three-dimensional back-end's step beside Bullet's own: 500 dynamic
// cubes (holograms of type Box, in a grid of 10 by 10, five high) falling
// onto a static floor, 600 frames of 1/60 s through Func_Step (one sub-step
// each, with the contact comparison, the speed clamps and the controlled
// bodies' carry), beside the same bodies in a bare Bullet world (the same
// compound shapes, margins, masses, friction and gravity) stepped by the
// same sub-step rule. Each run starts from the scene as built (made and
// dropped outside the measure). Prints "Bullet back-end step vs bare
// Bullet step, 500 bodies: N.Nx" (goal: at most 1.5x).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchTimes.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/physicsjolt/Physics.h"

namespace {

using Root::Vector3;

constexpr int kSide = 10;
constexpr int kLayers = 5;
constexpr int kFrames = 600;
constexpr float kSubStep = 0.016666668f;
constexpr float kSpacing = 1.5f;
// A hologram's shapes stand turned a quarter about Z.
const btQuaternion kStanding(btVector3(0.f, 0.f, 1.f), -SIMD_HALF_PI);

// Where cube i starts, and the floor's place and size.
Vector3 CubePlace(int i) {
  const int x = i % kSide, z = (i / kSide) % kSide, y = i / (kSide * kSide);
  return Vector3((x - kSide / 2) * kSpacing, 1.f + y * kSpacing, (z - kSide / 2) * kSpacing);
}
const Vector3 kFloorPlace(0.f, -0.5f, 0.f);
// A unit box turned standing: its X along the world's Y.
const Vector3 kFloorScale(1.f, 40.f, 40.f);

TAV::StrongPtr<Game::Hologram> Cube(const Vector3& place, const Vector3& scale, Game::Enum_PhysicsType type) {
  const TAV::StrongPtr<Game::Hologram> cube = Game::Hologram::Func__New();
  cube->m_Parameters.m_Type = Game::HologramParameters::Enum_HologramType::E_Box;
  cube->m_PhysicsType = type;
  cube->Set_RawPosition(place);
  cube->Set_RawScale(scale);
  return cube;
}

// The scene with the back-end, the floor and the cubes registered.
struct BackEndScene {
  TAV::StrongPtr<PhysicsJolt::Physics> physics = PhysicsJolt::Physics::Func__New();
  TAV::StrongPtr<Game::Scene> scene = Game::Scene::Func__New();

  BackEndScene() {
    scene->m_Physics = physics;
    physics->m_Scene = scene;
    scene->Func__Add_Children(Cube(kFloorPlace, kFloorScale, Game::Enum_PhysicsType::E_Static));
    for (int i = 0; i < kSide * kSide * kLayers; ++i)
      scene->Func__Add_Children(Cube(CubePlace(i), Vector3(1.f, 1.f, 1.f), Game::Enum_PhysicsType::E_Dynamic));
  }
  void Run() {
    Root::SystemInfo::Set_TickInterval(1.0 / 60.0);
    for (int frame = 0; frame < kFrames; ++frame) physics->Func_Step();
  }
  // The scene's contact queues as its tick would leave them.
  void Drain() {
    scene->m_PhysicsQueuedCollisionStarts.clear();
    scene->m_PhysicsQueuedCollisionEnds.clear();
  }
};

// The same bodies in a bare world: each a compound of one standing box
// with the back-end's margin, mass (density 1 times the volume) and
// friction.
struct BareWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  BareWorld() {
    world.setGravity(btVector3(0.f, -9.81f, 0.f));
    Add(kFloorPlace, btVector3(0.5f, 20.f, 20.f), 0.f);
    for (int i = 0; i < kSide * kSide * kLayers; ++i) Add(CubePlace(i), btVector3(0.5f, 0.5f, 0.5f), 1.f);
  }
  ~BareWorld() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
  void Add(const Vector3& place, const btVector3& half, float mass) {
    auto box = std::make_unique<btBoxShape>(half);
    box->setMargin(0.1f);
    auto compound = std::make_unique<btCompoundShape>();
    compound->addChildShape(btTransform(kStanding), box.get());
    btVector3 inertia(0.f, 0.f, 0.f);
    if (mass > 0.f) compound->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
    info.m_startWorldTransform.setOrigin(btVector3(place.m_X, place.m_Y, place.m_Z));
    info.m_friction = 1.f;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    shapes.push_back(std::move(box));
    shapes.push_back(std::move(compound));
  }
  void Run() {
    for (int frame = 0; frame < kFrames; ++frame) world.stepSimulation(kSubStep, 0, kSubStep);
  }
};

std::unique_ptr<BackEndScene> gScene;
std::unique_ptr<BareWorld> gBare;

void BackEnd(benchmark::State& state) {
  tavbench::MeasureEach(
      state, "back-end", [] { gScene = std::make_unique<BackEndScene>(); }, [] { gScene->Run(); },
      [] {
        gScene->Drain();
        gScene.reset();
      });
}

void Bare(benchmark::State& state) {
  tavbench::MeasureEach(
      state, "bare", [] { gBare = std::make_unique<BareWorld>(); }, [] { gBare->Run(); }, [] { gBare.reset(); });
}

BENCHMARK(BackEnd)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Bare)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  // Both worlds must come to the same rest, or the times compare different
  // work: the cubes' mean height after the frames.
  BackEndScene scene;
  scene.Run();
  BareWorld bare;
  bare.Run();
  float sceneHeight = 0.f, bareHeight = 0.f;
  int cubes = 0;
  for (const auto& child : scene.scene->m_Children) {
    if (child->m_PhysicsType != Game::Enum_PhysicsType::E_Dynamic) continue;
    sceneHeight += scene.physics->Func_GetPosition(child).m_Y;
    ++cubes;
  }
  for (size_t i = 1; i < bare.bodies.size(); ++i) bareHeight += bare.bodies[i]->getWorldTransform().getOrigin().y();
  std::printf("Mean cube height after %d frames: %.3f (bare Bullet: %.3f), %d cubes, %d collision starts queued\n",
              kFrames, sceneHeight / cubes, bareHeight / (bare.bodies.size() - 1), cubes,
              scene.scene->m_PhysicsQueuedCollisionStarts.size() / 2);
  scene.Drain();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  tavbench::PrintRatio("Bullet back-end step vs bare Bullet step, 500 bodies", "back-end", "bare", "at most 1.5x");
  benchmark::Shutdown();
  return 0;
}
