#pragma once
// The PhysicsBox2D plug-in over the runtime's description files, registered
// in start-up's order (Root, GUI, OpenGL, Game, then PhysicsBox2D), and a
// scene whose back-end is a PhysicsBox2D.Physics made by its factory.
#include <vector>

#include "plugins/game/GameAPIFixture.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/physicsbox2d/Physics.h"
#include "plugins/physicsbox2d/Registration.h"

namespace tavtest {

class Box2DAPI : public GameAPI {
 protected:
  std::vector<const char*> FurtherDescriptions() const override {
    return {"GUI.xml", "OpenGL.xml", "Game.xml", "PhysicsBox2D.xml"};
  }
  void RegisterFurther() override {
    GameAPI::RegisterFurther();
    PhysicsBox2D::Preregister();
    PhysicsBox2D::Register();
  }
  void ReleaseFurther() override {
    GameAPI::ReleaseFurther();
    PhysicsBox2D::Registrar().FillHandles();
  }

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
    GameAPI::TearDown();
  }

  TAV::StrongPtr<Game::Scene> mScene;
};

}  // namespace tavtest
