// The GUI namespace's utilities on the registry of the runtime's description
// files: text measured in a font resource's toolkit font at the display's
// DPI, the font families, the default stylesheet of the application
// project's configuration and the hook through which object resources wait
// for it, and the colour-layout self-test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIAPIFixture.h"
#include "kit/LogCapture.h"
#include "model/image/Image.h"
#include "model/project/Project.h"
#include "model/resource/ObjectResource.h"
#include "model/stylesheet/Stylesheet.h"
#include "platform/gdi/Text.h"
#include "plugins/gui/font/RFFont.h"
#include "plugins/gui/namespace/Namespace.h"
#include "plugins/root/resource/InternalFormat.h"
#include "toolkit/Application.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;

class GUIUtilities : public GUIAPI {
 protected:
  void TearDown() override {
    Root::SystemInfo::Set_AppProject(nullptr);
    GUI::g_EditorStylesheet.reset();
    GUIAPI::TearDown();
  }

  // A font resource whose toolkit font is made and cached: family and size.
  StrongPtr<Root::Font> Font(int size) {
    StrongPtr<Root::Font> font = Root::Font::Func__New();
    font->m_Parameters = Root::FontParameters{"DejaVu Sans", size, 0.f, false, false};
    StrongPtr<GUI::RFFont> format = GUI::RFFont::Func__New();
    format->m_Resource = font;
    EXPECT_EQ(format->Func_Import(Root::RFNull::Func__New()), 1);
    format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
    font->Func__Add_Formats(format);
    font->Set_RFFont(format);
    return font;
  }

  // The application project with its GUI configuration.
  StrongPtr<GUI::Config> Project() {
    StrongPtr<Root::Project> project = Root::Project::Func__New();
    Root::ProjectPlugin entry;
    entry.Set_Config(GUI::Config::Func__New());
    project->m_Plugins.push_back(entry);
    Root::SystemInfo::Set_AppProject(project);
    return TAV::StaticCast<GUI::Config>(project->Func_GetPluginConfig(GUI::Config::sType.lock()));
  }
};

// The pixel size at 96 DPI, two thirds of it at 144 DPI; an empty font is
// the toolkit's default font; a width adds lines; a script's negative width
// measures without wrapping.
TEST_F(GUIUtilities, TextIsMeasuredInTheFontAtTheDisplaysDpi) {
  const StrongPtr<Root::Font> font = Font(30);
  gui_font* native = static_cast<GUI::RFFont*>(font->Get_RFFont().lock().Ptr())->GetFont();
  ASSERT_NE(native, nullptr);
  gui_application* application = gui_application::instance();
  const std::string text = "Hello there, wide world";
  const gui_size pixels = application->measure_text(native, text, 0);
  const gui_size plain = application->measure_text(nullptr, text, 0);
  ASSERT_NE(pixels, plain);
  const gui_size wrapped = application->measure_text(native, text, 120);
  ASSERT_GT(wrapped.get_height(), pixels.get_height());
  const struct {
    int dpi;
    StrongPtr<Root::Font> font;
    int32_t wrap;
    gui_size size;
  } cases[] = {
      {96, font, 0, pixels},         {144, font, 0, pixels},  {96, nullptr, 0, plain},
      {96, font, 120, wrapped},      {96, font, -1, pixels},  {96, font, -120, pixels},
      {96, font, INT32_MIN, pixels},
  };
  for (const auto& c : cases) {
    Root::SystemInfo::Set_Dpi(c.dpi);
    const Root::Vector2 size = GUI::Func_GetTextDimensions(text, c.font, c.wrap);
    const float scale = 96.f / static_cast<float>(c.dpi);
    EXPECT_FLOAT_EQ(size.m_X, static_cast<float>(c.size.get_width()) * scale) << c.dpi << " " << c.wrap;
    EXPECT_FLOAT_EQ(size.m_Y, static_cast<float>(c.size.get_height()) * scale) << c.dpi << " " << c.wrap;
  }
}

TEST_F(GUIUtilities, TheFontFamiliesAreThePlatformsOnEveryRead) {
  const TAV::Array<String> first = GUI::Get_FontFamilies();
  std::vector<std::string> read(first.begin(), first.end());
  EXPECT_EQ(read, platform::gdi::FontFamilies());
  EXPECT_FALSE(read.empty());
  EXPECT_EQ(GUI::Get_FontFamilies(), first);
  EXPECT_EQ(GUI::Func__Size_FontFamilies(), first.size());
  EXPECT_EQ(GUI::Func__GetAt_FontFamilies(0), first[0]);
}

TEST_F(GUIUtilities, TheDefaultStylesheetFollowsTheConfigurationAtOnce) {
  const StrongPtr<GUI::Config> config = Project();
  ASSERT_TRUE(config);
  EXPECT_FALSE(GUI::Get_DefaultStylesheet());
  StrongPtr<Root::Stylesheet> stylesheet = Root::Stylesheet::Func__New();
  config->m_GlobalStylesheet = stylesheet;
  EXPECT_EQ(GUI::Get_DefaultStylesheet(), stylesheet);
  StrongPtr<Root::Stylesheet> other = Root::Stylesheet::Func__New();
  config->m_GlobalStylesheet = other;
  EXPECT_EQ(GUI::Get_DefaultStylesheet(), other);
  other.reset();
  EXPECT_FALSE(GUI::Get_DefaultStylesheet());
}

using GUIUtilitiesDeathTest = GUIUtilities;
TEST_F(GUIUtilitiesDeathTest, TheDefaultStylesheetWithoutAnApplicationProjectIsAFatalStop) {
  EXPECT_DEATH(GUI::Get_DefaultStylesheet(), "\\[Fatal\\] Failed assertion: Root::SystemInfo::Get_AppProject\\(\\)");
}

// Installed when the plug-in initialises: an object resource of the
// application project waits for the configured global stylesheet, one of
// the editor for the editor stylesheet.
TEST_F(GUIUtilities, ObjectResourcesWaitForTheGUIsStylesheets) {
  GUI::Func_PluginInit();
  const StrongPtr<GUI::Config> config = Project();
  StrongPtr<Root::Stylesheet> stylesheet = Root::Stylesheet::Func__New();
  StrongPtr<Root::ResourceFormat> pending = Root::RFNull::Func__New();
  pending->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  stylesheet->Func__Add_Formats(pending);
  StrongPtr<Root::ObjectResource> level = Root::ObjectResource::Func__New();
  EXPECT_TRUE(level->Func_Finished());
  config->m_GlobalStylesheet = stylesheet;
  EXPECT_EQ(Root::GUIBaseStylesheet(true), TAV::StrongPtr<Root::Resource>(stylesheet));
  EXPECT_FALSE(level->Func_Finished());
  pending->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  EXPECT_TRUE(level->Func_Finished());
  GUI::g_EditorStylesheet = stylesheet;
  EXPECT_EQ(Root::GUIBaseStylesheet(false), TAV::StrongPtr<Root::Resource>(stylesheet));
}

TEST_F(GUIUtilities, TheColourTestPassesSilently) {
  LogCapture log;
  GUI::Func_TestColor();
  EXPECT_EQ(log.Count(), 0u);
}

}  // namespace
}  // namespace tavtest
