#pragma once
// The clipboard: one process-wide store in memory holding a block of bytes
// per format, and the movable memory blocks that carry data onto it and off
// it. Every failing call answers its failure value (none or 0) and sets the
// thread's last-error code. GUI thread only, as the callers use it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Types.h"

namespace platform::ui {

// The last-error code of the calling thread, set by the calls below when
// they fail (and by GlobalUnlock to 0 when the last lock goes).
std::uint32_t GetLastError();
void SetLastError(std::uint32_t error);
namespace ErrorCode {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t AccessDenied = 5;  // the clipboard is already open
inline constexpr std::uint32_t InvalidHandle = 6;
inline constexpr std::uint32_t NotEnoughMemory = 8;
inline constexpr std::uint32_t InvalidParameter = 87;
inline constexpr std::uint32_t NotLocked = 158;          // unlocking a block that holds no lock
inline constexpr std::uint32_t ClipboardNotOpen = 1418;  // a call that needs the clipboard open
}  // namespace ErrorCode

// A memory block: an opaque token, never reused within a run; 0 is none.
enum class MemoryHandle : std::uintptr_t {};
inline constexpr MemoryHandle kNoMemory{};
// Every block is movable: its bytes are reached only between a lock and its unlock.
namespace MemoryFlags {
inline constexpr std::uint32_t Movable = 0x2;
}
// A block of exactly `size` bytes, zero-filled; none when the memory cannot be had.
MemoryHandle GlobalAlloc(std::uint32_t flags, std::size_t size);
// The block's bytes (valid while the block lives); counts the locks. None for an unknown block.
void* GlobalLock(MemoryHandle block);
// Drops one lock and answers how many remain: 0 with last error 0 when the
// last one went, 0 with an error code for an unknown or unlocked block.
int GlobalUnlock(MemoryHandle block);
// Exactly the size the block was allocated with; 0 with an error code for an unknown block.
std::size_t GlobalSize(MemoryHandle block);
// Frees a block the caller still owns: none on success, the block itself
// when it is unknown or belongs to the clipboard.
MemoryHandle GlobalFree(MemoryHandle block);

// Formats by number; registered names get numbers from 0xC000 up.
namespace ClipboardFormat {
inline constexpr std::uint32_t Text = 1;  // 8-bit text ending in one zero byte
inline constexpr std::uint32_t Bitmap = 2;
inline constexpr std::uint32_t Dib = 8;  // device-independent bitmap
inline constexpr std::uint32_t FileList = 15;
inline constexpr std::uint32_t FirstRegistered = 0xC000;
}  // namespace ClipboardFormat

// Opens the clipboard for a window (or none); fails while it is open.
bool OpenClipboard(WindowHandle owner);
bool CloseClipboard();
// Frees every format's block; the clipboard must be open.
bool EmptyClipboard();
// Puts the block in place of the format's data, freeing the block it held;
// other formats stay. The clipboard must be open and the block the caller's;
// on success the store owns it and answers it.
MemoryHandle SetClipboardData(std::uint32_t format, MemoryHandle block);
// The format's block (the clipboard must be open), or none (last error 0
// when the format simply holds nothing).
MemoryHandle GetClipboardData(std::uint32_t format);
bool IsClipboardFormatAvailable(std::uint32_t format);
// The same name gives the same number; 0 for an empty name or when the
// numbers run out.
std::uint32_t RegisterClipboardFormat(std::string_view name);

// The system clipboard that plain text (format 1) is mirrored to: the X
// backend's CLIPBOARD selection. GUI thread only.
class ClipboardMirror {
 public:
  virtual ~ClipboardMirror() = default;
  // The layer's plain text was set (its bytes up to the zero) or went (none):
  // the mirror offers it to other programs, or stops offering it.
  virtual void TextChanged(const std::optional<std::string>& text) = 0;
  enum class Holder { Layer, Nobody, Other };
  struct Foreign {
    Holder holder = Holder::Layer;
    std::uint64_t owner = 0;          // which program holds it, while another does
    std::optional<std::string> text;  // its text; none when it gave none in time and size
  };
  // Who holds the system clipboard, and another program's text when it does.
  virtual Foreign Fetch() = 0;
};
// Installs the mirror (none: the clipboard stays in process).
void SetClipboardMirror(ClipboardMirror* mirror);
// Another program took the system clipboard: the layer's own plain text
// goes; every other format stays in process.
void DropOwnClipboardText();

// For tests: a step made to fail answers failure with the chosen last-error
// code until the failures are cleared.
enum class ClipboardStep { Open, Allocate, Lock, Size, Unlock, Set, Empty, Close };
void FailClipboardStep(ClipboardStep step, std::uint32_t error);
void ClearClipboardFailures();
// Closes and empties the clipboard, frees every block and clears the
// failures (the registered names stay, as their numbers are handed out).
void ResetClipboard();

}  // namespace platform::ui
