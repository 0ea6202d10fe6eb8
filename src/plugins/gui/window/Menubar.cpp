#include "plugins/gui/window/Menubar.h"

#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "model/ArrayAccessors.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/control/ControlEvents.h"
#include "plugins/gui/control/Geometry.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/window/Window.h"
#include "plugins/root/resource/WaitForFormat.h"
#include "plugins/root/system/Cursor.h"
#include "toolkit/Menu.h"
#include "toolkit/MenuBar.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Sizer.h"

namespace GUI {

MenubarListener gMenubarListener;

TAV_DEFINE_OBJECT_SCHEME(Menubar, Control, GUI_MENUBAR_MEMBERS)
TAV_DEFINE_MEMBERS(Menubar, GUI_MENUBAR_MEMBERS)

namespace {

using MenuPtr = TAV::StrongPtr<Menu>;

// The pop-up bar of the last Menu.Show: its copies live until the next.
TAV::StrongPtr<Menubar>& PopupMenubarSlot() {
  static TAV::StrongPtr<Menubar>* slot = new TAV::StrongPtr<Menubar>;
  return *slot;
}

std::int32_t MenuItemKind(const Menu& menu) {
  if (menu.m_Menus.size() > 0) return GUI_MENU_SUBMENU;
  switch (menu.m_Style) {
    case Menu::Enum_MenuStyle::E_Checkbox:
      return GUI_MENU_CHECK;
    case Menu::Enum_MenuStyle::E_RadioGroup:
      return GUI_MENU_RADIO;
    case Menu::Enum_MenuStyle::E_Separator:
      return GUI_MENU_SEPARATOR;
    default:
      return GUI_MENU_NORMAL;
  }
}

// Every entry of the bar, depth first in array order (a stack of its own).
std::vector<MenuPtr> AllEntries(const Menubar& bar) {
  std::vector<MenuPtr> all;
  std::vector<MenuPtr> pending;
  for (int i = bar.m_Menus.size() - 1; i >= 0; --i) pending.push_back(bar.m_Menus.at(i));
  while (!pending.empty()) {
    MenuPtr menu = pending.back();
    pending.pop_back();
    if (!menu) continue;
    all.push_back(menu);
    for (int i = menu->m_Menus.size() - 1; i >= 0; --i) pending.push_back(menu->m_Menus.at(i));
  }
  return all;
}

constexpr const char* kMenuClickNames[] = {"ID", "Text", "Data"};

}  // namespace

void SetPopupMenubar(TAV::StrongPtr<Menubar> bar) {
  // The previous bar goes after the slot holds the new one: its tear-down
  // may run scripts that look at the slot.
  TAV::StrongPtr<Menubar> previous = std::exchange(PopupMenubarSlot(), std::move(bar));
}

void ReleaseMenuItem(gui_menu* item) {
  if (!item) return;
  item->leave();
  ReleaseWidget(item);
}

void Menubar::CopyConstructor(const Menubar& source) {
  m_Menus.clear();
  for (const MenuPtr& menu : source.m_Menus)
    AppendLinkedMenu(m_Menus, menu ? menu->Func__Clone() : MenuPtr(), GetThis(), {});
  Control::CopyConstructor(source);
}

void Menubar::Set_Popup(const bool& popup) {
  m_Popup = popup;
  if (m_Widget) Func_Recreate();
}

void Menubar::Func_Create() {
  if (m_Popup) {
    if (!IsFrozen()) return;
    m_Widget.reset(new gui_sizer(1, 1, 1));
  } else {
    const bool custom = IsFrozen() || m_CurrentTheme == Enum_ControlTheme::E_Custom;
    m_Widget.reset(new gui_menubar(custom ? gui_style::custom : 0));
    Set_Menus(m_Menus);
  }
  m_Widget->add_listener(&gMenubarListener, ListenerKey(), false, true);
  Control::Func_Create();
}

void Menubar::BeforeTearDown() { ReleaseItems(); }

// Every entry built into the widget, whether or not it is still in the tree.
void Menubar::ReleaseItems() {
  std::vector<TAV::WeakPtr<Menu>> built;
  built.swap(mBuilt.get());
  for (const TAV::WeakPtr<Menu>& weak : built)
    if (const MenuPtr menu = weak.lock()) ReleaseMenuItem(menu->m_Item.release());
}

void Menubar::Set_Menus(const TAV::Array<MenuPtr>& menus) {
  if (&menus != &m_Menus) m_Menus = menus;
  if (!m_Widget) return;
  ReleaseItems();
  const TAV::Array<MenuPtr> building(m_Menus);  // a menu's getter may run no script, but stay safe
  for (const MenuPtr& menu : building) BuildMenuItem(menu, nullptr);
}

Root::ImageParameters Menubar::IconParameters() const {
  Root::ImageParameters parameters;
  parameters.m_TintColor = m_IconTintColor;
  parameters.m_Scale = Root::Vector2(m_IconScale, m_IconScale).Get_ScaleDpi();
  return parameters;
}

void Menubar::BuildMenuItem(const MenuPtr& top, Menu* topParent) {
  struct Step {
    MenuPtr menu;
    Menu* parent;
  };
  std::vector<Step> pending{{top, topParent}};
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    Menu* const menu = step.menu.Ptr();
    if (!menu || (m_Popup && IsFrozen()) || !m_Widget) continue;
    TAV::StrongPtr<Root::Image> icon = IconFor(*menu);
    RFImage* const iconFormat = icon ? RFImage::Of(icon).Ptr() : nullptr;
    const bool checked = menu->Get_Checked(), enabled = menu->Get_Enabled(), visible = menu->Get_Visible();
    auto* item = new gui_menu(MenuItemKind(*menu), menu->m_Text, iconFormat ? iconFormat->GetImage() : nullptr, 0);
    gui_menu* const parentItem = step.parent ? step.parent->m_Item.get() : nullptr;
    if (m_Popup)
      static_cast<gui_popupmenu*>(m_Widget.get())->insert(item, parentItem);
    else
      static_cast<gui_menubar*>(m_Widget.get())->insert(item, parentItem);
    menu->TakeItem(item);
    mBuilt.get().push_back(step.menu);
    menu->m_ShownIcon = icon;
    menu->m_OwnerInstance = m_OwnerInstance;
    if (!enabled) item->enable(false);
    if (!visible) item->set_visible(false);
    item->add_listener(&gMenubarListener, ListenerKey(), false, true);
    if (checked) item->set_checked(true);
    WaitForIcon(step.menu, item);
    for (int i = menu->m_Menus.size() - 1; i >= 0; --i) pending.push_back({menu->m_Menus.at(i), menu});
  }
}

TAV::StrongPtr<Root::Image> Menubar::IconFor(const Menu& menu) const {
  TAV::StrongPtr<Root::Image> icon = menu.m_Icon.lock();
  TAV::StrongPtr<RFImage> format = RFImage::Of(icon);
  return format ? format->Func_ManipulateImage(IconParameters()) : TAV::StrongPtr<Root::Image>();
}

// A late icon reaches the item it was built for, while the bar still shows
// it and the menu still holds that item.
void Menubar::WaitForIcon(const MenuPtr& menu, gui_menu* item) {
  TAV::StrongPtr<Root::Image> icon = menu->m_Icon.lock();
  if (!icon || icon->Func_Finished()) return;
  TAV::WeakPtr<Menubar> bar = GetThis();
  TAV::WeakPtr<Menu> entry = menu;
  TAV::WaitForResourceFormat<RFImage>("code/api/gui/gui/menubar/property_menus", 110, menu->m_Icon,
                                      [bar, entry, item] {
                                        TAV::StrongPtr<Menubar> live = bar.lock();
                                        MenuPtr target = entry.lock();
                                        if (!live || !live->m_Widget || !target || target->m_Item.get() != item) return;
                                        target->m_ShownIcon = live->IconFor(*target);
                                        RFImage* format = RFImage::Of(target->m_ShownIcon).Ptr();
                                        item->set_icon(format ? format->GetImage() : nullptr);
                                      });
}

GUI_MENU_PLAIN_ARRAY_BODIES(Menubar)

void Menubar::Func__Add_Menus(const MenuPtr& menu) {
  if (!menu) return RefuseNullMenu();
  AppendLinkedMenu(m_Menus, menu, GetThis(), {});
}

void Menubar::Func_Show(const TAV::StrongPtr<Window>& window, const Root::Vector2& position) {
  if (!m_Popup) {
    TAV::Log(0, TAV::Level::Error,
             "Window menu bar cannot be shown as popup context menu without Popup property set to true.");
    return;
  }
  const gui_size size = ToPixelSize(Get_Size());
  gui_point at;
  if (position.m_X != 0 || position.m_Y != 0) {
    at = ToPixelPoint(position);
  } else if (Root::g_Cursors.size() > 0) {
    const Root::Vector3& mouse = Root::g_Cursors.at(0).Get_Position();
    at = {static_cast<std::int32_t>(mouse.m_X), static_cast<std::int32_t>(mouse.m_Y)};
  }
  // The previous pop-up may be the one whose click runs this call: it goes
  // through the released-widget queue, after its items have left it.
  ReleaseItems();
  ReleaseWidget(m_Widget.release());
  const std::int32_t style = m_CurrentTheme == Enum_ControlTheme::E_Custom ? gui_style::custom : 0;
  auto* popup = new gui_popupmenu(at.x, at.y, size.x, size.y, style);
  m_Widget.reset(popup);
  popup->add_listener(&gMenubarListener, ListenerKey(), false, true);
  Set_Menus(m_Menus);
  // The frame step runs ticks and scripts: they may let the bar go, make it
  // again, destroy it or its owner window, or replace its menus (whose old
  // items the step's GUI tick deletes). What is shown is asked for again
  // after it: the bar's live pop-up, owned by the window's frame if any.
  TAV::StrongPtr<Menubar> self = GetThis();
  Root::SystemInfo::Tick();
  popup = dynamic_cast<gui_popupmenu*>(m_Widget.get());
  if (!popup) return;
  gui_widget* owner = window ? window->GetWidget() : nullptr;
  popup->show(true, owner);
  for (Root::Cursor& cursor : Root::g_Cursors) cursor.Set_Polled(0);
}

MenuPtr Menubar::FindEntry(const Menubar& bar, const gui_menu* item) {
  if (!item) return {};
  for (const MenuPtr& menu : AllEntries(bar))
    if (menu->m_Item.get() == item) return menu;
  return {};
}

void MenubarListener::on_click(gui_mouse_event& event, std::intptr_t key) {
  TAV::StrongPtr<Menubar> bar = TAV::DynamicCast<Menubar>(Control::FromListenerKey(key));
  if (!bar) return;
  MenuPtr menu = Menubar::FindEntry(*bar, dynamic_cast<const gui_menu*>(event.sender));
  if (!menu) return;
  TAV::Array<Root::Variant> arguments;
  arguments.push_back(Root::Variant(menu->m_MenuID));
  arguments.push_back(Root::Variant(menu->m_Text));
  arguments.push_back(Root::Variant(menu->m_Data));
  if (bar->evt_MenuClicked && bar->evt_MenuClicked->Func_Valid()) {
    const bool marked = event.is_handled();
    event.handled = false;
    RaiseEvent(bar, bar->evt_MenuClicked, g_event_GUI_Menubar_MenuClicked, &event, kMenuClickNames, arguments);
    const bool stopped = event.is_handled();
    event.handled = marked || stopped;
    if (stopped) return;
  }
  RaiseInstanceEvent(menu, menu->evt_Clicked, g_event_GUI_Menu_Clicked, &event, kMenuClickNames, arguments);
}

}  // namespace GUI
