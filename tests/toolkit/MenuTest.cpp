/*
 * Checks menu entries against the native menus they end up in, on bars and in pop-ups. The fixture
 * supplies a window and one shared recorder; a test creates entries, inserts them, and reads the
 * native items back by position. To choose an entry it sends the item's identifier to the window
 * as a command, or lets a chooser callback pick while a pop-up tracks, and then looks at the
 * recorded events. Entries belong to the test and not to the menu, so either may be destroyed
 * first, and several tests depend on that order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "platform/ui/Queue.h"
#include "platform/ui/Windows.h"
#include "platform/ui/menus/Menus.h"
#include "toolkit/Menu.h"
#include "toolkit/MenuBar.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Sizer.h"
#include "toolkit/Window.h"

namespace {

namespace ui = platform::ui;
using tavtest::RecordingListener;

constexpr std::int32_t kDialogLike = GUI_WINDOW_SYSMENU | GUI_WINDOW_CLOSEBOX | GUI_WINDOW_CAPTION;

class Menus : public tavtest::ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    window = std::make_unique<gui_window>("Menus", 30, 40, 200, 150, kDialogLike, nullptr);
  }
  void TearDown() override {
    // The choosers capture locals of a test by reference, so none may stay installed once the test
    // body has returned.
    ui::SetMenuChooser({});
    window.reset();
    ToolkitFixture::TearDown();
  }
  // The items' command identifiers by position.
  static std::vector<std::uint32_t> Ids(ui::MenuHandle menu) {
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < ui::GetMenuItemCount(menu); ++i) ids.push_back(Item(menu, i).id);
    return ids;
  }
  // Only the fields named in the mask are asked for. A failed lookup fails the test but still
  // returns the info, so callers need no check of their own.
  static ui::MenuItemInfo Item(ui::MenuHandle menu, unsigned position) {
    ui::MenuItemInfo info;
    info.mask = ui::MenuItemMask::Id | ui::MenuItemMask::Type | ui::MenuItemMask::State |
                ui::MenuItemMask::String | ui::MenuItemMask::SubMenu;
    EXPECT_TRUE(ui::GetMenuItemInfo(menu, position, ui::MenuBy::Position, &info));
    return info;
  }
  // A menu command for the identifier, as a bar sends it to its window.
  ui::LResult Command(std::uint32_t id) { return ui::SendMessage(window->get_handle(), ui::Message::Command, id, 0); }
  // The listener is registered as not owned, because all entries of a test share the one recorder
  // of the fixture. The caller keeps the entry alive; inserting it takes only a plain pointer.
  std::unique_ptr<gui_menu> Entry(std::int32_t kind, const std::string& label = "Entry") {
    auto entry = std::make_unique<gui_menu>(kind, label, nullptr, 0);
    entry->add_listener(&listener, 7, false, false);
    return entry;
  }

  std::unique_ptr<gui_window> window;
  RecordingListener listener;
};

TEST_F(Menus, AChosenEntryTogglesCheckAndRadioEntriesBeforeItsClick) {
  struct Case {
    std::int32_t kind;
    std::vector<std::string> events;
    bool checked;
  } cases[] = {
      {GUI_MENU_NORMAL, {"on_click"}, false},
      {99, {"on_click"}, false},
      {GUI_MENU_CHECK, {"on_toggle", "on_click"}, true},
      {GUI_MENU_RADIO, {"on_toggle", "on_click"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    gui_menubar bar(0);
    auto entry = Entry(c.kind);
    bar.insert(entry.get(), nullptr);
    listener.Clear();
    Command(Ids(bar.get_menu()).at(0));
    EXPECT_EQ(listener.Names(), c.events);
    // The kinds that toggle also leave just one mouse event, so it comes from the click. It
    // carries button 0 and position 0, 0, as no real mouse event lies behind a command.
    ASSERT_EQ(listener.mice.size(), 1u);
    EXPECT_EQ(listener.mice[0].button, 0);
    EXPECT_EQ(listener.mice[0].position, gui_point(0, 0));
    EXPECT_EQ(entry->is_checked(), c.checked);
    listener.mice.clear();
  }
}

// The separator does not split the radio entries into groups: choosing r3 clears r1 on its other
// side. The check entry keeps its own mark throughout.
TEST_F(Menus, ARadioEntryChosenOrSetEitherWayIsTheOnlyCheckedOneOfItsMenu) {
  gui_popupmenu popup(0, 0, 0, 0, 0);
  auto r1 = Entry(GUI_MENU_RADIO);
  auto r2 = Entry(GUI_MENU_RADIO);
  auto line = Entry(GUI_MENU_SEPARATOR);
  auto r3 = Entry(GUI_MENU_RADIO);
  auto check = Entry(GUI_MENU_CHECK);
  for (gui_menu* e : {r1.get(), r2.get(), line.get(), r3.get(), check.get()}) popup.insert(e, nullptr);
  r1->set_checked(true);
  check->set_checked(true);
  const std::vector<std::uint32_t> ids = Ids(popup.get_menu());
  const auto checked = [&] {
    return std::vector<bool>{r1->is_checked(), r2->is_checked(), r3->is_checked(), check->is_checked()};
  };
  EXPECT_EQ(checked(), (std::vector<bool>{true, false, false, true}));
  Command(ids[3]);  // r3, across the separator
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, true, true}));
  Command(ids[3]);  // again: it stays checked
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, true, true}));
  // For a radio entry the argument makes no difference: passing false still selects r2 and takes
  // the mark from r3.
  r2->set_checked(false);
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false, true}));
}

TEST_F(Menus, StatesBeforeAndAfterInsertion) {
  gui_menubar bar(0);
  auto check = Entry(GUI_MENU_CHECK);
  check->enable(false);  // lost: nothing holds it yet
  EXPECT_FALSE(check->is_enabled());
  check->set_checked(true);  // kept and applied at insertion
  EXPECT_TRUE(check->is_checked());
  bar.insert(check.get(), nullptr);
  // Insertion starts the entry enabled, whatever was asked before, while the check mark set
  // earlier is carried over.
  EXPECT_TRUE(check->is_enabled());
  EXPECT_TRUE(check->is_checked());
  check->enable(false);
  EXPECT_FALSE(check->is_enabled());
  EXPECT_FALSE(check->is_checked());  // checked and greyed reads as neither
  check->enable(true);
  // The mark was only hidden from the reading while the entry was disabled, so it returns without
  // being set again.
  EXPECT_TRUE(check->is_checked());
}

TEST_F(Menus, LabelsAndSubMenus) {
  gui_menubar bar(0);
  auto file = Entry(GUI_MENU_SUBMENU, "&File");
  // A line feed becomes a carriage return and line feed in the native text, while the underscore
  // stays as it is.
  auto open = Entry(GUI_MENU_NORMAL, "Open\nnow_");
  auto empty = Entry(GUI_MENU_NORMAL, "");
  auto line = Entry(GUI_MENU_SEPARATOR, "ignored");
  bar.insert(file.get(), nullptr);
  for (gui_menu* e : {open.get(), empty.get(), line.get()}) bar.insert(e, file.get());
  const ui::MenuItemInfo top = Item(bar.get_menu(), 0);
  EXPECT_EQ(top.text, "&File");
  ASSERT_NE(top.subMenu, ui::kNoMenu);
  EXPECT_EQ(Item(top.subMenu, 0).text, "Open\r\nnow_");
  EXPECT_EQ(Item(top.subMenu, 1).text, "");
  EXPECT_EQ(Item(top.subMenu, 2).type & ui::MenuItemType::Separator, ui::MenuItemType::Separator);
  // Identifiers are unique across the bar and its sub-menu.
  std::vector<std::uint32_t> ids = Ids(top.subMenu);
  ids.push_back(top.id);
  // std::unique drops only adjacent duplicates, so the identifiers are sorted first. Getting the
  // end back means that none was repeated.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

TEST_F(Menus, HidingAndShowingTheMiddleEntryPutsItBack) {
  gui_menubar bar(0);
  window->add_child(&bar, 0, 0, false);
  auto a = Entry(GUI_MENU_NORMAL, "a");
  auto b = Entry(GUI_MENU_NORMAL, "b");
  auto c = Entry(GUI_MENU_NORMAL, "c");
  for (gui_menu* e : {a.get(), b.get(), c.get()}) bar.insert(e, nullptr);
  const std::vector<std::uint32_t> ids = Ids(bar.get_menu());
  // Hiding takes the item out of the native menu, leaving a and c. Showing must restore both its
  // old place between them and its old identifier, which the comparison with the full list checks.
  b->set_visible(false);
  EXPECT_FALSE(b->is_visible());
  EXPECT_EQ(Ids(bar.get_menu()), (std::vector<std::uint32_t>{ids[0], ids[2]}));
  b->set_visible(true);
  EXPECT_EQ(Ids(bar.get_menu()), ids);
  window->remove_child(&bar);
}

// The least an entry implementation can be. Its one answer that matters is is_native, which
// returns false and makes bars and pop-ups refuse the entry.
class NotNativeEntry : public gui_menu_impl {
 public:
  ui::WindowHandle create(gui_menu*, std::int32_t, const std::string&, gui_image*) override { return ui::kNoWindow; }
  gui_size get_min_size() const override { return {}; }
  void set_checked(bool) override {}
  bool is_checked() const override { return false; }
  bool is_enabled() const override { return true; }
  void set_enabled(bool) override {}
  bool is_visible() const override { return true; }
  void set_visible(bool) override {}
  bool is_native() const override { return false; }
};

TEST_F(Menus, ANativeBarRefusesACustomDrawnEntry) {
  gui_menubar bar(0);
  gui_popupmenu popup(0, 0, 0, 0, 0);
  gui_menu entry(std::make_unique<NotNativeEntry>(), GUI_MENU_NORMAL, "x", nullptr);
  EXPECT_EQ(ErrorsOf([&] { bar.insert(&entry, nullptr); }), "An Owner Drawn menu cannot be placed on a native menubar.\n");
  EXPECT_EQ(ErrorsOf([&] { popup.insert(&entry, nullptr); }), "An Owner Drawn menu cannot be placed on a native menubar.\n");
  EXPECT_EQ(ui::GetMenuItemCount(bar.get_menu()), 0);
  EXPECT_EQ(ui::GetMenuItemCount(popup.get_menu()), 0);
}

TEST_F(Menus, ABarBecomesTheMenuOfTheWindowItIsPlacedIn) {
  // Through a sizer, nested in a container, that reaches the window only later.
  tavtest::TestBox box;
  gui_sizer sizer(GUI_SIZER_VERTICAL, 1);
  gui_menubar inSizer(0);
  sizer.add_child(&inSizer, 0, 0, false);
  box.add(&sizer);
  // The bar already sits in the sizer and the box, but no window is above them yet. Adding the box
  // to the window is what has to reach down and install the menu.
  EXPECT_EQ(ui::GetMenu(window->get_handle()), ui::kNoMenu);
  window->add_child(&box, 0, 0, false);
  EXPECT_EQ(ui::GetMenu(window->get_handle()), inSizer.get_menu());
  window->remove_child(&box);
  box.remove_child(&sizer);
  sizer.remove_child(&inSizer);
  // Directly under a window.
  gui_window other("Other", 0, 0, 100, 100, kDialogLike, nullptr);
  gui_menubar direct(0);
  other.add_child(&direct, 0, 0, false);
  EXPECT_EQ(ui::GetMenu(other.get_handle()), direct.get_menu());
  other.remove_child(&direct);
}

TEST_F(Menus, APopupTracksForItsOwnerOrTheActiveWindowAndTheChoiceComesLater) {
  window->show(true);
  ASSERT_EQ(ui::GetActiveWindow(), window->get_handle());
  gui_popupmenu popup(50, 60, 0, 0, 0);
  auto entry = Entry(GUI_MENU_NORMAL);
  popup.insert(entry.get(), nullptr);
  int asked = 0;
  // Takes the place of the user's pick: while the pop-up tracks, it answers with the identifier of
  // the first entry. The counter shows that show(false) never starts tracking.
  ui::SetMenuChooser([&](ui::MenuHandle menu) {
    ++asked;
    return Ids(menu).at(0);
  });
  popup.show(false, nullptr);
  EXPECT_EQ(asked, 0);
  popup.show(true, nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(listener.calls.empty());  // the command is posted
  Pump();
  EXPECT_EQ(listener.Names(), std::vector<std::string>{"on_click"});
}

TEST_F(Menus, ShowAtTracksBelowTheAnchorForItsWindow) {
  tavtest::TestBox box(gui_type::container, false, {10, 20, 50, 30});
  window->add_child(&box, 0, 0, false);
  window->show(true);
  gui_popupmenu popup(0, 0, 0, 0, 0);
  auto entry = Entry(GUI_MENU_NORMAL);
  popup.insert(entry.get(), nullptr);
  ui::SetMenuChooser([&](ui::MenuHandle menu) { return Ids(menu).at(0); });
  popup.set_border(0);  // the position then reads as it was given
  popup.show_at(true, &box, nullptr);
  // The expected place is the anchor's lower left client corner on the screen. With a corner at
  // 100, 200 and a client height of 30, that is 100, 230.
  const ui::Point corner = ui::ClientToScreen(box.get_handle(), {0, 0});
  EXPECT_EQ(popup.get_position(), gui_point(corner.x, corner.y + box.get_client_size().y));
  Pump();
  EXPECT_EQ(listener.Names(), std::vector<std::string>{"on_click"});
  window->remove_child(&box);
}

TEST_F(Menus, EntriesOutlivingTheirBarOrParentTouchNothingFreed) {
  // The bar goes first.
  auto file = Entry(GUI_MENU_SUBMENU, "File");
  auto check = Entry(GUI_MENU_CHECK);
  auto radio = Entry(GUI_MENU_RADIO);
  auto hidden = Entry(GUI_MENU_SUBMENU, "Hidden");
  // Kept outside the block, since the handles can no longer be read from the bar once it is gone.
  ui::MenuHandle fileMenu{}, hiddenMenu{};
  {
    gui_menubar bar(0);
    window->add_child(&bar, 0, 0, false);
    bar.insert(file.get(), nullptr);
    bar.insert(check.get(), file.get());
    bar.insert(radio.get(), nullptr);
    bar.insert(hidden.get(), nullptr);
    fileMenu = Item(bar.get_menu(), 0).subMenu;
    // The check entry went under file, so the top level holds file, radio and hidden at positions
    // 0, 1 and 2.
    hiddenMenu = Item(bar.get_menu(), 2).subMenu;
    // Once hidden, the entry is no longer an item of the native bar, so destroying that menu alone
    // would not take its sub-menu along.
    hidden->set_visible(false);
    window->remove_child(&bar);
  }
  // Every native menu went with the bar, a hidden entry's sub-menu too.
  EXPECT_FALSE(ui::IsMenu(fileMenu));
  EXPECT_FALSE(ui::IsMenu(hiddenMenu));
  // With no menu holding them, these calls must find nothing to change, and an entry without a
  // menu reads as disabled.
  for (gui_menu* e : {file.get(), check.get(), radio.get(), hidden.get()}) {
    e->set_visible(false);
    e->set_visible(true);
    e->set_checked(true);
    e->enable(false);
    EXPECT_FALSE(e->is_enabled());
  }
  // A parent entry goes before its child, inside a pop-up.
  gui_popupmenu popup(0, 0, 0, 0, 0);
  auto parent = Entry(GUI_MENU_SUBMENU, "Parent");
  auto child = Entry(GUI_MENU_CHECK, "Child");
  auto sibling = Entry(GUI_MENU_NORMAL, "Sibling");
  popup.insert(parent.get(), nullptr);
  popup.insert(child.get(), parent.get());
  popup.insert(sibling.get(), nullptr);
  // Takes the parent's item out of the pop-up and leaves the child with no menu, so showing the
  // child later must not add an item. Only the sibling remains, hence the count of 1 both here and
  // after its own hide and show.
  parent.reset();
  EXPECT_EQ(ui::GetMenuItemCount(popup.get_menu()), 1);
  child->set_visible(false);
  child->set_visible(true);
  child->set_checked(true);
  child.reset();
  sibling->set_visible(false);
  sibling->set_visible(true);
  EXPECT_EQ(ui::GetMenuItemCount(popup.get_menu()), 1);
  // The old identifiers are free again; a command for a destroyed entry reaches nothing.
  check.reset();
  file.reset();
  radio.reset();
  hidden.reset();
  listener.Clear();
  for (std::uint32_t id = 1; id < 8; ++id) {
    // The sibling is the one live entry and reports to the same recorder, so its identifier is
    // left out.
    if (id != Ids(popup.get_menu()).at(0)) Command(id);
  }
  EXPECT_TRUE(listener.calls.empty());
}

TEST_F(Menus, IdentifiersStayWithin16BitsAndAreReused) {
  gui_popupmenu popup(0, 0, 0, 0, 0);
  auto kept = Entry(GUI_MENU_NORMAL);
  popup.insert(kept.get(), nullptr);
  const std::uint32_t keptId = Ids(popup.get_menu()).at(0);
  // More cycles than the 65535 identifiers available, so the run can finish only if those of
  // destroyed entries are used again. Each entry dies at the end of its cycle, while the kept one
  // holds its identifier throughout.
  for (int cycle = 0; cycle < 70000; ++cycle) {
    gui_menu entry(GUI_MENU_NORMAL, "cycle", nullptr, 0);
    popup.insert(&entry, nullptr);
    const std::uint32_t id = Item(popup.get_menu(), 1).id;
    ASSERT_GE(id, 1u);
    ASSERT_LE(id, 0xFFFFu);
    ASSERT_NE(id, keptId);
    if (cycle % 7000 == 0) {
      RecordingListener own;
      entry.add_listener(&own, 1, false, false);
      Command(id);
      EXPECT_EQ(own.Names(), std::vector<std::string>{"on_click"});
      EXPECT_EQ(own.calls.at(0).sender, &entry);
      // The recorder is declared in this inner block and dies before the entry, so it has to be
      // unregistered first.
      entry.remove_all_listeners();
    }
  }
  listener.Clear();
  Command(keptId);
  EXPECT_EQ(listener.Names(), std::vector<std::string>{"on_click"});
}

TEST_F(Menus, The65536thLiveEntryIsRefused) {
  // The pop-up goes first, so the entries leave nothing to take out of it.
  std::vector<std::unique_ptr<gui_menu>> entries;
  gui_menu last(GUI_MENU_NORMAL, "last", nullptr, 0);
  gui_popupmenu popup(0, 0, 0, 0, 0);
  std::string errors = ErrorsOf([&] {
    // Fills the range completely: identifiers 1 to 0xFFFF, with 0 not used, make 65535 live
    // entries.
    for (int i = 0; i < 0xFFFF; ++i) {
      entries.push_back(std::make_unique<gui_menu>(GUI_MENU_NORMAL, "", nullptr, 0));
      popup.insert(entries.back().get(), nullptr);
    }
  });
  EXPECT_EQ(errors, "");
  EXPECT_EQ(ErrorsOf([&] { popup.insert(&last, nullptr); }), "Too many menu commands.\n");
  EXPECT_EQ(ui::GetMenuItemCount(popup.get_menu()), 0xFFFF);
  // One freed identifier is taken again.
  entries[100].reset();
  // The refused entry can be inserted after all: one item went with its entry and one comes in, so
  // the count is 65535 again.
  EXPECT_EQ(ErrorsOf([&] { popup.insert(&last, nullptr); }), "");
  EXPECT_EQ(ui::GetMenuItemCount(popup.get_menu()), 0xFFFF);
}

}  // namespace
