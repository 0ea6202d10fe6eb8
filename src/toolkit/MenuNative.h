#pragma once
// The native menus' shared parts: the list of entries inserted into one
// native menu (a bar, a pop-up or a sub-menu entry), the native entry, and
// the insertion the bar and the pop-up share.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/menus/Menus.h"
#include "toolkit/Menu.h"
#include "toolkit/MenuBar.h"
#include "toolkit/PopupMenu.h"

class gui_menu_native;

// A native menu and the entries inserted into it, in insertion order, with
// each one's visibility (a destroyed entry's slot stays, hidden, so the
// positions of the others keep counting right).
struct gui_menu_list {
  platform::ui::MenuHandle menu = platform::ui::kNoMenu;
  std::vector<bool> visible;
  std::vector<gui_menu_native*> entries;
  // The native menu went (destroyed with its holder): every entry inserted
  // into it, and every entry below those, forgets it and the owner window.
  void detach_all();
};

class gui_menu_native : public gui_menu_impl {
 public:
  ~gui_menu_native() override;
  platform::ui::WindowHandle create(gui_menu* owner, std::int32_t kind, const std::string& label,
                                    gui_image* icon) override;
  gui_size get_min_size() const override { return {}; }
  void set_checked(bool checked) override;
  bool is_checked() const override;
  bool is_enabled() const override;
  void set_enabled(bool enabled) override;
  bool is_visible() const override { return mVisible; }
  void set_visible(bool visible) override;
  void leave() override;

  // Inserts the entry into `root` (the bar's or pop-up's list) or, with a
  // parent, into the parent's sub-menu; `owner_window` is the bar's cell.
  static void insert(gui_menu_list& root, gui_menu* entry, gui_menu* parent,
                     platform::ui::WindowHandle* owner_window);

 private:
  friend struct gui_menu_list;
  // The item's description; a sub-menu entry gets its sub-menu made when it has none.
  platform::ui::MenuItemInfo item_info();
  // Forgets the native menus (this entry's containing menu and sub-menu,
  // and those below it) and the owner window; with `leave`, the list too.
  void forget_native(bool leave);

  gui_menu_list mChildren;  // the sub-menu and the entries inserted into it
  gui_menu_list* mContainer = nullptr;
  platform::ui::MenuHandle mContaining = platform::ui::kNoMenu;
  platform::ui::WindowHandle* mOwnerWindow = nullptr;
  gui_menu* mOwner = nullptr;
  std::string mLabel;
  std::size_t mIndex = 0;
  std::uint32_t mId = 0;
  std::int32_t mKind = GUI_MENU_NORMAL;
  bool mChecked = false;
  bool mVisible = true;
};

class gui_menubar_native : public gui_menubar_impl {
 public:
  // Takes the menu off its window, then destroys it with its sub-menus.
  ~gui_menubar_native() override;
  platform::ui::WindowHandle create(gui_menubar* owner) override;
  gui_size get_min_size() const override { return {}; }
  void insert(gui_menu* entry, gui_menu* parent) override {
    gui_menu_native::insert(mTop, entry, parent, &mOwnerWindow);
  }
  bool is_native() const override { return true; }
  void set_owner_window(platform::ui::WindowHandle window) override { mOwnerWindow = window; }
  platform::ui::MenuHandle get_menu() const override { return mTop.menu; }

 private:
  gui_menu_list mTop;
  platform::ui::WindowHandle mOwnerWindow{};
};

class gui_popupmenu_native : public gui_popupmenu_impl {
 public:
  ~gui_popupmenu_native() override;
  platform::ui::WindowHandle create(gui_popupmenu* owner, std::int32_t x, std::int32_t y, std::int32_t width,
                                    std::int32_t height, std::int32_t style) override;
  void show(bool visible, gui_widget* owner) override;
  gui_size get_min_size() const override { return {}; }
  void insert(gui_menu* entry, gui_menu* parent) override { gui_menu_native::insert(mTop, entry, parent, nullptr); }
  void set_position(gui_point position) override { mPosition = position; }
  platform::ui::MenuHandle get_menu() const override { return mTop.menu; }

 private:
  gui_menu_list mTop;
  gui_point mPosition;
};
