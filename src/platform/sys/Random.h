#pragma once
// Random bytes from the operating system, for secrets (keys) that no one
// may predict from earlier output.
#include <cstddef>

namespace platform::sys {

// Fills the buffer from the kernel's random source (getrandom), waiting
// until it is seeded; false when the kernel gives no bytes.
bool RandomBytes(void* buffer, size_t size);

}  // namespace platform::sys
