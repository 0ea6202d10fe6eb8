#pragma once
// The TOTP plug-in's two registration steps (bind/PluginRegistrar.h). The
// plug-in has no classes: Preregister binds nothing, Register binds the
// namespace's four functions.
#include <span>

#include "bind/PluginRegistrar.h"

namespace TOTP {

void Preregister();
void Register();
TAV::PluginRegistrar& Registrar();

// The binding source of the namespace's functions.
std::span<const TAV::BindingEntry> NamespaceBindingEntries();

}  // namespace TOTP
