// The binding entries of the resources and their format base: their member
// tables, and the member sets each class carries under its own class node
// (resource/ResourceMemberSet.h). The file and memory formats are in
// ResourceFormatBindings.cpp, the instances and the resources with an object
// or data of their own in ObjectResourceBindings.cpp, so that no source
// takes long to build.
#include "bind/LuaFamilies.h"
#include "model/package/Package.h"
#include "model/project/Project.h"
#include "model/resource/Resource.h"
#include "model/stylesheet/Stylesheet.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(Resource,
    ROOT_RESOURCE_MEMBER_SET(Resource)
    TAV_BINDING_ENTRIES(Resource, "Root.Resource", ROOT_RESOURCE_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Resource, "Root.Resource", ROOT_RESOURCE_MEMBERS)
    TAV_BINDING_ENTRIES(UnloadedResource, "Root.UnloadedResource", ROOT_UNLOADED_RESOURCE_MEMBERS)
    ROOT_FORMAT_MEMBER_SET(ResourceFormat)
    TAV_BINDING_ENTRIES(ResourceFormat, "Root.ResourceFormat", ROOT_RESOURCE_FORMAT_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(ResourceFormat, "Root.ResourceFormat", ROOT_RESOURCE_FORMAT_MEMBERS)
    ROOT_FORMAT_CLASS(RFPackageEntry)
    TAV_BINDING_ENTRIES(RFPackageEntry, "Root.RFPackageEntry", ROOT_RF_PACKAGE_ENTRY_MEMBERS))
// clang-format on

}  // namespace Root
