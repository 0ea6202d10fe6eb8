#pragma once
// The cross-check of a class's member table with the code generator: the
// generator runs over a registry's plug-in into a temporary folder, and the
// names its Serialize stores and its operator== compares, in order, are read
// from the class's generated source, to be compared with what the rows
// store and compare (TAV_STORED_NAMES, TAV_COMPARED_NAMES).
#include <string>
#include <vector>

#include "base/Pointers.h"

namespace Root {
class APINode;
}

namespace tavtest {

struct GeneratedNames {
  // Stored: a value's name, "_Override_" + a style flag's, "Event_" + an
  // event's, "<parent>" + a parent link set while parenting.
  std::vector<std::string> stored;
  // Compared: a member's name, "_Override_" + a style flag's.
  std::vector<std::string> compared;
  bool found = false;
};

// Generates the plug-in into a fresh temporary folder and reads the names of
// each class (by its qualified C++ name, "GUI::Renderer") from its source
// "<plug-in>/<class>.cpp.gen".
std::vector<GeneratedNames> GenerateNames(const TAV::StrongPtr<Root::APINode>& plugin,
                                          const std::vector<std::string>& classes);

// The differences between the rows' names and the generator's, one line
// each ("<what>: row <i> ..."); empty when they agree.
std::vector<std::string> NameDifferences(const std::string& what, const std::vector<std::string>& rows,
                                         const std::vector<std::string>& generated);

}  // namespace tavtest
