#pragma once
// Shared libraries opened on their first use: a library that only some
// projects need (an image codec, a database client) costs a project that
// never reaches it nothing at start-up, neither its loading nor its
// relocations nor those of its own dependencies.
//
// A user lists the functions it calls in an X-macro and declares their table
// once:
//
//   #define CODEC_FUNCTIONS(X) X(codec_open) X(codec_close)
//   TAV_LIBRARY_FUNCTIONS(CodecFunctions, CODEC_FUNCTIONS)
//   ...
//   const CodecFunctions* codec = platform::sys::LibraryFunctions<CodecFunctions>(CODEC_SONAME);
//   if (codec) codec->codec_open(...);
//
// Each slot has the type of the function the library's header declares, so
// a call through the table is checked as a direct call would be.
#include <string>

namespace platform::sys {

// The library of that file name (a soname, found as the dynamic loader finds
// the program's own libraries), opened once for the rest of the run; null
// when it cannot be opened (LibraryError says why).
void* OpenLibrary(const char* name);
// A symbol of an opened library or of the libraries it depends on; null when
// it has none of that name.
void* LibrarySymbol(void* library, const char* name);
// The loader's message about the last library or symbol that failed, or an
// empty text.
std::string LibraryError();

namespace detail {
template <typename Function>
bool ResolveSlot(void* library, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(LibrarySymbol(library, name));
  return slot != nullptr;
}
}  // namespace detail

// The table of a library's functions, opened and resolved at the first call
// (once, also when threads race to it); null when the library cannot be
// opened or lacks one of the functions, at every call, with the loader's
// message of that first failure in `error`. One table type belongs to one
// library.
template <typename Table>
const Table* LibraryFunctions(const char* name, std::string* error = nullptr) {
  static std::string failure;
  static const Table* const table = [name]() -> const Table* {
    void* library = OpenLibrary(name);
    static Table functions;
    if (library && functions.Resolve(library)) return &functions;
    failure = LibraryError();
    if (failure.empty()) failure = std::string("Could not open ") + name + ".";
    return nullptr;
  }();
  if (!table && error) *error = failure;
  return table;
}

}  // namespace platform::sys

#define TAV_LIBRARY_SLOT(name) decltype(&::name) name = nullptr;
#define TAV_LIBRARY_RESOLVE(name) resolved = ::platform::sys::detail::ResolveSlot(library, #name, name) && resolved;

// A table of function pointers named as the functions of LIST, with the
// types of their declarations, and the step that resolves them.
#define TAV_LIBRARY_FUNCTIONS(Table, LIST) \
  struct Table {                           \
    LIST(TAV_LIBRARY_SLOT)                 \
    bool Resolve(void* library) {          \
      bool resolved = true;                \
      LIST(TAV_LIBRARY_RESOLVE)            \
      return resolved;                     \
    }                                      \
  };
