// GUI.RFFont on the registry of the runtime's description files: the toolkit
// font made from a font resource's parameters at its DPI size, the line
// height measured into the resource, what it refuses, and the one toolkit
// font its copies share.
#include <gtest/gtest.h>

#include <memory>

#include "GUIAPIFixture.h"
#include "base/SerialMembers.h"
#include "engine/start/StartUp.h"
#include "model/image/Image.h"
#include "plugins/gui/font/RFFont.h"
#include "plugins/root/resource/InternalFormat.h"
#include "toolkit/Application.h"
#include "toolkit/Font.h"

namespace {

class FontFormat : public tavtest::GUIAPI {
 protected:
  void TearDown() override {
    Root::ResourceFormat::s_ResourceFormats.clear();
    GUIAPI::TearDown();
  }

  // A font resource of the parameters with an RF font format of its own.
  TAV::StrongPtr<GUI::RFFont> FormatOf(const Root::FontParameters& parameters) {
    mFont = Root::Font::Func__New();
    mFont->m_Parameters = parameters;
    mFont->m_LineHeight = 7;
    TAV::StrongPtr<GUI::RFFont> format = GUI::RFFont::Func__New();
    format->m_Resource = mFont;
    return format;
  }

  static TAV::StrongPtr<Root::ResourceFormat> Empty() { return Root::RFNull::Func__New(); }

  TAV::StrongPtr<Root::Font> mFont;
};

TEST_F(FontFormat, ImportsTheFamilyAtItsDpiSizeWithItsStyleAndMeasuresTheLineHeight) {
  const struct {
    int dpi;
    Root::FontParameters parameters;
    std::int32_t pixels;
    std::uint32_t flags;
  } cases[] = {
      {144, {"DejaVu Sans", 12, 0.f, false, false}, 18, 0},
      {96, {"DejaVu Sans", 12, 0.f, true, false}, 12, 2},
      {96, {"DejaVu Sans", 12, 0.f, false, true}, 12, 4},
      {96, {"DejaVu Sans", 12, 2.f, true, true}, 12, 6},
      {100, {"DejaVu Sans", 1, 0.f, false, false}, 1, 0},  // 1.04 truncated
  };
  for (const auto& c : cases) {
    Root::SystemInfo::Set_Dpi(c.dpi);
    TAV::StrongPtr<GUI::RFFont> format = FormatOf(c.parameters);
    ASSERT_EQ(format->Func_Import(Empty()), 1) << c.pixels;
    gui_font* font = format->GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->get_face(), "DejaVu Sans");
    EXPECT_EQ(font->get_size(), c.pixels);
    EXPECT_EQ(font->get_flags(), c.flags);
    const std::int32_t line = gui_application::instance()->measure_text(font, "", 0).y;
    EXPECT_GT(line, 0);
    EXPECT_EQ(mFont->m_LineHeight, line);
  }
  EXPECT_EQ(GUI::FontStyleFlags({"A", 1, 0.f, true, true}), 6u);
}

TEST_F(FontFormat, AnEmptyFamilyOrNoPixelsImportsNothingAndLeavesTheLineHeight) {
  Root::SystemInfo::Set_Dpi(96);
  TAV::StrongPtr<GUI::RFFont> format = FormatOf({"DejaVu Sans", 12, 0.f, false, false});
  ASSERT_EQ(format->Func_Import(Empty()), 1);
  gui_font* held = format->GetFont();
  for (const Root::FontParameters& parameters :
       {Root::FontParameters{"", 12, 0.f, false, false}, Root::FontParameters{"DejaVu Sans", 0, 0.f, false, false},
        Root::FontParameters{"DejaVu Sans", -3, 0.f, false, false}}) {
    mFont->m_Parameters = parameters;
    mFont->m_LineHeight = 7;
    EXPECT_EQ(format->Func_Import(Empty()), 0);
    EXPECT_EQ(mFont->m_LineHeight, 7);
    EXPECT_EQ(format->GetFont(), held);
  }
  // A size that the DPI brings below one pixel.
  Root::SystemInfo::Set_Dpi(48);
  mFont->m_Parameters = {"DejaVu Sans", 1, 0.f, false, false};
  EXPECT_EQ(format->Func_Import(Empty()), 0);
  EXPECT_EQ(mFont->m_LineHeight, 7);
}

TEST_F(FontFormat, OnlyTheEmptyFormatOfAFontResourceImports) {
  TAV::StrongPtr<GUI::RFFont> format = FormatOf({"DejaVu Sans", 12, 0.f, false, false});
  EXPECT_TRUE(format->Func_CanImport(Root::RFNull::sType.lock()));
  EXPECT_FALSE(format->Func_CanImport(Root::RFFilenames::sType.lock()));
  EXPECT_FALSE(format->Func_CanImport(nullptr));
  EXPECT_FALSE(format->Func_CanExport(Root::RFNull::sType.lock()));
  EXPECT_EQ(format->Func_Import(Root::RFFilenames::Func__New()), 0);
  EXPECT_EQ(format->Func_Import(nullptr), 0);
  EXPECT_EQ(format->GetFont(), nullptr);
  EXPECT_EQ(format->Func_Export(Empty()), 0);
  // A format whose resource is not a font (or that has none) is no font's:
  // it refuses, and never takes the resource for one.
  for (const TAV::StrongPtr<Root::Resource>& owner :
       {TAV::StaticCast<Root::Resource>(Root::Image::Func__New()), TAV::StrongPtr<Root::Resource>()}) {
    format->m_Resource = owner;
    EXPECT_FALSE(format->Func_CanImport(Root::RFNull::sType.lock()));
    EXPECT_EQ(format->Func_Import(Empty()), 0);
    EXPECT_EQ(format->GetFont(), nullptr);
  }
}

TEST_F(FontFormat, AFontResourceConvertsToItThroughItsCachedGetter) {
  TAV::ProcessResourceFormats();
  Root::SystemInfo::Set_Dpi(144);
  TAV::StrongPtr<Root::Font> font = Root::FontParameters{"DejaVu Sans", 12, 0.f, true, false}.Get_Font();
  TAV::StrongPtr<Root::ResourceFormat> format = font->Get_RFFont().lock();
  ASSERT_TRUE(format);
  ASSERT_TRUE(TAV::IsOfClass(*format, GUI::RFFont::sType));
  gui_font* made = static_cast<GUI::RFFont&>(*format).GetFont();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->get_size(), 18);
  EXPECT_EQ(made->get_flags(), 2u);
  EXPECT_GT(font->m_LineHeight, 0);
  Root::FontParameters::s_ManagedFonts.clear();
}

// Copies, clones and Overwrite share the toolkit font; it goes when the last
// holder lets go (the sanitizers see a second deletion or a leak).
TEST_F(FontFormat, CopiesShareTheToolkitFontWhichIsReleasedOnce) {
  Root::SystemInfo::Set_Dpi(96);
  TAV::StrongPtr<GUI::RFFont> format = FormatOf({"DejaVu Sans", 12, 0.f, false, false});
  ASSERT_EQ(format->Func_Import(Empty()), 1);
  gui_font* font = format->GetFont();
  TAV::StrongPtr<GUI::RFFont> clone = format->Func__Clone();
  TAV::StrongPtr<GUI::RFFont> overwritten = GUI::RFFont::Func__New();
  overwritten->Overwrite(format);
  EXPECT_EQ(clone->GetFont(), font);
  EXPECT_EQ(overwritten->GetFont(), font);
  EXPECT_TRUE(*clone == *format);
  {
    const GUI::RFFont copy(*format);
    EXPECT_EQ(copy.GetFont(), font);
  }
  format->Func_Terminate();
  EXPECT_EQ(format->GetFont(), nullptr);
  EXPECT_FALSE(*clone == *format);
  format.reset();
  clone.reset();
  EXPECT_EQ(overwritten->GetFont()->get_size(), 12);
  overwritten->Func_Terminate();
  overwritten->Func_Terminate();
  EXPECT_EQ(overwritten->GetFont(), nullptr);
}

}  // namespace
