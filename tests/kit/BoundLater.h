#pragma once
// The Root classes whose bindings are being written on other branches: the
// completion checks of the Root bindings (every row's slots filled, every
// Root class touched by a script) skip them, and only them, until those
// bindings are merged. Merging them empties this list; the checks are then
// the final ones.
#include <set>
#include <string>

namespace tavtest {

inline const std::set<std::string>& RootClassesBoundLater() {
  static const std::set<std::string> classes = {
      // Project and plug-in bindings.
      "Root.Project", "Root.Plugin", "Root.ProjectPlugin", "Root.ProjectResourceFolder",
      "Root.ProjectResourceURIHistory",
      // Toolbar tool, configuration and cursor bindings.
      "Root.EditorToolbarTool", "Root.Config", "Root.Cursor",
  };
  return classes;
}

}  // namespace tavtest
