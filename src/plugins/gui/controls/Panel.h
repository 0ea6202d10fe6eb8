#pragma once
// GUI.Panel: the scrolling panel. Its toolkit panel shows one content widget
// in a scrolled area with a vertical and a horizontal scroll bar: each child
// gets its widget in the children's order and becomes the content in turn,
// so the last child with a widget is the one shown. The five scroll bar
// colours reach the toolkit only when the widget is made. A paint of the
// content area raises the editor's draw event with the render context a
// script gave the panel (the panel makes none); without one there is
// nothing to draw through and no event is raised for that paint.
#include "plugins/gui/control/Control.h"

namespace GUI {

// The colours are read and written directly, each stored with its override
// flag. The editor's draw event is held and cloned but neither stored nor
// compared.
// clang-format off
#define GUI_PANEL_MEMBERS(X, C)                                                             \
  X(C, FIELD, ArrowColor, Root::Color, (0, 0, 0, 0), style, field)                          \
  X(C, FIELD, ScrollbarColor, Root::Color, (0, 0, 0, 0), style, field)                      \
  X(C, FIELD, ScrollbarBackgroundColor, Root::Color, (0, 0, 0, 0), style, field)            \
  X(C, FIELD, BorderLightColor, Root::Color, (0, 0, 0, 0), style, field)                    \
  X(C, FIELD, BorderDarkColor, Root::Color, (0, 0, 0, 0), style, field)                     \
  X(C, FIELD, EditorDraw, TAV::StrongPtr<Root::Script>, , link, none)                       \
  GUI_CONTROL_CLASS_ROWS(X, C, Panel)
// clang-format on

// The one listener every panel widget carries beside the control's (the
// panel hands it to its content area): a paint raises EditorDraw. Stateless.
class PanelListener : public gui_event_handler {
 public:
  void on_paint(gui_paint_event& event, std::intptr_t key) override;
};
extern PanelListener gPanelListener;

class Panel : public TAV::ApiObject<Panel, Control> {
 public:
  TAV_DECLARE_MEMBERS(GUI_PANEL_MEMBERS)
  TAV_OBJECT_SCHEME(Panel, Control, GUI_PANEL_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The toolkit panel (custom-drawn for CurrentTheme Custom) with the five
  // colours, each child's widget made and set as the content in turn, one
  // layout pass when there are children, the paint listener, then the
  // control's own set-up.
  void Func_Create() override;
};

}  // namespace GUI
