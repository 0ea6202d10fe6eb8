/*
 * Text goes through the block functions, which alone open and close the clipboard; the text pair
 * only adds a closing zero byte and cuts at the first one found. Each return after a successful
 * open has closed the clipboard again.
 */
#include "platform/kit/ClipboardText.h"

#include <algorithm>

#include "platform/ui/clipboard/Clipboard.h"

namespace tavtest {

namespace ui = platform::ui;

bool PutClipboardBlock(std::uint32_t format, std::string_view bytes) {
  if (!ui::OpenClipboard(ui::kNoWindow)) return false;
  ui::MemoryHandle block = ui::GlobalAlloc(ui::MemoryFlags::Movable, bytes.size());
  auto* held = static_cast<char*>(ui::GlobalLock(block));
  bool done = held != nullptr;
  if (done) {
    std::copy(bytes.begin(), bytes.end(), held);
    ui::GlobalUnlock(block);
    done = ui::SetClipboardData(format, block) == block;
  }
  // Once SetClipboardData has taken the block it belongs to the clipboard, so only a block that
  // was not taken is freed here.
  if (!done) ui::GlobalFree(block);
  return ui::CloseClipboard() && done;
}

std::optional<std::string> ClipboardBlock(std::uint32_t format) {
  if (!ui::OpenClipboard(ui::kNoWindow)) return std::nullopt;
  std::optional<std::string> bytes;
  const ui::MemoryHandle block = ui::GetClipboardData(format);
  if (const auto* held = static_cast<const char*>(ui::GlobalLock(block))) {
    bytes = std::string(held, ui::GlobalSize(block));
    ui::GlobalUnlock(block);
  }
  ui::CloseClipboard();
  return bytes;
}

bool PutClipboardText(std::string_view text) {
  std::string bytes(text);
  bytes += '\0';
  return PutClipboardBlock(ui::ClipboardFormat::Text, bytes);
}

std::optional<std::string> ClipboardText() {
  std::optional<std::string> text = ClipboardBlock(ui::ClipboardFormat::Text);
  // Without a zero byte find gives npos, and min keeps the whole text; the five bytes "ab\0cd" are
  // cut to 2.
  if (text) text->resize(std::min(text->size(), text->find('\0')));
  return text;
}

}  // namespace tavtest
