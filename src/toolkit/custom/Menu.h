#pragma once
// The custom-drawn menu bar and menu entry: placeholders that draw nothing
// and answer fixed values, so a program made with custom-drawn menus runs
// without showing them.
#include "toolkit/Menu.h"
#include "toolkit/MenuBar.h"
#include "toolkit/custom/DrawnCanvas.h"

// No window; inserted entries are not kept.
class gui_custom_menubar : public gui_menubar_impl {
 public:
  platform::ui::WindowHandle create(gui_menubar*) override { return platform::ui::kNoWindow; }
  gui_size get_min_size() const override { return {}; }
  void insert(gui_menu*, gui_menu*) override {}
  bool is_native() const override { return false; }
  void set_owner_window(platform::ui::WindowHandle) override {}
  platform::ui::MenuHandle get_menu() const override { return platform::ui::kNoMenu; }
};

// A canvas without listeners or parent, which the front entry takes as its
// window (it answers native, as the native entry does); checked and enabled
// are always false, visibility is the last value set.
class gui_custom_menu : public gui_menu_impl {
 public:
  platform::ui::WindowHandle create(gui_menu* owner, std::int32_t kind, const std::string& label,
                                    gui_image* icon) override;
  gui_size get_min_size() const override { return {}; }
  void set_checked(bool) override {}
  bool is_checked() const override { return false; }
  bool is_enabled() const override { return false; }
  void set_enabled(bool) override {}
  bool is_visible() const override { return mVisible; }
  void set_visible(bool visible) override { mVisible = visible; }
  bool is_native() const override { return true; }
  gui_canvas* get_canvas() const { return mCanvas.get(); }

 private:
  gui_custom_canvas mCanvas;
  bool mVisible = false;
};
