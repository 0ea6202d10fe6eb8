#pragma once
// The toolkit's top-level window: a container whose window is a top-level
// window of the class "VELK Window". Its current size is the client area's
// size; its position is in screen coordinates, and borders never adjust
// either.
#include <cstdint>
#include <string>

#include "toolkit/Container.h"

class gui_image;

// The window style bits (the constructor's style, kept as the style word).
inline constexpr std::int32_t GUI_WINDOW_SYSMENU = 0x001;  // only together with the close box
inline constexpr std::int32_t GUI_WINDOW_MINIMIZEBOX = 0x002;
inline constexpr std::int32_t GUI_WINDOW_MAXIMIZEBOX = 0x004;  // also a sizing frame
inline constexpr std::int32_t GUI_WINDOW_RESIZABLE = 0x008;
inline constexpr std::int32_t GUI_WINDOW_CAPTION = 0x010;
inline constexpr std::int32_t GUI_WINDOW_BORDER = 0x020;  // only without boxes and sizing frame
inline constexpr std::int32_t GUI_WINDOW_TOPMOST = 0x040;
inline constexpr std::int32_t GUI_WINDOW_MAXIMIZED = 0x080;
inline constexpr std::int32_t GUI_WINDOW_CLOSEBOX = 0x100;  // the close box and the system Close command work
inline constexpr std::int32_t GUI_WINDOW_APPWINDOW = 0x200;
inline constexpr std::int32_t GUI_WINDOW_MINIMIZED = 0x400;

// The layer's style and extended style of a window of those style bits.
struct gui_window_styles {
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
};
gui_window_styles gui_window_styles_of(std::int32_t style);

class gui_window : public gui_container {
 public:
  // Creates the window hidden, with the client size asked for, at the
  // screen position. Without a window (creation failed) the sizes stay unset.
  gui_window(const std::string& caption, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
             std::int32_t style, gui_image* icon);
  // Destroys the last icon, then the container part.
  ~gui_window() override;

  using gui_widget::show;
  void set_position(gui_point position) override;
  void set_inner_size(gui_size size) override;
  gui_size get_min_size() const override { return {0, 0}; }
  std::string get_type_name() const override { return "gui_window"; }
  std::int32_t get_type_id() const override { return gui_type::window; }
  void set_text(const std::string& text) override;
  std::string get_text() const override;
  void set_focus() override;
  void apply_size(gui_size size, bool apply) override;
  void native_resize(gui_size size) override;
  void fit(bool force) override;

  // Shows (centred on the desktop by the alignment bits, owned by the
  // owner's window when one is given, in the state the style asks for) or
  // hides the window.
  virtual void show(bool visible, gui_widget* owner);
  // Has no effect for windows.
  virtual void reserved_window_hook() {}
  virtual void set_minimum_size(std::int32_t width, std::int32_t height);
  // Without an image the window's icon is none.
  virtual void set_icon(gui_image* image);
  virtual void apply_size_limits(std::int32_t min_width, std::int32_t min_height, std::int32_t width,
                                 std::int32_t height);
  // The client size the window cannot be dragged below; a component of 0 or
  // less leaves the system's limits alone.
  virtual void set_track_minimum(std::int32_t width, std::int32_t height);

  // The client size the window system reports (its Size message), before
  // the widget stores it: a changed size is kept and laid out.
  void on_system_resize(gui_size size);

  // A dialog's buttons: Return clicks the default one and Escape the cancel
  // one while the focus is in the window (the pump, `gui_application`).
  // None leaves the key to the focused widget.
  void set_dialog_buttons(gui_widget* default_button, gui_widget* cancel_button);
  // The default (or cancel) button while it is still a widget of this
  // window; none otherwise.
  gui_widget* get_dialog_button(bool cancel) const;

 private:
  // Compared with the window's widgets before use, never followed blindly:
  // a button destroyed meanwhile is no longer among them.
  gui_widget* mDefaultButton = nullptr;
  gui_widget* mCancelButton = nullptr;
};
