// The labels of the branching script-node kinds, exactly as scripts see them.
#include <gtest/gtest.h>

#include <functional>

#include "model/script/Branches.h"

namespace {

// Each case holds a function rather than its result, so the labels are built inside the test,
// where a failure is reported under the name of the case.
const struct {
  const char* name;
  std::function<TAV::StringArray()> labels;
  TAV::StringArray expected;
} kCases[] = {
    {"difference",
     [] { return Root::Func__Branches_BranchDifference("x", "y", "0.5"); },
     {"x and y are within 0.5 of eachother", "x and y are not within 0.5 of eachother"}},
    {"range of empty texts",
     [] { return Root::Func__Branches_BranchRange("", "", ""); },
     {" is less than ", " is within the range of  and ", " is greater than "}},
    {"range",
     [] { return Root::Func__Branches_BranchRange("v", "1", "9"); },
     {"v is less than 1", "v is within the range of 1 and 9", "v is greater than 9"}},
    {"switch",
     [] {
       // Each value gives one label in the given order, and the label for no match comes last: two
       // values make three labels, and no values leave just that one.
       return Root::Func__Branches_BranchSwitch("k", {"1", "2"});
     },
     {"k = 1", "k = 2", "k does not match any value"}},
    {"switch without values",
     [] { return Root::Func__Branches_BranchSwitch("k", {}); },
     {"k does not match any value"}},
    {"texts stay as given",
     [] { return Root::Func__Branches_BranchSwitch(" k ", {"'a'"}); },
     {" k  = 'a'", " k  does not match any value"}},
    {"once", [] { return Root::Func__Branches_BranchOnce(); }, {}},
    {"times", [] { return Root::Func__Branches_BranchTimes("3"); }, {}},
    {"times of nothing", [] { return Root::Func__Branches_BranchTimes(""); }, {}},
};

TEST(BranchLabels, AreTheArgumentTextsJoinedInBranchOrder) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TAV::StringArray labels = c.labels();
    // Stops before the loop if the counts differ, so the indexing stays in range for both arrays.
    // For the cases that expect no labels this is the whole check, as the loop then runs zero
    // times.
    ASSERT_EQ(labels.size(), c.expected.size());
    for (int i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i], c.expected[i]);
  }
}

}  // namespace
