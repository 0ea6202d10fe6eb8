/*
 * Moves text between a string and the clipboard's plain-text block. Both directions open the
 * clipboard for the active window, lock a global memory block, copy the bytes, unlock and close. A
 * step that stops the work undoes what the earlier steps acquired before returning.
 */
#include "toolkit/Clipboard.h"

#include <cstring>

#include "platform/ui/Windows.h"
#include "platform/ui/clipboard/Clipboard.h"
#include "toolkit/Application.h"

namespace ui = platform::ui;

namespace {

// The step's sentence followed by the current last-error code.
void ReportStep(const char* sentence) {
  gui_application::report_error(std::string(sentence) + std::to_string(ui::GetLastError()));
}

void CloseReporting(const char* sentence) {
  if (!ui::CloseClipboard()) ReportStep(sentence);
}

}  // namespace

std::string gui_clipboard_paste() {
  if (!ui::OpenClipboard(ui::GetActiveWindow())) {
    ReportStep("Clipboard paste OpenClipboard() failed: ");
    return std::string();
  }
  const ui::MemoryHandle block = ui::GetClipboardData(ui::ClipboardFormat::Text);
  // An empty answer is also the ordinary case of no text on the clipboard, so it is not reported.
  if (block == ui::kNoMemory) {
    ui::CloseClipboard();
    return std::string();
  }
  const void* bytes = ui::GlobalLock(block);
  if (bytes == nullptr) {
    ReportStep("Clipboard paste GlobalLock() failed: ");
    ui::CloseClipboard();
    return std::string();
  }
  const std::size_t size = ui::GlobalSize(block);
  if (size == 0) {
    ReportStep("Clipboard paste GlobalSize() failed: ");
    ui::GlobalUnlock(block);
    ui::CloseClipboard();
    return std::string();
  }
  const char* text = static_cast<const char*>(bytes);
  // The block can be larger than its text: 8 bytes starting with "abc" and a zero give 3
  // characters. Without a zero the whole block is taken, and the search stops at its size.
  const void* zero = std::memchr(text, 0, size);
  std::string result(text, zero != nullptr ? static_cast<const char*>(zero) - text : size);
  // GlobalUnlock answers 0 both when the last lock is released and when it fails; only the last
  // error tells them apart.
  if (ui::GlobalUnlock(block) == 0 && ui::GetLastError() != ui::ErrorCode::None)
    ReportStep("Clipboard paste GlobalUnlock() failed: ");
  CloseReporting("Clipboard paste CloseClipboard() failed: ");
  return result;
}

bool gui_clipboard_copy(const std::string& text) {
  if (!ui::OpenClipboard(ui::GetActiveWindow())) {
    ReportStep("Clipboard copy OpenClipboard() failed: ");
    return false;
  }
  const ui::MemoryHandle block = ui::GlobalAlloc(ui::MemoryFlags::Movable, text.size() + 1);
  if (block == ui::kNoMemory) {
    ReportStep("Clipboard copy GlobalAlloc() failed: ");
    ui::CloseClipboard();
    return false;
  }
  void* bytes = ui::GlobalLock(block);
  if (bytes == nullptr) {
    ReportStep("Clipboard copy GlobalLock() failed: ");
    ui::GlobalFree(block);
    ui::CloseClipboard();
    return false;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  if (ui::GlobalUnlock(block) == 0 && ui::GetLastError() != ui::ErrorCode::None)
    ReportStep("Clipboard copy GlobalUnlock() failed: ");
  // On success the system owns the block, so it is freed here only when the hand-over fails.
  const bool set = ui::SetClipboardData(ui::ClipboardFormat::Text, block) != ui::kNoMemory;
  if (!set) {
    ReportStep("Clipboard copy SetClipboardData() failed: ");
    ui::GlobalFree(block);
    CloseReporting("Clipboard copy CloseClipboard() failed: ");
    return false;
  }
  CloseReporting("Clipboard copy CloseClipboard() failed: ");
  return true;
}
