#pragma once
// Work for later frames through the wait-callback list that the per-frame
// step runs. So far what the script host needs to resume a paused script:
// TAV::Defer queues a native action for the next frame.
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

// Appends a copy to the wait-callback list.
void AddWaitCallback(const Root::WaitCallback& callback);
// The entry n places from the back of the list (0: the last one added).
Root::WaitCallback& GetWaitCallbackFromBack(int n);
// Queues the action to run at the next frame; `file` and `line` name where
// it was asked for (for a script resume, the function and the paused line),
// `info` describes it.
void Defer(const String& file, int line, const String& info, std::function<void()> action);

}  // namespace TAV
