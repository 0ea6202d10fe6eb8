/*
 * Runs one script draw event for one widget paint, with a render context bound to a painter that
 * lives on this function's stack. Application events go through RaiseEvent; editor events call the
 * script directly.
 */
#include "plugins/gui/controls/DrawEvent.h"

#include "base/Variant.h"
#include "model/script/EventCall.h"
#include "model/script/Script.h"
#include "model/value/Rect.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/control/ControlEvents.h"
#include "plugins/gui/control/Geometry.h"
#include "plugins/gui/render/RenderContext.h"
#include "toolkit/Painter.h"

namespace GUI {

void RaiseDrawEvent(TAV::StrongPtr<Control> control, const TAV::StrongPtr<Root::Script>& script,
                    const TAV::StrongPtr<Root::APINode>& node, gui_paint_event& event,
                    const TAV::StrongPtr<RenderContext>& context, DrawEventKind kind) {
  if (!control || !script || !script->Func_Valid() || control->IsTearingDown()) return;
  static constexpr const char* kNames[] = {"RenderContext", "Area"};
  const gui_rect& update = event.area;
  TAV::Array<Root::Variant> arguments;
  arguments.push_back(Root::Variant(TAV::StrongPtr<TAV::Abstract>(context)));
  arguments.push_back(Root::Variant(new Root::Rect(FromPixels(update.x), FromPixels(update.y),
                                                   FromPixels(update.width), FromPixels(update.height)),
                                    Root::Rect::sType.lock()));
  gui_painter painter(event);
  // Declared after the painter and therefore destroyed before it, on the early return too: the
  // context lets go of the painter while that still exists.
  const DrawingScope drawing(context, painter);
  if (kind == DrawEventKind::Application) {
    RaiseEvent(std::move(control), script, node, &event, kNames, arguments);
    return;
  }
  // The editor draws a frozen control too: the event call without the
  // frozen rule. Only the weak self pointer is kept while the script runs.
  const Root::EventSource source = Root::EventSourceOf(*control);
  // The event source had to be taken from the control first; dropping this reference then lets the
  // script destroy the control during the call.
  control = {};
  if (Root::CallEvent(source, node, script, kNames, arguments)) event.set_handled();
}

}  // namespace GUI
