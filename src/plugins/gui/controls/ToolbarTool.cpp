/*
 * Mirrors one tool's state between its members and the toolkit tool its toolbar makes for it.
 * Setters write the member, then the toolkit tool if there is one; getters refresh the member from
 * it. TakeTool and the destructor give up the held toolkit tool through ReleaseTool. Icons take a
 * longer path: Set_Icon waits for the image's format, then shows a copy prepared with the
 * toolbar's tint and scale.
 */
#include "plugins/gui/controls/ToolbarTool.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/gui/controls/Toolbar.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/root/resource/WaitForFormat.h"
#include "toolkit/Tool.h"
#include "toolkit/Toolbar.h"

namespace GUI {

TAV_MEMBER_ENUM_NAMES(ToolbarTool, ToolbarToolStyle, GUI_TOOLBAR_TOOL_STYLE_NAMES);
TAV_DEFINE_OBJECT_SCHEME(ToolbarTool, Root::Instance, GUI_TOOLBAR_TOOL_MEMBERS)

void ReleaseTool(gui_tool* tool) {
  if (!tool) return;
  // A tool made but not yet added may have no toolbar as parent, so the type is checked before the
  // cast.
  if (gui_widget* parent = tool->get_parent(); parent && parent->get_type_id() == gui_type::toolbar)
    static_cast<gui_toolbar*>(parent)->remove_tool(tool);
  ReleaseWidget(tool);
}

ToolbarTool::~ToolbarTool() { ReleaseTool(m_Tool.release()); }

TAV::StrongPtr<Root::ObjectResource> ToolbarTool::Get_OwnerResource() const {
  const TAV::StrongPtr<Toolbar> toolbar = m_Toolbar.lock();
  return toolbar ? toolbar->Get_OwnerResource() : TAV::StrongPtr<Root::ObjectResource>();
}

TAV::Engine* ToolbarTool::GetEngine() const {
  const TAV::StrongPtr<Toolbar> toolbar = m_Toolbar.lock();
  return toolbar ? toolbar->GetEngine() : nullptr;
}

bool ToolbarTool::IsFrozen() const {
  const TAV::StrongPtr<Toolbar> toolbar = m_Toolbar.lock();
  return toolbar ? toolbar->IsFrozen() : true;
}

bool ToolbarTool::Get_Checked() {
  // The member keeps the last state read, which is what remains to answer with once the toolkit
  // tool is gone.
  if (m_Tool) m_Checked = m_Tool->get_state();
  return m_Checked;
}

void ToolbarTool::Set_Checked(const bool& checked) {
  m_Checked = checked;
  if (m_Tool) m_Tool->set_state(checked);
}

String ToolbarTool::Get_Text() {
  if (m_Tool) m_Text = m_Tool->get_text();
  return m_Text;
}

void ToolbarTool::Set_Text(const String& text) {
  m_Text = text;
  if (m_Tool) m_Tool->set_text(text);
}

String ToolbarTool::Get_TooltipText() {
  if (m_Tool) m_TooltipText = m_Tool->get_tooltip();
  return m_TooltipText;
}

void ToolbarTool::Set_TooltipText(const String& text) {
  m_TooltipText = text;
  if (m_Tool) m_Tool->set_tooltip(text);
}

bool ToolbarTool::Get_Enabled() {
  if (m_Tool) m_Enabled = m_Tool->is_enabled();
  return m_Enabled;
}

void ToolbarTool::Set_Enabled(const bool& enabled) {
  m_Enabled = enabled;
  if (m_Tool) m_Tool->enable(enabled);
}

void ToolbarTool::TakeTool(gui_tool* tool) {
  // Without this test, taking the tool already held would queue it for deletion and then store it
  // again.
  if (m_Tool.get() == tool) return;
  ReleaseTool(m_Tool.release());
  m_Tool.reset(tool);
}

Root::ImageParameters ToolbarTool::IconParameters(const Toolbar* shownOn) const {
  Root::ImageParameters parameters;
  // Holds a linked toolbar alive while its members are read below; a toolbar passed in is the
  // caller's to keep alive.
  const TAV::StrongPtr<Toolbar> linked = shownOn ? TAV::StrongPtr<Toolbar>() : m_Toolbar.lock();
  if (const Toolbar* toolbar = shownOn ? shownOn : linked.Ptr()) {
    parameters.m_TintColor = toolbar->m_IconTintColor;
    // One factor serves both axes: IconScale 0.5 gives (0.5, 0.5) before the DPI adjustment.
    parameters.m_Scale = Root::Vector2(toolbar->m_IconScale, toolbar->m_IconScale).Get_ScaleDpi();
  } else {
    parameters.m_Scale = Root::Vector2(1.f, 1.f).Get_ScaleDpi();
  }
  return parameters;
}

TAV::StrongPtr<Root::Image> ToolbarTool::PreparedIcon(const Toolbar* shownOn) const {
  const TAV::StrongPtr<RFImage> format = RFImage::Of(m_Icon.lock());
  return format ? format->Func_ManipulateImage(IconParameters(shownOn)) : TAV::StrongPtr<Root::Image>();
}

void ToolbarTool::Set_Icon(const TAV::WeakPtr<Root::Image>& icon) {
  m_Icon = icon;
  // The toolkit tool lets go of the image before m_ShownIcon, which keeps that image alive, is
  // cleared.
  if (m_Tool) m_Tool->set_icon(nullptr);
  m_ShownIcon = TAV::StrongPtr<Root::Image>();
  const TAV::WeakPtr<ToolbarTool> weak = GetThis();
  gui_tool* const made = m_Tool.get();
  TAV::WaitForResourceFormat<RFImage>("code/api/gui/gui/toolbartool/property_icon", 13, m_Icon, [weak, made] {
    const TAV::StrongPtr<ToolbarTool> tool = weak.lock();
    // The pointer captured as made is only compared, never followed: if the toolbar has made a new
    // toolkit tool during the wait, this callback does nothing. With no toolkit tool at the time
    // of the call, made is null and the callback also ends here; the next push prepares the icon
    // itself.
    if (!tool || !tool->m_Tool || tool->m_Tool.get() != made) return;
    tool->m_ShownIcon = tool->PreparedIcon();
    const TAV::StrongPtr<RFImage> format = RFImage::Of(tool->m_ShownIcon.get());
    tool->m_Tool->set_icon(format ? format->GetImage() : nullptr);
  });
}

}  // namespace GUI
