#pragma once
// Root.Image: an image resource. So far only the object an API node holds
// as its icon; loading and drawing come with the resources.
#include "base/Abstract.h"

namespace Root {

class Image : public TAV::ApiObject<Image> {};

}  // namespace Root
