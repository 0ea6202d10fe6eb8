/*
 * Fills the record of a deferred call with its action and either a condition or a delay. Each
 * constructor that takes callbacks passes them through NativeOf and keeps a strong, typed pointer
 * to a native callback object, or null for any other target.
 */
#include "model/callback/WaitCallback.h"

#include "base/SerialMembers.h"
#include "model/api/APINode.h"

namespace Root {

TAV::StrongPtr<CCallback> WaitCallback::NativeOf(const Callback& callback) {
  TAV::StrongPtr<TAV::Abstract> object = callback.m_This.lock();
  if (!object || !dynamic_cast<CCallback*>(object.Ptr())) return nullptr;
  TAV::StrongPtr<APINode> native = CCallback::sType.lock();
  TAV::StrongPtr<APINode> type = object->GetType(false).lock();
  // The API type is checked as well as the C++ class, but only when both type nodes exist;
  // otherwise the dynamic_cast alone decides.
  if (native && type && !(type == native || type->Func_IsA(native))) return nullptr;
  return TAV::StaticCast<CCallback>(object);
}

void WaitCallback::Constructor() {
  m_Delay = 0;
  m_ResetLine = 0;
  m_ResetReference.reset();
  mActionCCallback = nullptr;
  mConditionCCallback = nullptr;
}

void WaitCallback::Constructor(const Callback& action) {
  m_Action = action;
  mActionCCallback = NativeOf(m_Action);
  m_Delay = 0;
}

void WaitCallback::Constructor(const Callback& action, const Callback& condition) {
  Constructor(action);
  m_Condition = condition;
  mConditionCCallback = NativeOf(m_Condition);
  m_Delay = 0;
}

void WaitCallback::Constructor(const Callback& action, double delay) {
  Constructor(action);
  m_Delay = delay;
}

TAV_DEFINE_SERIALIZE_FIELDS(WaitCallback, ROOT_WAIT_CALLBACK_MEMBERS)

}  // namespace Root
