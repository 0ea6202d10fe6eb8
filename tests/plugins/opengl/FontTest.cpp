// Font forms on the registry of the Root, GUI and OpenGL descriptions,
// without GL: the installed-font lookup as a table over a made-up list, the
// FreeType import of DejaVu (and of a bitmap font the test writes), the atlas
// placement, adding characters, and the glyph records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "OpenGLFixture.h"
#include "base/serial/SerialXML.h"
#include "engine/start/StartUp.h"
#include "kit/LogCapture.h"
#include "kit/Paths.h"
#include "model/filesystem/Filesystem.h"
#include "platform/gdi/GlyphFace.h"
#include "platform/gdi/Text.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/gui/image/RFImageList.h"
#include "plugins/opengl/font/Font.h"
#include "plugins/opengl/font/FontLookup.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/ResolveResource.h"
#include "toolkit/Image.h"

namespace tavtest {
namespace {

using OpenGL::FontGlyph;
using OpenGL::FreeTypeFontGlyph;
using OpenGL::RFFont;
using OpenGL::RFFreeTypeFont;
using platform::gdi::InstalledFont;

// Each case rests on the order and wording of the list. "Alpha" must pass over the bold entry
// listed before it, "Omega" and "Beta" both match the joint entry, "Gamma" matches despite the
// trailing number, and " Regular" or a leading "@" does not hinder a match. "Verdana" is answered
// with DejaVu Sans, and an unknown family yields an empty string.
TEST(FontLookup, FindsTheFamilysFileByTheListedNames) {
  const std::vector<InstalledFont> fonts = {
      {"Alpha Bold (TrueType)", "alphab.ttf"}, {"Alpha (TrueType)", "alpha.ttf"},
      {"Alpha Italic (TrueType)", "alphai.ttf"}, {"Omega & Beta (TrueType)", "ob.ttc"},
      {"Gamma 2 (TrueType)", "gamma.ttf"},       {"Delta (OpenType)", "/opt/fonts/delta.otf"},
      {"Zeta Bold (TrueType)", "zetab.ttf"},     {"DejaVu Sans (TrueType)", "/usr/share/DejaVuSans.ttf"},
  };
  const struct {
    const char* family;
    bool italic;
    const char* expected;
  } cases[] = {
      {"Alpha", false, "/f/alpha.ttf"},
      {"alpha", false, "/f/alpha.ttf"},
      {"Alpha", true, "/f/alphai.ttf"},
      {"Zeta", false, "/f/zetab.ttf"},  // only in the " Bold" pass
      {"Zeta", true, "/f/zetab.ttf"},
      {"Zeta Bold", false, "/f/zetab.ttf"},
      {"Alpha Bold", false, "/f/alphab.ttf"},
      {"Omega", false, "/f/ob.ttc"},
      {"Beta", false, "/f/ob.ttc"},
      {"Gamma", false, "/f/gamma.ttf"},
      {"Delta Regular", false, "/opt/fonts/delta.otf"},  // an absolute file as it is
      {"@Delta", false, "/opt/fonts/delta.otf"},
      {"Verdana", false, "/usr/share/DejaVuSans.ttf"},
      {"Epsilon", false, ""},
      {"Epsilon Bold", true, ""},
  };
  for (const auto& c : cases) {
    // Relative file names are joined to the folder "/f"; the streamed family and flag name the
    // failing row.
    EXPECT_EQ(OpenGL::SystemFontFile(c.family, c.italic, fonts, "/f"), c.expected) << c.family << " " << c.italic;
  }
  // With an italic entry listed before the plain one, italic still picks it
  // and plain requests never do.
  const std::vector<InstalledFont> italicFirst = {{"Alpha Italic (TrueType)", "i.ttf"}, {"Alpha (TrueType)", "p.ttf"}};
  EXPECT_EQ(OpenGL::SystemFontFile("Alpha", true, italicFirst, "/f"), "/f/i.ttf");
  EXPECT_EQ(OpenGL::SystemFontFile("Alpha", false, italicFirst, "/f"), "/f/p.ttf");
}

// A BDF font of one strike of 13 pixels with the letters A and B, each a
// filled 8 × 13 box.
std::string FontTestBdf() {
  // The box of 13 rows starts 2 below the baseline, which leaves 11 above it, in line with the
  // ascent and descent given here. CHARS must equal the number of letters written by the loop
  // below.
  std::string bdf =
      "STARTFONT 2.1\nFONT -test-box-medium-r-normal--13-130-75-75-c-80-iso10646-1\nSIZE 13 75 75\n"
      "FONTBOUNDINGBOX 8 13 0 -2\nSTARTPROPERTIES 3\nPIXEL_SIZE 13\nFONT_ASCENT 11\nFONT_DESCENT 2\n"
      "ENDPROPERTIES\nCHARS 2\n";
  for (const int code : {65, 66}) {
    bdf += "STARTCHAR c" + std::to_string(code) + "\nENCODING " + std::to_string(code) +
           "\nSWIDTH 615 0\nDWIDTH 8 0\nBBX 8 13 0 -2\nBITMAP\n";
    // FF sets all 8 pixels of a row; the row count must match the height in BBX.
    for (int row = 0; row < 13; ++row) bdf += "FF\n";
    bdf += "ENDCHAR\n";
  }
  return bdf + "ENDFONT\n";
}

// Points font lookup at the tests' own configuration, so that the results do not depend on the
// machine's font settings. The helpers build a font and fetch its glyph, atlas or raster form;
// files written on the way are removed in TearDown.
class Fonts : public OpenGLCanvases {
 protected:
  void SetUp() override {
    OpenGLCanvases::SetUp();
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs against other
    // fonts.
    ASSERT_TRUE(platform::gdi::SetFontConfigurationFile(std::string(TestsDir()) + "/platform/gdi/fonts.conf"));
  }
  void TearDown() override {
    for (const std::string& file : mFiles) std::remove(file.c_str());
    OpenGLCanvases::TearDown();
  }
  // A font of the family and size without stored form.
  static TAV::StrongPtr<Root::Font> SystemFont(const String& family, int32_t size = 12) {
    TAV::StrongPtr<Root::Font> font = Root::Font::Func__New();
    font->m_Parameters.m_Family = family;
    font->m_Parameters.m_Size = size;
    return font;
  }
  // A font read from that one file.
  static TAV::StrongPtr<Root::Font> FileFont(const String& path, int32_t size = 12) {
    // Exactly one file is listed, because the import refuses a list of any other length.
    TAV::StrongPtr<Root::Font> font = SystemFont("Unused", size);
    TAV::StrongPtr<Root::RFFilenames> files = Root::RFFilenames::Func__New();
    Root::ResourceFilename file;
    file.m_Path = path;
    files->m_Files.push_back(file);
    font->Func__Add_Formats(files);
    return font;
  }
  // The cast gives null if no form of this type results, so tests check the pointer before using
  // it.
  static TAV::StrongPtr<RFFreeTypeFont> FreeTypeOf(TAV::StrongPtr<Root::Font> font) {
    return TAV::DynamicCast<RFFreeTypeFont>(TAV::ResolveResourceFormat(RFFreeTypeFont::sType.lock(), font, true));
  }
  static TAV::StrongPtr<RFFont> AtlasOf(TAV::StrongPtr<Root::Font> font) {
    return TAV::DynamicCast<RFFont>(TAV::ResolveResourceFormat(RFFont::sType.lock(), font, true));
  }
  std::string BdfFile() {
    const std::string path = Root::Filesystem::Get_DataPath() + "/tav_font_test_box.bdf";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path) << FontTestBdf();
    mFiles.push_back(path);
    return path;
  }
  // Lists the codes in glyph order, so a position in the result is also a glyph index.
  static std::vector<int32_t> Characters(const RFFreeTypeFont& format) {
    std::vector<int32_t> codes;
    for (int i = 0; i < format.m_Glyphs.size(); ++i) codes.push_back(format.m_Glyphs[i].m_Character);
    return codes;
  }
  // Null when the image has no GUI::RFImage form. The pointer is raw; the tests keep the font form
  // that holds the image alive while they read pixels.
  static gui_image* Raster(const TAV::StrongPtr<Root::Image>& image) {
    TAV::StrongPtr<GUI::RFImage> form = TAV::DynamicCast<GUI::RFImage>(image->Get_RFImage().lock());
    return form ? form->GetImage() : nullptr;
  }
  // Image i belongs to m_Glyphs[i]. The form must have been imported successfully, as neither
  // m_GlyphImages nor its list form is checked for null here.
  static const TAV::Array<TAV::StrongPtr<Root::Image>>& GlyphImages(const RFFreeTypeFont& format) {
    return TAV::DynamicCast<GUI::RFImageList>(format.m_GlyphImages->Get_RFImageList().lock())->m_Images;
  }

 private:
  std::vector<std::string> mFiles;
};

TEST_F(Fonts, TheInstalledFontsAreNamedAsTheSystemsListNamesThem) {
  const std::vector<InstalledFont> fonts = platform::gdi::InstalledFonts();
  const auto named = [&](const std::string& name) {
    return std::find_if(fonts.begin(), fonts.end(), [&](const InstalledFont& f) { return f.name == name; });
  };
  // Asserted rather than expected, because the iterator is dereferenced two checks further on.
  ASSERT_NE(named("DejaVu Sans (TrueType)"), fonts.end());
  EXPECT_NE(named("DejaVu Sans Bold (TrueType)"), fonts.end());
  EXPECT_EQ(named("DejaVu Sans (TrueType)")->file, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(OpenGL::SystemFontFile("Verdana", false), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // Case is ignored, and without an italic entry the plain file is chosen even though a bold one
  // is installed.
  EXPECT_EQ(OpenGL::SystemFontFile("dejavu sans", true), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(OpenGL::SystemFontFile("DejaVu Sans Mono", false), "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  EXPECT_EQ(OpenGL::SystemFontsFolder(), "/usr/share/fonts/truetype/dejavu");
}

// Without listed characters the import takes codes 1 to 126, so a glyph's index is its code minus
// one: 'A' is 65 and sits at 64.
TEST_F(Fonts, AnEmptyCharacterListRendersOneToOneHundredTwentySixInOrder) {
  TAV::StrongPtr<Root::Font> font = SystemFont("Verdana");
  const TAV::StrongPtr<RFFreeTypeFont> format = FreeTypeOf(font);
  ASSERT_TRUE(format);
  std::vector<int32_t> expected;
  for (int32_t c = 1; c <= 126; ++c) expected.push_back(c);
  EXPECT_EQ(Characters(*format), expected);
  // The default set is not written back to the font; the list stays empty until characters are
  // added.
  EXPECT_EQ(font->m_Characters, "");
  // The import also sets the line height on the font resource itself.
  EXPECT_GT(font->m_LineHeight, 0);
  ASSERT_EQ(GlyphImages(*format).size(), 126);
  EXPECT_EQ(format->m_GlyphImages->m_Name, "GlyphImages");
  EXPECT_EQ(format->m_GlyphImages->m_ParentResource.lock(), font);
  // 'A': painted below the line's top, its image of the glyph's size, only alpha.
  const FreeTypeFontGlyph* a = format->FindGlyph('A');
  ASSERT_TRUE(a);
  EXPECT_EQ(format->GlyphIndexOf('A'), 'A' - 1);
  EXPECT_GT(a->m_Advance, 0);
  EXPECT_GT(a->m_PaintArea.m_Y, 0);
  gui_image* raster = Raster(GlyphImages(*format)['A' - 1]);
  ASSERT_TRUE(raster);
  EXPECT_EQ(raster->get_size().get_width(), static_cast<int>(a->m_PaintArea.m_Width));
  EXPECT_EQ(raster->get_size().get_height(), static_cast<int>(a->m_PaintArea.m_Height));
  const size_t count = static_cast<size_t>(raster->get_size().get_width()) * raster->get_size().get_height();
  // Counts pixels with some alpha, since a blank image of the right size would pass the other
  // checks.
  int covered = 0;
  for (size_t i = 0; i < count; ++i) {
    // Four bytes per pixel with alpha last; the colour is white even where alpha is 0.
    const uint8_t* pixel = raster->get_data() + i * 4;
    EXPECT_TRUE(pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255) << i;
    covered += pixel[3] > 0;
  }
  EXPECT_GT(covered, 0);
  // A character outside the rendered set has no index and gives a null pointer, not an empty
  // record.
  EXPECT_FALSE(format->FindGlyph(0x4E00));
}

TEST_F(Fonts, AnOutlineStrokesTheImagesAndKeepsTheMetrics) {
  const TAV::StrongPtr<RFFreeTypeFont> plain = FreeTypeOf(SystemFont("Verdana"));
  TAV::StrongPtr<Root::Font> outlined = SystemFont("Verdana");
  outlined->m_Parameters.m_Outline = 2;
  const TAV::StrongPtr<RFFreeTypeFont> stroked = FreeTypeOf(outlined);
  ASSERT_TRUE(plain && stroked);
  ASSERT_EQ(stroked->m_Glyphs.size(), plain->m_Glyphs.size());
  const int32_t a = plain->GlyphIndexOf('A');
  // The record is the same with and without outline, so for an outlined font the paint area no
  // longer tells the image's size.
  EXPECT_EQ(stroked->m_Glyphs[a], plain->m_Glyphs[a]);
  gui_image* thin = Raster(GlyphImages(*plain)[a]);
  gui_image* thick = Raster(GlyphImages(*stroked)[a]);
  ASSERT_TRUE(thin && thick);
  // Two pixels of stroke on each side, give or take the rounding.
  EXPECT_GE(thick->get_size().get_width(), thin->get_size().get_width() + 3);
  // Two pixels on both sides make 4; 3 is accepted because the edges may round differently.
  EXPECT_GE(thick->get_size().get_height(), thin->get_size().get_height() + 3);
}

TEST_F(Fonts, AFailedStrokerEndsTheImportWithTheGlyphsMadeBefore) {
  TAV::StrongPtr<Root::Font> font = SystemFont("Verdana");
  font->m_Parameters.m_Outline = 1;
  // Made and attached by hand, so that Func_Import can be called directly and its return value
  // seen.
  TAV::StrongPtr<RFFreeTypeFont> format = RFFreeTypeFont::Func__New();
  font->Func__Add_Formats(format);
  // Arms a single failure, so it must come right before the import that is meant to hit it.
  platform::gdi::GlyphFace::FailNextStrokerForTest();
  // The glyph taken before the failure is released (LeakSanitizer).
  EXPECT_EQ(format->Func_Import(Root::RFNull::Func__New()), 0);
  // The first stroker already fails, so the glyphs made before it number zero.
  EXPECT_EQ(format->m_Glyphs.size(), 0);
  EXPECT_FALSE(format->m_GlyphImages);
}

TEST_F(Fonts, AFileListOfAnotherCountThanOneFailsAndKeepsTheGlyphs) {
  TAV::StrongPtr<Root::Font> font = SystemFont("Verdana");
  const TAV::StrongPtr<RFFreeTypeFont> format = FreeTypeOf(font);
  ASSERT_TRUE(format);
  // Taken before the failing imports, which must leave glyphs, images and the character index
  // alone.
  const auto glyphs = format->m_Glyphs;
  const auto images = format->m_GlyphImages;
  // Both wrong counts run on the same form, so the second round also shows that the first did no
  // damage.
  for (int files : {0, 2}) {
    TAV::StrongPtr<Root::RFFilenames> list = Root::RFFilenames::Func__New();
    for (int i = 0; i < files; ++i) list->m_Files.push_back(Root::ResourceFilename());
    EXPECT_EQ(format->Func_Import(list), 0) << files;
    EXPECT_EQ(format->m_Glyphs, glyphs);
    EXPECT_EQ(format->m_GlyphImages, images);
    EXPECT_EQ(format->GlyphIndexOf('A'), 'A' - 1);
  }
}

// Covers three ways to end without a face: a listed file that is missing, an installed entry whose
// file does not open, and a family with no entry. The first two warn with the file's path, the
// last with the family name, and all go on with the default face.
TEST_F(Fonts, AFaceThatDoesNotOpenRendersTheDefaultFace) {
  const String missing = Root::Filesystem::Get_DataPath() + "/tav_font_test_missing.ttf";
  const String folder = OpenGL::SystemFontsFolder();
  const struct {
    TAV::StrongPtr<Root::Font> font;
    String message;
  } cases[] = {
      {FileFont(missing), "Could not load font file: " + missing},
      {SystemFont("Fixedsys"), "Could not load font file: " + folder + "/vgafix.fon"},
      {SystemFont("No Such Family"), "Could not locate file for font: No Such Family"},
  };
  // Verdana resolves to the default face here. It uses the helper's size of 12 like the cases,
  // since another size would change the metrics compared below.
  const TAV::StrongPtr<RFFreeTypeFont> reference = FreeTypeOf(SystemFont("Verdana"));
  for (const auto& c : cases) {
    // A new capture per case, started before the import, so that a warning from an earlier case
    // cannot satisfy this one.
    LogCapture log;
    const TAV::StrongPtr<RFFreeTypeFont> format = FreeTypeOf(c.font);
    ASSERT_TRUE(format) << c.message;
    EXPECT_TRUE(log.Has(TAV::Level::Warning, c.message)) << c.message;
    EXPECT_EQ(format->m_Glyphs, reference->m_Glyphs) << c.message;
  }
}

TEST_F(Fonts, ABitmapFontTakesTheLargestStrikeNotAboveTheSizeElseItsSmallest) {
  const std::string bdf = BdfFile();
  // The only strike is 13 pixels high. For 16 it is the largest not above the size; for 8 none is
  // small enough, so the smallest is taken, which is again 13.
  for (const int32_t size : {16, 8}) {
    TAV::StrongPtr<Root::Font> font = FileFont(bdf, size);
    // Restricts the import to the two letters the file has; an empty list would ask for codes 1 to
    // 126.
    font->m_Characters = "AB";
    const TAV::StrongPtr<RFFreeTypeFont> format = FreeTypeOf(font);
    ASSERT_TRUE(format) << size;
    ASSERT_EQ(Characters(*format), (std::vector<int32_t>{'A', 'B'})) << size;
    EXPECT_EQ(format->m_Glyphs[0].m_PaintArea.m_Height, 13) << size;
    // The advance comes from DWIDTH 8 and is not scaled to the requested size.
    EXPECT_EQ(format->m_Glyphs[0].m_Advance, 8) << size;
    gui_image* raster = Raster(GlyphImages(*format)[0]);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->get_data()[3], 255) << size;  // the 1-bit row's first pixel
  }
}

// Runs the atlas import once with room for everything on one page and once with pages so small
// that the glyphs must spread, then compares each glyph with the section the atlas gave it.
TEST_F(Fonts, TheAtlasFormPlacesEachGlyphOnItsPage) {
  for (const int32_t maximum : {2048, 64}) {
    const TAV::StrongPtr<RFFreeTypeFont> freeType = FreeTypeOf(SystemFont("Verdana"));
    ASSERT_TRUE(freeType);
    // Has to be set before the import below, which is what brings the atlas into being; each round
    // therefore starts from a new font.
    freeType->m_GlyphImages->m_MaximumDimension = maximum;
    const TAV::StrongPtr<RFFont> atlasFont = RFFont::Func__New();
    ASSERT_EQ(atlasFont->Func_Import(freeType), 1);
    // Fetched from the same image list the import used, so items and glyphs correspond by index.
    const auto atlas =
        TAV::DynamicCast<GUI::RFImageAtlas>(freeType->m_GlyphImages->Get_RFImageAtlas().lock());
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlasFont->m_Glyphs.size(), freeType->m_Glyphs.size());
    std::vector<const Root::Image*> pages;
    for (int i = 0; i < atlasFont->m_Glyphs.size(); ++i) {
      if (atlas->m_Items[i].m_Sections.empty()) {  // a glyph without pixels (a space)
        EXPECT_FALSE(atlasFont->m_Glyphs[i].m_Canvas) << i;
        continue;
      }
      // A glyph holds one canvas and one area, so only the item's first section is compared.
      const GUI::ImageAtlasItemSection& section = atlas->m_Items[i].m_Sections[0];
      EXPECT_EQ(atlasFont->m_Glyphs[i].m_Canvas, atlas->m_Canvases[section.m_CanvasIndex]) << i;
      EXPECT_EQ(atlasFont->m_Glyphs[i].m_TextureArea, section.m_TextureRect) << i;
      // Collects each distinct page once, compared by image identity.
      if (std::find(pages.begin(), pages.end(), atlasFont->m_Glyphs[i].m_Canvas.Ptr()) == pages.end())
        pages.push_back(atlasFont->m_Glyphs[i].m_Canvas.Ptr());
    }
    // Equal counts mean that no page was made without a glyph on it.
    EXPECT_EQ(pages.size(), atlas->m_Canvases.size()) << maximum;
    if (maximum == 2048) {
      EXPECT_EQ(pages.size(), 1u);
    } else {
      EXPECT_GE(pages.size(), 2u);
    }
  }
  // The atlas form builds on FreeType glyphs only, so an RFNull source is refused.
  EXPECT_EQ(RFFont::Func__New()->Func_Import(Root::RFNull::Func__New()), 0);
}

TEST_F(Fonts, AddingCharactersRebuildsBothFormsKeepingEarlierIndices) {
  TAV::StrongPtr<Root::Font> font = SystemFont("Verdana");
  const TAV::StrongPtr<RFFont> atlasFont = AtlasOf(font);
  ASSERT_TRUE(atlasFont);
  const TAV::StrongPtr<RFFreeTypeFont> before = FreeTypeOf(font);
  // Copied by value, because the rebuild may replace the record the pointer refers to.
  const FreeTypeFontGlyph a = *before->FindGlyph('A');
  atlasFont->Func_AddCharacters("Aß");
  String expected;
  // Adding characters writes out the formerly implied default set first; without that, the list
  // would hold only the new character and earlier indices would shift. The counter ends at 127,
  // which still fits a signed char.
  for (char c = 1; c <= 126; ++c) expected += c;
  EXPECT_EQ(font->m_Characters, expected + "ß");
  // Both forms are fetched again, since the pointers taken earlier refer to the state before the
  // addition.
  const TAV::StrongPtr<RFFreeTypeFont> after = FreeTypeOf(font);
  const TAV::StrongPtr<RFFont> rebuilt = AtlasOf(font);
  ASSERT_TRUE(after && rebuilt);
  EXPECT_EQ(after->GlyphIndexOf('A'), 'A' - 1);
  EXPECT_EQ(*after->FindGlyph('A'), a);
  // The two UTF-8 bytes of "ß" become one code, 0xDF. It lands at 126, right after the indices 0
  // to 125 of the default set.
  EXPECT_EQ(after->GlyphIndexOf(0xDF), 126);
  EXPECT_EQ(rebuilt->m_Glyphs.size(), 127);
  // Nothing missing: nothing appended.
  atlasFont->Func_AddCharacters("ßA");
  EXPECT_EQ(font->m_Characters, expected + "ß");
}

TEST_F(Fonts, ACharacterListedWithoutGlyphIsNotListedAgain) {
  TAV::StrongPtr<Root::Font> font = SystemFont("Verdana");
  font->m_Characters = "A";
  const TAV::StrongPtr<RFFont> atlasFont = AtlasOf(font);
  ASSERT_TRUE(atlasFont);
  // The forms are built here, while the list is still "A".
  ASSERT_EQ(atlasFont->m_Glyphs.size(), 1);
  // "é" listed, but the forms were built before: it has no glyph.
  font->m_Characters = "Aé";
  // "é" lacks a glyph but is already listed. Judging by glyphs alone would append it again in each
  // round.
  for (int round = 0; round < 2; ++round) atlasFont->Func_AddCharacters("éA");
  EXPECT_EQ(font->m_Characters, "Aé");
  // With nothing appended the forms are not rebuilt, so the single glyph remains.
  EXPECT_EQ(FreeTypeOf(font)->m_Glyphs.size(), 1);
}

TEST_F(Fonts, AddingWithoutAFreeTypeFormWarnsAndChangesNothing) {
  LogCapture log;
  // This form belongs to no font, so there is neither a glyph form to extend nor a character list
  // to change.
  RFFont::Func__New()->Func_AddCharacters("x");
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Font has no FreeType glyphs: "));
}

TEST_F(Fonts, AnIndexBeyondTheGlyphsFindsTheSharedEmptyRecord) {
  const TAV::StrongPtr<RFFreeTypeFont> format = FreeTypeOf(SystemFont("Verdana"));
  ASSERT_TRUE(format);
  // Cuts the records but not the character index: 'z' is 122 and still maps to 121, beyond the 10
  // left. The lookup then answers with an empty record, whereas an unknown character gives null.
  format->m_Glyphs.resize(10);
  const FreeTypeFontGlyph* z = format->FindGlyph('z');
  ASSERT_TRUE(z);
  EXPECT_EQ(*z, FreeTypeFontGlyph());
}

TEST_F(Fonts, FormatOperations) {
  TAV::StrongPtr<Root::Font> font = SystemFont("Verdana");
  TAV::StrongPtr<RFFreeTypeFont> freeType = RFFreeTypeFont::Func__New();
  EXPECT_FALSE(freeType->Func_CanImport(Root::RFNull::sType.lock()));  // no font resource
  font->Func__Add_Formats(freeType);
  // The same question is now answered with yes, because the form has a font to take its parameters
  // from.
  EXPECT_TRUE(freeType->Func_CanImport(Root::RFNull::sType.lock()));
  EXPECT_TRUE(freeType->Func_CanImport(Root::RFFilenames::sType.lock()));
  EXPECT_FALSE(freeType->Func_CanImport(GUI::RFImage::sType.lock()));
  EXPECT_FALSE(freeType->Func_CanExport(Root::RFNull::sType.lock()));
  EXPECT_EQ(freeType->Func_FileFilters(), "TrueType/OpenType Font Files (*.ttf;*.otf)|*.ttf;*.otf|");
  TAV::StrongPtr<RFFont> atlasFont = RFFont::Func__New();
  EXPECT_TRUE(atlasFont->Func_CanImport(RFFreeTypeFont::sType.lock()));
  EXPECT_FALSE(atlasFont->Func_CanImport(Root::RFNull::sType.lock()));
  EXPECT_EQ(atlasFont->Func_FileFilters(), "");
  // Export is not supported and reports 0.
  EXPECT_EQ(atlasFont->Func_Export(freeType), 0);
}

TEST_F(Fonts, GlyphRecordsCompareAndStore) {
  FreeTypeFontGlyph one, other;
  one.m_Advance = 1.0f;
  // The literal rounds to the next float above 1, so the records differ by the smallest possible
  // step: the comparison is exact, without tolerance.
  other.m_Advance = 1.0000001f;
  EXPECT_NE(one, other);
  // Checked for null first, as two missing types would also compare equal.
  ASSERT_TRUE(one.GetType().lock());
  EXPECT_EQ(one.GetType().lock(), FreeTypeFontGlyph::sType.lock());
  EXPECT_EQ(FontGlyph().GetType().lock(), FontGlyph::sType.lock());

  FontGlyph a, b;
  a.m_Canvas = Root::Image::Func__New();
  b.m_Canvas = Root::Image::Func__New();
  EXPECT_NE(a, b);  // by image identity
  b.m_Canvas = a.m_Canvas;
  EXPECT_EQ(a, b);
  b.m_TextureArea.m_Width = 0.5f;
  EXPECT_NE(a, b);

  // Stored: an image is made on reading; an empty canvas reads back empty.
  a.m_Canvas->m_Width = 7;
  a.m_TextureArea = Root::Rect(0.f, 0.f, 0.25f, 0.5f);
  TAV::SerialXMLWrite writer;
  a.Serialize(&writer);
  TAV::SerialXMLRead reader;
  reader.Parse(writer.GetText());
  FontGlyph read;
  read.Serialize(&reader);
  ASSERT_TRUE(read.m_Canvas);
  // The canvas is stored by content, so reading makes a separate image and does not share the old
  // one.
  EXPECT_NE(read.m_Canvas, a.m_Canvas);
  EXPECT_EQ(read.m_Canvas->m_Width, 7);
  EXPECT_EQ(read.m_TextureArea, a.m_TextureArea);

  FontGlyph empty;
  TAV::SerialXMLWrite emptyWriter;
  empty.Serialize(&emptyWriter);
  // A texture area at its default value is left out of the text.
  EXPECT_EQ(emptyWriter.GetText().find("TextureArea"), std::string::npos) << emptyWriter.GetText();
  TAV::SerialXMLRead emptyReader;
  emptyReader.Parse(emptyWriter.GetText());
  // Starts as a copy with a canvas, so the check below shows that reading clears it; a default
  // record would be empty anyway.
  FontGlyph emptyRead = a;
  emptyRead.Serialize(&emptyReader);
  EXPECT_FALSE(emptyRead.m_Canvas);
}

}  // namespace
}  // namespace tavtest

namespace tavtest {
namespace {

// The registrations mirrored into Lua, with the resource formats listed.
class FontsLua : public OpenGLHost {
 protected:
  void SetUp() override {
    OpenGLHost::SetUp();
    // Comes after the host's SetUp, which makes the registrations this list is built from.
    TAV::ProcessResourceFormats();
    ASSERT_TRUE(platform::gdi::SetFontConfigurationFile(std::string(TestsDir()) + "/platform/gdi/fonts.conf"));
  }
  void TearDown() override {
    // The list is static and would outlive the test, so it is emptied before the host is torn
    // down.
    Root::ResourceFormat::s_ResourceFormats.clear();
    OpenGLHost::TearDown();
  }
};

TEST_F(FontsLua, AScriptReadsAFontsGlyphsAndAddsCharacters) {
  // Try gives back the error text, so an empty string means that every assert in the script held.
  // The doubled backslashes leave the escapes to Lua, which turns them into the two bytes of "ß".
  // Lua's len counts bytes, hence 126 + 2 = 128, while the rebuilt form has 127 glyphs with code
  // 223 at index 126.
  EXPECT_EQ(Try("local glyph = OpenGL.FreeTypeFontGlyph._New() "
                "glyph.Character = 65 glyph.Advance = 7.5 "
                "local f = OpenGL.RFFreeTypeFont._New() f:_Add_Glyphs(glyph) "
                "assert(f:_Size_Glyphs() == 1 and f:_GetAt_Glyphs(0).Advance == 7.5) "
                "assert(OpenGL.FontGlyph._New().Canvas == null) "
                "local font = Root.Font._New() "
                "local gl = font.RFOpenGLFont "
                "assert(gl ~= null, 'no form') assert(gl:_Size_Glyphs() == 126, 'glyphs') "
                "gl:AddCharacters('\\xC3\\x9F') "
                "assert(font.Characters:len() == 128, font.Characters:len()) "
                "local rebuilt = font.RFOpenGLFont "
                "assert(rebuilt:_Size_Glyphs() == 127, 'rebuilt') "
                "assert(font.RFFreeTypeFont:_GetAt_Glyphs(126).Character == 223)"),
            "");
}

}  // namespace
}  // namespace tavtest
