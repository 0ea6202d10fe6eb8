#include "plugins/game/registration/Registration.h"

#include "plugins/game/actor/Actor.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/handles/GameHandles.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/keybinds/Keybinds.h"
#include "plugins/game/label/Label.h"
#include "plugins/game/lifecycle/SerialChecks.h"
#include "plugins/game/light/Light.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/scene/Location.h"
#include "plugins/game/scene/View.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/state/GameCanvas.h"
#include "plugins/game/state/GameState.h"
#include "plugins/game/tile/Tilepatch.h"

namespace Game {

namespace {

// Every Game class with a class node, in the order Game::Preregister binds
// them (the runtime's own order, which the log entries of missing nodes
// follow; no binding reads another class's node, so the order is all it
// decides). Game.Physics and Game.Shape are abstract bases: structure rows,
// no new-instance callback, and their type rule (physics/Physics.h,
// physics/Shape.h) makes nothing and answers unequal.
constexpr TAV::ClassRow kClasses[] = {
    TAV::StructClass<Input>("Game.Input"),
    TAV::ObjectClass<Keybind>("Game.Keybind"),
    TAV::ObjectClass<KeybindsData>("Game.KeybindsData"),
    TAV::ObjectClass<Keybinds, TAV::kFindsURI>("Game.Keybinds"),
    TAV::ObjectClass<GameCursor>("Game.GameCursor"),
    TAV::StructClass<ConfigCanvas>("Game.ConfigCanvas"),
    TAV::ObjectClass<GameCanvas>("Game.GameCanvas"),
    TAV::ObjectClass<GameState>("Game.GameState"),
    TAV::StructClass<HologramParameters>("Game.HologramParameters"),
    TAV::ObjectClass<ResourceHologramParametersMetadata>("Game.ResourceHologramParametersMetadata"),
    TAV::StructClass<Shape>("Game.Shape"),
    TAV::ObjectClass<ShapeCapsule>("Game.ShapeCapsule"),
    TAV::ObjectClass<ShapeBox>("Game.ShapeBox"),
    TAV::StructClass<PhysicsShape>("Game.PhysicsShape"),
    TAV::StructClass<Physics>("Game.Physics"),
    TAV::ObjectClass<SpriteSequenceKey>("Game.SpriteSequenceKey"),
    TAV::StructClass<SpriteSequenceKeyPosition>("Game.SpriteSequenceKeyPosition"),
    TAV::StructClass<SpriteSequenceKeyScale>("Game.SpriteSequenceKeyScale"),
    TAV::StructClass<SpriteSequenceKeyOrientation>("Game.SpriteSequenceKeyOrientation"),
    TAV::StructClass<SpriteSequenceKeyColor>("Game.SpriteSequenceKeyColor"),
    TAV::ObjectClass<SpriteSequenceTrack>("Game.SpriteSequenceTrack"),
    TAV::StructClass<SpriteSequenceResult>("Game.SpriteSequenceResult"),
    TAV::ObjectClass<SpriteSequence>("Game.SpriteSequence"),
    TAV::ObjectClass<SpritePose>("Game.SpritePose"),
    TAV::ObjectClass<SpriteTile>("Game.SpriteTile"),
    TAV::ObjectClass<SpriteAnimationFrame>("Game.SpriteAnimationFrame"),
    TAV::ObjectClass<SpriteAnimation>("Game.SpriteAnimation"),
    TAV::ObjectClass<SpriteAsset>("Game.SpriteAsset"),
    TAV::ObjectClass<SpriteData>("Game.SpriteData"),
    TAV::ObjectClass<Sprite, TAV::kFindsURI>("Game.Sprite"),
    TAV::ObjectClass<SceneResource, TAV::kFindsURI>("Game.SceneResource"),
    TAV::StructClass<PhysicsForce>("Game.PhysicsForce"),
    TAV::ObjectClass<Object>("Game.Object"),
    TAV::ObjectClass<Light>("Game.Light"),
    TAV::ObjectClass<Scene>("Game.Scene"),
    TAV::StructClass<ActorLayer>("Game.ActorLayer"),
    TAV::StructClass<ActorPose>("Game.ActorPose"),
    TAV::ObjectClass<Actor>("Game.Actor"),
    TAV::ObjectClass<Hologram>("Game.Hologram"),
    TAV::ObjectClass<Tilepatch>("Game.Tilepatch"),
    TAV::ObjectClass<Label>("Game.Label"),
    TAV::ObjectClass<Speaker>("Game.Speaker"),
    TAV::ObjectClass<Camera>("Game.Camera"),
    TAV::ObjectClass<View>("Game.View"),
    TAV::StructClass<Location>("Game.Location"),
    TAV::StructClass<RenderGroup>("Game.RenderGroup"),
    TAV::ObjectClass<Config>("Game.Config"),
};

constexpr TAV::EntryList kBindingSources[] = {&ConfigBindingEntries,   &ObjectBindingEntries, &CameraBindingEntries,
                                              &LightBindingEntries,    &HologramBindingEntries, &LabelBindingEntries,
                                              &SceneBindingEntries,    &KeybindsBindingEntries, &StateBindingEntries,
                                              &LifecycleBindingEntries, &ShapeBindingEntries,  &SpriteBindingEntries,
                                              &TilepatchBindingEntries, &ActorBindingEntries};

const TAV::NamedHandle kNamedHandles[] = {TAV_NAMED_HANDLE_ROWS(GAME_NAMED_HANDLES)};

}  // namespace

TAV_DEFINE_NAMED_HANDLES(GAME_NAMED_HANDLES)

TAV::PluginRegistrar& Registrar() {
  static TAV::PluginRegistrar sRegistrar("Game", kClasses, kBindingSources, kNamedHandles);
  return sRegistrar;
}

void Preregister() { Registrar().Preregister(); }
// The description has no Game.PluginInit node: the plug-in's entries of
// Root.TestSerial are added by its registration step, which runs once at
// start-up before any self-test (an entry added again replaces itself).
void Register() {
  Registrar().Register();
  AddSerialChecks();
}
void End() { HologramParameters::Edit_ManagedHolograms().clear(); }

}  // namespace Game
