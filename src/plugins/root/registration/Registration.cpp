#include "plugins/root/registration/Registration.h"

#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "bind/PluginRegistrar.h"
#include "engine/RegistrationRule.h"
#include "model/callback/WaitCallback.h"
#include "model/lifecycle/Lifecycle.h"
#include "model/log/SystemLogOptions.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/registration/RootHandles.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/registration/ClassTable.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/selftest/SelfTests.h"
#include "plugins/root/selftest/TestClasses.h"

namespace Root {

namespace {

// Every Root class with a class node: object classes (a factory and a clone)
// as types, value structures, classes of static members and abstract bases
// as structures. The order is the registration order; a class that is not
// built yet takes its place in it when it comes. A class marked kFindsURI
// has its URI resolver registered right before its FindURI row. The table
// is in parts by concern (registration/ClassTable.h); this one holds the
// project, configuration, system and self-test classes, which come last.
constexpr TAV::ClassRow kProjectClasses[] = {
    TAV::ObjectClass<Plugin, TAV::kFindsURI>("Root.Plugin"),
    TAV::StructClass<EditorToolbarTool>("Root.EditorToolbarTool"),
    TAV::ObjectClass<Config>("Root.Config"),
    TAV::ObjectClass<RootConfig>("Root.RootConfig"),
    TAV::StructClass<ProjectPlugin>("Root.ProjectPlugin"),
    TAV::StructClass<ProjectResourceFolder>("Root.ProjectResourceFolder"),
    TAV::StructClass<ProjectResourceURIHistory>("Root.ProjectResourceURIHistory"),
    TAV::ObjectClass<Project>("Root.Project"),
    TAV::StructClass<WaitCallback>("Root.WaitCallback"),
    TAV::StructClass<SystemLogOptions>("Root.SystemLogOptions"),
    TAV::StructClass<SystemInfo>("Root.SystemInfo"),
    TAV::ObjectClass<TestClassesParent>("Root.TestClassesParent"),
    TAV::ObjectClass<TestClassesChild>("Root.TestClassesChild"),
    TAV::ObjectClass<TestSerialObject>("Root.TestSerialObject"),
};

// The whole table: the parts one after the other, in registration order.
std::span<const TAV::ClassRow> Classes() {
  static const std::vector<TAV::ClassRow> sRows = [] {
    const std::span<const TAV::ClassRow> parts[] = {ValueClassRows(), ResourceClassRows(), kProjectClasses};
    std::vector<TAV::ClassRow> rows;
    for (std::span<const TAV::ClassRow> part : parts) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
  }();
  return sRows;
}

// The Root binding sources, one line each (bind/ClassBindings.h).
#define ROOT_ENTRY_LIST(Name) &Name##BindingEntries,
constexpr TAV::EntryList kEntries[] = {ROOT_BINDING_SOURCES(ROOT_ENTRY_LIST)};
#undef ROOT_ENTRY_LIST

}  // namespace

TAV::PluginRegistrar& Registrar() {
  static TAV::PluginRegistrar sRegistrar("Root", Classes(), kEntries, NamedHandles());
  return sRegistrar;
}

std::span<const TAV::ClassRow> TypeRows() { return Classes(); }

void Preregister() {
  Registrar().Preregister();
  // The format that holds nothing, which every resource counts as present.
  ResourceFormat::sNullFormat = RFNull::sType;
}

const TAV::RegistrationTable* CurrentTable() { return Registrar().CurrentTable(); }

TAV::RegistrationTable& LastTable() { return Registrar().LastTable(); }

const TAV::PluginFacts& NativeFacts() {
  static const TAV::PluginFacts sFacts{
      [](std::string_view name) { return Registrar().Bindings().Facts(name); },
      [](std::string_view className) { return Registrar().FindsURI(className); }};
  return sFacts;
}

std::span<const TAV::RegistrationRow> RegistrationRows() {
  const TAV::RegistrationTable* table = CurrentTable();
  return table ? table->Rows() : std::span<const TAV::RegistrationRow>();
}

void Register() { Registrar().Register(); }

std::span<const TAV::BindingEntry> BindingEntries() { return Registrar().Entries(); }

}  // namespace Root
