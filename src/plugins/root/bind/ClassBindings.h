#pragma once
// The binding sources of the Root classes that have one of their own, each
// beside its class in the class's folder: the entries of its member tables,
// part of Root::BindingEntries. Adding a class's source is one line here and
// one in Bindings.cpp.
#include <span>

namespace TAV {
struct BindingEntry;
}  // namespace TAV

// A binding source defines its list with one macro over its rows (each an
// expansion of TAV_BINDING_ENTRIES and its kind, or a member set's line):
//   ROOT_BINDING_SOURCE(Timer, TAV_BINDING_ENTRIES(Timer, "Root.Timer", ROOT_TIMER_MEMBERS) ...)
// defines Root::TimerBindingEntries().
#define ROOT_BINDING_SOURCE(Name, ...)                                  \
  std::span<const TAV::BindingEntry> Name##BindingEntries() {           \
    static const TAV::BindingEntry kEntries[] = {__VA_ARGS__};          \
    return kEntries;                                                    \
  }

namespace Root {

// timer/TimerBindings.cpp: Root.Timer, Root.Tween.
std::span<const TAV::BindingEntry> TimerBindingEntries();
// image/ImageBindings.cpp: Root.Font, Root.FontParameters, Root.Image,
// Root.ImageList, Root.ImageParameters, Root.Model.
std::span<const TAV::BindingEntry> ImageBindingEntries();
// resource/ResourceBindings.cpp: Root.Resource, Root.ResourceFormat and the
// formats with their records, Root.UnloadedResource, Root.RFPackageEntry.
std::span<const TAV::BindingEntry> ResourceBindingEntries();
// resource/ObjectResourceBindings.cpp: Root.Instance, Root.ObjectResource,
// Root.Audio, Root.Raw.
std::span<const TAV::BindingEntry> ObjectResourceBindingEntries();
// stylesheet/StylesheetBindings.cpp: Root.Stylesheet, Root.RFStylesheet and
// the rule structures.
std::span<const TAV::BindingEntry> StylesheetBindingEntries();
// project/ProjectBindings.cpp: Root.Project and its records, Root.Plugin,
// Root.Module.
std::span<const TAV::BindingEntry> ProjectBindingEntries();
// config/ConfigBindings.cpp: Root.Config, Root.RootConfig, Root.ThemeInfo,
// Root.SystemThemeSet, Root.EditorToolbarTool.
std::span<const TAV::BindingEntry> ConfigBindingEntries();
// system/SystemBindings.cpp: Root.SystemInfo, Root.Cursor.
std::span<const TAV::BindingEntry> SystemBindingEntries();
// database/DatabaseBindings.cpp: Root.Database, Root.DatabaseResult.
std::span<const TAV::BindingEntry> DatabaseBindingEntries();
// structure/StructureBindings.cpp: Root.Structure.
std::span<const TAV::BindingEntry> StructureBindingEntries();
// filesystem/FilesystemBindings.cpp: Root.Filesystem.
std::span<const TAV::BindingEntry> FilesystemBindingEntries();
// lifecycle/LifecycleBindings.cpp: the Root namespace's own members.
std::span<const TAV::BindingEntry> LifecycleBindingEntries();
// selftest/SelfTestBindings.cpp: the self-tests and the serialisation test
// classes.
std::span<const TAV::BindingEntry> SelfTestBindingEntries();

}  // namespace Root
