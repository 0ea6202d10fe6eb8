#include "kit/Iterations.h"

#include <cstdio>
#include <cstdlib>

namespace tavtest {
namespace {

// A value that is not a whole number of at least 1 leaves the counts as they
// are, and says so once, so a mistyped scale is not mistaken for a deep run.
int Scale() {
  const char* text = std::getenv("TAV_TEST_ITERATIONS_SCALE");
  if (!text || !*text) return 1;
  char* end = nullptr;
  long scale = std::strtol(text, &end, 10);
  if (*end || scale < 1 || scale > 10000) {
    std::fprintf(stderr, "TAV_TEST_ITERATIONS_SCALE=%s is not a whole number from 1 to 10000; using 1\n", text);
    return 1;
  }
  return static_cast<int>(scale);
}

}  // namespace

int Iterations(int count) {
  static const int scale = Scale();
  return count * scale;
}

}  // namespace tavtest
