#pragma once
// The GUI plug-in's enumerations: each one name list, in value order (a
// flags set's i-th name is bit 1 << i). Each class-level one is expanded in
// its class's body by TAV_MEMBER_ENUM / TAV_MEMBER_FLAGS with the list
// below, so that "GUI.Control.ControlAlignment" is
// GUI::Control::Enum_ControlAlignment with its table
// GUI::Control::EnumNames_ControlAlignment.
#include "base/Enum.h"

// clang-format off
// GUI.Control.ControlAlignment (flags)
#define GUI_CONTROL_ALIGNMENT_NAMES(X, T) \
  X(T, ExpandH) X(T, ExpandV) X(T, CenterH) X(T, CenterV) X(T, Left) X(T, Right) X(T, Top) X(T, Bottom)
// GUI.Control.ControlTheme
#define GUI_CONTROL_THEME_NAMES(X, T) X(T, Default) X(T, System) X(T, Custom)
// clang-format on

namespace GUI {

TAV_USE_FLAG_OPERATORS;

}  // namespace GUI
