// The widgets sample's window (samples/widgets, read from the project.xml
// that CMake writes with the sample's Lua scripts) shown on the headless
// backend under a started script host, driven with injected input: its
// Opened script has filled the list and waits for the first step of its
// tour, which the tests never reach (the fake clock stands still).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventFixture.h"
#include "engine/Files.h"
#include "model/project/Project.h"
#include "model/resource/ObjectResource.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Key.h"
#include "platform/ui/controls/Controls.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/controls/Listbox.h"
#include "plugins/gui/controls/Textbox.h"
#include "plugins/gui/controls/Toolbar.h"
#include "plugins/gui/controls/ToolbarTool.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/window/Menu.h"
#include "plugins/gui/window/Menubar.h"
#include "plugins/gui/window/Window.h"
#include "plugins/qrcode/Registration.h"
#include "toolkit/Tool.h"

namespace tavtest {
namespace {

namespace ui = platform::ui;

class WidgetsSample : public GUIEvents {
 protected:
  // The window holds a QR code box: the sample lists QRCode.
  std::vector<const char*> FurtherDescriptions() const override { return {"GUI.xml", "QRCode.xml"}; }
  void RegisterFurther() override {
    GUIEvents::RegisterFurther();
    QRCode::Preregister();
    QRCode::Register();
  }
  void ReleaseFurther() override {
    GUIEvents::ReleaseFurther();
    QRCode::Registrar().FillHandles();
  }
  void SetUp() override {
    GUIEvents::SetUp();
    StartHost();
    mProject = TAV::DynamicCast<Root::Project>(ReadForm(TAV::ReadFile(TAV_WIDGETS_PROJECT)));
    ASSERT_TRUE(mProject);
    for (const TAV::StrongPtr<Root::Resource>& resource : mProject->m_Resources) {
      if (resource && resource->m_Name == "Widgets")
        mWindow = TAV::DynamicCast<GUI::Window>(TAV::DynamicCast<Root::ObjectResource>(resource)->Get_Object());
      // The icons, which the sample's package holds, from their files.
      if (const auto icon = TAV::DynamicCast<Root::Image>(resource)) {
        const TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Func__New();
        icon->Func__Add_Formats(format);
        format->Func_Import(
            MemorySource({TAV::ReadFile(std::string(TAV_WIDGETS_ICONS) + "/" + icon->m_Name + ".png")}));
      }
    }
    ASSERT_TRUE(mWindow);
    // Made under the host, as the window resource makes the starting window.
    mWindow->SetEngine(TAV::gEngine);
    mWindow->Func_Show(nullptr, false);
    // Opened runs once the host has started, in a frame.
    TAV::gEngine->mStarted = true;
    Root::SystemInfo::Tick();
    Drain();
  }
  void TearDown() override {
    if (mWindow && mWindow->GetWidget()) mWindow->Func_Destroy();
    mWindow = {};
    // The paused Opened script (its queued resume, its Lua values) and the
    // resource list hold the window's controls: they let go first, so the
    // tools the controls release reach the tick that deletes them.
    Root::SystemInfo::s_WaitCallbacks.clear();
    if (mProject) mProject->Func_Unload();
    mProject = {};
    delete TAV::gEngine;
    TAV::gEngine = nullptr;
    GUIEvents::TearDown();
  }
  template <class K> TAV::StrongPtr<K> Named(const String& name) {
    return TAV::DynamicCast<K>(mWindow->Func_Find(nullptr, name, -1));
  }
  void ClickAt(ui::Point screen) {
    ui::InjectPointerMove(screen);
    ui::InjectButton(ui::MouseButton::Left, true);
    ui::InjectButton(ui::MouseButton::Left, false);
    Drain();
  }
  void ClickOn(const GUI::Control& control, ui::Point client = {4, 4}) {
    ClickAt(ui::ClientToScreen(control.GetWidget()->get_handle(), client));
  }
  // Alt with the letter: the menu of that mnemonic opens.
  void AltWith(char letter) {
    Key(ui::Key::Alt, true);
    Key(ui::Key::Letter(letter), true);
    Key(ui::Key::Letter(letter), false);
    Key(ui::Key::Alt, false);
  }
  // The screen point of the first item of the open menu (a text item: one
  // line of the system font and 4 high, below the frame's 3).
  static ui::Point FirstOpenMenuItem() {
    for (ui::WindowHandle window : ui::GetTopLevelWindows())
      if (ui::GetClassName(window) == "MenuPopup" && ui::IsWindowVisible(window)) {
        platform::gdi::ObjectHandle font = platform::gdi::GetStockObject(platform::gdi::StockObject::SystemFont);
        ui::DeviceContext* screen = platform::gdi::GetDC(ui::kNoWindow);
        platform::gdi::SelectObject(screen, font);
        const int height = platform::gdi::GetTextMetrics(screen).height + 4;
        platform::gdi::ReleaseDC(ui::kNoWindow, screen);
        const ui::Rect frame = ui::GetWindowRect(window);
        return {frame.left + 30, frame.top + 3 + height / 2};
      }
    ADD_FAILURE() << "no menu is open";
    return {};
  }

  TAV::StrongPtr<Root::Project> mProject;
  TAV::StrongPtr<GUI::Window> mWindow;
};

// A name typed into the text box and the toolbar's "Add" clicked: the list
// grows by that name, selected, the box is emptied and the status label
// says so; "Add" clicked again with the box empty adds nothing.
TEST_F(WidgetsSample, AddWithATypedNameGrowsTheListByThatName) {
  const auto names = Named<GUI::Listbox>("Names");
  const auto typed = Named<GUI::Textbox>("NameBox");
  const auto tools = Named<GUI::Toolbar>("Tools");
  ASSERT_TRUE(names && typed && tools);
  const int before = names->Get_Items().size();
  ASSERT_EQ(before, 5) << "the Opened script fills the list";
  ClickOn(*typed);
  ASSERT_TRUE(typed->Get_Focused());
  ui::InjectText(U"Zoë");
  Drain();
  ASSERT_EQ(typed->Get_Text(), "Zoë");
  const TAV::StrongPtr<GUI::ToolbarTool> add = tools->m_Tools.at(0);
  ASSERT_EQ(add->Get_Text(), "Add");
  const auto clickAdd = [&] {
    ui::Rect rect{};
    ASSERT_TRUE(ui::GetToolbarButtonRect(tools->GetWidget()->get_handle(),
                                         reinterpret_cast<std::uintptr_t>(add->m_Tool.get()), &rect));
    ClickOn(*tools, {rect.left + 3, rect.top + 3});
  };
  clickAdd();
  ASSERT_EQ(names->Get_Items().size(), before + 1);
  EXPECT_EQ(names->Get_Items().at(before), "Zoë");
  EXPECT_EQ(names->Get_SelectedText(), "Zoë");
  EXPECT_EQ(typed->Get_Text(), "");
  EXPECT_EQ(Named<GUI::Label>("Status")->Get_Text(), "Added Zoë.");
  clickAdd();
  EXPECT_EQ(names->Get_Items().size(), before + 1);
}

// Tab moves the focus from the text box to the button after it, Shift+Tab
// back: the toolkit's traversal in the order of the window's controls.
TEST_F(WidgetsSample, TabAndShiftTabMoveTheFocusThroughTheEditPage) {
  const auto typed = Named<GUI::Textbox>("NameBox");
  const auto button = Named<GUI::Button>("AddButton");
  ClickOn(*typed);
  ASSERT_TRUE(typed->Get_Focused());
  PressTab(false);
  EXPECT_TRUE(button->Get_Focused());
  PressTab(true);
  EXPECT_TRUE(typed->Get_Focused());
}

// View opened by its mnemonic and "Show grid" clicked: the item is checked
// and the canvas draws the grid.
TEST_F(WidgetsSample, AClickOnShowGridChangesTheCanvasPixels) {
  const auto canvas = Named<GUI::Canvas>("Drawing");
  ASSERT_TRUE(canvas);
  const ui::Surface before = Picture(*canvas->GetWidget());
  ASSERT_GT(before.width, 0);
  AltWith('V');
  ClickAt(FirstOpenMenuItem());
  const auto bar = Named<GUI::Menubar>("Menus");
  EXPECT_TRUE(bar->m_Menus.at(1)->m_Menus.at(0)->Get_Checked());
  EXPECT_EQ(Named<GUI::Label>("Status")->Get_Text(), "Grid shown.");
  const ui::Surface after = Picture(*canvas->GetWidget());
  ASSERT_EQ(after.width, before.width);
  EXPECT_NE(after.pixels, before.pixels);
}

// File, Quit (Alt+F, Q): the window is destroyed and the GUI is done, so
// the application ends.
TEST_F(WidgetsSample, FileQuitClosesTheWindowAndEndsTheApplication) {
  ASSERT_EQ(GUI::g_Windows.size(), 1);
  EXPECT_FALSE(GUI::Func_PluginDone());
  AltWith('F');
  Key(ui::Key::Letter('Q'), true);
  Key(ui::Key::Letter('Q'), false);
  EXPECT_EQ(GUI::g_Windows.size(), 0);
  EXPECT_FALSE(mWindow->GetWidget());
  EXPECT_TRUE(GUI::Func_PluginDone());
}

}  // namespace
}  // namespace tavtest
