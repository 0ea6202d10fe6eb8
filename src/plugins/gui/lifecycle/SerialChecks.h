#pragma once
// The GUI's entries of Root.TestSerial, which Root cannot reach by itself:
// the property changers on a menu bar's nested menus and on a label's font,
// then round trips of such a bar and label through the XML and the binary
// serialisers. GUI.PluginInit adds them to Root's list.
#include "base/Abstract.h"
#include "base/Pointers.h"

namespace GUI {

class Menubar;

// The bar the path checks start from: three menus, the first holding one
// sub-menu, which holds none.
TAV::StrongPtr<Menubar> NewSerialCheckMenubar();
// The path checks on such a bar: the sizes and elements of its "Menus" and
// of the first menu's "Menus" read through paths, then a menu written into
// the sub-menu's own "Menus" through its path (a size, then a type at the
// new element). Each failed check is a self-check's stop with its text.
void CheckMenubarPaths(TAV::Abstract& menubar);

// Adds the entries to Root.TestSerial's list (again: in place of the
// earlier ones).
void AddSerialChecks();

}  // namespace GUI
