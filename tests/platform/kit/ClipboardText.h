#pragma once
// The clipboard's blocks as a test (or another program) reads and writes
// them through the store, set without an owner window; the text format as
// its bytes and one zero byte.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavtest {

// Opens, sets a block of exactly these bytes under the format beside the
// other formats, closes; false when a step fails.
bool PutClipboardBlock(std::uint32_t format, std::string_view bytes);
// The whole block of the format; nothing when the clipboard holds none or a step fails.
std::optional<std::string> ClipboardBlock(std::uint32_t format);

// Opens, sets the text block beside the other formats, closes; false when a step fails.
bool PutClipboardText(std::string_view text);
// The text before the block's zero byte; nothing when the clipboard holds no text or a step fails.
std::optional<std::string> ClipboardText();

}  // namespace tavtest
