/*
 * Keeps an image either as a raster or as a parsed SVG document, and moves it between files,
 * memory files and the pixel methods. An import drops both, reads the source's bytes, tries the
 * raster decoders and then the SVG parser, and writes the resulting size to the owning image. An
 * export goes the other way and writes PNG, drawing a document first when there is no raster. The
 * pixel methods work on the raster alone. The size checks and NewRaster are shared with the code
 * that creates, decodes and derives images; a size has to pass a check before a raster of it is
 * made.
 */
#include "plugins/gui/image/RFImage.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "base/Log.h"
#include "base/Serial.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "plugins/gui/image/FreeImageCodec.h"
#include "plugins/gui/image/SvgDocument.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/ResolveResource.h"
#include "plugins/root/resource/TemporaryFiles.h"
#include "toolkit/Image.h"
#include "toolkit/Stream.h"

namespace GUI {

namespace {

using NodePtr = TAV::StrongPtr<Root::APINode>;

// False when either side is missing, including a base class that no longer exists.
bool IsA(const NodePtr& type, const TAV::WeakPtr<Root::APINode>& base) {
  NodePtr baseNode = base.lock();
  return type && baseNode && type->Func_IsA(baseNode);
}

NodePtr ClassOf(const TAV::Abstract& object) { return object.GetType(false).lock(); }

const char kPNGContentType[] = "image/png";

// A document's side as the image's: rounded up in double precision,
// narrowed to a float, truncated; a side beyond the integers stops at the
// largest one.
int32_t DocumentSide(float side) {
  // A side of 10.2 becomes 11.
  const float up = static_cast<float>(std::ceil(static_cast<double>(side)));
  // 2147483648 is 2^31, the first float beyond int32_t; the next float below it, 2147483520, still
  // converts.
  return up >= 2147483648.f ? INT32_MAX : static_cast<int32_t>(up);
}

// A size for the log: whole numbers as they are, "nan" for no number.
std::string SizeText(double value) {
  // Spelled out because the C library's own text for NaN differs between platforms.
  if (std::isnan(value)) return "nan";
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

// The toolkit stream the memory-file export writes through: a byte string
// and a position; it grows as written.
class RFImageStringStream : public gui_stream {
 public:
  // The string is only referred to: it must outlive the stream, and the caller reads the result
  // from it.
  explicit RFImageStringStream(std::string& bytes, std::int64_t position = 0) : mBytes(bytes), mPosition(position) {}
  // A position before the start becomes 0. One past the end is accepted: reads there give nothing,
  // and a write fills the gap.
  std::int64_t seek(std::int64_t position) override {
    mPosition = position < 0 ? 0 : position;
    return mPosition;
  }
  std::int64_t read(void* buffer, std::int64_t count) override {
    const std::int64_t size = get_size();
    if (count <= 0 || mPosition >= size) return 0;
    // With 10 bytes and the position at 8, a request for 5 returns the last 2.
    const std::int64_t n = std::min(count, size - mPosition);
    std::memcpy(buffer, mBytes.data() + mPosition, static_cast<std::size_t>(n));
    mPosition += n;
    return n;
  }
  std::int64_t write(const void* buffer, std::int64_t count) override {
    if (count <= 0) return 0;
    const auto end = static_cast<std::size_t>(mPosition + count);
    // The string grows only when the write passes its end: 4 bytes at position 8 of 10 make it 12
    // long. Bytes between the old end and a later position become zeros.
    if (mBytes.size() < end) mBytes.resize(end);
    std::memcpy(mBytes.data() + mPosition, buffer, static_cast<std::size_t>(count));
    mPosition += count;
    return count;
  }
  std::int64_t tell() override { return mPosition; }
  std::int64_t get_size() override { return static_cast<std::int64_t>(mBytes.size()); }

 private:
  std::string& mBytes;
  std::int64_t mPosition;
};

// The one entry of a file or memory-file list; null unless there is exactly one.
template <class T> T* OnlyEntry(TAV::Array<T>& files) { return files.size() == 1 ? &files[0] : nullptr; }

// The bytes of the source's one file or memory file; false for another
// source or another count, or a file that cannot be read.
bool SourceBytes(const TAV::StrongPtr<Root::ResourceFormat>& source, std::string* bytes) {
  // The source is dereferenced at once, so it must not be null; Func_Import tests it before
  // calling.
  const NodePtr type = ClassOf(*source);
  if (IsA(type, Root::RFFilenames::sType)) {
    Root::ResourceFilename* file = OnlyEntry(static_cast<Root::RFFilenames&>(*source).m_Files);
    if (!file) return false;
    const String path = file->Get_AbsolutePath();
    // A refused path gives false just as an unreadable file does, and nothing is logged here.
    if (Root::Filesystem::IsRefused(path)) return false;
    gui_file_stream stream(path, false);
    if (!stream.is_open()) return false;
    *bytes = stream.read_string(stream.get_size());
    return true;
  }
  if (IsA(type, Root::RFMemoryFiles::sType)) {
    Root::ResourceMemoryFile* file = OnlyEntry(static_cast<Root::RFMemoryFiles&>(*source).m_Files);
    if (!file) return false;
    *bytes = file->m_Stream.Get_Data();
    return true;
  }
  return false;
}

// A raster of the bytes: the toolkit reads what its signature says is a BMP
// or a PNG file (keeping the toolkit's format), FreeImage what the toolkit
// does not read (format 4); none when neither decodes them, with the
// message of the refusal, if any, in `refusal`.
std::shared_ptr<gui_image> DecodeRaster(std::string& bytes, std::string* refusal) {
  // The signature only picks who tries first: when the toolkit leaves the image without a format,
  // the bytes go on to FreeImage. The toolkit's refusal message then stays unless FreeImage sets
  // one of its own.
  if (gui_image_is_bmp(bytes) || gui_image_is_png(bytes)) {
    gui_memory_stream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    auto image = std::make_shared<gui_image>();
    if (const char* refused = image->decode(stream)) *refusal = refused;
    if (image->get_format() != 0) return image;
  }
  return FreeImageLoadMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), refusal);
}

// The raster (or the document, rasterised at the image's own size) as PNG
// into the stream; false when there is nothing to write.
bool WritePNG(const std::shared_ptr<gui_image>& raster, const std::shared_ptr<SvgDocument>& document,
              const TAV::StrongPtr<Root::Image>& owner, gui_stream& stream) {
  // A raster goes out as it is, whatever the owner's size; only a document is drawn to that size.
  if (raster && raster->get_data()) {
    raster->write_png(stream);
    return true;
  }
  if (!document) return false;
  // Without an owner the document's own sides are used, rounded up so that no part of the drawing
  // is cut off.
  const int32_t width = owner ? owner->m_Width : static_cast<int32_t>(std::ceil(document->Width()));
  const int32_t height = owner ? owner->m_Height : static_cast<int32_t>(std::ceil(document->Height()));
  // A side of 0 returns without a message, while a raster above the bound is logged by the check.
  if (width <= 0 || height <= 0 || !CheckRasterSize(width, height, 4)) return false;
  std::shared_ptr<gui_image> drawn = NewRaster(width, height, gui_image_format::bgra);
  // The smaller ratio lets the whole drawing fit without distortion: a document of 100 x 50 for an
  // image of 200 x 200 has the ratios 2 and 4 and is drawn at 2. The rest of the raster stays
  // transparent.
  const float scale = std::min(width / document->Width(), height / document->Height());
  document->Rasterise(*drawn, scale);
  drawn->write_png(stream);
  return true;
}

// The PNG into the first file's absolute path: "Could not write to file: "
// and false when it cannot be opened (a refused path included).
bool WriteFile(Root::ResourceFilename& file, const std::shared_ptr<gui_image>& raster,
               const std::shared_ptr<SvgDocument>& document, const TAV::StrongPtr<Root::Image>& owner) {
  const String path = file.Get_AbsolutePath();
  if (!Root::Filesystem::IsRefused(path)) {
    gui_file_stream stream(path, true);
    if (stream.is_open()) {
      // This can be false with the file already open, when there is neither a raster nor a
      // document; no message is logged here in that case.
      const bool written = WritePNG(raster, document, owner, stream);
      stream.destroy();
      return written;
    }
  }
  TAV::Log(0, TAV::Level::Error, "Could not write to file: " + path);
  return false;
}

}  // namespace

// Takes doubles so that a computed size can be tested before it is narrowed; a size that passes
// fits int32_t. The product is taken in double and cannot overflow. Sides of 0 pass. With the
// bound of 2^30 bytes, 16384 x 16384 at 4 bytes just fits, and one more column does not.
bool RasterSizeFits(double width, double height, int bytesPerPixel) {
  constexpr double kMaxSide = std::numeric_limits<int32_t>::max();
  return !std::isnan(width) && !std::isnan(height) && width >= 0 && height >= 0 && width <= kMaxSide &&
         height <= kMaxSide && width * height * bytesPerPixel <= static_cast<double>(kMaxRasterBytes);
}

std::string RasterSizeMessage(double width, double height) {
  return "Invalid image size: " + SizeText(width) + " x " + SizeText(height) + ".";
}

bool CheckRasterSize(double width, double height, int bytesPerPixel) {
  if (RasterSizeFits(width, height, bytesPerPixel)) return true;
  TAV::Log(0, TAV::Level::Error, RasterSizeMessage(width, height));
  return false;
}

// Never returns null: a side of 0 or below gives an object without pixels, so callers test
// get_data. The pixels start as zeros, which blending and drawing rely on. The upper bound is not
// tested here; callers check the size first.
std::shared_ptr<gui_image> NewRaster(int32_t width, int32_t height, int32_t format) {
  auto image = std::make_shared<gui_image>();
  if (width <= 0 || height <= 0) return image;
  image->create(width, height, format);
  image->clear();
  return image;
}

// Empty when the resource is gone or is not an image; import refuses to run then, while export can
// do without it.
TAV::StrongPtr<Root::Image> RFImage::OwnerImage() const {
  TAV::StrongPtr<Root::Resource> resource = m_Resource.lock();
  if (!resource || !dynamic_cast<Root::Image*>(resource.Ptr())) return {};
  return TAV::StaticCast<Root::Image>(resource);
}

// The copy gets pixels of its own, so that setting a pixel in one does not change the other. The
// sub-resources and the cache are emptied because the derived images belong to the source.
void RFImage::CopyConstructor(const RFImage& source) {
  TAV::Abstract::CopyConstructor(source);
  m_SubResources.clear();
  mDerived.Clear();
  m_Image.reset();
  if (const gui_image* from = source.m_Image.get(); from && from->get_data()) {
    const gui_size size = from->get_size();
    auto copy = NewRaster(size.get_width(), size.get_height(), from->get_format());
    // The copy was made in the source's format, so the bytes match one to one. The conversion has
    // to wait until they are in place.
    std::memcpy(copy->get_data(), from->get_data(),
                static_cast<std::size_t>(size.get_width()) * size.get_height() * (from->get_bits_per_pixel() / 8));
    copy->convert(gui_image_format::bgra);
    m_Image = std::move(copy);
  }
}

void RFImage::Serialize(TAV::Serial* serial) {
  Root::ResourceFormat::Serialize(serial);
  // A format read back with neither a raster nor a document has nothing to show, so it is marked
  // expired.
  if (!serial->IsWriting() && !m_Image && !m_SvgImage) m_Status = Root::Enum_ResourceFormatStatus::E_Expired;
}

int32_t RFImage::Func_GetPriority(const TAV::StrongPtr<Root::APINode>& other, bool otherRuns) {
  return Root::ResourceFormat::Func_GetPriority(other, otherRuns) + 1000;
}

String RFImage::Func_FileFilters() { return "Image/Vector Files (*.png;*.svg;*.bmp)|*.png;*.svg;*.bmp|"; }

bool RFImage::Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) {
  // An owner is required because the import stores the size in it.
  return OwnerImage() && format &&
         (IsA(format, Root::RFFilenames::sType) || IsA(format, Root::RFMemoryFiles::sType) ||
          IsA(format, Root::RFNull::sType));
}

bool RFImage::Func_CanExport(const TAV::StrongPtr<Root::APINode>& format) {
  return format && (IsA(format, Root::RFFilenames::sType) || IsA(format, Root::RFMemoryFiles::sType) ||
                    IsA(format, Root::RFTemporaryFiles::sType));
}

void RFImage::Func_Terminate() {
  m_Image.reset();
  m_SvgImage.reset();
}

// Returns 1 on success and 0 otherwise. The old contents go before anything is tested, so a failed
// import leaves the format empty. At most one of the raster and the document is set afterwards.
int RFImage::Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) {
  Func_Terminate();
  TAV::StrongPtr<Root::Image> owner = OwnerImage();
  if (!owner || !source) return 0;
  std::string bytes;
  std::string refusal;
  if (IsA(ClassOf(*source), Root::RFNull::sType)) {
    // A null source stands for an opaque white square of 8 x 8; the memset covers its 256 bytes
    // exactly.
    m_Image = NewRaster(8, 8, gui_image_format::rgba);
    std::memset(m_Image->get_data(), 255, 8 * 8 * 4);
  } else if (!SourceBytes(source, &bytes)) {
    return 0;
  } else {
    m_Image = DecodeRaster(bytes, &refusal);
  }
  if (m_Image) {
    const gui_size size = m_Image->get_size();
    owner->m_Width = size.get_width();
    owner->m_Height = size.get_height();
    return 1;
  }
  // Reached only when no raster decoder accepted the bytes, so SVG is the last format tried.
  std::shared_ptr<SvgDocument> document = SvgDocument::Parse(bytes);
  if (!document) {
    // Said once, here: the decoders tried say nothing themselves.
    TAV::Log(0, TAV::Level::Error, refusal.empty() ? String("Unknown file format.") : String(refusal));
    return 0;
  }
  m_SvgImage = std::move(document);
  owner->m_Width = DocumentSide(m_SvgImage->Width());
  owner->m_Height = DocumentSide(m_SvgImage->Height());
  return 1;
}

// Writes to the first entry of the destination and adds one where the list is empty; further
// entries are left alone. Returns 1 only when a PNG was written.
int RFImage::Func_Export(TAV::StrongPtr<Root::ResourceFormat> destination) {
  if (!destination) return 0;
  const TAV::StrongPtr<Root::Image> owner = OwnerImage();
  const NodePtr type = ClassOf(*destination);
  if (IsA(type, Root::RFTemporaryFiles::sType)) {
    auto& temporary = static_cast<Root::RFTemporaryFiles&>(*destination);
    // The earlier temporary files are dropped first, so the entry added below is the one at index
    // 0.
    temporary.Func_Clear();
    Root::ResourceFilename file;
    file.m_Path = Root::Filesystem::Func_TemporaryFilename(".dat");
    file.m_ContentType = kPNGContentType;
    temporary.m_Files.push_back(file);
    return WriteFile(temporary.m_Files[0], m_Image, m_SvgImage, owner) ? 1 : 0;
  }
  if (IsA(type, Root::RFFilenames::sType)) {
    TAV::Array<Root::ResourceFilename>& files = static_cast<Root::RFFilenames&>(*destination).m_Files;
    if (files.empty()) {
      TAV::Log(0, TAV::Level::Warning, "Writing to a temporary PNG file.");
      Root::ResourceFilename file;
      file.m_Path = Root::Filesystem::Func_TemporaryFilename(".dat");
      file.m_ContentType = kPNGContentType;
      files.push_back(file);
    }
    return WriteFile(files[0], m_Image, m_SvgImage, owner) ? 1 : 0;
  }
  if (IsA(type, Root::RFMemoryFiles::sType)) {
    TAV::Array<Root::ResourceMemoryFile>& files = static_cast<Root::RFMemoryFiles&>(*destination).m_Files;
    // Only an entry made here gets the PNG content type; one already in the list keeps its own.
    if (files.empty()) {
      Root::ResourceMemoryFile file;
      file.m_ContentType = kPNGContentType;
      files.push_back(file);
    }
    // A new byte string: the file ends where the PNG ends.
    std::string bytes;
    RFImageStringStream stream(bytes);
    // The entry's data is replaced only after a successful write, so a failure leaves its former
    // bytes.
    if (!WritePNG(m_Image, m_SvgImage, owner, stream)) return 0;
    files[0].m_Stream.Set_Data(bytes);
    return 1;
  }
  return 0;
}

// Reads the raster only, so an image held as an SVG document logs the error. Each failure returns
// a default colour, which the caller cannot tell from a real pixel except by the log.
Root::Color RFImage::Func_GetPixel(int32_t x, int32_t y) {
  const gui_image* image = m_Image.get();
  if (!image || !image->get_data()) {
    TAV::Log(0, TAV::Level::Error, "Image is not available.");
    return Root::Color();
  }
  const gui_size size = image->get_size();
  if (x < 0 || y < 0 || x >= size.get_width() || y >= size.get_height()) {
    TAV::Log(0, TAV::Level::Error, "Invalid image co-ordinates.");
    return Root::Color();
  }
  // Rows follow each other without padding: x = 3, y = 2 in a width of 10 is pixel 23, at byte 69
  // with 3 bytes per pixel and 92 with 4.
  const std::size_t index = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * size.get_width();
  const std::uint8_t* p = image->get_data();
  // The raster may be in any of these four layouts, as decoding and the working-format conversion
  // leave different ones. The three-byte ones store no alpha and read as opaque.
  switch (image->get_format()) {
    case gui_image_format::rgb: p += index * 3; return Root::Color(p[0], p[1], p[2], 255);
    case gui_image_format::bgr: p += index * 3; return Root::Color(p[2], p[1], p[0], 255);
    case gui_image_format::rgba: p += index * 4; return Root::Color(p[0], p[1], p[2], p[3]);
    case gui_image_format::bgra: p += index * 4; return Root::Color(p[2], p[1], p[0], p[3]);
    default: break;
  }
  TAV::Log(0, TAV::Level::Error, "Invalid image format.");
  return Root::Color();
}

void RFImage::Func_SetPixel(int32_t x, int32_t y, const Root::Color& color) {
  gui_image* image = m_Image.get();
  if (!image || !image->get_data()) {
    TAV::Log(0, TAV::Level::Error, "Image is not available.");
    return;
  }
  const gui_size size = image->get_size();
  if (x < 0 || y < 0 || x >= size.get_width() || y >= size.get_height()) {
    TAV::Log(0, TAV::Level::Error, "Invalid image co-ordinates.");
    return;
  }
  const std::size_t index = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * size.get_width();
  std::uint8_t* p = image->get_data();
  const std::uint8_t r = color.m_Red, g = color.m_Green, b = color.m_Blue, a = color.m_Alpha;
  // Must mirror the channel orders of Func_GetPixel. The three-byte layouts drop the alpha, so a
  // half-transparent colour reads back as opaque.
  switch (image->get_format()) {
    case gui_image_format::rgb: p += index * 3; p[0] = r; p[1] = g; p[2] = b; return;
    case gui_image_format::bgr: p += index * 3; p[0] = b; p[1] = g; p[2] = r; return;
    case gui_image_format::rgba: p += index * 4; p[0] = r; p[1] = g; p[2] = b; p[3] = a; return;
    case gui_image_format::bgra: p += index * 4; p[0] = b; p[1] = g; p[2] = r; p[3] = a; return;
    default: break;
  }
  TAV::Log(0, TAV::Level::Error, "Invalid image format.");
}

// A placeholder is resolved to its real resource first; another image is asked for its format
// directly. The result is empty for a null image or when no RFImage comes back.
TAV::StrongPtr<RFImage> RFImage::Of(TAV::StrongPtr<Root::Image> image) {
  if (!image) return {};
  TAV::StrongPtr<Root::ResourceFormat> format =
      image->IsPlaceholder() ? TAV::ResolveResourceFormat<Root::Image>(sType.lock(), image, true)
                             : image->Get_RFImage().lock();
  // The cast of a null pointer is null as well, so this one test covers a missing format and one
  // of another class.
  if (!dynamic_cast<RFImage*>(format.Ptr())) return {};
  return TAV::StaticCast<RFImage>(format);
}

}  // namespace GUI
