// The texture form of images: on Mesa, uploads (unpadded and padded with
// the repeated edge), read-backs of colour and depth textures and of other
// types (a cleared image); on the recording GL table, the texture binding
// with its pending filters, the release without a render window, and the
// stored form, priority and clone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GLResourceFixture.h"
#include "RecordingGL.h"
#include "kit/LogCapture.h"
#include "plugins/opengl/gl/Functions.h"

namespace tavtest {
namespace {

namespace k = platform::gl::constant;
using platform::gl::gGL;
using OpenGL::RFTexture;

// Gives channel c of pixel (x, y) a value that shows where it came from: neighbours differ by 7
// across, 13 down and 50 per channel, so a shifted row or swapped channels would not compare
// equal. Sums above 255 wrap: (63, 31, 2) gives 441 + 403 + 100 = 944, stored as 176.
uint8_t TextureTestPixel(int x, int y, int c) { return static_cast<uint8_t>(x * 7 + y * 13 + c * 50); }

using Textures = GLResources;

TEST_F(Textures, PowerOfTwoImagesUploadUnpaddedInTheirByteOrder) {
  struct Case {
    int32_t width, height, format;
    OpenGL::Enum_Format expected;
    platform::gl::Enum read;
  };
  // A 2 × 2 RGB image has rows of 6 bytes: read back exactly only with
  // tight unpack rows.
  for (const Case& c : {Case{64, 32, gui_image_format::rgb, OpenGL::Enum_Format::E_RGB, k::RGB},
                        Case{2, 2, gui_image_format::rgb, OpenGL::Enum_Format::E_RGB, k::RGB},
                        Case{4, 8, gui_image_format::rgba, OpenGL::Enum_Format::E_RGBA, k::RGBA}}) {
    const TAV::StrongPtr<Root::Image> image = RasterImage(c.width, c.height, c.format, &TextureTestPixel);
    const TAV::StrongPtr<RFTexture> texture = RFTexture::Of(image);
    ASSERT_TRUE(texture) << c.width;
    EXPECT_NE(texture->m_Handle, 0);
    EXPECT_EQ(texture->m_Format, c.expected);
    EXPECT_EQ(texture->m_Type, OpenGL::Enum_Type::E_UNSIGNED_BYTE);
    EXPECT_EQ(texture->m_TextureArea, Root::Rect(0, 0, 1, 1));
    EXPECT_EQ(texture->m_Width, c.width);
    EXPECT_EQ(texture->m_Height, c.height);
    // The read format has to match the image's channel count, because memcmp below takes its
    // length from the texels alone: 2 x 2 RGB is 12 bytes on both sides, while reading it as RGBA
    // would run past the raster.
    const std::vector<uint8_t> texels = TexelsOf(texture->m_Handle, c.width, c.height, c.read);
    const uint8_t* pixels = GUI::RFImage::Of(image)->GetImage()->get_data();
    EXPECT_EQ(std::memcmp(texels.data(), pixels, texels.size()), 0) << c.width << " x " << c.height;
  }
}

TEST_F(Textures, OtherSizesPadToPowersOfTwoRepeatingTheLastColumnAndRow) {
  struct Case {
    int32_t width, height, paddedWidth, paddedHeight;
  };
  // The first case pads on both sides, the second only by one row at the bottom.
  for (const Case& c : {Case{100, 50, 128, 64}, Case{256, 255, 256, 256}}) {
    const TAV::StrongPtr<Root::Image> image = RasterImage(c.width, c.height, gui_image_format::rgba, &TextureTestPixel);
    const TAV::StrongPtr<RFTexture> texture = RFTexture::Of(image);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->m_Width, c.paddedWidth);
    EXPECT_EQ(texture->m_Height, c.paddedHeight);
    // The area is the part of the padded texture that the image covers: 100 / 128 and 50 / 64 both
    // give 0.78125, and 255 / 256 gives 0.99609375.
    EXPECT_EQ(texture->m_TextureArea,
              Root::Rect(0, 0, static_cast<float>(c.width) / c.paddedWidth, static_cast<float>(c.height) / c.paddedHeight));
    const std::vector<uint8_t> texels = TexelsOf(texture->m_Handle, c.paddedWidth, c.paddedHeight, k::RGBA);
    // Rows are paddedWidth texels long, not width: with 128 columns, texel (0, 1) starts at byte
    // 512.
    const auto texel = [&](int x, int y) {
      const uint8_t* p = texels.data() + (static_cast<size_t>(y) * c.paddedWidth + x) * 4;
      return std::vector<uint8_t>(p, p + 4);
    };
    // The expected value is computed from the generator, so it does not depend on the raster that
    // was uploaded.
    const auto pixel = [&](int x, int y) {
      return std::vector<uint8_t>{TextureTestPixel(x, y, 0), TextureTestPixel(x, y, 1), TextureTestPixel(x, y, 2),
                                  TextureTestPixel(x, y, 3)};
    };
    for (int y = 0; y < c.height; ++y) {
      EXPECT_EQ(texel(0, y), pixel(0, y));
      EXPECT_EQ(texel(c.width - 1, y), pixel(c.width - 1, y));
      // At full width there is no padding column; texel(256, y) would index the first texel of the
      // next row.
      if (c.width < c.paddedWidth) {
        EXPECT_EQ(texel(c.width, y), pixel(c.width - 1, y)) << "row " << y;
      }
    }
    // When there is a padding column, the row check includes it, and so covers the corner texel:
    // 100 x 50 checks columns 0 to 100, 256 x 255 checks 0 to 255. Row c.height exists because
    // both cases pad at the bottom; a case with a height that is already a power of two would need
    // a guard like the one for columns.
    const int last = c.width < c.paddedWidth ? c.width : c.width - 1;
    for (int x = 0; x <= last; ++x)
      EXPECT_EQ(texel(x, c.height), texel(x, c.height - 1)) << "column " << x;
  }
}

TEST_F(Textures, ReadBackIntoTheImageFormAsRGBA) {
  const TAV::StrongPtr<Root::Image> image = RasterImage(4, 2, gui_image_format::rgba, &TextureTestPixel);
  const TAV::StrongPtr<RFTexture> texture = RFTexture::Of(image);
  ASSERT_TRUE(texture);
  // A copy of the source's 4 x 2 x 4 = 32 bytes, taken before the export so that the result is
  // compared with what was uploaded.
  const std::vector<uint8_t> uploaded(GUI::RFImage::Of(image)->GetImage()->get_data(),
                                      GUI::RFImage::Of(image)->GetImage()->get_data() + 4 * 2 * 4);
  // The target starts without an image; the export has to create one of the right size and format.
  TAV::StrongPtr<GUI::RFImage> target = GUI::RFImage::Func__New();
  EXPECT_EQ(texture->Func_Export(target), 1);
  ASSERT_TRUE(target->GetImage());
  EXPECT_EQ(target->GetImage()->get_format(), gui_image_format::rgba);
  EXPECT_EQ(std::vector<uint8_t>(target->GetImage()->get_data(), target->GetImage()->get_data() + uploaded.size()),
            uploaded);
}

// A depth texture reads back grey: 0.5 × 255 truncated. A type that is not
// read gives a cleared image of the texture's size (never the undefined
// pixels of a new raster).
TEST_F(Textures, ReadBackDepthAsGreyAndOtherTypesAsCleared) {
  struct Case {
    OpenGL::Enum_Type type;
    std::vector<uint8_t> pixel;
  };
  // Both cases upload the same float depths and differ only in the type set on the form, so the
  // cleared result of the second comes from m_Type and not from the texture's content.
  for (const Case& c : {Case{OpenGL::Enum_Type::E_FLOAT, {127, 127, 127, 255}},
                        Case{OpenGL::Enum_Type::E_UNSIGNED_SHORT, {0, 0, 0, 0}}}) {
    uint32_t name = 0;
    gGL.GenTextures(1, &name);
    gGL.BindTexture(k::TEXTURE_2D, name);
    // Rows of 4 floats are 16 bytes, a multiple of every unpack alignment GL allows, so the upload
    // does not depend on that setting.
    const std::vector<float> depths(4 * 2, 0.5f);
    gGL.TexImage2D(k::TEXTURE_2D, 0, k::DEPTH_COMPONENT, 4, 2, 0, k::DEPTH_COMPONENT, k::FLOAT, depths.data());
    // The form is filled in by hand around a name made directly through GL; the export has only
    // these fields to go by, so size and format must match the TexImage2D call above.
    TAV::StrongPtr<RFTexture> texture = RFTexture::Func__New();
    texture->m_Handle = static_cast<int32_t>(name);
    texture->m_Format = OpenGL::Enum_Format::E_DEPTH_COMPONENT;
    texture->m_Type = c.type;
    texture->m_Width = 4;
    texture->m_Height = 2;
    TAV::StrongPtr<GUI::RFImage> target = GUI::RFImage::Func__New();
    EXPECT_EQ(texture->Func_Export(target), 1);
    ASSERT_TRUE(target->GetImage());
    EXPECT_EQ(target->GetImage()->get_size().get_width(), 4);
    EXPECT_EQ(target->GetImage()->get_size().get_height(), 2);
    for (int i = 0; i < 8; ++i) {
      const uint8_t* p = target->GetImage()->get_data() + i * 4;
      EXPECT_EQ(std::vector<uint8_t>(p, p + 4), c.pixel) << static_cast<int>(c.type) << " texel " << i;
    }
    texture->Func_Terminate();
    EXPECT_EQ(texture->m_Handle, 0);
  }
}

// On the recording GL table: no GL context, no render window.
class TextureRecords : public OpenGLCanvases {
 protected:
  void SetUp() override {
    OpenGLCanvases::SetUp();
    // Provides the active OpenGL renderer that binding and exporting go through.
    OpenGL::Func_PluginInit();
  }
  // An image holding a texture form of that name, taken as it is.
  static TAV::StrongPtr<Root::Image> TexturedImage(int32_t name) {
    TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
    TAV::StrongPtr<RFTexture> texture = RFTexture::Func__New();
    // Setting the handle directly skips any upload, so the name can be a plain number that is easy
    // to find in the recorded calls.
    texture->m_Handle = name;
    image->Func__Add_Formats(texture);
    return image;
  }
  RecordingGL mGL;
};

TEST_F(TextureRecords, BindingTakesTheEmptyTextureForNoImageAndAppliesPendingFiltersOnce) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
  // A recognisable name, to tell the fallback texture from one taken from an image.
  renderer->m_EmptyTexture = 9;
  // Texture unit 1, uniform location 4, no image: the uniform at 4 is set to 1, unit TEXTURE1 is
  // made active and name 9 is bound.
  renderer->Func_ChangeTexture(1, 4, {});
  ASSERT_EQ(mGL.Calls("glUniform1i").size(), 1u);
  EXPECT_EQ(mGL.Calls("glUniform1i")[0].arguments, (std::vector<double>{4, 1}));
  EXPECT_EQ(mGL.Calls("glActiveTexture")[0].arguments, (std::vector<double>{k::TEXTURE1}));
  EXPECT_EQ(mGL.Calls("glBindTexture")[0].arguments, (std::vector<double>{k::TEXTURE_2D, 9}));

  // Drops the calls of the first part, so the counts below cover only the two bindings that
  // follow.
  mGL.calls.clear();
  const TAV::StrongPtr<Root::Image> image = TexturedImage(3);
  // With INVALID as the location no uniform is set. The second, identical call binds again but
  // must not repeat the filter call.
  renderer->Func_ChangeTexture(0, OpenGL::INVALID, image);
  renderer->Func_ChangeTexture(0, OpenGL::INVALID, image);
  EXPECT_TRUE(mGL.Calls("glUniform1i").empty());
  ASSERT_EQ(mGL.Calls("glBindTexture").size(), 2u);
  EXPECT_EQ(mGL.Calls("glBindTexture")[1].arguments, (std::vector<double>{k::TEXTURE_2D, 3}));
  // A new texture's minification filter (NEAREST_MIPMAP_LINEAR) becomes
  // LINEAR once; its magnification filter is LINEAR already.
  const auto filters = mGL.Calls("glTexParameteri");
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].arguments, (std::vector<double>{k::TEXTURE_2D, k::TEXTURE_MIN_FILTER, k::LINEAR}));
  // The form records the filter that was applied, so its state agrees with GL's after the binding.
  EXPECT_EQ(RFTexture::Of(image)->m_LastFilteringMin, OpenGL::Enum_TexParameterFilter::E_LINEAR);
}

TEST_F(TextureRecords, ReleaseWithoutARenderWindowDeletesNothing) {
  TAV::StrongPtr<RFTexture> texture = RFTexture::Func__New();
  texture->m_Handle = 7;
  texture->Func_Terminate();
  // The form gives up its name even though no delete call is made.
  EXPECT_EQ(texture->m_Handle, 0);
  EXPECT_TRUE(mGL.Calls("glDeleteTextures").empty());
}

TEST_F(TextureRecords, RefusedSourcesTargetsAndNames) {
  TAV::StrongPtr<RFTexture> texture = RFTexture::Func__New();
  const TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  TAV::StrongPtr<GUI::RFImage> form = GUI::RFImage::Func__New();
  image->Func__Add_Formats(form);
  // The source needs a real raster, so that the import gets as far as asking GL for a name.
  form->SetImage(GUI::NewRaster(2, 2, gui_image_format::rgba));
  {
    // The recording table names no texture.
    LogCapture log;
    EXPECT_EQ(texture->Func_Import(form), 0);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not generate OpenGL texture."));
    EXPECT_EQ(texture->m_Handle, 0);
  }
  // Memory files are neither a source nor a target for this form: both directions return 0, in
  // line with the type queries below.
  EXPECT_EQ(texture->Func_Import(Root::RFMemoryFiles::Func__New()), 0);
  EXPECT_EQ(texture->Func_Export(Root::RFMemoryFiles::Func__New()), 0);
  EXPECT_TRUE(texture->Func_CanImport(GUI::RFImage::sType.lock()));
  EXPECT_FALSE(texture->Func_CanImport(Root::RFMemoryFiles::sType.lock()));
  EXPECT_TRUE(texture->Func_CanExport(GUI::RFImage::sType.lock()));
  {
    // No OpenGL renderer to bind through: refused, the target untouched.
    OpenGL::Func_PluginTerminate();
    // Capturing starts after the plugin has been terminated, so the log holds only what the export
    // reports. This block has to stay last, since the renderer is gone from here on.
    LogCapture log;
    EXPECT_EQ(texture->Func_Export(form), 0);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: OpenGL.Renderer")) << log.Count();
    EXPECT_TRUE(form->GetImage());
  }
}

TEST_F(TextureRecords, StoresFormatsByNameWithoutTheNameAndClonesExpired) {
  TAV::StrongPtr<RFTexture> texture = RFTexture::Func__New();
  // The handle is set so that its absence from the stored text means it was left out on purpose,
  // not skipped as an unset value.
  texture->m_Handle = 5;
  texture->m_Format = OpenGL::Enum_Format::E_RGBA;
  texture->m_Width = 128;
  const std::string text = StoredText(texture);
  EXPECT_NE(text.find("Format=\"RGBA\""), std::string::npos) << text;
  EXPECT_EQ(text.find("Handle"), std::string::npos) << text;
  // The shared prefix covers every stored name that contains it, not just the minification
  // filter's.
  EXPECT_EQ(text.find("LastFiltering"), std::string::npos) << text;

  const TAV::StrongPtr<Root::APINode> other = GUI::RFImage::sType.lock();
  // The qualified call runs the base class's version on the same object, so the check holds the
  // override to exactly 1000 above it, whatever the base value is.
  EXPECT_EQ(texture->Func_GetPriority(other, false), texture->Root::ResourceFormat::Func_GetPriority(other, false) + 1000);

  const TAV::StrongPtr<RFTexture> clone = texture->Func__Clone();
  // A GL name must have one owner: if the clone also held 5, releasing either form would affect
  // the other. The clone therefore starts without a texture and expired, but keeps descriptive
  // fields such as the width.
  EXPECT_EQ(clone->m_Handle, 0);
  EXPECT_EQ(clone->m_Status, Root::Enum_ResourceFormatStatus::E_Expired);
  EXPECT_EQ(clone->m_Width, 128);
  EXPECT_EQ(texture->m_Handle, 5);
}

}  // namespace
}  // namespace tavtest
