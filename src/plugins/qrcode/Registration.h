#pragma once
// The QRCode plug-in's two registration steps (bind/PluginRegistrar.h): the
// QR code box's class and the rows of its description.
#include <span>

#include "bind/PluginRegistrar.h"

namespace QRCode {

void Preregister();
void Register();
TAV::PluginRegistrar& Registrar();

// The binding sources of the namespace's function and of the box.
std::span<const TAV::BindingEntry> NamespaceBindingEntries();
std::span<const TAV::BindingEntry> QRCodeBoxBindingEntries();

}  // namespace QRCode
