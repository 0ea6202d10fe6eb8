// The clone checks of the cloned classes' first half (GeneratedClones.h).
#include "GeneratedClones.h"

namespace tavtest {

#define TAVTEST_CLONE_PROBLEM(K) template std::string CloneProblem<Root::K>();
CLONED_CLASSES_A(TAVTEST_CLONE_PROBLEM)
#undef TAVTEST_CLONE_PROBLEM

}  // namespace tavtest
