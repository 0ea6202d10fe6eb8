// A GUI pop-up shown over a GUI window on a real display: an
// override-redirect X window at its position, and the X input focus and the
// layer's focus stay in the window.
#include <gtest/gtest.h>

#include "ToolkitX11Fixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/controls/Button.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/window/Popup.h"
#include "plugins/gui/window/Window.h"
#include "toolkit/Widget.h"

namespace tavtest {
namespace {

namespace ui = platform::ui;

class GUIPopupX11 : public ToolkitX11Fixture {
 protected:
  void TearDown() override {
    GUI::g_Windows.clear();
    GUI::Func_Tick();
    ToolkitX11Fixture::TearDown();
  }
};

TEST_F(GUIPopupX11, APopupShownOverAWindowLeavesTheFocusInTheWindow) {
  TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
  window->Set_Caption("gui popup owner");
  window->Set_Position({100.f, 100.f});
  window->Set_Size({240.f, 120.f});
  TAV::StrongPtr<GUI::Button> button = GUI::Button::Func__New();
  window->Func__Add_Children(button);
  window->Func_Show(nullptr, false);
  const ui::WindowHandle focus = button->GetWidget()->get_handle();
  ui::SetFocus(focus);
  std::uint64_t xowner = 0;
  ASSERT_TRUE(RunUntil([&] { return (xowner = FindXWindow("gui popup owner")) != 0 && FocusedXWindow() == xowner; }));

  TAV::StrongPtr<GUI::Popup> popup = GUI::Popup::Func__New();
  popup->Set_Position({400.f, 300.f});
  popup->Set_Size({80.f, 40.f});
  popup->Func_Create();
  ui::SetWindowText(popup->GetWidget()->get_handle(), "gui popup");
  popup->Func_Show(window);
  const std::uint64_t xpopup = MappedXWindow("gui popup");
  ASSERT_NE(xpopup, 0u);
  EXPECT_TRUE(IsOverrideRedirect(xpopup));
  EXPECT_EQ(ScreenPosition(xpopup), (ui::Point{400, 300}));
  // Some rounds for anything the pop-up might have asked of the server.
  int rounds = 0;
  RunUntil([&] { return ++rounds > 20; });
  EXPECT_EQ(FocusedXWindow(), xowner);
  EXPECT_EQ(ui::GetFocus(), focus);
  EXPECT_EQ(ui::GetActiveWindow(), window->GetWidget()->get_handle());
  popup->Func_Hide();
  EXPECT_TRUE(RunUntil([&] { return !IsMapped(xpopup); }));
  popup->Func_Destroy();
  window->Func_Destroy();
}

}  // namespace
}  // namespace tavtest
