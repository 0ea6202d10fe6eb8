// The property entries of the Root classes: for every writable property its
// getter and setter (bind/LuaFamilies.h, Property), one row each, and the
// accessor sets of the array properties. A row names the store: the field
// itself (a plain store: the value is converted by the field's C++ type and
// assigned), or the class's Get_/Set_ pair where the setter does more than
// assign (links, companion names, geometry, clocks). Value types bind their
// field tables whole. Process-wide properties are static storage, so their
// setters count the value alone.
#include "plugins/root/bind/PropertyBindings.h"
#include "bind/ArrayAccessors.h"
#include "bind/LuaFamilies.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/callback/Callback.h"
#include "plugins/root/callback/WaitCallback.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/database/Database.h"
#include "plugins/root/image/Image.h"
#include "plugins/root/log/Log.h"
#include "plugins/root/log/SystemLogOptions.h"
#include "plugins/root/package/Package.h"
#include "plugins/root/project/Plugin.h"
#include "plugins/root/project/Project.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/CacheFiles.h"
#include "plugins/root/resource/Instance.h"
#include "plugins/root/resource/ObjectResource.h"
#include "plugins/root/resource/Raw.h"
#include "plugins/root/resource/Resource.h"
#include "plugins/root/resource/TemporaryFiles.h"
#include "plugins/root/script/Script.h"
#include "plugins/root/script/ScriptEvaluation.h"
#include "plugins/root/script/ScriptNode.h"
#include "plugins/root/stream/Stream.h"
#include "plugins/root/stream/StreamFile.h"
#include "plugins/root/stream/StreamMemory.h"
#include "plugins/root/stream/StreamVariants.h"
#include "plugins/root/stylesheet/Stylesheet.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"
#include "plugins/root/system/Cursor.h"
#include "plugins/root/system/SystemInfo.h"
#include "plugins/root/value/Color.h"
#include "plugins/root/value/Matrix.h"
#include "plugins/root/value/Rect.h"
#include "plugins/root/value/Time.h"
#include "plugins/root/value/Vector.h"

namespace Root {

namespace {

// clang-format off
#define ROOT_BOUND(K, Name, Family) TAV::BindingEntryOf<TAV_UNPAREN(Family)>("Root." #K, #Name),
#define ROOT_FIELD(K, Name) ROOT_BOUND(K, Name, TAV::Field<&K::m_##Name>)
#define ROOT_STATIC(K, Name) ROOT_BOUND(K, Name, TAV::Field<&K::s_##Name>)
#define ROOT_ACCESSORS(K, Name) ROOT_BOUND(K, Name, (TAV::Property<&K::Get_##Name, &K::Set_##Name>))
#define ROOT_FIELD_SET(K, Name) ROOT_BOUND(K, Name, (TAV::Property<&K::m_##Name, &K::Set_##Name>))
// The accessor set of one array property, where its class's other arrays
// are not bound with it.
#define ROOT_ARRAY_ACCESSORS(K, Name)                                                                       \
  TAV_ARRAY_BINDING(K, "Root." #K, GetAt, Name) TAV_ARRAY_BINDING(K, "Root." #K, GetBackAt, Name)         \
  TAV_ARRAY_BINDING(K, "Root." #K, Size, Name) TAV_ARRAY_BINDING(K, "Root." #K, Add, Name)                \
  TAV_ARRAY_BINDING(K, "Root." #K, InsertAt, Name) TAV_ARRAY_BINDING(K, "Root." #K, Insert, Name)         \
  TAV_ARRAY_BINDING(K, "Root." #K, SetAt, Name) TAV_ARRAY_BINDING(K, "Root." #K, SetBackAt, Name)         \
  TAV_ARRAY_BINDING(K, "Root." #K, RemoveAt, Name) TAV_ARRAY_BINDING(K, "Root." #K, Remove, Name)         \
  TAV_ARRAY_BINDING(K, "Root." #K, Clear, Name)

const TAV::BindingEntry kPropertyEntries[] = {
    // Root.Instance
    ROOT_FIELD(Instance, Name)
    ROOT_FIELD(Instance, ID)
    ROOT_FIELD(Instance, RemoteID)
    ROOT_FIELD(Instance, Metadata)
    ROOT_FIELD(Instance, Tags)
    ROOT_FIELD(Instance, OwnerInstance)
    // Root.DatabaseResult
    ROOT_FIELD(DatabaseResult, Database)
    // Root.Database
    ROOT_FIELD(Database, Connected)
    // Root.Cursor
    ROOT_ACCESSORS(Cursor, Position)
    ROOT_ACCESSORS(Cursor, Polled)
    // Root.ResourceFormat
    ROOT_FIELD(ResourceFormat, Resource)
    ROOT_FIELD(ResourceFormat, Status)
    ROOT_STATIC(ResourceFormat, ResourceFormats)
    ROOT_FIELD(ResourceFormat, SubResources)
    // Root.Resource
    ROOT_FIELD(Resource, Name)
    ROOT_FIELD(Resource, Description)
    ROOT_FIELD(Resource, FolderPath)
    ROOT_FIELD_SET(Resource, Formats)
    ROOT_FIELD_SET(Resource, MutedFormats)
    ROOT_FIELD_SET(Resource, MutedLinkedFormats)
    ROOT_FIELD_SET(Resource, LinkedFormats)
    ROOT_FIELD(Resource, LinkedEditor)
    ROOT_FIELD(Resource, LinkedRuntime)
    ROOT_FIELD(Resource, AutoLoad)
    ROOT_FIELD(Resource, ParentProject)
    ROOT_FIELD(Resource, ParentInstance)
    ROOT_FIELD(Resource, ParentResource)
    ROOT_FIELD(Resource, ID)
    ROOT_ACCESSORS(Resource, Intents)
    ROOT_FIELD(Resource, Metadata)
    ROOT_FIELD(Resource, Tags)
    ROOT_FIELD(Resource, API)
    ROOT_FIELD(Resource, UnresolvedDomain)
    ROOT_FIELD(Resource, CachedURI)
    ROOT_FIELD(Resource, LastFailedFormat)
    // Root.ThemeInfo
    ROOT_FIELD(ThemeInfo, Name)
    // Root.SystemThemeSet
    ROOT_FIELD(SystemThemeSet, Themes)
    // Root.UnloadedResource
    // Only an object resource (or a class derived from it) is taken.
    ROOT_BOUND(UnloadedResource, Resource,
               (TAV::PulledAs<&UnloadedResource::m_Resource, &UnloadedResource::m_Resource,
                              TAV::StrongPtr<ObjectResource>>))
    // Root.ObjectResource
    ROOT_ACCESSORS(ObjectResource, Object)
    ROOT_FIELD(ObjectResource, MutedObject)
    ROOT_ACCESSORS(ObjectResource, Type)
    ROOT_FIELD(ObjectResource, Stylesheet)
    ROOT_FIELD(ObjectResource, Selected)
    ROOT_FIELD(ObjectResource, IDTable)
    ROOT_FIELD(ObjectResource, EditorWindow)
    ROOT_FIELD(ObjectResource, LastSelectManual)
    ROOT_STATIC(ObjectResource, PrimingResource)
    // Root.Audio
    ROOT_FIELD(Audio, Overlapping)
    ROOT_FIELD(Audio, Streaming)
    // Root.RFPackageEntry
    ROOT_FIELD(RFPackageEntry, Package)
    // Root.Raw
    ROOT_FIELD(Raw, Data)
    // Root.RFCacheFiles
    ROOT_FIELD(RFCacheFiles, Files)
    // Root.ResourceFilename
    ROOT_FIELD(ResourceFilename, Path)
    ROOT_FIELD(ResourceFilename, ContentType)
    ROOT_FIELD(ResourceFilename, Hash)
    ROOT_FIELD(ResourceFilename, Stream)
    // Root.ResourceMemoryFile
    ROOT_FIELD(ResourceMemoryFile, Name)
    ROOT_FIELD(ResourceMemoryFile, Path)
    ROOT_FIELD(ResourceMemoryFile, ContentType)
    ROOT_FIELD(ResourceMemoryFile, Stream)
    // Root.RFFilenames
    ROOT_FIELD(RFFilenames, Files)
    // Root.RFTemporaryFiles
    ROOT_FIELD(RFTemporaryFiles, Files)
    // Root.RFMemoryFiles
    ROOT_FIELD(RFMemoryFiles, Files)
    // Root.ResourceStylesheetRuleSelector
    ROOT_FIELD(ResourceStylesheetRuleSelector, Mode)
    ROOT_FIELD(ResourceStylesheetRuleSelector, Type)
    ROOT_FIELD(ResourceStylesheetRuleSelector, Text)
    // Root.ResourceStylesheetRuleSelectorSet
    ROOT_FIELD(ResourceStylesheetRuleSelectorSet, Selectors)
    // Root.ResourceStylesheetRuleDeclaration
    ROOT_FIELD(ResourceStylesheetRuleDeclaration, Property)
    ROOT_FIELD(ResourceStylesheetRuleDeclaration, Value)
    // Root.ResourceStylesheetRule
    ROOT_FIELD(ResourceStylesheetRule, SelectorSets)
    ROOT_FIELD(ResourceStylesheetRule, Declarations)
    // Root.RFStylesheet
    ROOT_FIELD(RFStylesheet, Rules)
    ROOT_FIELD(RFStylesheet, API)
    // Root.EditorToolbarTool
    ROOT_FIELD(EditorToolbarTool, TooltipText)
    ROOT_FIELD(EditorToolbarTool, Window)
    ROOT_ACCESSORS(EditorToolbarTool, ReferenceTypes)
    ROOT_FIELD(EditorToolbarTool, ReferenceFolders)
    ROOT_FIELD(EditorToolbarTool, SpecificObjects)
    ROOT_FIELD(EditorToolbarTool, SpecificObjectArrayLabels)
    ROOT_FIELD(EditorToolbarTool, Icon)
    // Root.RootConfig
    ROOT_FIELD(RootConfig, BuildOptimization)
    ROOT_FIELD(RootConfig, BrandingType)
    ROOT_FIELD(RootConfig, BrandingLabel)
    ROOT_FIELD(RootConfig, BrandingAlignment)
    // Root.ProjectPlugin
    ROOT_FIELD(ProjectPlugin, Plugin)
    ROOT_FIELD_SET(ProjectPlugin, Config)
    // Root.ProjectResourceFolder
    ROOT_FIELD(ProjectResourceFolder, Path)
    ROOT_FIELD(ProjectResourceFolder, Expanded)
    // Root.ProjectResourceURIHistory
    ROOT_FIELD(ProjectResourceURIHistory, URIOld)
    ROOT_FIELD(ProjectResourceURIHistory, URINew)
    ROOT_FIELD(ProjectResourceURIHistory, Used)
    ROOT_FIELD(ProjectResourceURIHistory, Checked)
    // Root.Project
    ROOT_FIELD_SET(Project, Resources)
    ROOT_FIELD(Project, Plugins)
    ROOT_FIELD(Project, API)
    ROOT_FIELD(Project, ResourceURIHistory)
    ROOT_FIELD(Project, ResourceFolders)
    ROOT_ACCESSORS(Project, TemplateResourceDataType)
    ROOT_FIELD(Project, ResourceIDCounter)
    ROOT_FIELD(Project, UnresolvedNodes)
    ROOT_FIELD(Project, UnresolvedResources)
    ROOT_FIELD(Project, CachedAPINodes)
    ROOT_FIELD(Project, AppNode)
    // Root.SystemInfo
    ROOT_ACCESSORS(SystemInfo, LaunchMode)
    ROOT_ACCESSORS(SystemInfo, LastEvent)
    ROOT_ACCESSORS(SystemInfo, CancelEvent)
    ROOT_ACCESSORS(SystemInfo, ResetEventTimer)
    ROOT_ACCESSORS(SystemInfo, State)
    ROOT_ACCESSORS(SystemInfo, TestInstanceLaunchedCounter)
    ROOT_ACCESSORS(SystemInfo, TestInstanceStartedCounter)
    ROOT_ACCESSORS(SystemInfo, Dpi)
    ROOT_ACCESSORS(SystemInfo, TickInterval)
    ROOT_ACCESSORS(SystemInfo, PerformanceCounters)
    ROOT_ACCESSORS(SystemInfo, AppName)
    ROOT_ACCESSORS(SystemInfo, LoadingText)
    ROOT_ACCESSORS(SystemInfo, LoadingProgress)
    ROOT_ACCESSORS(SystemInfo, Resources)
    ROOT_ACCESSORS(SystemInfo, UnresolvedResource)
    ROOT_ACCESSORS(SystemInfo, UnresolvedNodes)
    ROOT_ACCESSORS(SystemInfo, UnresolvedResources)

    // Accessor sets of the array properties.
    TAV_ARRAY_BINDING_ENTRIES(Instance, "Root.Instance", ROOT_INSTANCE_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(ResourceFormat, "Root.ResourceFormat", ROOT_RESOURCE_FORMAT_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Resource, "Root.Resource", ROOT_RESOURCE_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(SystemThemeSet, "Root.SystemThemeSet", ROOT_SYSTEM_THEME_SET_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(ObjectResource, "Root.ObjectResource", ROOT_OBJECT_RESOURCE_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(RFCacheFiles, "Root.RFCacheFiles", ROOT_RF_CACHE_FILES_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(RFFilenames, "Root.RFFilenames", ROOT_RF_FILENAMES_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(RFTemporaryFiles, "Root.RFTemporaryFiles", ROOT_RF_TEMPORARY_FILES_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(RFMemoryFiles, "Root.RFMemoryFiles", ROOT_RF_MEMORY_FILES_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(ResourceStylesheetRuleSelectorSet, "Root.ResourceStylesheetRuleSelectorSet", ROOT_STYLESHEET_SELECTOR_SET_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(ResourceStylesheetRuleDeclaration, "Root.ResourceStylesheetRuleDeclaration", ROOT_STYLESHEET_DECLARATION_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(ResourceStylesheetRule, "Root.ResourceStylesheetRule", ROOT_STYLESHEET_RULE_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(RFStylesheet, "Root.RFStylesheet", ROOT_RF_STYLESHEET_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Plugin, "Root.Plugin", ROOT_PLUGIN_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(EditorToolbarTool, "Root.EditorToolbarTool", ROOT_EDITOR_TOOLBAR_TOOL_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Project, "Root.Project", ROOT_PROJECT_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(SystemInfo, "Root.SystemInfo", ROOT_SYSTEM_INFO_MEMBERS)
};
// clang-format on

}  // namespace

std::span<const TAV::BindingEntry> PropertyBindingEntries() { return kPropertyEntries; }

}  // namespace Root
