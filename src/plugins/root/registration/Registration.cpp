#include "plugins/root/registration/Registration.h"

#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "bind/RegistrationRows.h"
#include "engine/API.h"
#include "engine/RegistrationRule.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/array/RootArray.h"
#include "plugins/root/callback/Callback.h"
#include "plugins/root/callback/WaitCallback.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/database/Database.h"
#include "plugins/root/filesystem/Filesystem.h"
#include "plugins/root/image/Image.h"
#include "plugins/root/lifecycle/Lifecycle.h"
#include "plugins/root/log/Log.h"
#include "plugins/root/log/SystemLogOptions.h"
#include "plugins/root/map/MapString.h"
#include "plugins/root/map/MapStringVariant.h"
#include "plugins/root/map/MapSymbol.h"
#include "plugins/root/package/Package.h"
#include "plugins/root/project/Plugin.h"
#include "plugins/root/project/Project.h"
#include "plugins/root/registration/RootHandles.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/CacheFiles.h"
#include "plugins/root/resource/Instance.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/ObjectResource.h"
#include "plugins/root/resource/Raw.h"
#include "plugins/root/resource/TemporaryFiles.h"
#include "plugins/root/script/Script.h"
#include "plugins/root/script/ScriptEvaluation.h"
#include "plugins/root/script/ScriptNode.h"
#include "plugins/root/selftest/SelfTests.h"
#include "plugins/root/selftest/TestClasses.h"
#include "plugins/root/stream/Stream.h"
#include "plugins/root/stream/StreamFile.h"
#include "plugins/root/stream/StreamMemory.h"
#include "plugins/root/stream/StreamVariants.h"
#include "plugins/root/structure/Structure.h"
#include "plugins/root/stylesheet/Stylesheet.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"
#include "plugins/root/system/Cursor.h"
#include "plugins/root/system/SystemInfo.h"
#include "plugins/root/text/Text.h"
#include "plugins/root/timer/Timer.h"
#include "plugins/root/value/Color.h"
#include "plugins/root/value/Math.h"
#include "plugins/root/value/Matrix.h"
#include "plugins/root/value/Rect.h"
#include "plugins/root/value/Time.h"
#include "plugins/root/value/Vector.h"

namespace Root {

namespace {

template <class T, TypeKind Kind> void RegisterClass(TAV::API& api, const char* name) {
  if constexpr (Kind == TypeKind::Type) {
    api.RegisterType<T>(name);
  } else {
    api.RegisterStruct<T>(name);
  }
}
template <class T> void RegisterURIOf(TAV::API& api) { api.RegisterURI<T>(); }

// A class whose static FindURI resolves its URIs for the registry.
constexpr bool kFindsURI = true;
template <class T, bool FindsURI = false> constexpr TypeRow Type(const char* name) {
  if constexpr (FindsURI) {
    return {name, TypeKind::Type, &RegisterClass<T, TypeKind::Type>, &RegisterURIOf<T>};
  } else {
    return {name, TypeKind::Type, &RegisterClass<T, TypeKind::Type>};
  }
}
template <class T> constexpr TypeRow Struct(const char* name) {
  return {name, TypeKind::Struct, &RegisterClass<T, TypeKind::Struct>};
}

// Every Root class with a class node: object classes (a factory and a clone)
// as types, value structures, classes of static members and abstract bases
// as structures. The order is the registration order; a class that is not
// built yet takes its place in it when it comes. A class marked kFindsURI
// has its URI resolver registered right before its FindURI row.
constexpr TypeRow kTypeRows[] = {
    Type<APINode, kFindsURI>("Root.APINode"),
    Struct<Vector2>("Root.Vector2"),
    Struct<Vector3>("Root.Vector3"),
    Struct<Vector4>("Root.Vector4"),
    Struct<Matrix4x4>("Root.Matrix4x4"),
    Struct<Rect>("Root.Rect"),
    Struct<RectInt>("Root.RectInt"),
    Struct<MatrixProjectionInfo>("Root.MatrixProjectionInfo"),
    Struct<Box>("Root.Box"),
    Struct<Color>("Root.Color"),
    Struct<ColorHDR>("Root.ColorHDR"),
    Struct<Time>("Root.Time"),
    Struct<MapStringVariant>("Root.MapStringVariant"),
    Struct<MapStringInt>("Root.MapStringInt"),
    Struct<MapStringFloat>("Root.MapStringFloat"),
    Struct<MapStringString>("Root.MapStringString"),
    Struct<MapStringPointer>("Root.MapStringPointer"),
    Struct<MapStringWeak>("Root.MapStringWeak"),
    Struct<MapSymbolVariant>("Root.MapSymbolVariant"),
    Struct<MapSymbolInt>("Root.MapSymbolInt"),
    Struct<Variant>("Root.Variant"),
    Type<Instance>("Root.Instance"),
    Struct<DatabaseResult>("Root.DatabaseResult"),
    Struct<Database>("Root.Database"),
    Struct<Stream>("Root.Stream"),
    Struct<StreamMemory>("Root.StreamMemory"),
    Struct<StreamFile>("Root.StreamFile"),
    Struct<StreamVariants>("Root.StreamVariants"),
    Struct<ScriptConnection>("Root.ScriptConnection"),
    Struct<ScriptNodeEntry>("Root.ScriptNodeEntry"),
    Type<ScriptNodeProxy>("Root.ScriptNodeProxy"),
    Type<ScriptNode>("Root.ScriptNode"),
    Type<Script>("Root.Script"),
    Struct<Callback>("Root.Callback"),
    Type<CCallback>("Root.CCallback"),
    Struct<Tween>("Root.Tween"),
    Struct<LogEntry>("Root.LogEntry"),
    Struct<Log>("Root.Log"),
    Type<ArrayValue>("Root.ArrayValue"),
    Struct<Array>("Root.Array"),
    Type<Timer>("Root.Timer"),
    Struct<Filesystem>("Root.Filesystem"),
    Struct<Text>("Root.Text"),
    Struct<Math>("Root.Math"),
    Struct<Cursor>("Root.Cursor"),
    Type<ScriptEvaluation>("Root.ScriptEvaluation"),
    Struct<Structure>("Root.Structure"),
    Struct<ResourceFormat>("Root.ResourceFormat"),
    Type<Resource, kFindsURI>("Root.Resource"),
    Type<ThemeInfo>("Root.ThemeInfo"),
    Type<SystemThemeSet>("Root.SystemThemeSet"),
    Type<Stylesheet, kFindsURI>("Root.Stylesheet"),
    Type<UnloadedResource>("Root.UnloadedResource"),
    Type<ObjectResource, kFindsURI>("Root.ObjectResource"),
    Type<Module, kFindsURI>("Root.Module"),
    Struct<ImageParameters>("Root.ImageParameters"),
    Type<Image, kFindsURI>("Root.Image"),
    Type<ImageList, kFindsURI>("Root.ImageList"),
    Struct<FontParameters>("Root.FontParameters"),
    Type<Font, kFindsURI>("Root.Font"),
    Type<Model, kFindsURI>("Root.Model"),
    Type<Audio, kFindsURI>("Root.Audio"),
    Type<RFPackageEntry>("Root.RFPackageEntry"),
    Type<Raw, kFindsURI>("Root.Raw"),
    Type<RFCacheFiles>("Root.RFCacheFiles"),
    Type<RFNull>("Root.RFNull"),
    Type<RFInternal>("Root.RFInternal"),
    Struct<ResourceFilename>("Root.ResourceFilename"),
    Struct<ResourceMemoryFile>("Root.ResourceMemoryFile"),
    Type<RFFilenames>("Root.RFFilenames"),
    Type<RFTemporaryFiles>("Root.RFTemporaryFiles"),
    Type<RFMemoryFiles>("Root.RFMemoryFiles"),
    Struct<ResourceStylesheetRuleSelector>("Root.ResourceStylesheetRuleSelector"),
    Struct<ResourceStylesheetRuleSelectorSet>("Root.ResourceStylesheetRuleSelectorSet"),
    Struct<ResourceStylesheetRuleDeclaration>("Root.ResourceStylesheetRuleDeclaration"),
    Struct<ResourceStylesheetRule>("Root.ResourceStylesheetRule"),
    Type<RFStylesheet>("Root.RFStylesheet"),
    Type<Plugin, kFindsURI>("Root.Plugin"),
    Struct<EditorToolbarTool>("Root.EditorToolbarTool"),
    Type<Config>("Root.Config"),
    Type<RootConfig>("Root.RootConfig"),
    Struct<ProjectPlugin>("Root.ProjectPlugin"),
    Struct<ProjectResourceFolder>("Root.ProjectResourceFolder"),
    Struct<ProjectResourceURIHistory>("Root.ProjectResourceURIHistory"),
    Type<Project>("Root.Project"),
    Struct<WaitCallback>("Root.WaitCallback"),
    Struct<SystemLogOptions>("Root.SystemLogOptions"),
    Struct<SystemInfo>("Root.SystemInfo"),
    Type<TestClassesParent>("Root.TestClassesParent"),
    Type<TestClassesChild>("Root.TestClassesChild"),
    Type<TestSerialObject>("Root.TestSerialObject"),
};

}  // namespace

std::span<const TypeRow> TypeRows() { return kTypeRows; }

void Preregister() {
  TAV::API& api = *TAV::gAPI;
  for (const TypeRow& row : kTypeRows) row.bind(api, row.name);
  // The format that holds nothing, which every resource counts as present.
  ResourceFormat::sNullFormat = RFNull::sType;
}

namespace {

const TAV::BindingTable& Bindings() {
  static const TAV::BindingTable sBindings(BindingEntries());
  return sBindings;
}

// The classes whose URI resolver the table registers, from the type rows.
std::span<const TAV::URIStep> URISteps() {
  static const std::vector<TAV::URIStep> sSteps = [] {
    std::vector<TAV::URIStep> steps;
    for (const TypeRow& row : kTypeRows)
      if (row.uri) steps.push_back({row.name, row.uri});
    return steps;
  }();
  return sSteps;
}

}  // namespace

TAV::RegistrationTable& LastTable() {
  static TAV::RegistrationTable sTable;
  return sTable;
}

const TAV::RegistrationTable* CurrentTable() {
  if (!TAV::gAPI) return nullptr;
  TAV::RegistrationTable& table = LastTable();
  if (!table.DerivedFrom(TAV::gAPI)) table.Derive(*TAV::gAPI, "Root", Bindings(), URISteps(), NamedHandles());
  return &table;
}

const TAV::PluginFacts& NativeFacts() {
  static const TAV::PluginFacts sFacts{
      [](std::string_view name) { return Bindings().Facts(name); },
      [](std::string_view className) {
        for (const TypeRow& row : kTypeRows)
          if (row.uri && className == row.name) return true;
        return false;
      }};
  return sFacts;
}

std::span<const TAV::RegistrationRow> RegistrationRows() {
  const TAV::RegistrationTable* table = CurrentTable();
  return table ? table->Rows() : std::span<const TAV::RegistrationRow>();
}

void Register() {
  if (const TAV::RegistrationTable* table = CurrentTable()) TAV::RunRegistrationRows(table->Rows(), Bindings());
}

}  // namespace Root
