/*
 * Returns the two folder paths that the build supplies as macros.
 */
#include "kit/Paths.h"

namespace tavtest {
const char* ApiDir() { return TAV_API_DIR_PATH; }
const char* TestsDir() { return TAV_TESTS_DIR_PATH; }
}  // namespace tavtest
