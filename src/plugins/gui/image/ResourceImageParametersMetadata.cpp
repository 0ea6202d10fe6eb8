/*
 * Defines the metadata class's object scheme from the member table in its header.
 */
#include "plugins/gui/image/ResourceImageParametersMetadata.h"

#include "base/SerialMembers.h"

namespace GUI {

TAV_DEFINE_OBJECT_SCHEME(ResourceImageParametersMetadata, TAV::Abstract, GUI_RESOURCE_IMAGE_PARAMETERS_METADATA_MEMBERS)

}  // namespace GUI
