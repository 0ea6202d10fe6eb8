// The binding entries of Root.Timer and Root.Tween: their member tables.
#include "bind/LuaFamilies.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/timer/Timer.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(Timer,
    TAV_BINDING_ENTRIES(Timer, "Root.Timer", ROOT_TIMER_MEMBERS)
    TAV_BINDING_ENTRIES(Tween, "Root.Tween", ROOT_TWEEN_MEMBERS))
// clang-format on

}  // namespace Root
