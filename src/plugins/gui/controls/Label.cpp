#include "plugins/gui/controls/Label.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "toolkit/Label.h"

namespace GUI {

TAV_DEFINE_OBJECT_SCHEME(Label, Control, GUI_LABEL_MEMBERS)

void Label::Func_Create() {
  const std::int32_t style = m_CurrentTheme == Enum_ControlTheme::E_Custom ? gui_style::custom : 0;
  m_Widget.reset(new gui_label(m_Text, style));
  Control::Func_Create();
}

String Label::Get_Text() {
  if (m_Widget) m_Text = m_Widget->get_text();
  return m_Text;
}

void Label::Set_Text(const String& text) {
  if (text == m_Text) return;
  m_Text = text;
  if (!m_Widget) return;
  m_Widget->set_text(text);
  Func_UpdateSize();
}

}  // namespace GUI
