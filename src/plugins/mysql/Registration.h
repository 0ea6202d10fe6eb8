#pragma once
// The DatabaseMySQL plug-in's two registration steps (bind/PluginRegistrar.h):
// its two classes, the result first, and the rows of its description.
#include <span>

#include "bind/PluginRegistrar.h"

namespace DatabaseMySQL {

void Preregister();
void Register();
TAV::PluginRegistrar& Registrar();

// The binding source of the namespace and both classes.
std::span<const TAV::BindingEntry> BindingEntries();

}  // namespace DatabaseMySQL
