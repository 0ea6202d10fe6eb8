// The registration of the hologram, shape and physics classes: which of
// their nodes are members (held, registered, given their entries) and which
// are accessors (a script function and nothing else), and the few nodes
// whose entries are shared or absent.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BlockCount.h"
#include "GameAPIFixture.h"
#include "model/api/APINode.h"

namespace tavtest {
namespace shape_registration {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using GameStretch = GameAPI;

bool IsAccessorName(const std::string& name) {
  static const char* const kPrefixes[] = {"_Get_",    "_Set_",       "_Branch_",  "_GetAt_", "_GetBackAt_",
                                          "_Size_",   "_Add_",       "_InsertAt_", "_Insert_", "_RemoveAt_",
                                          "_Remove_", "_SetAt_",     "_SetBackAt_", "_Clear_"};
  for (const char* prefix : kPrefixes) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST_F(GameStretch, MembersAreHeldAndRegisteredAndAccessorsOnlyTakeTheirFunction) {
  struct ClassCase {
    const char* path;
    int members;
    int accessors;
  };
  const ClassCase cases[] = {
      {"Game.HologramParameters", 34, 53}, {"Game.ResourceHologramParametersMetadata", 3, 2},
      {"Game.Shape", 4, 3},                {"Game.ShapeCapsule", 7, 8},
      {"Game.ShapeBox", 9, 10},            {"Game.PhysicsShape", 4, 6},
      {"Game.Physics", 21, 4},
      {"Game.ActorLayer", 6, 8},           {"Game.ActorPose", 9, 14},
      {"Game.Actor", 13, 30},
      {"Game.Location", 4, 4},             {"Game.RenderGroup", 4, 6},
      {"Game.Config", 15, 70},
      // Cameras and views with the members they name again from
      // Game.Object: the render group, the physics properties, the input
      // events, the box, drawing and ticking.
      {"Game.Camera", 46, 28},             {"Game.View", 49, 48},
      // The sprite stretch's keys, tracks, results, sequences, poses and animations.
      {"Game.SpriteSequenceKey", 6, 8},    {"Game.SpriteSequenceKeyPosition", 3, 4},
      {"Game.SpriteSequenceKeyScale", 3, 4}, {"Game.SpriteSequenceKeyOrientation", 3, 4},
      {"Game.SpriteSequenceKeyColor", 3, 4}, {"Game.SpriteSequenceTrack", 25, 81},
      {"Game.SpriteSequenceResult", 5, 8}, {"Game.SpriteSequence", 9, 19},
      {"Game.SpritePose", 10, 21},         {"Game.SpriteAnimationFrame", 6, 7},
      {"Game.SpriteAnimation", 5, 16},
      // The sprite resource, its data, assets and tiles.
      {"Game.SpriteTile", 17, 36},         {"Game.SpriteAsset", 10, 38},
      {"Game.SpriteData", 20, 88},         {"Game.Sprite", 17, 0},
  };
  const TAV::RegistrationTable* table = Game::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  std::set<std::string> held;
  for (const TAV::HeldRow& row : table->Held()) held.insert(row.name);
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.path);
    const NodePtr type = mAPI->Find(c.path);
    ASSERT_TRUE(type);
    int members = 0;
    int accessors = 0;
    for (const NodePtr& child : type->m_Children) {
      // An unnamed constructor form describes its _NewN and is no node of its own.
      if (!child || child->Is(Root::Enum_APINodeType::E_arg) || child->m_Name.empty()) continue;
      const std::string name = std::string(c.path) + "." + std::string(child->m_Name);
      const bool registered = child->Has(Root::Enum_APINodeGeneratedFlags::E_registered);
      if (IsAccessorName(child->m_Name)) {
        ++accessors;
        EXPECT_FALSE(registered) << name;
        EXPECT_FALSE(held.count(name)) << name;
        EXPECT_TRUE(child->m_ScripterFunction) << name;
        EXPECT_FALSE(child->m_ScripterSetter) << name;
      } else {
        ++members;
        EXPECT_TRUE(registered) << name;
        EXPECT_TRUE(held.count(name)) << name;
      }
    }
    EXPECT_EQ(members, c.members);
    EXPECT_EQ(accessors, c.accessors);
  }
}

TEST_F(GameStretch, FactoriesClonesAndEnumerationsAreWhereTheClassesMakeThem) {
  struct NodeCase {
    const char* path;
    bool present;
  };
  const NodeCase cases[] = {
      {"Game.Shape._New", false},          {"Game.Shape._Clone", false},
      {"Game.Physics._New", false},        {"Game.Physics._Clone", false},
      {"Game.HologramParameters._Clone", false}, {"Game.PhysicsShape._Clone", false},
      {"Game.PhysicsForce._Clone", false}, {"Game.HologramParameters._New", true},
      {"Game.PhysicsShape._New", true},    {"Game.PhysicsForce._New", true},
      {"Game.ShapeBox._Clone", true},      {"Game.ShapeCapsule._Clone", true},
  };
  for (const NodeCase& c : cases) EXPECT_EQ(bool(mAPI->Find(c.path)), c.present) << c.path;
  // The factories run from node calls too; nothing else of the stretch does.
  for (const char* path : {"Game.HologramParameters._New", "Game.PhysicsShape._New", "Game.ShapeBox._New"}) {
    EXPECT_TRUE(mAPI->Find(path)->m_ScripterCaller) << path;
  }
  EXPECT_FALSE(mAPI->Find("Game.ShapeBox._Clone")->m_ScripterCaller);
  EXPECT_FALSE(mAPI->Find("Game.Physics.Step")->m_ScripterCaller);
  for (const char* name : {"HologramType", "RenderingMode", "ColoringMode", "SidingMode", "DrawingFlags",
                           "FilteringMode"}) {
    const NodePtr node = mAPI->Find(std::string("Game.HologramParameters.") + name);
    ASSERT_TRUE(node) << name;
    EXPECT_TRUE(node->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << name;
    EXPECT_FALSE(node->m_ScripterFunction || node->m_ScripterSetter || node->m_ScripterCaller) << name;
  }
}

TEST_F(GameStretch, APropertysReadNodesShareItsGetterAndItsSetNodeItsSetter) {
  for (const char* property : {"Center", "Size", "AxisOrientation", "CornerRadius"}) {
    SCOPED_TRACE(property);
    const std::string box = "Game.ShapeBox.";
    const NodePtr node = mAPI->Find(box + property);
    const NodePtr get = mAPI->Find(box + "_Get_" + property);
    const NodePtr set = mAPI->Find(box + "_Set_" + property);
    ASSERT_TRUE(node && get && set);
    ASSERT_TRUE(node->m_ScripterFunction);
    EXPECT_EQ(get->m_ScripterFunction, node->m_ScripterFunction);
    EXPECT_EQ(set->m_ScripterFunction, node->m_ScripterSetter);
  }
  // The booleans read through _Branch_ nodes.
  for (const char* path : {"Game.ShapeBox._Branch_AxisAligned", "Game.ShapeCapsule._Branch_Sphere",
                           "Game.Physics._Branch_Updating", "Game.HologramParameters._Branch_Cubemap"}) {
    EXPECT_TRUE(mAPI->Find(path)) << path;
  }
  EXPECT_FALSE(mAPI->Find("Game.ShapeBox._Get_AxisAligned"));
}

// The stretch's rows: its classes in their order, after the game state's
// block and the plug-in-level nodes that follow it (the running state and
// the grid functions) and before the first sprite class's; the two plug-in
// enumerations between the box and the physics shape; the physics
// interface's nodes in their order; what the member and accessor nodes hold.
TEST_F(GameStretch, TheStretchStandsInItsOrderAndItsNodesHoldTheirEntries) {
  const TAV::RegistrationTable* table = Game::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  // A row's block: the class of a class member, the node itself for a
  // plug-in-level node.
  const auto blockOf = [](const std::string& name) {
    const size_t last = name.rfind('.');
    return name.find('.') == last ? name : name.substr(0, last);
  };
  std::vector<std::string> blocks, physics;
  int rows = 0;
  std::string before;
  bool inside = false, ended = false;
  for (const TAV::RegistrationRow& row : table->Rows()) {
    if (!row.name) continue;
    const std::string name = row.name;
    const std::string block = blockOf(name);
    if (block == "Game.HologramParameters") inside = true;
    if (!inside) {
      before = block;
      continue;
    }
    if (block == "Game.SpriteSequenceKey") {
      ended = true;
      break;
    }
    if (blocks.empty() || blocks.back() != block) blocks.push_back(block);
    if (block != "Game.PhysicsType" && block != "Game.PhysicsQueued") ++rows;
    if (block == "Game.Physics") physics.push_back(name.substr(name.rfind('.') + 1));
  }
  EXPECT_EQ(before, "Game.GetGridVectorByCoord");
  EXPECT_TRUE(ended);
  EXPECT_EQ(blocks, (std::vector<std::string>{"Game.HologramParameters", "Game.ResourceHologramParametersMetadata",
                                              "Game.Shape", "Game.ShapeCapsule", "Game.ShapeBox", "Game.PhysicsType",
                                              "Game.PhysicsQueued", "Game.PhysicsShape", "Game.Physics"}));
  EXPECT_EQ(rows, 168);
  EXPECT_EQ(physics, (std::vector<std::string>{
                         "Scene", "Updating", "GetShapes", "CollisionEvent", "RegisterObject", "UnregisterObject",
                         "Step", "IsLocked", "SetGravity", "GetGravity", "SetPosition", "GetPosition", "SetScale",
                         "GetScale", "SetOrientation", "GetOrientation", "SetVelocity", "GetVelocity",
                         "SetPhysicsType", "SetPhysicsProperty", "DrawDebug", "_Get_Scene", "_Set_Scene",
                         "_Branch_Updating", "_Set_Updating"}));

  // The member nodes: the six nested enumerations hold nothing, the five
  // factories an invoker and a function, the methods, the read-only
  // property and the clones a function, the writable properties a function
  // and a setter; every accessor a function. GetShapes is held and
  // registered in its place but holds nothing yet: the collection of an
  // object's shapes that it answers is not built (so one function fewer and
  // one bare node more than the stretch will have).
  std::vector<std::string> misflagged;
  BlockCount total;
  for (const char* name : {"Game.HologramParameters", "Game.ResourceHologramParametersMetadata", "Game.Shape",
                           "Game.ShapeCapsule", "Game.ShapeBox", "Game.PhysicsShape", "Game.Physics"})
    total = total + CountBlock(*mAPI, name, misflagged);
  EXPECT_EQ(total, (BlockCount{168, 82, 86, 161, 37, 5, 7}));
  EXPECT_EQ(misflagged, std::vector<std::string>());
  const NodePtr shapes = mAPI->Find("Game.Physics.GetShapes");
  ASSERT_TRUE(shapes);
  EXPECT_FALSE(shapes->m_ScripterFunction || shapes->m_ScripterSetter || shapes->m_ScripterCaller);
}

}  // namespace shape_registration
}  // namespace tavtest
