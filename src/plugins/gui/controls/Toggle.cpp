/*
 * Keeps a caption and checked state in members and mirrors them to a toolkit check widget while
 * one exists. Func_Create fills a new widget from the members; the getters and BeforeTearDown copy
 * the widget's values back, so the rebuild in Set_Style starts from what the user left. State
 * changes arrive through one shared listener, with a key to tell toggles apart.
 */
#include "plugins/gui/controls/Toggle.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/gui/controls/ChangedEvent.h"
#include "plugins/gui/controls/ColorTheme.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ToggleButton.h"

namespace GUI {

ToggleListener gToggleListener;

TAV_MEMBER_ENUM_NAMES(Toggle, ToggleStyle, GUI_TOGGLE_STYLE_NAMES);
TAV_DEFINE_OBJECT_SCHEME(Toggle, Control, GUI_TOGGLE_MEMBERS)

Control::Enum_ControlTheme Toggle::Get_ConcreteTheme() const { return ColorChosenTheme(*this); }

void Toggle::Func_Create() {
  const std::int32_t style = ImplementationStyle();
  gui_check_widget* check = nullptr;
  if (m_Style == Enum_ToggleStyle::E_Button)
    check = new gui_togglebutton(m_Text, style);
  else
    check = new gui_checkbox(m_Text, style);
  // Set before the listener is attached, so restoring the stored state cannot raise Changed.
  check->set_checked(m_Checked);
  m_Widget.reset(check);
  m_Widget->set_style(style);
  m_Widget->add_listener(&gToggleListener, ListenerKey(), false, true);
  Control::Func_Create();
}

void Toggle::BeforeTearDown() {
  if (gui_check_widget* check = Check()) {
    ReadText(m_Text);
    m_Checked = check->is_checked();
  }
}

// Func_Create only puts check widgets in m_Widget, which the cast relies on; null stays null, so
// callers test the result.
gui_check_widget* Toggle::Check() const { return static_cast<gui_check_widget*>(m_Widget.get()); }

void Toggle::Set_Style(const Enum_ToggleStyle& style) {
  // Stored first because Func_Create reads m_Style to choose the widget's class.
  m_Style = style;
  if (m_Widget) Func_Recreate();
}

String Toggle::Get_Text() { return ReadText(m_Text); }

void Toggle::Set_Text(const String& text) {
  m_Text = text;
  if (!m_Widget) return;
  m_Widget->set_text(text);
  Func_UpdateSize();
}

bool Toggle::Get_Checked() {
  if (gui_check_widget* check = Check()) m_Checked = check->is_checked();
  return m_Checked;
}

void Toggle::Set_Checked(const bool& checked) {
  m_Checked = checked;
  if (gui_check_widget* check = Check()) check->set_checked(checked);
}

void ToggleListener::on_toggle(gui_event& event, std::intptr_t key) {
  RaiseChanged<Toggle>(event, key, g_event_GUI_Toggle_Changed);
}

}  // namespace GUI
