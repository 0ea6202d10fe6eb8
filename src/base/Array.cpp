/*
 * Holds the parts of Array that need no template: the reports for bad calls and the helpers for
 * string arrays. The templates in the header call the reports, which keeps logging out of them.
 */
#include "base/Array.h"

#include "base/Log.h"
#include "base/Strings.h"
#include "platform/sys/Debug.h"

namespace TAV {

std::string DemangledTypeName(const std::type_info& type) {
  return ReplaceAll(platform::sys::Demangle(type.name()), "TAV::", "");
}

void ReportArrayIndex(ArrayAccess access, const std::string& typeName, int index, int size) {
  const char* what = access == ArrayAccess::At       ? "' array index: "
                     : access == ArrayAccess::Insert ? "' array insert index: "
                                                     : "' array remove index: ";
  // The unsigned cast matches the bounds test in Array, so index -1 is logged as 4294967295.
  Log(0, Level::Error,
      "Invalid '" + typeName + what + std::to_string(static_cast<uint32_t>(index)) +
          ", size: " + std::to_string(static_cast<uint32_t>(size)));
}

void FailedArrayAssertion(const char* expression) { FailedAssertion(expression); }

void ReportArraySelfAppend() { Log(0, Level::Error, "Destination and source cannot be the same array."); }

int ArrayIndexOf(const Array<String>& array, const String& text) {
  for (int i = 0; i < array.size(); ++i)
    if (array[i] == text) return i;
  return -1;
}

// A single merge pass, so both arrays must be sorted by String's operator<. For {a, b, b, d} and
// {b, c} the result is {a, d}.
Array<String> ArrayDifference(const Array<String>& first, const Array<String>& second) {
  Array<String> result;
  int j = 0;
  for (const String& value : first) {
    while (j < second.size() && second[j] < value) ++j;
    // A match leaves j in place, so repeats of the value in first are dropped too.
    if (j < second.size() && second[j] == value) continue;
    result.push_back(value);
  }
  return result;
}

Array<String> ArrayTransform(const Array<String>& array, const std::function<String(const String&)>& function) {
  Array<String> result;
  result.Reserve(array.size());
  for (const String& value : array) result.push_back(function(value));
  return result;
}

}  // namespace TAV
