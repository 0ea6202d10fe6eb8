// The media resources and their parameters as scripts reach them: the
// construction forms with their defaults, the managed instant fonts, the
// values that are written through and the ones that are new copies, the
// model's parented images, the format properties over a stand-in format
// class, the image manipulation without an image format, and the counts.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "kit/RootLuaFixture.h"
#include "engine/start/StartUp.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/image/Image.h"
#include "plugins/root/resource/Raw.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;

// A stand-in for the GUI plug-in's image format, made from memory files.
class StandInImage : public TAV::ApiObject<StandInImage, Root::ResourceFormat> {
 public:
  // The type of in-memory files is the one source accepted, so an image that holds RFMemoryFiles
  // can be converted and one without them can't.
  bool Func_CanImport(const NodePtr& format) override { return format == Root::RFMemoryFiles::sType.lock(); }
  bool Func_CanExport(const NodePtr&) override { return false; }
  // The source is ignored and nothing is read from it; the 1 answered here matches the Status a
  // script sees on the finished format.
  int Func_Import(StrongPtr<Root::ResourceFormat>) override { return 1; }
  int Func_Export(StrongPtr<Root::ResourceFormat>) override { return 0; }
};

// Fixture that adds a GUI namespace with an RFImage class to the small API and makes it known to
// the C++ side and to the scripter, so that an image's RFImage getter has a format class to build.
class MediaFaces : public RootCalls {
 protected:
  void SetUp() override {
    RootCalls::SetUp();
    NodePtr gui = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "GUI");
    AddNode(gui, Kind::E_class, "RFImage", "Root.ResourceFormat");
    mAPI->ClearCaches();
    mAPI->RegisterType<StandInImage>("GUI.RFImage");
    mScripter->RegisterType(gui);
    TAV::ProcessResourceFormats();
  }
  void TearDown() override {
    // Both lists are static and outlive a test. Fonts left in the managed list would shift the
    // counts and indices the next test expects, so the lists are emptied while the base fixture is
    // still up.
    Root::ResourceFormat::s_ResourceFormats.clear();
    Root::FontParameters::s_ManagedFonts.clear();
    RootCalls::TearDown();
  }
};

TEST_F(MediaFaces, FontParametersFromAFamilyAloneTakeTheDefaults) {
  // Flags join the text as 0 or 1, floats with their decimal point: Arial, 12, then outline 0.0,
  // then bold 0, italics 0 and 0 for the cached font, which stays invalid because nothing has
  // asked for Font yet.
  EXPECT_EQ(Outcome("local p = Root.FontParameters._New2('Arial') return p.Family .. p.Size .. ' ' .. p.Outline .. "
                    "' ' .. p.Bold .. p.Italics .. Root.Structure.PointerValid(p.CachedFont)"),
            "Arial12 0.0 000");
  // Reads as 9, 1.5, 1, 1: the size, the outline and both flags, with bold fetched through its
  // branch accessor instead of the plain property.
  EXPECT_EQ(Outcome("local p = Root.FontParameters._New2('Arial', 9, 1.5, 1, 1) return p.Size .. p.Outline .. "
                    "p:_Branch_Bold() .. p.Italics"),
            "91.511");
}

TEST_F(MediaFaces, ImageParametersWithoutArgumentsEqualTheDefaultOnes) {
  // One shared tail prints the same members for both construction forms, so their texts can be
  // compared directly.
  const char* fields =
      " return Root.Structure.PointerValid(p.BlendingImage) .. p.BlendingImageMode .. ' ' .. p.Crop.X .. p.Crop.Y .. "
      "p.Crop.Width .. p.Crop.Height .. ' ' .. p.Scale.X .. p.Scale.Y .. ' ' .. p.TintColor.Red .. p.TintColor.Green "
      ".. "
      "p.TintColor.Blue .. p.TintColor.Alpha";
  const String defaults = Outcome("local p = Root.ImageParameters._New()" + String(fields));
  // No blending image and mode 0, a crop from 0,0 with width and height 1, scale 1 by 1, and a
  // tint of four times 255.
  EXPECT_EQ(defaults, "00 0.00.01.01.0 1.01.0 255255255255");
  EXPECT_EQ(Outcome("local p = Root.ImageParameters._New2()" + String(fields)), defaults);
  // Given values take the place of the defaults, in the form's order.
  EXPECT_EQ(Outcome("local p = Root.ImageParameters._New2(Root.null, 2, Root.Rect._New2(1, 2, 3, 4), "
                    "Root.Vector2._New2(5, 6))" +
                    String(fields)),
            "02 1.02.03.04.0 5.06.0 255255255255");
  // A zero rectangle and a zero vector count as given values: the crop becomes 0,0,0,0 and the
  // scale 0,0, not the defaults of 1. The leading 11 is a valid image followed by mode 1.
  EXPECT_EQ(Outcome("local p = Root.ImageParameters._New2(Root.Image._New(), 1, Root.Rect._New(), Root.Vector2._New(), "
                    "Root.Color._New2(1, 2, 3, 4))" +
                    String(fields)),
            "11 0.00.00.00.0 0.00.0 1234");
}

TEST_F(MediaFaces, EqualParametersShareOneManagedFont) {
  // Parameters b start as Verdana at 12 and become equal to a once bold is set. Reading a.Font
  // makes the font, b.Font finds the same one, and the list stays at one entry. CachedFont is read
  // last because b holds the font only after b.Font was asked for; the b at the end of the name
  // marks bold.
  EXPECT_EQ(Outcome("local a = Root.FontParameters._New2('Verdana', 12, 0, 1) "
                    "local b = Root.FontParameters._New() b.Bold = 1 "
                    "return a.Font.Name .. ' ' .. tostring(a.Font == b.Font) .. ' ' .. "
                    "Root.FontParameters._Size_ManagedFonts() .. ' ' .. tostring(b.CachedFont == a.Font)"),
            "_InstantFont_Verdana12b true 1 true");
  // An empty family and size 0 stand for Verdana at 12.
  EXPECT_EQ(
      Outcome("local blank = Root.FontParameters._New2('', 0) return tostring(blank.Font == "
              "Root.FontParameters._New().Font) .. ' ' .. blank.Font.Name .. ' ' .. #Root.FontParameters.ManagedFonts"),
      "true _InstantFont_Verdana12 2");
}

TEST_F(MediaFaces, TheManagedFontsAccessorsCountEveryArgument) {
  // Puts exactly one font in the list, which is why index 0 from the front and from the back name
  // the same font. The cases then run in order on that list: the two failing calls leave it alone,
  // Add brings it to 2 and Clear to 0.
  ASSERT_EQ(Outcome("return Root.FontParameters._New2('Verdana', 10).Font.Name"), "_InstantFont_Verdana10");
  struct Case {
    const char* code;
    const char* outcome;
  } cases[] = {
      {"return Root.FontParameters._GetAt_ManagedFonts(0).Name", "_InstantFont_Verdana10"},
      {"return Root.FontParameters._GetBackAt_ManagedFonts(0).Name", "_InstantFont_Verdana10"},
      {"return Root.FontParameters._GetAt_ManagedFonts()",
       "error: Function 'Root::FontParameters::_GetAt_ManagedFonts' expected 1 argument(s), but 0 was provided."},
      {"return Root.FontParameters._InsertAt_ManagedFonts(0)",
       "error: Function 'Root::FontParameters::_InsertAt_ManagedFonts' expected 2 argument(s), but 1 was provided."},
      {"Root.FontParameters._Add_ManagedFonts(Root.Font._New()) return Root.FontParameters._Size_ManagedFonts()", "2"},
      {"Root.FontParameters._Clear_ManagedFonts() return #Root.FontParameters._Get_ManagedFonts()", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.code), c.outcome) << c.code;
}

TEST_F(MediaFaces, AnAuxiliaryImageGetsTheModelAsItsParent) {
  // Covers the different ways a script can store an image in the list. The outcome joins the
  // parent check with the list's length: replacing an element keeps the length at 1, while
  // inserting next to an existing one gives 2.
  struct Case {
    const char* store;
    const char* outcome;
  } cases[] = {
      {"model:_Add_AuxImages(image)", "true1"},
      {"model:_InsertAt_AuxImages(0, image)", "true1"},
      {"model:_Add_AuxImages(Root.Image._New()) model:_SetAt_AuxImages(0, image)", "true1"},
      {"model:_Add_AuxImages(Root.Image._New()) model:_SetBackAt_AuxImages(0, image)", "true1"},
      {"local first = Root.Image._New() model:_Add_AuxImages(first) model:_Insert_AuxImages(first, image)", "true2"},
      {"model.AuxImages = {image}", "true1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome("local model = Root.Model._New() local image = Root.Image._New() " + String(c.store) +
                      " return tostring(image.ParentResource == model) .. #model.AuxImages"),
              c.outcome)
        << c.store;
  }
  // Paths are plain texts.
  EXPECT_EQ(Outcome("local model = Root.Model._New() model:_Add_AuxPaths('a.png') return model:_GetAt_AuxPaths(0)"),
            "a.png");
}

TEST_F(MediaFaces, AnImagesSizeIsANewVector) {
  // Writing 1 to size.X changes just the script's own vector: the width stays 640, and a fresh
  // Size still gives 640.0. Width prints as an integer, the vector's members as floats.
  EXPECT_EQ(
      Outcome("local image = Root.Image._New() image.Width = 640 image.Height = 480 local size = image.Size "
              "size.X = 1 return image:_Get_Size().X .. 'x' .. image.Size.Y .. ' ' .. image.Width .. ' ' .. size.X"),
      "640.0x480.0 640 1.0");
}

TEST_F(MediaFaces, ParametersAndDataAreWrittenThrough) {
  // The font is held here and by the script's global at once, so what the script writes can be
  // checked on the C++ members.
  StrongPtr<Root::Font> font = Root::Font::Func__New();
  TAV::LuaPushObject(mLua, font, Node("Root.Font"));
  SetGlobal("font");
  // Had p been a copy, the new size and family would be lost with it and the font would keep 12
  // and Verdana.
  Outcome("local p = font.Parameters p.Size = 20 p.Family = 'Mono'");
  EXPECT_EQ(font->m_Parameters.m_Size, 20);
  EXPECT_EQ(font->m_Parameters.m_Family, "Mono");
  StrongPtr<Root::Raw> raw = Root::Raw::Func__New();
  TAV::LuaPushObject(mLua, raw, Node("Root.Raw"));
  SetGlobal("raw");
  Outcome("raw.Data:WriteInt(7)");
  // One integer takes four bytes, which have to arrive in the resource's own stream.
  EXPECT_EQ(raw->m_Data.Get_Size(), 4);
  // With no display DPI set the size comes back unscaled, so this is the 20 written through p
  // above.
  EXPECT_EQ(Outcome("return font.SizeDpi"), "20");
}

TEST_F(MediaFaces, TheImageFormatPropertyGivesTheStandInFormat) {
  StrongPtr<Root::Image> image = Root::Image::Func__New();
  StrongPtr<Root::RFMemoryFiles> files = Root::RFMemoryFiles::Func__New();
  files->m_Files.push_back(Root::ResourceMemoryFile());
  image->Func__Add_Formats(files);
  TAV::LuaPushObject(mLua, image, Node("Root.Image"));
  SetGlobal("image");
  // The first read converts the memory files. The method form then has to answer the same object
  // as the property, not a second conversion.
  EXPECT_EQ(Outcome("local f = image.RFImage return Root.Structure.PointerValid(f) .. ' ' .. f.Status .. ' ' .. "
                    "tostring(image:_Get_RFImage() == f)"),
            "1 1 true");
  // The member doesn't keep the format alive by itself, so it is locked first; the cast then
  // proves that the registered class was built and not a plain ResourceFormat.
  EXPECT_TRUE(dynamic_cast<StandInImage*>(image->m_RFImage.lock().Ptr()));
  // Formats no plug-in supplies stay empty.
  EXPECT_EQ(Outcome("return Root.Structure.PointerValid(image.RFTexture) .. "
                    "Root.Structure.PointerValid(Root.Model._New().RFModel)"),
            "00");
  // Without the GUI plug-in's manipulation, or without an image format,
  // there is no manipulated image.
  EXPECT_EQ(Outcome("return Root.Structure.PointerValid(image:ManipulateImage(Root.ImageParameters._New())) .. "
                    "Root.Structure.PointerValid(Root.Image._New():ManipulateImage(Root.ImageParameters._New2()))"),
            "00");
}

TEST_F(MediaFaces, ACountOrKindErrorCallsNothing) {
  // The first two cases lie just outside the allowed range on either side: none where the family
  // is required, six where five are the most. The last one has the right count but passes a
  // rectangle where image parameters belong.
  struct Case {
    const char* code;
    const char* message;
  } cases[] = {
      {"Root.FontParameters._New2()",
       "Function 'Root::FontParameters::_New2' expected 1 to 5 arguments, but 0 was provided."},
      {"Root.ImageParameters._New2(Root.null, 0, Root.Rect._New(), Root.Vector2._New(), Root.Color._New(), 1)",
       "Function 'Root::ImageParameters::_New2' expected 0 to 5 arguments, but 6 was provided."},
      {"Root.Image._New():ManipulateImage()",
       "Function 'Root::Image::ManipulateImage' expected 1 argument(s), but 0 was provided."},
      {"Root.Image._New():ManipulateImage(Root.Rect._New())",
       "Value of type 'Root.ImageParameters' expected; found: Class__NewCPtr__Root__Rect"},
  };
  // Outcome puts "error: " before the message of a failed call, so the table holds the bare
  // messages.
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.code), "error: " + String(c.message)) << c.code;
}

}  // namespace
}  // namespace tavtest
