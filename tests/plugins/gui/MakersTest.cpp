// The callback makers of the GUI functions: each a callback of its
// function's node (the node handle), its arguments written into the
// callback's parameter stream, and no object; a method's maker holds its
// object.
#include <gtest/gtest.h>

#include "GUIAPIFixture.h"
#include "bind/StreamArguments.h"
#include "plugins/gui/handles/GUIHandles.h"
#include "plugins/root/callback/CallbackBuilder.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;

using GUIMakers = GUIAPI;

bool HasNoThis(const Root::Callback& callback) { return callback.m_This.expired() && !callback.m_ThisStrong; }

TEST_F(GUIMakers, EachNamespaceMakerCallsItsNodeWithItsArgumentsAndNoObject) {
  const StrongPtr<GUI::Config> config = GUI::Config::Func__New();
  struct Case {
    const char* node;
    Root::Callback callback;
    bool pointer;  // a configuration written, else nothing
  };
  const Case cases[] = {
      {"GUI.Tick", GUI::Func__Callback_Tick(), false},
      {"GUI.Tick", GUI::Func__Callback_Tick(), false},
      {"GUI.PluginStart", GUI::Func__Callback_PluginStart(config), true},
      {"GUI.PluginValidate", GUI::Func__Callback_PluginValidate(config), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    Root::Callback callback = c.callback;
    EXPECT_EQ(callback.m_Function.lock(), Node(c.node));
    EXPECT_TRUE(HasNoThis(callback));
    if (c.pointer) {
      callback.m_Parameters.Set_Seek(0);
      EXPECT_EQ(callback.m_Parameters.Func_ReadPointer(), config);
    }
    EXPECT_EQ(callback.m_Parameters.Get_Seek(), callback.m_Parameters.Get_Size());
  }
}

TEST_F(GUIMakers, TheLogCallbacksStreamReadsBackTheEntry) {
  const Root::LogEntry entry(2, TAV::Level::Warning, "a <warning> & more");
  Root::Callback callback = GUI::Func__Callback_LogCallback(entry);
  EXPECT_EQ(callback.m_Function.lock(), Node("GUI.LogCallback"));
  EXPECT_TRUE(HasNoThis(callback));
  callback.m_Parameters.Set_Seek(0);
  EXPECT_EQ(TAV::StreamRead<Root::LogEntry>(callback.m_Parameters), entry);
}

// A class of the tests whose method is made into a callback.
class Probe : public TAV::ApiObject<Probe> {
 public:
  void Func_Ping(int32_t) {}
};

TEST_F(GUIMakers, AMethodsMakerHoldsItsObjectAsThis) {
  const StrongPtr<Probe> probe = TAV::NewPtr<Probe>();
  Root::Callback callback = Root::BuildCallback<&Probe::Func_Ping>(GUI::g_function_GUI_Tick, probe, 5);
  EXPECT_EQ(callback.m_Function.lock(), Node("GUI.Tick"));
  EXPECT_EQ(callback.m_This.lock(), probe);
  callback.m_Parameters.Set_Seek(0);
  EXPECT_EQ(callback.m_Parameters.Func_ReadInt(), 5);
}

// Before the table has filled the handle the callback has no node.
TEST_F(GUIMakers, AMakerBeforeTheTableGivesAnEmptyNode) {
  TAV::gAPI = nullptr;
  GUI::Registrar().FillHandles();
  TAV::gAPI = mAPI;
  ASSERT_FALSE(GUI::g_function_GUI_Tick);
  LogCapture log;
  EXPECT_FALSE(GUI::Func__Callback_Tick().m_Function.lock());
  GUI::Registrar().FillHandles();
  EXPECT_TRUE(GUI::g_function_GUI_Tick);
}

}  // namespace
}  // namespace tavtest
