// The one place the tool starts the comparison program: the runtime's process
// launcher, from an argument vector split from the text, never through a
// shell, and not waited for.
#include "Tool.h"
#include "model/filesystem/Filesystem.h"
#include "plugins/root/filesystem/ProcessLauncher.h"

namespace tavgen {

bool StartWithProcessLauncher(const String& program, const String& arguments) {
  return Root::Filesystem::FileExecute(program, arguments) != nullptr;
}

}  // namespace tavgen
