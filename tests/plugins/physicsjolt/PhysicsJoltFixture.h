#pragma once
// The PhysicsJolt plug-in over the runtime's description files, registered
// in start-up's order (Root, GUI, OpenGL, Game, then PhysicsJolt), with a
// scene linked to a new back-end and objects made of given shapes: actors
// whose one layer shows a tile whose tracks name those shapes, upright.
#include <vector>

#include "plugins/game/BackEndFixture.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/physicsjolt/Physics.h"
#include "plugins/physicsjolt/Registration.h"

namespace tavtest {

class PhysicsJoltAPI : public BackEndAPI {
 protected:
  PhysicsJoltAPI()
      : BackEndAPI("PhysicsJolt.xml",
                   {{"PhysicsJolt", PhysicsJolt::Preregister, PhysicsJolt::Register}, PhysicsJolt::Registrar}) {}
  void SetUp() override {
    BackEndAPI::SetUp();
    mPhysics = PhysicsJolt::Physics::Func__New();
    mScene = Game::Scene::Func__New();
    mScene->m_Physics = mPhysics;
    mPhysics->m_Scene = mScene;
  }
  void TearDown() override {
    mScene = nullptr;
    mPhysics = nullptr;
    PhysicsJolt::Physics::sBodyLimit = PhysicsJolt::Physics::kMaxBodies;
    BackEndAPI::TearDown();
  }

  static TAV::StrongPtr<Game::Shape> Box(const Root::Vector3& size, float cornerRadius = 0.f,
                                         const Root::Vector3& center = Root::Vector3()) {
    const TAV::StrongPtr<Game::ShapeBox> box = Game::ShapeBox::Func__New();
    box->Set_Size(size);
    box->Set_Center(center);
    box->m_CornerRadius = cornerRadius;
    return box;
  }

  // An actor of the shapes, not yet in any scene, at the position.
  TAV::StrongPtr<Game::Actor> Shaped(const char* name, std::vector<TAV::StrongPtr<Game::Shape>> shapes,
                                     const Root::Vector3& position = Root::Vector3(),
                                     Game::Enum_PhysicsType type = Game::Enum_PhysicsType::E_Dynamic) {
    const TAV::StrongPtr<Game::Actor> actor = MakeActor(name, shapes);
    actor->Set_RawPosition(position);
    actor->m_PhysicsType = type;
    return actor;
  }

  TAV::StrongPtr<PhysicsJolt::Physics> mPhysics;
  TAV::StrongPtr<Game::Scene> mScene;
};

}  // namespace tavtest
