// Created controls in a shown toolkit window on the headless window system,
// against golden images (golden/): labels native and custom-drawn in DejaVu
// Sans 12 at 96 and 144 DPI, with a transparent and an opaque background;
// containers laying labels out; a picture of an SVG at 96 and 144 DPI.
#include <gtest/gtest.h>

#include <map>
#include <vector>
#include <string>

#include "GUIAPIFixture.h"
#include "engine/start/StartUp.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Queue.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/controls/Picture.h"
#include "toolkit/Application.h"
#include "toolkit/Font.h"
#include "toolkit/Window.h"
#include "model/project/Project.h"
#include "plugins/gui/window/Window.h"
#include "plugins/root/config/Config.h"

namespace {

using GUI::Control;
using GUI::Label;
using Theme = Control::Enum_ControlTheme;
namespace ui = platform::ui;

// A control whose widget is a toolkit top-level window of a fixed client
// size; its one child fills it.
class Frame : public TAV::ApiObject<Frame, Control> {
 public:
  void Func_Create() override {
    m_Widget.reset(new gui_window("", 40, 40, mClient.x, mClient.y, GUI_WINDOW_CAPTION, nullptr));
    Control::Func_Create();
  }
  gui_size mClient{120, 40};
};

class ControlPictures : public tavtest::GUIWidgets {
 protected:

  // The frame shown with the control in it, once every message is handled.
  static ui::Surface Shown(Frame& frame, const TAV::StrongPtr<Control>& control) {
    frame.Func_Create();
    frame.Func__Add_Children(control);
    static_cast<gui_window*>(frame.GetWidget())->show(true, nullptr);
    ui::QueuedMessage message;
    for (int i = 0; i < 1000 && ui::PeekMessage(message); ++i) {
      ui::TranslateMessage(message);
      ui::DispatchMessage(message);
    }
    return ui::TopLevelPicture(frame.GetWidget()->get_handle());
  }
};

TEST_F(ControlPictures, ALabelNativeOrCustomDrawnAtTwoDpisAndWithItsBackground) {
  const Root::Color kNone(0, 0, 0, 0);
  const struct {
    const char* golden;
    int dpi;
    Theme theme;
    Root::Color background;
    std::int32_t pixels;
  } cases[] = {
      {"label_native_96", 96, Theme::E_System, kNone, 12},
      {"label_custom_96", 96, Theme::E_Custom, kNone, 12},
      {"label_native_144", 144, Theme::E_System, kNone, 18},
      {"label_custom_144", 144, Theme::E_Custom, kNone, 18},
      // Alpha 0: the widget's own background, as with none set.
      {"label_background_clear", 96, Theme::E_System, {255, 0, 0, 0}, 12},
      {"label_background_opaque", 96, Theme::E_System, {255, 220, 0, 255}, 12},
  };
  std::map<std::string, ui::Surface> pictures;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    Root::SystemInfo::Set_Dpi(c.dpi);
    // The font's toolkit form is made for the DPI of its first use.
    Root::FontParameters::s_ManagedFonts.clear();
    TAV::StrongPtr<Frame> frame = Frame::Func__New();
    TAV::StrongPtr<Label> label = Label::Func__New();
    label->Set_Text("Label Ag");
    label->Set_Theme(c.theme);
    label->Set_Font({"DejaVu Sans", 12, 0.f, false, false});
    label->Set_BackgroundColor(c.background);
    const ui::Surface picture = Shown(*frame, label);
    ASSERT_NE(label->GetWidget()->get_font(), nullptr);
    EXPECT_EQ(label->GetWidget()->get_font()->get_size(), c.pixels);
    EXPECT_TRUE(tavtest::MatchesGolden(c.golden, picture));
    pictures[c.golden] = picture;
    frame->Func_Destroy();
    GUI::Func_Tick();
  }
  // A transparent background draws as none does.
  EXPECT_EQ(pictures["label_background_clear"].pixels, pictures["label_native_96"].pixels);
  EXPECT_NE(pictures["label_background_opaque"].pixels, pictures["label_native_96"].pixels);
}

TEST_F(ControlPictures, AVerticalContainerOfThreeLabelsAndAGridOfFour) {
  Root::SystemInfo::Set_Dpi(96);
  using Style = GUI::Container::Enum_Style;
  const struct {
    const char* golden;
    Style style;
    std::vector<const char*> texts;
  } cases[] = {
      {"container_vertical", Style::E_Vertical, {"One", "Two", "Three"}},
      {"container_grid", Style::E_Grid, {"One", "Two", "Three", "Four"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    TAV::StrongPtr<Frame> frame = Frame::Func__New();
    frame->mClient = {160, 80};
    TAV::StrongPtr<GUI::Container> container = GUI::Container::Func__New();
    container->m_ContainerStyle = c.style;
    container->m_ColumnCount = 2;
    for (const char* text : c.texts) {
      TAV::StrongPtr<Label> label = Label::Func__New();
      label->Set_Text(text);
      label->Set_Font({"DejaVu Sans", 12, 0.f, false, false});
      container->Func__Add_Children(label);
    }
    EXPECT_TRUE(tavtest::MatchesGolden(c.golden, Shown(*frame, container)));
    frame->Func_Destroy();
    GUI::Func_Tick();
  }
}

TEST_F(ControlPictures, APictureOfAnSvgAtTwoDpis) {
  // 50 x 25: a blue field, a yellow disc and a red triangle.
  const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="25">)"
      R"(<rect width="50" height="25" fill="#3060c0"/><circle cx="12.5" cy="12.5" r="10" fill="#f0c000"/>)"
      R"(<path d="M28 20 L38 5 L48 20 Z" fill="#c03030"/></svg>)";
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    Root::SystemInfo::Set_Dpi(dpi);
    TAV::StrongPtr<Root::Image> image = tavtest::ImportedImage(svg);
    TAV::StrongPtr<Frame> frame = Frame::Func__New();
    frame->mClient = {170, 90};
    // A fixed container places the picture at its own position and size.
    TAV::StrongPtr<GUI::Container> container = GUI::Container::Func__New();
    TAV::StrongPtr<GUI::Picture> picture = GUI::Picture::Func__New();
    picture->Set_Position({5.f, 5.f});
    picture->Set_Size({100.f, 50.f});
    picture->Set_Image(image);
    container->Func__Add_Children(picture);
    EXPECT_TRUE(tavtest::MatchesGolden(dpi == 96 ? "picture_svg_96" : "picture_svg_144", Shown(*frame, container)));
    frame->Func_Destroy();
    GUI::Func_Tick();
  }
}

// The label branding: the window's content (a label) above the grey footer
// naming the product, in the frame the window makes.
TEST_F(ControlPictures, AWindowWithTheBrandingFooter) {
  Root::SystemInfo::Set_Dpi(96);
  TAV::StrongPtr<Root::Project> project = Root::Project::Func__New();
  Root::ProjectPlugin entry;
  TAV::StrongPtr<Root::RootConfig> branding = Root::RootConfig::Func__New();
  branding->m_BrandingType = static_cast<int32_t>(Root::Enum_BrandingType::E_WindowLabels);
  entry.Set_Config(branding);
  project->m_Plugins.push_back(entry);
  Root::SystemInfo::Set_AppProject(project);
  TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
  window->m_Caption = "Labels";
  window->m_Position = {40, 40};
  window->m_Size = {160, 80};
  TAV::StrongPtr<Label> label = Label::Func__New();
  label->Set_Text("Content");
  label->Set_Font({"DejaVu Sans", 12, 0.f, false, false});
  window->Func__Add_Children(label);
  window->Func_Show(nullptr, false);
  ui::QueuedMessage message;
  for (int i = 0; i < 1000 && ui::PeekMessage(message); ++i) {
    ui::TranslateMessage(message);
    ui::DispatchMessage(message);
  }
  EXPECT_TRUE(tavtest::MatchesGolden("window_labels", ui::TopLevelPicture(window->GetWidget()->get_handle())));
  window->Func_Destroy();
  GUI::Func_Tick();
}

}  // namespace
