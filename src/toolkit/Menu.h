#pragma once
// Menu entries: a command, a check or radio entry, a separator or a sub-menu
// of a menu bar or pop-up menu. An entry gets its command identifier at its
// first insertion; a chosen entry raises on_toggle (check and radio) and
// on_click through the owner window's procedure.
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/Widget.h"

class gui_image;
class gui_menu;

inline constexpr std::int32_t GUI_MENU_SUBMENU = 1;
inline constexpr std::int32_t GUI_MENU_NORMAL = 2;  // also every value not listed here
inline constexpr std::int32_t GUI_MENU_CHECK = 3;
inline constexpr std::int32_t GUI_MENU_RADIO = 4;
inline constexpr std::int32_t GUI_MENU_SEPARATOR = 5;

class gui_menu_impl {
 public:
  virtual ~gui_menu_impl() = default;
  // Answers the entry's window handle: none, an entry has no window.
  virtual platform::ui::WindowHandle create(gui_menu* owner, std::int32_t kind, const std::string& label,
                                            gui_image* icon) = 0;
  virtual gui_size get_min_size() const = 0;
  virtual void set_checked(bool checked) = 0;
  virtual bool is_checked() const = 0;
  virtual bool is_enabled() const = 0;
  virtual void set_enabled(bool enabled) = 0;
  virtual bool is_visible() const = 0;
  virtual void set_visible(bool visible) = 0;
  virtual bool is_native() const { return true; }
  // Takes the entry out of the menu it was inserted into, with its
  // sub-menu, now: no command names it any more (its deletion may come later).
  virtual void leave() {}
};

// The custom-drawn entry (custom/Menu.cpp).
std::unique_ptr<gui_menu_impl> gui_make_menu_custom();

class gui_menu : public gui_widget {
 public:
  // A negative style builds the custom-drawn entry.
  gui_menu(std::int32_t kind, const std::string& label, gui_image* icon, std::int32_t style);
  // An entry over an implementation its maker chose.
  gui_menu(std::unique_ptr<gui_menu_impl> implementation, std::int32_t kind, const std::string& label,
           gui_image* icon);
  ~gui_menu() override;

  std::int32_t get_kind() const { return mKind; }
  bool is_checked() const { return mImpl->is_checked(); }
  void set_checked(bool checked) { mImpl->set_checked(checked); }
  bool is_visible() const override { return mImpl->is_visible(); }
  void set_visible(bool visible) { mImpl->set_visible(visible); }
  gui_menu_impl* get_impl() const { return mImpl.get(); }
  // Out of its menu at once (before a deferred deletion).
  void leave() { mImpl->leave(); }
  // The image the entry shows; the caller keeps it alive.
  gui_image* get_icon() const { return mIcon; }
  void set_icon(gui_image* icon) { mIcon = icon; }

  gui_size get_min_size() const override { return mImpl->get_min_size(); }
  void enable(bool enable) override { mImpl->set_enabled(enable); }
  bool is_enabled() const override { return mImpl->is_enabled(); }
  std::string get_type_name() const override { return "gui_menu"; }
  std::int32_t get_type_id() const override { return gui_type::menu; }

 private:
  std::unique_ptr<gui_menu_impl> mImpl;
  std::int32_t mKind;
  gui_image* mIcon = nullptr;
};

// A menu command arrived at a toolkit window (Command, code 0, no control):
// the entry of that identifier raises its events. Answers false when no
// live entry has the identifier; `handled` gets whether a listener handled one.
bool gui_menu_route_command(std::uint32_t id, bool& handled);
