#pragma once
// GUI.Menubar: the control that shows a tree of GUI.Menu entries, as the
// native menu bar of the window it lies in or, with Popup, as a pop-up
// context menu that Show opens. Building its widget builds a toolkit item
// for every entry of the tree, icons tinted and scaled by IconTintColor and
// IconScale; setting Menus on a live bar builds the entries again, once
// each (the items shown before leave first). A chosen item raises the
// bar's MenuClicked, then, unless that was handled, the entry's Clicked,
// both with "ID", "Text" and "Data".
#include <vector>

#include "plugins/gui/control/Control.h"
#include "plugins/gui/window/Menu.h"

class gui_menu;

namespace GUI {

class Window;

// Popup is stored as it stands; the tint and the scale are style
// properties with override flags; the menus are owned children.
// clang-format off
#define GUI_MENUBAR_MEMBERS(X, C)                                                          \
  X(C, FIELD, Popup, bool, false, kept, accessors)                                         \
  X(C, FIELD, IconTintColor, Root::Color, (255, 255, 255, 255), style, field)              \
  X(C, FIELD, IconScale, float, 1.f, style, field)                                         \
  X(C, FIELD, Menus, TAV::Array<TAV::StrongPtr<Menu>>, , children, fieldset)               \
  X(C, ARRAY, Menus, TAV::StrongPtr<Menu>, replaced, TAV::kUnlinked)                       \
  X(C, EVENT, MenuClicked, g_event_GUI_Menubar_MenuClicked)                                \
  X(C, BIND, Show, (TAV::Function<&Menubar::Func_Show, nullptr, TAV::Literal{"{0, 0}"}>))  \
  GUI_CONTROL_CLASS_ROWS(X, C, Menubar)
// clang-format on

// The one listener on every item a bar builds and on the bar's own widget,
// keyed by the bar's weak self pointer: a chosen item raises the events.
// Stateless.
class MenubarListener : public gui_event_handler {
 public:
  void on_click(gui_mouse_event& event, std::intptr_t key) override;
};
extern MenubarListener gMenubarListener;

class Menubar : public TAV::ApiObject<Menubar, Control> {
 public:
  TAV_DECLARE_MEMBERS(GUI_MENUBAR_MEMBERS)
  TAV_OBJECT_SCHEME(Menubar, Control, GUI_MENUBAR_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone's step: clones of the source's menus linked to the clone.
  void CopyConstructor(const Menubar& source);

  // A pop-up bar not frozen makes nothing (its widget comes with Show); a
  // frozen one a placeholder sizer; else the toolkit menu bar, custom-drawn
  // when frozen or for CurrentTheme Custom, with every entry built.
  void Func_Create() override;

  const bool& Get_Popup() const { return m_Popup; }
  // A live bar is made again.
  void Set_Popup(const bool& popup);
  // Takes a copy; a live bar's items shown so far leave and every entry is
  // built again, once.
  void Set_Menus(const TAV::Array<TAV::StrongPtr<Menu>>& menus);
  // Opens a pop-up bar at the position (the mouse's at (0, 0)), modal, owned
  // by the window's widget or the active window; without Popup it says so at
  // Error and opens nothing.
  void Func_Show(const TAV::StrongPtr<Window>& window, const Root::Vector2& position);

  // The entry a listener key and an item name; none when no entry of the
  // bar holds the item.
  static TAV::StrongPtr<Menu> FindEntry(const Menubar& bar, const gui_menu* item);

 protected:
  // The items leave with the widget.
  void BeforeTearDown() override;

 private:
  // Builds the entry's item (and its children's) under the parent's item.
  void BuildMenuItem(const TAV::StrongPtr<Menu>& menu, Menu* parent);
  // Every item built leaves the widget and goes to the released queue.
  void ReleaseItems();
  // The tint and the scale (DPI included) the icons are prepared with.
  Root::ImageParameters IconParameters() const;
  // The entry's icon tinted and scaled; none without a ready image format.
  TAV::StrongPtr<Root::Image> IconFor(const Menu& menu) const;
  // An icon still loading reaches the item once it has loaded.
  void WaitForIcon(const TAV::StrongPtr<Menu>& menu, gui_menu* item);

  // The entries built into the widget since it last let its items go.
  Uncopied<std::vector<TAV::WeakPtr<Menu>>> mBuilt;
};

// The process-wide pop-up bar of the last Menu.Show (released when the
// plug-in terminates).
void SetPopupMenubar(TAV::StrongPtr<Menubar> bar);

}  // namespace GUI
