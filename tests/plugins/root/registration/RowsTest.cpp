// The registration rows of the expected tables (RootRegistrationTable.txt;
// the GUI plug-in's, tests/plugins/gui/GUIRegistrationTable.txt)
// against the runtime's own description files: read as start-up reads them
// and spawned, the files hold every node a row names, of the row's kind, and
// within the rows' classes exactly those nodes; the rule derives the rows.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <vector>

#include "base/SerialMembers.h"
#include "base/Strings.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "kit/DescribedAPI.h"
#include "kit/LogCapture.h"
#include "kit/Paths.h"
#include "model/api/APINode.h"
#include "model/project/Plugin.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/root/registration/Registration.h"

namespace {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using Kind = Root::Enum_APINodeType;

// One table line, in column order. code is a run of slot letters such as hSW: h for held in a
// handle, S for the function slot, W for the setter, N for the invoker, as the counts test below
// reads them. kind is spelled the way KindName gives it, and name is the node's full URI.
struct Row {
  std::string code;
  std::string kind;
  std::string name;
};

// An expected table (RootRegistrationTable.txt beside this test, or a
// plug-in's own, below tests/): its rows, without the URI resolvers, the
// steps and the callback re-bindings among them.
const std::vector<Row>& ExpectedRows(const std::string& file = "plugins/root/registration/RootRegistrationTable.txt") {
  // Each table is read once per run and kept here. try_emplace inserts an empty list on the first
  // request for a file and finds the filled one afterwards. Returning a reference is sound because
  // std::map does not move its elements when other tables are added.
  static std::map<std::string, std::vector<Row>> sTables;
  auto [found, added] = sTables.try_emplace(file);
  if (!added) return found->second;
  std::vector<Row>& rows = found->second;
  // A file that cannot be opened yields no lines, so its list is empty and stays so for the run;
  // the tests that assert non-empty rows report it.
  std::ifstream table(std::string(tavtest::TestsDir()) + "/" + file);
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Row row;
    // Columns are split on whitespace, and words after the third are ignored. A line with fewer
    // than three words leaves name empty and is dropped, which is how shorter entries stay out of
    // the rows.
    words >> row.code >> row.kind >> row.name;
    if (!row.name.empty()) rows.push_back(row);
  }
  return rows;
}

// Relative to the tests directory, like the default argument of ExpectedRows, and also the key of
// the cached table.
const char* const kGUITable = "plugins/gui/GUIRegistrationTable.txt";

// The enumerations and flag sets of these rows, with their constants in
// value order.
const struct {
  const char* name;
  Kind kind;
  // Separated by single blanks. A word's position decides the value expected of it, so inserting
  // or moving one changes the expectation for those after it.
  const char* constants;
} kEnumerations[] = {
    {"Root.Difficulty", Kind::E_enum, "beginner intermediate advanced incomplete"},
    {"Root.APINodeType", Kind::E_enum,
     "root node namespace type class property function event arg enum flags const unresolved"},
    {"Root.APINodeFlags", Kind::E_flags,
     "intrinsic editor struct customtype domain customserial resource forward pointer weak cpointer array static "
     "readonly virtual pure impure poly parent nonequal transient scripted simplearray transparent dynamic "
     "connection style override tick callback container branches"},
    {"Root.APINodeNetworkFlags", Kind::E_flags, "server client ordered guaranteed object redundant"},
    {"Root.APINodeGeneratedFlags", Kind::E_flags,
     "constructor cloner spawn callbacker sender overrider branches setter getter arrayer_add arrayer_insertat "
     "arrayer_insert arrayer_removeat arrayer_remove arrayer_getat arrayer_getbackat arrayer_setat "
     "arrayer_setbackat arrayer_clear arrayer_size registered scripted user instance resource primary local "
     "argument"},
    {"Root.APINodeEditorFlags", Kind::E_flags,
     "Resource_Project Property_AutoSelect Property_Array_Fixed Property_String_Multiline Property_String_Theme "
     "Property_String_FontFamily Property_String_RenderGroup Property_Color_Alpha Property_Float_Time Event_Quiet "
     "Event_Silent"},
    {"Root.APINodeVisibility", Kind::E_enum,
     "normal design runtime readonly writeonly nested debugging tester moderator administrator test test_boot "
     "test_slow test_continuous hidden secret"},
    {"Root.Axes", Kind::E_flags, "X Y Z"},
    {"Root.StandardOrientation", Kind::E_enum, "XP XN YP YN ZP ZN"},
    {"Root.VariantType", Kind::E_enum, "CPointer Various"},
    {"Root.StreamMemory.StreamMemoryFlags", Kind::E_flags, "PointerSwizzle"},
};

// The result is compared with the kind column of the tables, so the words there must match the
// runtime's own enumeration names.
String KindName(const NodePtr& node) {
  return Root::EnumName(Root::EnumNames_APINodeType, static_cast<int>(node->m_NodeType));
}

// Nodes the rows do not name: structure nodes, unnamed constructors (their
// rows are the spawned `_New2` ..) and callback builders.
bool Listed(const NodePtr& node) {
  // Classes are left out here, yet Walk still descends into them, so their members are listed even
  // though they are not.
  if (node->Is(Kind::E_class) || node->Is(Kind::E_arg) || node->Is(Kind::E_const) || node->Is(Kind::E_type))
    return false;
  return !node->m_Name.empty() && !node->m_Name.starts_with("_Callback_");
}

// Builds a fresh API from the description files for each test and puts the previous global one
// back afterwards, so tests leave no API behind for one another.
class RootRows : public testing::Test {
 protected:
  void SetUp() override {
    // Saved before the build, so that TearDown restores what was current before this test.
    mPrevious = TAV::gAPI;
    mAPI = tavtest::BuildDescribedAPI();
  }

  void TearDown() override {
    // The global is switched back before the delete, so it does not point at a deleted API.
    TAV::gAPI = mPrevious;
    delete mAPI;
  }

  TAV::API* mAPI = nullptr;
  TAV::API* mPrevious = nullptr;
  // As a member it is constructed before SetUp runs, so it also captures what is logged while the
  // API is built; the first test depends on that.
  tavtest::LogCapture mLog;
};
// The same checks over the GUI plug-in's table on the same registry.
class GUIRows : public RootRows {
 protected:
  // The base goes first, so the described API is already deleted when the handles are refilled.
  // gAPI is null just for the FillHandles call, which therefore has no API to fill from, and then
  // gets back the value the base restored.
  void TearDown() override {
    RootRows::TearDown();
    TAV::API* const current = TAV::gAPI;
    TAV::gAPI = nullptr;
    GUI::Registrar().FillHandles();
    TAV::gAPI = current;
  }
};

TEST_F(RootRows, TheFilesLoadAndSpawnWithoutWarnings) {
  // Loading and spawning happened in SetUp, so the test body only looks through the captured
  // entries. Levels rise with severity: anything at Warning or above fails and prints its message.
  for (const Root::LogEntry& entry : mLog.Entries())
    EXPECT_LT(entry.Level, static_cast<int>(Root::Enum_LogLevel::E_Warning)) << entry.Message;
}

void ExpectEveryRowFindsItsNodeOfItsKind(TAV::API* api, const std::vector<Row>& rows) {
  // Without this an unreadable table would let the loop below pass with nothing checked.
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    NodePtr node = api->Find(row.name);
    ASSERT_TRUE(node) << row.name;
    // Finding a node by a name does not show that the name is its own URI, so the way back from
    // node to URI is compared as well.
    EXPECT_EQ(node->Func_GetURI(), row.name);
    EXPECT_EQ(KindName(node), String(row.kind)) << row.name;
  }
}

TEST_F(RootRows, EveryRowFindsItsNodeOfItsKind) { ExpectEveryRowFindsItsNodeOfItsKind(mAPI, ExpectedRows()); }
TEST_F(GUIRows, EveryRowFindsItsNodeOfItsKind) { ExpectEveryRowFindsItsNodeOfItsKind(mAPI, ExpectedRows(kGUITable)); }

// The namespace walked depth first (a class's members where the class
// stands) names exactly the rows, in their order.
void Walk(const NodePtr& scope, std::vector<String>& walked) {
  // Children are taken in the order the node holds them, and that order is what the caller
  // compares with the table.
  for (const NodePtr& child : scope->Get_Children()) {
    if (Listed(child)) walked.push_back(child->Func_GetURI());
    // Only classes are descended into. Arguments of functions and constants of enumerations are
    // never reached, while a nested class is expanded at its place among its siblings: the members
    // of Root.Vector2 come before whatever follows that class.
    if (child->Is(Kind::E_class)) Walk(child, walked);
  }
}

// Compares in three stages, so that a failure says what is wrong: names missing or extra, then the
// count, then the first place where the order differs.
void ExpectTheNamespaceWalkedDepthFirstIsTheRows(TAV::API* api, const char* plugin, const std::vector<Row>& rows) {
  std::vector<String> expected;
  for (const Row& row : rows) expected.push_back(row.name);
  std::vector<String> walked;
  NodePtr top = api->Find(plugin);
  ASSERT_TRUE(top);
  Walk(top, walked);
  // The sets serve lookup only; they merge duplicates and lose the order, which the two checks
  // after the name loops cover.
  std::set<String> expectedSet(expected.begin(), expected.end()), walkedSet(walked.begin(), walked.end());
  for (const String& name : expected) EXPECT_TRUE(walkedSet.count(name)) << "missing " << name;
  for (const String& name : walked) EXPECT_TRUE(expectedSet.count(name)) << "extra " << name;
  // Catches a name that occurs twice on one side, which neither set lookup would notice.
  EXPECT_EQ(walked.size(), expected.size());
  // Stops at the shorter list, so a length mismatch, already reported above, cannot index past an
  // end.
  for (size_t i = 0; i < std::min(walked.size(), expected.size()); ++i) {
    if (walked[i] == expected[i]) continue;
    ADD_FAILURE() << "order differs at " << i << ": " << walked[i] << " for " << expected[i];
    // One shifted row makes nearly all later positions differ, so only the first difference is
    // reported.
    break;
  }
}

TEST_F(RootRows, TheNamespaceWalkedDepthFirstIsTheRowsInOrder) {
  ExpectTheNamespaceWalkedDepthFirstIsTheRows(mAPI, "Root", ExpectedRows());
}
TEST_F(GUIRows, TheNamespaceWalkedDepthFirstIsTheRowsInOrder) {
  ExpectTheNamespaceWalkedDepthFirstIsTheRows(mAPI, "GUI", ExpectedRows(kGUITable));
}

// The rows the rule derives from the description are the expected rows,
// with the same codes, in the same order.
void ExpectTheRowsListed(std::span<const TAV::RegistrationRow> rows, const std::vector<Row>& expected) {
  std::vector<std::string> derived, listed;
  // Rows without a name and the callback re-bindings, coded C, have no counterpart in the expected
  // list. The rest become "code name" strings such as "hSW Root.Plugins", so a single vector
  // comparison covers code, name and order.
  for (const TAV::RegistrationRow& row : rows)
    if (row.name && std::string(row.code) != "C") derived.push_back(std::string(row.code) + " " + row.name);
  for (const Row& row : expected) listed.push_back(std::string(row.code) + " " + row.name);
  EXPECT_EQ(derived, listed);
}

TEST_F(RootRows, TheRuleDerivesTheListedRows) { ExpectTheRowsListed(Root::RegistrationRows(), ExpectedRows()); }
TEST_F(GUIRows, TheRuleDerivesTheListedRows) {
  // The GUI rows are reached through the registrar's current table, which is a pointer and so is
  // asserted before use.
  const TAV::RegistrationTable* table = GUI::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  ExpectTheRowsListed(table->Rows(), ExpectedRows(kGUITable));
}

// What the table stores in all: the rows of each slot.
TEST(RootRowList, HoldsAndStoresTheTablesCounts) {
  // No fixture is needed, since only the expected table is read and no API is built.
  std::map<String, size_t> codes;
  size_t held = 0, functions = 0, setters = 0, invokers = 0;
  for (const Row& row : ExpectedRows()) {
    const String code = row.code;
    ++codes[code];
    // The comparison adds 0 or 1. A code can count in several totals: hSW adds to held, functions
    // and setters.
    held += code[0] == 'h';
    functions += code.find('S') != String::npos;
    setters += code.find('W') != String::npos;
    invokers += code.find('N') != String::npos;
  }
  EXPECT_EQ(ExpectedRows().size(), 3176u);
  EXPECT_EQ(held, 1506u);
  EXPECT_EQ(functions, 3058u);
  EXPECT_EQ(setters, 460u);
  EXPECT_EQ(invokers, 159u);
  // The five codes split the rows completely: 118 + 769 + 460 + 159 + 1670 = 3176. The totals
  // above follow from them: held is all but the 1670 plain S rows, 1506, and functions is all but
  // the 118 plain h rows, 3058. A change to the table needs both sets of numbers updated.
  EXPECT_EQ(codes, (std::map<String, size_t>{{"h", 118}, {"hS", 769}, {"hSW", 460}, {"hNS", 159}, {"S", 1670}}));
}

// Every node of the namespace, the rows' nodes, their classes, arguments and
// constants included, passes the node check.
void ExpectEveryNodeOfTheNamespacePassesTheCheck(TAV::API* api, const char* plugin, const std::vector<Row>& rows) {
  // Makes sure the rows' nodes exist before the visit, because a node that was never spawned would
  // simply not be visited and raise no issue.
  for (const Row& row : rows) ASSERT_TRUE(api->Find(row.name)) << row.name;
  tavtest::VisitNodesBelow(api->Find(plugin), [](const NodePtr& node) {
    for (const String& issue : node->Func_CheckErrors()) ADD_FAILURE() << node->Func_GetURI() << ": " << issue;
  });
}

TEST_F(RootRows, EveryNodeOfTheNamespacePassesTheCheck) {
  ExpectEveryNodeOfTheNamespacePassesTheCheck(mAPI, "Root", ExpectedRows());
}
TEST_F(GUIRows, EveryNodeOfTheNamespacePassesTheCheck) {
  ExpectEveryNodeOfTheNamespacePassesTheCheck(mAPI, "GUI", ExpectedRows(kGUITable));
}

// A spawned factory takes the arguments of its form: "name:type" per
// argument (type "" for an untyped raw pointer; a type node of the namespace
// by its own name, "Abstract"), "=default" where it has one.
const struct {
  const char* node;
  // Compared as one exact string, so argument order, names and the spelling of defaults all count:
  // 0.0 and 0 are different.
  const char* arguments;
} kFactories[] = {
    {"Root.Vector2._New2", "X:float,Y:float"},
    {"Root.Vector2._New3", "Vector:Root.Vector3"},
    {"Root.Vector3._New3", "Vector:Root.Vector2,Z:float=0.0"},
    {"Root.Vector4._New2", "X:float,Y:float,Z:float,W:float=1.0"},
    {"Root.Rect._New4", "Size:Root.Vector2"},
    {"Root.Box._New3", "Position:Root.Vector3,Size:Root.Vector3"},
    {"Root.Color._New2", "Red:int,Green:int,Blue:int,Alpha:int=255"},
    {"Root.Color._New5", "Value:int"},
    {"Root.ColorHDR._New4", "Color:Root.Color"},
    {"Root.Time._New2",
     "Nanoseconds:Long,Microseconds:Long,Milliseconds:Long=0,Seconds:Long=0,Minutes:Long=0,Hours:Long=0,"
     "Days:Long=0,Months:Long=0,Years:Long=0"},
    {"Root.Time._New3", "Seconds:double"},
    {"Root.Variant._New2", "Value:String"},
    {"Root.Variant._New10", "Value:Abstract"},
    {"Root.Variant._New11", "Value:"},
    {"Root.Variant._New12", "Type:Root.VariantType"},
    {"Root.Variant._New13", "Text:String,Type:Root.APINode,Flags:Root.APINodeFlags"},
    {"Root.Variant._New14", "Value:Abstract,Type:Root.APINode"},
    {"Root.Variant._New22", "Values:String"},
    {"Root.Variant._New25", "Values:Abstract,Type:Root.APINode"},
    {"Root.Variant._New27", "Values:,Type:Root.APINode"},
    {"Root.Variant._New29", "Values:Root.MapStringVariant"},
    {"Root.StreamMemory._New2", "Data:String"},
    {"Root.StreamFile._New2", "Path:String,Write:bool"},
    {"Root.ScriptConnection._New2", "Parent:Root.ScriptNode,Node:Root.ScriptNode"},
};

TEST_F(RootRows, EachFactoryTakesTheArgumentsOfItsForm) {
  for (const auto& factory : kFactories) {
    NodePtr node = mAPI->Find(factory.node);
    ASSERT_TRUE(node) << factory.node;
    String arguments;
    for (const NodePtr& child : node->Get_Children()) {
      if (!child->Is(Kind::E_arg)) continue;
      // The type is held weakly and may be absent. An untyped argument then ends at the colon, as
      // in "Value:" for Root.Variant._New11.
      NodePtr type = child->Get_Type().lock();
      // For Root.Vector3._New3 the first argument gives "Vector:Root.Vector2"; the second adds a
      // comma, "Z:float" and then "=0.0" from its default.
      arguments += (arguments.empty() ? "" : ",") + child->m_Name + ":" + (type ? type->Func_GetURI() : String());
      if (!child->m_Default.empty()) arguments += "=" + child->m_Default;
    }
    EXPECT_EQ(arguments, String(factory.arguments)) << factory.node;
  }
}

TEST_F(RootRows, TheEnumerationsHoldTheirConstantsInValueOrder) {
  for (const auto& enumeration : kEnumerations) {
    NodePtr node = mAPI->Find(enumeration.name);
    ASSERT_TRUE(node) << enumeration.name;
    EXPECT_EQ(node->m_NodeType, enumeration.kind) << enumeration.name;
    TAV::StringArray names = TAV::Split(enumeration.constants, " ");
    // An assertion rather than an expectation, because the loop indexes the children by the
    // positions of the names.
    ASSERT_EQ(node->Func__Size_Children(), names.size()) << enumeration.name;
    for (int i = 0; i < names.size(); ++i) {
      NodePtr constant = node->Func__GetAt_Children(i);
      EXPECT_TRUE(constant->Is(Kind::E_const)) << enumeration.name << " " << i;
      EXPECT_EQ(constant->m_Name, names[i]) << enumeration.name;
      // Flags take one bit per position, enumerations the position itself: Z of Root.Axes is 1 <<
      // 2 = 4, ZN of Root.StandardOrientation is 5. Root.APINodeFlags uses all 32 bits, so the
      // shift is done unsigned, and its last flag, branches, becomes the negative int with only
      // the top bit set.
      const int value = enumeration.kind == Kind::E_flags ? static_cast<int>(1u << i) : i;
      EXPECT_EQ(constant->Get_ConstantValue(), value) << constant->Func_GetURI();
    }
  }
}

}  // namespace
