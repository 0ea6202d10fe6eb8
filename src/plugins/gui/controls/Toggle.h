#pragma once
// GUI.Toggle: the two-state control, a caption with a checked state, shown
// as a check box or as a push button that stays pressed (Style). Without a
// widget the members are the whole state; with one, caption and state are
// pushed to it and read back from it. A state change made by the user
// raises Changed; the control keeps no flag of its own for it.
#include "plugins/gui/control/Control.h"

class gui_check_widget;

namespace GUI {

// All three stored through their accessors, Style by its value names.
// clang-format off
#define GUI_TOGGLE_MEMBERS(X, C)                                                           \
  X(C, FIELD, Style, Enum_ToggleStyle, Enum_ToggleStyle::E_Checkbox, via, accessors)       \
  X(C, FIELD, Text, String, , via, accessors)                                              \
  X(C, FIELD, Checked, bool, false, via, accessors)                                        \
  X(C, EVENT, Changed, g_event_GUI_Toggle_Changed)                                         \
  GUI_CONTROL_CLASS_ROWS(X, C, Toggle)
// clang-format on

// The one listener every toggle's widget carries beside the control's: a
// state change the widget reports raises Changed. Stateless.
class ToggleListener : public gui_event_handler {
 public:
  void on_toggle(gui_event& event, std::intptr_t key) override;
};
extern ToggleListener gToggleListener;

class Toggle : public TAV::ApiObject<Toggle, Control> {
 public:
  TAV_MEMBER_ENUM(ToggleStyle, GUI_TOGGLE_STYLE_NAMES);

  TAV_DECLARE_MEMBERS(GUI_TOGGLE_MEMBERS)
  TAV_OBJECT_SCHEME(Toggle, Control, GUI_TOGGLE_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The theme; with Default, Custom while the background or text colour is
  // visible, else System.
  Enum_ControlTheme Get_ConcreteTheme() const override;
  // Makes a check box, or a toggle button for Style Button (a style outside
  // the two makes a check box, the stored value staying as written), with
  // the caption and the state, custom-drawn for CurrentTheme Custom, then
  // configures it as every control's widget.
  void Func_Create() override;

  const Enum_ToggleStyle& Get_Style() const { return m_Style; }
  // Stored; a live toggle makes its widget again, of the style's class.
  void Set_Style(const Enum_ToggleStyle& style);
  // The widget's caption while it has one.
  String Get_Text();
  // Stored and, even when unchanged, pushed to a live widget and its layout.
  void Set_Text(const String& text);
  // The widget's state while it has one.
  bool Get_Checked();
  void Set_Checked(const bool& checked);

 private:
  gui_check_widget* Check() const;

 protected:
  // Reads the caption and state the user left back before the widget goes,
  // so that a toggle made again for a new Style, or destroyed (alone or with
  // its window), keeps them.
  void BeforeTearDown() override;
};

}  // namespace GUI
