// The clipboard's getters and setters over the window system's clipboard:
// every failed call logs its sentence and the layer's last-error code at
// Warning, and leaves an empty result (a getter) or the clipboard as it was
// (a setter).
#include "plugins/gui/clipboard/Clipboard.h"

#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "base/Log.h"
#include "model/ArrayAccessors.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/clipboard/ClipboardBlocks.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/root/resource/ResolveResource.h"
#include "toolkit/Image.h"

namespace GUI {

TAV_DEFINE_MEMBERS(Clipboard, GUI_CLIPBOARD_MEMBERS)

namespace {

namespace ui = platform::ui;

// The formats registered by name, asked for at every use.
constexpr std::string_view kPngFormat = "PNG";
constexpr std::string_view kDataFormat = "TAV_DATA";

// The getters' results. Made on first use and never destroyed: a pasted
// image may outlive the registry at the end of the process.
struct PastedResults {
  String text;
  TAV::Array<String> files;
  TAV::StrongPtr<Root::Image> image;
  Root::StreamMemory data;
};
PastedResults& Pasted() {
  static auto* results = new PastedResults();
  return *results;
}

void ReportClipboardStep(const char* sentence) {
  TAV::Log(0, TAV::Level::Warning, sentence + std::to_string(ui::GetLastError()));
}

bool ClipboardAccessAllowed() {
  if (Root::SystemInfo::Get_State() == Root::Enum_SystemState::E_Editing || Root::SystemInfo::Get_UnsafeAccess())
    return true;
  TAV::Log(0, TAV::Level::Error, "Unsafe clipboard access.");
  return false;
}

// A getter's access check; a refusal forgets the block read last, as every
// empty result does, so that the next read reads again.
bool PasteAllowed() {
  if (ClipboardAccessAllowed()) return true;
  s_ClipboardCacheKey = ui::kNoMemory;
  return false;
}

// Hands the bytes of the format's block to `read` when the block is not the
// one read last. False when the result is to be empty: no such block, or a
// failed step; the block read last is then forgotten.
template <class Read> bool PasteBlock(std::uint32_t format, Read&& read) {
  const bool pasted = [&] {
    if (format == 0 || !ui::IsClipboardFormatAvailable(format)) return false;
    if (!ui::OpenClipboard(ui::kNoWindow)) {
      ReportClipboardStep("Clipboard paste OpenClipboard() failed: ");
      return false;
    }
    const ui::MemoryHandle block = ui::GetClipboardData(format);
    if (block == ui::kNoMemory) {
      ReportClipboardStep("Clipboard paste GetClipboardData() failed: ");
      ui::CloseClipboard();
      return false;
    }
    if (block != s_ClipboardCacheKey) {
      s_ClipboardCacheKey = block;
      const void* bytes = ui::GlobalLock(block);
      if (!bytes) {
        ReportClipboardStep("Clipboard paste GlobalLock() failed: ");
        ui::CloseClipboard();
        return false;
      }
      // A block of no bytes is empty, not failed: only an error code tells.
      ui::SetLastError(ui::ErrorCode::None);
      const std::size_t size = ui::GlobalSize(block);
      if (size == 0 && ui::GetLastError() != ui::ErrorCode::None) {
        ReportClipboardStep("Clipboard paste GlobalSize() failed: ");
        ui::GlobalUnlock(block);
        ui::CloseClipboard();
        return false;
      }
      read(std::string_view(static_cast<const char*>(bytes), size));
      if (ui::GlobalUnlock(block) == 0 && ui::GetLastError() != ui::ErrorCode::None)
        ReportClipboardStep("Clipboard paste GlobalUnlock() failed: ");
    }
    if (!ui::CloseClipboard()) ReportClipboardStep("Clipboard paste CloseClipboard() failed: ");
    return true;
  }();
  if (!pasted) s_ClipboardCacheKey = ui::kNoMemory;
  return pasted;
}

struct OutgoingBlock {
  std::uint32_t format;
  std::string_view bytes;
};

// Puts the blocks on the emptied clipboard. Every block is filled before the
// clipboard is emptied, so a failed allocation or lock leaves it as it was.
void CopyBlocks(std::initializer_list<OutgoingBlock> outgoing) {
  if (!ui::OpenClipboard(ui::GetActiveWindow())) {
    ReportClipboardStep("Clipboard copy OpenClipboard() failed: ");
    return;
  }
  std::vector<ui::MemoryHandle> blocks;
  const auto abandon = [&blocks] {
    for (ui::MemoryHandle block : blocks) ui::GlobalFree(block);
    ui::CloseClipboard();
  };
  for (const OutgoingBlock& each : outgoing) {
    const ui::MemoryHandle block = ui::GlobalAlloc(ui::MemoryFlags::Movable, each.bytes.size());
    if (block == ui::kNoMemory) {
      ReportClipboardStep("Clipboard copy GlobalAlloc() failed: ");
      abandon();
      return;
    }
    blocks.push_back(block);
    void* bytes = ui::GlobalLock(block);
    if (!bytes) {
      ReportClipboardStep("Clipboard copy GlobalLock() failed: ");
      abandon();
      return;
    }
    if (!each.bytes.empty()) std::memcpy(bytes, each.bytes.data(), each.bytes.size());
    if (ui::GlobalUnlock(block) == 0 && ui::GetLastError() != ui::ErrorCode::None)
      ReportClipboardStep("Clipboard copy GlobalUnlock() failed: ");
  }
  if (!ui::EmptyClipboard()) {
    ReportClipboardStep("Clipboard empty EmptyClipboard() failed: ");
    abandon();
    return;
  }
  auto block = blocks.begin();
  for (const OutgoingBlock& each : outgoing) {
    // Another handle answered than the block is a failure too.
    if (ui::SetClipboardData(each.format, *block) != *block) {
      ReportClipboardStep("Clipboard copy SetClipboardData() failed: ");
      ui::GlobalFree(*block);
    }
    ++block;
  }
  if (!ui::CloseClipboard()) ReportClipboardStep("Clipboard copy CloseClipboard() failed: ");
}

// The pasted image of a bitmap block; empty for a block that holds no
// picture, without formats for one this side does not read.
TAV::StrongPtr<Root::Image> PastedBitmapImage(std::string_view block) {
  using Outcome = PastedBitmap::Outcome;
  PastedBitmap pasted = ReadBitmap(block);
  switch (pasted.outcome) {
    case Outcome::Malformed:
      TAV::Log(0, TAV::Level::Warning, "Invalid bitmap on the clipboard.");
      return {};
    case Outcome::TooLarge:
      TAV::Log(0, TAV::Level::Warning, RasterSizeMessage(pasted.width, pasted.height));
      return {};
    default:
      break;
  }
  TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  image->m_Name = "_InstantRes_Clipboard";
  if (pasted.outcome == Outcome::Palette) {
    TAV::Log(0, TAV::Level::Warning, "Palette DIB pasting is not supported.");
  } else if (pasted.outcome == Outcome::Inverted) {
    TAV::Log(0, TAV::Level::Warning, "Inverted DIB pasting is not supported.");
  } else {
    TAV::StrongPtr<RFImage> format = RFImage::Func__New();
    format->SetImage(std::move(pasted.raster));
    image->Func__Add_Formats(format);
    image->m_Width = pasted.width;
    image->m_Height = pasted.height;
  }
  return image;
}

// The pasted image of a "PNG" block: one memory file of its bytes, decoded
// when the image's GUI format is asked for.
TAV::StrongPtr<Root::Image> PastedPngImage(std::string_view block) {
  TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  image->m_Name = "_InstantRes_Clipboard";
  TAV::StrongPtr<Root::RFMemoryFiles> files = Root::RFMemoryFiles::Func__New();
  Root::ResourceMemoryFile file;
  file.m_ContentType = "image/png";
  file.m_Stream.Set_Data(String(block));
  files->m_Files.push_back(file);
  image->Func__Add_Formats(files);
  return image;
}

}  // namespace

const String& Clipboard::Get_Text() {
  String& text = Pasted().text;
  // The text ends at its first zero, whatever follows in the block.
  const auto read = [&](std::string_view block) { text = block.substr(0, block.find('\0')); };
  if (!PasteAllowed() || !PasteBlock(ui::ClipboardFormat::Text, read)) text.clear();
  return text;
}

void Clipboard::Set_Text(const String& text) {
  if (!ClipboardAccessAllowed()) return;
  CopyBlocks({{ui::ClipboardFormat::Text, std::string_view(text.c_str(), text.size() + 1)}});
}

const TAV::Array<String>& Clipboard::Get_Files() {
  TAV::Array<String>& files = Pasted().files;
  const auto read = [&](std::string_view block) {
    std::optional<TAV::Array<String>> names = ReadFileList(block);
    if (!names) TAV::Log(0, TAV::Level::Warning, "Invalid file list on the clipboard.");
    files = names ? std::move(*names) : TAV::Array<String>();
  };
  if (!PasteAllowed() || !PasteBlock(ui::ClipboardFormat::FileList, read)) files.clear();
  return files;
}

void Clipboard::Set_Files(const TAV::Array<String>& files) {
  if (!ClipboardAccessAllowed()) return;
  const std::string block = FileListBlock(files);
  CopyBlocks({{ui::ClipboardFormat::FileList, block}});
}

TAV::StrongPtr<Root::Image> Clipboard::Get_Image() {
  TAV::StrongPtr<Root::Image>& image = Pasted().image;
  bool pasted = false;
  if (PasteAllowed()) {
    const std::uint32_t png = ui::RegisterClipboardFormat(kPngFormat);
    const bool hasPng = png != 0 && ui::IsClipboardFormatAvailable(png);
    const std::uint32_t format = hasPng ? png : ui::ClipboardFormat::Dib;
    if (!hasPng && !ui::IsClipboardFormatAvailable(format) &&
        ui::IsClipboardFormatAvailable(ui::ClipboardFormat::Bitmap)) {
      TAV::Log(0, TAV::Level::Warning, "BMP pasting is not implemented yet.");
    }
    pasted = PasteBlock(
        format, [&](std::string_view block) { image = hasPng ? PastedPngImage(block) : PastedBitmapImage(block); });
  }
  if (!pasted) image.reset();
  return image;
}

void Clipboard::Set_Image(const TAV::StrongPtr<Root::Image>& image) {
  if (!ClipboardAccessAllowed()) return;
  // The forms are made (converted) unreported: the refusal below says why.
  TAV::StrongPtr<Root::Image> source = image;
  TAV::StrongPtr<Root::ResourceFormat> format;
  if (source && source->Func_Finished())
    format = TAV::ResolveResourceFormat<Root::Image>(RFImage::sType.lock(), source, false);
  const auto* pixels = dynamic_cast<RFImage*>(format.Ptr());
  const gui_image* raster = pixels ? pixels->GetImage() : nullptr;
  TAV::StrongPtr<Root::ResourceFormat> memory;
  if (raster && raster->get_data())
    memory = TAV::ResolveResourceFormat<Root::Image>(Root::RFMemoryFiles::sType.lock(), source, false);
  auto* files = dynamic_cast<Root::RFMemoryFiles*>(memory.Ptr());
  if (!files || files->m_Files.empty()) {
    TAV::Log(0, TAV::Level::Warning, "Cannot write image that isn't loaded yet to clipboard.");
    return;
  }
  const String& png = files->m_Files[0].m_Stream.Get_Data();
  const std::string bitmap = BitmapBlock(*raster);
  CopyBlocks({{ui::RegisterClipboardFormat(kPngFormat), png}, {ui::ClipboardFormat::Dib, bitmap}});
}

Root::StreamMemory& Clipboard::Get_Data() {
  Root::StreamMemory& data = Pasted().data;
  // A new read starts the stream at its first byte.
  const auto read = [&](std::string_view block) { data = Root::StreamMemory(String(block)); };
  if (!PasteAllowed() || !PasteBlock(ui::RegisterClipboardFormat(kDataFormat), read)) data = Root::StreamMemory();
  return data;
}

void Clipboard::Set_Data(const Root::StreamMemory& data) {
  if (!ClipboardAccessAllowed()) return;
  CopyBlocks({{ui::RegisterClipboardFormat(kDataFormat), data.Get_Data()}});
}

void Clipboard::Func_Clear() {
  if (!ClipboardAccessAllowed()) return;
  if (!ui::OpenClipboard(ui::GetActiveWindow())) {
    ReportClipboardStep("Clipboard empty OpenClipboard() failed: ");
    return;
  }
  if (!ui::EmptyClipboard()) ReportClipboardStep("Clipboard empty EmptyClipboard() failed: ");
  if (!ui::CloseClipboard()) ReportClipboardStep("Clipboard empty CloseClipboard() failed: ");
}

void ReleaseClipboardResults() {
  PastedResults& pasted = Pasted();
  pasted.text.clear();
  pasted.files.clear();
  pasted.image.reset();
  pasted.data = Root::StreamMemory();
  s_ClipboardCacheKey = ui::kNoMemory;
}

}  // namespace GUI
