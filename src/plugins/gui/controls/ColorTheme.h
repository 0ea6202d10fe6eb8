#pragma once
// The concrete theme of the controls that turn custom-drawn to show their
// colours: the theme itself unless it is Default; with Default, Custom while
// the background or text colour (or one of the class's own colours) is
// visible, else System.
#include <initializer_list>

#include "plugins/gui/control/Control.h"

namespace GUI {

inline Control::Enum_ControlTheme ColorChosenTheme(const Control& control,
                                                   std::initializer_list<const Root::Color*> own = {}) {
  using Theme = Control::Enum_ControlTheme;
  if (control.m_Theme != Theme::E_Default) return control.m_Theme;
  if (control.m_BackgroundColor.m_Alpha != 0 || control.m_TextColor.m_Alpha != 0) return Theme::E_Custom;
  for (const Root::Color* color : own)
    if (color->m_Alpha != 0) return Theme::E_Custom;
  return Theme::E_System;
}

}  // namespace GUI
