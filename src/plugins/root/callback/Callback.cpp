/*
 * Holds a call to make later: either an API function node with its object and a stream of fixed
 * arguments, or CallVoid or CallBool invoked directly on a native CCallback. The builders and
 * constructors fill in the target and record the engine current at that moment. Func_CallVoid and
 * Func_CallBool first ask Func_Valid whether the target still lives; CallOnOwner then points
 * TAV::gEngine at the recorded engine, makes the call and puts the previous engine back. Function
 * and object are referenced weakly, but a CCallback object is also held strongly.
 */
#include "model/callback/Callback.h"

#include <utility>

#include "base/Log.h"
#include "engine/API.h"
#include "engine/lua/Engine.h"
#include "model/api/APINode.h"
#include "model/registration/RootHandles.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/callback/CallbackBuilder.h"

namespace Root {

namespace {
// The node of a native callback object's operation (its cached handle).
const TAV::StrongPtr<APINode>& NativeCallNode(Callback::NativeCall call) {
  return call == Callback::NativeCall::CallBool ? g_function_Root_CCallback_CallBool
                                                : g_function_Root_CCallback_CallVoid;
}
}  // namespace

Callback CCallback::Func__Callback_CallVoid(const TAV::StrongPtr<CCallback>& This) {
  return BuildCallback<&CCallback::CallVoid>(g_function_Root_CCallback_CallVoid, This);
}
Callback CCallback::Func__Callback_CallVoidObject(const TAV::StrongPtr<CCallback>& This,
                                                  const TAV::StrongPtr<TAV::Abstract>& object) {
  return BuildCallback<&CCallback::CallVoidObject>(g_function_Root_CCallback_CallVoidObject, This, object);
}
Callback CCallback::Func__Callback_CallVoidString(const TAV::StrongPtr<CCallback>& This, const String& text) {
  return BuildCallback<&CCallback::CallVoidString>(g_function_Root_CCallback_CallVoidString, This, text);
}
Callback CCallback::Func__Callback_CallBool(const TAV::StrongPtr<CCallback>& This) {
  return BuildCallback<&CCallback::CallBool>(g_function_Root_CCallback_CallBool, This);
}

// Only a null function leaves the callback empty; the other checks log an error and still fill it
// in. While the system is running a node needs m_ScripterCaller or m_Script; in any other state
// m_Script does not count and m_ScripterCaller must be set.
Callback::Callback(const TAV::StrongPtr<APINode>& function, const StreamMemory& parameters,
                   const TAV::StrongPtr<TAV::Abstract>& thisObject) {
  if (!function) {
    TAV::Log(0, TAV::Level::Error, "Dead function provided.");
    return;
  }
  if (SystemInfo::Get_State() == Enum_SystemState::E_Running) {
    if (!function->m_ScripterCaller && !function->m_Script)
      TAV::Log(0, TAV::Level::Error, "Function callback provided with no way to call it: " + function->Func_GetURI());
  } else if (!function->m_ScripterCaller) {
    TAV::Log(0, TAV::Level::Error,
             "Function callback provided with no Caller function while in incorrect state: " + function->Func_GetURI());
  }
  if (function->Get_HasInstanceParameter() && !thisObject)
    TAV::Log(0, TAV::Level::Error, "This required for callback that requires instance.");
  m_Function = function;
  m_Parameters = parameters;
  m_This = thisObject;
  // An ordinary object may die before the call, since m_This does not keep it; a CCallback lives
  // as long as this callback does.
  if (dynamic_cast<CCallback*>(thisObject.Ptr())) m_ThisStrong = thisObject;
  mThisAddress = thisObject.Ptr();
  SetOwnerEngine();
  m_TickCallInterval = function->m_TickCallInterval;
  m_DebugHadThis = static_cast<bool>(thisObject);
  m_DebugFunctionPath = function->Func_GetURI();
}

Callback::Callback(const TAV::StrongPtr<CCallback>& native, NativeCall call)
    : m_This(native), m_ThisStrong(native), mThisAddress(native.Ptr()), mNativeCall(call) {
  // A native call runs without its node, so m_Function may stay empty here; Func_Valid tests
  // m_ThisStrong instead.
  if (TAV::gAPI) m_Function = NativeCallNode(call);
  SetOwnerEngine();
  m_DebugHadThis = static_cast<bool>(native);
  m_DebugFunctionPath = HandleName(NativeCallNode(call));
}

void Callback::SetOwnerEngine() {
  mOwnerEngine = TAV::gEngine;
  if (mOwnerEngine) mOwnerEngineLifetime = mOwnerEngine->Lifetime();
}

TAV::Engine* Callback::OwnerEngine() const {
  if (!mOwnerEngine) return nullptr;
  // Once the lifetime token has expired the raw pointer must not be used, so the current engine
  // stands in for the recorded one.
  return mOwnerEngineLifetime.expired() ? TAV::gEngine : mOwnerEngine;
}

TAV::StrongPtr<APINode> Callback::Get_Function() {
  // A node that has gone is looked up again by the URI that Set_Function kept; without a URI the
  // result is null.
  if (m_Function.expired() && !mFunctionURI.empty()) m_Function = APINode::Func_FindURI(mFunctionURI, {}, {});
  return m_Function.lock();
}

void Callback::Set_Function(const TAV::WeakPtr<APINode>& function) {
  m_Function = function;
  TAV::StrongPtr<APINode> node = function.lock();
  mFunctionURI = node ? node->Func_GetURI() : String();
}

bool Callback::HasFunction() { return mNativeCall != NativeCall::None || Get_Function(); }

bool Callback::Func_Valid() const {
  bool callable = mNativeCall != NativeCall::None ? static_cast<bool>(m_ThisStrong) : !m_Function.expired();
  // m_DebugHadThis separates a callback made without an object, valid by its function alone, from
  // one whose object has died.
  return callable && (!m_DebugHadThis || !m_This.expired());
}

// Runs the call with the owning host current, restoring the host after.
bool Callback::CallOnOwner(bool answer) {
  TAV::Engine* saved = TAV::gEngine;
  if (mOwnerEngine) TAV::gEngine = OwnerEngine();
  bool result = false;
  if (mNativeCall != NativeCall::None) {
    auto* native = static_cast<CCallback*>(m_ThisStrong.Ptr());
    if (answer)
      result = native->CallBool();
    else
      native->CallVoid();
  } else {
    TAV::StrongPtr<APINode> function = m_Function.lock();
    // Rewinds the stored arguments so that a repeated call reads them from the start again.
    m_Parameters.Set_Seek(0);
    if (answer)
      result = function->Func_CallBool(m_Parameters, m_This.lock());
    else
      function->Func_Call(m_Parameters, m_This.lock());
  }
  TAV::gEngine = saved;
  return result;
}

void Callback::Func_CallVoid() {
  if (!Func_Valid()) {
    TAV::Log(0, SystemInfo::LaunchModeLevel(TAV::Level::Warning), "Lost callback function: " + m_DebugFunctionPath);
    return;
  }
  CallOnOwner(false);
}

bool Callback::Func_CallBool() {
  if (!Func_Valid()) {
    TAV::Log(0, TAV::Level::Error, "Lost callback function: " + m_DebugFunctionPath);
    return false;
  }
  return CallOnOwner(true);
}

void Callback::Func_CallVoidObject(const TAV::StrongPtr<TAV::Abstract>& object) {
  // The object replaces whatever arguments were stored, and stays in the stream for later calls.
  m_Parameters.Func_Clear();
  m_Parameters.Func_WritePointer(object);
  Func_CallVoid();
}

}  // namespace Root
