/*
 * Makes the widget behind an empty layout control, choosing its kind by whether the control is
 * frozen when it is created.
 */
#include "plugins/gui/controls/Spacer.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "toolkit/Sizer.h"

namespace GUI {

TAV_DEFINE_OBJECT_SCHEME(Spacer, Control, GUI_SPACER_MEMBERS)

void Spacer::Func_Create() {
  if (IsFrozen())
    m_Widget.reset(new gui_sizer(GUI_SIZER_NONE, 1, 1));
  else
    m_Widget.reset(new gui_spacer());
  Control::Func_Create();
}

}  // namespace GUI
