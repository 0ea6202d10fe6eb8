#pragma once
// Scene and object ticks on the fake clock and frame pump, over the Game
// registry: a scene that ticks (its own owner, not frozen, AlwaysProcess)
// with the recording back-end, named objects, and Internal handlers that
// note what they saw as lines ("A Ticked", "A CollisionStarted B") and may
// run one action of the test. Until the actors' class exists, a class
// derived from Game.Object and named "Game.Actor" (with a kind of it,
// "Game.Hero") stands for it in the registry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "RecordingPhysics.h"
#include "kit/FakeFrame.h"
#include "model/api/APINode.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/scene/Scene.h"

namespace tavtest {

// The actor kind itself, and a class a script derives from it.
using ActorStandIn = Game::Actor;
class HeroStandIn : public TAV::ApiObject<HeroStandIn, Game::Actor> {};

// What the handlers noted, in order.
inline std::vector<std::string>& TickLines() {
  static std::vector<std::string> lines;
  return lines;
}
// Run by the handler TickAct, with the object it was raised on.
inline std::function<void(Game::Object&)>& TickAction() {
  static std::function<void(Game::Object&)> action;
  return action;
}

inline std::string TickNameOf(const TAV::StrongPtr<TAV::Abstract>& object) {
  const auto* found = dynamic_cast<const Game::Object*>(object.Ptr());
  return found ? std::string(found->m_Name) : "null";
}
// A handler that notes "<object> <what>" and, after an event's argument,
// that object's name ("A CollisionStarted B").
template <const char* kWhat>
void TickNote(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract>,
              const TAV::Array<Root::Variant>& arguments) {
  std::string line = TickNameOf(object) + " " + kWhat;
  if (arguments.size() > 0) line += " " + TickNameOf(arguments[0].Get_Pointer());
  TickLines().push_back(line);
}
inline void TickAct(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract>,
                    const TAV::Array<Root::Variant>&) {
  auto* found = dynamic_cast<Game::Object*>(object.Ptr());
  object = {};
  if (found && TickAction()) TickAction()(*found);
}
inline TAV::StrongPtr<Root::Script> TickScript(Root::Script::InternalFunction function) {
  return Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, function, "");
}

template <class T = Game::Object> TAV::StrongPtr<T> TickNamed(const char* name) {
  TAV::StrongPtr<T> object = T::Func__New();
  object->m_Name = name;
  return object;
}

class GameTick : public FakeFrameOver<GameAPI> {
 protected:
  void SetUp() override {
    FakeFrameOver<GameAPI>::SetUp();
    const NodePtr game = Node("Game");
    HeroStandIn::sType = AddNode(game, Kind::E_class, "Hero", "Game.Actor");
    TickLines().clear();
    TickAction() = nullptr;
  }
  void TearDown() override {
    TickAction() = nullptr;
    TickLines().clear();
    FakeFrameOver<GameAPI>::TearDown();
  }

  // A scene that ticks: as a scene resource leaves it when it finishes
  // (its own owner, unfrozen), always processed, with the recording
  // back-end.
  TAV::StrongPtr<Game::Scene> TickingScene(bool withPhysics = true) {
    TAV::StrongPtr<Game::Scene> scene = TickNamed<Game::Scene>("Scene");
    scene->m_OwnerInstance = scene;
    scene->m_Frozen = false;
    scene->m_AlwaysProcess = true;
    if (withPhysics) {
      mPhysics = TAV::NewObject<RecordingPhysics>();
      scene->m_Physics = mPhysics;
    }
    return scene;
  }

  TAV::StrongPtr<RecordingPhysics> mPhysics;
};

inline constexpr char kTicked[] = "Ticked";
inline constexpr char kLinked[] = "Linked";

}  // namespace tavtest
