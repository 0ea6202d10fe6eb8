// GUI.RFImageAtlas on the registry of the runtime's description files: the
// design's numbers as a table (cutting, canvas sides, first-fit places,
// pixel formats), the padding rings, the refused designs, DrawItem against a
// render context that records its images, the clone, the stored form and a
// script's view; GUI.ImageAtlasItem assigned to itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "GUIAPIFixture.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "model/text/Text.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/gui/image/RFImageList.h"
#include "plugins/gui/render/RenderContext.h"
#include "toolkit/Image.h"

namespace tavtest {
namespace image_atlas_test {

using TAV::StrongPtr;

const char kFailed[] = "Atlas design failed.";

std::string Text(const Root::RectInt& r) {
  return std::to_string(r.m_X) + "," + std::to_string(r.m_Y) + "," + std::to_string(r.m_Width) + "," +
         std::to_string(r.m_Height);
}
std::string Text(const Root::Rect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "%g,%g,%g,%g", r.m_X, r.m_Y, r.m_Width, r.m_Height);
  return text;
}

// A picture of the size, with or without alpha; a negative width stands for
// an empty entry of the list.
struct Picture {
  int width, height;
  bool alpha = false;
};

StrongPtr<Root::Image> MakePicture(const Picture& picture) {
  if (picture.width < 0) return {};
  return GUI::Func_CreateImage(picture.width, picture.height, Root::Color(90, 60, 30, 255), picture.alpha);
}

// Each section as "item.section c<canvas> src <picture part> at <place>".
std::vector<std::string> Sections(const GUI::RFImageAtlas& atlas) {
  std::vector<std::string> lines;
  for (int i = 0; i < atlas.m_Items.size(); ++i)
    for (int j = 0; j < atlas.m_Items[i].m_Sections.size(); ++j) {
      const GUI::ImageAtlasItemSection& s = atlas.m_Items[i].m_Sections[j];
      lines.push_back(std::to_string(i) + "." + std::to_string(j) + " c" + std::to_string(s.m_CanvasIndex) + " src " +
                      Text(s.m_SourceImageRect) + " at " + Text(s.m_ImageRect));
    }
  return lines;
}

// The raster of an image's GUI format; null for none.
gui_image* Raster(const StrongPtr<Root::Image>& image) {
  StrongPtr<GUI::RFImage> format = GUI::RFImage::Of(image);
  return format ? format->GetImage() : nullptr;
}

// A render context that records the images it is asked to draw.
class RecordingContext : public GUI::RenderContext {
 public:
  void Func_DrawImage(const StrongPtr<Root::Image>& image, const Root::Rect& destination, const Root::Color& tint,
                      const Root::Rect& source) override {
    char color[32];
    std::snprintf(color, sizeof color, " tint %d,%d,%d,%d", tint.m_Red, tint.m_Green, tint.m_Blue, tint.m_Alpha);
    calls.push_back((image ? image->m_Name : std::string("<none>")) + " to " + Text(destination) + color + " from " +
                    Text(source));
  }
  std::vector<std::string> calls;
};

class ImageAtlas : public GUIWidgets {
 protected:
  void TearDown() override {
    mAtlas.reset();
    mFormat.reset();
    mList.reset();
    GUIWidgets::TearDown();
  }
  // An image list of the padding and the limit with a list format holding
  // the pictures, and an atlas format.
  void MakeList(int padding, int limit, const std::vector<StrongPtr<Root::Image>>& images) {
    mList = Root::ImageList::Func__New();
    mList->m_Padding = padding;
    mList->m_MaximumDimension = limit;
    mFormat = GUI::RFImageList::Func__New();
    for (const StrongPtr<Root::Image>& image : images) mFormat->Func__Add_Images(image);
    mList->Func__Add_Formats(mFormat);
    mAtlas = GUI::RFImageAtlas::Func__New();
    mList->Func__Add_Formats(mAtlas);
  }
  void MakeList(int padding, int limit, const std::vector<Picture>& pictures) {
    std::vector<StrongPtr<Root::Image>> images;
    for (const Picture& picture : pictures) images.push_back(MakePicture(picture));
    MakeList(padding, limit, images);
  }
  std::vector<int> Sides() const {
    std::vector<int> sides;
    for (const StrongPtr<Root::Image>& canvas : mAtlas->m_Canvases) sides.push_back(canvas->m_Width);
    return sides;
  }

  StrongPtr<Root::ImageList> mList;
  StrongPtr<GUI::RFImageList> mFormat;
  StrongPtr<GUI::RFImageAtlas> mAtlas;
};

// The design's numbers: how pictures are cut (cell D - 2P, column after
// column), the canvas side (the power of two of the largest section with
// its padding, doubled while the area is larger, capped at D, doubled once
// beyond it when the sections do not fit), the first-fit places, and the
// canvases' format (24 bits without alpha, 32 with).
TEST_F(ImageAtlas, TheDesignTable) {
  const std::vector<Picture> ten(10, Picture{15, 15});
  const struct {
    const char* name;
    int limit, padding;
    std::vector<Picture> pictures;
    std::vector<int> sides;
    int format;
    std::vector<std::string> sections;
  } kCases[] = {
      {"a picture wider than the cell is cut into columns", 256, 1, {{300, 100}}, {256}, 1,
       {"0.0 c0 src 0,0,254,100 at 1,1,254,100", "0.1 c0 src 254,0,46,100 at 1,103,46,100"}},
      {"ten small pictures fill one canvas of 64 (16 and 32 hold less than 2250)", 256, 0, ten, {64}, 1,
       {"0.0 c0 src 0,0,15,15 at 0,0,15,15", "1.0 c0 src 0,0,15,15 at 0,15,15,15",
        "2.0 c0 src 0,0,15,15 at 0,30,15,15", "3.0 c0 src 0,0,15,15 at 0,45,15,15",
        "4.0 c0 src 0,0,15,15 at 15,0,15,15", "5.0 c0 src 0,0,15,15 at 30,0,15,15",
        "6.0 c0 src 0,0,15,15 at 45,0,15,15", "7.0 c0 src 0,0,15,15 at 15,15,15,15",
        "8.0 c0 src 0,0,15,15 at 15,30,15,15", "9.0 c0 src 0,0,15,15 at 15,45,15,15"}},
      {"a padded picture takes its area with the padding", 256, 2, {{20, 20}}, {32}, 1,
       {"0.0 c0 src 0,0,20,20 at 2,2,20,20"}},
      {"one 32-bit picture gives canvases of format 3", 256, 0, {{4, 4}, {4, 4, true}}, {8}, 3,
       {"0.0 c0 src 0,0,4,4 at 0,0,4,4", "1.0 c0 src 0,0,4,4 at 0,4,4,4"}},
      {"a limit that is no power of two gives the power above it", 100, 0, {{40, 40}, {40, 40}}, {128, 64}, 1,
       {"0.0 c0 src 0,0,40,40 at 0,0,40,40", "1.0 c1 src 0,0,40,40 at 0,0,40,40"}},
      {"sections that do not fit at the limit go to further canvases", 64, 0, {{40, 40}, {40, 40}, {40, 40}},
       {64, 64, 64}, 1,
       {"0.0 c0 src 0,0,40,40 at 0,0,40,40", "1.0 c1 src 0,0,40,40 at 0,0,40,40",
        "2.0 c2 src 0,0,40,40 at 0,0,40,40"}},
      {"an empty entry has no sections", 256, 1, {{-1, 0}, {2, 2}}, {4}, 1, {"1.0 c0 src 0,0,2,2 at 1,1,2,2"}},
      {"a picture without pixels has none either", 256, 1, {{0, 5}, {2, 2}}, {4}, 1,
       {"1.0 c0 src 0,0,2,2 at 1,1,2,2"}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    MakeList(test.padding, test.limit, test.pictures);
    LogCapture log;
    ASSERT_EQ(mAtlas->Func_Import(mFormat), 1);
    EXPECT_EQ(log.Count(), 0u) << testing::PrintToString(log.Messages());
    EXPECT_EQ(Sides(), test.sides);
    EXPECT_EQ(Sections(*mAtlas), test.sections);
    ASSERT_EQ(mAtlas->m_Items.size(), static_cast<int>(test.pictures.size()));
    for (int i = 0; i < mAtlas->m_Items.size(); ++i) {
      const Picture& picture = test.pictures[i];
      EXPECT_EQ(mAtlas->m_Items[i].m_Size,
                picture.width < 0 ? Root::Vector2() : Root::Vector2(picture.width, picture.height));
    }
    for (int k = 0; k < mAtlas->m_Canvases.size(); ++k) {
      const StrongPtr<Root::Image>& canvas = mAtlas->m_Canvases[k];
      EXPECT_EQ(canvas->m_Name, "Canvases[" + std::to_string(k) + "]");
      EXPECT_EQ(canvas->m_Height, canvas->m_Width);
      EXPECT_EQ(canvas->m_ParentResource.lock(), mList);
      ASSERT_TRUE(Raster(canvas));
      EXPECT_EQ(Raster(canvas)->get_format(), test.format);
    }
  }
}

// The fractions: the picture's part in fractions of the picture, the place
// in fractions of the canvas's side.
TEST_F(ImageAtlas, SectionsCarryTheirPartsAsFractions) {
  MakeList(1, 256, std::vector<Picture>{{300, 100}});
  ASSERT_EQ(mAtlas->Func_Import(mFormat), 1);
  const TAV::Array<GUI::ImageAtlasItemSection>& sections = mAtlas->m_Items[0].m_Sections;
  ASSERT_EQ(sections.size(), 2);
  EXPECT_EQ(Text(sections[0].m_SourceTextureRect), Text(Root::Rect(0, 0, 254.f / 300, 1)));
  EXPECT_EQ(Text(sections[1].m_SourceTextureRect), Text(Root::Rect(254.f / 300, 0, 46.f / 300, 1)));
  EXPECT_EQ(Text(sections[0].m_TextureRect), Text(Root::Rect(1.f / 256, 1.f / 256, 254.f / 256, 100.f / 256)));
  EXPECT_EQ(Text(sections[1].m_TextureRect), Text(Root::Rect(1.f / 256, 103.f / 256, 46.f / 256, 100.f / 256)));
}

// Each section is copied onto its canvas with P rings around it: the edge
// strips repeat the section's edges, the corner blocks hold its corner
// pixels, and the rest of the canvas stays transparent black.
TEST_F(ImageAtlas, ThePaddingRingsRepeatTheEdgesAndCorners) {
  StrongPtr<Root::Image> image = GUI::Func_CreateImage(3, 2, Root::Color(), true);
  StrongPtr<GUI::RFImage> format = GUI::RFImage::Of(image);
  // Pixel (x, y) is red 10 + x, green 20 + y.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) format->Func_SetPixel(x, y, Root::Color(10 + x, 20 + y, 0, 255));
  MakeList(2, 64, {image});
  ASSERT_EQ(mAtlas->Func_Import(mFormat), 1);
  ASSERT_EQ(Sides(), std::vector<int>{8});
  EXPECT_EQ(Text(mAtlas->m_Items[0].m_Sections[0].m_ImageRect), "2,2,3,2");
  StrongPtr<GUI::RFImage> canvas = GUI::RFImage::Of(mAtlas->m_Canvases[0]);
  // Each canvas row as the section's pixel each place shows, "--" for none.
  std::vector<std::string> rows;
  for (int y = 0; y < 8; ++y) {
    std::string row;
    for (int x = 0; x < 8; ++x) {
      const Root::Color c = canvas->Func_GetPixel(x, y);
      row += c.m_Alpha == 0 ? std::string("--") : std::to_string(c.m_Red - 10) + std::to_string(c.m_Green - 20);
      row += x < 7 ? " " : "";
    }
    rows.push_back(row);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"00 00 00 10 20 20 20 --", "00 00 00 10 20 20 20 --",
                                            "00 00 00 10 20 20 20 --", "01 01 01 11 21 21 21 --",
                                            "01 01 01 11 21 21 21 --", "01 01 01 11 21 21 21 --",
                                            "-- -- -- -- -- -- -- --", "-- -- -- -- -- -- -- --"}));
}

// Sizes that leave no room for a pixel between two paddings, a negative
// padding, and a design of more sections than allowed fail at Error; a
// source of another class and a format of another resource answer false
// without a word.
TEST_F(ImageAtlas, RefusedDesigns) {
  const struct {
    const char* name;
    int padding, limit;
    Picture picture;
    std::vector<std::string> messages;
  } kCases[] = {
      {"a limit of twice the padding", 2, 4, {2, 2}, {kFailed}},
      {"a limit below it", 1, 1, {2, 2}, {kFailed}},
      {"a limit of 0", 0, 0, {2, 2}, {kFailed}},
      {"a negative padding", -1, 64, {2, 2}, {kFailed}},
      {"a picture cut into 40,000 sections", 1, 3, {200, 200}, {kFailed}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    MakeList(test.padding, test.limit, std::vector<Picture>{test.picture});
    LogCapture log;
    EXPECT_EQ(mAtlas->Func_Import(mFormat), 0);
    EXPECT_EQ(log.Messages(), test.messages);
    EXPECT_TRUE(log.Has(TAV::Level::Error, kFailed));
    EXPECT_TRUE(mAtlas->m_Canvases.empty());
    EXPECT_TRUE(mAtlas->m_Items.empty());
  }

  MakeList(0, 64, std::vector<Picture>{{2, 2}});
  LogCapture log;
  EXPECT_FALSE(mAtlas->Func_CanImport(Root::RFMemoryFiles::sType.lock()));
  EXPECT_TRUE(mAtlas->Func_CanImport(GUI::RFImageList::sType.lock()));
  EXPECT_EQ(mAtlas->Func_Import(Root::RFMemoryFiles::Func__New()), 0);
  StrongPtr<Root::Image> image = Root::Image::Func__New();
  StrongPtr<GUI::RFImageAtlas> ofImage = GUI::RFImageAtlas::Func__New();
  image->Func__Add_Formats(ofImage);
  EXPECT_FALSE(ofImage->Func_CanImport(GUI::RFImageList::sType.lock()));
  EXPECT_EQ(ofImage->Func_Import(mFormat), 0);
  EXPECT_EQ(GUI::RFImageAtlas::Func__New()->Func_Import(mFormat), 0);
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(mAtlas->Func_Import(mFormat), 1);
}

// The resource makes its atlas from its list when asked for it.
TEST_F(ImageAtlas, TheImageListConvertsItsListIntoAnAtlas) {
  MakeList(1, 256, std::vector<Picture>{{300, 100}, {5, 5, true}});
  mList->Func_RemoveFormat(GUI::RFImageAtlas::sType.lock());
  auto* atlas = dynamic_cast<GUI::RFImageAtlas*>(mList->Get_RFImageAtlas().lock().Ptr());
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->m_Items.size(), 2);
  ASSERT_EQ(atlas->m_Canvases.size(), 1);
  EXPECT_EQ(Raster(atlas->m_Canvases[0])->get_format(), 3);
  // The pictures were converted to the canvases' format.
  EXPECT_EQ(Raster(mFormat->m_Images[0])->get_format(), 3);
}

// DrawItem draws each section from its canvas into the destination's part
// of the picture; a bad index (the count, -1) or an empty context draws
// nothing and says so, and a section without a canvas is skipped.
TEST_F(ImageAtlas, DrawItemDrawsEachSectionFromItsCanvas) {
  MakeList(1, 256, std::vector<Picture>{{300, 100}});
  ASSERT_EQ(mAtlas->Func_Import(mFormat), 1);
  StrongPtr<RecordingContext> context = TAV::NewPtr<RecordingContext>();
  LogCapture log;
  mAtlas->Func_DrawItem(context, 0, Root::Rect(10, 20, 600, 50), Root::Color(1, 2, 3, 4));
  EXPECT_EQ(context->calls,
            (std::vector<std::string>{
                "Canvases[0] to 10,20,508,50 tint 1,2,3,4 from 0.00390625,0.00390625,0.992188,0.390625",
                "Canvases[0] to 518,20,92,50 tint 1,2,3,4 from 0.00390625,0.402344,0.179688,0.390625"}));
  EXPECT_EQ(log.Count(), 0u);

  for (int index : {1, -1}) {
    context->calls.clear();
    log.Reset();
    mAtlas->Func_DrawItem(context, index, Root::Rect(0, 0, 10, 10), Root::Color());
    EXPECT_EQ(context->calls, std::vector<std::string>());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid item to draw: " + std::to_string(index)});
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid item to draw: " + std::to_string(index)));
  }

  context->calls.clear();
  log.Reset();
  mAtlas->m_Items[0].m_Sections[0].m_CanvasIndex = -1;
  mAtlas->Func_DrawItem(context, 0, Root::Rect(0, 0, 300, 100), Root::Color());
  ASSERT_EQ(context->calls.size(), 1u);
  EXPECT_EQ(context->calls[0].substr(0, 15), "Canvases[0] to ");
  EXPECT_EQ(log.Count(), 0u);

  // An empty context, as a script may pass, is refused and draws nothing.
  context->calls.clear();
  mAtlas->Func_DrawItem(nullptr, 0, Root::Rect(0, 0, 300, 100), Root::Color());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: GUI.RenderContext"));
  EXPECT_EQ(log.Count(), 1u);
}

// A clone holds clones of the canvases and the same items; a copy step
// from the atlas itself says so and keeps its canvases. The stored form
// keeps the canvases and the items.
TEST_F(ImageAtlas, ClonesAndTheStoredForm) {
  MakeList(0, 64, std::vector<Picture>{{3, 3}, {5, 2}});
  ASSERT_EQ(mAtlas->Func_Import(mFormat), 1);
  StrongPtr<GUI::RFImageAtlas> clone = mAtlas->Func__Clone();
  ASSERT_EQ(clone->m_Canvases.size(), 1);
  EXPECT_NE(clone->m_Canvases[0], mAtlas->m_Canvases[0]);
  EXPECT_EQ(clone->m_Canvases[0]->m_Width, mAtlas->m_Canvases[0]->m_Width);
  EXPECT_NE(Raster(clone->m_Canvases[0]), Raster(mAtlas->m_Canvases[0]));
  EXPECT_TRUE(clone->m_Items == mAtlas->m_Items);

  const StrongPtr<Root::Image> canvas = mAtlas->m_Canvases[0];
  LogCapture log;
  mAtlas->CopyConstructor(*mAtlas);
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Destination and source cannot be the same array."});
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Destination and source cannot be the same array."));
  ASSERT_EQ(mAtlas->m_Canvases.size(), 1);
  EXPECT_EQ(mAtlas->m_Canvases[0], canvas);

  const String text = Root::Text::Func_WriteXMLObject(mAtlas, true);
  auto read = TAV::StaticCast<GUI::RFImageAtlas>(
      Root::Text::Func_ReadXMLObject(text, GUI::RFImageAtlas::sType.lock(), true));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->m_Items == mAtlas->m_Items) << text;
  ASSERT_EQ(read->m_Canvases.size(), 1) << text;
  EXPECT_EQ(read->m_Canvases[0]->m_Name, "Canvases[0]");
}

// An item assigned to itself, by copy and by move, is unchanged.
TEST_F(ImageAtlas, AnItemAssignedToItselfIsUnchanged) {
  GUI::ImageAtlasItem item;
  item.m_Size = Root::Vector2(7, 3);
  GUI::ImageAtlasItemSection section;
  section.m_CanvasIndex = 2;
  section.m_ImageRect = Root::RectInt(1, 2, 3, 4);
  item.m_Sections.push_back(section);
  item.m_Sections.push_back(GUI::ImageAtlasItemSection());
  const GUI::ImageAtlasItem before = item;
  GUI::ImageAtlasItem& alias = item;
  item = alias;
  EXPECT_TRUE(item == before);
  item = std::move(alias);
  EXPECT_TRUE(item == before);
  ASSERT_EQ(item.m_Sections.size(), 2);
  EXPECT_EQ(item.m_Sections[0].m_CanvasIndex, 2);
  GUI::ImageAtlasItem moved(std::move(item));
  EXPECT_TRUE(moved == before);
}

// Scripts reach the atlas by rule: the resource's atlas, its canvases,
// items and sections, and DrawItem with the tint left out (opaque white).
class ImageAtlasScripts : public GUINodes {};

TEST_F(ImageAtlasScripts, AScriptDesignsAndDrawsAnItem) {
  TAV::ProcessResourceFormats();
  StrongPtr<RecordingContext> context = TAV::NewPtr<RecordingContext>();
  SetGlobal("context", context, GUI::RenderContext::sType.lock());
  LogCapture log;
  EXPECT_EQ(Try("local list = Root.ImageList._New() "
                "list.Padding = 1 "
                "list.MaximumDimension = 256 "
                "local images = GUI.RFImageList._New() "
                "images:_Add_Images(GUI.CreateImage(300, 100, Root.Color._New2(255, 0, 0, 255), false)) "
                "list:_Add_Formats(images) "
                "local atlas = list.RFImageAtlas "
                "assert(atlas:_Size_Canvases() == 1, 'canvases') "
                "assert(atlas:_GetAt_Canvases(0).Width == 256, 'side') "
                "local item = atlas:_GetAt_Items(0) "
                "assert(item:_Size_Sections() == 2, 'sections') "
                "assert(item:_GetAt_Sections(1).SourceImageRect.Width == 46, 'cut') "
                "assert(item:_GetAt_Sections(0).CanvasIndex == 0, 'placed') "
                "atlas:DrawItem(context, 0, Root.Rect._New2(0, 0, 30, 10)) "
                "atlas:DrawItem(context, 1, Root.Rect._New2(0, 0, 30, 10))"),
            "");
  ASSERT_EQ(context->calls.size(), 2u);
  for (const std::string& call : context->calls) EXPECT_NE(call.find(" tint 255,255,255,255 "), std::string::npos);
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid item to draw: 1"});
  Root::ResourceFormat::s_ResourceFormats.clear();
}

}  // namespace image_atlas_test
}  // namespace tavtest
