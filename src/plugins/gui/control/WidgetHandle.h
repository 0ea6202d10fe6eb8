#pragma once
// A control's reference to its toolkit widget. The widget belongs to the one
// control that made it (until the control hands it to the released-widget
// queue), so the reference is never shared by copying (UncopiedPointer): a
// copy of a control starts without a widget, and assigning one control to
// another leaves the target with the widget it had.
#include "plugins/gui/control/UncopiedPointer.h"

class gui_widget;

namespace GUI {

using WidgetHandle = UncopiedPointer<gui_widget>;

}  // namespace GUI
