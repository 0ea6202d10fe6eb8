#pragma once
// The PhysicsBox2D plug-in over the runtime's description files, registered
// in start-up's order (Root, GUI, OpenGL, Game, then PhysicsBox2D), a scene
// whose back-end is a PhysicsBox2D.Physics made by its factory, and actors
// made of the collision shapes a test gives them (the shapes on the one
// tile of a sprite of their own).
#include <vector>

#include "plugins/game/BackEndFixture.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/physicsbox2d/Physics.h"
#include "plugins/physicsbox2d/Registration.h"

namespace tavtest {

class Box2DAPI : public BackEndAPI {
 protected:
  Box2DAPI()
      : BackEndAPI("PhysicsBox2D.xml",
                   {{"PhysicsBox2D", PhysicsBox2D::Preregister, PhysicsBox2D::Register}, PhysicsBox2D::Registrar}) {}

  // A scene (frozen, as made) with a back-end of the plane given, linked
  // both ways as the scene resource links them.
  TAV::StrongPtr<PhysicsBox2D::Physics> MakeScene(PhysicsBox2D::Enum_Axis axis = PhysicsBox2D::Enum_Axis::E_XY) {
    mScene = Game::Scene::Func__New();
    TAV::StrongPtr<PhysicsBox2D::Physics> physics = PhysicsBox2D::Physics::Func__New();
    physics->m_Axis = axis;
    physics->m_Scene = mScene;
    mScene->m_Physics = physics;
    return physics;
  }
  void TearDown() override {
    mScene = nullptr;
    BackEndAPI::TearDown();
  }

  static TAV::StrongPtr<Game::Shape> Box(const Root::Vector3& size, const Root::Vector3& center = Root::Vector3()) {
    const TAV::StrongPtr<Game::ShapeBox> box = Game::ShapeBox::Func__New();
    box->Set_Size(size);
    box->Set_Center(center);
    return box;
  }

  // The same actor as a child of the scene: adding it registers it with the
  // scene's back-end.
  TAV::StrongPtr<Game::Actor> AddActor(const char* name, const std::vector<TAV::StrongPtr<Game::Shape>>& shapes,
                                       const Root::Vector4& orientation = Root::Vector4()) {
    const TAV::StrongPtr<Game::Actor> actor = MakeActor(name, shapes, orientation);
    mScene->Func__Add_Children(actor);
    return actor;
  }

  static b2Body* BodyOf(const TAV::StrongPtr<Game::Actor>& actor) { return static_cast<b2Body*>(actor->mBody); }
  // A body's fixtures in the order they were made (Box2D lists the newest
  // first).
  static std::vector<b2Fixture*> Fixtures(b2Body* body) {
    std::vector<b2Fixture*> fixtures;
    for (b2Fixture* fixture = body ? body->GetFixtureList() : nullptr; fixture; fixture = fixture->GetNext())
      fixtures.insert(fixtures.begin(), fixture);
    return fixtures;
  }

  TAV::StrongPtr<Game::Scene> mScene;
};

}  // namespace tavtest
