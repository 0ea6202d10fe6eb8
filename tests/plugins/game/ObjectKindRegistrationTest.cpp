// The registration of the actor, hologram, tile patch, label and speaker
// classes with the two actor structures: their nodes in the table's order,
// which are members and which accessors, what each receives, and the object
// members each class names again through wrappers of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "model/api/APINode.h"

namespace tavtest {
namespace object_kind_registration {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using GameKinds = GameAPI;

struct Property {
  const char* name;
  enum { kReadWrite, kReadOnly, kArray } form;
};

// The member nodes that follow a block's methods: a structure's two
// constructors, or an object class's constructor and clone with the object
// members it names again.
const std::vector<const char*> kStructureTail = {"_New", "_New2"};
const std::vector<const char*> kObjectTail = {"_New", "_Clone", "BoundingBox", "DrawProcess", "Draw", "Tick"};

struct Block {
  const char* path;
  std::vector<Property> properties;
  std::vector<const char*> methods;
  const std::vector<const char*>& tail = kObjectTail;
};

const std::vector<Block>& Blocks() {
  static const std::vector<Block> kBlocks = {
      {"Game.ActorLayer", {{"Sprite"}, {"Tile"}, {"TintColor"}, {"Attachment"}}, {}, kStructureTail},
      {"Game.ActorPose",
       {{"Name"}, {"Speed"}, {"Time"}, {"Limit"}, {"EndTime"}, {"Duration"}, {"Counter"}},
       {},
       kStructureTail},
      {"Game.Actor",
       {{"TintColor"}, {"TintSpecular"}, {"Layers", Property::kArray}, {"Poses", Property::kArray}},
       {"PlayPose", "StopPose", "PoseDuration"}},
      {"Game.Hologram",
       {{"TintColor"}, {"TintSpecular"}, {"LayerColor"}, {"Image"}, {"Model"}, {"Parameters"}},
       {}},
      {"Game.Tilepatch",
       {{"Tiles", Property::kArray},
        {"TileSpanX1"}, {"TileSpanX2"}, {"TileSpanY1"}, {"TileSpanY2"}, {"TileSpanZ1"}, {"TileSpanZ2"},
        {"TileAxisX"}, {"TileAxisY"}, {"TileAxisZ"}, {"TileCountX"}, {"TileCountY"}, {"TileCountZ"},
        {"Midpoint"}, {"Sprite"}},
       {"GetSlotByCoord", "GetTileCoordByVector", "GetSlotByVector", "GetTilePosition", "GetTileSpriteTile",
        "SetTileSpriteTile"}},
      {"Game.Label",
       {{"Text"}, {"Font"}, {"TextColorTop"}, {"TextColorBottom"}, {"ShadowColor"}, {"ShadowDistance"},
        {"LineSpacing"}, {"CharacterSpacing"}, {"WrapWidth"}, {"TextDimensions", Property::kReadOnly},
        {"Parameters"}},
       {}},
      {"Game.Speaker", {}, {}},
  };
  return kBlocks;
}

// The block's node names in registration order: the member nodes, then the
// accessors property by property.
std::vector<std::string> BlockNames(const Block& block, int* members) {
  std::vector<std::string> names;
  const std::string at = std::string(block.path) + ".";
  for (const Property& p : block.properties) names.push_back(at + p.name);
  for (const char* m : block.methods) names.push_back(at + m);
  for (const char* m : block.tail) names.push_back(at + m);
  *members = int(names.size());
  for (const Property& p : block.properties) {
    names.push_back(at + "_Get_" + p.name);
    if (p.form == Property::kReadOnly) continue;
    names.push_back(at + "_Set_" + p.name);
    if (p.form != Property::kArray) continue;
    for (const char* a : {"_GetAt_", "_GetBackAt_", "_Size_", "_Add_", "_InsertAt_", "_Insert_", "_RemoveAt_",
                          "_Remove_", "_SetAt_", "_SetBackAt_", "_Clear_"})
      names.push_back(at + a + p.name);
  }
  return names;
}

// The table's node entries in order: its rows but the callback entries,
// which bind a node of an earlier row again and take no place of their own.
std::vector<std::string> NodeEntries() {
  std::vector<std::string> rows;
  const TAV::RegistrationTable* table = Game::Registrar().CurrentTable();
  if (!table) return rows;
  for (const TAV::RegistrationRow& row : table->Rows())
    if (row.name && std::string(row.code) != "C") rows.push_back(row.name);
  return rows;
}

TEST_F(GameKinds, TheStretchStandsInOrderBetweenTheSceneAndTheProjectionEnumeration) {
  const std::vector<std::string> rows = NodeEntries();
  ASSERT_FALSE(rows.empty());
  std::vector<std::string> expected;
  int members = 0;
  for (const Block& block : Blocks()) {
    int blockMembers = 0;
    const std::vector<std::string> names = BlockNames(block, &blockMembers);
    members += blockMembers;
    expected.insert(expected.end(), names.begin(), names.end());
  }
  EXPECT_EQ(expected.size(), 14u + 23 + 43 + 24 + 68 + 38 + 6);
  EXPECT_EQ(expected.size(), 216u);
  EXPECT_EQ(members, 90);
  size_t first = 0;
  while (first < rows.size() && rows[first] != expected.front()) ++first;
  ASSERT_TRUE(first > 0 && first + expected.size() < rows.size());
  EXPECT_EQ(std::vector<std::string>(rows.begin() + first, rows.begin() + first + expected.size()), expected);
  EXPECT_EQ(rows[first - 1], "Game.Scene._Clear_FocusedViews");
  EXPECT_EQ(rows[first + expected.size()], "Game.CameraProjection");
  // The stretch's and the hologram block's 1-based places among all node
  // entries, for the record: they move with the blocks before them.
  RecordProperty("ActorLayerFirstPosition", int(first + 1));
  RecordProperty("HologramFirstPosition", int(first + 14 + 23 + 43 + 1));
}

TEST_F(GameKinds, EveryNodeHasAFunctionMembersAloneSettersAndConstructorsInvokers) {
  int setters = 0;
  int invokers = 0;
  int nodes = 0;
  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.path);
    const NodePtr type = mAPI->Find(block.path);
    ASSERT_TRUE(type);
    int members = 0;
    const std::vector<std::string> names = BlockNames(block, &members);
    // A structure's constructor declaration (a nameless function) is no node
    // of the table.
    int children = 0;
    for (const NodePtr& child : type->m_Children)
      if (child && !child->m_Name.empty() && !child->Is(Root::Enum_APINodeType::E_arg)) ++children;
    EXPECT_EQ(children, int(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
      const NodePtr node = mAPI->Find(names[i]);
      ASSERT_TRUE(node) << names[i];
      ++nodes;
      const std::string member = names[i].substr(names[i].rfind('.') + 1);
      EXPECT_TRUE(node->m_ScripterFunction) << names[i];
      EXPECT_EQ(node->Has(Root::Enum_APINodeGeneratedFlags::E_registered), int(i) < members) << names[i];
      EXPECT_EQ(bool(node->m_ScripterCaller), member == "_New" || member == "_New2") << names[i];
      if (node->m_ScripterSetter) ++setters;
      if (node->m_ScripterCaller) ++invokers;
      if (int(i) >= members) {
        EXPECT_FALSE(node->m_ScripterSetter) << names[i];
      }
    }
  }
  EXPECT_EQ(nodes, 216);
  // Every read-and-write property, each object class's BoundingBox among
  // them: layer 4, pose 7, actor 4 + 1, hologram 6 + 1, tile patch 15 + 1,
  // label 10 + 1, speaker 1.
  EXPECT_EQ(setters, 51);
  // The constructors: both forms of the two structures, _New of the five
  // object classes.
  EXPECT_EQ(invokers, 9);
}

TEST_F(GameKinds, NamedAgainMembersAreTheKindsOwnWrappersWithoutAccessorNodes) {
  const NodePtr objectBox = mAPI->Find("Game.Object.BoundingBox");
  ASSERT_TRUE(objectBox && mAPI->Find("Game.Object._Get_BoundingBox"));
  for (const Block& block : Blocks()) {
    if (&block.tail != &kObjectTail) continue;
    SCOPED_TRACE(block.path);
    const std::string at = std::string(block.path) + ".";
    const NodePtr box = mAPI->Find(at + "BoundingBox");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->m_ScripterSetter);
    EXPECT_NE(box->m_ScripterFunction, objectBox->m_ScripterFunction);
    EXPECT_NE(box->m_ScripterSetter, objectBox->m_ScripterSetter);
    EXPECT_FALSE(mAPI->Find(at + "_Get_BoundingBox"));
    EXPECT_FALSE(mAPI->Find(at + "_Set_BoundingBox"));
    for (const char* method : {"DrawProcess", "Draw", "Tick"}) {
      const NodePtr node = mAPI->Find(at + method);
      ASSERT_TRUE(node) << method;
      EXPECT_NE(node->m_ScripterFunction, mAPI->Find(std::string("Game.Object.") + method)->m_ScripterFunction)
          << method;
    }
  }
  const NodePtr dimensions = mAPI->Find("Game.Label.TextDimensions");
  ASSERT_TRUE(dimensions);
  EXPECT_FALSE(dimensions->m_ScripterSetter);
  EXPECT_FALSE(mAPI->Find("Game.Label._Set_TextDimensions"));
  EXPECT_EQ(mAPI->Find("Game.Label._Get_TextDimensions")->m_ScripterFunction, dimensions->m_ScripterFunction);
}

}  // namespace object_kind_registration
}  // namespace tavtest
