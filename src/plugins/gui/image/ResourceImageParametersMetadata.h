#pragma once
// GUI.ResourceImageParametersMetadata: the tag in a derived image's resource
// metadata, the image parameters it was made from, by which the image format
// finds a derived image again instead of computing it anew.
#include "base/Abstract.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"

namespace GUI {

// Parameters starts as the identity record (no blending image, the whole
// image, opaque white, scale 1) and is stored as a structure, left out where
// it equals that record; equality takes all six of its members, the cached
// blending format too.
#define GUI_RESOURCE_IMAGE_PARAMETERS_METADATA_MEMBERS(X, C)                         \
  X(C, FIELD, Parameters, Root::ImageParameters, , kept, field)                      \
  X(C, BIND, _New, TAV::Constructor<&ResourceImageParametersMetadata::Func__New>)    \
  X(C, BIND, _Clone, TAV::Clone<ResourceImageParametersMetadata>)

class ResourceImageParametersMetadata : public TAV::ApiObject<ResourceImageParametersMetadata> {
 public:
  TAV_DECLARE_MEMBERS(GUI_RESOURCE_IMAGE_PARAMETERS_METADATA_MEMBERS)
  TAV_OBJECT_SCHEME(ResourceImageParametersMetadata, TAV::Abstract, GUI_RESOURCE_IMAGE_PARAMETERS_METADATA_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
};

}  // namespace GUI
