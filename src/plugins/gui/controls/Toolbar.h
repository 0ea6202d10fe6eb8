#pragma once
// GUI.Toolbar: a row of tools, each described by a GUI.ToolbarTool of its
// Tools. With a widget (a gui_toolbar, custom-drawn for CurrentTheme
// Custom) every tool gets one toolkit tool of its style, with its text,
// tooltip, state and an icon tinted and scaled by IconTintColor and
// IconScale; setting Tools again rebuilds them all, in order. A click runs
// the tool's Clicked, then the toolbar's Selected with "ID", "Text", "Data".
#include "plugins/gui/control/Control.h"
#include "plugins/gui/controls/ToolbarTool.h"

class gui_toolbar;

namespace GUI {

// The tools are owned children; the tint and the scale are style
// properties with override flags.
// clang-format off
#define GUI_TOOLBAR_MEMBERS(X, C)                                                               \
  X(C, FIELD, Tools, TAV::Array<TAV::StrongPtr<ToolbarTool>>, , children, fieldset)             \
  X(C, ARRAY, Tools, TAV::StrongPtr<ToolbarTool>, replaced, TAV::kUnlinked)                     \
  X(C, FIELD, IconTintColor, Root::Color, (255, 255, 255, 255), style, field)                   \
  X(C, FIELD, IconScale, float, 1.f, style, field)                                              \
  X(C, EVENT, Selected, g_event_GUI_Toolbar_Selected)                                           \
  GUI_CONTROL_CLASS_ROWS(X, C, Toolbar)
// clang-format on

// The one listener on every toolbar's widget, keyed by the toolbar's weak
// self pointer: a clicked tool raises the events. Stateless.
class ToolbarListener : public gui_event_handler {
 public:
  void on_tool_click(gui_tool_event& event, std::intptr_t key) override;
};
extern ToolbarListener gToolbarListener;

class Toolbar : public TAV::ApiObject<Toolbar, Control> {
 public:
  TAV_DECLARE_MEMBERS(GUI_TOOLBAR_MEMBERS)
  TAV_OBJECT_SCHEME(Toolbar, Control, GUI_TOOLBAR_MEMBERS)
  // The toolkit tools leave a live widget all at once before the tools go.
  ~Toolbar() override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone's step: clones of the source's tools.
  void CopyConstructor(const Toolbar& source);

  // The toolbar, its font, then every tool pushed to it.
  void Func_Create() override;

  // Takes a copy and links every tool to this toolbar; a live toolbar takes
  // all its toolkit tools out and makes each tool's anew, in order.
  void Set_Tools(const TAV::Array<TAV::StrongPtr<ToolbarTool>>& tools);

  gui_toolbar* Bar() const;

 private:
  // A tool on its way to the widget: the states it is to show, then the
  // toolkit tool made for it and the icon that tool shows.
  struct Pushing;
  // The toolkit tools leave the widget all at once before it goes down.
  void BeforeTearDown() override;
  // Makes the tool's toolkit tool (not yet on the widget); the tool takes it.
  void MakeTool(Pushing& pushing);
  // The toolkit tool, now on the widget, takes the states; with `deferIcon`
  // a loading icon reaches it once loaded.
  void ShowTool(const Pushing& pushing, bool deferIcon);
};

}  // namespace GUI
