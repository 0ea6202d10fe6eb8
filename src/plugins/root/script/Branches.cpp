/*
 * Builds the label texts for the outcomes of a branch from its argument texts, giving one label
 * per outcome in a fixed order, or an empty list.
 */
#include "model/script/Branches.h"

namespace Root {

TAV::StringArray Func__Branches_BranchDifference(const String& a, const String& b, const String& difference) {
  const String pair = a + " and " + b;
  return {pair + " are within " + difference + " of eachother",
          pair + " are not within " + difference + " of eachother"};
}

TAV::StringArray Func__Branches_BranchRange(const String& value, const String& low, const String& high) {
  return {value + " is less than " + low, value + " is within the range of " + low + " and " + high,
          value + " is greater than " + high};
}

// Gives one label more than there are values: x with 1 and 2 yields "x = 1", "x = 2" and "x does
// not match any value".
TAV::StringArray Func__Branches_BranchSwitch(const String& name, const TAV::StringArray& values) {
  TAV::StringArray labels;
  for (int i = 0; i < values.size(); ++i) labels.push_back(name + " = " + values[i]);
  labels.push_back(name + " does not match any value");
  return labels;
}

TAV::StringArray Func__Branches_BranchOnce() { return {}; }

TAV::StringArray Func__Branches_BranchTimes(const String&) { return {}; }

}  // namespace Root
