#pragma once
// The toolkit's texts (UTF-8, LF line ends, "_" marks a mnemonic) and the
// window system's (CR LF line ends, "&" marks a mnemonic). Both are UTF-8.
#include <string>

#include "platform/ui/Types.h"

// LF and lone CR become CR LF; with mnemonics "&" -> "&&", "__" -> "_", "_" -> "&".
std::string gui_to_native_text(const std::string& text, bool mnemonics);
// CR LF and lone CR become LF; with mnemonics "&&" -> "&", "&" -> "_", "_" -> "__".
std::string gui_from_native_text(std::string_view text, bool mnemonics);
// A window's text in the toolkit's form, without mnemonic conversion.
std::string gui_read_window_text(platform::ui::WindowHandle window);
