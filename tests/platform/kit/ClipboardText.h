#pragma once
// The clipboard's text format as a test reads and writes it through the
// store: the bytes and one zero byte, set without an owner window.
#include <optional>
#include <string>
#include <string_view>

namespace tavtest {

// Opens, sets the text block beside the other formats, closes; false when a step fails.
bool PutClipboardText(std::string_view text);
// The text before the block's zero byte; nothing when the clipboard holds no text or a step fails.
std::optional<std::string> ClipboardText();

}  // namespace tavtest
