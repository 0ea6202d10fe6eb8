#include "plugins/gui/controls/Panel.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/script/Script.h"
#include "plugins/gui/controls/DrawEvent.h"
#include "toolkit/Panel.h"

namespace GUI {

PanelListener gPanelListener;

TAV_DEFINE_SERIALIZE_OBJECT(Panel, Control, GUI_PANEL_MEMBERS)

void Panel::CopyEvents() {
  Control::CopyEvents();
  TAV::CloneEventScript(m_EditorDraw);
}

namespace {

// The panel's scroll bar colours, all five always (a colour that is not set
// included): the toolkit panel hands them to its bars.
gui_property_map PanelColors(const Panel& panel) {
  const std::pair<const char*, const Root::Color*> rows[] = {
      {"scrollbar-background-color", &panel.m_ScrollbarBackgroundColor},
      {"scrollbar-scrollbar-color", &panel.m_ScrollbarColor},
      {"scrollbar-arrow-color", &panel.m_ArrowColor},
      {"scrollbar-light-border-color", &panel.m_BorderLightColor},
      {"scrollbar-dark-border-color", &panel.m_BorderDarkColor},
  };
  gui_property_map colors;
  for (const auto& [key, color] : rows) colors.emplace(key, gui_color::from_packed(color->Get_ABGR()));
  return colors;
}

}  // namespace

void Panel::Func_Create() {
  const std::int32_t style = GUI_SCROLL_HORIZONTAL | ImplementationStyle();
  auto* panel = new gui_panel(style);
  m_Widget.reset(panel);
  // Only recorded: the panel has just made its bars for this style.
  panel->gui_widget::set_style(style);
  panel->set_properties(PanelColors(*this));
  JoinChildren([this, panel] {
    if (!m_Children.empty()) panel->fit(false);
    panel->add_listener(&gPanelListener, ListenerKey(), false, true);
    Control::Func_Create();
  });
}

void PanelListener::on_paint(gui_paint_event& event, std::intptr_t key) {
  TAV::StrongPtr<Panel> panel = TAV::DynamicCast<Panel>(Control::FromListenerKey(key));
  // Without a render context there is nothing to draw through.
  if (!panel || !panel->m_RenderContext) return;
  TAV::StrongPtr<Root::Script> script = panel->m_EditorDraw;
  TAV::StrongPtr<RenderContext> context = panel->m_RenderContext;
  RaiseDrawEvent(std::move(panel), script, g_event_GUI_Panel_EditorDraw, event, context, DrawEventKind::Editor);
}

}  // namespace GUI
