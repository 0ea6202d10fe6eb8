// The binding entries of Root.Time: its member table.
#include "bind/LuaFamilies.h"
#include "model/api/APINode.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/value/Time.h"

namespace Root {

ROOT_BINDING_SOURCE(Time, TAV_BINDING_ENTRIES(Time, "Root.Time", ROOT_TIME_MEMBERS))

}  // namespace Root
