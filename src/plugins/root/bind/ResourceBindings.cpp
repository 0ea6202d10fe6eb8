// The entries of the resources, their formats and the stylesheet classes:
// the resource member set of each resource class bound here.
#include "plugins/root/bind/ResourceBindings.h"

#include "plugins/root/bind/ResourceMemberSet.h"
#include "plugins/root/resource/Resource.h"
#include "plugins/root/stylesheet/Stylesheet.h"

namespace Root {

namespace {

const TAV::BindingEntry kResourceEntries[] = {
    // clang-format off
    ROOT_RESOURCE_MEMBER_SET(Resource)
    ROOT_RESOURCE_MEMBER_SET(Stylesheet)
    // clang-format on
};

}  // namespace

std::span<const TAV::BindingEntry> ResourceBindingEntries() { return kResourceEntries; }

}  // namespace Root
