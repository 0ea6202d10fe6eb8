#pragma once
// What a binding entry promises about its node, in a form the arity
// cross-check reads: the kind of wrapper, how it counts its arguments, the
// value kinds it reads and pushes, and the defaults compiled into it. Every
// family of bind/LuaFamilies.h gives each of its instances a function that
// makes its EntryShape when asked; nothing at run time asks. (As constant
// tables the shapes held a pointer to each type that the loader had to fix
// up at every start, some 80 pages copied for a check only the tests run.)
#include <cstdint>
#include <string>
#include <vector>

#include "base/Pointers.h"

namespace Root {
class APINode;
}

namespace TAV {

enum class EntryKind : uint8_t {
  Function,       // a method, a static function or a plug-in function
  Constructor,    // _New, _NewN
  Clone,          // _Clone
  Getter,         // a property read (also its _Get_ and _Branch_ nodes)
  Setter,         // a property write (also its _Set_ node)
  CallbackMaker,  // _Callback_M: a callback of method M
};

// One value kind as the API describes it: a scalar by its type text, a class
// or structure by its type node, an enumeration by kind; with the pointer,
// weak and array flags. A value the entry pushes also says whether a
// structure (or the structure elements of an array) goes to the script
// borrowed from the storage that holds it (kLent) or as a copy it owns.
struct ValueShape {
  enum Flag : uint8_t { kPointer = 1, kWeak = 2, kArray = 4, kLent = 8 };
  const char* scalar = nullptr;                  // "int", "float", "String", ... ("" for none)
  const WeakPtr<Root::APINode>* type = nullptr;  // a class or structure type
  bool enumeration = false;                      // an enumeration or flag set
  uint8_t flags = 0;
};

// Whether the API's Default text of an argument reads as the compiled value.
using DefaultMatch = bool (*)(const std::string& text);

struct EntryShape {
  EntryKind kind = EntryKind::Function;
  bool member = false;  // counts without the instance in slot 1
  int low = -1;         // accepted counts low..high; -1 when the count is not tested
  int high = -1;
  std::vector<ValueShape> arguments;    // `high` argument kinds (the call's own, not the instance)
  std::vector<DefaultMatch> defaults;  // one per optional argument, high - low of them
  bool hasValue = false;               // a result, or the property's kind
  ValueShape value;
};

using EntryShapeMaker = EntryShape (*)();

}  // namespace TAV
