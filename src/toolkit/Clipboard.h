#pragma once
// Plain-text copy and paste on the clipboard: the toolkit's UTF-8 bytes under
// the plain-text format, ending in one zero byte, with no conversion either
// way. Each failing step reports its sentence followed by the last-error code
// in decimal; the clipboard is never left open.
#include <string>

// The clipboard's text, up to its first zero byte; empty when there is none or a step fails.
std::string gui_clipboard_paste();
// Puts the text beside whatever other formats the clipboard holds; answers
// whether the text reached the clipboard.
bool gui_clipboard_copy(const std::string& text);
