// The registration-row loop: on small registries with binding entries made
// here, what each form of row stores and marks; on the runtime's own
// description files, Root::Register (and GUI::Register and OpenGL::Register
// after it) as start-up runs it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <span>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bind/RegistrationRows.h"
#include "kit/ArityCheck.h"
#include "kit/DescribedAPI.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/api/APINode.h"
#include "model/registration/RootHandles.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/root/registration/Registration.h"

namespace tavtest {
namespace {

// Distinct functions that tell the slot they went into by their address.
template <int N> int Script(lua_State*, void*) { return N; }
template <int N> Root::Variant Native(Root::Stream&, TAV::StrongPtr<TAV::Abstract>) { return Root::Variant(); }

const TAV::BindingEntry kEntries[] = {
    {"Game.Actor", "Health", nullptr, &Script<1>, &Script<2>},
    {"Game.Actor", "Jump", &Native<3>, &Script<4>, nullptr},
    {"Game.Actor", "IsString", nullptr, &Script<5>, nullptr},
    {"Game.Actor", "_New", &Native<6>, &Script<7>, nullptr},
    {"Game.Actor", "Items", nullptr, &Script<8>, &Script<9>},
    {"Game.Actor", "Stand", &Native<10>, &Script<11>, &Script<12>},
    {"Game", "Wave", &Native<13>, &Script<14>, nullptr},
};

constexpr uint32_t kRegistered = static_cast<uint32_t>(Generated::E_registered);
constexpr uint32_t kPrimary = static_cast<uint32_t>(Generated::E_primary);

uint32_t Bits(Generated flags) { return static_cast<uint32_t>(flags); }

class RegistrationLoop : public SmallAPI {
 protected:
  void SetUp() override {
    SmallAPI::SetUp();
    for (const char* name : {"IsString", "Items", "Stand"}) AddNode(mActor, Kind::E_property, name);
    for (const char* name : {"_Get_Health", "_Set_Health", "_Branch_IsString", "_GetAt_Items", "_Get_Items", "_New"})
      AddNode(mActor, Kind::E_function, name);
    AddNode(mGame, Kind::E_function, "Wave");
  }

  // Runs the one row, held in mHandle when its code holds it.
  void Run(const char* code, const char* name) {
    const TAV::RegistrationRow row{code, name, code[0] == 'h' ? &mHandle : nullptr};
    TAV::RunRegistrationRows({&row, 1}, TAV::BindingTable(kEntries));
  }

  TAV::StrongPtr<Root::APINode> mHandle;
};

// One row per case: its code and node, the generated flags the node has
// before, and the slots it has after.
struct Case {
  const char* code;
  const char* name;
  uint32_t before;
  TAV::NativeInvoker invoker;
  TAV::ScriptFunction function;
  TAV::ScriptFunction setter;
};
const Case kCases[] = {
    {"hSW", "Game.Actor.Health", 0, nullptr, &Script<1>, &Script<2>},
    // The code decides: a setter the entry gives is not stored without W.
    {"hS", "Game.Actor.Health", kPrimary, nullptr, &Script<1>, nullptr},
    {"hNS", "Game.Actor.Jump", 0, &Native<3>, &Script<4>, nullptr},
    {"hS", "Game.Actor.Jump", 0, nullptr, &Script<4>, nullptr},
    {"hNS", "Game.Actor._New", 0, &Native<6>, &Script<7>, nullptr},
    {"hNS", "Game.Wave", 0, &Native<13>, &Script<14>, nullptr},
    // An h row holds and marks its node and stores nothing, whatever the entry.
    {"h", "Game.Actor.Stand", 0, nullptr, nullptr, nullptr},
    // A member without entry: its slots stay empty.
    {"hSW", "Game.Actor.Name", 0, nullptr, nullptr, nullptr},
    // Already marked: the flags stay as they were.
    {"hS", "Game.Actor.IsString", kRegistered | kPrimary, nullptr, &Script<5>, nullptr},
    // Plain rows: the very function of the base member, a setter as function.
    {"S", "Game.Actor._Get_Health", kPrimary, nullptr, &Script<1>, nullptr},
    {"S", "Game.Actor._Set_Health", 0, nullptr, &Script<2>, nullptr},
    {"S", "Game.Actor._Branch_IsString", 0, nullptr, &Script<5>, nullptr},
    {"S", "Game.Actor._Get_Items", 0, nullptr, &Script<8>, nullptr},
    // An array accessor has no wrapper yet: nothing is stored.
    {"S", "Game.Actor._GetAt_Items", 0, nullptr, nullptr, nullptr},
};

TEST_F(RegistrationLoop, EachFormOfRowStoresWhatItsCodeAndEntryGive) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.name);
    NodePtr node = Node(c.name);
    node->m_GeneratedFlags = static_cast<Generated>(c.before);
    node->m_ScripterCaller = nullptr;
    node->m_ScripterFunction = nullptr;
    node->m_ScripterSetter = nullptr;
    mHandle.reset();
    Run(c.code, c.name);
    const bool held = c.code[0] == 'h';
    EXPECT_EQ(mHandle, held ? node : NodePtr());
    EXPECT_EQ(Bits(node->m_GeneratedFlags), held ? c.before | kRegistered : c.before);
    EXPECT_EQ(node->m_ScripterCaller, c.invoker);
    EXPECT_EQ(node->m_ScripterFunction, c.function);
    EXPECT_EQ(node->m_ScripterSetter, c.setter);
  }
}

// A slot the row does not store keeps what it had; a plain row touches only
// its script function.
TEST_F(RegistrationLoop, SlotsTheRowDoesNotStoreKeepTheirValue) {
  NodePtr jump = Node("Game.Actor.Jump");
  jump->m_ScripterSetter = &Script<99>;
  Run("hNS", "Game.Actor.Jump");
  EXPECT_EQ(jump->m_ScripterSetter, &Script<99>);
  NodePtr getter = Node("Game.Actor._Get_Items");
  getter->m_ScripterCaller = &Native<98>;
  getter->m_ScripterSetter = &Script<97>;
  Run("S", "Game.Actor._Get_Items");
  EXPECT_EQ(getter->m_ScripterCaller, &Native<98>);
  EXPECT_EQ(getter->m_ScripterSetter, &Script<97>);
  EXPECT_EQ(getter->m_ScripterFunction, &Script<8>);
}

TEST_F(RegistrationLoop, AStepRunsAtItsPlaceAmongTheRows) {
  static std::vector<std::string> order;
  order.clear();
  static TAV::StrongPtr<Root::APINode>* handle = &mHandle;
  handle = &mHandle;
  const TAV::RegistrationRow rows[] = {
      {.step = [](TAV::API&) { order.push_back(*handle ? "held" : "empty"); }},
      {"h", "Game.Actor.Stand", &mHandle},
      {.step = [](TAV::API&) { order.push_back(*handle ? "held" : "empty"); }},
  };
  TAV::RunRegistrationRows(rows, TAV::BindingTable(kEntries));
  EXPECT_EQ(order, (std::vector<std::string>{"empty", "held"}));
}

// The rows are derived from a registry: the runtime's own description files,
// read and spawned as start-up does.
class DescribedRows : public testing::Test {
 protected:
  void SetUp() override { mAPI = BuildDescribedAPI(); }
  void TearDown() override {
    TAV::gAPI = nullptr;
    delete mAPI;
    Root::FillHandles();
  }

  TAV::API* mAPI = nullptr;
};
using RootRegistrationRows = DescribedRows;
using RootRegistrationCoverage = DescribedRows;
// The GUI plug-in's rows on the same registry (the plug-in list gives GUI).
class GUIRegistrationCoverage : public DescribedRows {
 protected:
  void TearDown() override {
    DescribedRows::TearDown();
    GUI::Registrar().FillHandles();
  }
};

// The OpenGL plug-in's rows on the same registry.
class OpenGLRegistrationCoverage : public DescribedRows {
 protected:
  void TearDown() override {
    DescribedRows::TearDown();
    OpenGL::Registrar().FillHandles();
  }
};

// Each class's URI resolver is set by its statement among the rows, right
// before the row of the class's static FindURI function; the Module's stands
// after its ResourceChanged row, the Plugin's right after the stylesheet
// format's last row.
TEST_F(RootRegistrationRows, EachResolverStandsBeforeItsFindURI) {
  const auto rows = Root::RegistrationRows();
  const struct {
    const char* findURI;
    const char* before;
  } kResolvers[] = {
      {"Root.APINode.FindURI", "Root.APINode.ScopeIndex"},
      {"Root.Resource.FindURI", "Root.Resource._Copy"},
      {"Root.Stylesheet.FindURI", "Root.Stylesheet._Clone"},
      {"Root.ObjectResource.FindURI", "Root.ObjectResource._Clone"},
      {"Root.Module.FindURI", "Root.Module.ResourceChanged"},
      {"Root.Image.FindURI", "Root.Image._Clone"},
      {"Root.ImageList.FindURI", "Root.ImageList._Clone"},
      {"Root.Font.FindURI", "Root.Font._Clone"},
      {"Root.Model.FindURI", "Root.Model._Clone"},
      {"Root.Audio.FindURI", "Root.Audio._Clone"},
      {"Root.Raw.FindURI", "Root.Raw._Clone"},
      {"Root.Plugin.FindURI", "Root.RFStylesheet._Set_API"},
  };
  std::vector<size_t> steps;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].step) steps.push_back(i);
  ASSERT_EQ(steps.size(), std::size(kResolvers));
  for (size_t k = 0; k < steps.size(); ++k) {
    const size_t at = steps[k];
    ASSERT_GT(at, 0u);
    ASSERT_LT(at + 1, rows.size());
    EXPECT_EQ(rows[at].name, nullptr);
    EXPECT_STREQ(rows[at + 1].name, kResolvers[k].findURI);
    EXPECT_STREQ(rows[at - 1].name, kResolvers[k].before);
  }
}

using RegistrationLoopDeathTest = RegistrationLoop;

// The rows before the missing node have run: the step after the held row
// sees it held and marked, then the missing row stops start-up.
TEST_F(RegistrationLoopDeathTest, AMissingNodeStopsAfterTheRowsBeforeIt) {
  static TAV::StrongPtr<Root::APINode>* handle = &mHandle;
  handle = &mHandle;
  const TAV::RegistrationRow rows[] = {
      {"hS", "Game.Actor.Health", &mHandle},
      {.step =
           [](TAV::API&) {
             if (*handle && (*handle)->Has(Generated::E_registered) && (*handle)->m_ScripterFunction == &Script<1>)
               std::fputs("earlier rows in effect\n", stderr);
           }},
      {"hS", "Game.Actor.Missing", &mHandle},
  };
  for (const char* code : {"hS", "S"}) {
    TAV::RegistrationRow last = rows[2];
    last.code = code;
    last.handle = code[0] == 'h' ? &mHandle : nullptr;
    const TAV::RegistrationRow run[] = {rows[0], rows[1], last};
    EXPECT_EXIT(TAV::RunRegistrationRows(run, TAV::BindingTable(kEntries)), testing::ExitedWithCode(1),
                "earlier rows in effect.*\\[Fatal\\] Unexpected null pointer of type: Root\\.APINode")
        << code;
  }
}

// Without the class node of API nodes (what the pre-registration leaves when
// the description lacks it) the pointer has no type to name.
TEST_F(RegistrationLoopDeathTest, WithoutTheNodeClassTheTypeIsUnknown) {
  const TAV::RegistrationRow row{"h", "Game.Actor.Missing", &mHandle};
  EXPECT_EXIT(
      {
        Root::APINode::sType.reset();
        TAV::RunRegistrationRows({&row, 1}, TAV::BindingTable(kEntries));
      },
      testing::ExitedWithCode(1), "\\[Fatal\\] Unexpected null pointer of unknown type\\.");
}

// Root::Register on the runtime's own description files.
class RootRegister : public testing::Test {
 protected:
  void SetUp() override {
    mAPI = BuildDescribedAPI();
    Root::Preregister();
  }
  void TearDown() override {
    TAV::gAPI = nullptr;
    delete mAPI;
    Root::FillHandles();
  }

  TAV::API* mAPI = nullptr;
};

TEST_F(RootRegister, EveryRowFindsItsNodeAndHeldNodesAreOnlyMarked) {
  std::map<std::string, uint32_t> before;
  for (const Root::HandleRow& row : Root::HandleRows()) {
    NodePtr node = mAPI->Find(row.name);
    ASSERT_TRUE(node) << row.name;
    before[row.name] = Bits(node->m_GeneratedFlags);
  }
  LogCapture log;
  Root::Register();
  for (const Root::LogEntry& entry : log.Entries())
    EXPECT_LT(entry.Level, static_cast<int>(Root::Enum_LogLevel::E_Warning)) << entry.Message;
  for (const Root::HandleRow& row : Root::HandleRows()) {
    const NodePtr& node = *row.handle;
    ASSERT_TRUE(node) << row.name;
    EXPECT_EQ(node, mAPI->Find(row.name));
    EXPECT_EQ(Bits(node->m_GeneratedFlags), before[row.name] | kRegistered) << row.name;
    EXPECT_EQ(Root::EnumNames_APINodeType.at(static_cast<int>(node->m_NodeType)), row.kind) << row.name;
  }
  // The plain rows are neither held nor marked.
  for (const TAV::RegistrationRow& row : Root::RegistrationRows()) {
    if (!row.name || row.code[0] == 'h' || row.code[0] == 'C') continue;
    NodePtr node = mAPI->Find(row.name);
    ASSERT_TRUE(node) << row.name;
    EXPECT_FALSE(node->Has(Generated::E_registered)) << row.name;
  }
}

// The bindings that were there before the table became data stay as they were.
TEST_F(RootRegister, TheBoundMembersKeepTheirSlots) {
  Root::Register();
  EXPECT_NE(Root::g_function_Root_PluginInit->m_ScripterCaller, nullptr);
  // Scripts reach the entry point too.
  EXPECT_NE(Root::g_function_Root_PluginInit->m_ScripterFunction, nullptr);
  EXPECT_NE(Root::g_function_Root_Timer_Tick->m_ScripterCaller, nullptr);
  EXPECT_NE(Root::g_function_Root_Timer_Tick->m_ScripterFunction, nullptr);
  EXPECT_NE(Root::HeldHandle("Root.Log.Start")->m_ScripterFunction, nullptr);
  EXPECT_NE(Root::HeldHandle("Root.Structure.IsType")->m_ScripterFunction, nullptr);
  EXPECT_NE(Root::HeldHandle("Root.TestColor")->m_ScripterCaller, nullptr);
  EXPECT_NE(Root::HeldHandle("Root.SystemInfo.AppName")->m_ScripterFunction, nullptr);
  EXPECT_NE(Root::HeldHandle("Root.SystemInfo.AppName")->m_ScripterSetter, nullptr);
  // Every entry names a member that a row binds; a callback maker the
  // member whose callback row stores it.
  std::map<std::string, bool> named;
  for (const TAV::RegistrationRow& row : Root::RegistrationRows()) {
    if (!row.name) continue;
    std::string name = row.name;
    if (row.code[0] == 'C') name.insert(name.rfind('.') + 1, "_Callback_");
    named[name] = true;
  }
  // Each member has one entry, whichever binding source gives it: the table
  // keeps the first, so a second would never be stored.
  std::set<std::string> seen;
  for (const TAV::BindingEntry& entry : Root::BindingEntries()) {
    const std::string name = std::string(entry.scope) + "." + entry.member;
    EXPECT_TRUE(named.count(name)) << name;
    EXPECT_TRUE(seen.insert(name).second) << "bound twice: " << name;
  }
}

// The arity cross-check over the runtime's own description: every entry,
// and every generated node bound with a property's entry.
TEST_F(RootRegister, EveryBindingEntryAgreesWithItsNode) {
  std::vector<std::string> problems = ArityProblems(Root::BindingEntries());
  EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
  problems = GeneratedNodeProblems(Root::RegistrationRows(), Root::BindingEntries());
  EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
}

// A plug-in's registration under test: its namespace, its derived rows,
// its binding entries and its table step.
struct PluginTable {
  const char* name;
  std::span<const TAV::RegistrationRow> (*rows)();
  std::span<const TAV::BindingEntry> (*entries)();
  void (*registerNodes)();
};

const PluginTable kRootTable = {"Root", &Root::RegistrationRows, &Root::BindingEntries, &Root::Register};
const PluginTable kGUITable = {
    "GUI",
    [] {
      const TAV::RegistrationTable* table = GUI::Registrar().CurrentTable();
      return table ? table->Rows() : std::span<const TAV::RegistrationRow>();
    },
    [] { return GUI::Registrar().Entries(); }, &GUI::Register};

const PluginTable kOpenGLTable = {
    "OpenGL",
    [] {
      const TAV::RegistrationTable* table = OpenGL::Registrar().CurrentTable();
      return table ? table->Rows() : std::span<const TAV::RegistrationRow>();
    },
    [] { return OpenGL::Registrar().Entries(); }, &OpenGL::Register};

// After start-up's registration every node of the plug-in holds exactly
// what its rows gave it (a later row's slot over an earlier one's: a
// callback re-binding's maker over its method's wrapper), nothing else, and
// passes the node check.
void ExpectEveryNodeHoldsExactlyWhatItsRowsGaveIt(TAV::API* api, const PluginTable& plugin) {
  const TAV::BindingTable bindings(plugin.entries());
  std::map<std::string, TAV::Binding> given;
  for (const TAV::RegistrationRow& row : plugin.rows()) {
    if (!row.name) continue;
    const TAV::Binding binding = bindings.For(row.code, row.name);
    TAV::Binding& slots = given[row.name];
    if (binding.invoker) slots.invoker = binding.invoker;
    if (binding.function) slots.function = binding.function;
    if (binding.setter) slots.setter = binding.setter;
  }
  plugin.registerNodes();
  const size_t walked = VisitNodesBelow(api->Find(plugin.name), [&](const NodePtr& node) {
    const std::string name = node->Func_GetURI();
    const auto found = given.find(name);
    const TAV::Binding expected = found == given.end() ? TAV::Binding() : found->second;
    EXPECT_EQ(node->m_ScripterCaller, expected.invoker) << name;
    EXPECT_EQ(node->m_ScripterFunction, expected.function) << name;
    EXPECT_EQ(node->m_ScripterSetter, expected.setter) << name;
    for (const String& issue : node->Func_CheckErrors()) ADD_FAILURE() << name << ": " << issue;
  });
  EXPECT_GT(walked, given.size());
}

TEST_F(RootRegister, EveryNodeHoldsExactlyWhatItsRowsGaveIt) {
  ExpectEveryNodeHoldsExactlyWhatItsRowsGaveIt(mAPI, kRootTable);
}

// The GUI plug-in registered after Root, as start-up registers it.
class GUIRegister : public RootRegister {
 protected:
  void SetUp() override {
    RootRegister::SetUp();
    Root::Register();
    GUI::Preregister();
  }
  void TearDown() override {
    RootRegister::TearDown();
    GUI::Registrar().FillHandles();
    Root::SystemInfo::s_Ticks.clear();
  }
};

TEST_F(GUIRegister, EveryNodeHoldsExactlyWhatItsRowsGaveIt) {
  ExpectEveryNodeHoldsExactlyWhatItsRowsGaveIt(mAPI, kGUITable);
}

// The OpenGL plug-in registered after Root and GUI, as start-up registers it.
class OpenGLRegister : public GUIRegister {
 protected:
  void SetUp() override {
    GUIRegister::SetUp();
    GUI::Register();
    OpenGL::Preregister();
  }
  void TearDown() override {
    GUIRegister::TearDown();
    OpenGL::Registrar().FillHandles();
  }
};

TEST_F(OpenGLRegister, EveryNodeHoldsExactlyWhatItsRowsGaveIt) {
  ExpectEveryNodeHoldsExactlyWhatItsRowsGaveIt(mAPI, kOpenGLTable);
}

// The checks see a disagreement: a generated setter node with a second
// argument, an entry that fills a slot without the shape describing it.
TEST_F(RootRegister, TheCrossChecksReportADisagreement) {
  NodePtr setter = mAPI->Find("Root.Timer._Set_CatchUp");
  ASSERT_TRUE(setter);
  NodePtr extra = Root::APINode::Func__New();
  extra->m_NodeType = Root::Enum_APINodeType::E_arg;
  extra->m_Name = "Extra";
  setter->Func__Add_Children(extra);
  EXPECT_EQ(GeneratedNodeProblems(Root::RegistrationRows(), Root::BindingEntries()),
            std::vector<std::string>{"Root.Timer._Set_CatchUp: takes 2 arguments"});
  const TAV::BindingEntry unshaped[] = {{"Root.Timer", "Tick", nullptr, &Script<1>, nullptr}};
  EXPECT_EQ(ArityProblems(unshaped), std::vector<std::string>{"Root.Timer.Tick: no function shape"});
}

using RootRegisterDeathTest = RootRegister;

TEST_F(RootRegisterDeathTest, AMissingMemberStopsStartUp) {
  NodePtr add = mAPI->Find("Root.Vector2.Add");
  ASSERT_TRUE(add);
  add->m_Parent.lock()->Func__Remove_Children(add);
  add.reset();
  ASSERT_FALSE(mAPI->Find("Root.Vector2.Add"));
  EXPECT_EXIT(Root::Register(), testing::ExitedWithCode(1),
              "\\[Fatal\\] Unexpected null pointer of type: Root\\.APINode");
}

// A description without a whole class the rows name (Root.Math): the stop's
// own message names only the pointer's class, so the node the description
// lacks is named at Error first.
TEST_F(RootRegisterDeathTest, AMissingClassIsNamedBeforeTheStop) {
  NodePtr math = mAPI->Find("Root.Math");
  ASSERT_TRUE(math);
  math->m_Parent.lock()->Func__Remove_Children(math);
  math.reset();
  ASSERT_FALSE(mAPI->Find("Root.Math.Add"));
  EXPECT_EXIT(Root::Register(), testing::ExitedWithCode(1),
              "\\[Error\\] API node not described: Root\\.Math\\..*"
              "\\[Fatal\\] Unexpected null pointer of type: Root\\.APINode");
}

// Every row fills each slot its code names: an entry gives the invoker of
// an N row, the script function of an S row, the setter of a W row, and a
// callback re-binding (C) finds the callback maker of its method. The
// figures are the finished table's (N, S, W, C): a row added or dropped
// changes them on purpose.
void ExpectEveryRowFillsTheSlotsItsCodeNames(const PluginTable& plugin, std::array<size_t, 4> expected) {
  const TAV::BindingTable bindings(plugin.entries());
  struct Slot {
    char letter;
    size_t expected;    // rows whose code names the slot
    size_t named = 0;
  };
  Slot slots[] = {{'N', expected[0]}, {'S', expected[1]}, {'W', expected[2]}, {'C', expected[3]}};
  std::vector<std::string> open;
  for (const TAV::RegistrationRow& row : plugin.rows()) {
    if (!row.name) continue;
    const std::string code = row.code;
    const TAV::Binding binding = bindings.For(row.code, row.name);
    for (Slot& slot : slots) {
      if (code.find(slot.letter) == std::string::npos) continue;
      const bool filled = slot.letter == 'N' ? binding.invoker != nullptr
                          : slot.letter == 'W' ? binding.setter != nullptr
                                               : binding.function != nullptr;
      ++slot.named;
      if (!filled) open.push_back(std::string(row.name) + " " + slot.letter);
    }
  }
  EXPECT_TRUE(open.empty()) << open.size() << " slots no entry fills: " << testing::PrintToString(open);
  for (const Slot& slot : slots) EXPECT_EQ(slot.named, slot.expected) << slot.letter;
}

TEST_F(RootRegistrationCoverage, EveryRowFillsTheSlotsItsCodeNames) {
  ExpectEveryRowFillsTheSlotsItsCodeNames(kRootTable, {159, 3058, 460, 5});
}

TEST_F(GUIRegistrationCoverage, EveryRowFillsTheSlotsItsCodeNames) {
  ExpectEveryRowFillsTheSlotsItsCodeNames(kGUITable, {48, 1334, 265, 5});
}

// OpenGL's: the 36 invokers, 1009 script functions and 196 setters of its
// whole table, and the tick's callback maker.
TEST_F(OpenGLRegistrationCoverage, EveryRowFillsTheSlotsItsCodeNames) {
  ExpectEveryRowFillsTheSlotsItsCodeNames(kOpenGLTable, {36, 1009, 196, 1});
}

// Every writable property has its setter, its getter and, for an array, its
// accessors.
TEST_F(RootRegistrationCoverage, EveryWritablePropertyIsBoundWhole) {
  const TAV::BindingTable bindings(Root::BindingEntries());
  std::set<std::string> writable;
  for (const TAV::RegistrationRow& row : Root::RegistrationRows())
    if (row.name && std::string(row.code).find('W') != std::string::npos) writable.insert(row.name);
  // The generated accessor rows name their property after the prefix.
  auto propertyOf = [](const std::string& name) {
    const size_t dot = name.rfind('.');
    const std::string member = name.substr(dot + 1);
    if (member.size() < 2 || member[0] != '_') return name;
    const size_t end = member.find('_', 1);
    return end == std::string::npos ? name : name.substr(0, dot + 1) + member.substr(end + 1);
  };
  std::vector<std::string> missing;
  for (const TAV::RegistrationRow& row : Root::RegistrationRows()) {
    if (!row.name || row.code[0] == 'C') continue;
    const std::string name = row.name;
    const std::string property = propertyOf(name);
    if (!writable.count(property)) continue;
    const TAV::Binding binding = bindings.For(row.code, row.name);
    const std::string code = row.code;
    const bool open = (code.find('S') != std::string::npos && !binding.function) ||
                      (code.find('W') != std::string::npos && !binding.setter);
    if (!open) continue;
    missing.push_back(name);
  }
  EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
}

}  // namespace
}  // namespace tavtest
