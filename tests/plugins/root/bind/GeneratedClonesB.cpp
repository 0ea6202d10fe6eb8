// The clone checks of the cloned classes' second half (GeneratedClones.h).
#include "GeneratedClones.h"

namespace tavtest {

#define TAVTEST_CLONE_PROBLEM(K) template std::string CloneProblem<Root::K>();
CLONED_CLASSES_B(TAVTEST_CLONE_PROBLEM)
#undef TAVTEST_CLONE_PROBLEM

}  // namespace tavtest
