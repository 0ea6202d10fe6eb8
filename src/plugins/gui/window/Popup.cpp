#include "plugins/gui/window/Popup.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/control/Geometry.h"
#include "plugins/gui/window/Window.h"
#include "toolkit/Popup.h"

namespace GUI {

TAV_DEFINE_OBJECT_SCHEME(Popup, Control, GUI_POPUP_MEMBERS)

void Popup::Func_Create() {
  const gui_point at = ToPixelPoint(m_Position);
  const gui_size size = ToPixelSize(m_Size);
  auto* popup = new gui_popup(at.x, at.y, size.x, size.y, 0);
  m_Widget.reset(popup);
  // Like a window's frame, the pop-up takes the first child's widget as its
  // content.
  JoinChildren([this, popup] {
    popup->fit(false);
    Control::Func_Create();
  });
}

void Popup::Func_Show(const TAV::StrongPtr<Window>& owner) {
  // Destroying the owner window destroys the windows it owns, this frame
  // included: a widget left without its window is let go of and made again.
  if (m_Widget && !platform::ui::IsWindow(m_Widget->get_handle())) Func_Destroy();
  if (!m_Widget) Func_Create();
  auto* popup = dynamic_cast<gui_popup*>(m_Widget.get());
  if (!popup) return;
  popup->show(true, owner ? owner->GetWidget() : nullptr);
}

void Popup::Func_Hide() {
  if (auto* popup = dynamic_cast<gui_popup*>(m_Widget.get())) popup->show(false, nullptr);
}

}  // namespace GUI
