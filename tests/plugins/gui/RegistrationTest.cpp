// The GUI registration on the runtime's own description files: the type
// registration of the classes and the table derived from the description.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GUIAPIFixture.h"
#include "kit/ArityCheck.h"
#include "kit/Paths.h"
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

// The table follows the description (GUIRegistrationTable.txt): the
// lifecycle nodes invoked (the callbacks' makers bound at the namespace's
// end), the configuration's properties with getter and setter, the window
// resource with Root.Module's set and its URI resolver before FindURI, the
// pump, the dialogs' flags, the image factory, the clipboard's static
// members with Files' accessors, the log callback and the tick with its
// registration right after it, the renderer with its invoked tick (its maker
// bound at the class's end), the active renderer, the canvas clearing, the
// window's members, display state, events and re-declared control members, its
// factory, clone and control rows, the windows array, the
// image parameters metadata with its parameters, the image format with its
// format operations, pixels and manipulation, the image list with its
// images, the atlas's two records and the atlas with DrawItem.
TEST_F(GUIRegistration, TheRowsFollowFromTheDescriptionByRule) {
  const TAV::RegistrationTable* table = GUI::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  std::vector<std::string> rows;
  for (const TAV::RegistrationRow& row : table->Rows()) {
    if (row.step) {
      rows.push_back(row.step == &GUI::RegisterTick ? "TICK GUI.Tick" : "URI GUI.WindowResource");
    } else if (row.handle && row.code[0] == 'h') {
      rows.push_back(std::string(row.code) + " " + (*row.handle ? Root::EnumName(Root::EnumNames_APINodeType,
                     static_cast<int>((*row.handle)->m_NodeType)) : String("?")) + " " + row.name);
    } else {
      const NodePtr node = row.code[0] == 'C' ? NodePtr() : mAPI->Find(row.name);
      rows.push_back(std::string(row.code) + (node ? " function " : " ") + row.name);
    }
  }
  std::vector<std::string> expected;
  std::ifstream file(std::string(TestsDir()) + "/plugins/gui/GUIRegistrationTable.txt");
  for (std::string line; std::getline(file, line);)
    if (!line.empty() && line[0] != '#') expected.push_back(line);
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

// Each class row binds its node: a factory for the object classes (none for
// a structure), the type names that the checked dereferences report.
TEST_F(GUIRegistration, EveryClassIsBoundToItsNode) {
  for (const TAV::ClassRow& row : GUI::TypeRows()) {
    SCOPED_TRACE(row.name);
    NodePtr node = Node(row.name);
    EXPECT_EQ(static_cast<bool>(node->m_TypeNew), row.kind == TAV::ClassKind::Type);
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
