#pragma once
// Root.ScriptEvaluation: the handle through which a script observes another
// script run: its return value, and a way to stop it. Copies of a handle
// share the context they observe; the last one to go deletes it.
#include <memory>

#include "base/Abstract.h"
#include "base/Variant.h"

namespace TAV {
class ScriptContext;
}

namespace Root {

#define ROOT_SCRIPT_EVALUATION_MEMBERS(X, C)                              \
  X(C, PROPERTY, Return, getter)                                          \
  X(C, BIND, Terminate, TAV::Function<&ScriptEvaluation::Func_Terminate>) \
  X(C, BIND, _Clone, TAV::Clone<ScriptEvaluation>)                        \
  X(C, BIND, _New, TAV::Constructor<&ScriptEvaluation::Func__New>)

class ScriptEvaluation : public TAV::ApiObject<ScriptEvaluation> {
 public:
  // Marks the context and each nested child context terminated, stopping
  // at the first one already terminated.
  void Func_Terminate();
  // A copy of the context's return value; empty without a context.
  Variant Get_Return() const;
  // Takes ownership of the context.
  void SetContext(TAV::ScriptContext* context);
  TAV::ScriptContext* GetContext() const { return mContext.get(); }

  bool operator==(const ScriptEvaluation& other) const { return mContext == other.mContext && Equality(other); }

  std::shared_ptr<TAV::ScriptContext> mContext;
};

}  // namespace Root
