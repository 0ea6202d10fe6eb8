#pragma once
// Root.Image: an image resource. So far the object an API node holds as its
// icon and the resource that image paths give; loading and drawing come with
// the resources.
#include "base/Abstract.h"
#include "plugins/root/resource/Resource.h"

namespace Root {

class Image : public TAV::ApiObject<Image, Resource> {};

}  // namespace Root
