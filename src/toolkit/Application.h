#pragma once
// The toolkit's one process-wide object: its window classes, the message-only
// window that parents native controls until they are placed, the message
// pump with its Tab walk and idle event, keyboard state, text measuring, and
// the sink of every toolkit error sentence (standard error).
#include <cstdint>
#include <string>

#include "platform/ui/Types.h"
#include "toolkit/Geometry.h"
#include "toolkit/Object.h"
#include "toolkit/Theme.h"

class gui_font;
class gui_widget;


class gui_application : public gui_object {
 public:
  // Made on the first call; lives until the process ends.
  static gui_application* instance();

  // Registers "VELK Message", "VELK Widget" and "VELK Window", makes the
  // message-only window and initialises the common controls. The arguments
  // are not used.
  void initialize(int argc, char** argv);
  // Drains the queue (Tab walks the focus instead of reaching a widget), then
  // raises one on_idle unless the quit message was taken.
  void do_events();
  // Drains the queue as do_events does, without the idle event.
  void dispatch_pending();
  // do_events until the quit message was taken.
  void run();
  void post_quit();
  void idle();
  // The toolkit's key codes (gui_key_to_vk).
  bool is_key_down(std::int32_t code) const;
  // Without mnemonics; the empty text measures as " ".
  gui_size measure_text(gui_font* font, const std::string& text, std::int32_t wrap_width) const;
  static void report_error(const std::string& message);
  static void report_error_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static std::int32_t get_wheel_lines();
  // A copy of the process's one theme, built with the application object
  // and never replaced.
  gui_theme get_theme() const { return mTheme; }

 private:
  gui_application() = default;
  gui_theme mTheme;
};

// Set when the pump takes the quit message; never cleared.
extern bool gui_quit_flag;
// The message-only window made by initialize.
extern platform::ui::WindowHandle gui_message_window;
// The check list box whose window is being created: its item height is
// measured before the widget knows its window.
extern gui_widget* gui_check_listbox_creating;

// The window class procedure of the toolkit's own windows.
platform::ui::LResult gui_class_window_proc(platform::ui::WindowHandle window, platform::ui::Message message,
                                            platform::ui::WParam wParam, platform::ui::LParam lParam);

// Virtual keys and the toolkit's key codes; 0 where there is none.
std::int32_t gui_key_from_vk(std::int32_t virtual_key);
std::int32_t gui_key_to_vk(std::int32_t code);
// 1 Shift, 2 Control, 4 Alt, from the key state.
std::int32_t gui_modifier_bits();
