#pragma once
// A physics back-end's plug-in over the runtime's description files,
// registered in start-up's order (Root, GUI, OpenGL, Game, then the
// back-end's), and actors made of the collision shapes a test gives them
// (the shapes on the one tile of a sprite of their own).
#include <vector>

#include "kit/RegistrationTableFile.h"
#include "plugins/game/GameAPIFixture.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/sprite/SpritePose.h"
#include "plugins/game/sprite/SpriteTile.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {

class BackEndAPI : public GameAPI {
 protected:
  BackEndAPI(const char* description, RegisteredPlugin plugin) : mDescription(description), mPlugin(plugin) {}

  std::vector<const char*> FurtherDescriptions() const override {
    return {"GUI.xml", "OpenGL.xml", "Game.xml", mDescription};
  }
  void RegisterFurther() override {
    GameAPI::RegisterFurther();
    mPlugin.steps.preregister();
    mPlugin.steps.registerNodes();
  }
  void ReleaseFurther() override {
    GameAPI::ReleaseFurther();
    mPlugin.registrar().FillHandles();
  }
  void TearDown() override {
    mSprites.clear();
    GameAPI::TearDown();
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

  // The actors' sprites, which their layers hold weakly.
  std::vector<TAV::StrongPtr<Game::Sprite>> mSprites;

 private:
  const char* mDescription;
  RegisteredPlugin mPlugin;
};

}  // namespace tavtest
