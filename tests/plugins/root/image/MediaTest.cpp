// The media resources: defaults, stored forms, the cached format getters
// over stand-in format classes of the GUI and OpenGL plug-ins, instant
// fonts, image parameters and integer rectangles.
#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialXML.h"
#include "engine/start/StartUp.h"
#include "kit/LogCapture.h"
#include "model/image/Image.h"
#include "model/text/Text.h"
#include "model/value/Rect.h"
#include "kit/RootAPIFixture.h"

namespace {

using TAV::StrongPtr;
using tavtest::Kind;
using tavtest::NodePtr;

// A stand-in for a renderer's format: made from memory files, counting the
// conversions.
template <int N> class StandIn : public TAV::ApiObject<StandIn<N>, Root::ResourceFormat> {
 public:
  // The number in the template makes separate classes out of one body, so the font and the image
  // format can be registered under different paths. Both convert from memory files and from
  // nothing else.
  bool Func_CanImport(const NodePtr& format) override { return format == Root::RFMemoryFiles::sType.lock(); }
  bool Func_CanExport(const NodePtr&) override { return false; }
  int Func_Import(StrongPtr<Root::ResourceFormat>) override {
    // Lets a test tell an answer from the cache, which leaves the count alone, from a new
    // conversion.
    ++sImports;
    return 1;
  }
  int Func_Export(StrongPtr<Root::ResourceFormat>) override { return 0; }
  // Each instantiation has its own counter, so font conversions don't mix with image conversions.
  // It is static and keeps its value from test to test until it is reset.
  static inline int sImports = 0;
};
using GUIFont = StandIn<0>;
using GUIImage = StandIn<1>;

class Media : public tavtest::RootAPI {
 protected:
  void SetUp() override {
    RootAPI::SetUp();
    NodePtr gui = tavtest::AddNode(mAPI->GetRootNode(), Kind::E_namespace, "GUI");
    tavtest::AddNode(gui, Kind::E_class, "RFFont", "Root.ResourceFormat");
    tavtest::AddNode(gui, Kind::E_class, "RFImage", "Root.ResourceFormat");
    mAPI->ClearCaches();
    mAPI->RegisterType<GUIFont>("GUI.RFFont");
    mAPI->RegisterType<GUIImage>("GUI.RFImage");
    TAV::ProcessResourceFormats();
    // The font counter is the one the tests read, so it has to start at zero whatever ran before.
    GUIFont::sImports = 0;
  }
  void TearDown() override {
    // Formats, managed fonts and the DPI are process-wide. Without this, a font made in one test
    // would be counted in the next, and the last DPI tried, 144, would scale later font sizes.
    Root::ResourceFormat::s_ResourceFormats.clear();
    Root::FontParameters::s_ManagedFonts.clear();
    Root::SystemInfo::Set_Dpi(0);
    RootAPI::TearDown();
  }
  template <class T> static StrongPtr<T> WithData(const String& name) {
    StrongPtr<T> resource = T::Func__New();
    resource->m_Name = name;
    StrongPtr<Root::RFMemoryFiles> files = Root::RFMemoryFiles::Func__New();
    files->m_Files.push_back(Root::ResourceMemoryFile());
    resource->Func__Add_Formats(files);
    return resource;
  }
  // Stores the object as XML and reads it back as the same type. The text is handed out as well,
  // so callers can check which members were left out; every call overwrites it.
  template <class T> static StrongPtr<T> RoundTrip(const StrongPtr<T>& object, String& text) {
    text = Root::Text::Func_WriteXMLObject(object, true);
    return TAV::StaticCast<T>(Root::Text::Func_ReadXMLObject(text, T::sType.lock(), true));
  }
};

TEST_F(Media, NewObjectsHaveTheirDefaults) {
  StrongPtr<Root::ImageList> list = Root::ImageList::Func__New();
  EXPECT_EQ(list->m_Padding, 1);
  EXPECT_EQ(list->m_MaximumDimension, 2048);
  Root::FontParameters parameters;
  EXPECT_EQ(parameters.m_Family, "Verdana");
  EXPECT_EQ(parameters.m_Size, 12);
}

// Assigned, image parameters take each member of the source in order: the
// blending image and the cached format of the blend are the source's
// objects; parameters assigned to themselves stay as they were.
TEST_F(Media, ImageParametersAssignedTakeEveryMemberAndAssignedToThemselvesStay) {
  // Every value differs from its default, so a member the assignment forgot would show up in the
  // comparison.
  const StrongPtr<Root::Image> image = Root::Image::Func__New();
  // Kept in a local because the parameters refer to the format weakly: without this owner the lock
  // in the check below would come back empty.
  const StrongPtr<Root::ResourceFormat> format = Root::RFMemoryFiles::Func__New();
  Root::ImageParameters source(image, Root::Enum_BlendingMode::E_Screen, Root::Rect(0.25f, 0.5f, 0.5f, 0.25f),
                               Root::Vector2(2.f, 3.f), Root::Color(1, 2, 3, 4));
  source.m_CachedBlendingResourceFormat = format;
  const auto expectSource = [&](const Root::ImageParameters& parameters) {
    EXPECT_EQ(parameters.m_BlendingImage, image);
    EXPECT_EQ(parameters.m_BlendingImageMode, Root::Enum_BlendingMode::E_Screen);
    EXPECT_EQ(parameters.m_Crop, Root::Rect(0.25f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(parameters.m_Scale, Root::Vector2(2.f, 3.f));
    EXPECT_EQ(parameters.m_TintColor, Root::Color(1, 2, 3, 4));
    EXPECT_EQ(parameters.m_CachedBlendingResourceFormat.lock(), format);
  };
  Root::ImageParameters target;
  target.m_CachedBlendingResourceFormat = Root::RFMemoryFiles::Func__New();
  target = source;
  expectSource(target);
  // Assigning must leave the source untouched, so it is checked again with the same expectations.
  expectSource(source);
  // The reference makes both sides of the next assignment the same object, where a copy that
  // cleared its target first would lose the values.
  Root::ImageParameters& self = target;
  target = self;
  expectSource(target);
}

TEST_F(Media, FontParametersCompareWithoutTheirFont) {
  Root::FontParameters a, b;
  // The font is a cached result, not part of what the parameters ask for, so having one must not
  // make them differ. Bold does count.
  b.m_Font = Root::Font::Func__New();
  EXPECT_TRUE(a == b);
  b.m_Bold = true;
  EXPECT_FALSE(a == b);
}

TEST_F(Media, EqualParametersShareOneInstantFont) {
  Root::FontParameters arial("Arial", 14, 1.5f, true, false);
  StrongPtr<Root::Font> font = arial.Get_Font();
  ASSERT_TRUE(font);
  // The name is built from family and size, then b for bold and o with the outline in six
  // decimals. Italics are off and add nothing; the plain Verdana below has neither suffix.
  EXPECT_EQ(font->m_Name, "_InstantFont_Arial14bo1.500000");
  Root::FontParameters again("Arial", 14, 1.5f, true, false);
  EXPECT_EQ(again.Get_Font().Ptr(), font.Ptr());
  Root::FontParameters blank("", 0, 0.f, false, false);
  StrongPtr<Root::Font> verdana = blank.Get_Font();
  EXPECT_EQ(verdana->m_Name, "_InstantFont_Verdana12");
  // The empty family and the size 0 were replaced in the font's parameters, while the caller's own
  // family stays empty, as the next check shows.
  EXPECT_EQ(verdana->m_Parameters, Root::FontParameters());
  EXPECT_EQ(blank.m_Family, "");
  // One entry for Arial and one for Verdana; the second request for Arial added none.
  EXPECT_EQ(Root::FontParameters::s_ManagedFonts.size(), 2);
}

TEST_F(Media, AGetterConvertsOnceAndAgainAfterTheFormatExpires) {
  StrongPtr<Root::Font> font = WithData<Root::Font>("Title");
  StrongPtr<Root::ResourceFormat> format = font->Get_RFFont().lock();
  ASSERT_TRUE(format);
  EXPECT_EQ(format->m_Status, Root::Enum_ResourceFormatStatus::E_Success);
  // The first format is still alive and valid, so this call must leave the count at 1.
  font->Get_RFFont();
  EXPECT_EQ(GUIFont::sImports, 1);
  font->Func_ExpireFormats({Root::RFMemoryFiles::sType.lock()});
  font->Func_UnexpireFormat(Root::RFMemoryFiles::sType.lock());
  // Drops the test's own reference, so that it can't keep the first format alive behind the weak
  // cache.
  format.reset();
  font->Get_RFFont();
  EXPECT_EQ(GUIFont::sImports, 2);
}

// A clone's copy of the cache names its source's format: the clone's getter
// answers the clone's own format, and the source keeps its own.
TEST_F(Media, ACloneAnswersItsOwnFormat) {
  StrongPtr<Root::Font> font = WithData<Root::Font>("Title");
  StrongPtr<Root::ResourceFormat> format = font->Get_RFFont().lock();
  ASSERT_TRUE(format);
  // Cloned after the source has converted, so the copied cache is already filled and points at a
  // format of the other font.
  StrongPtr<Root::Font> clone = TAV::StaticCast<Root::Font>(font->AbstractClone());
  StrongPtr<Root::ResourceFormat> cloned = clone->Get_RFFont().lock();
  ASSERT_TRUE(cloned);
  EXPECT_NE(cloned, format);
  // The format's link back to its resource decides whose it is; being a different object alone
  // would not prove that.
  EXPECT_EQ(cloned->m_Resource.lock(), clone);
  // Converting for the clone must not replace what the source had cached.
  EXPECT_EQ(font->Get_RFFont().lock(), format);
}

TEST_F(Media, AGetterOnAPlaceholderCachesTheRealFontsFormat) {
  StrongPtr<Root::Project> project = ProjectWithPlugins({});
  StrongPtr<Root::Font> real = WithData<Root::Font>("Title");
  project->m_Resources.push_back(real);
  // No domain is given, so the search doesn't find the project's font and answers a placeholder
  // that carries the name Title.
  StrongPtr<Root::Font> placeholder = TAV::StaticCast<Root::Font>(
      Root::Resource::Func_FindURI("Title", StrongPtr<TAV::Abstract>(), Root::Font::sType.lock()));
  ASSERT_TRUE(placeholder);
  // From here the name can be resolved within the project, which is what the getter needs to reach
  // the real font.
  placeholder->m_UnresolvedDomain = project;
  StrongPtr<Root::ResourceFormat> format = placeholder->Get_RFFont().lock();
  ASSERT_TRUE(format);
  // The conversion belongs to the real font. The placeholder gets no format of its own and is not
  // turned into the real one.
  EXPECT_EQ(format->m_Resource.lock().Ptr(), real.Ptr());
  EXPECT_TRUE(placeholder->IsPlaceholder());
  EXPECT_TRUE(placeholder->m_Formats.empty());
}

TEST_F(Media, TheSizeFollowsTheDisplaysDPI) {
  StrongPtr<Root::Font> font = Root::Font::Func__New();
  // The size of 12 scales against 96 DPI: 12 * 120 / 96 = 15 and 12 * 144 / 96 = 18. A DPI of 0
  // means no scaling.
  const struct {
    int dpi, size;
  } kCases[] = {{0, 12}, {96, 12}, {120, 15}, {144, 18}};
  for (const auto& test : kCases) {
    Root::SystemInfo::Set_Dpi(test.dpi);
    EXPECT_EQ(font->Get_SizeDpi(), test.size) << test.dpi;
  }
}

TEST_F(Media, AnUnregisteredFormatClassGivesAnEmptyCacheSilently) {
  StrongPtr<Root::Image> image = WithData<Root::Image>("Logo");
  // Capturing begins after the image is set up, so the count of zero speaks for the getter alone.
  tavtest::LogCapture log;
  EXPECT_TRUE(image->Get_RFTexture().expired());
  // Just the memory files are left: a failed lookup of the format class adds no half-made format
  // to the image.
  EXPECT_EQ(image->m_Formats.size(), 1);
  EXPECT_EQ(log.Count(), 0u);
  // Without the GUI's manipulation there is no manipulated image.
  EXPECT_FALSE(image->Func_ManipulateImage(Root::ImageParameters()));
}

TEST_F(Media, TheStoredFormsKeepTheirMembersInOrderWithoutDefaults) {
  String text;
  StrongPtr<Root::Font> font = Root::Font::Func__New();
  // Two members differ from their defaults; the others must be missing from the text and still
  // come back with their default values.
  font->m_Parameters.m_Size = 20;
  font->m_LineHeight = 3;
  StrongPtr<Root::Font> fontBack = RoundTrip(font, text);
  ASSERT_TRUE(fontBack);
  EXPECT_EQ(fontBack->m_Parameters, font->m_Parameters);
  EXPECT_EQ(fontBack->m_LineHeight, 3);
  EXPECT_EQ(text.find("Characters"), String::npos) << text;
  EXPECT_EQ(text.find("Family"), String::npos) << text;
  // The closed element shows that size is the only parameter written.
  EXPECT_NE(text.find("<Parameters Size=\"20\"/>"), String::npos) << text;

  StrongPtr<Root::Image> image = Root::Image::Func__New();
  image->m_Width = 4;
  EXPECT_EQ(RoundTrip(image, text)->m_Width, 4);
  EXPECT_EQ(text.find("Height"), String::npos) << text;

  StrongPtr<Root::ImageList> list = Root::ImageList::Func__New();
  list->m_MaximumDimension = 512;
  EXPECT_EQ(RoundTrip(list, text)->m_MaximumDimension, 512);
  EXPECT_EQ(text.find("Padding"), String::npos) << text;

  StrongPtr<Root::Model> model = Root::Model::Func__New();
  model->m_AuxPaths = {"a.png", "b.png"};
  model->m_AuxImages.push_back(Root::Image::Func__New());
  StrongPtr<Root::Model> modelBack = RoundTrip(model, text);
  EXPECT_EQ(modelBack->m_AuxPaths, model->m_AuxPaths);
  // The paths are stored in order, but the auxiliary images are not: one was added above and none
  // comes back.
  EXPECT_TRUE(modelBack->m_AuxImages.empty());
}

TEST_F(Media, ImageParametersStoreTheirChangedMembers) {
  EXPECT_TRUE(Root::ImageParameters() == Root::ImageParameters());
  Root::ImageParameters scaled;
  scaled.m_Scale = Root::Vector2(2.f, 1.f);
  EXPECT_FALSE(scaled == Root::ImageParameters());

  TAV::SerialXMLWrite writer;
  scaled.m_BlendingImageMode = Root::Enum_BlendingMode::E_Screen;
  // The third argument holds the defaults to compare with: members equal to them are left out. The
  // reader below is given the same defaults, so what is missing in the text is filled in again.
  writer.Serialize("Parameters", scaled, Root::ImageParameters());
  const String text = writer.GetText();
  EXPECT_EQ(text.find("Crop"), String::npos) << text;
  EXPECT_EQ(text.find("TintColor"), String::npos) << text;
  // Compares positions: the blending mode, found by its value's name, is written before the scale.
  // A missing Screen would give npos, the largest position, and fail.
  EXPECT_LT(text.find("Screen"), text.find("Scale")) << text;
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  Root::ImageParameters back;
  reader.Serialize("Parameters", back, Root::ImageParameters());
  EXPECT_TRUE(back == scaled);
}

// Integer rectangles need no API, so this test runs without the fixture.
TEST(RectInt, TheComputedViews) {
  // Right is 10 + 30 = 40 and bottom 20 + 40 = 60, with the centre at 10 + 15 = 25 and 20 + 20 =
  // 40. The odd size of 3 shows that the centre keeps its half, 1.5, instead of being cut to an
  // integer.
  const struct {
    Root::RectInt rect;
    int right, bottom;
    Root::Vector2 center, bottomRight;
  } kCases[] = {{Root::RectInt(10, 20, 30, 40), 40, 60, {25.f, 40.f}, {40.f, 60.f}},
                {Root::RectInt(0, 0, 3, 3), 3, 3, {1.5f, 1.5f}, {3.f, 3.f}}};
  for (const auto& test : kCases) {
    EXPECT_EQ(test.rect.Get_Right(), test.right);
    EXPECT_EQ(test.rect.Get_Bottom(), test.bottom);
    EXPECT_EQ(test.rect.Get_Center(), test.center);
    EXPECT_EQ(test.rect.Get_BottomRight(), test.bottomRight);
  }
}

}  // namespace
