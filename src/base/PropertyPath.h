#pragma once
// TAV::PropertyPath: the member names and array indices that lead from an
// object down to one of its properties; the key of property scripts.
#include <cstddef>
#include <functional>

#include "base/Array.h"
#include "base/Types.h"

namespace TAV {

class Serial;

struct PropertyPath {
  Array<String> Attributes;
  Array<int> Indices;

  // "Attributes", then "Indices".
  void Serialize(Serial* serial);

  bool operator==(const PropertyPath& other) const {
    return Attributes == other.Attributes && Indices == other.Indices;
  }
};

}  // namespace TAV

// Folds the string hash of each attribute, then the integer hash of each
// index, into a seed that starts at 0.
template <> struct std::hash<TAV::PropertyPath> {
  size_t operator()(const TAV::PropertyPath& path) const {
    size_t h = 0;
    auto fold = [&h](size_t value) { h ^= value + 0x9e3779b9 + (h << 6) + (h >> 2); };
    for (const String& attribute : path.Attributes) fold(std::hash<String>()(attribute));
    for (int index : path.Indices) fold(std::hash<int>()(index));
    return h;
  }
};
