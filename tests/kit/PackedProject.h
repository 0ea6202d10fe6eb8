#pragma once
// A packed project to start the runtime in: "app.tav" with the plug-in list,
// the runtime's description files of the plug-ins it lists and the project,
// in a fresh working folder that becomes the process's (the application
// root is the working folder of its first use, so a test calls this before
// anything asks for it, in a child process when the process has started
// before).
#include <string>
#include <utility>
#include <vector>

#include "base/Types.h"

namespace tavtest {

// `plugins` replaces the runtime's plug-in list when given (the package then
// holds the descriptions of the plug-ins it lists; without it, those of the
// runtime's list); `files` are further entries of the package (its path,
// the file whose text it holds), such as a test plug-in's "API/<Name>.xml".
void EnterPackedProject(const String& project, const String& plugins = String(),
                        const std::vector<std::pair<String, std::string>>& files = {});
// The bytes of that "app.tav", for a run of the program in a folder of its own.
String PackedProject(const String& project, const String& plugins = String(),
                     const std::vector<std::pair<String, std::string>>& files = {});

}  // namespace tavtest
