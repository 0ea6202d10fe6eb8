#pragma once
// Iteration counts of random and other long-running tests. The count a test
// passes is sized to take a few seconds in the sanitizer build on a two-core
// machine; TAV_TEST_ITERATIONS_SCALE=<whole number> multiplies every such
// count for a deeper run outside CI.

namespace tavtest {

int Iterations(int count);

}  // namespace tavtest
