/*
 * Runs a callable on a joinable thread with a chosen stack size, blocking the caller until it
 * returns.
 */
#include "platform/sys/Thread.h"

#include <pthread.h>

namespace platform::sys {

namespace {

void* RunWork(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

bool RunWithStack(size_t stackBytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_t thread;
  // The thread gets only the address of work, so the join below must come before returning. A size
  // under the system's minimum fails here and starts nothing.
  bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                 pthread_create(&thread, &attributes, RunWork, const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attributes);
  if (started) pthread_join(thread, nullptr);
  return started;
}

}  // namespace platform::sys
