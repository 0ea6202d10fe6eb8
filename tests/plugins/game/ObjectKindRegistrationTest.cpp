// The registration of the hologram, tile patch, label and speaker classes:
// their nodes in the table's order, which are members and which accessors,
// what each receives, and the object members each names again through
// wrappers of its own.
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

struct Block {
  const char* path;
  std::vector<Property> properties;
  std::vector<const char*> methods;
};

const std::vector<Block>& Blocks() {
  static const std::vector<Block> kBlocks = {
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
  for (const char* m : {"_New", "_Clone", "BoundingBox", "DrawProcess", "Draw", "Tick"}) names.push_back(at + m);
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

TEST_F(GameKinds, TheBlocksStandInOrderBeforeTheProjectionEnumeration) {
  const TAV::RegistrationTable* table = Game::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  std::vector<std::string> rows;
  for (const TAV::RegistrationRow& row : table->Rows())
    if (row.name) rows.push_back(row.name);
  std::vector<std::string> expected;
  int nodes = 0;
  int members = 0;
  for (const Block& block : Blocks()) {
    int blockMembers = 0;
    const std::vector<std::string> names = BlockNames(block, &blockMembers);
    members += blockMembers;
    nodes += int(names.size());
    expected.insert(expected.end(), names.begin(), names.end());
  }
  EXPECT_EQ(nodes, 24 + 68 + 38 + 6);
  EXPECT_EQ(members, 12 + 27 + 17 + 6);
  size_t first = 0;
  while (first < rows.size() && rows[first] != expected.front()) ++first;
  ASSERT_LT(first + expected.size(), rows.size());
  EXPECT_EQ(std::vector<std::string>(rows.begin() + first, rows.begin() + first + expected.size()), expected);
  EXPECT_EQ(rows[first + expected.size()], "Game.CameraProjection");
  // The node's 1-based place in the whole table, for the record.
  RecordProperty("HologramFirstPosition", int(first + 1));
}

TEST_F(GameKinds, EveryNodeHasAFunctionMembersAloneSettersAndFactoriesInvokers) {
  int setters = 0;
  int invokers = 0;
  int nodes = 0;
  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.path);
    const NodePtr type = mAPI->Find(block.path);
    ASSERT_TRUE(type);
    int members = 0;
    const std::vector<std::string> names = BlockNames(block, &members);
    int children = 0;
    for (const NodePtr& child : type->m_Children)
      if (child && !child->Is(Root::Enum_APINodeType::E_arg)) ++children;
    EXPECT_EQ(children, int(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
      const NodePtr node = mAPI->Find(names[i]);
      ASSERT_TRUE(node) << names[i];
      ++nodes;
      EXPECT_TRUE(node->m_ScripterFunction) << names[i];
      EXPECT_EQ(node->Has(Root::Enum_APINodeGeneratedFlags::E_registered), int(i) < members) << names[i];
      if (node->m_ScripterSetter) ++setters;
      if (node->m_ScripterCaller) ++invokers;
      if (int(i) >= members) EXPECT_FALSE(node->m_ScripterSetter || node->m_ScripterCaller) << names[i];
    }
  }
  EXPECT_EQ(nodes, 136);
  // Every read-and-write property, BoundingBox among them; the factories.
  EXPECT_EQ(setters, 7 + 16 + 11 + 1);
  EXPECT_EQ(invokers, 4);
}

TEST_F(GameKinds, NamedAgainMembersAreTheKindsOwnWrappersWithoutAccessorNodes) {
  const NodePtr objectBox = mAPI->Find("Game.Object.BoundingBox");
  ASSERT_TRUE(objectBox && mAPI->Find("Game.Object._Get_BoundingBox"));
  for (const Block& block : Blocks()) {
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
