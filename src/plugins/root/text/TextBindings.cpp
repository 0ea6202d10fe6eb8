// The binding entries of Root.Text: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/map/MapStringVariant.h"
#include "plugins/root/text/Text.h"

namespace Root {

ROOT_BINDING_SOURCE(Text, TAV_BINDING_ENTRIES(Text, "Root.Text", ROOT_TEXT_MEMBERS))

}  // namespace Root
