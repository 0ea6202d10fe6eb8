#pragma once
// Root.CCallback: a callback implemented in native code, whose virtual
// operations native subclasses override. Root.Callback: a call of an API
// function on an object with an argument list, to be made later (ticks, wait
// callbacks, log callbacks, timers). The function and the object are held
// weakly, so a callback never keeps them alive, except that a native
// callback object is held strongly; a callback can tell whether it can
// still be called.
#include <memory>

#include "base/Abstract.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "base/Types.h"
#include "model/MemberTable.h"
#include "model/TypeRules.h"
#include "model/stream/StreamMemory.h"

namespace TAV {
class Engine;
}

namespace Root {

class APINode;
class Callback;

// The operations as nodes: each called by its native invoker (the callbacks
// of the operations are calls of these nodes). A script that calls one gets
// its callback maker instead, stored over the method: a callback of the
// operation on the object, its argument fixed.
#define ROOT_CCALLBACK_MEMBERS(X, C)                                                   \
  X(C, BIND, _New, TAV::Constructor<&CCallback::Func__New>)                            \
  X(C, BIND, CallVoid, TAV::Invoked<&CCallback::CallVoid>)                             \
  X(C, BIND, CallVoidObject, TAV::Invoked<&CCallback::CallVoidObject>)                 \
  X(C, BIND, CallVoidString, TAV::Invoked<&CCallback::CallVoidString>)                 \
  X(C, BIND, CallBool, TAV::Invoked<&CCallback::CallBool>)                             \
  X(C, BIND, _Callback_CallVoid, TAV::CallbackMaker<&CCallback::CallVoid>)             \
  X(C, BIND, _Callback_CallVoidObject, TAV::CallbackMaker<&CCallback::CallVoidObject>) \
  X(C, BIND, _Callback_CallVoidString, TAV::CallbackMaker<&CCallback::CallVoidString>) \
  X(C, BIND, _Callback_CallBool, TAV::CallbackMaker<&CCallback::CallBool>)             \
  X(C, BIND, _Clone, TAV::Clone<CCallback>)

// The stored members (running state: compared, never stored), the calls of
// a callback and whether it can be made, and the constructors. An expired
// function is looked up again by its URI when a script reads it.
// clang-format off
#define ROOT_CALLBACK_MEMBERS(X, C)                                                                             \
  X(C, FIELD, Function, TAV::WeakPtr<APINode>, , state, none)                                                  \
  X(C, BIND, Function, (TAV::DescribedAs<&Callback::Get_Function, &Callback::Set_Function, TAV::WeakPtr<APINode>>)) \
  X(C, FIELD, Parameters, StreamMemory, , state, field)                                                        \
  X(C, FIELD, This, TAV::WeakPtr<TAV::Abstract>, , state, field)                                               \
  X(C, FIELD, ThisStrong, TAV::StrongPtr<TAV::Abstract>, , state, field)                                       \
  X(C, FIELD, TickCallTime, float, 0, state, field)                                                            \
  X(C, FIELD, TickCallInterval, float, 0.015f, state, field)                                                   \
  X(C, FIELD, DebugHadThis, bool, false, state, field)                                                         \
  X(C, FIELD, DebugFunctionPath, String, , state, field)                                                       \
  X(C, BIND, CallVoid, TAV::Function<&Callback::Func_CallVoid>)                                                \
  X(C, BIND, CallVoidObject, TAV::Function<&Callback::Func_CallVoidObject>)                                    \
  X(C, BIND, CallBool, TAV::Function<&Callback::Func_CallBool>)                                                \
  X(C, BIND, Valid, TAV::Getter<&Callback::Func_Valid>)                                                        \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<Callback>>)                                       \
  X(C, BIND, _New2, TAV::Constructor<Callback::Func__New2>)
// clang-format on

class CCallback : public TAV::ApiObject<CCallback> {
 public:
  // The base operations do nothing; CallBool answers false.
  virtual void CallVoid() {}
  virtual void CallVoidObject(TAV::StrongPtr<TAV::Abstract> object) {}
  virtual void CallVoidString(const String& text) {}
  virtual bool CallBool() { return false; }

  // Callbacks of the operations' nodes on the object, their arguments fixed.
  static Callback Func__Callback_CallVoid(const TAV::StrongPtr<CCallback>& This);
  static Callback Func__Callback_CallVoidObject(const TAV::StrongPtr<CCallback>& This,
                                                const TAV::StrongPtr<TAV::Abstract>& object);
  static Callback Func__Callback_CallVoidString(const TAV::StrongPtr<CCallback>& This, const String& text);
  static Callback Func__Callback_CallBool(const TAV::StrongPtr<CCallback>& This);
};

class Callback : public TAV::RecordType<Callback> {
 public:
  // Which operation of a native callback object a callback calls.
  enum class NativeCall : int32_t { None, CallVoid, CallBool };

  Callback() = default;
  // A call of `function` on `thisObject` with a copy of `parameters`. A null
  // node logs "Dead function provided." and leaves the callback empty;
  // nodes that cannot be called in the current state are reported, and the
  // callback is made all the same.
  Callback(const TAV::StrongPtr<APINode>& function, const StreamMemory& parameters,
           const TAV::StrongPtr<TAV::Abstract>& thisObject);
  static constexpr auto Func__New2 = &TAV::NewWith<Callback, const TAV::StrongPtr<APINode>&, const StreamMemory&,
                                                   const TAV::StrongPtr<TAV::Abstract>&>;
  // The CallVoid or CallBool operation of a native callback object, which
  // the callback keeps alive. Bound to the node "Root.CCallback.CallVoid" or
  // "...CallBool" when the registry holds it; the operation is called
  // directly, so native waits work before the API is loaded.
  Callback(const TAV::StrongPtr<CCallback>& native, NativeCall call);

  // The function node; an expired one is looked up again by the URI last
  // set through Set_Function.
  TAV::StrongPtr<APINode> Get_Function();
  void Set_Function(const TAV::WeakPtr<APINode>& function);
  // True when there is something to call: a live function node or a
  // native operation.
  bool HasFunction();

  // The function (or native operation) is there and, when an object was
  // given, the object lives.
  bool Func_Valid() const;
  // Calls the function with the rewound parameters on the owning script
  // host. An invalid callback calls nothing and logs "Lost callback
  // function: " (Warning in the Client and Process modes, else Verbose).
  void Func_CallVoid();
  // As Func_CallVoid, giving the function's answer; an invalid callback
  // logs "Lost callback function: " at Error and answers false.
  bool Func_CallBool();
  // Replaces the parameters by the one object, then Func_CallVoid.
  void Func_CallVoidObject(const TAV::StrongPtr<TAV::Abstract>& object);

  // The script host the callback runs on: the one current when it was made,
  // or, once that host is gone (a temporary one), the current host.
  TAV::Engine* OwnerEngine() const;

  // The fields, and beside them the object's address, the owning host and
  // the native operation (not the kept function URI).
  bool operator==(const Callback& other) const {
    return TAV_FIELDS_EQUAL(ROOT_CALLBACK_MEMBERS) && mThisAddress == other.mThisAddress &&
           mOwnerEngine == other.mOwnerEngine && mNativeCall == other.mNativeCall;
  }
  bool operator!=(const Callback& other) const { return !(*this == other); }

  // ThisStrong is set when This is a native callback object.
  TAV_DECLARE_MEMBERS(ROOT_CALLBACK_MEMBERS)
  String mFunctionURI;
  // Identifies the object for unregistering even while it is destroyed.
  const void* mThisAddress = nullptr;
  TAV::Engine* mOwnerEngine = nullptr;
  std::weak_ptr<const int> mOwnerEngineLifetime;
  NativeCall mNativeCall = NativeCall::None;

 private:
  void SetOwnerEngine();
  bool CallOnOwner(bool answer);
};

}  // namespace Root
