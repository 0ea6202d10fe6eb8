#pragma once
// The GUI's side of the event call: a control's event raised from one of
// its widget's notifications. Every GUI class raises its events through it.
#include <span>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"

struct gui_event;

namespace Root {
class APINode;
class Instance;
class Script;
class Variant;
}  // namespace Root

namespace GUI {

class Control;

// Runs the control's event script (the control given up front: the call
// keeps only its weak self pointer while scripts run). Nothing for an empty
// or invalid script, for a control being destroyed, or for an event whose
// handler is running on the control already (its handler's own doing
// notifies it again). A frozen control runs nothing and marks the toolkit
// event handled, except that with `resized` an Internal handler still runs
// (after the mark) and any other script stops unmarked. After the handlers
// the toolkit event (when there is one) is marked handled when a handler
// cancelled it or the control died.
void RaiseEvent(TAV::StrongPtr<Control> control, TAV::StrongPtr<Root::Script> script,
                const TAV::StrongPtr<Root::APINode>& node, gui_event* event, std::span<const char* const> names,
                const TAV::Array<Root::Variant>& arguments, bool resized = false);

// The same event call for an object that is no control (a menu entry, a
// toolbar tool): its own frozen state (tested unless `frozenTest` is
// false) and owner; it has no tear-down.
void RaiseInstanceEvent(TAV::StrongPtr<Root::Instance> instance, TAV::StrongPtr<Root::Script> script,
                        const TAV::StrongPtr<Root::APINode>& node, gui_event* event,
                        std::span<const char* const> names, const TAV::Array<Root::Variant>& arguments,
                        bool frozenTest = true);

// The mouse button the toolkit numbers (left 1, middle 2, right 3) as a
// value of "Root.MouseButton" (left 1, right 2, middle 3); anything else is
// none (0).
int MouseButtonOf(int toolkitButton);

// The UTF-8 text of one typed code point; a value that is no code point (a
// surrogate, beyond U+10FFFF, negative) gives the replacement character.
String CharacterText(int codePoint);

}  // namespace GUI
