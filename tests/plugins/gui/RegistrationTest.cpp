// The GUI registration on the runtime's own description files: the type
// registration of the classes and the table derived from the description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIAPIFixture.h"
#include "kit/ArityCheck.h"
#include "kit/PluginHost.h"
#include "plugins/gui/handles/GUIHandles.h"

namespace tavtest {
namespace {

using GUIRegistration = GUIAPI;
// The registry of the runtime's listed description files with Root alone
// registered: GUI's steps are the test's.
class GUIUnregistered : public PluginHost {
 protected:
  GUIUnregistered() : PluginHost("", {}) {}
  void TearDown() override {
    PluginHost::TearDown();
    GUI::Registrar().FillHandles();
  }
};
using GUIUnregisteredDeathTest = GUIUnregistered;

// The table follows the description: the lifecycle nodes invoked (the two
// callbacks' makers bound at the namespace's end), the configuration's
// properties with getter and setter, the window resource with Root.Module's
// set and its URI resolver before FindURI, the pump, the log callback and
// the tick, the window's spawned factory and clone, the windows array.
TEST_F(GUIRegistration, TheRowsFollowFromTheDescriptionByRule) {
  const TAV::RegistrationTable* table = GUI::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  std::vector<std::string> rows;
  for (const TAV::RegistrationRow& row : table->Rows())
    rows.push_back(row.step ? (row.step == &GUI::RegisterTick ? "tick step" : "URI step")
                            : std::string(row.code) + " " + row.name);
  const std::vector<std::string> expected = {
      "hNS GUI.PluginInit",
      "hNS GUI.PluginValidate",
      "hNS GUI.PluginStart",
      "hNS GUI.PluginStop",
      "hNS GUI.PluginDone",
      "hNS GUI.PluginTerminate",
      "hSW GUI.Config.StartingWindow",
      "hSW GUI.Config.GlobalStylesheet",
      "hNS GUI.Config._New",
      "hS GUI.Config._Clone",
      "S GUI.Config._Get_StartingWindow",
      "S GUI.Config._Set_StartingWindow",
      "S GUI.Config._Get_GlobalStylesheet",
      "S GUI.Config._Set_GlobalStylesheet",
      "hNS GUI.WindowResource._New",
      "hS GUI.WindowResource._Clone",
      "hS GUI.WindowResource.ApplyDefault",
      "hS GUI.WindowResource.GetNextInstance",
      "hS GUI.WindowResource.GetInstanceParent",
      "hS GUI.WindowResource.GetInstanceChildren",
      "hS GUI.WindowResource.Finish",
      "hS GUI.WindowResource.GetSpawnInstance",
      "hS GUI.WindowResource.Select",
      "hS GUI.WindowResource.AddInstance",
      "hS GUI.WindowResource.RemoveInstances",
      "hS GUI.WindowResource.MoveInstances",
      "hS GUI.WindowResource.PropertyChanged",
      "hS GUI.WindowResource.ResourceChanged",
      "URI step",
      "hS GUI.WindowResource.FindURI",
      "hS GUI.WindowResource.GetURI",
      "hS GUI.WindowResource.UpdateAPI",
      "hS GUI.DoEvents",
      "hNS GUI.LogCallback",
      "hNS GUI.Tick",
      "tick step",
      "h GUI.Control.ControlAlignment",
      "h GUI.Control.ControlTheme",
      "h GUI.Control._Copy",
      "hS GUI.Control.OwnerResource",
      "hSW GUI.Control.Index",
      "hSW GUI.Control.Parent",
      "hSW GUI.Control.Children",
      "hS GUI.Control.Next",
      "hS GUI.Control.Previous",
      "hSW GUI.Control.CloneSource",
      "hSW GUI.Control.CloneVisual",
      "hSW GUI.Control.RefreshChildren",
      "hS GUI.Control.DestroyChildren",
      "hS GUI.Control.ChangeParent",
      "hS GUI.Control.GetAllChildren",
      "hS GUI.Control.Find",
      "hSW GUI.Control.Visible",
      "hSW GUI.Control.Enabled",
      "hSW GUI.Control.Focused",
      "hSW GUI.Control.TooltipText",
      "hSW GUI.Control.Cached",
      "hSW GUI.Control.Position",
      "hSW GUI.Control.CachedPosition",
      "hSW GUI.Control.Size",
      "hSW GUI.Control.CachedSize",
      "hS GUI.Control.TotalSize",
      "hSW GUI.Control.Border",
      "hS GUI.Control.EditorBorder",
      "hSW GUI.Control.Alignment",
      "hSW GUI.Control.Weight",
      "hSW GUI.Control.Theme",
      "hSW GUI.Control.CurrentTheme",
      "hS GUI.Control.ConcreteTheme",
      "hSW GUI.Control.Font",
      "hSW GUI.Control.BackgroundColor",
      "hSW GUI.Control.TextColor",
      "hSW GUI.Control.Frozen",
      "hS GUI.Control.Create",
      "hS GUI.Control.Destroy",
      "hS GUI.Control.Recreate",
      "hS GUI.Control.Refresh",
      "hS GUI.Control.UpdateSize",
      "hS GUI.Control.GetAbsolutePosition",
      "hS GUI.Control.UnprojectCursor",
      "h GUI.Control.Clicked",
      "h GUI.Control.Resized",
      "h GUI.Control.DoubleClicked",
      "h GUI.Control.GotFocus",
      "h GUI.Control.LostFocus",
      "h GUI.Control.MousePressed",
      "h GUI.Control.MouseEntered",
      "h GUI.Control.MouseMoved",
      "h GUI.Control.MouseLeft",
      "h GUI.Control.MouseReleased",
      "h GUI.Control.MouseScrolled",
      "h GUI.Control.Gestured",
      "h GUI.Control.KeyPressed",
      "h GUI.Control.CharacterTyped",
      "h GUI.Control.KeyReleased",
      "h GUI.Control.EditorMousePressed",
      "h GUI.Control.EditorMouseMoved",
      "h GUI.Control.EditorMouseReleased",
      "h GUI.Control.EditorKeyPressed",
      "h GUI.Control.EditorKeyReleased",
      "h GUI.Control.EditorCharacterTyped",
      "h GUI.Control.EditorDoubleClicked",
      "hNS GUI.Control._New",
      "hS GUI.Control._Clone",
      "S GUI.Control._Get_OwnerResource",
      "S GUI.Control._Get_Index",
      "S GUI.Control._Set_Index",
      "S GUI.Control._Get_Parent",
      "S GUI.Control._Set_Parent",
      "S GUI.Control._Get_Children",
      "S GUI.Control._Set_Children",
      "S GUI.Control._GetAt_Children",
      "S GUI.Control._GetBackAt_Children",
      "S GUI.Control._Size_Children",
      "S GUI.Control._Add_Children",
      "S GUI.Control._InsertAt_Children",
      "S GUI.Control._Insert_Children",
      "S GUI.Control._RemoveAt_Children",
      "S GUI.Control._Remove_Children",
      "S GUI.Control._SetAt_Children",
      "S GUI.Control._SetBackAt_Children",
      "S GUI.Control._Clear_Children",
      "S GUI.Control._Get_Next",
      "S GUI.Control._Get_Previous",
      "S GUI.Control._Get_CloneSource",
      "S GUI.Control._Set_CloneSource",
      "S GUI.Control._Get_CloneVisual",
      "S GUI.Control._Set_CloneVisual",
      "S GUI.Control._Branch_RefreshChildren",
      "S GUI.Control._Set_RefreshChildren",
      "S GUI.Control._Branch_Visible",
      "S GUI.Control._Set_Visible",
      "S GUI.Control._Branch_Enabled",
      "S GUI.Control._Set_Enabled",
      "S GUI.Control._Branch_Focused",
      "S GUI.Control._Set_Focused",
      "S GUI.Control._Get_TooltipText",
      "S GUI.Control._Set_TooltipText",
      "S GUI.Control._Branch_Cached",
      "S GUI.Control._Set_Cached",
      "S GUI.Control._Get_Position",
      "S GUI.Control._Set_Position",
      "S GUI.Control._Get_CachedPosition",
      "S GUI.Control._Set_CachedPosition",
      "S GUI.Control._Get_Size",
      "S GUI.Control._Set_Size",
      "S GUI.Control._Get_CachedSize",
      "S GUI.Control._Set_CachedSize",
      "S GUI.Control._Get_TotalSize",
      "S GUI.Control._Get_Border",
      "S GUI.Control._Set_Border",
      "S GUI.Control._Get_EditorBorder",
      "S GUI.Control._Get_Alignment",
      "S GUI.Control._Set_Alignment",
      "S GUI.Control._Get_Weight",
      "S GUI.Control._Set_Weight",
      "S GUI.Control._Get_Theme",
      "S GUI.Control._Set_Theme",
      "S GUI.Control._Get_CurrentTheme",
      "S GUI.Control._Set_CurrentTheme",
      "S GUI.Control._Get_ConcreteTheme",
      "S GUI.Control._Get_Font",
      "S GUI.Control._Set_Font",
      "S GUI.Control._Get_BackgroundColor",
      "S GUI.Control._Set_BackgroundColor",
      "S GUI.Control._Get_TextColor",
      "S GUI.Control._Set_TextColor",
      "S GUI.Control._Branch_Frozen",
      "S GUI.Control._Set_Frozen",
      "S GUI.Control._Get_UnprojectCursor",
      "hSW GUI.Label.Text",
      "hNS GUI.Label._New",
      "hS GUI.Label._Clone",
      "hS GUI.Label.ConcreteTheme",
      "hS GUI.Label.Create",
      "hS GUI.Label.Destroy",
      "S GUI.Label._Get_Text",
      "S GUI.Label._Set_Text",
      "hNS GUI.Window._New",
      "hS GUI.Window._Clone",
      "hSW GUI.Windows",
      "hNS GUI.RFFont._New",
      "hS GUI.RFFont._Clone",
      "hS GUI.RFFont.GetPriority",
      "hS GUI.RFFont.FileFilters",
      "hS GUI.RFFont.CanImport",
      "hS GUI.RFFont.CanExport",
      "hS GUI.RFFont.Import",
      "hS GUI.RFFont.Export",
      "hS GUI.RFFont.Initialize",
      "hS GUI.RFFont.Terminate",
      "C GUI.PluginValidate",
      "C GUI.PluginStart",
      "C GUI.LogCallback",
      "C GUI.Tick",
      "S GUI._Get_Windows",
      "S GUI._Set_Windows",
      "S GUI._GetAt_Windows",
      "S GUI._GetBackAt_Windows",
      "S GUI._Size_Windows",
      "S GUI._Add_Windows",
      "S GUI._InsertAt_Windows",
      "S GUI._Insert_Windows",
      "S GUI._RemoveAt_Windows",
      "S GUI._Remove_Windows",
      "S GUI._SetAt_Windows",
      "S GUI._SetBackAt_Windows",
      "S GUI._Clear_Windows",
      "h GUI.Window",
      "h GUI.RFFont",
  };
  EXPECT_EQ(rows, expected);
  for (const TAV::HeldRow& held : table->Held()) {
    ASSERT_TRUE(*held.handle) << held.name;
    EXPECT_TRUE((*held.handle)->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << held.name;
  }
  const std::span<const TAV::BindingEntry> entries = GUI::Registrar().Entries();
  EXPECT_EQ(ArityProblems(entries), std::vector<std::string>());
  EXPECT_EQ(GeneratedNodeProblems(table->Rows(), entries), std::vector<std::string>());
  // The window resource resolves URIs as the object resources do.
  EXPECT_TRUE(Node("GUI.WindowResource")->m_TypeFindURI);
}

// "GUI.Tick" ends with its native invoker, the script function of its
// callback maker, and one callback on it in the tick list.
TEST_F(GUIRegistration, TheTickIsInvokedMadeByItsMakerAndTickedOnce) {
  NodePtr tick = Node("GUI.Tick");
  ASSERT_TRUE(tick);
  EXPECT_TRUE(Root::Holds(GUI::g_function_GUI_Tick, tick));
  EXPECT_NE(tick->m_ScripterCaller, nullptr);
  const TAV::BindingTable& bindings = GUI::Registrar().Bindings();
  EXPECT_EQ(tick->m_ScripterFunction, bindings.Offered("GUI._Callback_Tick").function);
  int listed = 0;
  for (const Root::Callback& callback : Root::SystemInfo::s_Ticks)
    if (callback.m_Function.lock() == tick) ++listed;
  EXPECT_EQ(listed, 1);
}

// A property's getter serves its property node and its _Get_ node, its
// setter is the property's setter and its _Set_ node's function; the
// declared node is marked registered, the spawned ones are not.
TEST_F(GUIRegistration, AccessorNodesShareTheirPropertysFunctions) {
  NodePtr property = Node("GUI.Config.StartingWindow");
  NodePtr getter = Node("GUI.Config._Get_StartingWindow");
  NodePtr setter = Node("GUI.Config._Set_StartingWindow");
  ASSERT_TRUE(property->m_ScripterFunction && property->m_ScripterSetter);
  EXPECT_EQ(getter->m_ScripterFunction, property->m_ScripterFunction);
  EXPECT_EQ(setter->m_ScripterFunction, property->m_ScripterSetter);
  const auto registered = Root::Enum_APINodeGeneratedFlags::E_registered;
  EXPECT_TRUE(property->Has(registered));
  EXPECT_FALSE(getter->Has(registered));
  EXPECT_FALSE(setter->Has(registered));
}

// Each class row binds its node: a factory for the object classes, the
// type names that the checked dereferences report.
TEST_F(GUIRegistration, EveryClassIsBoundToItsNode) {
  for (const TAV::ClassRow& row : GUI::TypeRows()) {
    SCOPED_TRACE(row.name);
    NodePtr node = Node(row.name);
    EXPECT_TRUE(node->m_TypeNew);
    EXPECT_TRUE(node->m_TypeConstruct);
    EXPECT_TRUE(node->m_TypeEqual);
    EXPECT_TRUE(node->m_TypeSerialize);
  }
  EXPECT_EQ(GUI::Config::sType.lock(), Node("GUI.Config"));
  EXPECT_EQ(GUI::WindowResource::sType.lock(), Node("GUI.WindowResource"));
  EXPECT_EQ(GUI::Window::sType.lock(), Node("GUI.Window"));
}

// A missing class node is reported, and only that class stays unbound;
// "Editor." names are skipped silently in the Client mode alone.
TEST_F(GUIRegistration, AMissingClassNodeIsReportedAndTheOthersRegister) {
  NodePtr config = Node("GUI.Config");
  config->m_Parent.lock()->Func__Remove_Children(config);
  config.reset();
  GUI::Config::sType.reset();
  GUI::WindowResource::sType.reset();
  {
    LogCapture log;
    GUI::Preregister();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Could not register type."});
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not register type."));
  }
  EXPECT_TRUE(GUI::Config::sType.expired());
  EXPECT_EQ(GUI::WindowResource::sType.lock(), Node("GUI.WindowResource"));
  EXPECT_EQ(GUI::Window::sType.lock(), Node("GUI.Window"));

  using Mode = Root::Enum_SystemLaunchMode;
  for (Mode mode : {Mode::E_Client, Mode::E_Server, Mode::E_Master, Mode::E_Slave, Mode::E_Process}) {
    Root::SystemInfo::Set_LaunchMode(mode);
    for (const char* name : {"Editor.GUIConfig", "editor.GUIConfig"}) {
      SCOPED_TRACE(std::string(name) + " in mode " + std::to_string(static_cast<int>(mode)));
      LogCapture log;
      mAPI->RegisterType<GUI::Config>(name);
      const bool silent = mode == Mode::E_Client && name[0] == 'E';
      EXPECT_EQ(log.Count(), silent ? 0u : 1u);
    }
  }
  Root::SystemInfo::Set_LaunchMode(Mode::E_Client);
}

TEST_F(GUIRegistration, AResolverOfAnUnregisteredClassIsReported) {
  GUI::WindowResource::sType.reset();
  LogCapture log;
  mAPI->RegisterURI<GUI::WindowResource>();
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Type is not registered."});
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Type is not registered."));
  GUI::Preregister();
}

// A node the rows name and the registry lacks stops start-up there.
TEST_F(GUIUnregisteredDeathTest, AMissingNodeStopsTheTable) {
  NodePtr stop = mAPI->Find("GUI.PluginStop");
  ASSERT_TRUE(stop);
  stop->m_Parent.lock()->Func__Remove_Children(stop);
  stop.reset();
  ASSERT_FALSE(mAPI->Find("GUI.PluginStop"));
  GUI::Preregister();
  EXPECT_EXIT(GUI::Register(), testing::ExitedWithCode(1),
              "\\[Error\\] API node not described: GUI\\.PluginStop"
              "(.|\n)*\\[Fatal\\] Unexpected null pointer of type: Root\\.APINode");
}

}  // namespace
}  // namespace tavtest
