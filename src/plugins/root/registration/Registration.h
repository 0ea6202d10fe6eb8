#pragma once
// The Root plug-in's two registration steps: binding its classes to their
// class nodes, and binding its nodes to native code.
#include <cstdint>
#include <span>

#include "bind/RegistrationRows.h"

namespace TAV {
class API;
}

namespace Root {

// How a class is registered: TAV::API::RegisterType (an object class with a
// factory and a clone) or TAV::API::RegisterStruct (a value structure, a
// class of static members or an abstract base).
enum class TypeKind : uint8_t { Type, Struct };

// One row of the type registration: the class node's dotted name and the
// registration of the class under it.
struct TypeRow {
  const char* name;
  TypeKind kind;
  void (*bind)(TAV::API& api, const char* name);
};

// The rows of the type registration, in the order Preregister runs them.
std::span<const TypeRow> TypeRows();

// Type registration of the Root classes.
void Preregister();
// The registration table: the rows of RootRows.inc (with the URI resolvers
// and the callback re-bindings that stand among them), run by the
// registration-row loop (bind/RegistrationRows.h) with the binding entries
// of the Root member tables. A row whose node the registry lacks stops
// start-up there.
void Register();

// The rows Register runs, in order, and the entries it binds them with.
std::span<const TAV::RegistrationRow> RegistrationRows();
std::span<const TAV::BindingEntry> BindingEntries();

}  // namespace Root
