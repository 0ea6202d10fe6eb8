// GUI.Toolbar and GUI.ToolbarTool on the headless window system: the
// defaults and stored forms, the toolkit tools a live toolbar makes (once
// each, in the order of Tools), the states they carry, and the events a
// click on a tool raises, clicks injected through the layer.
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "kit/LogCapture.h"
#include "model/system/SystemInfo.h"
#include "platform/ui/controls/Controls.h"
#include "plugins/gui/controls/Toolbar.h"
#include "toolkit/Tool.h"
#include "toolkit/Toolbar.h"

namespace tavtest {
namespace {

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
  // The toolkit tools of the toolbar's widget, in order.
  static std::vector<gui_tool*> Shown(const Toolbar& toolbar) { return toolbar.Bar()->get_tools(); }
  void ClickTool(const Toolbar& toolbar, const ToolbarTool& tool) {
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
  EXPECT_EQ(Shown(*toolbar), (std::vector<gui_tool*>{toggle->m_Tool.get(), radio->m_Tool.get(),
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
  EXPECT_EQ(Shown(*toolbar), (std::vector<gui_tool*>{a->m_Tool.get(), b->m_Tool.get()}));
  toolbar->Set_Tools(toolbar->m_Tools);
  toolbar->Set_Tools(toolbar->m_Tools);
  EXPECT_EQ(Shown(*toolbar), (std::vector<gui_tool*>{c->m_Tool.get(), a->m_Tool.get(), b->m_Tool.get()}));
  LogCapture log;
  toolbar->Func__RemoveAt_Tools(7);
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_EQ(toolbar->Func__Size_Tools(), 3);
  EXPECT_EQ(Shown(*toolbar).size(), 3u);
  toolbar->Func__Clear_Tools();
  EXPECT_EQ(toolbar->Func__Size_Tools(), 0);
  EXPECT_TRUE(Shown(*toolbar).empty());
  GUI::Func_Tick();
}

// A click on a tool without Clicked logs one "Selected: " line (the owner
// named "???" when there is none) and raises Selected with "ID", "Text",
// "Data"; with Clicked, Clicked runs first.
TEST_F(Toolbars, AClickRaisesClickedThenSelected) {
  ToolPtr plain = Tool("Plain", 4), scripted = Tool("Scripted", 5);
  plain->m_Data = ToolbarTool::Func__New();
  scripted->evt_Clicked = Internal();
  BarPtr toolbar = LiveToolbar(List({plain, scripted}));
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
}

// A Clicked handler that replaces the tools during its own click: the
// clicked toolkit tool leaves at once and goes with the next tick.
TEST_F(Toolbars, AClickedHandlerMayReplaceTheTools) {
  ToolPtr tool = Tool("Swap", 1);
  tool->evt_Clicked = Internal();
  BarPtr toolbar = LiveToolbar(List({tool}));
  toolbar->evt_Selected = Internal();
  ToolPtr fresh = Tool("Fresh", 2);
  Step() = [&] {
    if (Runs().size() == 1) {
      toolbar->Set_Tools(List({fresh}));
      tool = {};
    }
  };
  ClickTool(*toolbar, *toolbar->Func__GetAt_Tools(0));
  EXPECT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Shown(*toolbar), std::vector<gui_tool*>{fresh->m_Tool.get()});
  GUI::Func_Tick();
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

}  // namespace
}  // namespace tavtest
