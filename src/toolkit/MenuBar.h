#pragma once
// A window's menu bar: entries are inserted into it (a parent entry's
// sub-menu, or the bar itself); it becomes the menu of the window that a
// container places it in. Its native menu is kept by the implementation; the
// widget has no window.
#include <cstdint>
#include <memory>

#include "platform/ui/menus/Menus.h"
#include "toolkit/Widget.h"

class gui_menu;
class gui_menubar;

class gui_menubar_impl {
 public:
  virtual ~gui_menubar_impl() = default;
  virtual platform::ui::WindowHandle create(gui_menubar* owner) = 0;
  virtual gui_size get_min_size() const = 0;
  virtual void insert(gui_menu* entry, gui_menu* parent) = 0;
  virtual bool is_native() const = 0;
  virtual void set_owner_window(platform::ui::WindowHandle window) = 0;
  virtual platform::ui::MenuHandle get_menu() const = 0;
};

// The custom-drawn menu bar (custom/Menu.cpp).
std::unique_ptr<gui_menubar_impl> gui_make_menubar_custom();

class gui_menubar : public gui_widget {
 public:
  explicit gui_menubar(std::int32_t style);
  ~gui_menubar() override;

  // A null parent makes the entry one of the bar's own.
  void insert(gui_menu* entry, gui_menu* parent) { mImpl->insert(entry, parent); }
  bool is_native() const { return mImpl->is_native(); }
  void set_owner_window(platform::ui::WindowHandle window) { mImpl->set_owner_window(window); }
  platform::ui::MenuHandle get_menu() const { return mImpl->get_menu(); }

  gui_size get_min_size() const override { return mImpl->get_min_size(); }
  std::string get_type_name() const override { return "gui_menubar"; }
  std::int32_t get_type_id() const override { return gui_type::menubar; }

 private:
  std::unique_ptr<gui_menubar_impl> mImpl;
};
