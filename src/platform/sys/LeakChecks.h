#pragma once
// The sanitised build's leak check passes over blocks that system libraries
// keep for the life of the process (LeakChecks.cpp lists them). The sources
// that use those libraries call this, which does nothing: the call links the
// list into every program that uses them.
namespace platform::sys {

void UseLeakSuppressions();

}  // namespace platform::sys
