// GUI.Popup on the registry of the runtime's description files, on the
// headless window system: made on demand at its position and size, shown
// without activation over a window whose frame owns it (or without owner),
// hidden, and outside "GUI.Windows".
#include <gtest/gtest.h>

#include "GUIAPIFixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/controls/Button.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/window/Popup.h"
#include "plugins/gui/window/Window.h"
#include "toolkit/Popup.h"

namespace {

namespace ui = platform::ui;
using GUI::Popup;
using PopupPtr = TAV::StrongPtr<Popup>;

// Gives kNoWindow for a control that has no widget yet, so a test can ask before creation or after
// a failed one. The control pointer itself must not be empty.
ui::WindowHandle HandleOf(const TAV::StrongPtr<GUI::Control>& control) {
  return control->GetWidget() ? control->GetWidget()->get_handle() : ui::kNoWindow;
}

class Popups : public tavtest::GUIWidgets {};

TEST_F(Popups, ShowOnOneNeverCreatedMakesItAtItsPositionAndSizeInDeviceIndependentUnits) {
  // The rectangles hold edges, not a width and height. Position 30, 40 with size 80 x 20 ends at
  // 110, 60 at 96 DPI. At 144 DPI each edge is multiplied by 1.5, which gives 45, 60, 165, 90.
  const struct {
    int dpi;
    ui::Rect rect;
  } cases[] = {{96, {30, 40, 110, 60}}, {144, {45, 60, 165, 90}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    Root::SystemInfo::Set_Dpi(c.dpi);
    PopupPtr popup = Popup::Func__New();
    popup->Set_Position({30.f, 40.f});
    popup->Set_Size({80.f, 20.f});
    TAV::StrongPtr<GUI::Label> label = GUI::Label::Func__New();
    popup->Func__Add_Children(label);
    // Func_Create is not called before this, so the widgets of both the popup and its label come
    // from Show itself.
    popup->Func_Show(nullptr);
    const ui::WindowHandle handle = HandleOf(popup);
    ASSERT_NE(handle, ui::kNoWindow);
    EXPECT_EQ(popup->GetWidget()->get_type_id(), gui_type::popup);
    EXPECT_TRUE(ui::IsWindowVisible(handle));
    const ui::Rect rect = ui::GetWindowRect(handle);
    EXPECT_EQ(rect.left, c.rect.left);
    EXPECT_EQ(rect.top, c.rect.top);
    EXPECT_EQ(rect.right, c.rect.right);
    EXPECT_EQ(rect.bottom, c.rect.bottom);
    EXPECT_EQ(ui::GetOwner(handle), ui::kNoWindow);
    // Its child is its content; it is no window of the application.
    ASSERT_NE(label->GetWidget(), nullptr);
    EXPECT_EQ(label->GetWidget()->get_parent(), popup->GetWidget());
    // Checked while the popup is still visible: an open popup is not listed and does not stop
    // Func_PluginDone from answering true.
    EXPECT_EQ(GUI::g_Windows.size(), 0);
    EXPECT_TRUE(GUI::Func_PluginDone());
    popup->Func_Hide();
    EXPECT_FALSE(ui::IsWindowVisible(handle));
    // Shown again, the same widget.
    popup->Func_Show(nullptr);
    EXPECT_EQ(HandleOf(popup), handle);
    EXPECT_TRUE(ui::IsWindowVisible(handle));
    popup->Func_Destroy();
    GUI::Func_Tick();
  }
}

TEST_F(Popups, OverAWindowItsFrameOwnsThePopupAndKeepsTheFocusAnOwnerWithoutAFrameOwnsNothing) {
  TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
  window->Set_Size({200.f, 100.f});
  TAV::StrongPtr<GUI::Button> button = GUI::Button::Func__New();
  window->Func__Add_Children(button);
  window->Func_Show(nullptr, false);
  const ui::WindowHandle frame = HandleOf(window);
  ASSERT_NE(frame, ui::kNoWindow);
  // The focus is put on the button and confirmed before the popup exists. The same two checks
  // after Show then prove that showing it moved neither the focus nor the activation.
  ui::SetFocus(HandleOf(button));
  ASSERT_EQ(ui::GetFocus(), HandleOf(button));
  ASSERT_EQ(ui::GetActiveWindow(), frame);

  PopupPtr popup = Popup::Func__New();
  popup->Set_Size({50.f, 20.f});
  popup->Func_Show(window);
  const ui::WindowHandle handle = HandleOf(popup);
  EXPECT_TRUE(ui::IsWindowVisible(handle));
  EXPECT_EQ(ui::GetOwner(handle), frame);
  EXPECT_EQ(ui::GetFocus(), HandleOf(button));
  EXPECT_EQ(ui::GetActiveWindow(), frame);
  // Hiding keeps the owner.
  popup->Func_Hide();
  EXPECT_EQ(ui::GetOwner(handle), frame);

  // This window is neither created nor shown, so it has no frame to own anything. Show must still
  // succeed, leave the popup without an owner and not create the window as a side effect.
  TAV::StrongPtr<GUI::Window> unmade = GUI::Window::Func__New();
  PopupPtr other = Popup::Func__New();
  other->Func_Show(unmade);
  EXPECT_TRUE(ui::IsWindowVisible(HandleOf(other)));
  EXPECT_EQ(ui::GetOwner(HandleOf(other)), ui::kNoWindow);
  EXPECT_EQ(unmade->GetWidget(), nullptr);
  other->Func_Destroy();
  // Goes before its owner, because destroying the window would take the popup's frame with it.
  popup->Func_Destroy();
  window->Func_Destroy();
  GUI::Func_Tick();
}

// Destroying the owner window destroys the pop-up's frame with it: the
// next show makes the pop-up again, with its content, and shows it.
TEST_F(Popups, AfterItsOwnerWindowIsDestroyedShowMakesThePopupAgain) {
  TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
  window->Set_Size({200.f, 100.f});
  window->Func_Show(nullptr, false);
  PopupPtr popup = Popup::Func__New();
  popup->Set_Size({50.f, 20.f});
  TAV::StrongPtr<GUI::Label> label = GUI::Label::Func__New();
  popup->Func__Add_Children(label);
  popup->Func_Show(window);
  // Kept as a plain handle, so that it can still be tested once the window behind it is gone.
  const ui::WindowHandle first = HandleOf(popup);
  ASSERT_TRUE(ui::IsWindowVisible(first));
  window->Func_Destroy();
  GUI::Func_Tick();
  // Without this check the later Show could pass by merely showing the old frame again.
  ASSERT_FALSE(ui::IsWindow(first));

  // Passing no owner also shows that the remade popup does not fall back on its earlier one.
  popup->Func_Show(nullptr);
  const ui::WindowHandle again = HandleOf(popup);
  EXPECT_TRUE(ui::IsWindow(again));
  EXPECT_TRUE(ui::IsWindowVisible(again));
  EXPECT_EQ(ui::GetOwner(again), ui::kNoWindow);
  ASSERT_NE(label->GetWidget(), nullptr);
  EXPECT_EQ(label->GetWidget()->get_parent(), popup->GetWidget());
  // A widget pointer alone would not prove that the label was made again, so its handle must name
  // a live window too.
  EXPECT_TRUE(ui::IsWindow(HandleOf(label)));
  popup->Func_Destroy();
  GUI::Func_Tick();
}

using PopupNodes = tavtest::GUINodes;

// Scripts reach Show with no owner or one, and Hide; a second owner
// argument is refused by the argument count.
TEST_F(PopupNodes, ScriptsShowItWithOrWithoutAnOwnerAndHideIt) {
  PopupPtr popup = Popup::Func__New();
  TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
  // The window needs a frame here, though it need not be shown. Without one, the owner check below
  // would compare kNoWindow with kNoWindow and pass without proving anything.
  window->Func_Create();
  SetGlobal("popup", popup, Popup::sType.lock());
  SetGlobal("window", window, GUI::Window::sType.lock());
  // Try returns the script's error text, so an empty string means that the call ran through.
  EXPECT_EQ(Try("popup:Show()"), "");
  const ui::WindowHandle handle = HandleOf(popup);
  ASSERT_NE(handle, ui::kNoWindow);
  EXPECT_TRUE(ui::IsWindowVisible(handle));
  EXPECT_EQ(ui::GetOwner(handle), ui::kNoWindow);
  EXPECT_EQ(Try("popup:Hide()"), "");
  EXPECT_FALSE(ui::IsWindowVisible(handle));
  EXPECT_EQ(Try("popup:Show(window)"), "");
  // The handle is the one from the first Show, so the owner was changed on the existing popup.
  EXPECT_EQ(ui::GetOwner(handle), HandleOf(window));
  EXPECT_NE(Try("popup:Show(window, true)"), "");
  popup->Func_Destroy();
  window->Func_Destroy();
  // No tick runs in this test, so the list is emptied by hand to leave no entry for later tests.
  GUI::g_Windows.clear();
}

}  // namespace
