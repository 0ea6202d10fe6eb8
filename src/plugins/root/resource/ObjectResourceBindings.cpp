// The binding entries of the instances, the object resources, the sounds and
// the raw resources: their member tables, the resource member set of each
// resource class and the object resources' virtual operations
// (resource/ResourceMemberSet.h).
#include "bind/LuaFamilies.h"
#include "model/project/Project.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "model/stylesheet/Stylesheet.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/Raw.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(ObjectResource,
    TAV_BINDING_ENTRIES(Instance, "Root.Instance", ROOT_INSTANCE_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Instance, "Root.Instance", ROOT_INSTANCE_MEMBERS)
    ROOT_RESOURCE_MEMBER_SET(ObjectResource)
    TAV_BINDING_ENTRIES(ObjectResource, "Root.ObjectResource", ROOT_OBJECT_RESOURCE_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(ObjectResource, "Root.ObjectResource", ROOT_OBJECT_RESOURCE_MEMBERS)
    ROOT_OBJECT_RESOURCE_VIRTUAL_SET(ObjectResource)
    ROOT_RESOURCE_MEMBER_SET(Audio)
    TAV_BINDING_ENTRIES(Audio, "Root.Audio", ROOT_AUDIO_MEMBERS)
    ROOT_RESOURCE_MEMBER_SET(Raw)
    TAV_BINDING_ENTRIES(Raw, "Root.Raw", ROOT_RAW_MEMBERS))
// clang-format on

}  // namespace Root
