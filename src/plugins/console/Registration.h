#pragma once
// The Console plug-in's two registration steps (bind/PluginRegistrar.h): its
// configuration class and the rows of its description.
#include <span>

#include "bind/PluginRegistrar.h"

namespace Console {

void Preregister();
void Register();
TAV::PluginRegistrar& Registrar();

// The binding sources of the namespace and of its configuration.
std::span<const TAV::BindingEntry> NamespaceBindingEntries();
std::span<const TAV::BindingEntry> ConfigBindingEntries();

}  // namespace Console
