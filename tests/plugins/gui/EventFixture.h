#pragma once
// Controls on the headless window system inside a shown top-level test
// window, with input injected through the layer; Internal handlers that
// record what they are given; and, when a test asks for it, a live script
// host with the API mirrored into Lua.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GUIAPIFixture.h"
#include "ToolkitFixture.h"
#include "base/Variant.h"
#include "base/serial/SerialXML.h"
#include "engine/lua/Engine.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "engine/start/StartUp.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "platform/kit/WindowFixture.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Queue.h"
#include "plugins/gui/controls/Button.h"
#include "toolkit/Application.h"
#include "toolkit/Sizer.h"

namespace tavtest {

// A control whose widget is a sizer that leaves its children where the
// program puts them, as a parent that the children's widgets join.
class Box : public TAV::ApiObject<Box, GUI::Control> {
 public:
  void Func_Create() override {
    m_Widget.reset(new gui_sizer(GUI_SIZER_NONE, 1));
    Control::Func_Create();
  }
};

// One call of a recording Internal handler.
struct HandlerRun {
  TAV::Abstract* object = nullptr;
  TAV::Abstract* owner = nullptr;
  TAV::Array<Root::Variant> arguments;
};

// An object's XML stored form, and the object a stored form reads back as.
inline String StoredForm(TAV::StrongPtr<TAV::Abstract> object) {
  TAV::SerialXMLWrite xml;
  xml.SerializeDynamic("Object", object);
  return xml.GetText();
}
inline TAV::StrongPtr<TAV::Abstract> ReadForm(const String& text) {
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  return read;
}

class GUIEvents : public GUIAPI {
 public:
  // The runs of Record, in order; a test's step runs inside each.
  static std::vector<HandlerRun>& Runs() {
    static std::vector<HandlerRun> runs;
    return runs;
  }
  static std::function<void()>& Step() {
    static std::function<void()> step;
    return step;
  }
  static void Record(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
                     const TAV::Array<Root::Variant>& arguments) {
    Runs().push_back({object.Ptr(), owner.Ptr(), arguments});
    object = {};
    owner = {};
    if (Step()) Step()();
  }
  // An Internal script calling the function.
  static TAV::StrongPtr<Root::Script> Internal(Root::Script::InternalFunction function = &Record) {
    TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
    script->Setup(Root::Enum_ScriptLanguage::E_Internal, function, "");
    return script;
  }
  static TAV::StrongPtr<Root::Script> Lua(const String& code) {
    TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
    script->Setup(Root::Enum_ScriptLanguage::E_Lua, nullptr, code);
    return script;
  }

 protected:
  void SetUp() override {
    GUIAPI::SetUp();
    platform::sys::SetSteadyClock([this] { return mNow; });
    platform::sys::SetSleeper([this](std::int64_t nanoseconds) { mNow += nanoseconds; });
    // Every test's fake clock starts at the same time: the frame step starts
    // its own clock afresh, or an earlier test's later time would make this
    // test's first frame run backwards and hold back its waits.
    Root::SystemInfo::s_Ticked = false;
    platform::ui::StartWindowSystem(platform::ui::BackendKind::Headless);
    platform::ui::RegisterWindowClass({"Recorded", 0, &WindowFixture::RecordingProcedure});
    gui_quit_flag = false;
    gui_application::instance()->initialize(0, nullptr);
    TAV::ProcessResourceFormats();
    Runs().clear();
    Step() = nullptr;
    mRoot = std::make_unique<TestBox>(gui_type::window, true, platform::ui::Rect{600, 100, 900, 400});
    Drain();
  }
  void TearDown() override {
    // A cancelling handler leaves the flag set for the next test.
    Root::SystemInfo::Set_CancelEvent(false);
    Step() = nullptr;
    Runs().clear();
    mButtons.clear();
    mBoxes.clear();
    GUI::Func_Tick();
    mRoot.reset();
    TAV::gSuppressNativeCalls = mGuard;
    gui_application::instance()->remove_all_listeners();
    platform::ui::StopWindowSystem();
    WindowFixture::Log().clear();
    platform::sys::SetSteadyClock(nullptr);
    platform::sys::SetSleeper(nullptr);
    Root::ResourceFormat::s_ResourceFormats.clear();
    Root::FontParameters::s_ManagedFonts.clear();
    GUIAPI::TearDown();
  }

  // A live button of the name at the rectangle (client pixels of the test
  // window), kept until the test ends.
  TAV::StrongPtr<GUI::Button> Place(const String& name, const platform::ui::Rect& rect,
                                    const String& caption = "Go") {
    TAV::StrongPtr<GUI::Button> button = GUI::Button::Func__New();
    button->m_Name = name;
    button->m_Text = caption;
    button->Func_Create();
    gui_widget* widget = button->GetWidget();
    mRoot->add(widget);
    widget->set_border(0);
    widget->move({rect.left, rect.top});
    widget->set_inner_size({rect.Width(), rect.Height()});
    mButtons.push_back(button);
    Drain();
    return button;
  }
  // A live box filling the test window, kept until the test ends.
  TAV::StrongPtr<Box> PlaceBox() {
    TAV::StrongPtr<Box> box = Box::Func__New();
    box->m_Name = "Box";
    box->Func_Create();
    mRoot->add(box->GetWidget());
    box->GetWidget()->set_border(0);
    box->GetWidget()->move({0, 0});
    box->GetWidget()->set_inner_size({300, 300});
    mBoxes.push_back(box);
    Drain();
    return box;
  }
  // A control of class K named "T" under a live box, at the rectangle (API
  // units at 96 DPI), set up by `prepare` before it gets its widget.
  template <class K>
  TAV::StrongPtr<K> PlaceChild(const std::function<void(K&)>& prepare, const Root::Rect& rect) {
    if (mBoxes.empty()) PlaceBox();
    TAV::StrongPtr<K> control = K::Func__New();
    control->m_Name = "T";
    control->m_Position = {rect.m_X, rect.m_Y};
    control->m_Size = {rect.m_Width, rect.m_Height};
    if (prepare) prepare(*control);
    mBoxes.front()->Func__Add_Children(control);
    Drain();
    return control;
  }
  // The script host, with the API mirrored into its Lua state and native
  // calls allowed.
  void StartHost() {
    TAV::gEngine = new TAV::Engine();
    static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->RegisterType(mAPI->GetRootNode());
    TAV::gSuppressNativeCalls = false;
  }
  int Drain(int limit = 1000) {
    int count = 0;
    platform::ui::QueuedMessage message;
    while (count < limit && platform::ui::PeekMessage(message)) {
      platform::ui::TranslateMessage(message);
      platform::ui::DispatchMessage(message);
      ++count;
    }
    return count;
  }
  void MoveTo(const gui_widget& widget, platform::ui::Point client) {
    platform::ui::InjectPointerMove(platform::ui::ClientToScreen(widget.get_handle(), client));
    Drain();
  }
  void Button(platform::ui::MouseButton button, bool down) {
    platform::ui::InjectButton(button, down);
    Drain();
  }
  void Key(int virtualKey, bool down) {
    platform::ui::InjectKey(virtualKey, down);
    Drain();
  }
  // One turn of the toolkit's loop (Tab moves the focus there).
  void Pump() { gui_application::instance()->do_events(); }
  // Tab, or Shift+Tab, pressed and released, each with a turn of the loop.
  void PressTab(bool shift) {
    if (shift) platform::ui::InjectKey(platform::ui::Key::Shift, true);
    platform::ui::InjectKey(platform::ui::Key::Tab, true);
    Pump();
    platform::ui::InjectKey(platform::ui::Key::Tab, false);
    if (shift) platform::ui::InjectKey(platform::ui::Key::Shift, false);
    Pump();
  }
  // The window's picture after the queue ran.
  platform::ui::Surface Picture(const gui_widget& widget) {
    Drain();
    auto surface = platform::ui::GetWindowSurface(widget.get_handle());
    return surface ? *surface : platform::ui::Surface{};
  }

  // What the test window shows of the widget, its child windows included
  // (a custom-drawn widget paints in windows of its own), after the queue ran.
  platform::ui::Surface Shown(const gui_widget& widget) {
    Drain();
    const platform::ui::Surface all = platform::ui::TopLevelPicture(mRoot->get_handle());
    const platform::ui::Point at = platform::ui::ClientToScreen(widget.get_handle(), {0, 0});
    const platform::ui::Point origin = platform::ui::ClientToScreen(mRoot->get_handle(), {0, 0});
    const gui_size size = widget.get_size();
    platform::ui::Surface part(size.x, size.y);
    for (int y = 0; y < size.y; ++y)
      for (int x = 0; x < size.x; ++x) {
        const int ax = at.x - origin.x + x, ay = at.y - origin.y + y;
        if (ax >= 0 && ay >= 0 && ax < all.width && ay < all.height) part.At(x, y) = all.At(ax, ay);
      }
    return part;
  }

  std::int64_t mNow = 1000000000;
  std::unique_ptr<TestBox> mRoot;
  std::vector<TAV::StrongPtr<GUI::Button>> mButtons;
  std::vector<TAV::StrongPtr<Box>> mBoxes;
  bool mGuard = TAV::gSuppressNativeCalls;
};

}  // namespace tavtest
