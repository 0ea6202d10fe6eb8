#pragma once
// The concrete theme of the controls that turn custom-drawn to show their
// colours: the theme itself unless it is Default; with Default, Custom while
// the background or text colour (or one of the class's own colours) is
// visible, else System.
#include <initializer_list>
#include <utility>

#include "plugins/gui/control/Control.h"
#include "toolkit/Widget.h"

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

// A style-colour table for a custom-drawn widget: each key with its colour's
// ABGR value, every row given (a colour that is not set included); the first
// value given for a key stays.
using StyleColorRow = std::pair<const char*, const Root::Color*>;
inline gui_property_map StyleColors(std::initializer_list<StyleColorRow> rows) {
  gui_property_map colors;
  for (const auto& [key, color] : rows) colors.emplace(key, gui_color::from_packed(color->Get_ABGR()));
  return colors;
}

}  // namespace GUI
