#include "platform/kit/ClipboardText.h"

#include <algorithm>

#include "platform/ui/clipboard/Clipboard.h"

namespace tavtest {

namespace ui = platform::ui;

bool PutClipboardText(std::string_view text) {
  if (!ui::OpenClipboard(ui::kNoWindow)) return false;
  ui::MemoryHandle block = ui::GlobalAlloc(ui::MemoryFlags::Movable, text.size() + 1);
  auto* bytes = static_cast<char*>(ui::GlobalLock(block));
  bool done = bytes != nullptr;
  if (done) {
    std::copy(text.begin(), text.end(), bytes);
    bytes[text.size()] = '\0';
    ui::GlobalUnlock(block);
    done = ui::SetClipboardData(ui::ClipboardFormat::Text, block) == block;
  }
  if (!done) ui::GlobalFree(block);
  return ui::CloseClipboard() && done;
}

std::optional<std::string> ClipboardText() {
  if (!ui::OpenClipboard(ui::kNoWindow)) return std::nullopt;
  std::optional<std::string> text;
  const ui::MemoryHandle block = ui::GetClipboardData(ui::ClipboardFormat::Text);
  if (const auto* bytes = static_cast<const char*>(ui::GlobalLock(block))) {
    const std::string_view held(bytes, ui::GlobalSize(block));
    text = std::string(held.substr(0, held.find('\0')));
    ui::GlobalUnlock(block);
  }
  ui::CloseClipboard();
  return text;
}

}  // namespace tavtest
