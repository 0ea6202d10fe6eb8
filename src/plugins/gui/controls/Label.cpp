/*
 * Builds the toolkit label before the base class's creation step runs, and leaves reading and
 * writing the text to the shared ReadText and WriteText helpers.
 */
#include "plugins/gui/controls/Label.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "toolkit/Label.h"

namespace GUI {

TAV_DEFINE_OBJECT_SCHEME(Label, Control, GUI_LABEL_MEMBERS)

void Label::Func_Create() {
  const std::int32_t style = ImplementationStyle();
  m_Widget.reset(new gui_label(m_Text, style));
  Control::Func_Create();
}

String Label::Get_Text() { return ReadText(m_Text); }

void Label::Set_Text(const String& text) { WriteText(m_Text, text); }

}  // namespace GUI
