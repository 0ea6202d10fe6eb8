/*
 * Turns function objects into native callbacks and appends them to the shared list in SystemInfo.
 * Both queuing functions refuse empty function objects first, then wrap, append, and finally stamp
 * the caller's place on the new entry. That last step finds the entry by its position at the back,
 * so nothing may be appended in between.
 */
#include "engine/lua/Defer.h"

#include "base/Log.h"
#include "model/callback/Callback.h"
#include "model/callback/WaitCallback.h"
#include "model/system/SystemInfo.h"

namespace TAV {

namespace {
using NativeCall = Root::Callback::NativeCall;

// A native callback that runs a function object on CallVoid.
class FunctionAction : public Root::CCallback {
 public:
  explicit FunctionAction(std::function<void()> action) : mAction(std::move(action)) {}
  void CallVoid() override { mAction(); }

  std::function<void()> mAction;
};

// A native callback that answers a function object's test on CallBool (and
// runs it, ignoring the answer, on CallVoid).
class FunctionCondition : public Root::CCallback {
 public:
  explicit FunctionCondition(std::function<bool()> condition) : mCondition(std::move(condition)) {}
  void CallVoid() override { mCondition(); }
  bool CallBool() override { return mCondition(); }

  std::function<bool()> mCondition;
};

// Must directly follow AddWaitCallback, or another entry gets the place. The returned reference
// points into the list, so use it at once.
Root::WaitCallback& Located(const String& file, int line) {
  Root::WaitCallback& added = GetWaitCallbackFromBack(0);
  added.m_ResetFile = file;
  added.m_ResetLine = line;
  return added;
}
}  // namespace

void AddWaitCallback(const Root::WaitCallback& callback) { Root::SystemInfo::s_WaitCallbacks.push_back(callback); }

Root::WaitCallback& GetWaitCallbackFromBack(int n) {
  Array<Root::WaitCallback>& callbacks = Root::SystemInfo::s_WaitCallbacks;
  // Counts from the back: with three entries, n = 0 gives index 2 and n = 2 gives index 0. n must
  // be below the size.
  return callbacks.at(callbacks.size() - 1 - n);
}

void Defer(const String& file, int line, const String& info, std::function<void()> action) {
  if (!action) {
    Log(0, Level::Error, "Deferred action is empty: " + file + ":" + std::to_string(line));
    return;
  }
  StrongPtr<Root::CCallback> native = NewPtr<FunctionAction>(std::move(action));
  AddWaitCallback(Root::WaitCallback(Root::Callback(native, NativeCall::CallVoid)));
  Located(file, line).m_Info = info;
}

void WaitUntil(const String& file, int line, std::function<bool()> condition, std::function<void()> action) {
  if (!condition || !action) {
    Log(0, Level::Error, "Wait condition or action is empty: " + file + ":" + std::to_string(line));
    return;
  }
  // An action whose condition holds already runs inside this call, before the caller continues,
  // and leaves no entry.
  if (condition()) {
    action();
    return;
  }
  // Moved only after the test above, since a moved-from function object can't be relied on to be
  // callable.
  StrongPtr<Root::CCallback> test = NewPtr<FunctionCondition>(std::move(condition));
  StrongPtr<Root::CCallback> run = NewPtr<FunctionAction>(std::move(action));
  AddWaitCallback(
      Root::WaitCallback(Root::Callback(run, NativeCall::CallVoid), Root::Callback(test, NativeCall::CallBool)));
  Located(file, line);
}

}  // namespace TAV
