// GUI.Picture on the registry of the runtime's description files, with its
// static image on the headless window system: a raster shown at its own
// size, an SVG rasterised at the control's device size and again after a
// resize (the earlier size found again), an image shown in the frame in
// which its loading ends, what shows nothing, and the picture's own Font and
// TextColor nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIAPIFixture.h"
#include "ImageBytes.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"
#include "model/text/Text.h"
#include "plugins/gui/controls/Picture.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"
#include "toolkit/Application.h"
#include "toolkit/Image.h"
#include "toolkit/StaticImage.h"

namespace {

using GUI::Picture;
using PicturePtr = TAV::StrongPtr<Picture>;
using ImagePtr = TAV::StrongPtr<Root::Image>;

// A 50 x 25 document.
const char kPictureSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="25">)"
    R"(<rect width="50" height="25" fill="#3060c0"/><circle cx="12.5" cy="12.5" r="10" fill="#f0c000"/>)"
    R"(<path d="M28 20 L38 5 L48 20 Z" fill="#c03030"/></svg>)";

GUI::RFImage& ImageFormatOf(const ImagePtr& image) {
  return static_cast<GUI::RFImage&>(*image->Func_FindFormat(GUI::RFImage::sType.lock()));
}

// An image holding the document.
ImagePtr Svg() {
  ImagePtr image = tavtest::ImportedImage(kPictureSvg);
  EXPECT_TRUE(ImageFormatOf(image).GetDocument());
  return image;
}

gui_image* Shown(const PicturePtr& picture) {
  auto* widget = dynamic_cast<gui_staticimage*>(picture->GetWidget());
  return widget ? widget->get_image() : nullptr;
}

gui_size ShownSize(const PicturePtr& picture) {
  gui_image* image = Shown(picture);
  return image ? image->get_size() : gui_size(-1, -1);
}

PicturePtr NewPicture(const ImagePtr& image, const Root::Vector2& size) {
  PicturePtr picture = Picture::Func__New();
  picture->Set_Size(size);
  picture->Set_Image(image);
  return picture;
}

class Pictures : public tavtest::FakeFrameOver<tavtest::GUIWidgets> {
 protected:
  void SetUp() override {
    FakeFrameOver::SetUp();
    StartFrames();
  }
};

TEST_F(Pictures, ANewPictureHasNoImageNoStoredImageAndAClonesSharesItsImage) {
  PicturePtr picture = Picture::Func__New();
  EXPECT_FALSE(picture->Get_Image().lock());
  const String xml = Root::Text::Func_WriteXMLObject(picture, false);
  EXPECT_EQ(xml.find("Image"), String::npos) << xml;
  ImagePtr image = GUI::Func_CreateImage(2, 2, Root::Color(), true);
  picture->Set_Image(image);
  PicturePtr clone = picture->Func__Clone();
  EXPECT_EQ(clone->Get_Image().lock().Ptr(), image.Ptr());
  // Held weakly: the picture keeps no image alive.
  image.reset();
  EXPECT_FALSE(picture->Get_Image().lock());
}

TEST_F(Pictures, ALoadedRasterShowsAtOnceAtItsOwnSizeOnANativeWidgetWhateverTheTheme) {
  ImagePtr image = GUI::Func_CreateImage(7, 5, Root::Color(255, 0, 0, 255), true);
  PicturePtr picture = NewPicture(image, {100.f, 50.f});
  picture->Set_Theme(GUI::Control::Enum_ControlTheme::E_Custom);
  EXPECT_EQ(picture->Get_ConcreteTheme(), GUI::Control::Enum_ControlTheme::E_System);
  picture->Func_Create();
  ASSERT_NE(picture->GetWidget(), nullptr);
  EXPECT_EQ(picture->GetWidget()->get_type_id(), gui_type::staticimage);
  EXPECT_EQ(Shown(picture), ImageFormatOf(image).GetImage());
  EXPECT_EQ(ShownSize(picture), gui_size(7, 5));
  // Set while live: the new one at once.
  ImagePtr other = GUI::Func_CreateImage(3, 4, Root::Color(), false);
  picture->Set_Image(other);
  EXPECT_EQ(Shown(picture), ImageFormatOf(other).GetImage());
}

// The widget outlives its picture until the next tick: the raster only the
// picture kept alive has left the widget before it goes.
TEST_F(Pictures, APictureGoingLeavesItsWidgetWithoutTheRasterItKeptAlive) {
  ImagePtr image = GUI::Func_CreateImage(7, 5, Root::Color(255, 0, 0, 255), true);
  PicturePtr picture = NewPicture(image, {100.f, 50.f});
  picture->Func_Create();
  auto* widget = dynamic_cast<gui_staticimage*>(picture->GetWidget());
  ASSERT_NE(widget, nullptr);
  image.reset();
  ASSERT_NE(widget->get_image(), nullptr);
  picture.reset();
  EXPECT_EQ(widget->get_image(), nullptr);
  GUI::Func_Tick();
}

TEST_F(Pictures, AnSvgShowsRasterisedAtTheControlsSizeInDevicePixels) {
  const struct {
    int dpi;
    gui_size pixels;
  } cases[] = {{96, {100, 50}}, {144, {150, 75}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    Root::SystemInfo::Set_Dpi(c.dpi);
    ImagePtr image = Svg();
    ASSERT_EQ(image->Get_Size(), Root::Vector2(50.f, 25.f));
    PicturePtr picture = NewPicture(image, {100.f, 50.f});
    picture->Func_Create();
    EXPECT_EQ(ShownSize(picture), c.pixels);
  }
}

TEST_F(Pictures, AResizeRasterisesAgainAndTheEarlierSizeIsFoundAgain) {
  Root::SystemInfo::Set_Dpi(96);
  ImagePtr image = Svg();
  PicturePtr picture = NewPicture(image, {100.f, 50.f});
  picture->Func_Create();
  gui_image* first = Shown(picture);
  ASSERT_NE(first, nullptr);
  picture->Set_Size({200.f, 100.f});
  EXPECT_EQ(ShownSize(picture), gui_size(200, 100));
  EXPECT_NE(Shown(picture), first);
  picture->Set_Size({100.f, 50.f});
  EXPECT_EQ(Shown(picture), first);
  // A raster is set again unchanged.
  ImagePtr raster = GUI::Func_CreateImage(6, 6, Root::Color(), true);
  picture->Set_Image(raster);
  picture->Set_Size({30.f, 30.f});
  EXPECT_EQ(Shown(picture), ImageFormatOf(raster).GetImage());
}

TEST_F(Pictures, AnImageStillLoadingShowsInTheFrameInWhichLoadingEnds) {
  ImagePtr image = GUI::Func_CreateImage(4, 4, Root::Color(), true);
  ImageFormatOf(image).m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  PicturePtr picture = NewPicture(image, {10.f, 10.f});
  picture->Func_Create();
  EXPECT_EQ(Shown(picture), nullptr);
  RunFrame(0.1);
  EXPECT_EQ(Shown(picture), nullptr);
  ImageFormatOf(image).m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  EXPECT_EQ(Shown(picture), nullptr);
  RunFrame(0.1);
  EXPECT_EQ(Shown(picture), ImageFormatOf(image).GetImage());

  // A picture gone while its image loads: its action does nothing.
  ImageFormatOf(image).m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  PicturePtr gone = NewPicture(image, {10.f, 10.f});
  gone->Func_Create();
  gone->Func_Destroy();
  gone.reset();
  GUI::Func_Tick();
  ImageFormatOf(image).m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  RunFrame(0.1);
  EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks.size(), 0);
}

// An image whose data lies in a format the GUI does not draw from (a memory
// file, through which a package entry converts too), whose stored form
// lists "<GUI.RFImage/>" beside it when `listed`.
ImagePtr DataImage(const std::string& bytes, bool listed) {
  const String xml = listed ? "<Root><Object><Root.Image Name=\"i\"><Formats><GUI.RFImage/></Formats></Root.Image>"
                              "</Object></Root>"
                            : "<Root><Object><Root.Image Name=\"i\"/></Object></Root>";
  ImagePtr image = TAV::DynamicCast<Root::Image>(Root::Text::Func_ReadXMLObject(xml, Root::Image::sType.lock(), true));
  EXPECT_TRUE(image);
  if (!image) return image;
  image->Func__Add_Formats(tavtest::MemorySource({bytes}));
  return image;
}

// The pixel of a shown raster (of format 3 or 4) as red, green, blue, alpha.
Root::Color PixelOf(const gui_image* raster, int x, int y) {
  const gui_size size = raster->get_size();
  const std::uint8_t* p = raster->get_data() + (static_cast<std::size_t>(y) * size.get_width() + x) * 4;
  return raster->get_format() == 4 ? Root::Color(p[2], p[1], p[0], p[3]) : Root::Color(p[0], p[1], p[2], p[3]);
}

// A PNG and an SVG image whose data is still loading, with or without the
// GUI format listed in their stored form: a picture of each shows nothing
// until the frame in which loading ends, and then the image's pixels, the
// listed format imported on that first use.
TEST_F(Pictures, AnImageWhoseDataIsInAnotherFormatShowsWhenItsLoadingEnds) {
  Root::SystemInfo::Set_Dpi(96);
  const tavtest::Bytes pngBytes = tavtest::MakePng({2, 1, 6, 8}, {255, 0, 0, 255, 0, 255, 0, 255});
  const std::string png(pngBytes.begin(), pngBytes.end());
  const struct {
    const char* name;
    std::string bytes;
    gui_size shown;
    Root::Color pixel;
  } kinds[] = {{"png", png, {2, 1}, Root::Color(0, 255, 0, 255)},
               {"svg", kPictureSvg, {100, 50}, Root::Color(0x30, 0x60, 0xc0, 255)}};
  for (const auto& kind : kinds) {
    for (const bool listed : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (listed ? " listed" : ""));
      tavtest::LogCapture log;
      ImagePtr image = DataImage(kind.bytes, listed);
      ASSERT_TRUE(image);
      image->m_Formats[image->m_Formats.size() - 1]->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
      PicturePtr picture = NewPicture(image, {100.f, 50.f});
      picture->Func_Create();
      RunFrame(0.1);
      EXPECT_EQ(Shown(picture), nullptr);
      image->m_Formats[image->m_Formats.size() - 1]->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
      RunFrame(0.1);
      ASSERT_NE(Shown(picture), nullptr);
      EXPECT_EQ(ShownSize(picture), kind.shown);
      EXPECT_EQ(PixelOf(Shown(picture), 1, 0), kind.pixel);
      EXPECT_EQ(image->Get_Size(), kind.name == std::string("png") ? Root::Vector2(2.f, 1.f) : Root::Vector2(50.f, 25.f));
      // One GUI format, the listed one when there is one.
      int formats = 0;
      for (const auto& format : image->m_Formats) formats += dynamic_cast<GUI::RFImage*>(format.Ptr()) ? 1 : 0;
      EXPECT_EQ(formats, 1);
      EXPECT_EQ(log.Count(), 0u) << (log.Count() ? log.Messages().front() : "");
    }
  }
}

// What shows nothing: an image that has gone, one that cannot become a GUI
// format (its failed conversion is logged once, a resize does not ask
// again), an SVG image with a side of 0 (no scale bounds it), which says
// nothing.
TEST_F(Pictures, NothingShowsForAGoneImageOneWithoutAGUIFormatOrAnSvgWithASideOf0) {
  const struct {
    const char* name;
    ImagePtr (*make)();
    std::vector<std::string> logged;
  } cases[] = {
      {"gone", [] { return ImagePtr(); }, {}},
      {"no GUI format",
       [] {
         ImagePtr image = Root::Image::Func__New();
         image->Func__Add_Formats(Root::RFMemoryFiles::Func__New());
         return image;
       },
       {"Failed resource conversion '' from Root.RFMemoryFiles to GUI.RFImage."}},
      {"svg of width 0",
       [] {
         ImagePtr image = Svg();
         image->m_Width = 0;
         return image;
       },
       {}},
      {"svg of height 0",
       [] {
         ImagePtr image = Svg();
         image->m_Height = 0;
         return image;
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImagePtr before = GUI::Func_CreateImage(2, 2, Root::Color(), true);
    PicturePtr picture = NewPicture(before, {100.f, 50.f});
    picture->Func_Create();
    ASSERT_NE(Shown(picture), nullptr);
    tavtest::LogCapture log;
    ImagePtr image = c.make();
    picture->Set_Image(image);
    RunFrame(0.1);
    EXPECT_EQ(Shown(picture), nullptr);
    picture->Set_Size({120.f, 60.f});
    EXPECT_EQ(Shown(picture), nullptr);
    EXPECT_EQ(log.Messages(), c.logged);
  }
}

using PictureNodes = tavtest::GUINodes;

TEST_F(PictureNodes, ItsOwnFontAndTextColorStoreOnlyAndItsImageShows) {
  PicturePtr picture = Picture::Func__New();
  picture->Func_Create();
  gui_widget* widget = picture->GetWidget();
  SetGlobal("picture", picture, Picture::sType.lock());
  EXPECT_EQ(Try("picture.TextColor = Root.Color._New2(10, 20, 30, 255)"), "");
  EXPECT_EQ(picture->m_TextColor, Root::Color(10, 20, 30, 255));
  EXPECT_FALSE(picture->m__Override_TextColor);
  EXPECT_EQ(widget->get_style() & gui_style::foreground_set, 0);
  gui_font* const font = widget->get_font();
  EXPECT_EQ(Try("picture.Font = Root.FontParameters._New2('DejaVu Sans', 14)"), "");
  EXPECT_EQ(picture->m_Font.m_Size, 14);
  EXPECT_FALSE(picture->m__Override_Font);
  EXPECT_EQ(widget->get_font(), font);
  EXPECT_EQ(Try("assert(picture.Font.Size == 14 and picture.TextColor.Green == 20)"), "");
  // The image through its node: set, shown, read back.
  ImagePtr image = GUI::Func_CreateImage(3, 2, Root::Color(), true);
  SetGlobal("image", image, Root::Image::sType.lock());
  EXPECT_EQ(Try("picture.Image = image; assert(picture.Image.Width == 3)"), "");
  EXPECT_EQ(Shown(picture), ImageFormatOf(image).GetImage());
}

}  // namespace
