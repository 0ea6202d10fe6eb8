/*
 * Reaches through a shared context pointer to stop a script run or read its result.
 */
#include "plugins/root/script/ScriptEvaluation.h"

#include "engine/lua/ScriptContext.h"

namespace Root {

void ScriptEvaluation::Func_Terminate() {
  // Children below an already terminated context are not visited.
  for (TAV::ScriptContext* context = mContext.get(); context && !context->mTerminated; context = context->mChildContext)
    context->mTerminated = true;
}

Variant ScriptEvaluation::Get_Return() const { return mContext ? mContext->mReturn : Variant(); }

void ScriptEvaluation::SetContext(TAV::ScriptContext* context) { mContext.reset(context); }

}  // namespace Root
