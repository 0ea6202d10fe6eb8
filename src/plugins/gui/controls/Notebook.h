#pragma once
// GUI.Notebook: the tab control. Its toolkit notebook (always drawn by the
// toolkit) shows one page at a time under a strip of tabs; each page is a
// control named by a GUI.NotebookTab of the notebook's Tabs, and the page
// controls are the notebook's children. Without a widget, tabs and settings
// are only stored (AddTab also makes the control a child); Func_Create
// builds a page per tab, pairing tabs without controls with the children in
// order (a notebook read from a file has its pages as children); while the
// widget exists AddTab adds a page, RemoveTab and DestroyTab take one out
// (no toolkit page ever keeps a destroyed control's widget), and the
// selection follows the widget. The look (side, colours, the selected tab's
// font) reaches the toolkit only when the widget is made; a side outside the
// four (a raw number from a script) gives the widget Left, the stored value
// staying as written.
#include <memory>
#include <vector>

#include "model/image/Image.h"
#include "model/enum/RootEnums.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/control/UncopiedPointer.h"

class gui_image;
class gui_notebook;

namespace GUI {

class Notebook;

// A tab: its notebook (the parent while a reader parents; not compared),
// its page control and object (compared, never stored), its text (stored
// through Set_Text), its icon (a resource reference, held weakly) and its
// close button.
// clang-format off
#define GUI_NOTEBOOK_TAB_MEMBERS(X, C)                                                \
  X(C, FIELD, Notebook, TAV::WeakPtr<Notebook>, , parent, field)                      \
  X(C, FIELD, Control, TAV::StrongPtr<Control>, , state, field)                       \
  X(C, FIELD, Text, String, , keptvia, fieldset)                                      \
  X(C, FIELD, Icon, TAV::WeakPtr<Root::Image>, , resource, field)                     \
  X(C, FIELD, Data, TAV::StrongPtr<TAV::Abstract>, , state, field)                    \
  X(C, FIELD, CloseButton, bool, false, kept, field)                                  \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<NotebookTab>>)
// clang-format on

struct NotebookTab : TAV::RecordType<NotebookTab> {
  TAV_DECLARE_MEMBERS(GUI_NOTEBOOK_TAB_MEMBERS)
  TAV_FIELD_MOVES(NotebookTab, GUI_NOTEBOOK_TAB_MEMBERS)
  TAV_FIELD_EQUALITY(NotebookTab, GUI_NOTEBOOK_TAB_MEMBERS)
  void Serialize(TAV::Serial* serial);

  const String& Get_Text() const { return m_Text; }
  // A live notebook's page of the first of its tabs equal to this one (as
  // it was before the change) takes the text at once; then it is stored.
  void Set_Text(const String& text);
};

// The six colours reach the toolkit only when the widget is made; the
// selected index is stored through its accessors (a live widget's
// selection); the three LastSelectedTab members are kept for scripts only.
// clang-format off
#define GUI_NOTEBOOK_MEMBERS(X, C)                                                                   \
  X(C, FIELD, TabDirection, Root::Enum_Direction4, Root::Enum_Direction4::E_Left, kept, field)       \
  X(C, FIELD, Tabs, TAV::Array<NotebookTab>, , kept, field)                                          \
  X(C, ARRAY, Tabs, NotebookTab, member, &NotebookTab::m_Notebook)                                   \
  X(C, FIELD, CloseButtons, bool, false, kept, field)                                                \
  X(C, FIELD, TabColor, Root::Color, (0, 0, 0, 0), style, field)                                     \
  X(C, FIELD, SelectedTabColor, Root::Color, (0, 0, 0, 0), style, field)                             \
  X(C, FIELD, SelectedTextColor, Root::Color, (0, 0, 0, 0), style, field)                            \
  X(C, FIELD, ArrowColor, Root::Color, (0, 0, 0, 0), style, field)                                   \
  X(C, FIELD, BorderLightColor, Root::Color, (0, 0, 0, 0), style, field)                             \
  X(C, FIELD, BorderDarkColor, Root::Color, (0, 0, 0, 0), style, field)                              \
  X(C, FIELD, SelectedFont, Root::FontParameters, , kept, field)                                     \
  X(C, FIELD, SelectedTabIndex, int32_t, 0, via, accessors)                                          \
  X(C, FIELD, LastSelectedTabIndex, int32_t, 0, state, field)                                        \
  X(C, FIELD, LastSelectedTabText, String, , state, field)                                           \
  X(C, FIELD, LastSelectedTabData, TAV::StrongPtr<TAV::Abstract>, , state, field)                    \
  X(C, BIND, AddTab, (TAV::Function<&Notebook::Func_AddTab, nullptr, nullptr, false>))              \
  X(C, BIND, RemoveTab, TAV::Function<&Notebook::Func_RemoveTab>)                                    \
  X(C, BIND, DestroyTab, TAV::Function<&Notebook::Func_DestroyTab>)                                  \
  X(C, PROPERTY, SelectedTabText, accessors)                                                         \
  X(C, PROPERTY, SelectedTabData, accessors)                                                         \
  X(C, EVENT, Changed, g_event_GUI_Notebook_Changed)                                                 \
  X(C, EVENT, Removed, g_event_GUI_Notebook_Removed)                                                 \
  GUI_CONTROL_CLASS_ROWS(X, C, Notebook)
// clang-format on

// The one listener every notebook widget carries beside the control's: a
// selection the widget reports raises Changed; a page the user closed is
// destroyed with its tab, then Removed runs. Stateless.
class NotebookListener : public gui_event_handler {
 public:
  void on_select(gui_event& event, std::intptr_t key) override;
  void on_tab_close(gui_value_event& event, std::intptr_t key) override;
};
extern NotebookListener gNotebookListener;

class Notebook : public TAV::ApiObject<Notebook, Control> {
 public:
  TAV_DECLARE_MEMBERS(GUI_NOTEBOOK_MEMBERS)
  TAV_OBJECT_SCHEME(Notebook, Control, GUI_NOTEBOOK_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone's step: the control's (clones of the children), then each tab
  // naming the source's child i names the clone's child i; a tab naming a
  // control that is no child of the source keeps it.
  void CopyConstructor(const Notebook& source);

  // Always Custom: the toolkit draws the notebook itself.
  Enum_ControlTheme Get_ConcreteTheme() const override { return Enum_ControlTheme::E_Custom; }
  // The toolkit notebook from the look, tabs without controls paired with
  // the children, a page per tab (the first selected), the listener, then
  // the control's own set-up.
  void Func_Create() override;

  // A tab of the arguments appended (its control made a child of the
  // notebook), and its page added while the widget exists. The notebook or
  // one of its ancestors as the control is refused, logged, and adds nothing.
  void Func_AddTab(const TAV::StrongPtr<Control>& control, const String& text, const TAV::StrongPtr<Root::Image>& icon,
                   const TAV::StrongPtr<TAV::Abstract>& data, bool closeButton);
  // The widget's page, then the tab and its control's widget.
  void Func_RemoveTab(int index);
  // The tab removed; while the widget exists its page is taken out and its
  // control's widget destroyed. A bad index logs the array's message and
  // destroys nothing.
  void Func_DestroyTab(int index);

  // The widget's selection while it has one (-1 for none).
  int32_t Get_SelectedTabIndex();
  // Stored; a live widget selects the page (one out of range is reported by
  // the toolkit, which keeps its page).
  void Set_SelectedTabIndex(const int32_t& index);
  // The selected tab's text and object; empty outside the tabs.
  String Get_SelectedTabText();
  TAV::StrongPtr<TAV::Abstract> Get_SelectedTabData();
  // The first tab with that text, or that same object, selected; nothing
  // when none has it.
  void Set_SelectedTabText(const String& text);
  void Set_SelectedTabData(const TAV::StrongPtr<TAV::Abstract>& data);

  gui_notebook* Book() const;
  // Renames the page of the first tab equal to `tab`; false when none is.
  bool RenamePage(const NotebookTab& tab, const String& text);

 private:
  // The tab's page on the live widget: its control's widget made; its icon
  // once the image has its GUI format.
  void AddPage(const NotebookTab& tab);
  // The icon on the page of the first tab equal to `tab`, if it still has one.
  void ShowIcon(const NotebookTab& tab);
  // The tab's control's widget destroyed, the toolkit page taken out first
  // when `takePage`, the tab removed.
  void DestroyTabAt(int index, bool takePage);
  void SelectIndex(int index);

  // The tab icons the live pages show, kept alive while they do.
  Uncopied<std::vector<std::shared_ptr<gui_image>>> mIcons;
};

}  // namespace GUI

