#pragma once
// Root.WaitCallback: one deferred call: an action, and a condition that must
// answer true first (an empty one always does) or a delay, with the source
// location that identifies it. When the action or the condition calls a
// native callback object, the record keeps that object alive.
#include "base/Pointers.h"
#include "base/Types.h"
#include "plugins/root/callback/Callback.h"

namespace Root {

class WaitCallback {
 public:
  WaitCallback() = default;
  explicit WaitCallback(const Callback& action) { SetAction(action); }
  WaitCallback(const Callback& action, const Callback& condition) {
    SetAction(action);
    m_Condition = condition;
    mConditionCCallback = NativeOf(condition);
  }

  Callback m_Action;
  Callback m_Condition;
  double m_Delay = 0;
  String m_Info;
  String m_ResetFile;
  int m_ResetLine = 0;
  TAV::WeakPtr<TAV::Abstract> m_ResetReference;
  TAV::StrongPtr<CCallback> mActionCCallback;
  TAV::StrongPtr<CCallback> mConditionCCallback;

 private:
  void SetAction(const Callback& action) {
    m_Action = action;
    mActionCCallback = NativeOf(action);
  }
  static TAV::StrongPtr<CCallback> NativeOf(const Callback& callback) {
    TAV::StrongPtr<TAV::Abstract> object = callback.m_This.lock();
    return dynamic_cast<CCallback*>(object.Ptr()) ? TAV::StaticCast<CCallback>(object) : nullptr;
  }
};

}  // namespace Root
