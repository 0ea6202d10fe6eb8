#pragma once
// A context menu tracked at a screen position: entries are inserted as into
// a menu bar; showing tracks it until an entry is chosen (its command is
// posted to the owner window) or the menu is cancelled.
#include <cstdint>
#include <memory>

#include "platform/ui/menus/Menus.h"
#include "toolkit/Container.h"

class gui_menu;
class gui_popupmenu;

class gui_popupmenu_impl {
 public:
  virtual ~gui_popupmenu_impl() = default;
  virtual platform::ui::WindowHandle create(gui_popupmenu* owner, std::int32_t x, std::int32_t y,
                                            std::int32_t width, std::int32_t height, std::int32_t style) = 0;
  virtual void show(bool visible, gui_widget* owner) = 0;
  virtual gui_size get_min_size() const = 0;
  virtual void insert(gui_menu* entry, gui_menu* parent) = 0;
  virtual bool is_native() const { return true; }
  // The screen point the menu is tracked at.
  virtual void set_position(gui_point position) = 0;
  virtual platform::ui::MenuHandle get_menu() const = 0;
};

class gui_popupmenu : public gui_container {
 public:
  // Always native, whatever the style; width, height and style are not used.
  gui_popupmenu(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t style);
  ~gui_popupmenu() override;

  void insert(gui_menu* entry, gui_menu* parent) { mImpl->insert(entry, parent); }
  platform::ui::MenuHandle get_menu() const { return mImpl->get_menu(); }

  using gui_widget::show;
  // Tracks the menu (nothing when not visible); without an owner the active
  // window owns it.
  virtual void show(bool visible, gui_widget* owner) { mImpl->show(visible, owner); }
  // Tracks just below the anchor; without an owner given, the window that
  // holds the anchor owns it.
  virtual void show_at(bool visible, gui_widget* anchor, gui_widget* owner);
  // Moving also moves where the menu is tracked.
  void move(gui_point position) override;

  gui_size get_min_size() const override { return mImpl->get_min_size(); }
  std::string get_type_name() const override { return "gui_popupmenu"; }
  std::int32_t get_type_id() const override { return gui_type::popupmenu; }

 private:
  std::unique_ptr<gui_popupmenu_impl> mImpl;
};
