#pragma once
// The draw events of the controls that a script paints (the canvas, the
// panel): one paint of the widget raised as an event with the arguments
// "RenderContext" and "Area", the render context drawing through the
// paint's painter for the event's duration only.
#include "base/Pointers.h"

struct gui_paint_event;

namespace Root {
class APINode;
class Script;
}  // namespace Root

namespace GUI {

class Control;
class RenderContext;

// Whether the event runs on a frozen control: the editor's draw events do,
// the application's do not.
enum class DrawEventKind { Application, Editor };

// Binds the context to a painter opened on the paint, raises the event with
// the context and the paint's update rectangle (API units), and unbinds the
// painter whatever the script did: a context kept or a control destroyed by
// the script then draws nothing and says so. The paint is marked handled
// when the script cancelled it or the control died. Nothing for an empty or
// invalid script or a control being destroyed.
void RaiseDrawEvent(TAV::StrongPtr<Control> control, const TAV::StrongPtr<Root::Script>& script,
                    const TAV::StrongPtr<Root::APINode>& node, gui_paint_event& event,
                    const TAV::StrongPtr<RenderContext>& context, DrawEventKind kind);

}  // namespace GUI
