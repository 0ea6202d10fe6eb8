#pragma once
// The Root plug-in's two registration steps: binding its classes to their
// class nodes, and binding its nodes to native code.
#include <cstdint>
#include <span>

#include "bind/RegistrationRows.h"

namespace TAV {
class API;
struct PluginFacts;
}

namespace Root {

// How a class is registered: TAV::API::RegisterType (an object class with a
// factory and a clone) or TAV::API::RegisterStruct (a value structure, a
// class of static members or an abstract base).
enum class TypeKind : uint8_t { Type, Struct };

// One row of the type registration: the class node's dotted name, the
// registration of the class under it and, for a class whose static FindURI
// resolves its URIs, the registration of that resolver, which the
// registration table runs right before the FindURI row.
struct TypeRow {
  const char* name;
  TypeKind kind;
  void (*bind)(TAV::API& api, const char* name);
  void (*uri)(TAV::API& api) = nullptr;
};

// The rows of the type registration, in the order Preregister runs them.
std::span<const TypeRow> TypeRows();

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
