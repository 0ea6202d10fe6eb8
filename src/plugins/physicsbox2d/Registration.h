#pragma once
// The PhysicsBox2D plug-in's two registration steps (bind/PluginRegistrar.h):
// its two records' and the back-end's classes and the rows of its
// description.
#include <span>

#include "bind/PluginRegistrar.h"

namespace PhysicsBox2D {

void Preregister();
void Register();
TAV::PluginRegistrar& Registrar();

// The binding sources (PhysicsBox2DBindings.cpp).
std::span<const TAV::BindingEntry> BodyUserDataPositionLimitBindingEntries();
std::span<const TAV::BindingEntry> BodyUserDataBindingEntries();
std::span<const TAV::BindingEntry> PhysicsBindingEntries();

}  // namespace PhysicsBox2D
