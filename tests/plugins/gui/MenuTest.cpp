// GUI.Menu and GUI.Menubar on the headless window system: the entries'
// defaults, links and stored forms, the items a live bar builds (once each,
// however often it builds them), the clicks the window's menu commands
// raise on the bar and the entry, and the pop-up menus that Show opens.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "EventFixture.h"
#include "engine/lua/Defer.h"
#include "kit/LogCapture.h"
#include "model/system/SystemInfo.h"
#include "platform/ui/menus/Menus.h"
#include "plugins/gui/window/Menu.h"
#include "plugins/gui/window/Menubar.h"
#include "plugins/gui/window/Window.h"
#include "plugins/root/system/Cursor.h"
#include "platform/ui/Input.h"
#include "toolkit/Menu.h"
#include "toolkit/MenuBar.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Tool.h"
#include "toolkit/Toolbar.h"
#include "plugins/gui/controls/Toolbar.h"

namespace tavtest {
namespace {

namespace ui = platform::ui;
using GUI::Menu;
using GUI::Menubar;
using MenuPtr = TAV::StrongPtr<Menu>;
using BarPtr = TAV::StrongPtr<Menubar>;
using MenuStyle = Menu::Enum_MenuStyle;

MenuPtr Entry(const String& text, int id = -1, MenuStyle style = MenuStyle::E_Button) {
  MenuPtr menu = Menu::Func__New();
  menu->m_Text = text;
  menu->m_MenuID = id;
  menu->m_Style = style;
  return menu;
}

// The labels of a native menu's items, in order ("[...]" around a
// sub-menu's own items).
std::string Labels(ui::MenuHandle menu) {
  std::string text;
  for (int i = 0; i < ui::GetMenuItemCount(menu); ++i) {
    ui::MenuItemInfo info;
    info.mask = ui::MenuItemMask::String | ui::MenuItemMask::SubMenu | ui::MenuItemMask::Type;
    ui::GetMenuItemInfo(menu, i, ui::MenuBy::Position, &info);
    if (!text.empty()) text += " ";
    text += (info.type & ui::MenuItemType::Separator) ? std::string("-") : std::string(info.text.begin(), info.text.end());
    if (info.subMenu != ui::kNoMenu) text += "[" + Labels(info.subMenu) + "]";
  }
  return text;
}

class Menus : public GUIEvents {
 protected:
  void TearDown() override {
    ui::SetMenuChooser({});
    Root::SystemInfo::Set_CancelEvent(false);
    if (mWindow) mWindow->Func_Destroy();
    mWindow = {};
    GUI::SetPopupMenubar({});
    GUIEvents::TearDown();
  }
  // A shown window whose menu bar holds the menus.
  BarPtr ShownBar(const TAV::Array<MenuPtr>& menus) {
    mWindow = GUI::Window::Func__New();
    mWindow->Set_Size({200.f, 100.f});
    BarPtr bar = Menubar::Func__New();
    for (const MenuPtr& menu : menus) bar->Func__Add_Menus(menu);
    mWindow->Func__Add_Children(bar);
    mWindow->Func_Show(nullptr, false);
    return bar;
  }
  static ui::MenuHandle BarMenu(const Menubar& bar) {
    auto* widget = dynamic_cast<gui_menubar*>(bar.GetWidget());
    return widget ? widget->get_menu() : ui::kNoMenu;
  }
  // The window command of the menu's item, as choosing it sends it.
  void Choose(const Menu& menu) {
    ASSERT_TRUE(menu.m_Item);
    const std::uint32_t id = CommandOf(menu);
    ui::SendMessage(mWindow->GetWidget()->get_handle(), ui::Message::Command, id, 0);
  }
  static std::uint32_t CommandOf(const Menu& menu) {
    ui::MenuHandle found = ui::kNoMenu;
    std::uint32_t id = 0;
    // The item of the entry is the one whose label and place match: walk the
    // bar's native menus for the entry's text.
    std::function<void(ui::MenuHandle)> walk = [&](ui::MenuHandle m) {
      for (int i = 0; i < ui::GetMenuItemCount(m) && !id; ++i) {
        ui::MenuItemInfo info;
        info.mask = ui::MenuItemMask::String | ui::MenuItemMask::SubMenu | ui::MenuItemMask::Id;
        ui::GetMenuItemInfo(m, i, ui::MenuBy::Position, &info);
        if (std::string(info.text.begin(), info.text.end()) == menu.m_Text) {
          id = info.id;
          found = m;
        }
        if (info.subMenu != ui::kNoMenu) walk(info.subMenu);
      }
    };
    walk(sMenu);
    return id;
  }
  // Every recorded run got the entry's "ID", "Text" and "Data".
  static void ExpectEveryRunGot(const Menu& entry) {
    for (const HandlerRun& run : Runs()) {
      ASSERT_EQ(run.arguments.size(), 3);
      EXPECT_EQ(run.arguments.at(0).Get_Int(), entry.m_MenuID);
      EXPECT_EQ(run.arguments.at(1).Get_String(), entry.m_Text);
      EXPECT_EQ(run.arguments.at(2).Get_Pointer(), entry.m_Data);
    }
  }
  static inline ui::MenuHandle sMenu = ui::kNoMenu;
  void Using(const Menubar& bar) { sMenu = BarMenu(bar); }

  TAV::StrongPtr<GUI::Window> mWindow;
};

TEST_F(Menus, ANewMenuAndAStoredFormWithoutMembersReadTheDefaults) {
  MenuPtr fresh = Menu::Func__New();
  const String text = StoredForm(fresh);
  TAV::StrongPtr<TAV::Abstract> read = ReadForm(text);
  for (const char* name : {"Style", "Text", "MenuID", "Checked", "Visible", "Enabled"})
    EXPECT_EQ(text.find(name), String::npos) << name << " " << text;
  auto* stored = dynamic_cast<Menu*>(read.Ptr());
  ASSERT_TRUE(stored);
  for (Menu* menu : {fresh.Ptr(), stored}) {
    EXPECT_EQ(menu->m_Style, MenuStyle::E_Button);
    EXPECT_EQ(menu->m_Text, "");
    EXPECT_EQ(menu->m_MenuID, -1);
    EXPECT_FALSE(menu->Get_Checked());
    EXPECT_TRUE(menu->Get_Visible());
    EXPECT_TRUE(menu->Get_Enabled());
    // Without a parent: no owner resource, no host, not frozen.
    EXPECT_FALSE(menu->Get_OwnerResource());
    EXPECT_EQ(menu->GetEngine(), nullptr);
    EXPECT_FALSE(menu->IsFrozen());
  }
}

// A stored tree reads back equal, each child linked to the object it was
// stored under: the bar's menus to the bar, a sub-menu to its menu.
TEST_F(Menus, AStoredTreeReadsBackLinkedToItsParents) {
  BarPtr bar = Menubar::Func__New();
  MenuPtr file = Entry("File", 1, MenuStyle::E_Checkbox);
  file->Set_Checked(true);
  file->Set_Enabled(false);
  file->Func__Add_Menus(Entry("Open", 2));
  bar->Func__Add_Menus(file);
  const String text = StoredForm(bar);
  TAV::StrongPtr<TAV::Abstract> read = ReadForm(text);
  EXPECT_NE(text.find("Style=\"Checkbox\""), String::npos) << text;
  auto* copy = dynamic_cast<Menubar*>(read.Ptr());
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->Func__Size_Menus(), 1);
  MenuPtr top = copy->Func__GetAt_Menus(0);
  EXPECT_EQ(top->m_Style, MenuStyle::E_Checkbox);
  EXPECT_EQ(top->m_Text, "File");
  EXPECT_EQ(top->m_MenuID, 1);
  EXPECT_EQ(top->m_ParentMenubar.lock().Ptr(), copy);
  EXPECT_FALSE(top->m_ParentMenu.lock());
  EXPECT_TRUE(top->Get_Checked());
  EXPECT_FALSE(top->Get_Enabled());
  EXPECT_EQ(top->Func__GetAt_Menus(0)->m_ParentMenu.lock(), top);
}

// Only Add links; InsertAt and Set_Menus leave the links as they were.
TEST_F(Menus, OnlyAddingLinksAMenuToItsParent) {
  BarPtr bar = Menubar::Func__New();
  MenuPtr parent = Entry("Parent");
  MenuPtr child = Entry("Child");
  bar->Func__Add_Menus(child);
  parent->Func__Add_Menus(child);
  EXPECT_EQ(child->m_ParentMenu.lock(), parent);
  EXPECT_FALSE(child->m_ParentMenubar.lock());
  bar->Func__Add_Menus(child);
  EXPECT_EQ(child->m_ParentMenubar.lock(), bar);
  EXPECT_FALSE(child->m_ParentMenu.lock());

  MenuPtr other = Menu::Func__New();
  MenuPtr inserted = Entry("Inserted"), set = Entry("Set");
  other->Func__InsertAt_Menus(0, inserted);
  TAV::Array<MenuPtr> list;
  list.push_back(set);
  other->Set_Menus(list);
  bar->Func__InsertAt_Menus(0, set);
  for (const MenuPtr& menu : {inserted, set}) {
    EXPECT_FALSE(menu->m_ParentMenu.lock());
    EXPECT_FALSE(menu->m_ParentMenubar.lock());
  }
  // A bad index reports and changes nothing.
  LogCapture log;
  other->Func__SetAt_Menus(5, inserted);
  other->Func__RemoveAt_Menus(5);
  EXPECT_EQ(other->Func__Size_Menus(), 1);
  EXPECT_EQ(log.Count(), 2u);
}

// A clone is deep: new children linked to the clone, no item of the source.
TEST_F(Menus, ACloneHoldsClonesOfTheChildrenLinkedToIt) {
  MenuPtr file = Entry("File");
  file->Func__Add_Menus(Entry("Open"));
  file->Func__Add_Menus(Entry("Save"));
  BarPtr bar = ShownBar({file});
  ASSERT_TRUE(file->m_Item);
  MenuPtr clone = file->Func__Clone();
  EXPECT_FALSE(clone->m_Item);
  ASSERT_EQ(clone->Func__Size_Menus(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(clone->Func__GetAt_Menus(i), file->Func__GetAt_Menus(i));
    EXPECT_EQ(clone->Func__GetAt_Menus(i)->m_Text, file->Func__GetAt_Menus(i)->m_Text);
    EXPECT_EQ(clone->Func__GetAt_Menus(i)->m_ParentMenu.lock(), clone);
    EXPECT_FALSE(clone->Func__GetAt_Menus(i)->m_Item);
  }
  // Assignment leaves each its own item.
  gui_menu* const own = file->m_Item.get();
  *clone = *file;
  EXPECT_FALSE(clone->m_Item);
  MenuPtr target = Entry("Target");
  *file = *target;
  EXPECT_EQ(file->m_Item.get(), own);
  BarPtr barClone = bar->Func__Clone();
  ASSERT_EQ(barClone->Func__Size_Menus(), 1);
  EXPECT_EQ(barClone->Func__GetAt_Menus(0)->m_ParentMenubar.lock(), barClone);
}

// Every entry is built into the window's bar, a menu with children as a
// sub-menu whatever its style; a second build shows each entry once, and
// an entry added to a live bar appears when Menus is set again.
// A script decides how deep menus nest: a chain of 100,000 is cloned and
// released without a walk that recurses (either would exhaust the call
// stack); the clone is a chain as deep, each entry linked to its parent's
// clone.
TEST_F(Menus, AChainOfAHundredThousandMenusIsClonedAndReleased) {
  constexpr int kDepth = 100000;
  MenuPtr top = Entry("0");
  TAV::WeakPtr<Menu> deepest = top;
  for (int i = 1; i < kDepth; ++i) {
    MenuPtr next = Entry(std::to_string(i));
    deepest.lock()->Func__Add_Menus(next);
    deepest = next;
  }
  MenuPtr clone = top->Func__Clone();
  int depth = 1;
  MenuPtr at = clone;
  for (; at->Func__Size_Menus() == 1; ++depth) {
    MenuPtr child = at->Func__GetAt_Menus(0);
    ASSERT_EQ(child->m_ParentMenu.lock(), at) << depth;
    at = child;
  }
  EXPECT_EQ(depth, kDepth);
  EXPECT_EQ(at->m_Text, std::to_string(kDepth - 1));
  EXPECT_NE(at, deepest.lock());
  const TAV::WeakPtr<Menu> cloneDeepest = at;
  at.reset();
  clone.reset();
  top.reset();
  EXPECT_TRUE(deepest.expired());
  EXPECT_TRUE(cloneDeepest.expired());
}

TEST_F(Menus, ALiveBarShowsEveryEntryOnceHoweverOftenItIsBuilt) {
  MenuPtr file = Entry("File", 1, MenuStyle::E_Separator);
  file->Func__Add_Menus(Entry("Open", 2));
  file->Func__Add_Menus(Entry("-", 3, MenuStyle::E_Separator));
  MenuPtr view = Entry("View", 4, MenuStyle::E_Checkbox);
  view->Func__Add_Menus(Entry("Grid", 5, MenuStyle::E_Checkbox));
  BarPtr bar = ShownBar({file, view});
  ASSERT_NE(BarMenu(*bar), ui::kNoMenu);
  EXPECT_EQ(ui::GetMenu(mWindow->GetWidget()->get_handle()), BarMenu(*bar));
  EXPECT_EQ(file->m_Item->get_kind(), GUI_MENU_SUBMENU);
  EXPECT_EQ(view->m_Item->get_kind(), GUI_MENU_SUBMENU);
  const std::string shown = "File[Open -] View[Grid]";
  EXPECT_EQ(Labels(BarMenu(*bar)), shown);
  bar->Set_Menus(bar->m_Menus);
  bar->Set_Menus(bar->m_Menus);
  EXPECT_EQ(Labels(BarMenu(*bar)), shown);
  bar->Func__Add_Menus(Entry("Help", 6));
  EXPECT_EQ(Labels(BarMenu(*bar)), shown);
  bar->Set_Menus(bar->m_Menus);
  EXPECT_EQ(Labels(BarMenu(*bar)), shown + " Help");
  GUI::Func_Tick();
  // Text reaches the item at the next build only.
  view->m_Text = "Look";
  EXPECT_EQ(Labels(BarMenu(*bar)), shown + " Help");
  bar->Set_Menus(bar->m_Menus);
  EXPECT_EQ(Labels(BarMenu(*bar)), "File[Open -] Look[Grid] Help");
  // An entry taken out of Menus leaves the bar at the next build.
  bar->Func__RemoveAt_Menus(0);
  bar->Set_Menus(bar->m_Menus);
  EXPECT_EQ(Labels(BarMenu(*bar)), "Look[Grid] Help");
}

// The states follow the item: a radio item checked unchecks its siblings.
TEST_F(Menus, TheStatesFollowTheItem) {
  MenuPtr group = Entry("Group");
  MenuPtr a = Entry("A", 1, MenuStyle::E_RadioGroup), b = Entry("B", 2, MenuStyle::E_RadioGroup);
  a->Set_Checked(true);
  group->Func__Add_Menus(a);
  group->Func__Add_Menus(b);
  BarPtr bar = ShownBar({group});
  EXPECT_TRUE(a->Get_Checked());
  b->Set_Checked(true);
  EXPECT_TRUE(b->Get_Checked());
  EXPECT_FALSE(a->Get_Checked());
  b->Set_Enabled(false);
  EXPECT_FALSE(b->m_Item->is_enabled());
  EXPECT_FALSE(b->Get_Enabled());
}

// A click raises MenuClicked on the bar, then Clicked on the entry, both
// with the entry's "ID", "Text" and "Data"; a cancelled MenuClicked stops
// Clicked.
TEST_F(Menus, AClickRaisesMenuClickedThenClicked) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel);
    Runs().clear();
    MenuPtr open = Entry("Open", 7);
    open->m_Data = Menu::Func__New();
    open->evt_Clicked = Internal();
    MenuPtr file = Entry("File");
    file->Func__Add_Menus(open);
    BarPtr bar = ShownBar({file});
    bar->evt_MenuClicked = Internal();
    if (cancel) Step() = [] { Root::SystemInfo::Set_CancelEvent(true); };
    Using(*bar);
    Choose(*open);
    ASSERT_EQ(Runs().size(), cancel ? 1u : 2u);
    EXPECT_EQ(Runs()[0].object, bar.Ptr());
    if (!cancel) {
      EXPECT_EQ(Runs()[1].object, open.Ptr());
    }
    ExpectEveryRunGot(*open);
    Step() = nullptr;
    Root::SystemInfo::Set_CancelEvent(false);
    mWindow->Func_Destroy();
    mWindow = {};
    GUI::Func_Tick();
  }
}

// A Clicked handler that replaces the bar's menus during its own click:
// the old items leave at once and go with the next tick; nothing uses them.
TEST_F(Menus, AClickedHandlerMayReplaceTheBarsMenus) {
  MenuPtr open = Entry("Open", 1);
  MenuPtr file = Entry("File");
  file->Func__Add_Menus(open);
  BarPtr bar = ShownBar({file});
  open->evt_Clicked = Internal();
  Step() = [&] {
    TAV::Array<MenuPtr> fresh;
    fresh.push_back(Entry("Edit", 2));
    bar->Set_Menus(fresh);
    open = {};
    file = {};
  };
  Using(*bar);
  Choose(*open);
  EXPECT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Labels(BarMenu(*bar)), "Edit");
  GUI::Func_Tick();
  EXPECT_EQ(Labels(BarMenu(*bar)), "Edit");
}

// A window a script builds with a menu bar (File: a push item, a separator,
// a check item) and a toolbar (a push tool, a toggle tool, three radio
// tools) shows them; choosing the push item raises MenuClicked, then
// Clicked with "ID", "Text" and "Data"; the toggle tool's state, flipped on
// its toolkit tool, is its Checked as the script reads it.
TEST_F(Menus, AWindowAScriptBuildsShowsItsMenusAndToolsAndTheirChoices) {
  StartHost();
  lua_State* lua = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->mLuaState;
  const auto run = [lua](const char* chunk) {
    const bool ok = luaL_dostring(lua, chunk) == LUA_OK;
    std::string result = lua_gettop(lua) > 0 ? luaL_tolstring(lua, -1, nullptr) : "";
    lua_settop(lua, 0);
    return ok ? result : "error: " + result;
  };
  ASSERT_EQ(run("local w = GUI.Window._New() w.Position = Root.Vector2(20, 20) w.Size = Root.Vector2(300, 200) local bar = GUI.Menubar._New() "
                "local file = GUI.Menu._New() file.Text = 'File' bar:_Add_Menus(file) "
                "local entries = {{'Push', 0}, {'', 3}, {'Check', 1}} "
                "for i, e in ipairs(entries) do local m = GUI.Menu._New() m.Text = e[1] m.Style = e[2] m.MenuID = i "
                "m.Data = GUI.Menu._New() file:_Add_Menus(m) end "
                "local toolbar = GUI.Toolbar._New() toolbar.Size = Root.Vector2(200, 30) local tools = {} "
                "for i, style in ipairs({0, 1, 2, 2, 2}) do local t = GUI.ToolbarTool._New() t.Text = 'T' .. i "
                "t.Style = style tools[i] = t end toolbar.Tools = tools "
                "w:_Add_Children(bar) w:_Add_Children(toolbar) w:Show() return GUI._Size_Windows()"),
            "1");
  mWindow = GUI::g_Windows.at(0);
  const BarPtr bar = TAV::DynamicCast<Menubar>(mWindow->Func__GetAt_Children(0));
  const auto toolbar = TAV::DynamicCast<GUI::Toolbar>(mWindow->Func__GetAt_Children(1));
  ASSERT_TRUE(bar && toolbar && toolbar->Bar());
  EXPECT_EQ(Labels(BarMenu(*bar)), "File[Push - Check]");
  EXPECT_EQ(toolbar->Bar()->get_tools().size(), 5u);
  const MenuPtr file = bar->m_Menus.at(0), push = file->m_Menus.at(0);
  bar->evt_MenuClicked = Internal();
  push->evt_Clicked = Internal();
  Using(*bar);
  Choose(*push);
  ASSERT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Runs()[0].object, bar.Ptr());
  EXPECT_EQ(Runs()[1].object, push.Ptr());
  ExpectEveryRunGot(*push);
  const char* const checked = "return GUI.Windows[1].Children[2].Tools[2].Checked";
  EXPECT_EQ(run(checked), "0");
  // The toolkit tool flips as a click flips it; the script reads the tool.
  toolbar->m_Tools.at(1)->m_Tool->set_state(true);
  EXPECT_EQ(run(checked), "1");
  run("collectgarbage() collectgarbage()");
  mWindow->Func_Destroy();
  mWindow = {};
  GUI::Func_Tick();
}

// A text written to a shown entry is stored: the item keeps its caption
// until the bar builds its menus again.
TEST_F(Menus, AWrittenTextShowsWhenTheMenusAreBuiltAgain) {
  MenuPtr file = Entry("File");
  BarPtr bar = ShownBar({file});
  file->m_Text = "Renamed";
  EXPECT_EQ(Labels(BarMenu(*bar)), "File");
  bar->Set_Menus(bar->m_Menus);
  EXPECT_EQ(Labels(BarMenu(*bar)), "Renamed");
  GUI::Func_Tick();
}

TEST_F(Menus, ShowWithoutAnOwnerOrWithoutPopupSaysSoAndOpensNothing) {
  LogCapture log;
  MenuPtr loose = Entry("Loose");
  loose->Func__Add_Menus(Entry("A"));
  loose->Func_Show(nullptr, {0.f, 0.f});
  EXPECT_TRUE(log.Has(5, "Can't display a pop-up menu without it having an owner.")) << log.Count();
  BarPtr bar = Menubar::Func__New();
  bar->Func_Show(nullptr, {0.f, 0.f});
  EXPECT_TRUE(log.Has(5, "Window menu bar cannot be shown as popup context menu without Popup property set to true."));
  EXPECT_FALSE(bar->GetWidget());
  EXPECT_EQ(log.Count(), 2u);
  // A pop-up bar gets its widget from Show only.
  bar->m_Popup = true;
  bar->Func_Create();
  EXPECT_FALSE(bar->GetWidget());
}

// Show on a sub-menu of a window's bar: the window owns the pop-up; the
// choice raises Clicked on the copy with the copy's "ID", "Text", "Data";
// a Show called from that click replaces the pop-up without harm.
TEST_F(Menus, APopupShowsCopiesOwnedByTheBarsWindow) {
  MenuPtr pick = Entry("Pick", 9);
  pick->m_Data = Menu::Func__New();
  MenuPtr context = Entry("Context");
  context->Func__Add_Menus(pick);
  BarPtr bar = ShownBar({context});
  int shows = 0;
  pick->evt_Clicked = Internal();
  Step() = [&] {
    if (++shows == 1) context->Func_Show(mWindow, {0.f, 0.f});
  };
  std::uint32_t chosen = 0;
  ui::SetMenuChooser([&](ui::MenuHandle menu) -> std::uint32_t {
    if (chosen) return 0;
    ui::MenuItemInfo info;
    info.mask = ui::MenuItemMask::Id | ui::MenuItemMask::String;
    ui::GetMenuItemInfo(menu, 0, ui::MenuBy::Position, &info);
    chosen = info.id;
    return info.id;
  });
  context->Func_Show(mWindow, {0.f, 0.f});
  Drain();
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_NE(Runs()[0].object, pick.Ptr());
  EXPECT_EQ(Runs()[0].arguments.at(0).Get_Int(), 9);
  EXPECT_EQ(Runs()[0].arguments.at(1).Get_String(), "Pick");
  EXPECT_EQ(Runs()[0].arguments.at(2).Get_Pointer(), pick->m_Data);
  EXPECT_EQ(shows, 1);
  GUI::Func_Tick();
}

// The frame step that Show runs before the pop-up opens may replace the
// bar's menus, destroy the bar or its owner window, or let the bar go: the
// call then shows what is still alive or nothing.
TEST_F(Menus, AFrameStepInsideShowMayReplaceOrReleaseWhatItWouldShow) {
  enum class During { ReplaceMenus, DestroyBar, DestroyWindow, ReleaseBar };
  for (const During during : {During::ReplaceMenus, During::DestroyBar, During::DestroyWindow, During::ReleaseBar}) {
    SCOPED_TRACE(static_cast<int>(during));
    ShownBar({Entry("Main")});
    BarPtr popup = Menubar::Func__New();
    popup->m_Popup = true;
    popup->Func__Add_Menus(Entry("Old"));
    Menubar* shown = popup.Ptr();
    Root::SystemInfo::Tick();  // the frame clock runs from now, whatever ran before
    // Asked once at once, then at the frame step of Show.
    bool asked = false;
    TAV::WaitUntil("test", 1, [&] { return std::exchange(asked, true); }, [&] {
      if (during == During::ReplaceMenus) {
        TAV::Array<MenuPtr> fresh;
        fresh.push_back(Entry("New"));
        popup->Set_Menus(fresh);
      } else if (during == During::DestroyBar) {
        popup->Func_Destroy();
      } else if (during == During::DestroyWindow) {
        mWindow->Func_Destroy();
      } else {
        popup = {};
        GUI::SetPopupMenubar({});
      }
      GUI::Func_Tick();  // as the step's GUI tick: the released widgets go
    });
    TAV::StrongPtr<GUI::Window> owner = mWindow;
    shown->Func_Show(owner, {10.f, 10.f});
    if (during == During::ReplaceMenus) {
      auto* widget = dynamic_cast<gui_popupmenu*>(popup->GetWidget());
      ASSERT_TRUE(widget);
      EXPECT_EQ(Labels(widget->get_menu()), "New");
    } else if (during == During::DestroyBar) {
      EXPECT_FALSE(popup->GetWidget());
    }
    if (popup) popup->Func_Destroy();
    GUI::Func_Tick();
  }
}

// A pop-up bar opens at the mouse for (0, 0), else at the position scaled
// for the display; the cursor is read again after it closes.
TEST_F(Menus, APopupOpensAtTheMouseOrAtItsPositionInPixels) {
  MenuPtr context = Entry("Context");
  context->Func__Add_Menus(Entry("A"));
  ShownBar({context});
  if (Root::g_Cursors.size() == 0) Root::g_Cursors.push_back(Root::Cursor());
  BarPtr popup = Menubar::Func__New();
  popup->m_Popup = true;
  popup->Func__Add_Menus(Entry("Item"));
  ui::InjectPointerMove({300, 200});
  Drain();
  // Where a pop-up shown at the pixel position opens.
  const auto at = [&](const Root::Vector2& position) {
    popup->Func_Show(mWindow, position);
    return popup->GetWidget() ? popup->GetWidget()->get_position() : gui_point(-1, -1);
  };
  const gui_point mouse = at({0.f, 0.f});
  EXPECT_EQ(Root::g_Cursors.at(0).Get_Polled() & 1, 0);
  EXPECT_EQ(mouse, at({300.f, 200.f}));
  const gui_point pixels = at({45.f, 60.f});
  Root::SystemInfo::Set_Dpi(144);
  EXPECT_EQ(at({30.f, 40.f}), pixels);
  Root::SystemInfo::Set_Dpi(96);
  popup->Func_Destroy();
  GUI::Func_Tick();
}

}  // namespace
}  // namespace tavtest
