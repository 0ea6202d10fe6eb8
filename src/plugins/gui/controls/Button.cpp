/*
 * Makes a push button's toolkit widget and carries later changes to it: the caption through the
 * text helpers, a border colour by storing it and then applying the theme again.
 */
#include "plugins/gui/controls/Button.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/gui/controls/ColorTheme.h"
#include "toolkit/Button.h"

namespace GUI {

TAV_DEFINE_OBJECT_SCHEME(Button, Control, GUI_BUTTON_MEMBERS)

Control::Enum_ControlTheme Button::Get_ConcreteTheme() const {
  return ColorChosenTheme(*this, {&m_BorderDarkColor, &m_BorderLightColor});
}

void Button::Func_Create() {
  // Both entries always, a colour that is not set included.
  const gui_property_map colors = {
      {"light-border-color", gui_color::from_packed(m_BorderLightColor.Get_ABGR())},
      {"dark-border-color", gui_color::from_packed(m_BorderDarkColor.Get_ABGR())},
  };
  const std::int32_t style = ImplementationStyle();
  m_Widget.reset(new gui_button(m_Text, style));
  m_Widget->set_style(style);
  m_Widget->set_properties(colors);
  // Runs last, since the base step configures the widget that m_Widget now holds.
  Control::Func_Create();
}

String Button::Get_Text() { return ReadText(m_Text); }

void Button::Set_Text(const String& text) { WriteText(m_Text, text); }

void Button::Set_BorderLightColor(const Root::Color& color) {
  m_BorderLightColor = color;
  // The chosen theme stays as it is, but the concrete one depends on the colour just stored: under
  // Default, a first visible colour turns System into Custom.
  Set_Theme(m_Theme);
}

void Button::Set_BorderDarkColor(const Root::Color& color) {
  m_BorderDarkColor = color;
  Set_Theme(m_Theme);
}

}  // namespace GUI
