#pragma once
// The Networking plug-in's two registration steps (bind/PluginRegistrar.h):
// Preregister binds its classes to their nodes, Register binds every member
// node of its description by the rule.
#include <span>

namespace TAV {
class PluginRegistrar;
struct ClassRow;
}  // namespace TAV

namespace Networking {

void Preregister();
void Register();
// The class table, the binding entries and the derived rows.
TAV::PluginRegistrar& Registrar();
// The class table, in registration order.
std::span<const TAV::ClassRow> Classes();

}  // namespace Networking
