#pragma once
// GUI.RFImage: an image resource (Root.Image) in the form the GUI draws. It
// holds either a raster of the toolkit (gui_image, formats 1 RGB, 2 BGR,
// 3 RGBA, 4 BGRA; rows top-down, no padding) or an SVG document that is
// rasterised on demand. It imports from a file, a memory file or the empty
// format (the toolkit's decoders first, then FreeImage, then SVG) and exports
// PNG; it reads and writes single pixels and derives images (blended,
// cropped, tinted, scaled, an SVG rasterised) that it keeps as its
// sub-resources, each tagged with its parameters. Copies, clones and
// Overwrite share the document (and, apart from a clone, the raster); each
// is released once, with its last holder.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Abstract.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"
#include "model/value/Color.h"

class gui_image;

namespace GUI {

class SvgDocument;

// The derived images of one format, found by their parameters in constant
// time; at most kCapacity of them and kMaxBytes of pixels together, the
// least recently used leaving first (the newest always stays, whatever its
// size). It holds the images weakly: the format's SubResources own them.
class DerivedImageCache {
 public:
  static constexpr std::size_t kCapacity = 1024;
  // A live resize of an SVG picture derives a raster per size: this keeps
  // the recent ones without letting them grow without end.
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

  DerivedImageCache() = default;
  // A copy knows the same images in the same order of use.
  DerivedImageCache(const DerivedImageCache& other) { *this = other; }
  DerivedImageCache& operator=(const DerivedImageCache& other);

  // The image made for these parameters, if it is still alive; a hit counts
  // as a use.
  TAV::StrongPtr<Root::Image> Find(const Root::ImageParameters& parameters);
  // Enters an image whose pixels take that many bytes; answers the images
  // that have to leave (the least recently used first) to keep within the
  // bounds, and the one it replaces for the same parameters.
  std::vector<TAV::StrongPtr<Root::Image>> Add(const Root::ImageParameters& parameters,
                                               const TAV::StrongPtr<Root::Image>& image, std::size_t bytes);
  void Clear();
  std::size_t Size() const { return mEntries.size(); }
  // The bytes of the entered images together.
  std::size_t Bytes() const { return mBytes; }

 private:
  struct Hash {
    std::size_t operator()(const Root::ImageParameters& parameters) const;
  };
  struct Entry {
    Root::ImageParameters parameters;
    TAV::WeakPtr<Root::Image> image;
    std::size_t bytes;
  };
  // Least recently used first; the index points into it.
  std::list<Entry> mOrder;
  std::unordered_map<Root::ImageParameters, std::list<Entry>::iterator, Hash> mEntries;
  std::size_t mBytes = 0;

  void Erase(std::list<Entry>::iterator entry);
};

// The raster and the document are shared by copies and compared by object;
// neither is stored. The cache is compared by nothing.
#define GUI_RF_IMAGE_MEMBERS(X, C)                                              \
  X(C, FIELD, Image, std::shared_ptr<gui_image>, , state, none)                 \
  X(C, FIELD, SvgImage, std::shared_ptr<SvgDocument>, , state, none)            \
  X(C, BIND, ManipulateImage, TAV::Function<&RFImage::Func_ManipulateImage>)    \
  X(C, BIND, SetPixel, TAV::Function<&RFImage::Func_SetPixel>)                  \
  X(C, BIND, GetPixel, TAV::Function<&RFImage::Func_GetPixel>)                  \
  X(C, BIND, _New, TAV::Constructor<&RFImage::Func__New>)

class RFImage : public TAV::ApiObject<RFImage, Root::ResourceFormat> {
 public:
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  TAV_DERIVED_EQUALITY(RFImage, Root::ResourceFormat, GUI_RF_IMAGE_MEMBERS)
  // The clone step: no sub-resources, and a format-4 raster of its own with
  // the source's pixels; the document stays shared.
  void CopyConstructor(const RFImage& source);
  // The base's form. No pixels are stored: a format read in holding none is
  // Expired, so that the first request for it imports into it.
  void Serialize(TAV::Serial* serial) override;

  // The base's cost + 1000.
  int32_t Func_GetPriority(const TAV::StrongPtr<Root::APINode>& other, bool otherRuns) override;
  String Func_FileFilters() override;
  // From file names, memory files and the empty format, for an image.
  bool Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) override;
  // Into file names, memory files and temporary files.
  bool Func_CanExport(const TAV::StrongPtr<Root::APINode>& format) override;
  // 1 when a raster or a document was read; 0 (holding nothing) otherwise,
  // also for a format whose resource is not an image.
  int Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) override;
  // Writes PNG (a document rasterised at the image's own size); 0 when
  // there is nothing to write or the file cannot be written.
  int Func_Export(TAV::StrongPtr<Root::ResourceFormat> destination) override;
  // Lets go of this format's share of the raster and the document.
  void Func_Terminate() override;

  // "Image is not available.", "Invalid image co-ordinates." and "Invalid
  // image format." (Error) answer opaque white; SetPixel then writes nothing.
  Root::Color Func_GetPixel(int32_t x, int32_t y);
  void Func_SetPixel(int32_t x, int32_t y, const Root::Color& color);
  // The owning image itself for identity parameters; else the derived image
  // (found again or made now); empty on failure (logged).
  TAV::StrongPtr<Root::Image> Func_ManipulateImage(const Root::ImageParameters& parameters);
  // The manipulation Root.Image.ManipulateImage reaches (Root::SetImageManipulator).
  static TAV::StrongPtr<Root::Image> ManipulateFormat(const TAV::StrongPtr<Root::ResourceFormat>& format,
                                                      const Root::ImageParameters& parameters);

  // The GUI format of an image: a placeholder's resolved (and converted),
  // otherwise the image's cached one; empty for none or another class.
  static TAV::StrongPtr<RFImage> Of(TAV::StrongPtr<Root::Image> image);

  // The raster; none while the format holds none (or only a document).
  gui_image* GetImage() const { return m_Image.get(); }
  // The document; none for a raster image.
  const std::shared_ptr<SvgDocument>& GetDocument() const { return m_SvgImage; }
  // Gives the format a raster (a new one it now owns), for the image makers.
  void SetImage(std::shared_ptr<gui_image> image) { m_Image = std::move(image); }
  // The derived images found by their parameters.
  DerivedImageCache& Derived() { return mDerived; }

  TAV_DECLARE_MEMBERS(GUI_RF_IMAGE_MEMBERS)

 private:
  // The owning resource as an image; empty for none or another class.
  TAV::StrongPtr<Root::Image> OwnerImage() const;

  DerivedImageCache mDerived;
};

// The largest raster this format makes or derives.
inline constexpr int64_t kMaxRasterBytes = int64_t{1} << 30;
// Whether a raster of width × height pixels of that many bytes may be made:
// both sides are numbers, neither below 0, and it takes at most 2^30 bytes.
bool RasterSizeFits(double width, double height, int bytesPerPixel);
// The message of a refused size: "Invalid image size: " + width + " x " +
// height + ".".
std::string RasterSizeMessage(double width, double height);
// RasterSizeFits, logging the refused size's message at Error.
bool CheckRasterSize(double width, double height, int bytesPerPixel);
// A new raster of the size and format with every byte 0 (transparent
// black); an empty raster (format 0) for a side of 0. The size must have
// passed CheckRasterSize.
std::shared_ptr<gui_image> NewRaster(int32_t width, int32_t height, int32_t format);

}  // namespace GUI
