#pragma once
// GUI.Spacer: an empty control that only takes room in a layout, placed by
// its alignment and weight like any child of a container. Its own "Font"
// and "TextColor" store into the control's members and nothing more (no
// override flag, no widget touched); the control's nodes of those names keep
// their full setters on a spacer.
#include "plugins/gui/control/Control.h"

namespace GUI {

// clang-format off
#define GUI_SPACER_MEMBERS(X, C)                          \
  X(C, BIND, Font, TAV::Field<&Spacer::m_Font>)           \
  X(C, BIND, TextColor, TAV::Field<&Spacer::m_TextColor>) \
  GUI_CONTROL_CLASS_ROWS(X, C, Spacer)
// clang-format on

class Spacer : public TAV::ApiObject<Spacer, Control> {
 public:
  TAV_DECLARE_MEMBERS(GUI_SPACER_MEMBERS)
  TAV_OBJECT_SCHEME(Spacer, Control, GUI_SPACER_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // Always System: a spacer shows nothing to theme.
  Enum_ControlTheme Get_ConcreteTheme() const override { return Enum_ControlTheme::E_System; }
  // A toolkit spacer; frozen (design mode), a one-column Fixed sizer, which
  // has a window a design tool can take hold of.
  void Func_Create() override;
};

}  // namespace GUI
