// "GUI.ShowInputDialog" on the X backend, answered from the keyboard as a
// user answers it: keys typed as soon as the dialog shows go into its text
// box over the selected default text, Return presses OK, Escape Cancel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GUIRegistry.h"
#include "ToolkitX11Fixture.h"
#include "model/project/Project.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/dialogs/Boxes.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/namespace/Namespace.h"
#include "plugins/gui/window/Config.h"
#include "plugins/gui/window/Window.h"
#include "toolkit/Application.h"

// Last: the X headers' macros would break the headers above.
#include <X11/keysym.h>

namespace tavtest {
namespace {

// At the toolkit's idle turns while the dialog waits: once its window is
// shown with the input focus, presses the keys, once. Should the dialog not
// end, it is destroyed after a while so that the test ends.
class KeysWhenShown : public gui_event_handler {
 public:
  KeysWhenShown(std::function<bool()> shown, std::function<void()> press)
      : mShown(std::move(shown)), mPress(std::move(press)) {
    gui_application::instance()->add_listener(this, 94, false, false);
  }
  ~KeysWhenShown() override { gui_application::instance()->remove_listener(this, 94); }
  void on_idle(gui_event&, std::intptr_t) override {
    if (!pressed && mShown()) {
      pressed = true;
      mPress();
    } else if (++mTurns == kLimit) {
      const TAV::Array<TAV::StrongPtr<GUI::Window>> open = GUI::g_Windows;
      for (const TAV::StrongPtr<GUI::Window>& window : open) window->Func_Destroy();
    }
  }
  bool pressed = false;

 private:
  static constexpr int kLimit = 20000;
  std::function<bool()> mShown;
  std::function<void()> mPress;
  int mTurns = 0;
};

class GUIInputDialogX11 : public ToolkitX11Fixture {
 protected:
  // The registry with the Root and GUI registrations, and the application
  // project with its GUI configuration, which the dialog reads for its
  // stylesheet (none here).
  void SetUp() override {
    ToolkitX11Fixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    mAPI = StartGUIRegistry();
    TAV::StrongPtr<Root::Project> project = Root::Project::Func__New();
    Root::ProjectPlugin entry;
    entry.Set_Config(GUI::Config::Func__New());
    project->m_Plugins.push_back(entry);
    Root::SystemInfo::Set_AppProject(project);
  }
  void TearDown() override {
    if (mAPI) {
      Root::SystemInfo::Set_AppProject({});
      GUI::g_InputText.clear();
      GUI::g_Windows.clear();
      GUI::Func_Tick();
      Root::ResourceFormat::s_ResourceFormats.clear();
      EndGUIRegistry(mAPI);
    }
    ToolkitX11Fixture::TearDown();
  }
  void Press(unsigned long keysym) {
    FakeKey(keysym, true);
    FakeKey(keysym, false);
  }

 private:
  TAV::API* mAPI = nullptr;
};

TEST_F(GUIInputDialogX11, KeysTypedAtOnceReplaceTheDefaultReturnIsOKAndEscapeCancel) {
  const struct {
    const char* what;
    std::vector<unsigned long> keys;
    bool accepted;
    const char* text;
  } cases[] = {
      {"typed, then Return", {XK_b, XK_o, XK_b, XK_Return}, true, "bob"},
      {"Return alone keeps the default", {XK_Return}, true, "Ann"},
      {"typed, then Escape", {XK_b, XK_Escape}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GUI::g_InputText = "before";
    KeysWhenShown keys(
        [this] {
          const std::uint64_t shown = FindXWindow("Name");
          return shown != 0 && IsMapped(shown) && FocusedXWindow() == shown;
        },
        [&] {
          for (const unsigned long key : c.keys) Press(key);
        });
    EXPECT_EQ(GUI::Func_ShowInputDialog("Name", "Your name?", "Ann"), c.accepted);
    EXPECT_TRUE(keys.pressed);
    EXPECT_EQ(GUI::g_InputText, c.text);
    GUI::Func_Tick();
  }
}

}  // namespace
}  // namespace tavtest
