#pragma once
// Work for later frames through the wait-callback list that the per-frame
// step runs: TAV::Defer queues a native action for the next frame (the
// script host resumes paused scripts with it), TAV::WaitUntil runs an action
// once a condition holds.
#include <functional>

#include "base/Types.h"

namespace Root {
class WaitCallback;
}

namespace TAV {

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
