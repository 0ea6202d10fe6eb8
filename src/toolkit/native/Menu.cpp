/*
 * Mirrors menu entries onto native menus and turns their commands back into events. An entry
 * starts as a label and a kind; insert gives it a command identifier, a slot in its parent's list
 * and, if visible, a native item. A hidden entry keeps its slot while its item is out of the menu.
 * leave undoes this for an entry and cuts its children loose, and gui_menu_route_command finds the
 * entry by identifier and sends its toggle and click.
 */
#include <functional>
#include <queue>

#include "toolkit/Application.h"
#include "toolkit/Object.h"
#include "toolkit/MenuNative.h"
#include "toolkit/Text.h"

namespace ui = platform::ui;

namespace {

// The command identifiers of the live entries of every bar and pop-up. A
// command carries only 16 bits, so identifiers stay within 1 to 65,535 and
// the lowest free one is handed out first: the released ones wait in a
// heap, and every identifier from `next` up has never been used.
class CommandRegistry {
 public:
  static constexpr std::uint32_t kLast = 0xFFFF;

  // 0 when every identifier is taken.
  std::uint32_t take(gui_menu* entry) {
    std::uint32_t id = 0;
    // Released identifiers are all below mNext, so they go first: with 1 to 3 taken and 2 given
    // back, the next calls answer 2, then 4.
    if (!mFreed.empty()) {
      id = mFreed.top();
      mFreed.pop();
    } else if (mNext <= kLast) {
      id = mNext++;
    } else {
      return 0;
    }
    mEntries[id] = entry;
    return id;
  }
  void give_back(std::uint32_t id) {
    // The null test stops a second release, which would queue the identifier twice and later hand
    // it to two entries.
    if (id == 0 || id > kLast || mEntries[id] == nullptr) return;
    mEntries[id] = nullptr;
    mFreed.push(id);
  }
  gui_menu* find(std::uint32_t id) const { return id <= kLast ? mEntries[id] : nullptr; }

 private:
  // Indexed by the identifier itself, hence one slot more than kLast; slot 0 stays null.
  std::vector<gui_menu*> mEntries = std::vector<gui_menu*>(kLast + 1, nullptr);
  std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> mFreed;
  std::uint32_t mNext = 1;
};

CommandRegistry& Registry() {
  // Never deleted, so an entry destroyed while the program ends can still give its identifier
  // back.
  static CommandRegistry* registry = new CommandRegistry;
  return *registry;
}

std::int32_t KindOf(std::int32_t kind) { return kind >= GUI_MENU_SUBMENU && kind <= GUI_MENU_SEPARATOR ? kind : GUI_MENU_NORMAL; }

}  // namespace

// Forgets the native menu without destroying it; leave does that just before calling. Slots of
// entries that left earlier are null.
void gui_menu_list::detach_all() {
  for (gui_menu_native* entry : entries) {
    if (entry) entry->forget_native(true);
  }
  entries.clear();
  visible.clear();
  menu = ui::kNoMenu;
}

// Drops the handles that died with the surrounding menu, down through the sub-menus. Only the
// direct entries of the emptied list lose their container; deeper ones keep their slots in their
// parent's list, and command identifiers are kept throughout.
void gui_menu_native::forget_native(bool leave) {
  // A hidden entry's sub-menu is out of every menu, so nothing else destroys it.
  if (!mVisible && mChildren.menu != ui::kNoMenu) ui::DestroyMenu(mChildren.menu);
  if (leave) mContainer = nullptr;
  mContaining = ui::kNoMenu;
  mOwnerWindow = nullptr;
  mChildren.menu = ui::kNoMenu;
  for (gui_menu_native* child : mChildren.entries) {
    if (child) child->forget_native(false);
  }
}

gui_menu_native::~gui_menu_native() { leave(); }

void gui_menu_native::leave() {
  if (mContainer) {
    mContainer->visible[mIndex] = false;
    mContainer->entries[mIndex] = nullptr;
    mContainer = nullptr;
  }
  // The native item goes with its sub-menu, so no command can name this entry again.
  if (mContaining != ui::kNoMenu && mVisible) ui::RemoveMenu(mContaining, mId, ui::MenuBy::Command);
  // An entry that was never inserted has identifier 0, which the registry ignores; clearing mId
  // lets the destructor call leave again without harm.
  Registry().give_back(mId);
  mId = 0;
  mContaining = ui::kNoMenu;
  // RemoveMenu leaves the sub-menu's handle alive, so it is destroyed here, before the children
  // forget it.
  if (mChildren.menu != ui::kNoMenu) ui::DestroyMenu(mChildren.menu);
  mChildren.detach_all();
  if (mOwnerWindow && *mOwnerWindow != ui::kNoWindow) ui::DrawMenuBar(*mOwnerWindow);
  mOwnerWindow = nullptr;
}

// Makes nothing native yet: the item first appears in insert, and mId 0 marks an entry that has no
// identifier.
ui::WindowHandle gui_menu_native::create(gui_menu* owner, std::int32_t kind, const std::string& label, gui_image*) {
  mOwner = owner;
  mKind = KindOf(kind);
  mLabel = label;
  mId = 0;
  mChecked = false;
  mVisible = true;
  return ui::kNoWindow;
}

ui::MenuItemInfo gui_menu_native::item_info() {
  ui::MenuItemInfo info;
  info.mask = ui::MenuItemMask::Id | ui::MenuItemMask::Type;
  info.id = mId;
  // A separator carries its identifier too, so that it can be removed by command like other
  // entries.
  if (mKind == GUI_MENU_SEPARATOR) {
    info.type = ui::MenuItemType::Separator;
    return info;
  }
  if (!mLabel.empty()) {
    info.mask |= ui::MenuItemMask::String;
    info.text = gui_to_native_text(mLabel, false);
  }
  if (mKind == GUI_MENU_SUBMENU) {
    // Made on first need and kept while the entry is hidden, so showing it again brings back the
    // same sub-menu.
    if (mChildren.menu == ui::kNoMenu) mChildren.menu = ui::CreateMenu();
    info.mask |= ui::MenuItemMask::SubMenu;
    info.subMenu = mChildren.menu;
  }
  if (mKind == GUI_MENU_RADIO) info.type |= ui::MenuItemType::RadioCheck;
  if ((mKind == GUI_MENU_CHECK || mKind == GUI_MENU_RADIO) && mOwner->is_checked()) {
    info.mask |= ui::MenuItemMask::State;
    info.state = ui::MenuItemState::Checked;
  }
  return info;
}

void gui_menu_native::insert(gui_menu_list& root, gui_menu* entry, gui_menu* parent, ui::WindowHandle* owner_window) {
  if (!entry->get_impl()->is_native()) {
    gui_application::report_error("An Owner Drawn menu cannot be placed on a native menubar.");
    return;
  }
  // A parent that is not a native entry has no sub-menu to take it.
  if (parent && (parent == entry || !parent->get_impl()->is_native())) return;
  // This cast and the one for the parent rely on the is_native checks above.
  auto* native = static_cast<gui_menu_native*>(entry->get_impl());
  gui_menu_list* list = parent ? &static_cast<gui_menu_native*>(parent->get_impl())->mChildren : &root;
  if (native->mId == 0) {
    native->mId = Registry().take(entry);
    if (native->mId == 0) {
      gui_application::report_error("Too many menu commands.");
      return;
    }
  }
  // Only an entry without a container gets a slot, at the end. Slots are nulled rather than erased
  // singly, so the mIndex of later entries stays right.
  if (!native->mContainer) {
    list->visible.push_back(native->mVisible);
    list->entries.push_back(native);
    native->mContainer = list;
    native->mIndex = list->visible.size() - 1;
    native->mOwnerWindow = owner_window;
  }
  // Built before mContaining is set: until then is_checked answers from mChecked, as the menu has
  // no such item to ask.
  const ui::MenuItemInfo info = native->item_info();
  native->mContaining = list->menu;
  const int count = ui::GetMenuItemCount(list->menu);
  // A hidden entry gets its slot and identifier but no item; set_visible inserts that later.
  if (native->mVisible) ui::InsertMenuItem(list->menu, count < 0 ? 0 : count, ui::MenuBy::Position, info);
}

void gui_menu_native::set_checked(bool checked) {
  mChecked = checked;
  if (mContaining == ui::kNoMenu) return;
  if (mKind == GUI_MENU_CHECK) {
    ui::CheckMenuItem(mContaining, mId, ui::MenuBy::Command, checked);
  } else if (mKind == GUI_MENU_RADIO) {
    // The one checked radio entry of its native menu, whatever the value.
    const int count = ui::GetMenuItemCount(mContaining);
    for (int i = 0; i < count; ++i) {
      ui::MenuItemInfo info;
      info.mask = ui::MenuItemMask::Type | ui::MenuItemMask::Id | ui::MenuItemMask::State;
      if (!ui::GetMenuItemInfo(mContaining, i, ui::MenuBy::Position, &info)) continue;
      if (!(info.type & ui::MenuItemType::RadioCheck)) continue;
      const bool want = info.id == mId;
      // Touches only items whose mark is wrong: with radio items 4, 5 and 6 and 4 checked,
      // choosing 5 clears 4, marks 5 and skips 6.
      if (want == ((info.state & ui::MenuItemState::Checked) != 0)) continue;
      ui::MenuItemInfo change;
      change.mask = ui::MenuItemMask::State;
      change.state = want ? info.state | ui::MenuItemState::Checked : info.state & ~ui::MenuItemState::Checked;
      ui::SetMenuItemInfo(mContaining, i, ui::MenuBy::Position, change);
    }
  }
}

bool gui_menu_native::is_checked() const {
  if (mContaining == ui::kNoMenu) return mChecked;
  return ui::GetMenuState(mContaining, mId, ui::MenuBy::Command) == static_cast<int>(ui::MenuItemState::Checked);
}

bool gui_menu_native::is_enabled() const {
  if (mContaining == ui::kNoMenu) return false;
  ui::MenuItemInfo info;
  info.mask = ui::MenuItemMask::State;
  ui::GetMenuItemInfo(mContaining, mId, ui::MenuBy::Command, &info);
  return (info.state & ui::MenuItemState::Grayed) != ui::MenuItemState::Grayed;
}

// Works on the native item alone, so the entry must be in a menu and visible; otherwise the call
// does nothing.
void gui_menu_native::set_enabled(bool enabled) {
  if (mContaining == ui::kNoMenu) return;
  ui::MenuItemInfo info;
  info.mask = ui::MenuItemMask::State;
  if (!ui::GetMenuItemInfo(mContaining, mId, ui::MenuBy::Command, &info)) return;
  // Starts from the state just read, so a check mark survives the change.
  info.state = enabled ? info.state & ~ui::MenuItemState::Grayed : info.state | ui::MenuItemState::Grayed;
  ui::SetMenuItemInfo(mContaining, mId, ui::MenuBy::Command, info);
}

void gui_menu_native::set_visible(bool visible) {
  if (visible == mVisible) return;
  mVisible = visible;
  // Before insertion the flag alone is kept, and insert reads it.
  if (mContaining == ui::kNoMenu || !mContainer) return;
  if (visible) {
    const ui::MenuItemInfo info = item_info();
    unsigned position = 0;
    // Counts the visible slots before this one: with flags 1, 0, 0 and mIndex 2 the item goes to
    // position 1.
    for (std::size_t i = 0; i < mIndex && i < mContainer->visible.size(); ++i) position += mContainer->visible[i];
    ui::InsertMenuItem(mContaining, position, ui::MenuBy::Position, info);
    mContainer->visible[mIndex] = true;
  } else {
    mContainer->visible[mIndex] = false;
    ui::RemoveMenu(mContaining, mId, ui::MenuBy::Command);
  }
  // A menu bar does not repaint by itself when its items change.
  if (mOwnerWindow && *mOwnerWindow != ui::kNoWindow) ui::DrawMenuBar(*mOwnerWindow);
}

// The result tells whether the identifier names a live entry, not whether a listener took the
// event; that is or-ed into handled, so an earlier true stays.
bool gui_menu_route_command(std::uint32_t id, bool& handled) {
  gui_menu* entry = Registry().find(id);
  if (!entry) return false;
  const std::int32_t kind = KindOf(entry->get_kind());
  if (kind == GUI_MENU_CHECK || kind == GUI_MENU_RADIO) {
    // Switched before the dispatch, so listeners to on_toggle run after the change.
    entry->set_checked(!entry->is_checked());
    gui_event event(entry);
    handled |= gui_dispatch(event, &gui_event_handler::on_toggle);
    // A listener may have destroyed the entry.
    if (Registry().find(id) != entry) return true;
  }
  // Check and radio entries get this click as well, after their toggle.
  gui_mouse_event click(entry, {0, 0}, 0);
  handled |= gui_dispatch(click, &gui_event_handler::on_click);
  return true;
}
