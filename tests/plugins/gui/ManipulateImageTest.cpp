// GUI.RFImage's derived images: identity, the steps (an SVG rasterised,
// blended, cropped, tinted, scaled) on rasters of a few pixels, the bounded
// cache of derived images found by their parameters, the size checks, and
// Root.Image.ManipulateImage reaching it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GUIAPIFixture.h"
#include "kit/LogCapture.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/image/ResourceImageParametersMetadata.h"
#include "toolkit/Image.h"

namespace {

using tavtest::LogCapture;
using Mode = Root::Enum_BlendingMode;

const Root::Color kWhite(255, 255, 255, 255);

Root::ImageParameters Parameters(const Root::Rect& crop = Root::Rect(0.f, 0.f, 1.f, 1.f),
                                 const Root::Vector2& scale = Root::Vector2(1.f, 1.f),
                                 const Root::Color& tint = kWhite, const TAV::StrongPtr<Root::Image>& blending = {},
                                 Mode mode = Mode::E_Normal) {
  return Root::ImageParameters(blending, mode, crop, scale, tint);
}

GUI::RFImage& FormatOf(const TAV::StrongPtr<Root::Image>& image) {
  return static_cast<GUI::RFImage&>(*image->Func_FindFormat(GUI::RFImage::sType.lock()));
}

class ManipulateImage : public tavtest::GUIAPI {
 protected:
  // An image of RGBA pixels, row by row.
  static TAV::StrongPtr<Root::Image> Image(int32_t width, int32_t height, const std::vector<Root::Color>& pixels) {
    TAV::StrongPtr<Root::Image> image = GUI::Func_CreateImage(width, height, Root::Color(), true);
    for (int32_t i = 0; i < width * height; ++i) FormatOf(image).Func_SetPixel(i % width, i / width, pixels[i]);
    return image;
  }
  static TAV::StrongPtr<Root::Image> Svg(const std::string& text) {
    TAV::StrongPtr<Root::Image> image = tavtest::ImportedImage(text);
    EXPECT_TRUE(FormatOf(image).GetDocument());
    return image;
  }
  static std::vector<Root::Color> Read(const TAV::StrongPtr<Root::Image>& image) {
    std::vector<Root::Color> pixels;
    for (int32_t y = 0; y < image->m_Height; ++y)
      for (int32_t x = 0; x < image->m_Width; ++x) pixels.push_back(FormatOf(image).Func_GetPixel(x, y));
    return pixels;
  }
  static const Root::ImageParameters& Tag(const TAV::StrongPtr<Root::Image>& image) {
    auto* metadata = dynamic_cast<GUI::ResourceImageParametersMetadata*>(image->m_Metadata.Ptr());
    static const Root::ImageParameters none(nullptr, Mode::E_MaskAbsolute, Root::Rect(), Root::Vector2(), Root::Color());
    return metadata ? metadata->m_Parameters : none;
  }
};

const char kSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10.5" height="3.2"><rect width="10.5" height="3.2" fill="#00ff00"/></svg>)";

TEST_F(ManipulateImage, IdentityAnswersTheImageAndTheSameParametersTheSameImage) {
  TAV::StrongPtr<Root::Image> image = Image(2, 1, {{1, 2, 3, 4}, {5, 6, 7, 8}});
  GUI::RFImage& format = FormatOf(image);
  EXPECT_EQ(format.Func_ManipulateImage(Parameters()), image);
  EXPECT_EQ(format.m_SubResources.size(), 0);
  const Root::ImageParameters tinted = Parameters({0.f, 0.f, 1.f, 1.f}, {1.f, 1.f}, {128, 128, 128, 255});
  TAV::StrongPtr<Root::Image> first = format.Func_ManipulateImage(tinted);
  ASSERT_TRUE(first);
  EXPECT_NE(first, image);
  EXPECT_EQ(format.Func_ManipulateImage(tinted), first);
  EXPECT_EQ(format.m_SubResources.size(), 1);
  // What it carries: its size, its parameters, its own format, its parent.
  EXPECT_EQ(first->m_Width, 2);
  EXPECT_EQ(first->m_Height, 1);
  EXPECT_TRUE(Tag(first) == tinted);
  EXPECT_EQ(first->m_ParentResource.lock(), image);
  EXPECT_EQ(FormatOf(first).m_Resource.lock(), first);
  EXPECT_EQ(FormatOf(first).GetImage()->get_format(), 4);
  // The bound Root.Image.ManipulateImage reaches the same.
  EXPECT_EQ(image->Func_ManipulateImage(tinted), first);
  EXPECT_EQ(image->Func_ManipulateImage(Parameters()), image);
}

TEST_F(ManipulateImage, CropTintAndScaleOnAFewPixels) {
  const Root::Color a(255, 0, 0, 255), b(0, 255, 0, 255), c(0, 0, 255, 255), d(100, 100, 100, 200);
  TAV::StrongPtr<Root::Image> image = Image(4, 2, {a, b, c, d, a, b, c, d});
  GUI::RFImage& format = FormatOf(image);
  // The right half.
  TAV::StrongPtr<Root::Image> right = format.Func_ManipulateImage(Parameters({0.5f, 0.f, 0.5f, 1.f}));
  ASSERT_TRUE(right);
  EXPECT_EQ(Read(right), (std::vector<Root::Color>{c, d, c, d}));
  // A crop reaching out of the image is cut to it.
  TAV::StrongPtr<Root::Image> cut = format.Func_ManipulateImage(Parameters({0.75f, -1.f, 1.f, 3.f}));
  ASSERT_TRUE(cut);
  EXPECT_EQ(Read(cut), (std::vector<Root::Color>{d, d}));
  // A tint modulates every channel.
  TAV::StrongPtr<Root::Image> tinted =
      format.Func_ManipulateImage(Parameters({0.f, 0.f, 1.f, 1.f}, {1.f, 1.f}, {255, 128, 0, 128}));
  ASSERT_TRUE(tinted);
  const std::vector<Root::Color> read = Read(tinted);
  EXPECT_EQ(read[0], Root::Color(255, 0, 0, 128));
  EXPECT_EQ(read[1], Root::Color(0, 128, 0, 128));
  EXPECT_EQ(read[3], Root::Color::Func_Modulate(d, Root::Color(255, 128, 0, 128)));
  // Crop and tint together: one image per step, the last one tagged with both.
  const Root::ImageParameters both = Parameters({0.5f, 0.f, 0.5f, 1.f}, {1.f, 1.f}, {255, 128, 0, 128});
  TAV::StrongPtr<Root::Image> croppedTinted = format.Func_ManipulateImage(both);
  ASSERT_TRUE(croppedTinted);
  EXPECT_TRUE(Tag(croppedTinted) == both);
  EXPECT_EQ(croppedTinted->m_Width, 2);
  // Scaling by 2: Catmull-Rom on the raster, the size doubled.
  TAV::StrongPtr<Root::Image> big = format.Func_ManipulateImage(Parameters({0.f, 0.f, 1.f, 1.f}, {2.f, 2.f}));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->m_Width, 8);
  EXPECT_EQ(big->m_Height, 4);
  EXPECT_EQ(FormatOf(big).GetImage()->get_format(), 4);
}

// Scale (2, 3) of a 10.5 × 3.2 document: drawn once at 2 (21 × 7), then
// resized to ceil(21) × ceil(9.6); the document's own colour, not swapped.
TEST_F(ManipulateImage, AnSvgIsDrawnOnceAtTheSmallerScaleThenResized) {
  TAV::StrongPtr<Root::Image> image = Svg(kSvg);
  GUI::RFImage& format = FormatOf(image);
  const Root::ImageParameters parameters = Parameters({0.f, 0.f, 1.f, 1.f}, {2.f, 3.f});
  TAV::StrongPtr<Root::Image> scaled = format.Func_ManipulateImage(parameters);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->m_Width, 21);
  EXPECT_EQ(scaled->m_Height, 10);
  ASSERT_EQ(format.m_SubResources.size(), 2);
  TAV::StrongPtr<Root::Image> drawn = TAV::StaticCast<Root::Image>(format.m_SubResources[0]);
  EXPECT_EQ(drawn->m_Width, 21);
  EXPECT_EQ(drawn->m_Height, 7);
  EXPECT_TRUE(Tag(drawn).m_Scale == Root::Vector2(2.f, 2.f));
  EXPECT_TRUE(Tag(scaled) == parameters);
  EXPECT_EQ(FormatOf(drawn).Func_GetPixel(10, 3), Root::Color(0, 255, 0, 255));
  EXPECT_EQ(FormatOf(scaled).Func_GetPixel(10, 5), Root::Color(0, 255, 0, 255));
  // The same calls again, and the drawing at (2, 2) alone, find those.
  EXPECT_EQ(format.Func_ManipulateImage(parameters), scaled);
  EXPECT_EQ(format.Func_ManipulateImage(Parameters({0.f, 0.f, 1.f, 1.f}, {2.f, 2.f})), drawn);
  EXPECT_EQ(format.m_SubResources.size(), 2);
  // Identity parameters draw the document at its own size.
  TAV::StrongPtr<Root::Image> own = format.Func_ManipulateImage(Parameters());
  ASSERT_TRUE(own);
  EXPECT_EQ(own->m_Width, 11);
  EXPECT_EQ(own->m_Height, 4);
}

TEST_F(ManipulateImage, EveryBlendingModeWritesEveryPixel) {
  const std::vector<Root::Color> base = {{200, 100, 50, 255}, {10, 128, 255, 100}, {0, 0, 0, 0}, {255, 255, 255, 255}};
  const std::vector<Root::Color> blend = {{100, 200, 0, 128}, {250, 128, 255, 255}, {0, 0, 0, 0}, {255, 255, 255, 255}};
  const struct {
    Mode mode;
    Root::Color first, second, last;
  } cases[] = {
      {Mode::E_Normal, {78, 78, 0, 128}, {9, 64, 255, 100}, {255, 255, 255, 255}},
      {Mode::E_Additive, {255, 255, 50, 128}, {255, 255, 255, 100}, {255, 255, 255, 255}},
      {Mode::E_Multiplicative, {78, 78, 0, 128}, {9, 64, 255, 100}, {255, 255, 255, 255}},
      {Mode::E_Screen, {222, 222, 50, 128}, {251, 192, 255, 100}, {255, 255, 255, 255}},
      {Mode::E_Overlay, {189, 156, 0, 128}, {19, 129, 255, 100}, {255, 255, 255, 255}},
      {Mode::E_Difference, {100, 100, 50, 128}, {240, 0, 0, 100}, {0, 0, 0, 255}},
      {Mode::E_Burn, {115, 58, 0, 128}, {6, 2, 255, 100}, {255, 255, 255, 255}},
      {Mode::E_Dodge, {255, 255, 50, 128}, {255, 255, 255, 100}, {255, 255, 255, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    TAV::StrongPtr<Root::Image> image = Image(2, 2, base);
    TAV::StrongPtr<Root::Image> mask = Image(2, 2, blend);
    TAV::StrongPtr<Root::Image> blended =
        FormatOf(image).Func_ManipulateImage(Parameters({0.f, 0.f, 1.f, 1.f}, {1.f, 1.f}, kWhite, mask, c.mode));
    ASSERT_TRUE(blended);
    EXPECT_EQ(Read(blended), (std::vector<Root::Color>{c.first, c.second, {0, 0, 0, 0}, c.last}));
    EXPECT_TRUE(Tag(blended).m_BlendingImage == mask);
    EXPECT_EQ(Tag(blended).m_BlendingImageMode, c.mode);
  }
}

TEST_F(ManipulateImage, MaskAbsoluteClearsExactlyWhereTheMaskIsNotTransparent) {
  const Root::Color p(10, 20, 30, 40), q(50, 60, 70, 80);
  TAV::StrongPtr<Root::Image> image = Image(2, 2, {p, q, p, q});
  TAV::StrongPtr<Root::Image> mask = Image(2, 2, {{0, 0, 0, 0}, {9, 9, 9, 1}, {255, 255, 255, 0}, {0, 0, 0, 255}});
  TAV::StrongPtr<Root::Image> masked = FormatOf(image).Func_ManipulateImage(
      Parameters({0.f, 0.f, 1.f, 1.f}, {1.f, 1.f}, kWhite, mask, Mode::E_MaskAbsolute));
  ASSERT_TRUE(masked);
  EXPECT_EQ(Read(masked), (std::vector<Root::Color>{p, {0, 0, 0, 0}, p, {0, 0, 0, 0}}));
}

TEST_F(ManipulateImage, ABlendOfDifferentSizesIsRefused) {
  TAV::StrongPtr<Root::Image> image = Image(2, 2, std::vector<Root::Color>(4, kWhite));
  TAV::StrongPtr<Root::Image> mask = Image(2, 1, std::vector<Root::Color>(2, kWhite));
  LogCapture log;
  EXPECT_FALSE(FormatOf(image).Func_ManipulateImage(
      Parameters({0.f, 0.f, 1.f, 1.f}, {1.f, 1.f}, kWhite, mask, Mode::E_Normal)));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Source image sizes do not match for blend operation."));
  EXPECT_EQ(FormatOf(image).m_SubResources.size(), 0);
}

// The same blend answers its first image; a blend that is only a step
// (here before a crop) is made again and replaces its earlier image, so
// the sub-resources stay bounded.
TEST_F(ManipulateImage, ABlendIsFoundAgainAndARepeatedBlendStepReplacesItsImage) {
  TAV::StrongPtr<Root::Image> image = Image(2, 2, std::vector<Root::Color>(4, kWhite));
  TAV::StrongPtr<Root::Image> mask = Image(2, 2, std::vector<Root::Color>(4, {10, 20, 30, 255}));
  GUI::RFImage& format = FormatOf(image);
  const auto blend = [&](float cropWidth) {
    return format.Func_ManipulateImage(
        Parameters({0.f, 0.f, cropWidth, 1.f}, {1.f, 1.f}, kWhite, mask, Mode::E_Multiplicative));
  };
  TAV::StrongPtr<Root::Image> first = blend(1.f);
  ASSERT_TRUE(first);
  EXPECT_EQ(blend(1.f), first);
  EXPECT_EQ(format.m_SubResources.size(), 1);
  TAV::StrongPtr<Root::Image> cropped = blend(0.5f);
  ASSERT_TRUE(cropped);
  EXPECT_EQ(blend(0.5f), cropped);
  EXPECT_EQ(format.m_SubResources.size(), 2);
  for (const TAV::StrongPtr<Root::Resource>& resource : format.m_SubResources) EXPECT_NE(resource, first);
  EXPECT_TRUE(blend(0.25f));
  EXPECT_EQ(format.m_SubResources.size(), 3);
  EXPECT_EQ(format.Derived().Size(), 3u);
}

// Sizes from scripts: a size that is no number, negative or beyond 2^30
// bytes is refused with the sizes named, and nothing is derived.
TEST_F(ManipulateImage, SizesBeyondReasonAreRefusedAndNothingIsCached) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  TAV::StrongPtr<Root::Image> image = Image(4, 2, std::vector<Root::Color>(8, kWhite));
  TAV::StrongPtr<Root::Image> svg = Svg(kSvg);
  const struct {
    const char* name;
    TAV::StrongPtr<Root::Image> image;
    Root::ImageParameters parameters;
    const char* message;
  } cases[] = {
      {"scale 1e9", image, Parameters({0.f, 0.f, 1.f, 1.f}, {1e9f, 1e9f}),
       "Invalid image size: 4000000000 x 2000000000."},
      {"scale NaN", image, Parameters({0.f, 0.f, 1.f, 1.f}, {nan, 2.f}), "Invalid image size: nan x 4."},
      {"scale negative", image, Parameters({0.f, 0.f, 1.f, 1.f}, {-2.f, 1.f}), "Invalid image size: -8 x 2."},
      {"crop NaN", image, Parameters({0.f, 0.f, nan, 1.f}), "Invalid image size: nan x 2."},
      {"crop negative", image, Parameters({0.f, 0.f, -1.f, 1.f}), "Invalid image size: -4 x 2."},
      {"crop huge", image, Parameters({0.f, 0.f, 1e9f, 1e9f}), "Invalid image size: 4000000000 x 2000000000."},
      {"scale 1e12 by 0", image, Parameters({0.f, 0.f, 1.f, 1.f}, {1e12f, 0.f}),
       "Invalid image size: 3999999983616 x 0."},
      {"svg scale 1e9", svg, Parameters({0.f, 0.f, 1.f, 1.f}, {1e9f, 1e9f}),
       "Invalid image size: 10499999744 x 3200000000."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_FALSE(FormatOf(c.image).Func_ManipulateImage(c.parameters));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(FormatOf(c.image).m_SubResources.size(), 0);
  }
}

// A format keeps at most 1,024 derived images; the least recently used
// leaves its sub-resources, and stays alive while it is held elsewhere.
TEST_F(ManipulateImage, DerivedImagesAreBoundedAndTheOldestLeaves) {
  TAV::StrongPtr<Root::Image> image = Image(1, 1, {kWhite});
  GUI::RFImage& format = FormatOf(image);
  const auto tint = [](int i) { return Parameters({0.f, 0.f, 1.f, 1.f}, {1.f, 1.f}, Root::Color(i % 256, i / 256, 7, 9)); };
  TAV::StrongPtr<Root::Image> first = format.Func_ManipulateImage(tint(0));
  TAV::StrongPtr<Root::Image> second = format.Func_ManipulateImage(tint(1));
  for (int i = 2; i < 1024; ++i) format.Func_ManipulateImage(tint(i));
  EXPECT_EQ(format.m_SubResources.size(), 1024);
  // A use makes the second the most recent: the first is the oldest.
  EXPECT_EQ(format.Func_ManipulateImage(tint(1)), second);
  format.Func_ManipulateImage(tint(1024));
  EXPECT_EQ(format.m_SubResources.size(), 1024);
  EXPECT_EQ(format.Derived().Size(), 1024u);
  bool firstListed = false, secondListed = false;
  for (const TAV::StrongPtr<Root::Resource>& resource : format.m_SubResources) {
    firstListed = firstListed || resource == first;
    secondListed = secondListed || resource == second;
  }
  EXPECT_FALSE(firstListed);
  EXPECT_TRUE(secondListed);
  EXPECT_EQ(FormatOf(first).Func_GetPixel(0, 0), Root::Color(0, 0, 7, 9));
  // Asked again, the first is made anew.
  TAV::StrongPtr<Root::Image> again = format.Func_ManipulateImage(tint(0));
  EXPECT_NE(again, first);
  EXPECT_TRUE(Tag(again) == Tag(first));
}

}  // namespace

namespace {

// Besides the count, the pixels the derived images of a format take are
// bounded: the least recently used leave until the rest fit, the newest
// stays whatever its size, and the made rasters count their own bytes.
TEST_F(ManipulateImage, DerivedImagesAreBoundedByTheirBytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const auto tint = [](int i) { return Parameters({0.f, 0.f, 1.f, 1.f}, {1.f, 1.f}, Root::Color(i, 0, 7, 9)); };
  std::vector<TAV::StrongPtr<Root::Image>> images;
  for (int i = 0; i < 5; ++i) images.push_back(Root::Image::Func__New());
  GUI::DerivedImageCache cache;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(cache.Add(tint(i), images[i], 20 * kMiB).empty());
  EXPECT_EQ(cache.Bytes(), 60 * kMiB);
  // A use makes the first the most recent: the second is the oldest.
  EXPECT_EQ(cache.Find(tint(0)), images[0]);
  EXPECT_EQ(cache.Add(tint(3), images[3], 20 * kMiB), std::vector<TAV::StrongPtr<Root::Image>>{images[1]});
  EXPECT_EQ(cache.Bytes(), 60 * kMiB);
  EXPECT_EQ(cache.Find(tint(2)), images[2]);
  EXPECT_FALSE(cache.Find(tint(1)));
  // Re-entered parameters count their new bytes only.
  EXPECT_TRUE(cache.Add(tint(3), images[3], 4 * kMiB).empty());
  EXPECT_EQ(cache.Bytes(), 44 * kMiB);
  // One larger than the bound alone: all the others leave, oldest first.
  EXPECT_EQ(cache.Add(tint(4), images[4], 100 * kMiB),
            (std::vector<TAV::StrongPtr<Root::Image>>{images[0], images[2], images[3]}));
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(cache.Bytes(), 100 * kMiB);
  EXPECT_EQ(cache.Find(tint(4)), images[4]);
  // An image gone elsewhere gives its bytes back when it is looked for.
  images[4] = {};
  EXPECT_FALSE(cache.Find(tint(4)));
  EXPECT_EQ(cache.Bytes(), 0u);

  TAV::StrongPtr<Root::Image> image = Image(1, 1, {kWhite});
  GUI::RFImage& format = FormatOf(image);
  ASSERT_TRUE(format.Func_ManipulateImage(Parameters({0.f, 0.f, 1.f, 1.f}, {3.f, 2.f})));
  ASSERT_TRUE(format.Func_ManipulateImage(Parameters({0.f, 0.f, 1.f, 1.f}, {5.f, 1.f})));
  EXPECT_EQ(format.Derived().Bytes(), (3u * 2u + 5u * 1u) * 4u);
}

}  // namespace
