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

}  // namespace
}  // namespace tavtest
