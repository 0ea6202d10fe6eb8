// A GUI toggle, a text box, a list box and a dataless list in a shown
// toolkit window on a real display, used through XTest as a user would: a
// click on the toggle raises its Changed once and Checked then reads the new
// state; keys typed into the focused text box reach its text, raise Changed
// per character and set HasChanged; a click on a list box's first item
// raises Changed, then Selected, and selects it; a click on the dataless
// list's first row raises Selected and selects it.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

#include "ToolkitX11Fixture.h"
#include "base/Variant.h"
#include "model/script/Script.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/controls/DatalessListbox.h"
#include "plugins/gui/controls/Listbox.h"
#include "plugins/gui/controls/Textbox.h"
#include "plugins/gui/controls/Toggle.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "toolkit/Application.h"
#include "toolkit/DatalessListBox.h"
#include "toolkit/Window.h"

namespace tavtest {
namespace {

int gInputsChanged = 0;
std::vector<std::string> gListEvents;

void CountInputsChanged(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  ++gInputsChanged;
}

void ListChanged(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  gListEvents.push_back("Changed");
}

void ListSelected(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  gListEvents.push_back("Selected");
}

class GUIInputsX11 : public ToolkitX11Fixture {
 protected:
  void SetUp() override {
    gInputsChanged = 0;
    gListEvents.clear();
    ToolkitX11Fixture::SetUp();
  }
  void TearDown() override {
    GUI::Func_Tick();
    ToolkitX11Fixture::TearDown();
  }
  // The control's widget in a shown window of the title, at (20, 20).
  std::unique_ptr<gui_window> Show(GUI::Control& control, const char* title) {
    auto window = std::make_unique<gui_window>(title, 120, 90, 240, 120, 0, nullptr);
    control.Func_Create();
    gui_widget* widget = control.GetWidget();
    window->add_child(widget, 0, 0, false);
    widget->move({20, 20});
    widget->set_inner_size({160, 30});
    window->show(true, nullptr);
    return window;
  }
  // The control's widget filling a shown, mapped window of the title.
  std::unique_ptr<gui_window> ShowFilling(GUI::Control& control, const char* title) {
    auto window = std::make_unique<gui_window>(title, 120, 90, 240, 120, 0, nullptr);
    control.Func_Create();
    gui_widget* widget = control.GetWidget();
    window->add_child(widget, 0, 0, false);
    widget->move({0, 0});
    widget->set_inner_size(window->get_client_size());
    window->show(true, nullptr);
    EXPECT_NE(MappedXWindow(title), 0u);
    return window;
  }
  static TAV::StrongPtr<Root::Script> Counting(Root::Script::InternalFunction function = &CountInputsChanged) {
    TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
    script->Setup(Root::Enum_ScriptLanguage::E_Internal, function, "");
    return script;
  }
  // A left click at the point of the widget's client area.
  void ClickAt(const gui_widget& widget, platform::ui::Point point) {
    const platform::ui::Point at = platform::ui::ClientToScreen(widget.get_handle(), point);
    FakeMotion(at.x, at.y);
    FakeButton(1, true);
    FakeButton(1, false);
  }
  // Lets the queue run a while: nothing more arrives.
  void Settle() {
    int rounds = 0;
    RunUntil([&] { return ++rounds > 50; });
  }
};

TEST_F(GUIInputsX11, AnXTestClickOnAToggleRaisesChangedOnceAndChecksIt) {
  TAV::StrongPtr<GUI::Toggle> toggle = GUI::Toggle::Func__New();
  toggle->m_Text = "Option";
  toggle->evt_Changed = Counting();
  auto window = Show(*toggle, "gui toggle click");
  ASSERT_NE(MappedXWindow("gui toggle click"), 0u);
  ClickAt(*toggle->GetWidget(), {8, 15});
  ASSERT_TRUE(RunUntil([] { return gInputsChanged > 0; }));
  Settle();
  EXPECT_EQ(gInputsChanged, 1);
  EXPECT_FALSE(toggle->m_Checked);
  EXPECT_TRUE(toggle->Get_Checked());
  toggle->Func_Destroy();
  toggle.reset();
  GUI::Func_Tick();
}

TEST_F(GUIInputsX11, KeysTypedIntoATextBoxReachItsTextAndSetHasChanged) {
  TAV::StrongPtr<GUI::Textbox> box = GUI::Textbox::Func__New();
  box->evt_Changed = Counting();
  auto window = Show(*box, "gui text box typing");
  ASSERT_NE(MappedXWindow("gui text box typing"), 0u);
  ClickAt(*box->GetWidget(), {20, 15});
  for (const std::uint64_t key : {XK_o, XK_k}) {
    FakeKey(key, true);
    FakeKey(key, false);
  }
  ASSERT_TRUE(RunUntil([] { return gInputsChanged >= 2; }));
  Settle();
  EXPECT_EQ(gInputsChanged, 2);
  EXPECT_EQ(box->Get_Text(), "ok");
  EXPECT_TRUE(box->m_HasChanged);
  box->Func_Destroy();
  EXPECT_EQ(box->Get_Text(), "ok");
  box.reset();
  GUI::Func_Tick();
}

TEST_F(GUIInputsX11, AClickOnAListBoxsFirstItemRaisesChangedThenSelectedAndSelectsIt) {
  TAV::StrongPtr<GUI::Listbox> list = GUI::Listbox::Func__New();
  list->m_Items = {"First", "Second", "Third"};
  list->evt_Changed = Counting(&ListChanged);
  list->evt_Selected = Counting(&ListSelected);
  const auto window = ShowFilling(*list, "gui list box click");
  ClickAt(*list->GetWidget(), {20, 6});
  ASSERT_TRUE(RunUntil([] { return gListEvents.size() >= 2; }));
  Settle();
  EXPECT_EQ(gListEvents, (std::vector<std::string>{"Changed", "Selected"}));
  EXPECT_EQ(list->Get_SelectedIndex(), 0);
  list->Func_Destroy();
  list.reset();
  GUI::Func_Tick();
}

TEST_F(GUIInputsX11, AnXTestClickOnTheFirstRowOfADatalessListSelectsIt) {
  TAV::StrongPtr<GUI::DatalessListbox> list = GUI::DatalessListbox::Func__New();
  list->m_ItemCount = 5;
  list->m_ItemHeight = 20;
  list->evt_Selected = Counting();
  const auto window = ShowFilling(*list, "gui dataless list click");
  EXPECT_EQ(list->Get_SelectedIndex(), -1);
  ClickAt(*static_cast<gui_dataless_listbox*>(list->GetWidget())->get_canvas(), {30, 8});
  ASSERT_TRUE(RunUntil([] { return gInputsChanged > 0; }));
  Settle();
  EXPECT_EQ(gInputsChanged, 1);
  EXPECT_EQ(list->Get_SelectedIndex(), 0);
  list->Func_Destroy();
  list.reset();
  GUI::Func_Tick();
}

}  // namespace
}  // namespace tavtest
