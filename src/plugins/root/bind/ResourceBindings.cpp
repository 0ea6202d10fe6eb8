// The entries of the resources, their formats and the stylesheet classes:
// the resource member set of each resource class bound here.
#include "plugins/root/bind/ResourceBindings.h"

#include "plugins/root/bind/ResourceMemberSet.h"
#include "plugins/root/image/Image.h"
#include "plugins/root/project/Plugin.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/ObjectResource.h"
#include "plugins/root/resource/Raw.h"
#include "plugins/root/resource/Resource.h"
#include "plugins/root/stylesheet/Stylesheet.h"

namespace Root {

namespace {

const TAV::BindingEntry kResourceEntries[] = {
    // clang-format off
    ROOT_RESOURCE_MEMBER_SET(Resource)
    ROOT_RESOURCE_MEMBER_SET(Stylesheet)
    // The object resources and the media resources.
    ROOT_RESOURCE_MEMBER_SET(ObjectResource)
    ROOT_RESOURCE_MEMBER_SET(Module)
    ROOT_RESOURCE_MEMBER_SET(Font)
    ROOT_RESOURCE_MEMBER_SET(Image)
    ROOT_RESOURCE_MEMBER_SET(ImageList)
    ROOT_RESOURCE_MEMBER_SET(Model)
    ROOT_RESOURCE_MEMBER_SET(Audio)
    ROOT_RESOURCE_MEMBER_SET(Raw)
    // clang-format on
};

}  // namespace

std::span<const TAV::BindingEntry> ResourceBindingEntries() { return kResourceEntries; }

}  // namespace Root
