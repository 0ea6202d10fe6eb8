/*
 * Makes the canvas's child window, first placed under the message window, and attaches events and
 * the back buffer only if the window was made.
 */
#include "toolkit/Canvas.h"

#include "platform/ui/Windows.h"
#include "toolkit/Application.h"

namespace ui = platform::ui;

gui_canvas::gui_canvas() {
  set_handle(ui::CreateWindow(0, "VELK Widget", "", ui::Style::Child | ui::Style::ClipSiblings | ui::Style::ClipChildren,
                              0, 0, 1, 1, gui_message_window, reinterpret_cast<std::uintptr_t>(this)));
  if (!has_handle()) return;
  init_events(true);
  mBuffer.attach();
}

gui_canvas::~gui_canvas() { mBuffer.detach(); }
