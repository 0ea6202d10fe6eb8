#pragma once
// The PhysicsJolt plug-in over the runtime's description files, registered
// in start-up's order (Root, GUI, OpenGL, Game, then PhysicsJolt), with a
// scene linked to a new back-end and objects made of given shapes: actors
// whose one layer shows a tile whose tracks name those shapes, upright.
#include <vector>

#include "plugins/game/GameAPIFixture.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/sprite/SpritePose.h"
#include "plugins/game/sprite/SpriteTile.h"
#include "plugins/physicsjolt/Physics.h"
#include "plugins/physicsjolt/Registration.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {

class PhysicsJoltAPI : public GameAPI {
 protected:
  std::vector<const char*> FurtherDescriptions() const override {
    return {"GUI.xml", "OpenGL.xml", "Game.xml", "PhysicsJolt.xml"};
  }
  void RegisterFurther() override {
    GameAPI::RegisterFurther();
    PhysicsJolt::Preregister();
    PhysicsJolt::Register();
  }
  void ReleaseFurther() override {
    GameAPI::ReleaseFurther();
    PhysicsJolt::Registrar().FillHandles();
  }
  void SetUp() override {
    GameAPI::SetUp();
    mPhysics = PhysicsJolt::Physics::Func__New();
    mScene = Game::Scene::Func__New();
    mScene->m_Physics = mPhysics;
    mPhysics->m_Scene = mScene;
  }
  void TearDown() override {
    mScene = nullptr;
    mPhysics = nullptr;
    mSprites.clear();
    PhysicsJolt::Physics::sBodyLimit = PhysicsJolt::Physics::kMaxBodies;
    GameAPI::TearDown();
  }

  static TAV::StrongPtr<Game::Shape> Box(const Root::Vector3& size, float cornerRadius = 0.f,
                                         const Root::Vector3& center = Root::Vector3()) {
    const TAV::StrongPtr<Game::ShapeBox> box = Game::ShapeBox::Func__New();
    box->Set_Size(size);
    box->Set_Center(center);
    box->m_CornerRadius = cornerRadius;
    return box;
  }
  // A sphere when both points agree.
  static TAV::StrongPtr<Game::Shape> Capsule(float diameter, const Root::Vector3& a = Root::Vector3(),
                                             const Root::Vector3& b = Root::Vector3()) {
    const TAV::StrongPtr<Game::ShapeCapsule> capsule = Game::ShapeCapsule::Func__New();
    capsule->Set_Diameter(diameter);
    capsule->Set_PointA(a);
    capsule->Set_PointB(b);
    return capsule;
  }

  // An actor of the shapes, not yet in any scene, at the position.
  TAV::StrongPtr<Game::Actor> Shaped(const char* name, std::vector<TAV::StrongPtr<Game::Shape>> shapes,
                                     const Root::Vector3& position = Root::Vector3(),
                                     Game::Enum_PhysicsType type = Game::Enum_PhysicsType::E_Dynamic) {
    const TAV::StrongPtr<Game::Sprite> sprite = Game::Sprite::Func__New();
    const TAV::StrongPtr<Game::SpriteData> data = Game::SpriteData::Func__New();
    const TAV::StrongPtr<Game::SpriteTile> tile = Game::SpriteTile::Func__New();
    const TAV::StrongPtr<Game::SpritePose> pose = Game::SpritePose::Func__New();
    const TAV::StrongPtr<Game::SpriteSequence> sequence = Game::SpriteSequence::Func__New();
    for (int32_t index = 0; index < static_cast<int32_t>(shapes.size()); ++index) {
      data->Func__Add_PhysicsShapes(shapes[index]);
      const TAV::StrongPtr<Game::SpriteSequenceTrack> track = Game::SpriteSequenceTrack::Func__New();
      track->m_PhysicsShapeIndex = index;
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
    actor->Set_RawPosition(position);
    actor->m_PhysicsType = type;
    return actor;
  }

  TAV::StrongPtr<PhysicsJolt::Physics> mPhysics;
  TAV::StrongPtr<Game::Scene> mScene;
  std::vector<TAV::StrongPtr<Game::Sprite>> mSprites;
};

}  // namespace tavtest
