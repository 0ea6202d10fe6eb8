// The GUI plug-in as scripts reach it, on the real script host; and the
// pump that a paused accessor script is waited with.
#include <gtest/gtest.h>

#include "GUIAPIFixture.h"
#include "engine/lua/Engine.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "engine/start/Main.h"
#include "kit/FakeFrame.h"
#include "kit/PluginHost.h"
#include "model/script/Script.h"
#include "toolkit/Application.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;

// Root and GUI registered as start-up registers them, mirrored into Lua.
class GUIHost : public PluginHost {
 protected:
  GUIHost() : PluginHost("", {{"GUI", GUI::Preregister, GUI::Register}}) {}
  void TearDown() override {
    Root::SystemInfo::s_Ticks.clear();
    PluginHost::TearDown();
    GUI::Registrar().FillHandles();
  }
};

// A script calling a callback function gets its callback (the maker bound
// over it); calling that runs the native body, which reports an empty
// configuration and answers false (0 in Lua) instead of stopping.
TEST_F(GUIHost, ScriptsGetCallbacksAndAnEmptyConfigurationIsReported) {
  LogCapture log;
  EXPECT_EQ(Try("local c = GUI.PluginValidate(Root.null) "
                "assert(c.Function:GetURI() == 'GUI.PluginValidate', c.Function:GetURI()) "
                "assert(c:CallBool() == 0, 'validated') "
                "assert(GUI.Tick().Function:GetURI() == 'GUI.Tick', 'tick')"),
            "");
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unexpected null pointer of type: GUI.Config"});
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: GUI.Config"));
}

// A script makes a control's render context and reaches its operations; an
// idle one warns and draws nothing, and a wrong argument count is reported
// with the range of the description's defaults.
TEST_F(GUIHost, ScriptsMakeARenderContextOfAControl) {
  LogCapture log;
  EXPECT_EQ(Try("local c = GUI.Control._New() "
                "local r = GUI.RenderContext._New2(c) "
                "assert(r.Parent == c, 'parent') "
                "c.RenderContext = r "
                "assert(c.RenderContext == r, 'member') "
                "assert(r.Scaling.X == 1 and r.Rotation.W == 1, 'defaults') "
                "r:Clear() "
                "local size = r:GetTextDimensions('abc') "
                "assert(size.X == 0 and size.Y == 0, 'idle size')"),
            "");
  EXPECT_EQ(log.Messages(),
            std::vector<std::string>(2, "Cannot perform render context functions outside of Draw event."));
  EXPECT_EQ(Try("GUI.RenderContext._New():DrawText('a')"),
            "Function 'GUI::RenderContext::DrawText' expected 3 to 5 arguments, but 1 was provided.");
}

// Frames on the fake clock, each 0.1 s, run by the toolkit's idle event as
// the program's loop runs them.
class GUIPump : public FakeFrameOver<GUIAPI> {
 protected:
  class FrameListener : public gui_event_handler {
   public:
    explicit FrameListener(GUIPump* test) : mTest(test) {}
    void on_idle(gui_event&, std::intptr_t) override {
      ++frames;
      mTest->mNow += 100000000;
      TAV::EngineIdle();
    }
    int frames = 0;

   private:
    GUIPump* mTest;
  };
};

// A getter script that pauses on Root.Delay is waited for by pumping, with
// no current host meanwhile, and its value is the one it returns at last.
TEST_F(GUIPump, APausedGetterScriptReturnsItsValueOnceTheWaitIsOver) {
  NodePtr app = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "App");
  NodePtr thing = AddNode(app, Kind::E_class, "Thing", "", Flag{}, Generated::E_user);
  NodePtr score = AddNode(thing, Kind::E_property, "Score", "int", Flag::E_scripted, Generated::E_user);
  StrongPtr<Root::Script> getter = Root::Script::Func__New();
  getter->m_Language = Root::Enum_ScriptLanguage::E_Lua;
  getter->m_Code = "Root.Delay(Root.Time.CreateMilliseconds(250))\nreturn 42";
  score->m_GetterScript = getter;
  StrongPtr<TAV::Abstract> object = thing->Func_New();
  // The host the script runs on, with the API mirrored.
  TAV::gEngine = new TAV::Engine();
  static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->RegisterType(mAPI->GetRootNode());
  TAV::Engine* const host = TAV::gEngine;
  const bool guard = TAV::gSuppressNativeCalls;
  TAV::gSuppressNativeCalls = false;

  GUI::Func_PluginInit();
  FrameListener listener(this);
  gui_application::instance()->add_listener(&listener, 78, false, false);
  StartFrames();
  LogCapture log;
  const Root::Variant value = object->GetMeta().GetScriptedProperty(object, score);
  gui_application::instance()->remove_listener(&listener, 78);
  TAV::gSuppressNativeCalls = guard;
  EXPECT_EQ(value.Get_Int(), 42);
  // Three frames of 0.1 s use the 0.25 s up; the host is current again.
  EXPECT_EQ(listener.frames, 3);
  EXPECT_EQ(TAV::gEngine, host);
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
}

}  // namespace
}  // namespace tavtest
