/*
 * Keeps one menu entry's state and children in step with the toolkit item that a bar builds for
 * it. Getters pull from the item and setters push to it, so the members still answer when there is
 * none. Resource, engine and frozen queries climb the weak parent links until they reach a bar or
 * run out of parents. Showing a menu clones its children into a fresh pop-up bar, which builds and
 * displays them.
 */
#include "plugins/gui/window/Menu.h"

#include "base/SerialMembers.h"
#include "base/Log.h"
#include "model/ArrayAccessors.h"
#include "plugins/gui/control/FlatTreeWalks.h"
#include "plugins/gui/window/Menubar.h"
#include "plugins/gui/window/Window.h"
#include "toolkit/Menu.h"

namespace GUI {

TAV_MEMBER_ENUM_NAMES(Menu, MenuStyle, GUI_MENU_STYLE_NAMES);
TAV_DEFINE_OBJECT_SCHEME(Menu, Root::Instance, GUI_MENU_MEMBERS)
TAV_DEFINE_MEMBERS(Menu, GUI_MENU_MEMBERS)

namespace {
using MenuPtr = TAV::StrongPtr<Menu>;
}  // namespace

// A tree of menus is as deep as a script makes it: its entries are released
// and cloned by walks that do not nest.
Menu::~Menu() {
  ReleaseMenuItem(m_Item.release());
  ReleaseChildrenFlat(m_Menus);
}

void Menu::CopyConstructor(const Menu& source) {
  m_Item.reset();
  m_Menus.clear();
  // The callback appends, so entries left in the array would stay ahead of the clones.
  CloneChildrenFlat(*this, source, &Menu::m_Menus,
                    [](Menu& into, const MenuPtr& copy) { AppendLinkedMenu(into.m_Menus, copy, {}, into.GetThis()); });
  TAV::Abstract::CopyConstructor(source);
}

// The caller's keep holds the parent alive while the returned raw pointer is in use, so it must
// outlive that use.
const Root::Instance* Menu::LiveParent(TAV::StrongPtr<Root::Instance>& keep) const {
  if (TAV::StrongPtr<Menubar> bar = m_ParentMenubar.lock()) {
    keep = bar;
  } else if (MenuPtr menu = m_ParentMenu.lock()) {
    keep = menu;
  }
  return keep.Ptr();
}

TAV::StrongPtr<Root::ObjectResource> Menu::Get_OwnerResource() const {
  TAV::StrongPtr<Root::Instance> keep;
  const Root::Instance* parent = LiveParent(keep);
  return parent ? parent->Get_OwnerResource() : TAV::StrongPtr<Root::ObjectResource>();
}

TAV::Engine* Menu::GetEngine() const {
  TAV::StrongPtr<Root::Instance> keep;
  const Root::Instance* parent = LiveParent(keep);
  return parent ? parent->GetEngine() : nullptr;
}

bool Menu::IsFrozen() const {
  TAV::StrongPtr<Root::Instance> keep;
  const Root::Instance* parent = LiveParent(keep);
  return parent && parent->IsFrozen();
}

bool Menu::Get_Checked() {
  // The reading is stored, so the last state read still answers once the item has gone.
  if (m_Item) m_Checked = m_Item->is_checked();
  return m_Checked;
}

bool Menu::Get_Visible() {
  if (m_Item) m_Visible = m_Item->is_visible();
  return m_Visible;
}

bool Menu::Get_Enabled() {
  if (m_Item) m_Enabled = m_Item->is_enabled();
  return m_Enabled;
}

void Menu::Set_Checked(const bool& checked) {
  m_Checked = checked;
  if (m_Item) m_Item->set_checked(checked);
}

void Menu::Set_Visible(const bool& visible) {
  m_Visible = visible;
  if (m_Item) m_Item->set_visible(visible);
}

void Menu::Set_Enabled(const bool& enabled) {
  m_Enabled = enabled;
  if (m_Item) m_Item->enable(enabled);
}

void Menu::TakeItem(gui_menu* item) {
  // Taking the same item again would queue it for deletion and still hold it.
  if (m_Item.get() == item) return;
  ReleaseMenuItem(m_Item.release());
  m_Item.reset(item);
}

GUI_MENU_PLAIN_ARRAY_BODIES(Menu)

void AppendLinkedMenu(TAV::Array<MenuPtr>& menus, const MenuPtr& menu, const TAV::StrongPtr<Menubar>& bar,
                      const MenuPtr& parent) {
  menus.push_back(menu);
  if (!menu) return;
  // Both links are written because LiveParent prefers the bar: an old bar link would hide the new
  // parent menu.
  menu->m_ParentMenubar = bar;
  menu->m_ParentMenu = parent;
}

void RefuseNullMenu() { TAV::Log(0, TAV::Level::Error, "Cannot add a null menu."); }

void Menu::Func__Add_Menus(const MenuPtr& menu) {
  if (!menu) return RefuseNullMenu();
  AppendLinkedMenu(m_Menus, menu, {}, GetThis());
}

void Menu::Func_Show(const TAV::StrongPtr<Window>& window, const Root::Vector2& position) {
  TAV::StrongPtr<Root::Instance> owner = m_OwnerInstance.lock();
  // For an entry two levels below a top entry, the third pass finds the bar; the search ends there
  // even if that bar yields no owner.
  for (MenuPtr at = GetThis(); !owner && at; at = at->m_ParentMenu.lock()) {
    if (TAV::StrongPtr<Menubar> bar = at->m_ParentMenubar.lock()) {
      owner = bar->m_OwnerInstance.lock();
      if (!owner) owner = bar->Get_Window();
      break;
    }
  }
  if (!owner) {
    TAV::Log(0, TAV::Level::Error, "Can't display a pop-up menu without it having an owner.");
    return;
  }
  TAV::StrongPtr<Menubar> bar = Menubar::Func__New();
  SetPopupMenubar(bar);
  bar->m_OwnerInstance = owner;
  // Set before Func_Show, which refuses a bar without it.
  bar->m_Popup = true;
  TAV::Array<MenuPtr> copies;
  for (const MenuPtr& child : m_Menus) {
    // An entry holds one item, so building the originals would take away the items a menu bar is
    // showing.
    MenuPtr copy = child ? TAV::StaticCast<Menu>(child->AbstractClone()) : MenuPtr();
    // Set_Menus sets no parent links, so each copy gets the owner directly.
    if (copy) copy->m_OwnerInstance = owner;
    copies.push_back(copy);
  }
  bar->Set_Menus(copies);
  bar->Func_Show(window, position);
}

}  // namespace GUI
