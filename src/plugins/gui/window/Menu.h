#pragma once
// GUI.Menu: one entry of a menu (a command, a check or radio item, a
// separator, or a sub-menu holding further menus). It is no control: it
// keeps its state as plain members and, while a menu bar shows it, the one
// toolkit item that bar built for it. The tree's top entries belong to a
// menu bar (GUI.Menubar), the others to their parent menu; a menu answers
// its owner resource, script host and frozen state through them.
//
// Checked, Visible and Enabled follow the item while there is one; Style,
// Text, Icon and MenuID take effect when the bar builds the item again. A
// menu owns at most one item: a rebuild hands the one it had to the
// released-widget queue (it leaves its menu at once), and neither a copy
// nor an assignment takes another menu's item.
#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/resource/Instance.h"
#include "model/value/Vector.h"
#include "plugins/gui/control/UncopiedPointer.h"
#include "plugins/gui/enum/GUIEnums.h"
#include "plugins/gui/handles/GUIHandles.h"

class gui_menu;

namespace GUI {

class Menubar;
class Window;

using MenuItemHandle = UncopiedPointer<gui_menu>;

// The stored order: Style, Text, Icon, MenuID, the three states through
// their accessors, the Clicked script, the child menus, then the parent
// links while a reader parents. Data is compared, never stored.
// clang-format off
#define GUI_MENU_MEMBERS(X, C)                                                       \
  X(C, FIELD, Style, Enum_MenuStyle, Enum_MenuStyle::E_Button, kept, field)          \
  X(C, FIELD, Item, MenuItemHandle, , state, none)                                   \
  X(C, FIELD, Text, String, , kept, accessors)                                       \
  X(C, FIELD, Icon, TAV::WeakPtr<Root::Image>, , resource, accessors)                \
  X(C, FIELD, MenuID, int32_t, -1, kept, field)                                      \
  X(C, FIELD, Data, TAV::StrongPtr<TAV::Abstract>, , state, field)                   \
  X(C, FIELD, Checked, bool, false, via, accessors)                                  \
  X(C, FIELD, Visible, bool, true, via, accessors)                                   \
  X(C, FIELD, Enabled, bool, true, via, accessors)                                   \
  X(C, BIND, OwnerResource, TAV::Getter<&Menu::Get_OwnerResource>)                   \
  X(C, EVENT, Clicked, g_event_GUI_Menu_Clicked)                                     \
  X(C, FIELD, Menus, TAV::Array<TAV::StrongPtr<Menu>>, , children, fieldset)         \
  X(C, ARRAY, Menus, TAV::StrongPtr<Menu>, replaced, TAV::kUnlinked)                 \
  X(C, FIELD, ParentMenubar, TAV::WeakPtr<Menubar>, , parent, field)                 \
  X(C, FIELD, ParentMenu, TAV::WeakPtr<Menu>, , parent, field)                       \
  X(C, BIND, Show, (TAV::Function<&Menu::Func_Show, nullptr, TAV::Literal{"{0, 0}"}>)) \
  X(C, BIND, _New, TAV::Constructor<&Menu::Func__New>)                               \
  X(C, BIND, _Clone, TAV::Clone<Menu>)
// clang-format on

class Menu : public TAV::ApiObject<Menu, Root::Instance> {
 public:
  TAV_MEMBER_ENUM(MenuStyle, GUI_MENU_STYLE_NAMES);

  Menu() = default;
  Menu(const Menu&) = default;
  Menu& operator=(const Menu&) = default;
  // Hands its item to the released-widget queue (it leaves its menu at once).
  ~Menu() override;

  TAV_DECLARE_MEMBERS(GUI_MENU_MEMBERS)
  TAV_OBJECT_SCHEME(Menu, Root::Instance, GUI_MENU_MEMBERS)
  // Member-wise; the target keeps its own item (or none).
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone's step: no item, clones of the source's child menus linked to
  // the clone.
  void CopyConstructor(const Menu& source);

  // Through the parent bar when it lives, else the parent menu; none (not
  // frozen) without either.
  TAV::StrongPtr<Root::ObjectResource> Get_OwnerResource() const override;
  TAV::Engine* GetEngine() const override;
  bool IsFrozen() const override;

  // Stored only: a built item keeps its caption and icon until the bar
  // builds its menus again.
  const String& Get_Text() const { return m_Text; }
  void Set_Text(const String& text) { m_Text = text; }
  const TAV::WeakPtr<Root::Image>& Get_Icon() const { return m_Icon; }
  void Set_Icon(const TAV::WeakPtr<Root::Image>& icon) { m_Icon = icon; }

  // Read from the item while there is one.
  bool Get_Checked();
  bool Get_Visible();
  bool Get_Enabled();
  // Stored, and pushed to the item while there is one.
  void Set_Checked(const bool& checked);
  void Set_Visible(const bool& visible);
  void Set_Enabled(const bool& enabled);

  // Replaces the children; no link or item changes.
  void Set_Menus(const TAV::Array<TAV::StrongPtr<Menu>>& menus) {
    if (&menus != &m_Menus) m_Menus = menus;
  }

  // Opens the children as a pop-up context menu, as clones in a hidden
  // pop-up menu bar owned by the owner instance, or the parent bar's owner or
  // window. Without any owner it says so at Error and opens nothing.
  void Func_Show(const TAV::StrongPtr<Window>& window, const Root::Vector2& position);

  // The item a bar built: the one it had goes to the released-widget queue.
  void TakeItem(gui_menu* item);

  // The tinted, scaled icon the item shows (kept alive for it).
  Uncopied<TAV::StrongPtr<Root::Image>> m_ShownIcon;

 private:
  // The parent an Instance query goes through: the bar, else the menu.
  const Root::Instance* LiveParent(TAV::StrongPtr<Root::Instance>& keep) const;
};

// The array bodies of a menu's and a bar's Menus other than Add (the one
// that links): plain operations on the array, bad indices reported by it.
#define GUI_MENU_PLAIN_ARRAY_BODIES(Owner)                                                                     \
  TAV::StrongPtr<Menu> Owner::Func__GetAt_Menus(int index) const { return m_Menus.at(index); }                 \
  void Owner::Func__InsertAt_Menus(int index, const TAV::StrongPtr<Menu>& menu) {                              \
    TAV::ArrayInsertAt(this, m_Menus, index, menu, TAV::kUnlinked);                                             \
  }                                                                                                            \
  void Owner::Func__SetAt_Menus(int index, const TAV::StrongPtr<Menu>& menu) {                                 \
    TAV::ArraySetAt(this, m_Menus, index, menu, TAV::kUnlinked);                                                \
  }                                                                                                            \
  void Owner::Func__RemoveAt_Menus(int index) { m_Menus.remove(index); }                                       \
  void Owner::Func__Clear_Menus() { m_Menus.clear(); }

// Appends a menu to a menu's or a bar's Menus and links a present one to
// its new parent (the other parent link cleared). An empty entry is stored
// as it is: a cloned tree keeps the gaps of its source.
void AppendLinkedMenu(TAV::Array<TAV::StrongPtr<Menu>>& menus, const TAV::StrongPtr<Menu>& menu,
                      const TAV::StrongPtr<Menubar>& bar, const TAV::StrongPtr<Menu>& parent);
// What _Add_Menus says of an empty menu, which it refuses.
void RefuseNullMenu();

// Queues a toolkit item for deletion after it has left its menu (defined
// with the menu bar).
void ReleaseMenuItem(gui_menu* item);

}  // namespace GUI
