#pragma once
// The Root plug-in's two registration steps: binding its classes to their
// class nodes, and binding its nodes to native code.
#include <span>

#include "bind/RegistrationRows.h"

namespace TAV {
class PluginRegistrar;
struct ClassRow;
struct PluginFacts;
}

namespace Root {

// The rows of the type registration, in the order Preregister runs them.
std::span<const TAV::ClassRow> TypeRows();

// The Root plug-in's registrar: its class table and binding entries.
TAV::PluginRegistrar& Registrar();

// Type registration of the Root classes.
void Preregister();
// The registration table: the rows derived from the spawned Root namespace
// by rule (with the URI resolvers and the callback re-bindings that stand
// among them), run by the registration-row loop (bind/RegistrationRows.h)
// with the binding entries of the Root member tables. A row whose node the
// registry lacks stops start-up there.
void Register();

// The rows Register runs on the current registry, in order (none without a
// registry), and the entries it binds them with.
std::span<const TAV::RegistrationRow> RegistrationRows();
std::span<const TAV::BindingEntry> BindingEntries();

// The table of the current registry (TAV::gAPI), derived when first asked
// for on it; null without a registry.
const TAV::RegistrationTable* CurrentTable();
// The table as last derived, of whichever registry.
TAV::RegistrationTable& LastTable();

// What the Root plug-in's native code tells the registration rule: the facts
// of its binding entries and the URI column of its type rows (for the code
// generator writing the Root plug-in).
const TAV::PluginFacts& NativeFacts();

}  // namespace Root
