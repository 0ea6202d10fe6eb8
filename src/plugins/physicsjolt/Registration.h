#pragma once
// The PhysicsJolt plug-in's two registration steps (bind/PluginRegistrar.h):
// its record and back-end classes and the rows of its description.
#include <span>

#include "bind/PluginRegistrar.h"

namespace PhysicsJolt {

void Preregister();
void Register();
TAV::PluginRegistrar& Registrar();

// The binding source of the namespace's entry points and of both classes.
std::span<const TAV::BindingEntry> BindingEntries();

}  // namespace PhysicsJolt
