#pragma once
// The fixture plug-in "Sketch" (Sketch.xml), built only for the tests and
// made by the recipes of docs/ARCHITECTURE.md: its two registration steps,
// as every plug-in has them (bind/PluginRegistrar.h).
#include <span>

#include "bind/PluginRegistrar.h"

namespace Sketch {

void Preregister();
void Register();
// The class table, the binding entries and the derived rows.
TAV::PluginRegistrar& Registrar();

// The binding sources, one per class.
std::span<const TAV::BindingEntry> StrokeBindingEntries();

}  // namespace Sketch
