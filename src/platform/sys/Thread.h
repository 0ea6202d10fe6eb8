#pragma once
// Work that needs a deeper stack than the calling thread may have left.
#include <cstddef>
#include <functional>

namespace platform::sys {

// Runs work on a new thread with a stack of stackBytes and waits for it to
// end. False when no such thread could be started (work did not run).
bool RunWithStack(size_t stackBytes, const std::function<void()>& work);

}  // namespace platform::sys
