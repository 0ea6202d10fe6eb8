// The Game configuration: older files migrated on reading, render groups
// with their order index, the defaults of missing names, clones, the
// physics class looked up again by its URI text, and an oversized array
// count refused while the rest is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/config/Config.h"

namespace tavtest {
namespace {

using Game::Config;
using Game::Enum_RenderGroupSorting;
using TAV::StrongPtr;

using GameConfig = GameAPI;

// A scene resource of the running application.
StrongPtr<Game::SceneResource> AddScene(const String& name) {
  // Named first, then added to the application's resources. The tests that read a scene back
  // compare it with this one by URI, not by pointer.
  StrongPtr<Game::SceneResource> scene = Game::SceneResource::Func__New();
  scene->m_Name = name;
  Root::SystemInfo::Func__Add_Resources(scene);
  return scene;
}

// Flattens the canvases to their names in array order, so one comparison checks the count, the
// names and their order together.
std::vector<std::string> ControlNames(const Config& config) {
  std::vector<std::string> names;
  for (const Game::ConfigCanvas& canvas : config.m_Canvases) names.push_back(canvas.m_ControlName);
  return names;
}

TEST_F(GameConfig, AnOldFileWithOneCanvasAndItsScenesLoadsAsOneCanvas) {
  const StrongPtr<Game::SceneResource> level = AddScene("Level");
  // Only the old fields are filled and m_Canvases stays empty, so the one canvas found after
  // reading can only come from the migration.
  StrongPtr<Config> old = Config::Func__New();
  old->m_CanvasObjectName = "Main";
  old->m_ScreenScenes.push_back(level);
  const StrongPtr<Config> read = ReadXMLText<Config>(WriteXMLText(old));
  ASSERT_TRUE(read);
  EXPECT_EQ(ControlNames(*read), std::vector<std::string>({"Main"}));
  ASSERT_EQ(read->m_Canvases[0].m_Scenes.size(), 1);
  // The canvas refers to its scenes weakly, so the reference has to be locked before use.
  const StrongPtr<Game::SceneResource> scene = read->m_Canvases[0].m_Scenes[0].lock();
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->Func_GetURI(), level->Func_GetURI());
  EXPECT_TRUE(read->m_CanvasObjectName.empty());
  EXPECT_TRUE(read->m_CanvasObjectNames.empty());
  EXPECT_TRUE(read->m_ScreenScenes.empty());
  // Written back, the three old fields are empty.
  const String again = WriteXMLText(read);
  // "CanvasObjectName" is also the beginning of "CanvasObjectNames", so this one search covers
  // both old name fields. The name "Main" has to survive all the same, now as the control name of
  // a canvas.
  EXPECT_EQ(again.find("CanvasObjectName"), String::npos) << again;
  EXPECT_EQ(again.find("ScreenScenes"), String::npos) << again;
  EXPECT_NE(again.find("Main"), String::npos) << again;
}

TEST_F(GameConfig, OldCanvasNamesDecideTheCanvasesAndKeepTheirScenes) {
  StrongPtr<Config> old = Config::Func__New();
  // Two names against three canvases: the list of names sets the count. Canvas 0 becomes "Left"
  // and keeps scene A, canvas 1 becomes "Right" and keeps scene B, and "Old2" with scene C is
  // dropped.
  old->m_CanvasObjectNames = {"Left", "Right"};
  const StrongPtr<Game::SceneResource> scenes[] = {AddScene("A"), AddScene("B"), AddScene("C")};
  for (int i = 0; i < 3; ++i) {
    Game::ConfigCanvas canvas;
    canvas.m_ControlName = "Old" + std::to_string(i);
    canvas.m_Scenes.push_back(scenes[i]);
    old->m_Canvases.push_back(canvas);
  }
  const StrongPtr<Config> read = ReadXMLText<Config>(WriteXMLText(old));
  ASSERT_TRUE(read);
  EXPECT_EQ(ControlNames(*read), std::vector<std::string>({"Left", "Right"}));
  // Each surviving canvas must hold the scene of its own position, which shows that the canvases
  // were renamed in place and not built anew.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(read->m_Canvases[i].m_Scenes.size(), 1) << i;
    EXPECT_EQ(read->m_Canvases[i].m_Scenes[0].lock()->Func_GetURI(), scenes[i]->Func_GetURI()) << i;
  }
  EXPECT_TRUE(read->m_CanvasObjectNames.empty());
}

// Leaves m_OrderIndex alone, since working it out is what the configuration is tested for.
Game::RenderGroup Group(const String& name, Enum_RenderGroupSorting sorting) {
  Game::RenderGroup group;
  group.m_Name = name;
  group.m_Sorting = sorting;
  return group;
}

TEST_F(GameConfig, RenderGroupsShareTheOrderIndexOfTheGroupAfterANeighbour) {
  using S = Enum_RenderGroupSorting;
  // The field order lists the expected m_OrderIndex by position in the array, while index maps a
  // name to its position in the array, not to its order index. In the first case "d" has order
  // index 1 but position 3.
  struct Case {
    std::vector<Game::RenderGroup> groups;
    std::vector<int> order;
    std::vector<std::pair<std::string, int>> index;
  };
  // In the first case "a" takes 0 and "b" opens 1; "c" and then "d" follow a neighbour and stay at
  // 1; "e" sorts by nothing and moves on to 2. In the second case the last "x" is a group too, but
  // it follows a group without sorting, so it gets an index of its own, 2.
  const Case cases[] = {
      {{Group("a", S::E_None), Group("b", S::E_NeighborGroup), Group("c", S::E_Neighbor), Group("d", S::E_Group),
        Group("e", S::E_None)},
       {0, 1, 1, 1, 2},
       {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}}},
      // Two groups of one name: the index holds the later position.
      {{Group("x", S::E_None), Group("y", S::E_None), Group("x", S::E_Group)}, {0, 1, 2}, {{"x", 2}, {"y", 1}}},
  };
  for (const Case& c : cases) {
    StrongPtr<Config> config = Config::Func__New();
    TAV::Array<Game::RenderGroup> groups;
    for (const Game::RenderGroup& group : c.groups) groups.push_back(group);
    // Set directly, and read from the stored form (through the setter).
    StrongPtr<Config> stored = Config::Func__New();
    // Assigned to the member, past the setter, so no order index is worked out here and the ones
    // found after reading must come from the reading itself.
    stored->m_RenderGroups = groups;
    const String text = WriteXMLText(stored);
    // The order indices are the configuration's work, not stored.
    EXPECT_EQ(text.find("OrderIndex"), String::npos) << text;
    // The comma expression runs the setter and then yields the configuration, so the list holds
    // the one set directly and the one read from text, and both go through the same checks.
    for (const StrongPtr<Config>& made : {(config->Set_RenderGroups(groups), config), ReadXMLText<Config>(text)}) {
      ASSERT_TRUE(made);
      std::vector<int> order;
      for (const Game::RenderGroup& group : made->m_RenderGroups) order.push_back(group.m_OrderIndex);
      EXPECT_EQ(order, c.order);
      // The index has one entry per distinct name: the second case has three groups but only two
      // entries.
      EXPECT_EQ(made->m_RenderGroupIndex.Get_Size(), static_cast<int>(c.index.size()));
      for (const auto& [name, position] : c.index) EXPECT_EQ(made->m_RenderGroupIndex.Func_Get(name), position) << name;
    }
  }
}

TEST_F(GameConfig, MissingNamesLeaveTheDefaultsAndACloneEqualsItsSource) {
  const StrongPtr<Config> read = ReadXMLText<Config>("<Root><Object><Game.Config/></Object></Root>");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->m_CursorHitTestFramerate, 30.f);
  EXPECT_EQ(read->m_VRScale, 100.f);
  EXPECT_EQ(read->m_DefaultAxisX, Root::Vector3(32, 0, 0));
  EXPECT_EQ(read->m_DefaultAxisY, Root::Vector3(0, 32, 0));
  EXPECT_EQ(read->m_DefaultAxisZ, Root::Vector3(0, 0, 32));
  EXPECT_TRUE(read->m_Canvases.empty());

  StrongPtr<Config> config = Config::Func__New();
  // Values away from the defaults, such as 20 in place of 30, so that more is compared than two
  // fresh configurations.
  config->m_CursorHitTestFramerate = 20;
  config->Set_RenderGroups({Group("g", Enum_RenderGroupSorting::E_Neighbor)});
  config->m_Canvases.push_back(Game::ConfigCanvas());
  config->m_Canvases.at(0).m_Scenes.push_back(AddScene("S"));
  config->Set_Physics(mAPI->Find("Game.Config"));
  const StrongPtr<Config> clone = config->Func__Clone();
  EXPECT_TRUE(*clone == *config);
  // Changing the clone alone must break the equality: the offset is the clone's own, and the
  // comparison takes it into account.
  clone->m_VROffset.m_Z = 1;
  EXPECT_FALSE(*clone == *config);
}

TEST_F(GameConfig, PhysicsIsLookedUpAgainByItsURIOnceItsNodeHasGone) {
  StrongPtr<Config> config = Config::Func__New();
  {
    // A node that goes, named as a node of the registry: a copy of the
    // class node "Game.GameState" outside the registry.
    StrongPtr<Root::APINode> passing = Root::APINode::Func__New();
    // The name and the parent are enough to give the node the path "Game.GameState". It is not
    // added to its parent, so a lookup by that path still finds the registry's node.
    passing->m_Name = "GameState";
    passing->m_Parent = mAPI->Find("Game");
    config->Set_Physics(passing);
    EXPECT_EQ(config->m_PhysicsURI, "Game.GameState");
    // While the passing node lives, the getter returns that very node and not the registry's node
    // of the same path.
    EXPECT_EQ(config->Get_Physics().lock().Ptr(), passing.Ptr());
  }
  // The block held the last strong reference. The configuration keeps its physics class weakly, so
  // from here on only the URI text is left to find it by.
  EXPECT_TRUE(config->m_Physics.expired());
  EXPECT_EQ(config->Get_Physics().lock().Ptr(), mAPI->Find("Game.GameState").Ptr());
  // Kept: the node is now the member.
  EXPECT_EQ(config->m_Physics.lock().Ptr(), mAPI->Find("Game.GameState").Ptr());
  // Stored and read by URI.
  const StrongPtr<Config> read = ReadXMLText<Config>(WriteXMLText(config));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Get_Physics().lock().Ptr(), mAPI->Find("Game.GameState").Ptr());
  EXPECT_EQ(read->m_PhysicsURI, "Game.GameState");
}

// In the binary form: the count of the empty SpritePoses (the fifth count
// after the old canvas name, whose text marks the place) made oversized.
TEST_F(GameConfig, AnOversizedCountIsRefusedAndTheRestIsRead) {
  StrongPtr<Config> config = Config::Func__New();
  config->m_CanvasObjectName = "Marker";
  // This value and the axis below differ from their defaults of 100 and (0, 0, 32), so finding
  // them after the read proves that they came from the data behind the refused count.
  config->m_VRScale = 50;
  config->m_DefaultAxisZ = Root::Vector3(0, 0, 7);
  String data;
  TAV::SerialBinaryWrite writer(&data);
  StrongPtr<TAV::Abstract> written = config;
  writer.SerializeDynamic("Object", written);
  const size_t marker = data.find("Marker");
  ASSERT_NE(marker, String::npos);
  // Skips the six letters of "Marker" and four counts of four bytes each, which puts the fifth
  // count 22 bytes after the start of the marker.
  const size_t count = marker + 6 + 4 * 4;
  // Guards the offset: an empty array's count is four zero bytes, so a changed layout stops the
  // test here instead of patching some other field.
  ASSERT_EQ(data.substr(count, 4), String(4, '\0'));
  // The length is given because the bytes begin with zeros, which would otherwise end the text at
  // once. Read with the lowest byte first they make 0x7f000000, the 2130706432 of the expected
  // message.
  data.replace(count, 4, String("\x00\x00\x00\x7f", 4));
  LogCapture log;
  TAV::SerialBinaryRead reader(&data);
  StrongPtr<TAV::Abstract> object;
  reader.SerializeDynamic("Object", object);
  const StrongPtr<Config> read = TAV::DynamicCast<Config>(object);
  ASSERT_TRUE(read);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid count value for SpritePoses: 2130706432"))
      << testing::PrintToString(log.Messages());
  EXPECT_TRUE(read->m_SpritePoses.empty());
  // The old canvas name is still migrated into a canvas although a later array was refused.
  EXPECT_EQ(ControlNames(*read), std::vector<std::string>({"Marker"}));
  EXPECT_EQ(read->m_VRScale, 50.f);
  EXPECT_EQ(read->m_DefaultAxisZ, Root::Vector3(0, 0, 7));
}

}  // namespace
}  // namespace tavtest
