#include "plugins/root/registration/Registration.h"

#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "bind/PluginRegistrar.h"
#include "engine/RegistrationRule.h"
#include "model/api/APINode.h"
#include "plugins/root/bind/ClassBindings.h"
#include "model/array/RootArray.h"
#include "model/callback/Callback.h"
#include "model/callback/WaitCallback.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/database/Database.h"
#include "model/filesystem/Filesystem.h"
#include "model/image/Image.h"
#include "model/lifecycle/Lifecycle.h"
#include "model/log/Log.h"
#include "model/log/SystemLogOptions.h"
#include "model/map/MapString.h"
#include "model/map/MapStringVariant.h"
#include "plugins/root/map/MapSymbol.h"
#include "model/package/Package.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/registration/RootHandles.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/CacheFiles.h"
#include "model/resource/Instance.h"
#include "plugins/root/resource/InternalFormat.h"
#include "model/resource/ObjectResource.h"
#include "plugins/root/resource/Raw.h"
#include "plugins/root/resource/TemporaryFiles.h"
#include "model/script/Script.h"
#include "plugins/root/script/ScriptEvaluation.h"
#include "model/script/ScriptNode.h"
#include "plugins/root/selftest/SelfTests.h"
#include "plugins/root/selftest/TestClasses.h"
#include "model/stream/Stream.h"
#include "model/stream/StreamFile.h"
#include "model/stream/StreamMemory.h"
#include "model/stream/StreamVariants.h"
#include "plugins/root/structure/Structure.h"
#include "model/stylesheet/Stylesheet.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"
#include "plugins/root/system/Cursor.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "plugins/root/timer/Timer.h"
#include "model/value/Color.h"
#include "model/value/Math.h"
#include "plugins/root/value/Matrix.h"
#include "model/value/Rect.h"
#include "plugins/root/value/Time.h"
#include "model/value/Vector.h"

namespace Root {

namespace {

// Every Root class with a class node: object classes (a factory and a clone)
// as types, value structures, classes of static members and abstract bases
// as structures. The order is the registration order; a class that is not
// built yet takes its place in it when it comes. A class marked kFindsURI
// has its URI resolver registered right before its FindURI row.
constexpr TAV::ClassRow kClasses[] = {
    TAV::ObjectClass<APINode, TAV::kFindsURI>("Root.APINode"),
    TAV::StructClass<Vector2>("Root.Vector2"),
    TAV::StructClass<Vector3>("Root.Vector3"),
    TAV::StructClass<Vector4>("Root.Vector4"),
    TAV::StructClass<Matrix4x4>("Root.Matrix4x4"),
    TAV::StructClass<Rect>("Root.Rect"),
    TAV::StructClass<RectInt>("Root.RectInt"),
    TAV::StructClass<MatrixProjectionInfo>("Root.MatrixProjectionInfo"),
    TAV::StructClass<Box>("Root.Box"),
    TAV::StructClass<Color>("Root.Color"),
    TAV::StructClass<ColorHDR>("Root.ColorHDR"),
    TAV::StructClass<Time>("Root.Time"),
    TAV::StructClass<MapStringVariant>("Root.MapStringVariant"),
    TAV::StructClass<MapStringInt>("Root.MapStringInt"),
    TAV::StructClass<MapStringFloat>("Root.MapStringFloat"),
    TAV::StructClass<MapStringString>("Root.MapStringString"),
    TAV::StructClass<MapStringPointer>("Root.MapStringPointer"),
    TAV::StructClass<MapStringWeak>("Root.MapStringWeak"),
    TAV::StructClass<MapSymbolVariant>("Root.MapSymbolVariant"),
    TAV::StructClass<MapSymbolInt>("Root.MapSymbolInt"),
    TAV::StructClass<Variant>("Root.Variant"),
    TAV::ObjectClass<Instance>("Root.Instance"),
    TAV::StructClass<DatabaseResult>("Root.DatabaseResult"),
    TAV::StructClass<Database>("Root.Database"),
    TAV::StructClass<Stream>("Root.Stream"),
    TAV::StructClass<StreamMemory>("Root.StreamMemory"),
    TAV::StructClass<StreamFile>("Root.StreamFile"),
    TAV::StructClass<StreamVariants>("Root.StreamVariants"),
    TAV::StructClass<ScriptConnection>("Root.ScriptConnection"),
    TAV::StructClass<ScriptNodeEntry>("Root.ScriptNodeEntry"),
    TAV::ObjectClass<ScriptNodeProxy>("Root.ScriptNodeProxy"),
    TAV::ObjectClass<ScriptNode>("Root.ScriptNode"),
    TAV::ObjectClass<Script>("Root.Script"),
    TAV::StructClass<Callback>("Root.Callback"),
    TAV::ObjectClass<CCallback>("Root.CCallback"),
    TAV::StructClass<Tween>("Root.Tween"),
    TAV::StructClass<LogEntry>("Root.LogEntry"),
    TAV::StructClass<Log>("Root.Log"),
    TAV::ObjectClass<ArrayValue>("Root.ArrayValue"),
    TAV::StructClass<Array>("Root.Array"),
    TAV::ObjectClass<Timer>("Root.Timer"),
    TAV::StructClass<Filesystem>("Root.Filesystem"),
    TAV::StructClass<Text>("Root.Text"),
    TAV::StructClass<Math>("Root.Math"),
    TAV::StructClass<Cursor>("Root.Cursor"),
    TAV::ObjectClass<ScriptEvaluation>("Root.ScriptEvaluation"),
    TAV::StructClass<Structure>("Root.Structure"),
    TAV::StructClass<ResourceFormat>("Root.ResourceFormat"),
    TAV::ObjectClass<Resource, TAV::kFindsURI>("Root.Resource"),
    TAV::ObjectClass<ThemeInfo>("Root.ThemeInfo"),
    TAV::ObjectClass<SystemThemeSet>("Root.SystemThemeSet"),
    TAV::ObjectClass<Stylesheet, TAV::kFindsURI>("Root.Stylesheet"),
    TAV::ObjectClass<UnloadedResource>("Root.UnloadedResource"),
    TAV::ObjectClass<ObjectResource, TAV::kFindsURI>("Root.ObjectResource"),
    TAV::ObjectClass<Module, TAV::kFindsURI>("Root.Module"),
    TAV::StructClass<ImageParameters>("Root.ImageParameters"),
    TAV::ObjectClass<Image, TAV::kFindsURI>("Root.Image"),
    TAV::ObjectClass<ImageList, TAV::kFindsURI>("Root.ImageList"),
    TAV::StructClass<FontParameters>("Root.FontParameters"),
    TAV::ObjectClass<Font, TAV::kFindsURI>("Root.Font"),
    TAV::ObjectClass<Model, TAV::kFindsURI>("Root.Model"),
    TAV::ObjectClass<Audio, TAV::kFindsURI>("Root.Audio"),
    TAV::ObjectClass<RFPackageEntry>("Root.RFPackageEntry"),
    TAV::ObjectClass<Raw, TAV::kFindsURI>("Root.Raw"),
    TAV::ObjectClass<RFCacheFiles>("Root.RFCacheFiles"),
    TAV::ObjectClass<RFNull>("Root.RFNull"),
    TAV::ObjectClass<RFInternal>("Root.RFInternal"),
    TAV::StructClass<ResourceFilename>("Root.ResourceFilename"),
    TAV::StructClass<ResourceMemoryFile>("Root.ResourceMemoryFile"),
    TAV::ObjectClass<RFFilenames>("Root.RFFilenames"),
    TAV::ObjectClass<RFTemporaryFiles>("Root.RFTemporaryFiles"),
    TAV::ObjectClass<RFMemoryFiles>("Root.RFMemoryFiles"),
    TAV::StructClass<ResourceStylesheetRuleSelector>("Root.ResourceStylesheetRuleSelector"),
    TAV::StructClass<ResourceStylesheetRuleSelectorSet>("Root.ResourceStylesheetRuleSelectorSet"),
    TAV::StructClass<ResourceStylesheetRuleDeclaration>("Root.ResourceStylesheetRuleDeclaration"),
    TAV::StructClass<ResourceStylesheetRule>("Root.ResourceStylesheetRule"),
    TAV::ObjectClass<RFStylesheet>("Root.RFStylesheet"),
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

// The Root binding sources, one line each (bind/ClassBindings.h).
#define ROOT_ENTRY_LIST(Name) &Name##BindingEntries,
constexpr TAV::EntryList kEntries[] = {ROOT_BINDING_SOURCES(ROOT_ENTRY_LIST)};
#undef ROOT_ENTRY_LIST

}  // namespace

TAV::PluginRegistrar& Registrar() {
  static TAV::PluginRegistrar sRegistrar("Root", kClasses, kEntries, NamedHandles());
  return sRegistrar;
}

std::span<const TAV::ClassRow> TypeRows() { return kClasses; }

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
