// The binding entries of Root.Script, the script graph's classes and
// Root.ScriptEvaluation: their member tables.
#include "bind/LuaFamilies.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"
#include "model/script/Script.h"
#include "model/script/ScriptNode.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/script/ScriptEvaluation.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(Script,
    TAV_BINDING_ENTRIES(Script, "Root.Script", ROOT_SCRIPT_MEMBERS)
    TAV_BINDING_ENTRIES(ScriptNode, "Root.ScriptNode", ROOT_SCRIPT_NODE_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(ScriptNode, "Root.ScriptNode", ROOT_SCRIPT_NODE_MEMBERS)
    TAV_BINDING_ENTRIES(ScriptNodeEntry, "Root.ScriptNodeEntry", ROOT_SCRIPT_NODE_ENTRY_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(ScriptNodeEntry, "Root.ScriptNodeEntry", ROOT_SCRIPT_NODE_ENTRY_MEMBERS)
    TAV_BINDING_ENTRIES(ScriptConnection, "Root.ScriptConnection", ROOT_SCRIPT_CONNECTION_MEMBERS)
    TAV_BINDING_ENTRIES(ScriptNodeProxy, "Root.ScriptNodeProxy", ROOT_SCRIPT_NODE_PROXY_MEMBERS)
    TAV_BINDING_ENTRIES(ScriptEvaluation, "Root.ScriptEvaluation", ROOT_SCRIPT_EVALUATION_MEMBERS))
// clang-format on

}  // namespace Root
