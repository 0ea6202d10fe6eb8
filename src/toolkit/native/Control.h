#pragma once
// Making a standard control of the layer for a native implementation: hidden,
// at (0, 0) with size 1 by 1, under the message window until a container
// takes it, with the owning widget's address as control identifier.
#include <cstdint>
#include <string>

#include "platform/ui/Types.h"
#include "toolkit/Geometry.h"

class gui_widget;

platform::ui::WindowHandle gui_create_control(gui_widget* owner, const char* class_name, std::uint32_t style);

// The widget's text extent, cached in its native data until set_text or
// set_font clears it: its text read back (with or without mnemonics) and
// measured in its font, wrapped at its requested width when that is 1 or
// more; an empty text measures as one space.
gui_size gui_widget_text_extent(gui_widget* widget, bool mnemonics);
// A push button's size: the label's ideal size, or two edges each way
// without a label.
gui_size gui_push_button_size(platform::ui::WindowHandle button);

// A control's label in the toolkit's form written and read back; without
// mnemonics "&" still shows (and reads back) as itself.
bool gui_write_button_text(platform::ui::WindowHandle control, const std::string& text, bool mnemonics);
std::string gui_read_button_text(platform::ui::WindowHandle control, bool mnemonics);
