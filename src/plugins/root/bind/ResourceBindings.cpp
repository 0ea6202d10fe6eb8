// The entries of the resources, their formats and the stylesheet classes
// that their property entries (bind/PropertyBindings.cpp) and constructor
// rows leave: the resource member set of each resource class bound here,
// the format member set of the format base and of each format class with
// its clone, and the BIND rows of the classes' member tables (Root.Resource's
// format methods and computed getters, the classes' own members).
#include "plugins/root/bind/ResourceBindings.h"

#include "plugins/root/bind/ResourceMemberSet.h"
#include "plugins/root/image/Image.h"
#include "plugins/root/package/Package.h"
#include "plugins/root/project/Plugin.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/CacheFiles.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/ObjectResource.h"
#include "plugins/root/resource/Raw.h"
#include "plugins/root/resource/Resource.h"
#include "plugins/root/resource/TemporaryFiles.h"
#include "plugins/root/stylesheet/Stylesheet.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"

namespace Root {

namespace {

// clang-format off
// The format member set of class K under its class node: the virtual
// operations, so the instance's own class answers. Import and Export give
// the status and leave the format's Status as it was.
#define ROOT_FORMAT_MEMBER(K, Name, Family) TAV::BindingEntryOf<Family<&K::Func_##Name>>("Root." #K, #Name),
#define ROOT_FORMAT_MEMBER_SET(K)                  \
  ROOT_FORMAT_MEMBER(K, GetPriority, TAV::Function) \
  ROOT_FORMAT_MEMBER(K, FileFilters, TAV::Getter)   \
  ROOT_FORMAT_MEMBER(K, CanImport, TAV::Function)   \
  ROOT_FORMAT_MEMBER(K, CanExport, TAV::Function)   \
  ROOT_FORMAT_MEMBER(K, Import, TAV::Function)      \
  ROOT_FORMAT_MEMBER(K, Export, TAV::Function)      \
  ROOT_FORMAT_MEMBER(K, Initialize, TAV::Function)  \
  ROOT_FORMAT_MEMBER(K, Terminate, TAV::Function)
// A format class: the set and its clone.
#define ROOT_FORMAT_CLASS(K) ROOT_FORMAT_MEMBER_SET(K) TAV::BindingEntryOf<TAV::Clone<K>>("Root." #K, "_Clone"),

const TAV::BindingEntry kResourceEntries[] = {
    // Root.Resource: the member set, the computed getters and the format methods.
    ROOT_RESOURCE_MEMBER_SET(Resource)
    TAV_BINDING_ENTRIES(Resource, "Root.Resource", ROOT_RESOURCE_MEMBERS)
    // Root.Stylesheet (Apply is bound with its class) and Root.UnloadedResource.
    ROOT_RESOURCE_MEMBER_SET(Stylesheet)
    TAV_BINDING_ENTRIES(UnloadedResource, "Root.UnloadedResource", ROOT_UNLOADED_RESOURCE_MEMBERS)
    // Root.ResourceFormat: the member set, the end of a pending step and the filter query.
    ROOT_FORMAT_MEMBER_SET(ResourceFormat)
    TAV_BINDING_ENTRIES(ResourceFormat, "Root.ResourceFormat", ROOT_RESOURCE_FORMAT_MEMBERS)
    // The format classes, with what each adds.
    ROOT_FORMAT_CLASS(RFPackageEntry)
    ROOT_FORMAT_CLASS(RFCacheFiles)
    ROOT_FORMAT_CLASS(RFNull)
    ROOT_FORMAT_CLASS(RFInternal)
    ROOT_FORMAT_CLASS(RFFilenames)
    TAV_BINDING_ENTRIES(RFFilenames, "Root.RFFilenames", ROOT_RF_FILENAMES_MEMBERS)
    ROOT_FORMAT_CLASS(RFTemporaryFiles)
    TAV_BINDING_ENTRIES(RFTemporaryFiles, "Root.RFTemporaryFiles", ROOT_RF_TEMPORARY_FILES_MEMBERS)
    ROOT_FORMAT_CLASS(RFMemoryFiles)
    ROOT_FORMAT_CLASS(RFStylesheet)
    TAV_BINDING_ENTRIES(ResourceFilename, "Root.ResourceFilename", ROOT_RESOURCE_FILENAME_MEMBERS)
    // The object resources and the media resources.
    ROOT_RESOURCE_MEMBER_SET(ObjectResource)
    ROOT_RESOURCE_MEMBER_SET(Module)
    ROOT_RESOURCE_MEMBER_SET(Font)
    ROOT_RESOURCE_MEMBER_SET(Image)
    ROOT_RESOURCE_MEMBER_SET(ImageList)
    ROOT_RESOURCE_MEMBER_SET(Model)
    ROOT_RESOURCE_MEMBER_SET(Audio)
    ROOT_RESOURCE_MEMBER_SET(Raw)
};
// clang-format on

}  // namespace

std::span<const TAV::BindingEntry> ResourceBindingEntries() { return kResourceEntries; }

}  // namespace Root
