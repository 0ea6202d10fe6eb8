// The binding entries of Root.Text: its member table.
#include "bind/LuaFamilies.h"
#include "model/api/APINode.h"
#include "model/map/MapStringVariant.h"
#include "model/text/Text.h"
#include "plugins/root/bind/ClassBindings.h"

namespace Root {

ROOT_BINDING_SOURCE(Text, TAV_BINDING_ENTRIES(Text, "Root.Text", ROOT_TEXT_MEMBERS))

}  // namespace Root
