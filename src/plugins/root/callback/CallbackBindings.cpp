// The binding entries of Root.Callback, Root.CCallback and
// Root.WaitCallback: their member tables.
#include "bind/LuaFamilies.h"
#include "model/api/APINode.h"
#include "model/callback/Callback.h"
#include "model/callback/WaitCallback.h"
#include "plugins/root/bind/ClassBindings.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(Callback,
    TAV_BINDING_ENTRIES(Callback, "Root.Callback", ROOT_CALLBACK_MEMBERS)
    TAV_BINDING_ENTRIES(CCallback, "Root.CCallback", ROOT_CCALLBACK_MEMBERS)
    TAV_BINDING_ENTRIES(WaitCallback, "Root.WaitCallback", ROOT_WAIT_CALLBACK_MEMBERS))
// clang-format on

}  // namespace Root
