// The registration of the hologram, shape and physics classes: which of
// their nodes are members (held, registered, given their entries) and which
// are accessors (a script function and nothing else), and the few nodes
// whose entries are shared or absent.
#include <gtest/gtest.h>

#include <set>
#include <string>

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
      {"Game.ActorLayer", 6, 8},           {"Game.ActorPose", 9, 14},
      {"Game.Actor", 13, 30},
      {"Game.Location", 4, 4},             {"Game.RenderGroup", 4, 6},
      {"Game.Config", 15, 70},
      // Cameras and views with the members they name again from
      // Game.Object: the render group, the physics properties, the input
      // events, the box, drawing and ticking.
      {"Game.Camera", 46, 28},             {"Game.View", 49, 48},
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

}  // namespace shape_registration
}  // namespace tavtest
