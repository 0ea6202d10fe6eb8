#pragma once
// GUI.Button: a push button showing one caption, on a toolkit button. Its
// clicks are the control's Clicked event. A button with a visible border
// colour (or background or text colour) is custom-drawn even with its theme
// left at Default; the border colours reach the widget when it is made.
#include "plugins/gui/control/Control.h"

namespace GUI {

// clang-format off
#define GUI_BUTTON_MEMBERS(X, C)                                                       \
  X(C, FIELD, Text, String, , via, accessors)                                          \
  X(C, FIELD, BorderLightColor, Root::Color, (0, 0, 0, 0), stylevia, accessors)         \
  X(C, FIELD, BorderDarkColor, Root::Color, (0, 0, 0, 0), stylevia, accessors)          \
  GUI_CONTROL_CLASS_ROWS(X, C, Button)
// clang-format on

class Button : public TAV::ApiObject<Button, Control> {
 public:
  TAV_DECLARE_MEMBERS(GUI_BUTTON_MEMBERS)
  TAV_OBJECT_SCHEME(Button, Control, GUI_BUTTON_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The theme; with Default, Custom while one of the four colours (border
  // light and dark, background, text) is visible, else System.
  Enum_ControlTheme Get_ConcreteTheme() const override;
  // Makes the toolkit button from the caption (custom-drawn for
  // CurrentTheme Custom) with the two border colours as its style colours,
  // then configures it as every control's widget.
  void Func_Create() override;
  // The caption the widget shows.
  String Get_Text();
  // An unchanged caption does nothing; a new one reaches a live widget and
  // its layout.
  void Set_Text(const String& text);
  // Stored only: the widget never holds them apart from its style colours.
  const Root::Color& Get_BorderLightColor() const { return m_BorderLightColor; }
  const Root::Color& Get_BorderDarkColor() const { return m_BorderDarkColor; }
  // Stored, then the theme worked out again: a change of concrete theme
  // makes the widget again, otherwise it is repainted.
  void Set_BorderLightColor(const Root::Color& color);
  void Set_BorderDarkColor(const Root::Color& color);
};

}  // namespace GUI
