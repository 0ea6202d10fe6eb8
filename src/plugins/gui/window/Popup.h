#pragma once
// GUI.Popup: a small borderless top-level window that floats over an owner
// window without ever being activated (a tool tip, a drop-down panel, a
// palette). Its children are its content; the first child's widget fills it.
// Unlike a window it has no decorations and no events of its own, is not
// entered in "GUI.Windows" and never keeps the application running.
#include "plugins/gui/control/Control.h"

namespace GUI {

class Window;

// clang-format off
#define GUI_POPUP_MEMBERS(X, C)                                   \
  X(C, BIND, Show, (TAV::Function<&Popup::Func_Show, nullptr>))   \
  X(C, BIND, Hide, TAV::Function<&Popup::Func_Hide>)              \
  GUI_CONTROL_CLASS_ROWS(X, C, Popup)
// clang-format on

class Popup : public TAV::ApiObject<Popup, Control> {
 public:
  TAV_DECLARE_MEMBERS(GUI_POPUP_MEMBERS)
  TAV_OBJECT_SCHEME(Popup, Control, GUI_POPUP_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  Enum_ControlTheme Get_ConcreteTheme() const override { return Enum_ControlTheme::E_System; }
  // The toolkit pop-up at the control's Position and Size, each child's
  // widget (made when it has none) added with its alignment and weight, one
  // layout pass, then the control's own set-up.
  void Func_Create() override;
  // Creates the pop-up when it has no widget, then shows it without
  // activating it, owned by the owner's frame (no owner when none is given
  // or the owner has no frame).
  void Func_Show(const TAV::StrongPtr<Window>& owner);
  // Hides a live pop-up; its owner stays.
  void Func_Hide();
};

}  // namespace GUI
