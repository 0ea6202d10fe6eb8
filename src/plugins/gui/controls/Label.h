#pragma once
// GUI.Label: a control showing one text, on a toolkit label (custom-drawn
// while the control's CurrentTheme is Custom). The text read back is what
// the widget shows; setting the text it already has does nothing.
#include "plugins/gui/control/Control.h"

namespace GUI {

#define GUI_LABEL_MEMBERS(X, C)                      \
  X(C, FIELD, Text, String, "Label", via, accessors) \
  GUI_CONTROL_CLASS_ROWS(X, C, Label)

class Label : public TAV::ApiObject<Label, Control> {
 public:
  TAV_DECLARE_MEMBERS(GUI_LABEL_MEMBERS)
  TAV_OBJECT_SCHEME(Label, Control, GUI_LABEL_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // Makes the toolkit label from the text, then configures it as every
  // control's widget.
  void Func_Create() override;
  String Get_Text();
  void Set_Text(const String& text);
};

}  // namespace GUI
