// The GUI registration on the runtime's own description files: the type
// registration of the classes and the table derived from the description.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GUIAPIFixture.h"
#include "kit/ArityCheck.h"
#include "kit/DescribedAPI.h"
#include "kit/LogCapture.h"
#include "kit/PluginHost.h"
#include "kit/RegistrationTableFile.h"
#include "plugins/gui/handles/GUIHandles.h"

namespace tavtest {
namespace {

using GUIRegistration = GUIAPI;
// The registry of the runtime's listed description files with Root alone
// registered: GUI's steps are the test's.
class GUIUnregistered : public UnregisteredPlugin {
 protected:
  GUIUnregistered() : UnregisteredPlugin({{"GUI", GUI::Preregister, GUI::Register}, GUI::Registrar}, {}) {}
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
  EXPECT_EQ(TableLines(*table, *mAPI,
                       [](const TAV::RegistrationRow& row) {
                         return std::string(row.step == &GUI::RegisterTick ? "TICK GUI.Tick" : "URI GUI.WindowResource");
                       }),
            ExpectedTableLines("plugins/gui/GUIRegistrationTable.txt"));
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

// The namespace and each class: the nodes the table declares and the
// accessor nodes the spawn pass made for it, in the table's order.
const struct {
  const char* scope;
  size_t declared;
  size_t spawned;
} kGUIScopes[] = {
    {"GUI", 34, 43},
    {"GUI.Config", 4, 4},
    {"GUI.WindowResource", 17, 0},
    {"GUI.Clipboard", 5, 19},
    {"GUI.RenderContext", 36, 11},
    {"GUI.Renderer", 3, 0},
    {"GUI.ControlEditorData", 4, 4},
    {"GUI.Control", 71, 71},
    {"GUI.Button", 8, 6},
    {"GUI.Textbox", 21, 30},
    {"GUI.Label", 6, 2},
    {"GUI.Picture", 8, 2},
    {"GUI.Listbox", 23, 74},
    {"GUI.GraphicListboxItem", 17, 28},
    {"GUI.GraphicListbox", 58, 145},
    {"GUI.DatalessListbox", 23, 30},
    {"GUI.Toggle", 10, 6},
    {"GUI.Scrollbar", 16, 18},
    {"GUI.Slider", 14, 14},
    {"GUI.ToolbarTool", 15, 19},
    {"GUI.Toolbar", 10, 17},
    {"GUI.Menu", 18, 34},
    {"GUI.Menubar", 12, 19},
    {"GUI.NotebookTab", 7, 12},
    {"GUI.Notebook", 26, 43},
    {"GUI.Canvas", 20, 44},
    {"GUI.Spacer", 7, 0},
    {"GUI.Popup", 7, 0},
    {"GUI.Container", 10, 6},
    {"GUI.Panel", 11, 10},
    {"GUI.Window", 26, 20},
    {"GUI.RFFont", 10, 0},
    {"GUI.ResourceImageParametersMetadata", 3, 2},
    {"GUI.RFImage", 14, 0},
    {"GUI.RFImageList", 12, 13},
    {"GUI.ImageAtlasItemSection", 6, 10},
    {"GUI.ImageAtlasItem", 3, 15},
    {"GUI.RFImageAtlas", 14, 26},
};

// The spawned accessors a declared property gives: a getter (or branch) and
// a setter, one of them when read-only; an array's eleven more (two more when
// read-only); none for one overriding its base's, nor for the copy of a base
// class's virtual member.
size_t AccessorsOf(const Root::APINode& node) {
  using Flag = Root::Enum_APINodeFlags;
  using Generated = Root::Enum_APINodeGeneratedFlags;
  if (!node.Is(Root::Enum_APINodeType::E_property) || node.Has(Generated::E_overrider) || node.Has(Generated::E_spawn))
    return 0;
  const bool readonly = node.Has(Flag::E_readonly);
  if (node.Has(Flag::E_array)) return readonly ? 4 : 13;
  return readonly ? 1 : 2;
}

// GUI registered on the listed description files as start-up registers it,
// with what it logged.
class GUIRegisteredWhole : public GUIUnregistered {
 protected:
  void SetUp() override {
    GUIUnregistered::SetUp();
    RegisterWhole();
  }
};

// The whole table: every lookup, flag and store counted from the rows and
// the registry, per scope what it declares and spawns, nothing at Warning
// or above on the way.
TEST_F(GUIRegisteredWhole, TheTableCountsEveryNodeOnce) {
  for (const Root::LogEntry& entry : mEntries) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
  const TAV::RegistrationTable* table = GUI::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  const TAV::BindingTable& bindings = GUI::Registrar().Bindings();
  // A copy of a base class's virtual member shares the base's wrapper (the
  // call dispatches to the class's own body): wrappers count per class.
  std::set<std::pair<std::string, TAV::ScriptFunction>> distinct;
  size_t stores = 0;
  std::map<std::string, size_t> byRule;
  for (const TAV::RegistrationRow& row : table->Rows()) {
    if (!row.name) continue;
    const TAV::Binding binding = bindings.For(row.code, row.name);
    if (binding.function) {
      ++stores;
      distinct.insert({ScopeOfRow(row.name), binding.function});
    }
    if (row.code[0] == 'h') byRule[ScopeOfRow(row.name)] += AccessorsOf(**row.handle);
  }
  const ScopeRows rows = CountRowsByScope(*table);
  const size_t lookups = rows.lookups, held = rows.held;
  std::map<std::string, std::pair<size_t, size_t>> scopes = rows.counts;  // declared, spawned
  EXPECT_EQ(lookups, 1406u);
  EXPECT_EQ(held, 609u);
  EXPECT_EQ(stores, 1339u);
  EXPECT_EQ(distinct.size(), 1056u);

  const BoundNodes bound = CountBoundNodes(mAPI->Find("GUI"));
  EXPECT_EQ(bound.flagged, 609u);
  EXPECT_EQ(bound.invokers, 48u);
  EXPECT_EQ(bound.functions, 1334u);
  EXPECT_EQ(bound.setters, 265u);
  EXPECT_EQ(bound.flagOnly, 72u);

  std::vector<std::string> listed;
  for (const auto& scope : kGUIScopes) {
    SCOPED_TRACE(scope.scope);
    listed.push_back(scope.scope);
    EXPECT_EQ(scopes[scope.scope].first, scope.declared);
    EXPECT_EQ(scopes[scope.scope].second, scope.spawned);
    EXPECT_EQ(byRule[scope.scope], scope.spawned);
  }
  EXPECT_EQ(rows.order, listed);
}

// The plain structures are made and never cloned; the clipboard, all static
// members, is not even made.
TEST_F(GUIRegistration, StructuresHaveAFactoryAndNoClone) {
  for (const char* structure : {"GUI.ControlEditorData", "GUI.GraphicListboxItem", "GUI.NotebookTab",
                                "GUI.ImageAtlasItemSection", "GUI.ImageAtlasItem", "GUI.Clipboard"}) {
    SCOPED_TRACE(structure);
    const std::string name = structure;
    const NodePtr made = mAPI->Find(name + "._New");
    EXPECT_EQ(static_cast<bool>(made), name != "GUI.Clipboard");
    if (made) {
      EXPECT_NE(made->m_ScripterCaller, nullptr);
    }
    EXPECT_FALSE(mAPI->Find(name + "._Clone"));
  }
}

// The accessor nodes spawned for a property: "_<Op>_<Property>" children of
// its scope.
std::set<std::string> SpawnedFor(const NodePtr& scope, const std::string& property) {
  std::set<std::string> names;
  for (const NodePtr& child : scope->Get_Children()) {
    const std::string name = child->m_Name;
    const size_t op = name.size() - property.size() - 1;
    if (name.size() > property.size() + 2 && name[0] == '_' && name.ends_with("_" + property) &&
        name.find('_', 1) == op)
      names.insert(name);
  }
  return names;
}

// What the accessor rule spawns for a read-only and a writable array, and
// for a property that overrides its base's: its wrappers, no accessor node;
// an event is only flagged.
TEST_F(GUIRegistration, ArraysSpawnTheirAccessorsAndOverridersNone) {
  EXPECT_EQ(SpawnedFor(Node("GUI"), "FontFamilies"),
            (std::set<std::string>{"_Get_FontFamilies", "_GetAt_FontFamilies", "_GetBackAt_FontFamilies",
                                   "_Size_FontFamilies"}));
  EXPECT_EQ(SpawnedFor(Node("GUI.Clipboard"), "Files").size(), 13u);
  const NodePtr font = Node("GUI.Picture.Font");
  EXPECT_TRUE(font->m_ScripterFunction && font->m_ScripterSetter);
  EXPECT_EQ(SpawnedFor(Node("GUI.Picture"), "Font"), std::set<std::string>());
  EXPECT_EQ(SpawnedFor(Node("GUI.Picture"), "Image"), (std::set<std::string>{"_Get_Image", "_Set_Image"}));
  const NodePtr clicked = Node("GUI.Control.Clicked");
  EXPECT_TRUE(clicked->Has(Root::Enum_APINodeGeneratedFlags::E_registered));
  EXPECT_FALSE(clicked->m_ScripterCaller || clicked->m_ScripterFunction || clicked->m_ScripterSetter);
}

// The five callback re-bindings stand after their method's entry, at the
// place of their maker; each method ends with its maker's function and keeps
// its invoker.
TEST_F(GUIRegistration, TheCallbackRebindingsStandWhereTheirMakersDo) {
  const TAV::RegistrationTable* table = GUI::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  std::vector<std::string> rows;
  for (const TAV::RegistrationRow& row : table->Rows())
    if (row.name) rows.push_back(std::string(row.code[0] == 'C' ? "C " : "") + row.name);
  auto at = [&](const std::string& row) {
    return static_cast<size_t>(std::find(rows.begin(), rows.end(), row) - rows.begin());
  };
  EXPECT_EQ(at("C GUI.Renderer.Tick"), at("GUI.Renderer._Clone") + 1);
  const struct {
    const char* method;
    const char* after;
    const char* before;
  } kPlaces[] = {{"GUI.PluginValidate", "GUI.TestColor", "GUI._Get_FontFamilies"},
                 {"GUI.PluginStart", "GUI.TestColor", "GUI._Get_FontFamilies"},
                 {"GUI.LogCallback", "GUI._Set_InputText", "GUI._Get_ActiveRenderer"},
                 {"GUI.Tick", "GUI._Set_InputText", "GUI._Get_ActiveRenderer"}};
  for (const auto& place : kPlaces) {
    SCOPED_TRACE(place.method);
    EXPECT_GT(at(std::string("C ") + place.method), at(place.after));
    EXPECT_LT(at(std::string("C ") + place.method), at(place.before));
  }
  const TAV::BindingTable& bindings = GUI::Registrar().Bindings();
  for (const std::string method :
       {"GUI.PluginValidate", "GUI.PluginStart", "GUI.LogCallback", "GUI.Tick", "GUI.Renderer.Tick"}) {
    const size_t dot = method.rfind('.');
    const std::string maker = method.substr(0, dot + 1) + "_Callback_" + method.substr(dot + 1);
    EXPECT_EQ(Node(method)->m_ScripterFunction, bindings.Offered(maker).function) << method;
    EXPECT_NE(Node(method)->m_ScripterCaller, nullptr) << method;
  }
}

// A description without a control's property stops at its row, the only one
// named missing: the rows before it bound, the ones after it not. (A row
// whose node the description lacks stands right after the row of the entry
// before it in its class.)
TEST_F(GUIUnregisteredDeathTest, AMissingPropertyStopsAtItsRow) {
  ExpectMissingNodeStops("GUI.Label.Text", "GUI.Textbox._New", "GUI.Picture._New");
}

// Without the clipboard's class its type is not registered, once, and the
// table stops at the class's first member.
TEST_F(GUIUnregisteredDeathTest, AMissingClassIsReportedOnceThenStopsAtItsFirstMember) {
  ExpectMissingClassStops("GUI.Clipboard", "GUI.Clipboard.Clear");
}

}  // namespace
}  // namespace tavtest
