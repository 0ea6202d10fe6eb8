#pragma once
// A plug-in's two registration steps, written once for every plug-in: the
// plug-in gives its class table (one row per class node, in registration
// order), the binding entries of its classes' sources, the named handles
// its native code reads and the steps that run right after a row (such as
// a tick registration that copies the row's handle), and takes its
// Preregister and Register from here. Included by a plug-in's registration
// source only (it includes the registry's templates):
//
//   constexpr TAV::ClassRow kClasses[] = {TAV::ObjectClass<Stroke>("Sketch.Stroke")};
//   constexpr TAV::EntryList kEntries[] = {&StrokeBindingEntries};  // one line per binding source
//   TAV::PluginRegistrar& Registrar() {
//     static TAV::PluginRegistrar sRegistrar("Sketch", kClasses, kEntries);
//     return sRegistrar;
//   }
//   void Preregister() { Registrar().Preregister(); }
//   void Register() { Registrar().Register(); }
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "bind/RegistrationRows.h"
#include "engine/API.h"

namespace TAV {

// How a class is bound to its node: API::RegisterType (an object class, with
// a factory and a clone) or API::RegisterStruct (a value structure, a class
// of static members or an abstract base).
enum class ClassKind : uint8_t { Type, Struct };

// One class of the plug-in: its class node's dotted name, its binding to the
// node and, for a class whose static FindURI resolves its URIs, the
// registration of that resolver, which the registration table runs right
// before the FindURI row.
struct ClassRow {
  const char* name;
  ClassKind kind;
  void (*bind)(API& api, const char* name);
  void (*uri)(API& api) = nullptr;
};

namespace class_rows {
template <class T> void BindType(API& api, const char* name) { api.RegisterType<T>(name); }
template <class T> void BindStruct(API& api, const char* name) { api.RegisterStruct<T>(name); }
template <class T> void BindURI(API& api) { api.RegisterURI<T>(); }
}  // namespace class_rows

// The row of an object class; kFindsURI marks one whose FindURI resolves URIs.
inline constexpr bool kFindsURI = true;
template <class T, bool FindsURI = false> constexpr ClassRow ObjectClass(const char* name) {
  if constexpr (FindsURI)
    return {name, ClassKind::Type, &class_rows::BindType<T>, &class_rows::BindURI<T>};
  else
    return {name, ClassKind::Type, &class_rows::BindType<T>};
}
// The row of a value structure, a class of static members or an abstract base.
template <class T> constexpr ClassRow StructClass(const char* name) {
  return {name, ClassKind::Struct, &class_rows::BindStruct<T>};
}

// The binding entries of one binding source (its function).
using EntryList = std::span<const BindingEntry> (*)();

class PluginRegistrar {
 public:
  // `plugin` is the name of the plug-in's top node; `named` the handles its
  // native code reads nodes through (none for most plug-ins). The spans
  // must outlive the registrar (constant tables).
  PluginRegistrar(const char* plugin, std::span<const ClassRow> classes, std::span<const EntryList> entries,
                  std::span<const NamedHandle> named = {}, std::span<const StepAfter> stepsAfter = {});

  // Binds every class of the table to its node, in row order.
  void Preregister() const;
  // The rows derived from the plug-in's spawned namespace by rule, run by
  // the registration-row loop with the plug-in's binding entries. A row
  // whose node the registry lacks stops start-up there.
  void Register();

  // The table of the current registry (TAV::gAPI), derived when first asked
  // for on it; null without a registry.
  const RegistrationTable* CurrentTable();
  // The table as last derived, of whichever registry.
  RegistrationTable& LastTable() { return mTable; }
  // Every binding entry of the plug-in, in the order of its sources (one
  // list made when first asked for; the registration reads the sources'
  // own lists instead).
  std::span<const BindingEntry> Entries();
  const BindingTable& Bindings();
  std::span<const ClassRow> Classes() const { return mClasses; }
  // Whether the class (by dotted name) has its URI resolver registered.
  bool FindsURI(std::string_view className) const;

  // The plug-in's handles: the named ones and the slots of the held rows.
  // FillHandles points every handle at the node the current registry holds
  // under its dotted name (a name the registry lacks, or no registry, leaves
  // it empty), for registries that Register does not run on (tests), so that
  // no handle keeps a node of an earlier registry; every handle lets go
  // first, since the registry's lookup cache would still give a node that
  // only a handle keeps alive.
  void FillHandles();
  // The dotted name of a handle's node ("" for anything that is no handle).
  const char* HandleName(const StrongPtr<Root::APINode>& handle);
  // The handle of the held row of that dotted name in the current
  // registry's table; an empty one (shared) when no row holds it.
  const StrongPtr<Root::APINode>& HeldHandle(std::string_view name);
  // The held rows of the current registry's table, in table order.
  std::span<const HeldRow> HandleRows();

 private:
  const char* mPlugin;
  std::span<const ClassRow> mClasses;
  std::span<const EntryList> mEntryLists;
  std::span<const NamedHandle> mNamed;
  // Made on first use: the sources' entries are constant tables of other
  // units, which may not be initialised while this registrar is.
  std::vector<BindingEntry> mEntries;
  std::optional<BindingTable> mBindings;
  std::vector<URIStep> mURISteps;
  std::span<const StepAfter> mStepsAfter;
  RegistrationTable mTable;
};

}  // namespace TAV
