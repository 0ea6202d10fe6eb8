#pragma once
// GUI.Clipboard: the system clipboard for scripts, through four static
// properties (reading pastes, writing copies) and Clear. Text is 8-bit text
// (format 1), Files a wide file list (format 15), Image a "PNG" block with a
// 32-bit bitmap beside it (format 8), Data the bytes of a memory stream under
// "TAV_DATA", so that two applications of the kit can hand each other
// serialised data. No instances, no data members: the class node's callbacks
// follow the static rule. Every access is refused while the application runs
// (any state but Editing) without Root.SystemInfo's UnsafeAccess.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/stream/StreamMemory.h"
#include "platform/ui/clipboard/Clipboard.h"

namespace GUI {

// The properties are computed, read and written through the static
// accessors; Files is edited as a whole: each writing member reads the
// list, changes a copy and writes it back only when the step changed it, so
// a bad index leaves whatever the clipboard held (Clear always writes an
// empty list).
// clang-format off
#define GUI_CLIPBOARD_MEMBERS(X, C)                              \
  X(C, BIND, Clear, TAV::Function<&Clipboard::Func_Clear>)       \
  X(C, PROPERTY, Text, accessors)                                \
  X(C, PROPERTY, Data, accessors)                                \
  X(C, PROPERTY, Image, accessors)                               \
  X(C, PROPERTY, Files, accessors)                               \
  X(C, ARRAY, Files, String, simplestatic, TAV::kUnlinked)
// clang-format on

class Clipboard : public TAV::RecordType<Clipboard> {
 public:
  // Each getter answers its own process-wide result, read again only when
  // the clipboard's block differs from the one read last by any getter (the
  // tick forgets it); a refused or failed read leaves an empty result.
  static const String& Get_Text();
  static void Set_Text(const String& text);
  static const TAV::Array<String>& Get_Files();
  // The names with "/" as separators; they go onto the clipboard with "\".
  static void Set_Files(const TAV::Array<String>& files);
  // A new image named "_InstantRes_Clipboard": from "PNG" an image of one
  // memory file (decoded when its GUI format is asked for), from a 24- or
  // 32-bit bitmap a raster.
  static TAV::StrongPtr<Root::Image> Get_Image();
  // A loaded image with a raster and a memory-file form; else "Cannot write
  // image that isn't loaded yet to clipboard." (Warning) and nothing copied.
  static void Set_Image(const TAV::StrongPtr<Root::Image>& image);
  // The kept stream itself, at position 0 after each new read.
  static Root::StreamMemory& Get_Data();
  static void Set_Data(const Root::StreamMemory& data);
  // Empties the clipboard; the block read last stays known.
  static void Func_Clear();

  TAV_DECLARE_MEMBERS(GUI_CLIPBOARD_MEMBERS)
};

// Lets go of the getters' results (the pasted image among them) and of the
// block read last: the end of a run, while the registry still exists.
void ReleaseClipboardResults();

// The clipboard block the getters decoded last (their results are reused
// while it is the same); the tick forgets it.
extern platform::ui::MemoryHandle s_ClipboardCacheKey;

}  // namespace GUI

namespace TAV {
template <> inline constexpr TypeRule kTypeRule<GUI::Clipboard> = TypeRule::Static;
}  // namespace TAV
