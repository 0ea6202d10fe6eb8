// The leak check's list of system libraries whose own blocks it passes over.
// Fontconfig loses blocks while it parses the system's font configuration
// (the first lookup loads it); Mesa, the GL dispatch, GLEW and the X
// libraries keep theirs for the life of the process (the driver's compiled
// shaders, dispatch tables, the display's caches), and so does D-Bus, which
// the game controllers' library connects to on a display when the game's
// input opens. None is the program's to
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
         "leak:libxcb.so\n"
         "leak:libdbus-1.so\n";
}
// The leak check's own record of dynamic TLS blocks is off: this toolchain's
// runtime guesses a block's bounds from the word before it when the block
// starts 16 bytes into a page, and a block that the C library took from
// malloc there gives it bounds from whatever that word holds; its scan then
// crashes at exit ("Tracer caught signal 11"), as the heap's layout decides.
// The blocks are heap blocks reachable from the thread's vector of them, so
// the check still sees what they point to.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0:intercept_tls_get_addr=0"; }
#endif

namespace platform::sys {

void UseLeakSuppressions() {}

}  // namespace platform::sys
