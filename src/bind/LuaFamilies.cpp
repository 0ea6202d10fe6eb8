// The parts of the binding families that need the Root classes: the report
// of a native call without its object, and the callbacks that callback
// makers hand to scripts.
#include "bind/LuaFamilies.h"

#include "plugins/root/api/APINode.h"
#include "plugins/root/callback/Callback.h"
#include "plugins/root/stream/StreamMemory.h"

namespace TAV {

void LogMissingThis(const StrongPtr<Root::APINode>& type) {
  Log(0, Level::Error, "Unexpected null pointer of type: " + (type ? type->Func_GetURI() : String("void")));
}

void LuaPushCallback(lua_State* state, const StrongPtr<Abstract>& self, CallbackParameterWriter write, void* context) {
  Root::StreamMemory parameters;
  write(parameters, context);
  StrongPtr<Root::APINode> method =
      gLuaCalledNode ? StaticCast<Root::APINode>(gLuaCalledNode->GetThisStrong()) : StrongPtr<Root::APINode>();
  auto* callback = new Root::Callback(method, parameters, self);
  LuaPushNewCPtr(state, callback, Root::Callback::sType.lock());
}

}  // namespace TAV
