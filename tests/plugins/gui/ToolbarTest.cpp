// GUI.Toolbar and GUI.ToolbarTool on the headless window system: the
// defaults and stored forms, the toolkit tools a live toolbar makes (once
// each, in the order of Tools), the states they carry, and the events a
// click on a tool raises, clicks injected through the layer.
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"
#include "platform/kit/Golden.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/window/Menubar.h"
#include "toolkit/Image.h"
#include "toolkit/Menu.h"
#include "model/system/SystemInfo.h"
#include "platform/ui/controls/Controls.h"
#include "plugins/gui/controls/Toolbar.h"
#include "toolkit/Tool.h"
#include "toolkit/Toolbar.h"

namespace tavtest {
// Named: the unity build batches this file with the menus' tests, whose
// file-scope names are the same.
namespace toolbar_test {

namespace ui = platform::ui;
using GUI::Toolbar;
using GUI::ToolbarTool;
using ToolPtr = TAV::StrongPtr<ToolbarTool>;
using BarPtr = TAV::StrongPtr<Toolbar>;
using ToolStyle = ToolbarTool::Enum_ToolbarToolStyle;

ToolPtr Tool(const String& text, int id = -1, ToolStyle style = ToolStyle::E_Button) {
  ToolPtr tool = ToolbarTool::Func__New();
  tool->m_Text = text;
  tool->m_ToolID = id;
  tool->m_Style = style;
  return tool;
}

TAV::Array<ToolPtr> List(std::initializer_list<ToolPtr> tools) {
  TAV::Array<ToolPtr> list;
  for (const ToolPtr& tool : tools) list.push_back(tool);
  return list;
}

class Toolbars : public GUIEvents {
 protected:
  void TearDown() override {
    Root::SystemInfo::Set_CancelEvent(false);
    GUIEvents::TearDown();
  }
  BarPtr LiveToolbar(const TAV::Array<ToolPtr>& tools) {
    return PlaceChild<Toolbar>([&](Toolbar& toolbar) { toolbar.m_Tools = tools; }, {0, 0, 200, 30});
  }
  void ClickRaisesClickedThenSelected(GUI::Control::Enum_ControlTheme theme);
  // The toolkit tools of the toolbar's widget, in order.
  static std::vector<gui_tool*> Pushed(const Toolbar& toolbar) { return toolbar.Bar()->get_tools(); }
  void ClickTool(const Toolbar& toolbar, const ToolbarTool& tool) {
    if (!tool.m_Tool->get_impl()->is_native()) {
      // A custom-drawn tool is a window of its own, placed at the idle step.
      for (int i = 0; i < 3; ++i) gui_application::instance()->do_events();
      MoveTo(*tool.m_Tool.get(), {3, 3});
      Button(ui::MouseButton::Left, true);
      Button(ui::MouseButton::Left, false);
      return;
    }
    ui::Rect rect{};
    ASSERT_TRUE(ui::GetToolbarButtonRect(toolbar.GetWidget()->get_handle(),
                                         reinterpret_cast<std::uintptr_t>(tool.m_Tool.get()), &rect));
    MoveTo(*toolbar.GetWidget(), {rect.left + 3, rect.top + 3});
    Button(ui::MouseButton::Left, true);
    Button(ui::MouseButton::Left, false);
  }
};

// New objects and stored forms that hold none of the members read the
// defaults; a tool without a toolbar answers the instance defaults.
TEST_F(Toolbars, NewToolbarsAndToolsHoldTheDefaultsAndStoreNone) {
  BarPtr toolbar = Toolbar::Func__New();
  EXPECT_EQ(toolbar->Func__Size_Tools(), 0);
  EXPECT_EQ(toolbar->m_IconTintColor, Root::Color(255, 255, 255, 255));
  EXPECT_EQ(toolbar->m_IconScale, 1.f);
  const String bar = StoredForm(toolbar);
  for (const char* name : {"Tools", "IconTintColor", "IconScale"}) EXPECT_EQ(bar.find(name), String::npos) << bar;

  ToolPtr tool = ToolbarTool::Func__New();
  const String form = StoredForm(tool);
  for (const char* name : {"Style", "Checked", "Text", "TooltipText", "Icon", "ToolID", "Enabled"})
    EXPECT_EQ(form.find(name), String::npos) << form;
  const TAV::StrongPtr<TAV::Abstract> kept = ReadForm(form);
  auto* read = dynamic_cast<ToolbarTool*>(kept.Ptr());
  ASSERT_TRUE(read);
  for (ToolbarTool* t : {tool.Ptr(), read}) {
    EXPECT_EQ(t->m_Style, ToolStyle::E_Button);
    EXPECT_EQ(t->m_ToolID, -1);
    EXPECT_TRUE(t->Get_Enabled());
    EXPECT_FALSE(t->Get_Checked());
    EXPECT_EQ(t->Get_Text(), "");
    EXPECT_EQ(t->Get_TooltipText(), "");
    EXPECT_FALSE(t->m_Icon.lock());
    EXPECT_FALSE(t->Get_OwnerResource());
    EXPECT_EQ(t->GetEngine(), nullptr);
    EXPECT_TRUE(t->IsFrozen());
  }
}

TEST_F(Toolbars, AToolReadUnderAToolbarsToolsHasThatToolbar) {
  BarPtr toolbar = Toolbar::Func__New();
  toolbar->Set_Tools(List({Tool("Cut", 3)}));
  const TAV::StrongPtr<TAV::Abstract> kept = ReadForm(StoredForm(toolbar));
  auto* read = dynamic_cast<Toolbar*>(kept.Ptr());
  ASSERT_TRUE(read);
  ASSERT_EQ(read->Func__Size_Tools(), 1);
  EXPECT_EQ(read->Func__GetAt_Tools(0)->m_Toolbar.lock().Ptr(), read);
  EXPECT_EQ(read->Func__GetAt_Tools(0)->m_Text, "Cut");
  EXPECT_EQ(read->Func__GetAt_Tools(0)->m_ToolID, 3);
}

// A live toolbar makes a toolkit tool of each tool's kind; a separator gets
// no tooltip; a checked Checkbox shows checked, a checked Button makes the
// toolkit say a button has no state.
TEST_F(Toolbars, PushedToolsTakeTheirKindAndState) {
  ToolPtr separator = Tool("", -1, ToolStyle::E_Separator);
  ToolPtr toggle = Tool("Bold", 1, ToolStyle::E_Checkbox);
  toggle->Set_Checked(true);
  ToolPtr radio = Tool("Left", 2, ToolStyle::E_RadioGroup);
  BarPtr toolbar = LiveToolbar(List({toggle, radio}));
  EXPECT_EQ(toggle->m_Tool->get_kind(), GUI_TOOL_TOGGLEBUTTON);
  EXPECT_EQ(radio->m_Tool->get_kind(), GUI_TOOL_RADIOBUTTON);
  EXPECT_TRUE(toggle->Get_Checked());
  EXPECT_TRUE(toggle->m_Tool->get_state());
  LogCapture log;
  toolbar->Func__Add_Tools(separator);
  EXPECT_EQ(separator->m_Tool->get_kind(), GUI_TOOL_SEPARATOR);
  EXPECT_EQ(log.Count(), 0u) << log.Messages().front();
  ToolPtr button = Tool("Go", 3);
  button->m_Checked = true;
  testing::internal::CaptureStderr();
  toolbar->Func__Add_Tools(button);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "Only GUI_TOOL_RADIOBUTTON and GUI_TOOL_TOGGLEBUTTON have a state property."),
            std::string::npos);
  EXPECT_EQ(Pushed(*toolbar), (std::vector<gui_tool*>{toggle->m_Tool.get(), radio->m_Tool.get(),
                                                     separator->m_Tool.get(), button->m_Tool.get()}));
  // Text reaches the button at once, Style at the next push.
  toggle->Set_Text("Heavy");
  EXPECT_EQ(toggle->m_Tool->get_text(), "Heavy");
  toggle->m_Style = ToolStyle::E_Button;
  EXPECT_EQ(toggle->m_Tool->get_kind(), GUI_TOOL_TOGGLEBUTTON);
  toolbar->Set_Tools(toolbar->m_Tools);
  EXPECT_EQ(toggle->m_Tool->get_kind(), GUI_TOOL_BUTTON);
}

// InsertAt changes Tools only; setting Tools rebuilds in the new order,
// each tool once; Clear takes every one out; a bad index changes nothing.
TEST_F(Toolbars, TheWidgetFollowsToolsWhenTheyAreSet) {
  ToolPtr a = Tool("A"), b = Tool("B"), c = Tool("C");
  BarPtr toolbar = LiveToolbar(List({a, b}));
  toolbar->Func__InsertAt_Tools(0, c);
  EXPECT_EQ(Pushed(*toolbar), (std::vector<gui_tool*>{a->m_Tool.get(), b->m_Tool.get()}));
  toolbar->Set_Tools(toolbar->m_Tools);
  toolbar->Set_Tools(toolbar->m_Tools);
  EXPECT_EQ(Pushed(*toolbar), (std::vector<gui_tool*>{c->m_Tool.get(), a->m_Tool.get(), b->m_Tool.get()}));
  LogCapture log;
  toolbar->Func__RemoveAt_Tools(7);
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_EQ(toolbar->Func__Size_Tools(), 3);
  EXPECT_EQ(Pushed(*toolbar).size(), 3u);
  toolbar->Func__Clear_Tools();
  EXPECT_EQ(toolbar->Func__Size_Tools(), 0);
  EXPECT_TRUE(Pushed(*toolbar).empty());
  GUI::Func_Tick();
}

// Setting the tools of a live toolbar again pushes every tool, in order,
// each button laid out beside the others, with the states the user left
// on the tools shown before; a null tool is passed over.
TEST_F(Toolbars, SettingToolsAgainPushesEveryToolWithTheStatesShown) {
  ToolPtr cut = Tool("Cut", 1), bold = Tool("Bold", 2, ToolStyle::E_Checkbox);
  ToolPtr left = Tool("Left", 3, ToolStyle::E_RadioGroup), line = Tool("", 4, ToolStyle::E_Separator);
  ToolPtr paste = Tool("Paste", 5);
  bold->m_Checked = true;
  paste->m_Enabled = false;
  BarPtr toolbar = PlaceChild<Toolbar>(
      [&](Toolbar& t) { t.m_Tools = List({cut, bold, ToolPtr(), left, line, paste}); }, {0, 0, 400, 30});
  // As clicks leave them, behind the tools' backs.
  bold->m_Tool->set_state(false);
  left->m_Tool->set_state(true);
  toolbar->Set_Tools(toolbar->m_Tools);
  const std::vector<ToolPtr> shown = {cut, bold, left, line, paste};
  std::vector<gui_tool*> made;
  for (const ToolPtr& tool : shown) made.push_back(tool->m_Tool.get());
  EXPECT_EQ(Pushed(*toolbar), made);
  EXPECT_FALSE(bold->Get_Checked());
  EXPECT_TRUE(left->Get_Checked());
  EXPECT_TRUE(cut->Get_Enabled());
  EXPECT_TRUE(bold->Get_Enabled());
  EXPECT_FALSE(paste->Get_Enabled());
  const ui::WindowHandle bar = toolbar->GetWidget()->get_handle();
  ASSERT_EQ(ui::GetToolbarButtonCount(bar), 5);
  ui::Rect before{};
  for (const ToolPtr& tool : shown) {
    ui::Rect rect{};
    ASSERT_TRUE(ui::GetToolbarButtonRect(bar, reinterpret_cast<std::uintptr_t>(tool->m_Tool.get()), &rect));
    EXPECT_FALSE(rect.IsEmpty()) << tool->m_ToolID;
    EXPECT_GE(rect.left, before.right) << tool->m_ToolID;
    before = rect;
  }
  GUI::Func_Tick();
}

// Adding to a live toolbar makes the tool's button at once and leaves its
// Toolbar as it was; an empty tool is stored without one. A style set on a
// shown tool shows when the tools are set again.
TEST_F(Toolbars, AnAddedToolShowsAtOnceUnlinkedAndAStyleWhenRebuilt) {
  ToolPtr a = Tool("A");
  BarPtr toolbar = LiveToolbar(List({a}));
  ToolPtr added = Tool("Added");
  toolbar->Func__Add_Tools(added);
  toolbar->Func__Add_Tools(ToolPtr());
  EXPECT_EQ(toolbar->Func__Size_Tools(), 3);
  EXPECT_EQ(Pushed(*toolbar), (std::vector<gui_tool*>{a->m_Tool.get(), added->m_Tool.get()}));
  EXPECT_FALSE(added->m_Toolbar.lock());
  EXPECT_EQ(a->m_Toolbar.lock(), toolbar);
  added->m_Style = ToolStyle::E_Checkbox;
  EXPECT_EQ(added->m_Tool->get_kind(), GUI_TOOL_BUTTON);
  toolbar->Set_Tools(toolbar->m_Tools);
  EXPECT_EQ(added->m_Tool->get_kind(), GUI_TOOL_TOGGLEBUTTON);
  EXPECT_EQ(added->m_Toolbar.lock(), toolbar);
  GUI::Func_Tick();
}

// A click on a tool without Clicked logs one "Selected: " line (the owner
// named "???" when there is none) and raises Selected with "ID", "Text",
// "Data"; with Clicked, Clicked runs first. The same on the custom-drawn
// toolbar.
TEST_F(Toolbars, AClickRaisesClickedThenSelected) {
  for (const auto theme : {GUI::Control::Enum_ControlTheme::E_System, GUI::Control::Enum_ControlTheme::E_Custom}) {
    SCOPED_TRACE(static_cast<int>(theme));
    ClickRaisesClickedThenSelected(theme);
  }
}

void Toolbars::ClickRaisesClickedThenSelected(GUI::Control::Enum_ControlTheme theme) {
  Runs().clear();
  ToolPtr plain = Tool("Plain", 4), scripted = Tool("Scripted", 5);
  plain->m_Data = ToolbarTool::Func__New();
  scripted->evt_Clicked = Internal();
  BarPtr toolbar = LiveToolbar(List({plain, scripted}));
  toolbar->Set_Theme(theme);
  toolbar->m_Name = "Bar";
  toolbar->evt_Selected = Internal();
  LogCapture log;
  ClickTool(*toolbar, *plain);
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].object, toolbar.Ptr());
  EXPECT_EQ(Runs()[0].arguments.at(0).Get_Int(), 4);
  EXPECT_EQ(Runs()[0].arguments.at(1).Get_String(), "Plain");
  EXPECT_EQ(Runs()[0].arguments.at(2).Get_Pointer(), plain->m_Data);
  EXPECT_TRUE(log.Has(1, "Selected: ???.Bar {Plain4}")) << testing::PrintToString(log.Messages());
  Runs().clear();
  ClickTool(*toolbar, *scripted);
  ASSERT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Runs()[0].object, scripted.Ptr());
  EXPECT_EQ(Runs()[1].object, toolbar.Ptr());
  EXPECT_EQ(Runs()[1].arguments.at(0).Get_Int(), 5);
  toolbar->Func_Destroy();
  GUI::Func_Tick();
}

// A Clicked handler that replaces the tools during its own click: the
// clicked toolkit tool leaves at once and goes with the next tick. The same
// on the custom-drawn toolbar, whose click reaches the toolbar from within
// the delivery to the clicked tool itself.
TEST_F(Toolbars, AClickedHandlerMayReplaceTheTools) {
  for (const auto theme : {GUI::Control::Enum_ControlTheme::E_System, GUI::Control::Enum_ControlTheme::E_Custom}) {
    SCOPED_TRACE(static_cast<int>(theme));
    Runs().clear();
    ToolPtr tool = Tool("Swap", 1);
    tool->evt_Clicked = Internal();
    BarPtr toolbar = LiveToolbar(List({tool}));
    toolbar->Set_Theme(theme);
    toolbar->evt_Selected = Internal();
    ToolPtr fresh = Tool("Fresh", 2);
    Step() = [&] {
      if (Runs().size() == 1) {
        toolbar->Set_Tools(List({fresh}));
        tool = {};
      }
    };
    ClickTool(*toolbar, *toolbar->Func__GetAt_Tools(0));
    Step() = nullptr;
    EXPECT_EQ(Runs().size(), 2u);
    EXPECT_EQ(Pushed(*toolbar), std::vector<gui_tool*>{fresh->m_Tool.get()});
    GUI::Func_Tick();
    toolbar->Func_Destroy();
    GUI::Func_Tick();
  }
}

// Clones: a toolbar's holds clones of its tools; a tool's has no toolkit
// tool and shares the Clicked script; Overwrite leaves each its own.
TEST_F(Toolbars, ClonesAndCopiesNeverShareAToolkitTool) {
  ToolPtr a = Tool("A", 1), b = Tool("B", 2);
  a->evt_Clicked = Internal();
  BarPtr toolbar = LiveToolbar(List({a, b}));
  BarPtr clone = toolbar->Func__Clone();
  ASSERT_EQ(clone->Func__Size_Tools(), 2);
  for (int i = 0; i < 2; ++i) {
    const ToolPtr copy = clone->Func__GetAt_Tools(i), source = toolbar->Func__GetAt_Tools(i);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->m_Text, source->m_Text);
    EXPECT_EQ(copy->m_ToolID, source->m_ToolID);
    EXPECT_FALSE(copy->m_Tool);
  }
  ToolPtr toolClone = a->Func__Clone();
  EXPECT_FALSE(toolClone->m_Tool);
  EXPECT_EQ(toolClone->evt_Clicked, a->evt_Clicked);
  EXPECT_FALSE(*toolClone == *a);
  gui_tool* const own = b->m_Tool.get();
  b->Overwrite(a);
  EXPECT_EQ(b->m_Tool.get(), own);
  toolClone->Overwrite(a);
  EXPECT_FALSE(toolClone->m_Tool);
}


GUI::RFImage& FormatOf(const TAV::StrongPtr<Root::Image>& image) {
  return static_cast<GUI::RFImage&>(*image->Func_FindFormat(GUI::RFImage::sType.lock()));
}

// The toolkit raster of a prepared icon.
gui_image* RasterOf(const TAV::StrongPtr<Root::Image>& image) {
  const TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Of(image);
  return format ? format->GetImage() : nullptr;
}

// The first pixel of a raster of format 3 or 4 as red, green, blue, alpha.
Root::Color FirstPixel(const gui_image* raster) {
  const std::uint8_t* p = raster->get_data();
  return raster->get_format() == 4 ? Root::Color(p[2], p[1], p[0], p[3]) : Root::Color(p[0], p[1], p[2], p[3]);
}

class Icons : public FakeFrameOver<Toolbars> {
 protected:
  void SetUp() override {
    FakeFrameOver::SetUp();
    StartFrames();
  }
  void TearDown() override {
    Root::SystemInfo::Set_Dpi(96);
    FakeFrameOver::TearDown();
  }
  // A white 4 x 4 image, still loading when `loading`.
  static TAV::StrongPtr<Root::Image> White(bool loading) {
    TAV::StrongPtr<Root::Image> image = GUI::Func_CreateImage(4, 4, Root::Color(255, 255, 255, 255), true);
    if (loading) FormatOf(image).m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
    return image;
  }
  static void Loaded(const TAV::StrongPtr<Root::Image>& image) {
    FormatOf(image).m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  }
};

// With IconScale 2 at 144 DPI a tool's and a menu's icons are prepared at
// three times their size, tinted by IconTintColor; a loaded icon set on a
// pushed tool shows before the setter returns.
TEST_F(Icons, IconsAreTintedAndScaledForTheDisplay) {
  Root::SystemInfo::Set_Dpi(144);
  const TAV::StrongPtr<Root::Image> image = White(false);
  ToolPtr tool = Tool("Paint", 1);
  tool->m_Icon = image;
  BarPtr toolbar = PlaceChild<Toolbar>(
      [&](Toolbar& t) {
        t.m_Tools = List({tool});
        t.m_IconScale = 2.f;
        t.m_IconTintColor = Root::Color(255, 0, 0, 255);
      },
      {0, 0, 200, 30});
  ASSERT_TRUE(tool->m_ShownIcon.get());
  gui_image* raster = RasterOf(tool->m_ShownIcon.get());
  ASSERT_TRUE(raster);
  EXPECT_EQ(raster->get_size(), gui_size(12, 12));
  EXPECT_EQ(FirstPixel(raster), Root::Color(255, 0, 0, 255));
  EXPECT_EQ(tool->m_Tool->get_icon(), raster);
  tool->Set_Icon(White(false));
  EXPECT_NE(tool->m_Tool->get_icon(), nullptr);
  EXPECT_NE(tool->m_Tool->get_icon(), raster);

  TAV::StrongPtr<GUI::Menu> entry = GUI::Menu::Func__New();
  entry->m_Text = "Paint";
  entry->m_Icon = image;
  TAV::StrongPtr<GUI::Menubar> bar = PlaceChild<GUI::Menubar>(
      [&](GUI::Menubar& b) {
        b.Func__Add_Menus(entry);
        b.m_IconScale = 2.f;
        b.m_IconTintColor = Root::Color(255, 0, 0, 255);
      },
      {0, 40, 200, 20});
  ASSERT_TRUE(entry->m_Item);
  gui_image* item = RasterOf(entry->m_ShownIcon.get());
  ASSERT_TRUE(item);
  EXPECT_EQ(item->get_size(), gui_size(12, 12));
  EXPECT_EQ(FirstPixel(item), Root::Color(255, 0, 0, 255));
  EXPECT_EQ(entry->m_Item->get_icon(), item);
}

// An icon still loading reaches the toolkit tool and the menu item in the
// frame in which loading ends; one whose tool or item was rebuilt meanwhile
// leaves the old one (deleted by then) alone.
TEST_F(Icons, ALateIconReachesOnlyTheToolkitObjectItWasMadeFor) {
  const TAV::StrongPtr<Root::Image> image = White(true);
  ToolPtr tool = Tool("Late", 1);
  tool->m_Icon = image;
  BarPtr toolbar = LiveToolbar(List({tool}));
  TAV::StrongPtr<GUI::Menu> entry = GUI::Menu::Func__New();
  entry->m_Text = "Late";
  entry->m_Icon = image;
  TAV::StrongPtr<GUI::Menubar> bar =
      PlaceChild<GUI::Menubar>([&](GUI::Menubar& b) { b.Func__Add_Menus(entry); }, {0, 40, 200, 20});
  EXPECT_EQ(tool->m_Tool->get_icon(), nullptr);
  EXPECT_EQ(entry->m_Item->get_icon(), nullptr);
  RunFrame(0.1);
  EXPECT_EQ(tool->m_Tool->get_icon(), nullptr);
  // Rebuilt while loading: the first toolkit tool and item are deleted.
  toolbar->Set_Tools(toolbar->m_Tools);
  bar->Set_Menus(bar->m_Menus);
  GUI::Func_Tick();
  Loaded(image);
  RunFrame(0.1);
  ASSERT_NE(tool->m_Tool->get_icon(), nullptr);
  EXPECT_EQ(tool->m_Tool->get_icon(), RasterOf(tool->m_ShownIcon.get()));
  ASSERT_NE(entry->m_Item->get_icon(), nullptr);
  EXPECT_EQ(entry->m_Item->get_icon(), RasterOf(entry->m_ShownIcon.get()));
}

// A tool without a toolbar prepares its icon in opaque white at 1.0; a
// frozen pop-up menu bar gets a placeholder sizer, an unfrozen one nothing.
TEST_F(Icons, WithoutAToolbarAToolsIconTakesTheDefaultsAndAFrozenPopupBarASizer) {
  ToolPtr loose = Tool("Loose");
  const TAV::StrongPtr<Root::Image> image = White(false);
  loose->Set_Icon(image);
  gui_image* raster = RasterOf(loose->PreparedIcon());
  ASSERT_TRUE(raster);
  EXPECT_EQ(raster->get_size(), gui_size(4, 4));
  EXPECT_EQ(FirstPixel(raster), Root::Color(255, 255, 255, 255));
  TAV::StrongPtr<GUI::Menubar> popup = GUI::Menubar::Func__New();
  popup->m_Popup = true;
  popup->Func_Create();
  EXPECT_FALSE(popup->GetWidget());
  popup->m_Frozen = true;
  popup->Func_Create();
  ASSERT_TRUE(popup->GetWidget());
  EXPECT_EQ(popup->GetWidget()->get_type_id(), gui_type::sizer);
  popup->Func_Destroy();
}

// A native and a custom-drawn toolbar of a push, a toggle (checked) and a
// radio tool with a tinted icon each, at 96 and 144 DPI: the tools are of
// the bar's implementation (a native tool on the custom-drawn row showed
// nothing).
TEST_F(Icons, NativeAndCustomDrawnToolbarsShowTheirTintedIcons) {
  const struct {
    const char* golden;
    GUI::Control::Enum_ControlTheme theme;
    int dpi;
  } cases[] = {{"toolbar_native_96", GUI::Control::Enum_ControlTheme::E_System, 96},
               {"toolbar_native_144", GUI::Control::Enum_ControlTheme::E_System, 144},
               {"toolbar_custom_96", GUI::Control::Enum_ControlTheme::E_Custom, 96},
               {"toolbar_custom_144", GUI::Control::Enum_ControlTheme::E_Custom, 144}};
  for (const auto& c : cases) {
    Root::SystemInfo::Set_Dpi(c.dpi);
    const TAV::StrongPtr<Root::Image> image = GUI::Func_CreateImage(16, 16, Root::Color(255, 255, 255, 255), true);
    ToolPtr cut = Tool("Cut", 1), bold = Tool("Bold", 2, ToolStyle::E_Checkbox), left = Tool("Left", 3, ToolStyle::E_RadioGroup);
    bold->m_Checked = true;
    for (const ToolPtr& tool : {cut, bold, left}) tool->m_Icon = image;
    BarPtr toolbar = PlaceChild<Toolbar>(
        [&](Toolbar& t) {
          t.m_Tools = List({cut, bold, left});
          t.m_IconTintColor = Root::Color(200, 30, 30, 255);
          t.Set_Theme(c.theme);
        },
        {0, 0, 240, 32});
    for (const ToolPtr& tool : {cut, bold, left})
      EXPECT_EQ(tool->m_Tool->get_impl()->is_native(), c.theme != GUI::Control::Enum_ControlTheme::E_Custom);
    // The custom-drawn row lays its tools out in the idle step.
    for (int i = 0; i < 3; ++i) gui_application::instance()->do_events();
    EXPECT_TRUE(MatchesGolden(c.golden, Shown(*toolbar->GetWidget()))) << c.golden;
    toolbar->Func_Destroy();
  }
}

}  // namespace toolbar_test
}  // namespace tavtest
