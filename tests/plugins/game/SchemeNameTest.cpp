// The names the arrays of the Game classes give their elements in their
// bad-index messages: the qualified class name without the product prefix,
// a strong and a weak pointer read as their pointee, a record as itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Array.h"
#include "base/TypeName.h"
#include "kit/LogCapture.h"
#include "model/image/Image.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/input/Input.h"
#include "plugins/game/keybinds/Keybinds.h"
#include "plugins/game/keybinds/Keybind.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/state/GameCanvas.h"
#include "plugins/game/state/GameState.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;
using TAV::WeakPtr;

// One row of the table below: the expected text beside two plain function pointers made for one
// element type, so a single loop can check unrelated types.
struct NamedType {
  // Serves twice, as the expected result of get and as the quoted part of the logged message, so
  // both must spell the type alike.
  std::string name;
  std::string (*get)();
  // The message of an index 0 on an empty array of the type.
  void (*readEmpty)();
};

// The element type lives only in the template argument. The lambda captures nothing, which is what
// lets it convert to a plain function pointer; capturing the name would break that.
template <class E> NamedType Named(const std::string& name) {
  return {name, &TAV::GetElementTypeName<E>, [] {
            TAV::Array<E> empty;
            (void)empty.at(0);
          }};
}

TEST(GameSchemeNames, EveryGameElementTypeIsNamedByItsClass) {
  using namespace Game;
  // Strong and weak rows of one class expect the same text, while Root::Model keeps its own
  // namespace and String has none.
  const std::vector<NamedType> types = {
      Named<StrongPtr<GameCanvas>>("Game::GameCanvas"),
      Named<WeakPtr<GameCanvas>>("Game::GameCanvas"),
      Named<StrongPtr<GameCursor>>("Game::GameCursor"),
      Named<StrongPtr<Keybind>>("Game::Keybind"),
      Named<StrongPtr<KeybindsData>>("Game::KeybindsData"),
      Named<StrongPtr<Root::Model>>("Root::Model"),
      Named<StrongPtr<Shape>>("Game::Shape"),
      Named<StrongPtr<SpriteAnimation>>("Game::SpriteAnimation"),
      Named<StrongPtr<SpriteAnimationFrame>>("Game::SpriteAnimationFrame"),
      Named<StrongPtr<SpriteAsset>>("Game::SpriteAsset"),
      Named<StrongPtr<SpritePose>>("Game::SpritePose"),
      Named<StrongPtr<SpriteSequence>>("Game::SpriteSequence"),
      Named<StrongPtr<SpriteSequenceTrack>>("Game::SpriteSequenceTrack"),
      Named<StrongPtr<SpriteTile>>("Game::SpriteTile"),
      Named<StrongPtr<View>>("Game::View"),
      Named<WeakPtr<View>>("Game::View"),
      Named<StrongPtr<Object>>("Game::Object"),
      Named<WeakPtr<Object>>("Game::Object"),
      Named<WeakPtr<Scene>>("Game::Scene"),
      Named<StrongPtr<Scene>>("Game::Scene"),
      Named<WeakPtr<Keybinds>>("Game::Keybinds"),
      Named<WeakPtr<SceneResource>>("Game::SceneResource"),
      Named<ActorLayer>("Game::ActorLayer"),
      Named<ActorPose>("Game::ActorPose"),
      Named<ConfigCanvas>("Game::ConfigCanvas"),
      Named<Input>("Game::Input"),
      Named<PhysicsForce>("Game::PhysicsForce"),
      Named<RenderGroup>("Game::RenderGroup"),
      Named<SpriteSequenceKeyColor>("Game::SpriteSequenceKeyColor"),
      Named<SpriteSequenceKeyOrientation>("Game::SpriteSequenceKeyOrientation"),
      Named<SpriteSequenceKeyPosition>("Game::SpriteSequenceKeyPosition"),
      Named<SpriteSequenceKeyScale>("Game::SpriteSequenceKeyScale"),
      Named<String>("String"),
  };
  for (const NamedType& type : types) {
    EXPECT_EQ(type.get(), type.name);
    // Two calls agree: nothing is kept between them.
    EXPECT_EQ(type.get(), type.get());
    // A fresh capture for each row, in place before the bad read. With one shared by the loop, the
    // message from the strong GameCanvas row could satisfy the check of the weak row after it, as
    // both expect the same text.
    LogCapture log;
    type.readEmpty();
    // For a View row the text is "Invalid 'Game::View' array index: 0, size: 0". The name is
    // streamed because a failed EXPECT_TRUE shows only the expression, not which row it was.
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid '" + type.name + "' array index: 0, size: 0")) << type.name;
  }
}

}  // namespace
}  // namespace tavtest
