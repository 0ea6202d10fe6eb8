/*
 * Converts line ends and mnemonic marks between the toolkit's text and the window system's; window
 * text is read without mnemonic conversion.
 */
#include "toolkit/Text.h"

#include "base/Strings.h"
#include "platform/ui/Windows.h"

std::string gui_to_native_text(const std::string& text, bool mnemonics) { return TAV::ToControlText(text, mnemonics); }

std::string gui_from_native_text(std::string_view text, bool mnemonics) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += '\n';
      // Skipping the LF makes a CR LF pair one line end.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (mnemonics && c == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      } else {
        out += '_';
      }
    } else if (mnemonics && c == '_') {
      // Doubling keeps a literal underscore apart from a mnemonic mark: "a_b&&c&d" becomes
      // "a__b&c_d".
      out += "__";
    } else {
      out += c;
    }
  }
  return out;
}

std::string gui_read_window_text(platform::ui::WindowHandle window) {
  return gui_from_native_text(platform::ui::PeekWindowText(window), false);
}
