// The image format's derived images: the steps of a manipulation (an SVG
// rasterised, blended, cropped, tinted, scaled), each made once per
// parameter record and kept as a sub-resource of the format, found again by
// its parameters through a bounded cache.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>

#include "base/Log.h"
#include "base/PointerArrayRemove.h"
#include "plugins/gui/image/FreeImageCodec.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/image/ResourceImageParametersMetadata.h"
#include "plugins/gui/image/SvgDocument.h"
#include "toolkit/Image.h"

namespace GUI {

namespace {

using Raster = std::shared_ptr<gui_image>;

// The neutral tint: a factor of 255 gives v * 255 / 255 = v, so the tint step is skipped for it.
const Root::Color kOpaqueWhite(255, 255, 255, 255);

// A float's hash that agrees with == (0 and -0 alike).
std::size_t FloatHash(float value) { return std::hash<float>()(value == 0.f ? 0.f : value); }

void Mix(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }

// The size a scaled side takes: the float product's ceiling in double
// precision, narrowed to a float (NaN stays NaN; truncation comes after the
// size check).
double ScaledSide(float side, float scale) {
  // A side of 5 at scale 0.5 gives 2.5 and so 3. A small positive product still gives 1, and only
  // a product of 0 (or one above -1) gives 0.
  return static_cast<double>(static_cast<float>(std::ceil(static_cast<double>(side * scale))));
}

// Both tests are needed: NewRaster returns an object without pixels, not null, for a side of 0.
bool HasPixels(const Raster& raster) { return raster && raster->get_data(); }

// Brings a raster with pixels into the working format (format 4).
void ToWorkingFormat(const Raster& raster) {
  // The conversion is made in place on a shared raster, so the format that holds it has a bgra
  // raster from then on too.
  if (HasPixels(raster)) raster->convert(gui_image_format::bgra);
}

// Each side is widened before the product, which could otherwise overflow 32 bits.
std::size_t PixelCount(const gui_image& raster) {
  const gui_size size = raster.get_size();
  return static_cast<std::size_t>(size.get_width()) * static_cast<std::size_t>(size.get_height());
}

// One channel of the base (current image) and the blend (blending image)
// by a blending mode's usual formula, in whole numbers, truncated.
int BlendChannel(Root::Enum_BlendingMode mode, int a, int b) {
  using Mode = Root::Enum_BlendingMode;
  // Each result lies within 0 to 255, so the caller's cast to a byte loses nothing. Overlay with a
  // = 100, b = 200 gives 40000 / 255 = 156; with a = 200, b = 100 it gives 255 - 17050 / 255 = 255
  // - 66 = 189.
  switch (mode) {
    case Mode::E_Additive: return std::min(255, a + b);
    case Mode::E_Multiplicative: return a * b / 255;
    case Mode::E_Screen: return 255 - (255 - a) * (255 - b) / 255;
    case Mode::E_Overlay: return a < 128 ? 2 * a * b / 255 : 255 - 2 * (255 - a) * (255 - b) / 255;
    case Mode::E_Difference: return std::abs(a - b);
    // Burn and Dodge take their end values apart because the divisor, b or 255 - b, would be 0
    // there. Burn with a = 200, b = 100 gives 255 - 14025 / 100 = 115; Dodge with a = 50, b = 155
    // gives 12750 / 100 = 127.
    case Mode::E_Burn:
      if (b == 0) return a == 255 ? 255 : 0;
      return std::max(0, 255 - (255 - a) * 255 / b);
    case Mode::E_Dodge:
      if (b == 255) return a == 0 ? 0 : 255;
      return std::min(255, a * 255 / (255 - b));
    default: return a * b / 255;  // Normal: the modulation
  }
}

}  // namespace

std::size_t DerivedImageCache::Hash::operator()(const Root::ImageParameters& p) const {
  // The cached blending format is left out: a weak pointer's target may go
  // while the entry stays. Equality still compares it.
  std::size_t seed = std::hash<const void*>()(p.m_BlendingImage.Ptr());
  Mix(seed, static_cast<std::size_t>(p.m_BlendingImageMode));
  for (float value : {p.m_Crop.m_X, p.m_Crop.m_Y, p.m_Crop.m_Width, p.m_Crop.m_Height, p.m_Scale.m_X, p.m_Scale.m_Y})
    Mix(seed, FloatHash(value));
  Mix(seed, p.m_TintColor.Get_ARGB());
  return seed;
}

// The map holds iterators into its own list, so the entries are copied one by one and each gets an
// iterator into the new list. The order of use is kept. Without the self-assignment test, Clear
// would empty the source as well.
DerivedImageCache& DerivedImageCache::operator=(const DerivedImageCache& other) {
  if (this == &other) return *this;
  Clear();
  for (const Entry& entry : other.mOrder) {
    mOrder.push_back(entry);
    mEntries.emplace(entry.parameters, std::prev(mOrder.end()));
  }
  mBytes = other.mBytes;
  return *this;
}

void DerivedImageCache::Clear() {
  mEntries.clear();
  mOrder.clear();
  mBytes = 0;
}

// The list node goes last, since its byte count and its key are still read from it. The iterator
// is invalid afterwards.
void DerivedImageCache::Erase(std::list<Entry>::iterator entry) {
  mBytes -= entry->bytes;
  mEntries.erase(entry->parameters);
  mOrder.erase(entry);
}

// A hit makes the entry the most recently used one. The cache does not keep its images alive, so
// an entry whose image is gone is erased here and counts as a miss.
TAV::StrongPtr<Root::Image> DerivedImageCache::Find(const Root::ImageParameters& parameters) {
  auto found = mEntries.find(parameters);
  if (found == mEntries.end()) return {};
  TAV::StrongPtr<Root::Image> image = found->second->image.lock();
  if (!image) {
    Erase(found->second);
    return {};
  }
  // Splicing moves the node without copying it, so the iterator stored in the map stays valid.
  mOrder.splice(mOrder.end(), mOrder, found->second);
  return image;
}

// Records the image as the most recently used and returns those pushed out. The cache has no hold
// on them: the caller must remove them from its sub-resources, or they stay in memory uncounted.
std::vector<TAV::StrongPtr<Root::Image>> DerivedImageCache::Add(const Root::ImageParameters& parameters,
                                                                const TAV::StrongPtr<Root::Image>& image,
                                                                std::size_t bytes) {
  std::vector<TAV::StrongPtr<Root::Image>> leaving;
  if (auto found = mEntries.find(parameters); found != mEntries.end()) {
    // The image it replaces leaves too, or it would stay a sub-resource.
    TAV::StrongPtr<Root::Image> replaced = found->second->image.lock();
    // The same image added again must not be listed, or the caller would drop the image it has
    // just recorded.
    if (replaced && replaced.Ptr() != image.Ptr()) leaving.push_back(replaced);
    Erase(found->second);
  }
  mOrder.push_back(Entry{parameters, image, bytes});
  mEntries.emplace(parameters, std::prev(mOrder.end()));
  mBytes += bytes;
  // The newest entry is never evicted, so an image larger than kMaxBytes stays as the sole entry
  // until the next one is added.
  while (mOrder.size() > 1 && (mOrder.size() > kCapacity || mBytes > kMaxBytes)) {
    if (TAV::StrongPtr<Root::Image> oldest = mOrder.front().image.lock()) leaving.push_back(oldest);
    Erase(mOrder.begin());
  }
  return leaving;
}

TAV::StrongPtr<Root::Image> RFImage::ManipulateFormat(const TAV::StrongPtr<Root::ResourceFormat>& format,
                                                      const Root::ImageParameters& parameters) {
  if (!format || !dynamic_cast<RFImage*>(format.Ptr())) return {};
  return static_cast<RFImage&>(*format).Func_ManipulateImage(parameters);
}

// Looks for the finished image first, then checks every size, then runs the steps in a fixed
// order: SVG, blend, crop, tint, scale. The record gathers the parameters of the steps done so far
// and is the cache key of each intermediate image. Two calls with the same crop but different
// tints thus share the cropped image. Returns nothing when a size is refused or a source has no
// pixels.
TAV::StrongPtr<Root::Image> RFImage::Func_ManipulateImage(const Root::ImageParameters& given) {
  TAV::StrongPtr<Root::Image> owner = OwnerImage();
  if (!owner) return {};
  Root::ImageParameters parameters = given;
  const bool scaled = !(parameters.m_Scale == Root::Vector2(1.f, 1.f));
  const bool cropped = !(parameters.m_Crop == Root::Rect(0.f, 0.f, 1.f, 1.f));
  const bool tinted = !(parameters.m_TintColor == kOpaqueWhite);
  // Neutral parameters give the owner itself, but an SVG goes on, since it has no raster until one
  // is drawn.
  if (!m_SvgImage && !scaled && !cropped && !tinted && !parameters.m_BlendingImage) return owner;

  TAV::StrongPtr<RFImage> blending;
  if (parameters.m_BlendingImage) blending = RFImage::Of(parameters.m_BlendingImage);
  // The resolved format is part of the key that equality compares, so it has to be set before the
  // lookup.
  parameters.m_CachedBlendingResourceFormat = blending;
  if (TAV::StrongPtr<Root::Image> found = mDerived.Find(parameters)) return found;

  const std::shared_ptr<SvgDocument> document = m_SvgImage;
  if (!document && !HasPixels(m_Image)) {
    TAV::Log(0, TAV::Level::Error, "Image is not available.");
    return {};
  }

  // Every size first: a manipulation that cannot be made derives nothing.
  const gui_size own = document ? gui_size() : m_Image->get_size();
  const float fw = document ? document->Width() : static_cast<float>(own.get_width());
  const float fh = document ? document->Height() : static_cast<float>(own.get_height());
  const float sx = parameters.m_Scale.m_X, sy = parameters.m_Scale.m_Y;
  // An SVG is drawn at the smaller of the two scales, which keeps its proportions; the rest of the
  // stretch is left to the scale step.
  const float m = sx < sy ? sx : sy;
  const double newW = ScaledSide(fw, sx), newH = ScaledSide(fh, sy);
  const double svgW = ScaledSide(fw, m), svgH = ScaledSide(fh, m);
  if (document && !CheckRasterSize(svgW, svgH, 4)) return {};
  // A document of 100 x 50 at scale (2, 3) is drawn at 200 x 100 and then stretched to 200 x 150.
  // At (2, 2) the drawing already has the final size and no rescale follows.
  const bool rescales = scaled && (!document || newW != svgW || newH != svgH);
  if (rescales && !CheckRasterSize(newW, newH, 4)) return {};
  // The crop, in the size the image has when the crop is made, cut to it.
  const double wc = document ? std::trunc(svgW) : own.get_width();
  const double hc = document ? std::trunc(svgH) : own.get_height();
  const Root::Rect& crop = parameters.m_Crop;
  // The crop is given in fractions of the side: on a width of 100, X 0.25 and Width 0.5 start at
  // 25 and take 50 pixels.
  const double x0 = std::trunc(static_cast<float>(wc) * crop.m_X), y0 = std::trunc(static_cast<float>(hc) * crop.m_Y);
  const double cw = std::trunc(static_cast<float>(wc) * crop.m_Width);
  const double ch = std::trunc(static_cast<float>(hc) * crop.m_Height);
  // The size is checked before it is cut to the image, so a negative or NaN width is refused here.
  // The offsets need their own test, as no size check covers them.
  if (cropped && (!std::isfinite(x0) || !std::isfinite(y0) || !CheckRasterSize(cw, ch, 4))) return {};
  const double left = std::clamp(x0, 0.0, wc), top = std::clamp(y0, 0.0, hc);
  // On a width of 100, X -0.25 and Width 0.5 give x0 = -25 and cw = 50, so left is 0 and 25
  // columns remain. A crop wholly outside the image gives 0, and then a raster without pixels.
  const auto cutW = static_cast<int32_t>(std::max(0.0, std::min(x0 + cw, wc) - left));
  const auto cutH = static_cast<int32_t>(std::max(0.0, std::min(y0 + ch, hc) - top));

  Root::ImageParameters record;
  TAV::StrongPtr<Root::Image> current = owner;
  Raster raster = m_Image;
  // Makes the raster a derived image of the record so far, kept as a
  // sub-resource; the least recently used ones leave when the cache is full.
  const auto derive = [&](Raster made) {
    TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
    const gui_size size = made->get_size();
    image->m_Width = size.get_width();
    image->m_Height = size.get_height();
    TAV::StrongPtr<ResourceImageParametersMetadata> metadata = ResourceImageParametersMetadata::Func__New();
    metadata->m_Parameters = record;
    image->m_Metadata = metadata;
    TAV::StrongPtr<RFImage> format = RFImage::Func__New();
    format->m_Image = made;
    image->Func__Add_Formats(format);
    image->m_ParentResource = owner;
    // The sub-resource list is what keeps the image alive, as the cache only refers to it weakly.
    m_SubResources.push_back(image);
    // The pixel bytes charged to the cache: 100 x 50 at 32 bits counts as 20000.
    const std::size_t bytes = static_cast<std::size_t>(size.get_width()) * static_cast<std::size_t>(size.get_height()) *
                              static_cast<std::size_t>(made->get_bits_per_pixel() / 8);
    for (const TAV::StrongPtr<Root::Image>& leaving : mDerived.Add(record, image, bytes)) {
      for (int32_t i = 0; i < m_SubResources.size(); ++i) {
        if (m_SubResources[i].Ptr() == leaving.Ptr()) {
          TAV::RemoveKeepingOrder(m_SubResources, i);
          break;
        }
      }
    }
    current = image;
    raster = std::move(made);
  };
  // A step found again: its image becomes the current one.
  const auto reuse = [&]() {
    TAV::StrongPtr<Root::Image> found = mDerived.Find(record);
    if (!found) return false;
    TAV::StrongPtr<Root::ResourceFormat> format = found->Func_FindFormat(RFImage::sType.lock());
    auto* image = dynamic_cast<RFImage*>(format.Ptr());
    if (!image) return false;
    current = found;
    raster = image->m_Image;
    return true;
  };

  if (document) {
    record.m_Scale = Root::Vector2(m, m);
    if (!reuse()) {
      // Already checked against the raster bound above. A side of 0 gives no pixels to draw on,
      // and the empty result is still derived.
      Raster made = NewRaster(static_cast<int32_t>(svgW), static_cast<int32_t>(svgH), gui_image_format::bgra);
      if (HasPixels(made)) document->Rasterise(*made, m);
      derive(std::move(made));
    }
  }

  if (blending) {
    record.m_BlendingImage = parameters.m_BlendingImage;
    record.m_BlendingImageMode = parameters.m_BlendingImageMode;
    record.m_CachedBlendingResourceFormat = blending;
    const Raster& mask = blending->m_Image;
    if (!HasPixels(raster) || !HasPixels(mask)) {
      TAV::Log(0, TAV::Level::Error, "Image is not available.");
      return {};
    }
    // The blend comes before crop and scale, so the blending image must match the full source, or
    // for an SVG the size it was drawn at.
    if (raster->get_size().get_width() != mask->get_size().get_width() ||
        raster->get_size().get_height() != mask->get_size().get_height()) {
      TAV::Log(0, TAV::Level::Error, "Source image sizes do not match for blend operation.");
      return {};
    }
    // With both in bgra, the loops can pair bytes by index and find the alpha at offset 3.
    ToWorkingFormat(raster);
    ToWorkingFormat(mask);
    const gui_size size = raster->get_size();
    Raster made = NewRaster(size.get_width(), size.get_height(), gui_image_format::bgra);
    const std::uint8_t* a = raster->get_data();
    const std::uint8_t* b = mask->get_data();
    std::uint8_t* out = made->get_data();
    const std::size_t bytes = PixelCount(*made) * 4;
    const Root::Enum_BlendingMode mode = parameters.m_BlendingImageMode;
    if (mode == Root::Enum_BlendingMode::E_MaskAbsolute) {
      for (std::size_t i = 0; i < bytes; i += 4) {
        if (b[i + 3] == 0) std::memcpy(out + i, a + i, 4);  // else stays transparent black
      }
    } else {
      for (std::size_t i = 0; i < bytes; i += 4) {
        for (int c = 0; c < 3; ++c) out[i + c] = static_cast<std::uint8_t>(BlendChannel(mode, a[i + c], b[i + c]));
        // The alphas are multiplied whatever the mode: 128 and 128 give 16384 / 255 = 64.
        out[i + 3] = static_cast<std::uint8_t>(a[i + 3] * b[i + 3] / 255);
      }
    }
    derive(std::move(made));
  }

  if (cropped) {
    record.m_Crop = parameters.m_Crop;
    if (!reuse()) {
      // Gives both sides of the blit the same pixel format.
      ToWorkingFormat(raster);
      Raster made = NewRaster(cutW, cutH, gui_image_format::bgra);
      if (HasPixels(made) && HasPixels(raster)) {
        made->blit(0, 0, raster.get(), static_cast<int32_t>(left), static_cast<int32_t>(top), cutW, cutH);
      }
      derive(std::move(made));
    }
  }

  if (tinted) {
    record.m_TintColor = parameters.m_TintColor;
    if (!reuse()) {
      ToWorkingFormat(raster);
      const gui_size size = HasPixels(raster) ? raster->get_size() : gui_size();
      Raster made = NewRaster(size.get_width(), size.get_height(), gui_image_format::bgra);
      if (HasPixels(made)) {
        const Root::Color& tint = parameters.m_TintColor;
        // The factors stand in the byte order of bgra, so that i % 4 picks the right one. A
        // channel of 200 with a factor of 128 becomes 25600 / 255 = 100.
        const int factor[4] = {tint.m_Blue, tint.m_Green, tint.m_Red, tint.m_Alpha};
        const std::uint8_t* in = raster->get_data();
        std::uint8_t* out = made->get_data();
        const std::size_t bytes = PixelCount(*made) * 4;
        for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(in[i] * factor[i % 4] / 255);
      }
      derive(std::move(made));
    }
  }

  if (rescales) {
    // For an SVG this replaces the uniform scale recorded when it was drawn, so the stretched
    // image gets a key of its own.
    record.m_Scale = parameters.m_Scale;
    if (!reuse()) {
      // FreeImageRescale returns nothing for a source that is not bgra.
      ToWorkingFormat(raster);
      const auto width = static_cast<int32_t>(newW), height = static_cast<int32_t>(newH);
      Raster made = HasPixels(raster) ? FreeImageRescale(*raster, width, height) : Raster();
      // When there is nothing to rescale or the rescale fails, the step yields a blank transparent
      // raster of the requested size, so the result still has the right dimensions.
      if (!made) made = NewRaster(width, height, gui_image_format::bgra);
      derive(std::move(made));
    }
  }
  return current;
}

}  // namespace GUI
