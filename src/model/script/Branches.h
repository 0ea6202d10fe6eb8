#pragma once
// The labels of the output branches of the branching script-node kinds, one
// text per branch in branch order, built from the texts of the arguments a
// script gives the node. The texts are joined as they are: no quoting,
// trimming or number formatting.
#include "base/Array.h"
#include "base/Types.h"

namespace Root {

// "A and B are within D of eachother", "A and B are not within D of eachother".
TAV::StringArray Func__Branches_BranchDifference(const String& a, const String& b, const String& difference);
// "V is less than L", "V is within the range of L and H", "V is greater than H".
TAV::StringArray Func__Branches_BranchRange(const String& value, const String& low, const String& high);
// "N = v" for each value in order, then "N does not match any value".
TAV::StringArray Func__Branches_BranchSwitch(const String& name, const TAV::StringArray& values);
// These branches carry no generated labels.
TAV::StringArray Func__Branches_BranchOnce();
TAV::StringArray Func__Branches_BranchTimes(const String& times);

}  // namespace Root
