#pragma once
// The OpenGL plug-in's two registration steps (bind/PluginRegistrar.h). The
// plug-in has no classes of its own yet: Preregister binds nothing, Register
// binds the namespace's GL functions and keeps its enumerations' nodes.
#include <span>

#include "bind/PluginRegistrar.h"

namespace OpenGL {

void Preregister();
void Register();
TAV::PluginRegistrar& Registrar();

// The binding source of the namespace's functions.
std::span<const TAV::BindingEntry> NamespaceBindingEntries();

}  // namespace OpenGL
