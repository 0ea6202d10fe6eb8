// The binding entries of the media resources and their parameters: their
// member tables, the resource member set of each media resource, and the
// getter and setter of each cached format.
#include "bind/LuaFamilies.h"
#include "model/image/Image.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace Root {

#define ROOT_MEDIA_CACHE_ENTRY(K, Name, FormatClass) \
  TAV::BindingEntryOf<TAV::Property<&K::Get_##Name, &K::Set_##Name>>("Root." #K, #Name),

// clang-format off
ROOT_BINDING_SOURCE(Image,
    TAV_BINDING_ENTRIES(FontParameters, "Root.FontParameters", ROOT_FONT_PARAMETERS_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(FontParameters, "Root.FontParameters", ROOT_FONT_PARAMETERS_MEMBERS)
    TAV_BINDING_ENTRIES(ImageParameters, "Root.ImageParameters", ROOT_IMAGE_PARAMETERS_MEMBERS)
    TAV_BINDING_ENTRIES(Font, "Root.Font", ROOT_FONT_MEMBERS)
    TAV_BINDING_ENTRIES(Image, "Root.Image", ROOT_IMAGE_MEMBERS)
    TAV_BINDING_ENTRIES(ImageList, "Root.ImageList", ROOT_IMAGE_LIST_MEMBERS)
    TAV_BINDING_ENTRIES(Model, "Root.Model", ROOT_MODEL_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Model, "Root.Model", ROOT_MODEL_MEMBERS)
    ROOT_MEDIA_FORMAT_CACHES(ROOT_MEDIA_CACHE_ENTRY)
    ROOT_RESOURCE_MEMBER_SET(Font)
    ROOT_RESOURCE_MEMBER_SET(Image)
    ROOT_RESOURCE_MEMBER_SET(ImageList)
    ROOT_RESOURCE_MEMBER_SET(Model))
// clang-format on

}  // namespace Root
