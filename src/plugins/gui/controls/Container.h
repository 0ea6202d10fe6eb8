#pragma once
// GUI.Container: the layout control. It has no look of its own; its children
// are arranged by the toolkit's sizer by one rule (Fixed: where each child
// is; Vertical and Horizontal: stacked; Grid and FlexGrid: in ColumnCount
// columns), each child with its own alignment and weight. The container
// computes nothing: it makes the sizer, hands it the children and asks for
// one layout pass. The style and the column count follow the sizer once it
// exists: the getters read it back, the setters push to it.
#include "plugins/gui/control/Control.h"

namespace GUI {

// ContainerStyle and ColumnCount are stored through their accessors; Margin
// is plain data that no layout reads. The editor's draw event is held and
// cloned but neither stored nor compared.
// clang-format off
#define GUI_CONTAINER_MEMBERS(X, C)                                                           \
  X(C, FIELD, ContainerStyle, Enum_Style, Enum_Style::E_Fixed, via, accessors)                \
  X(C, FIELD, Margin, int32_t, 0, kept, field)                                                \
  X(C, FIELD, ColumnCount, int32_t, 0, via, accessors)                                        \
  X(C, FIELD, EditorDraw, TAV::StrongPtr<Root::Script>, , link, none)                         \
  GUI_CONTROL_CLASS_ROWS(X, C, Container)
// clang-format on

class Container : public TAV::ApiObject<Container, Control> {
 public:
  TAV_MEMBER_ENUM(Style, GUI_CONTAINER_STYLE_NAMES);

  TAV_DECLARE_MEMBERS(GUI_CONTAINER_MEMBERS)
  TAV_OBJECT_SCHEME(Container, Control, GUI_CONTAINER_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // Always System: a container has no look to theme.
  Enum_ControlTheme Get_ConcreteTheme() const override { return Enum_ControlTheme::E_System; }
  // The sizer, then each child's widget (made when it has none) added to it
  // in the children's order, one layout pass when there are children, then
  // the control's own set-up.
  void Func_Create() override;
  // A frozen container that lays its children out shows a design tool's
  // frame of four units inside its border.
  int32_t DesignerFrame() const override;

  Enum_Style Get_ContainerStyle();
  // A new style reaches the sizer (which lays its children out again); a
  // frozen container keeps the border it had.
  void Set_ContainerStyle(const Enum_Style& style);
  int32_t Get_ColumnCount();
  void Set_ColumnCount(const int32_t& count);

 protected:
  // A render context given to the container lets go of its drawing before
  // the container's own tear-down, and is released.
  void BeforeTearDown() override;
};

}  // namespace GUI
