#include "plugins/gui/controls/Toolbar.h"

#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/resource/Resource.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/control/ControlEvents.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/root/resource/WaitForFormat.h"
#include "toolkit/Tool.h"
#include "toolkit/Toolbar.h"

namespace GUI {

ToolbarListener gToolbarListener;

TAV_DEFINE_OBJECT_SCHEME(Toolbar, Control, GUI_TOOLBAR_MEMBERS)
TAV_DEFINE_MEMBERS(Toolbar, GUI_TOOLBAR_MEMBERS)
TAV_DEFINE_MEMBERS(ToolbarTool, GUI_TOOLBAR_TOOL_MEMBERS)

namespace {

using ToolPtr = TAV::StrongPtr<ToolbarTool>;

std::int32_t ToolKind(const ToolbarTool& tool) {
  switch (tool.m_Style) {
    case ToolbarTool::Enum_ToolbarToolStyle::E_Checkbox:
      return GUI_TOOL_TOGGLEBUTTON;
    case ToolbarTool::Enum_ToolbarToolStyle::E_RadioGroup:
      return GUI_TOOL_RADIOBUTTON;
    case ToolbarTool::Enum_ToolbarToolStyle::E_Separator:
      return GUI_TOOL_SEPARATOR;
    default:
      return GUI_TOOL_BUTTON;
  }
}

constexpr const char* kSelectedNames[] = {"ID", "Text", "Data"};

// The trace of a click on a tool without Clicked: its name or text, then its
// tooltip, the URI of a node or resource in its Data, or its ToolID.
String SelectedTrace(const Toolbar& toolbar, ToolbarTool& tool) {
  const TAV::StrongPtr<Root::Instance> owner = toolbar.m_OwnerInstance.lock();
  String line = "Selected: " + (owner ? owner->m_Name : String("???")) + "." + toolbar.m_Name + " {";
  if (!tool.m_Name.empty()) {
    line += tool.m_Name;
  } else {
    line += tool.Get_Text();
  }
  const String tooltip = tool.Get_TooltipText();
  if (!tooltip.empty()) {
    line += tooltip;
  } else if (auto* node = dynamic_cast<Root::APINode*>(tool.m_Data.Ptr())) {
    line += node->Func_GetURI();
  } else if (auto* resource = dynamic_cast<Root::Resource*>(tool.m_Data.Ptr())) {
    line += resource->Func_GetURI();
  } else {
    line += std::to_string(tool.m_ToolID);
  }
  return line + "}";
}

}  // namespace

// Each tool going by itself would take its toolkit tool out of the widget
// (also one on its way to deletion) and lay the bar out again, once per tool.
Toolbar::~Toolbar() {
  if (gui_toolbar* bar = Bar()) bar->remove_all_tools();
}

void Toolbar::BeforeTearDown() {
  if (gui_toolbar* bar = Bar()) bar->remove_all_tools();
}

gui_toolbar* Toolbar::Bar() const { return static_cast<gui_toolbar*>(m_Widget.get()); }

void Toolbar::CopyConstructor(const Toolbar& source) {
  m_Tools.clear();
  for (const ToolPtr& tool : source.m_Tools) {
    const ToolPtr copy = tool ? tool->Func__Clone() : ToolPtr();
    if (copy) copy->m_Toolbar = GetThis();
    m_Tools.push_back(copy);
  }
  Control::CopyConstructor(source);
}

void Toolbar::Func_Create() {
  m_Widget.reset(new gui_toolbar(m_CurrentTheme == Enum_ControlTheme::E_Custom ? gui_style::custom : 0));
  Set_Font(m_Font);
  Set_Tools(m_Tools);
  m_Widget->add_listener(&gToolbarListener, ListenerKey(), false, true);
  Control::Func_Create();
}

struct Toolbar::Pushing {
  ToolPtr tool;
  bool checked = false;
  bool enabled = true;
  gui_tool* made = nullptr;
  TAV::StrongPtr<Root::Image> icon;

  // The states the user left on the tool's toolkit tool carry over, so they
  // are read while that tool is still on the widget (a push button has no
  // state to read: asking would only be refused).
  explicit Pushing(const ToolPtr& pushed) : tool(pushed) {
    const std::int32_t former = tool->m_Tool ? tool->m_Tool->get_kind() : GUI_TOOL_BUTTON;
    const bool stateful = former == GUI_TOOL_TOGGLEBUTTON || former == GUI_TOOL_RADIOBUTTON;
    checked = stateful ? tool->Get_Checked() : tool->m_Checked;
    enabled = tool->Get_Enabled();
  }
};

// The toolkit tools all go to the widget in one call, so that it lays
// itself out once for the whole set and not once per tool.
void Toolbar::Set_Tools(const TAV::Array<ToolPtr>& tools) {
  if (&tools != &m_Tools) m_Tools = tools;
  for (const ToolPtr& tool : m_Tools)
    if (tool) tool->m_Toolbar = GetThis();
  gui_toolbar* bar = Bar();
  if (!bar) return;
  const TAV::Array<ToolPtr> listed(m_Tools);
  std::vector<Pushing> pushing;
  pushing.reserve(static_cast<std::size_t>(listed.size()));
  for (const ToolPtr& tool : listed)
    if (tool) pushing.emplace_back(tool);
  bar->remove_all_tools();
  for (Pushing& p : pushing) {
    if (!m_Widget) return;
    MakeTool(p);
  }
  if (!m_Widget) return;
  // A tool listed twice keeps the toolkit tool made last.
  std::vector<gui_tool*> made;
  made.reserve(pushing.size());
  for (const Pushing& p : pushing)
    if (p.tool->m_Tool.get() == p.made) made.push_back(p.made);
  Bar()->add_tools(made);
  for (const Pushing& p : pushing) ShowTool(p, true);
}

void Toolbar::MakeTool(Pushing& p) {
  ToolbarTool& tool = *p.tool;
  const std::int32_t kind = ToolKind(tool);
  p.icon = tool.PreparedIcon(this);
  const TAV::StrongPtr<RFImage> iconFormat = RFImage::Of(p.icon);
  // A tool of the bar's own implementation: a native tool lives in the
  // native bar's window, so the custom-drawn row would show nothing of it.
  const std::int32_t style = Bar()->get_impl()->is_native() ? 0 : gui_style::custom;
  p.made = new gui_tool(kind, tool.m_Text, iconFormat ? iconFormat->GetImage() : nullptr, style);
  if (kind != GUI_TOOL_SEPARATOR) p.made->set_tooltip(tool.m_TooltipText);
  tool.TakeTool(p.made);
}

void Toolbar::ShowTool(const Pushing& p, bool deferIcon) {
  const ToolPtr& tool = p.tool;
  gui_tool* made = p.made;
  if (tool->m_Tool.get() != made) return;
  tool->m_ShownIcon = p.icon;
  tool->m_OwnerInstance = m_OwnerInstance;
  if (p.checked) made->set_state(true);
  if (!p.enabled) made->enable(false);
  const TAV::StrongPtr<Root::Image> image = tool->m_Icon.lock();
  if (!deferIcon || !image || image->Func_Finished()) return;
  const TAV::WeakPtr<Toolbar> weakBar = GetThis();
  const TAV::WeakPtr<ToolbarTool> weakTool = tool;
  TAV::WaitForResourceFormat<RFImage>("code/api/gui/gui/toolbar/property_tools", 75, tool->m_Icon,
                                      [weakBar, weakTool, made] {
                                        const TAV::StrongPtr<Toolbar> toolbar = weakBar.lock();
                                        const ToolPtr live = weakTool.lock();
                                        if (!toolbar || !toolbar->m_Widget || !live || live->m_Tool.get() != made)
                                          return;
                                        live->m_ShownIcon = live->PreparedIcon(toolbar.Ptr());
                                        const TAV::StrongPtr<RFImage> format = RFImage::Of(live->m_ShownIcon.get());
                                        made->set_icon(format ? format->GetImage() : nullptr);
                                      });
}

ToolPtr Toolbar::Func__GetAt_Tools(int index) const { return m_Tools.at(index); }

// A tool added to a live toolbar is pushed at once; its Toolbar link stays
// as it was (only setting Tools links the tools).
void Toolbar::Func__Add_Tools(const ToolPtr& tool) {
  m_Tools.push_back(tool);
  if (!tool || !m_Widget) return;
  Pushing pushing(tool);
  MakeTool(pushing);
  if (!m_Widget) return;
  Bar()->add_tool(pushing.made, 0, 0);
  ShowTool(pushing, false);
  m_Widget->refresh(0, nullptr);
}

void Toolbar::Func__InsertAt_Tools(int index, const ToolPtr& tool) {
  TAV::ArrayInsertAt(this, m_Tools, index, tool, TAV::kUnlinked);
}

void Toolbar::Func__SetAt_Tools(int index, const ToolPtr& tool) {
  TAV::ArraySetAt(this, m_Tools, index, tool, TAV::kUnlinked);
}

// A bad index is the array's to report; nothing is read or removed then.
void Toolbar::Func__RemoveAt_Tools(int index) {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(m_Tools.size())) {
    m_Tools.remove(index);
    return;
  }
  const ToolPtr tool = m_Tools.at(index);
  m_Tools.remove(index);
  if (!tool || !tool->m_Tool || !m_Widget) return;
  Bar()->remove_tool(tool->m_Tool.get());
  m_Widget->refresh(0, nullptr);
}

void Toolbar::Func__Clear_Tools() {
  for (int i = m_Tools.size() - 1; i >= 0; --i) Func__RemoveAt_Tools(i);
}

void ToolbarListener::on_tool_click(gui_tool_event& event, std::intptr_t key) {
  TAV::StrongPtr<Toolbar> toolbar = TAV::DynamicCast<Toolbar>(Control::FromListenerKey(key));
  if (!toolbar || !event.tool) return;
  ToolPtr tool;
  for (const ToolPtr& candidate : toolbar->m_Tools)
    if (candidate && candidate->m_Tool.get() == event.tool) {
      tool = candidate;
      break;
    }
  if (!tool) return;
  if (tool->evt_Clicked && tool->evt_Clicked->Func_Valid()) {
    RaiseInstanceEvent(tool, tool->evt_Clicked, g_event_GUI_ToolbarTool_Clicked, &event, {}, {}, false);
    if (Root::SystemInfo::Get_CancelEvent()) {
      event.set_handled();
      return;
    }
  } else {
    TAV::Log(0, TAV::Level::Trace, SelectedTrace(*toolbar, *tool));
  }
  TAV::Array<Root::Variant> arguments;
  arguments.push_back(Root::Variant(tool->m_ToolID));
  arguments.push_back(Root::Variant(tool->Get_Text()));
  arguments.push_back(Root::Variant(tool->m_Data));
  RaiseEvent(toolbar, toolbar->evt_Selected, g_event_GUI_Toolbar_Selected, &event, kSelectedNames, arguments);
}

}  // namespace GUI
