#pragma once
// Work for later frames through the wait-callback list that the per-frame
// step runs: TAV::Defer queues a native action for the next frame (the
// script host resumes paused scripts with it), TAV::WaitUntil runs an action
// once a condition holds.
#include <functional>

#include "base/Types.h"
#include "plugins/root/callback/Callback.h"
#include "plugins/root/callback/WaitCallback.h"

namespace TAV {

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

// Appends a copy to the wait-callback list.
void AddWaitCallback(const Root::WaitCallback& callback);
// The entry n places from the back of the list (0: the last one added).
Root::WaitCallback& GetWaitCallbackFromBack(int n);
// Queues the action to run at the next frame; `file` and `line` name where
// it was asked for (for a script resume, the function and the paused line),
// `info` describes it.
void Defer(const String& file, int line, const String& info, std::function<void()> action);
// Runs the action now when the condition holds already; otherwise queues it
// to run in the first frame in which the condition answers true. Both must
// be callable: an empty one is reported and nothing is queued.
void WaitUntil(const String& file, int line, std::function<bool()> condition, std::function<void()> action);

}  // namespace TAV
