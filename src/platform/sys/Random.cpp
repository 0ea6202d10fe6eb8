/*
 * Repeats getrandom until the whole buffer is filled, because one call may return fewer bytes than
 * asked for.
 */
#include "platform/sys/Random.h"

#include <sys/random.h>

#include <cerrno>

namespace platform::sys {

bool RandomBytes(void* buffer, size_t size) {
  auto* out = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const ssize_t got = getrandom(out, size, 0);
    if (got < 0) {
      // A signal may interrupt the call before any byte arrives; that is retried, not reported.
      if (errno == EINTR) continue;
      return false;
    }
    out += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace platform::sys
