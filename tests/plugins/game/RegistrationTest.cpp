// The Game plug-in's registration rows follow from its description: every
// described member is bound by its class's member table, with the argument
// counts of the description, and every held node is registered.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "kit/ArityCheck.h"
#include "kit/DescribedAPI.h"
#include "kit/LogCapture.h"
#include "kit/PluginHost.h"
#include "kit/RegistrationTableFile.h"
#include "model/api/APINode.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/opengl/registration/Registration.h"

namespace tavtest {
namespace {

using GameRegistration = GameAPI;

TEST_F(GameRegistration, EveryDescribedMemberIsBoundByItsTable) {
  const TAV::RegistrationTable* table = Game::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  for (const TAV::HeldRow& held : table->Held()) {
    ASSERT_TRUE(*held.handle) << held.name;
    EXPECT_TRUE((*held.handle)->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << held.name;
  }
  const std::span<const TAV::BindingEntry> entries = Game::Registrar().Entries();
  EXPECT_EQ(ArityProblems(entries), std::vector<std::string>());
  EXPECT_EQ(GeneratedNodeProblems(table->Rows(), entries), std::vector<std::string>());
  // The tick runs at every frame step.
  const TAV::StrongPtr<Root::APINode> tick = mAPI->Find("Game.GameState.Tick");
  ASSERT_TRUE(tick);
  EXPECT_EQ(tick.Ptr(), Game::g_function_Game_GameState_Tick.Ptr());
  EXPECT_EQ(tick->m_TickCallInterval, 0.f);
}

// The objects' mouse events name the arguments that the cursor's hover
// update and its press and release hand over.
TEST_F(GameRegistration, TheMouseEventsOfAnObjectTakeTheCursorsArguments) {
  struct Case {
    const char* event;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"MouseEntered", {"Device int"}},
      {"MouseLeft", {"Device int"}},
      {"MouseMoved", {"Device int"}},
      {"MousePressed", {"Device int", "Keybind Game.Keybind"}},
      {"MouseReleased", {"Device int", "Keybind Game.Keybind"}},
  };
  for (const Case& c : cases) {
    const TAV::StrongPtr<Root::APINode> event = mAPI->Find(std::string("Game.Object.") + c.event);
    ASSERT_TRUE(event) << c.event;
    std::vector<std::string> arguments;
    for (const TAV::StrongPtr<Root::APINode>& child : event->m_Children) {
      if (!child || !child->Is(Root::Enum_APINodeType::E_arg)) continue;
      const TAV::StrongPtr<Root::APINode> type = child->Get_Type().lock();
      arguments.push_back(child->m_Name + " " + (type ? type->Func_GetURI() : "void"));
    }
    EXPECT_EQ(arguments, c.arguments) << c.event;
  }
}

// The camera's two VR switches are bool properties: the spawn pass gives
// each a _Branch_ getter in place of _Get_, and that node takes the
// property's script function, as every other property's getter does.
TEST_F(GameRegistration, TheCamerasBoolPropertiesAreReadThroughBranchNodes) {
  struct Case {
    const char* property;
    const char* getter;
    const char* absent;
  };
  const Case cases[] = {{"VRForcePerspective", "_Branch_", "_Get_"},
                        {"VRClampOrientation", "_Branch_", "_Get_"},
                        {"Distance", "_Get_", "_Branch_"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    const std::string camera = "Game.Camera.";
    const TAV::StrongPtr<Root::APINode> property = mAPI->Find(camera + c.property);
    const TAV::StrongPtr<Root::APINode> getter = mAPI->Find(camera + c.getter + c.property);
    const TAV::StrongPtr<Root::APINode> setter = mAPI->Find(camera + "_Set_" + c.property);
    ASSERT_TRUE(property && getter && setter);
    EXPECT_FALSE(mAPI->Find(camera + c.absent + c.property));
    ASSERT_TRUE(property->m_ScripterFunction);
    EXPECT_EQ(getter->m_ScripterFunction, property->m_ScripterFunction);
    EXPECT_EQ(setter->m_ScripterFunction, property->m_ScripterSetter);
  }
}

}  // namespace

namespace whole_table {

using Lines = std::vector<std::string>;

// The registry of the runtime's listed description files with Root, GUI and
// OpenGL registered: Game's steps are the test's.
class GameTableHost : public UnregisteredPlugin {
 protected:
  GameTableHost()
      : UnregisteredPlugin({{"Game", Game::Preregister, Game::Register}, Game::Registrar},
                           {{{"GUI", GUI::Preregister, GUI::Register}, GUI::Registrar},
                            {{"OpenGL", OpenGL::Preregister, OpenGL::Register}, OpenGL::Registrar}}) {}
};
using GameTableHostDeathTest = GameTableHost;

// Game registered on the listed description files as start-up registers it,
// with what it logged.
class GameRegisteredWhole : public GameTableHost {
 protected:
  void SetUp() override {
    GameTableHost::SetUp();
    RegisterWhole();
  }
};

// A URI step's line: the class whose resolver it registers.
std::string URILine(const TAV::RegistrationRow& row) {
  for (const TAV::ClassRow& type : Game::Registrar().Classes())
    if (type.uri == row.step) return std::string("URI ") + type.name;
  return "STEP ?";
}

// The table follows the description (GameRegistrationTable.txt): per class
// its members in the description's order, then its accessor nodes, the URI
// steps of the keybinds, the sprite and the scene resource right before
// their FindURI, the callback entries where their makers stand.
TEST_F(GameRegisteredWhole, TheRowsFollowFromTheDescriptionByRule) {
  const TAV::RegistrationTable* table = Game::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(TableLines(*table, *mAPI, &URILine), ExpectedTableLines("plugins/game/GameRegistrationTable.txt"));
}

// The classes with the position of their first node entry and their count,
// counting node entries from 1 (the URI steps and the callback entries are
// none); the nodes directly under "Game" by their positions.
const struct {
  const char* scope;
  int first, count;
} kClassRuns[] = {
    {"Game.Input", 7, 22},
    {"Game.Keybind", 29, 58},
    {"Game.KeybindsData", 87, 30},
    {"Game.Keybinds", 117, 17},
    {"Game.GameCursor", 134, 18},
    {"Game.ConfigCanvas", 152, 18},
    {"Game.GameCanvas", 170, 54},
    {"Game.GameState", 224, 68},
    {"Game.HologramParameters", 295, 87},
    {"Game.ResourceHologramParametersMetadata", 382, 5},
    {"Game.Shape", 387, 7},
    {"Game.ShapeCapsule", 394, 15},
    {"Game.ShapeBox", 409, 19},
    {"Game.PhysicsShape", 430, 10},
    {"Game.Physics", 440, 25},
    {"Game.SpriteSequenceKey", 465, 14},
    {"Game.SpriteSequenceKeyPosition", 479, 7},
    {"Game.SpriteSequenceKeyScale", 486, 7},
    {"Game.SpriteSequenceKeyOrientation", 493, 7},
    {"Game.SpriteSequenceKeyColor", 500, 7},
    {"Game.SpriteSequenceTrack", 508, 106},
    {"Game.SpriteSequenceResult", 614, 13},
    {"Game.SpriteSequence", 627, 28},
    {"Game.SpritePose", 655, 31},
    {"Game.SpriteTile", 686, 53},
    {"Game.SpriteAnimationFrame", 739, 13},
    {"Game.SpriteAnimation", 752, 21},
    {"Game.SpriteAsset", 773, 48},
    {"Game.SpriteData", 821, 108},
    {"Game.Sprite", 929, 17},
    {"Game.SceneResource", 946, 17},
    {"Game.PhysicsForce", 963, 10},
    {"Game.Object", 973, 217},
    {"Game.Light", 1191, 86},
    {"Game.Scene", 1277, 147},
    {"Game.ActorLayer", 1424, 14},
    {"Game.ActorPose", 1438, 23},
    {"Game.Actor", 1461, 43},
    {"Game.Hologram", 1504, 24},
    {"Game.Tilepatch", 1528, 68},
    {"Game.Label", 1596, 38},
    {"Game.Speaker", 1634, 6},
    {"Game.Camera", 1641, 74},
    {"Game.View", 1715, 97},
    {"Game.Location", 1812, 8},
    {"Game.RenderGroup", 1820, 10},
    {"Game.Config", 1830, 85},
};
const std::map<int, std::string> kNamespaceNodes = {
    {1, "Game.PluginValidate"},      {2, "Game.PluginStart"},           {3, "Game.PluginStop"},
    {4, "Game.PluginDone"},          {5, "Game.GamepadAction"},         {6, "Game.CursorAction"},
    {292, "Game.State"},             {293, "Game.GetGridCoordByVector"}, {294, "Game.GetGridVectorByCoord"},
    {428, "Game.PhysicsType"},       {429, "Game.PhysicsQueued"},       {507, "Game.SpriteSequenceShared"},
    {1190, "Game.RenderGroupSorting"}, {1640, "Game.CameraProjection"}, {1915, "Game._Get_State"},
};

// The whole table: every node entry at its position, every lookup, flag and
// store counted from the rows and the registry, the URI steps and the
// callback entries where they stand, nothing at Warning or above on the way,
// and every Game node passing the node check.
TEST_F(GameRegisteredWhole, TheTableCountsEveryNodeOnce) {
  for (const Root::LogEntry& entry : mEntries) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
  const TAV::RegistrationTable* table = Game::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  const TAV::BindingTable& bindings = Game::Registrar().Bindings();

  // The node entries by position, and the other entries after the position
  // of the node entry they follow.
  std::vector<std::string> at = {""};
  std::map<int, Lines> after;
  size_t held = 0, invokers = 0, functions = 0, setters = 0, bare = 0, uris = 0, callbacks = 0;
  for (const TAV::RegistrationRow& row : table->Rows()) {
    const int last = static_cast<int>(at.size()) - 1;
    if (row.step) {
      ++uris;
      after[last].push_back(URILine(row));
      continue;
    }
    const std::string code = row.code;
    functions += bindings.For(row.code, row.name).function != nullptr;
    if (code == "C") {
      ++callbacks;
      after[last].push_back("C " + std::string(row.name));
      continue;
    }
    at.push_back(row.name);
    held += code[0] == 'h';
    invokers += code.find('N') != std::string::npos;
    setters += code.find('W') != std::string::npos;
    bare += code == "h";
  }
  EXPECT_EQ(at.size() - 1, 1915u);
  EXPECT_EQ(held, 732u);
  EXPECT_EQ(at.size() - 1 - held, 1183u);
  EXPECT_EQ(invokers, 54u);
  EXPECT_EQ(functions, 1836u);
  EXPECT_EQ(setters, 402u);
  EXPECT_EQ(bare, 83u);
  EXPECT_EQ(uris, 3u);
  EXPECT_EQ(callbacks, 4u);

  // The telling rows and what stands after them.
  const std::map<int, std::string> telling = {
      {130, "Game.Keybinds.ResourceChanged"}, {131, "Game.Keybinds.FindURI"},
      {233, "Game.GameState._Clone"},         {942, "Game.Sprite.ResourceChanged"},
      {943, "Game.Sprite.FindURI"},           {959, "Game.SceneResource.ResourceChanged"},
      {960, "Game.SceneResource.FindURI"},    {1423, "Game.Scene._Clear_FocusedViews"},
      {1914, "Game.Config._Set_DefaultCamera"}, {1915, "Game._Get_State"}};
  for (const auto& [position, name] : telling)
    if (position < static_cast<int>(at.size())) EXPECT_EQ(at[position], name) << position;
  EXPECT_EQ(after, (std::map<int, Lines>{{130, {"URI Game.Keybinds"}},
                                        {233, {"C Game.GameState.Tick"}},
                                        {942, {"URI Game.Sprite"}},
                                        {959, {"URI Game.SceneResource"}},
                                        {1423, {"C Game.Scene.SceneTick"}},
                                        {1914, {"C Game.PluginValidate", "C Game.PluginStart"}}}));

  // Each class one unbroken run at its place; the namespace's own nodes
  // between them.
  std::map<std::string, std::pair<int, int>> runs;  // first, count
  Lines order;
  for (int position = 1; position < static_cast<int>(at.size()); ++position) {
    const std::string scope = ScopeOfRow(at[position]);
    if (scope == "Game") {
      EXPECT_TRUE(kNamespaceNodes.count(position) && kNamespaceNodes.at(position) == at[position])
          << at[position] << " at " << position;
      continue;
    }
    auto [run, fresh] = runs.insert({scope, {position, 0}});
    if (fresh) order.push_back(scope);
    EXPECT_EQ(run->second.first + run->second.second, position) << at[position] << " breaks the run of " << scope;
    ++run->second.second;
  }
  Lines listed;
  for (const auto& run : kClassRuns) {
    listed.push_back(run.scope);
    EXPECT_EQ(runs[run.scope], std::make_pair(run.first, run.count)) << run.scope;
  }
  EXPECT_EQ(order, listed);

  // The member nodes by kind, told apart by their node type and the
  // accessor nodes the table visits for them (a boolean property read
  // through _Branch_, an array with _Size_, a base property listed again
  // with none); the accessor nodes by form.
  std::set<std::string> accessors;
  for (const TAV::RegistrationRow& row : table->Rows())
    if (!row.step && row.code[0] == 'S') accessors.insert(row.name);
  std::map<std::string, int> kinds;
  for (const TAV::RegistrationRow& row : table->Rows()) {
    if (row.step || row.code[0] != 'h' || !*row.handle) continue;
    const Root::APINode& node = **row.handle;
    const std::string name = node.m_Name;
    const std::string scope = ScopeOfRow(row.name) + ".";
    const auto has = [&](const char* form) { return accessors.count(scope + form + name) > 0; };
    if (node.Is(Root::Enum_APINodeType::E_event)) {
      ++kinds["event"];
    } else if (node.Is(Root::Enum_APINodeType::E_enum) || node.Is(Root::Enum_APINodeType::E_flags)) {
      ++kinds[node.Is(Root::Enum_APINodeType::E_flags) ? "flags enumeration" : "enumeration"];
    } else if (node.Is(Root::Enum_APINodeType::E_property)) {
      const bool read = has("_Get_") || has("_Branch_");
      const char* kind = has("_Size_") ? "array property"
                         : has("_Set_") ? "property"
                         : read         ? "read-only property"
                                        : "base property listed again";
      ++kinds[kind];
      if (has("_Branch_")) ++kinds[std::string("boolean ") + kind];
    } else if (name == "_New" || name == "_New2" || name == "_Clone" || name == "_Copy" || name == "_Equal") {
      ++kinds[name];
    } else if (name.starts_with("Plugin") && scope == "Game.") {
      ++kinds["entry point"];
    } else if (row.code == std::string("hNS")) {
      ++kinds["tick function"];
    } else {
      ++kinds["method"];
    }
  }
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"entry point", 4},
                                               {"_New", 45},
                                               {"_New2", 3},
                                               {"tick function", 2},
                                               {"method", 135},
                                               {"_Clone", 31},
                                               {"_Copy", 7},
                                               {"_Equal", 1},
                                               {"property", 279},
                                               {"boolean property", 35},
                                               {"read-only property", 27},
                                               {"boolean read-only property", 4},
                                               {"array property", 46},
                                               {"boolean array property", 2},
                                               {"base property listed again", 77},
                                               {"event", 60},
                                               // Fifteen in all: the drawing flags, the physics queue's
                                               // bits and the shared kinds of a track are flags types.
                                               {"enumeration", 12},
                                               {"flags enumeration", 3}}));
  std::map<std::string, int> forms;
  for (const std::string& accessor : accessors) {
    const std::string member = accessor.substr(accessor.rfind('.') + 1);
    const std::string form = member.substr(0, member.find('_', 1) + 1);
    ++forms[form == "_Get_" || form == "_Branch_" || form == "_Set_" ? form : "array accessor"];
  }
  EXPECT_EQ(forms,
            (std::map<std::string, int>{{"_Get_", 311}, {"_Branch_", 41}, {"_Set_", 325}, {"array accessor", 506}}));

  // What the nodes hold afterwards: the callback entries replaced four
  // functions that their nodes' own entries stored.
  const BoundNodes bound = CountBoundNodes(mAPI->Find("Game"));
  EXPECT_EQ(bound.flagged, 732u);
  EXPECT_EQ(bound.invokers, 54u);
  EXPECT_EQ(bound.functions, 1832u);
  EXPECT_EQ(bound.setters, 402u);
  EXPECT_EQ(bound.flagOnly, 83u);
  for (const char* resolving : {"Game.Keybinds", "Game.Sprite", "Game.SceneResource"})
    EXPECT_TRUE(mAPI->Find(resolving)->m_TypeFindURI) << resolving;
  VisitNodesBelow(mAPI->Find("Game"), [](const TAV::StrongPtr<Root::APINode>& node) {
    for (const String& issue : node->Func_CheckErrors()) ADD_FAILURE() << node->Func_GetURI() << ": " << issue;
  });
}

// A description without the label's text stops at its row, the only one
// named missing: the rows before it bound, the ones after it not.
TEST_F(GameTableHostDeathTest, AMissingPropertyStopsAtItsRow) {
  ExpectMissingNodeStops("Game.Label.Text", "Game.Tilepatch._Set_Sprite", "Game.Label.Font");
}

// Without the label's class its type is not registered, once, and the table
// stops at the class's first member.
TEST_F(GameTableHostDeathTest, AMissingClassIsReportedOnceThenStopsAtItsFirstMember) {
  ExpectMissingClassStops("Game.Label", "Game.Label.Text");
}

}  // namespace whole_table
}  // namespace tavtest
