#include "platform/sys/Library.h"

#include <dlfcn.h>

namespace platform::sys {

// Never closed: the functions of a table stay callable for the whole run.
// Its symbols stay local, so that they resolve no other library's names.
void* OpenLibrary(const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); }

void* LibrarySymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

std::string LibraryError() {
  const char* error = dlerror();
  return error ? error : "";
}

}  // namespace platform::sys
