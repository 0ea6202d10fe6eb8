#pragma once
// Every benchmark allocates as tav does: the allocator settings tav's start
// takes first (platform::sys::PreferLargeHeapPages: the heap grows in large
// steps of large pages, blocks below 32 MiB come from the heap, up to
// 64 MiB freed at its top is kept) are taken here before main, so that a
// figure is what a live process gets, never a setting of the benchmark's
// own.
#include "platform/sys/Process.h"

namespace tavbench {

inline const bool kAllocatesAsTav = [] {
  platform::sys::PreferLargeHeapPages();
  return true;
}();

}  // namespace tavbench
