// A GUI toolbar in a shown toolkit window on a real display: an XTest click
// on its first tool runs the tool's Clicked handler, then the toolbar's
// Selected with the tool's "ID" and "Text".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ToolkitX11Fixture.h"
#include "base/Variant.h"
#include "model/script/Script.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "plugins/gui/controls/Toolbar.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "toolkit/Tool.h"
#include "toolkit/Toolbar.h"
#include "toolkit/Window.h"

namespace tavtest {
namespace {

// Both scripts under test share one native handler, Record, which appends the raising object and
// its arguments to gRuns. The test then reads the order of events from the index and their source
// from the pointer. The fixture empties the list around each test, since it is global. The click
// goes through the display, so the test pumps until two runs have arrived before it checks them.
struct Run {
  // A plain address, used only for comparison while the test still holds the tool and the toolbar;
  // it keeps nothing alive.
  TAV::Abstract* object;
  TAV::Array<Root::Variant> arguments;
};
std::vector<Run> gRuns;

void Record(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract>,
            const TAV::Array<Root::Variant>& arguments) {
  gRuns.push_back({object.Ptr(), arguments});
}

TAV::StrongPtr<Root::Script> Recording() {
  TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->Setup(Root::Enum_ScriptLanguage::E_Internal, &Record, "");
  return script;
}

class GUIToolbarX11 : public ToolkitX11Fixture {
 protected:
  void SetUp() override {
    gRuns.clear();
    ToolkitX11Fixture::SetUp();
  }
  void TearDown() override {
    gRuns.clear();
    GUI::Func_Tick();
    ToolkitX11Fixture::TearDown();
  }
};

TEST_F(GUIToolbarX11, AnXTestClickOnTheFirstToolRunsClickedThenSelected) {
  auto window = std::make_unique<gui_window>("gui toolbar click", 120, 90, 240, 120, 0, nullptr);
  TAV::StrongPtr<GUI::Toolbar> toolbar = GUI::Toolbar::Func__New();
  TAV::StrongPtr<GUI::ToolbarTool> first = GUI::ToolbarTool::Func__New();
  first->m_Text = "First";
  first->m_ToolID = 11;
  first->evt_Clicked = Recording();
  TAV::StrongPtr<GUI::ToolbarTool> second = GUI::ToolbarTool::Func__New();
  second->m_Text = "Second";
  toolbar->Func__Add_Tools(first);
  toolbar->Func__Add_Tools(second);
  toolbar->evt_Selected = Recording();
  toolbar->Func_Create();
  gui_widget* widget = toolbar->GetWidget();
  window->add_child(widget, 0, 0, false);
  widget->move({10, 10});
  widget->set_inner_size({200, 40});
  window->show(true, nullptr);
  ASSERT_NE(MappedXWindow("gui toolbar click"), 0u);
  platform::ui::Rect rect{};
  // The button is looked up by the address of the tool's m_Tool, not by its index or its ToolID of
  // 11.
  ASSERT_TRUE(platform::ui::GetToolbarButtonRect(widget->get_handle(),
                                                 reinterpret_cast<std::uintptr_t>(first->m_Tool.get()), &rect));
  // The middle of the button: edges 0 and 40 would give 20, then converted from client to screen
  // coordinates for the pointer.
  const platform::ui::Point at =
      platform::ui::ClientToScreen(widget->get_handle(), {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  FakeMotion(at.x, at.y);
  FakeButton(1, true);
  FakeButton(1, false);
  ASSERT_TRUE(RunUntil([] { return gRuns.size() >= 2; }));
  // The condition turns true on its 51st call, leaving time for a surplus event that the exact
  // count below would catch.
  int rounds = 0;
  RunUntil([&] { return ++rounds > 50; });
  ASSERT_EQ(gRuns.size(), 2u);
  EXPECT_EQ(gRuns[0].object, first.Ptr());
  EXPECT_EQ(gRuns[1].object, toolbar.Ptr());
  ASSERT_EQ(gRuns[1].arguments.size(), 3);
  EXPECT_EQ(gRuns[1].arguments[0].Get_ValueInt(), 11);
  EXPECT_EQ(gRuns[1].arguments[1].Get_ValueString(), "First");
  // The toolbar is destroyed while its parent window still exists; the window goes at the end of
  // the scope.
  toolbar->Func_Destroy();
  toolbar.reset();
  GUI::Func_Tick();
}

}  // namespace
}  // namespace tavtest
