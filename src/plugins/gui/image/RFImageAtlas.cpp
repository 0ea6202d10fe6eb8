#include "plugins/gui/image/RFImageAtlas.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/value/Math.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/image/RFImageList.h"
#include "plugins/root/resource/ResolveResource.h"
#include "toolkit/Image.h"

namespace GUI {

namespace {

const char kAtlasDesignFailed[] = "Atlas design failed.";

// A rectangle of the free list, in canvas pixels.
struct AtlasFreeRect {
  int64_t x, y, width, height;
};

// What the design needs of one picture: its GUI format (which keeps the
// raster alive) and the raster, if any.
struct AtlasPicture {
  TAV::StrongPtr<RFImage> format;
  gui_image* raster = nullptr;
};

AtlasPicture AtlasPictureOf(TAV::StrongPtr<Root::Image> image) {
  AtlasPicture picture;
  TAV::ResolveResource(image);
  picture.format = RFImage::Of(image);
  gui_image* raster = picture.format ? picture.format->GetImage() : nullptr;
  if (raster && raster->get_data()) picture.raster = raster;
  return picture;
}

// Cuts a picture of width × height into sections of at most cell × cell,
// column after column; none for a picture without pixels.
void AtlasCutSections(ImageAtlasItem& item, int32_t width, int32_t height, int64_t cell) {
  item.m_Size = Root::Vector2(static_cast<float>(width), static_cast<float>(height));
  if (width <= 0 || height <= 0) return;
  const int64_t columns = (width - 1) / cell + 1;
  const int64_t rows = (height - 1) / cell + 1;
  item.m_Sections.Reserve(static_cast<int>(columns * rows));
  for (int64_t c = 0; c < columns; ++c) {
    for (int64_t r = 0; r < rows; ++r) {
      const int64_t x0 = c * cell, y0 = r * cell;
      const int64_t w = std::min<int64_t>(width, x0 + cell) - x0;
      const int64_t h = std::min<int64_t>(height, y0 + cell) - y0;
      ImageAtlasItemSection section;
      section.m_SourceImageRect =
          Root::RectInt(static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(w),
                        static_cast<int32_t>(h));
      const float fw = static_cast<float>(width), fh = static_cast<float>(height);
      section.m_SourceTextureRect = Root::Rect(static_cast<float>(x0) / fw, static_cast<float>(y0) / fh,
                                               static_cast<float>(w) / fw, static_cast<float>(h) / fh);
      item.m_Sections.push_back(section);
    }
  }
}

// Places every section not placed yet onto canvas k of the side, first fit
// in a free list that is never compacted. With `abandon`, the first section
// that fits nowhere ends the attempt. Answers whether a section was placed
// and whether one did not fit.
struct AtlasAttempt {
  bool placed = false;
  bool overflow = false;
};
AtlasAttempt AtlasPlaceSections(TAV::Array<ImageAtlasItem>& items, int32_t k, int64_t side, int64_t padding,
                           bool abandon) {
  for (ImageAtlasItem& item : items)
    for (ImageAtlasItemSection& section : item.m_Sections)
      if (section.m_CanvasIndex == k) section.m_CanvasIndex = -1;
  std::vector<AtlasFreeRect> free{{0, 0, side, side}};
  AtlasAttempt attempt;
  for (ImageAtlasItem& item : items) {
    for (ImageAtlasItemSection& section : item.m_Sections) {
      if (section.m_CanvasIndex != -1) continue;
      const int64_t w = section.m_SourceImageRect.m_Width, h = section.m_SourceImageRect.m_Height;
      const int64_t nw = w + 2 * padding, nh = h + 2 * padding;
      const auto fit = std::find_if(free.begin(), free.end(),
                                    [&](const AtlasFreeRect& f) { return nw <= f.width && nh <= f.height; });
      if (fit == free.end()) {
        attempt.overflow = true;
        if (abandon) return attempt;
        continue;
      }
      AtlasFreeRect f = *fit;
      const size_t at = static_cast<size_t>(fit - free.begin());
      section.m_CanvasIndex = k;
      section.m_ImageRect = Root::RectInt(static_cast<int32_t>(f.x + padding), static_cast<int32_t>(f.y + padding),
                                          static_cast<int32_t>(w), static_cast<int32_t>(h));
      attempt.placed = true;
      if (nw == f.width && nh == f.height) {
        f = {f.x, f.y, 0, 0};
      } else if (nw == f.width) {
        f = {f.x, f.y + nh, f.width, f.height - nh};
      } else if (nh == f.height) {
        f = {f.x + nw, f.y, f.width - nw, f.height};
      } else if (f.width - nw < f.height - nh) {
        free.push_back({f.x, f.y + nh, f.width, f.height - nh});
        f = {f.x + nw, f.y, f.width - nw, nh};
      } else {
        free.push_back({f.x + nw, f.y, f.width - nw, f.height});
        f = {f.x, f.y + nh, nw, f.height - nh};
      }
      free[at] = f;
    }
  }
  return attempt;
}

// Copies the section's part of the picture onto the canvas and grows it by
// `padding` rings: each pixel of the rings takes the colour of the nearest
// pixel of the section, so the edge strips repeat the section's edges and
// the corner blocks its corner pixels. Both rasters are of one format.
void AtlasCopySection(gui_image& canvas, const gui_image& picture, const ImageAtlasItemSection& section,
                 int64_t padding) {
  const Root::RectInt& to = section.m_ImageRect;
  const Root::RectInt& from = section.m_SourceImageRect;
  canvas.blit(to.m_X, to.m_Y, &picture, from.m_X, from.m_Y, from.m_Width, from.m_Height);
  if (padding <= 0 || to.m_Width <= 0 || to.m_Height <= 0) return;
  const int64_t pixel = canvas.get_bits_per_pixel() / 8;
  const int64_t side = canvas.get_size().get_width(), height = canvas.get_size().get_height();
  std::uint8_t* bytes = canvas.get_data();
  const int64_t left = to.m_X, top = to.m_Y, right = left + to.m_Width - 1, bottom = top + to.m_Height - 1;
  for (int64_t y = top - padding; y <= bottom + padding; ++y) {
    for (int64_t x = left - padding; x <= right + padding; ++x) {
      if (x >= left && x <= right && y >= top && y <= bottom) {
        x = right;  // the section itself is copied already
        continue;
      }
      const int64_t sx = std::clamp(x, left, right), sy = std::clamp(y, top, bottom);
      if (x < 0 || y < 0 || x >= side || y >= height || sx < 0 || sy < 0 || sx >= side || sy >= height) continue;
      std::memcpy(bytes + (y * side + x) * pixel, bytes + (sy * side + sx) * pixel, static_cast<size_t>(pixel));
    }
  }
}

}  // namespace

TAV_DEFINE_SERIALIZE_FIELDS(ImageAtlasItemSection, GUI_IMAGE_ATLAS_ITEM_SECTION_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(ImageAtlasItem, GUI_IMAGE_ATLAS_ITEM_MEMBERS)
TAV_DEFINE_MEMBERS(ImageAtlasItem, GUI_IMAGE_ATLAS_ITEM_MEMBERS)
TAV_DEFINE_MEMBERS(RFImageAtlas, GUI_RF_IMAGE_ATLAS_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(RFImageAtlas, Root::ResourceFormat, GUI_RF_IMAGE_ATLAS_MEMBERS)

void RFImageAtlas::CopyConstructor(const RFImageAtlas& source) {
  TAV::Abstract::CopyConstructor(source);
  if (&source == this) {
    TAV::ReportArraySelfAppend();
    return;
  }
  m_Canvases = TAV::CloneArray(source.m_Canvases);
}

bool RFImageAtlas::Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) {
  return OwningImageList(*this) && IsClassOf(format, RFImageList::sType);
}

int RFImageAtlas::Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) {
  if (!source || !IsClassOf(source->GetType(false).lock(), RFImageList::sType)) return 0;
  const TAV::StrongPtr<Root::ImageList> owner = OwningImageList(*this);
  if (!owner) return 0;
  // The list's images, held by the design while it decodes them (a
  // decoding converts formats; the list stays the caller's).
  const TAV::Array<TAV::StrongPtr<Root::Image>> images = static_cast<RFImageList&>(*source).m_Images;
  const int64_t padding = owner->m_Padding;
  const int64_t limit = owner->m_MaximumDimension;
  const int64_t cell = limit - 2 * padding;
  m_Canvases.clear();
  m_Items.clear();
  // A negative padding or no room for a pixel between two paddings leaves
  // nothing to cut by.
  if (padding < 0 || cell <= 0) {
    TAV::Log(0, TAV::Level::Error, kAtlasDesignFailed);
    return 0;
  }

  // Cutting, and the depth of the canvases.
  m_Items.resize(images.size());
  std::vector<AtlasPicture> pictures(static_cast<size_t>(images.size()));
  int depth = 24;
  int64_t sections = 0;
  for (int i = 0; i < images.size(); ++i) {
    if (!images[i]) continue;  // no picture: size (0, 0), no sections
    pictures[i] = AtlasPictureOf(images[i]);
    if (pictures[i].raster) depth = std::max(depth, static_cast<int>(pictures[i].raster->get_bits_per_pixel()));
    const int32_t width = images[i]->m_Width, height = images[i]->m_Height;
    if (width > 0 && height > 0) sections += ((width - 1) / cell + 1) * ((height - 1) / cell + 1);
    if (sections > kMaxAtlasSections) {
      m_Items.clear();
      TAV::Log(0, TAV::Level::Error, kAtlasDesignFailed);
      return 0;
    }
    AtlasCutSections(m_Items[i], width, height, cell);
  }
  const bool alpha = depth != 24;
  const int bytesPerPixel = alpha ? 4 : 3;

  // Canvases one by one until every section is placed.
  for (int32_t k = 0;; ++k) {
    double area = 0;
    int64_t largest = 0;
    bool left = false;
    for (const ImageAtlasItem& item : m_Items) {
      for (const ImageAtlasItemSection& section : item.m_Sections) {
        if (section.m_CanvasIndex != -1) continue;
        left = true;
        const int64_t w = section.m_SourceImageRect.m_Width, h = section.m_SourceImageRect.m_Height;
        area += static_cast<double>(w) * static_cast<double>(h);
        largest = std::max({largest, w + 2 * padding, h + 2 * padding});
      }
    }
    if (!left) break;
    int64_t side = Root::Math::Func_RoundPower2(static_cast<int32_t>(std::min<int64_t>(largest, INT32_MAX)));
    while (static_cast<double>(side) * static_cast<double>(side) < area) side *= 2;
    side = std::min(side, limit);
    AtlasAttempt attempt;
    for (;;) {
      attempt = AtlasPlaceSections(m_Items, k, side, padding, side < limit);
      if (!attempt.overflow || side >= limit) break;
      side *= 2;
      // Past the limit the canvas takes the doubled side with what the last
      // attempt placed.
      if (side > limit) break;
    }
    if (!attempt.placed) {
      TAV::Log(0, TAV::Level::Error, kAtlasDesignFailed);
      return 0;
    }
    if (!CheckRasterSize(static_cast<double>(side), static_cast<double>(side), bytesPerPixel)) return 0;

    // The canvas, and the placed sections copied onto it.
    const int32_t canvasSide = static_cast<int32_t>(side);
    TAV::StrongPtr<Root::Image> canvas = Func_CreateImage(canvasSide, canvasSide, Root::Color(0, 0, 0, 0), alpha);
    canvas->m_Name = "Canvases[" + std::to_string(k) + "]";
    canvas->m_ParentResource = owner;
    m_Canvases.push_back(canvas);
    TAV::StrongPtr<RFImage> canvasFormat = RFImage::Of(canvas);
    gui_image* raster = canvasFormat ? canvasFormat->GetImage() : nullptr;
    if (!raster || !raster->get_data()) return 0;
    const float scale = static_cast<float>(canvasSide);
    for (int i = 0; i < m_Items.size(); ++i) {
      for (ImageAtlasItemSection& section : m_Items[i].m_Sections) {
        if (section.m_CanvasIndex != k) continue;
        const Root::RectInt& at = section.m_ImageRect;
        section.m_TextureRect = Root::Rect(at.m_X / scale, at.m_Y / scale, at.m_Width / scale, at.m_Height / scale);
        gui_image* picture = pictures[i].raster;
        if (!picture) continue;
        picture->convert(raster->get_format());
        AtlasCopySection(*raster, *picture, section, padding);
      }
    }
  }
  return 1;
}

}  // namespace GUI
