// The one place the tool starts the comparison program.
#include "Tool.h"

namespace tavgen {

// The runtime's process launcher, Root::Filesystem::FileExecute (an argument
// vector split from the text, never a shell, not waited for), belongs here.
// Until the kernel offers it, no comparison program starts; the generator
// goes on as it does when a start fails.
bool StartWithProcessLauncher(const String& program, const String& arguments) {
  (void)program;
  (void)arguments;
  return false;
}

}  // namespace tavgen
