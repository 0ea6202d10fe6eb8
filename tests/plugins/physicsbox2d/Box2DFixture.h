#pragma once
// The PhysicsBox2D plug-in over the runtime's description files, registered
// in start-up's order (Root, GUI, OpenGL, Game, then PhysicsBox2D), a scene
// whose back-end is a PhysicsBox2D.Physics made by its factory, and actors
// made of the collision shapes a test gives them (the shapes on the one
// tile of a sprite of their own).
#include <vector>

#include "plugins/game/GameAPIFixture.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/sprite/SpritePose.h"
#include "plugins/game/sprite/SpriteTile.h"
#include "plugins/physicsbox2d/Physics.h"
#include "plugins/physicsbox2d/Registration.h"
#include "plugins/root/resource/InternalFormat.h"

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
    mSprites.clear();
    GameAPI::TearDown();
  }

  static TAV::StrongPtr<Game::Shape> Box(const Root::Vector3& size, const Root::Vector3& center = Root::Vector3()) {
    const TAV::StrongPtr<Game::ShapeBox> box = Game::ShapeBox::Func__New();
    box->Set_Size(size);
    box->Set_Center(center);
    return box;
  }
  // A sphere when b is a.
  static TAV::StrongPtr<Game::Shape> Capsule(float diameter, const Root::Vector3& a, const Root::Vector3& b) {
    const TAV::StrongPtr<Game::ShapeCapsule> capsule = Game::ShapeCapsule::Func__New();
    capsule->Set_Diameter(diameter);
    capsule->Set_PointA(a);
    capsule->Set_PointB(b);
    return capsule;
  }

  // An actor named `name` (not in any scene) whose one layer shows a tile
  // holding the shapes, each placed at `orientation` (the tile's sequence
  // is turned by its inverse).
  TAV::StrongPtr<Game::Actor> MakeActor(const char* name, const std::vector<TAV::StrongPtr<Game::Shape>>& shapes,
                                        const Root::Vector4& orientation = Root::Vector4()) {
    const TAV::StrongPtr<Game::Sprite> sprite = Game::Sprite::Func__New();
    const TAV::StrongPtr<Game::SpriteData> data = Game::SpriteData::Func__New();
    const TAV::StrongPtr<Game::SpriteTile> tile = Game::SpriteTile::Func__New();
    const TAV::StrongPtr<Game::SpritePose> pose = Game::SpritePose::Func__New();
    const TAV::StrongPtr<Game::SpriteSequence> sequence = Game::SpriteSequence::Func__New();
    sequence->m_Orientation = orientation.Get_Inverted();
    for (int32_t i = 0; i < static_cast<int32_t>(shapes.size()); ++i) {
      data->Func__Add_PhysicsShapes(shapes[i]);
      const TAV::StrongPtr<Game::SpriteSequenceTrack> track = Game::SpriteSequenceTrack::Func__New();
      track->m_PhysicsShapeIndex = i;
      sequence->Func__Add_Tracks(track);
    }
    pose->Func__Add_Sequences(sequence);
    tile->Func__Add_Poses(pose);
    tile->m_CachedPrimaryPose = pose;
    data->Func__Add_Tiles(tile);
    data->m_Resource = sprite;
    sprite->m_Object = data;
    const TAV::StrongPtr<Root::RFInternal> format = Root::RFInternal::Func__New();
    format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
    sprite->Func__Add_Formats(format);
    mSprites.push_back(sprite);
    const TAV::StrongPtr<Game::Actor> actor = Game::Actor::Func__New();
    actor->m_Name = name;
    actor->m_Layers.push_back(Game::ActorLayer(sprite, 0, Root::ColorHDR(), -1));
    return actor;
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
  // The actors' sprites, which their layers hold weakly.
  std::vector<TAV::StrongPtr<Game::Sprite>> mSprites;
};

}  // namespace tavtest
