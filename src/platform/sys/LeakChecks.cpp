// The leak check's list of system libraries whose own blocks it passes over.
// Fontconfig loses blocks while it parses the system's font configuration
// (the first lookup loads it); Mesa, the GL dispatch, GLEW and the X
// libraries keep theirs for the life of the process (the driver's compiled
// shaders, dispatch tables, the display's caches). None is the program's to
// free. The recorded stacks end in the libraries' own unnamed frames (the
// fast unwinder stops there), so the library is the narrowest match a
// suppression has; nothing of the program's own is named.
#include "platform/sys/LeakChecks.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:swrast_dri.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libglapi.so\n"
         "leak:libLLVM\n"
         "leak:libGLdispatch.so\n"
         "leak:libGLX.so\n"
         "leak:libEGL.so\n"
         "leak:libGLEW.so\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace platform::sys {

void UseLeakSuppressions() {}

}  // namespace platform::sys
