#pragma once
// GUI.ToolbarTool: one tool of a toolbar (a push, toggle or radio button,
// or a separator). It is no control: it keeps its state as plain members
// and, once its toolbar has pushed it, the one toolkit tool made for it,
// to which its text, tooltip, state and icon go at once and from which
// they are read back. Style shows at the next push. A tool answers its
// owner resource, host and frozen state through its toolbar (none, none,
// frozen without a live one).
#include "base/Abstract.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/resource/Instance.h"
#include "plugins/gui/control/UncopiedPointer.h"
#include "plugins/gui/enum/GUIEnums.h"
#include "plugins/gui/handles/GUIHandles.h"

class gui_tool;

namespace GUI {

class Toolbar;

using ToolHandle = UncopiedPointer<gui_tool>;

// Stored: Style, the states and texts through their accessors, the icon by
// reference, ToolID, then the toolbar link while a reader parents and the
// Clicked script. Data and the toolkit tool are compared, never stored.
// clang-format off
#define GUI_TOOLBAR_TOOL_MEMBERS(X, C)                                                          \
  X(C, FIELD, Style, Enum_ToolbarToolStyle, Enum_ToolbarToolStyle::E_Button, kept, field)       \
  X(C, FIELD, Checked, bool, false, via, accessors)                                             \
  X(C, FIELD, Tool, ToolHandle, , state, none)                                                  \
  X(C, FIELD, Text, String, , via, accessors)                                                   \
  X(C, FIELD, TooltipText, String, , via, accessors)                                            \
  X(C, FIELD, Icon, TAV::WeakPtr<Root::Image>, , resource, accessors)                           \
  X(C, FIELD, ToolID, int32_t, -1, kept, field)                                                 \
  X(C, FIELD, Data, TAV::StrongPtr<TAV::Abstract>, , state, field)                              \
  X(C, FIELD, Enabled, bool, true, via, accessors)                                              \
  X(C, FIELD, Toolbar, TAV::WeakPtr<Toolbar>, , parent, field)                                  \
  X(C, BIND, OwnerResource, TAV::Getter<&ToolbarTool::Get_OwnerResource>)                       \
  X(C, EVENT, Clicked, g_event_GUI_ToolbarTool_Clicked)                                         \
  X(C, BIND, _New, TAV::Constructor<&ToolbarTool::Func__New>)                                   \
  X(C, BIND, _Clone, TAV::Clone<ToolbarTool>)
// clang-format on

class ToolbarTool : public TAV::ApiObject<ToolbarTool, Root::Instance> {
 public:
  TAV_MEMBER_ENUM(ToolbarToolStyle, GUI_TOOLBAR_TOOL_STYLE_NAMES);

  ToolbarTool() = default;
  ToolbarTool(const ToolbarTool&) = default;
  ToolbarTool& operator=(const ToolbarTool&) = default;
  // Hands its toolkit tool to the released-widget queue (it leaves its
  // toolbar at once).
  ~ToolbarTool() override;

  TAV_DECLARE_MEMBERS(GUI_TOOLBAR_TOOL_MEMBERS)
  TAV_OBJECT_SCHEME(ToolbarTool, Root::Instance, GUI_TOOLBAR_TOOL_MEMBERS)
  // Member-wise; the target keeps its own toolkit tool (or none).
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // A clone has no toolkit tool and shares the source's Clicked script.
  void CopyConstructor(const ToolbarTool&) {}

  TAV::StrongPtr<Root::ObjectResource> Get_OwnerResource() const override;
  TAV::Engine* GetEngine() const override;
  bool IsFrozen() const override;

  bool Get_Checked();
  void Set_Checked(const bool& checked);
  String Get_Text();
  void Set_Text(const String& text);
  String Get_TooltipText();
  void Set_TooltipText(const String& text);
  bool Get_Enabled();
  void Set_Enabled(const bool& enabled);
  const TAV::WeakPtr<Root::Image>& Get_Icon() const { return m_Icon; }
  // Clears the toolkit tool's image at once; the tinted, scaled icon
  // follows when the image's format is ready (at once when it is).
  void Set_Icon(const TAV::WeakPtr<Root::Image>& icon);

  // The toolkit tool a toolbar made: the one held before leaves its toolbar
  // and goes to the released-widget queue.
  void TakeTool(gui_tool* tool);
  // The tint and scale of the live toolbar; opaque white and 1.0 without.
  // `shownOn` is the toolbar that shows the tool (its own Toolbar when none
  // is given: a tool added with _Add_Tools is shown unlinked).
  Root::ImageParameters IconParameters(const Toolbar* shownOn = nullptr) const;
  // The icon tinted and scaled for the toolbar; none without a ready format.
  TAV::StrongPtr<Root::Image> PreparedIcon(const Toolbar* shownOn = nullptr) const;

  // The prepared icon the toolkit tool shows (kept alive for it).
  Uncopied<TAV::StrongPtr<Root::Image>> m_ShownIcon;
};

// Takes a toolkit tool out of its toolbar and queues it for deletion.
void ReleaseTool(gui_tool* tool);

}  // namespace GUI
