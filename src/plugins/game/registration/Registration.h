#pragma once
// The Game plug-in's two registration steps (bind/PluginRegistrar.h):
// Preregister binds each class of the class table to its node, Register
// binds the classes' members.
#include <span>

#include "bind/PluginRegistrar.h"

namespace Game {

void Preregister();
void Register();
// The end step at shut-down: the instant holograms go (ManagedHolograms is
// emptied) while the process-wide lists their resources leave still exist.
void End();
TAV::PluginRegistrar& Registrar();

// The binding sources, one per concern.
std::span<const TAV::BindingEntry> ConfigBindingEntries();
std::span<const TAV::BindingEntry> ObjectBindingEntries();
std::span<const TAV::BindingEntry> CameraBindingEntries();
std::span<const TAV::BindingEntry> LightBindingEntries();
std::span<const TAV::BindingEntry> HologramBindingEntries();
std::span<const TAV::BindingEntry> LabelBindingEntries();
std::span<const TAV::BindingEntry> SceneBindingEntries();
std::span<const TAV::BindingEntry> KeybindsBindingEntries();
std::span<const TAV::BindingEntry> StateBindingEntries();
std::span<const TAV::BindingEntry> LifecycleBindingEntries();
std::span<const TAV::BindingEntry> ShapeBindingEntries();
std::span<const TAV::BindingEntry> SpriteBindingEntries();
std::span<const TAV::BindingEntry> TilepatchBindingEntries();
std::span<const TAV::BindingEntry> ActorBindingEntries();

}  // namespace Game
