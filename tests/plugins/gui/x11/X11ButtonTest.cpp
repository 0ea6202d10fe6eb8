// A GUI button in a shown toolkit window on a real display, clicked through
// XTest as a user would: its Internal Clicked handler runs once, with the
// left button and a position inside the button.
#include <gtest/gtest.h>

#include <memory>

#include "base/Variant.h"
#include "model/script/Script.h"
#include "ToolkitX11Fixture.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/controls/Button.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "toolkit/Application.h"
#include "toolkit/Window.h"

namespace tavtest {
namespace {

struct Click {
  int runs = 0;
  int button = -1;
  Root::Vector2 position;
};
Click gClick;

void Record(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>& arguments) {
  ++gClick.runs;
  if (arguments.size() != 2) return;
  if (const auto* position = static_cast<const Root::Vector2*>(arguments[0].Get_VoidPointer()))
    gClick.position = *position;
  // Raw: without a registry the variants know no type nodes.
  gClick.button = arguments[1].Get_ValueInt();
}

class GUIX11 : public ToolkitX11Fixture {
 protected:
  void SetUp() override {
    gClick = {};
    ToolkitX11Fixture::SetUp();
  }
  void TearDown() override {
    GUI::Func_Tick();
    ToolkitX11Fixture::TearDown();
  }
};

TEST_F(GUIX11, AnXTestClickOnAButtonRunsItsInternalHandlerOnce) {
  auto window = std::make_unique<gui_window>("gui button click", 120, 90, 200, 120, 0, nullptr);
  TAV::StrongPtr<GUI::Button> button = GUI::Button::Func__New();
  button->m_Text = "Click";
  button->evt_Clicked = Root::Script::Func__New();
  button->evt_Clicked->Setup(Root::Enum_ScriptLanguage::E_Internal, &Record, "");
  button->Func_Create();
  gui_widget* widget = button->GetWidget();
  window->add_child(widget, 0, 0, false);
  widget->move({20, 20});
  widget->set_inner_size({100, 40});
  window->show(true, nullptr);
  ASSERT_NE(MappedXWindow("gui button click"), 0u);
  const platform::ui::Point at = platform::ui::ClientToScreen(widget->get_handle(), {30, 15});
  FakeMotion(at.x, at.y);
  FakeButton(1, true);
  FakeButton(1, false);
  ASSERT_TRUE(RunUntil([] { return gClick.runs > 0; }));
  // Nothing more arrives.
  int rounds = 0;
  RunUntil([&] { return ++rounds > 50; });
  EXPECT_EQ(gClick.runs, 1);
  EXPECT_EQ(gClick.button, 1) << gClick.position.m_X << "," << gClick.position.m_Y;
  const gui_size size = widget->get_client_size();
  EXPECT_GE(gClick.position.m_X, 0.f);
  EXPECT_GE(gClick.position.m_Y, 0.f);
  EXPECT_LT(gClick.position.m_X, static_cast<float>(size.x));
  EXPECT_LT(gClick.position.m_Y, static_cast<float>(size.y));
  button->Func_Destroy();
  button.reset();
  GUI::Func_Tick();
}

// The engine's frame as far as widgets go: the pump's idle step runs the
// GUI tick, which deletes the released widgets.
class GUITickOnIdle : public gui_event_handler {
 public:
  void on_idle(gui_event&, std::intptr_t) override { GUI::Func_Tick(); }
};

// The button's Clicked destroys it and pumps (GUI.DoEvents): the pump
// delivers the same widget's pending messages and runs the tick while the
// release that raised the click is still being dispatched. Three clicks in
// a row, each on a new button: each raises its handler once, and nothing
// is read after it was freed.
TEST_F(GUIX11, AButtonDestroyedInItsClickThatPumpsRaisesNothingMore) {
  GUITickOnIdle tick;
  gui_application::instance()->add_listener(&tick, 0, false, false);
  auto window = std::make_unique<gui_window>("gui button self destroy", 120, 90, 200, 120, 0, nullptr);
  window->show(true, nullptr);
  ASSERT_NE(MappedXWindow("gui button self destroy"), 0u);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    gClick = {};
    TAV::StrongPtr<GUI::Button> button = GUI::Button::Func__New();
    button->m_Text = "Close";
    button->evt_Clicked = Root::Script::Func__New();
    button->evt_Clicked->Setup(
        Root::Enum_ScriptLanguage::E_Internal,
        [](TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
           const TAV::Array<Root::Variant>& arguments) {
          Record(object, owner, arguments);
          if (auto* self = dynamic_cast<GUI::Control*>(object.Ptr())) self->Func_Destroy();
          GUI::Func_DoEvents();
        },
        "");
    button->Func_Create();
    gui_widget* widget = button->GetWidget();
    window->add_child(widget, 0, 0, false);
    widget->move({20, 20});
    widget->set_inner_size({100, 40});
    Drain();
    const platform::ui::Point at = platform::ui::ClientToScreen(widget->get_handle(), {30, 15});
    FakeMotion(at.x, at.y);
    FakeButton(1, true);
    FakeButton(1, false);
    ASSERT_TRUE(RunUntil([&] { return gClick.runs > 0 && !button->GetWidget(); }));
    int rounds = 0;
    RunUntil([&] { return ++rounds > 50; });
    EXPECT_EQ(gClick.runs, 1);
    GUI::Func_Tick();
    EXPECT_TRUE(GUI::s_ReleasedWidgets.empty());
  }
  gui_application::instance()->remove_listener(&tick, 0);
}

}  // namespace
}  // namespace tavtest
