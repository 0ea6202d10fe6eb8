// The registration of locations, render groups, cameras, views and the
// configuration: the member nodes the table holds and registers beside
// the accessor nodes spawned from them, the boolean read nodes, the
// factories' invokers and the classes without copies.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GameAPIFixture.h"
#include "model/api/APINode.h"

namespace tavtest {
namespace config_registration {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using GameLastStretch = GameAPI;

TEST_F(GameLastStretch, EachClassHoldsItsMembersAndSpawnsItsAccessors) {
  struct ClassCase {
    const char* path;
    int held;
    int spawned;
  };
  // Cameras and views with the box, drawing and ticking members they name
  // again from Game.Object (not yet its render group, physics properties
  // and input events).
  const ClassCase cases[] = {
      {"Game.Location", 4, 4}, {"Game.RenderGroup", 4, 6}, {"Game.Config", 15, 70},
      {"Game.Camera", 20, 28}, {"Game.View", 23, 48},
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
    int others = 0;
    for (const NodePtr& child : type->m_Children) {
      // The class call's form is a description of its own, not a node.
      if (!child || child->Is(Root::Enum_APINodeType::E_arg) || std::string(child->m_Name).empty()) continue;
      const std::string name = std::string(c.path) + "." + std::string(child->m_Name);
      if (held.count(name)) {
        ++members;
        EXPECT_TRUE(child->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << name;
      } else {
        ++others;
        // What the table does not hold is a read, write or array node.
        EXPECT_EQ(std::string(child->m_Name).rfind("_", 0), 0u) << name;
        EXPECT_TRUE(child->m_ScripterFunction) << name;
        EXPECT_FALSE(child->m_ScripterSetter) << name;
      }
    }
    EXPECT_EQ(members, c.held);
    EXPECT_EQ(others, c.spawned);
  }
}

TEST_F(GameLastStretch, FlagsReadThroughBranchNodesAndFactoriesHaveTheirOwnInvokers) {
  for (const char* path : {"Game.Camera._Branch_VRForcePerspective", "Game.Camera._Branch_VRClampOrientation",
                           "Game.View._Branch_FocusedFree"}) {
    const NodePtr branch = mAPI->Find(path);
    ASSERT_TRUE(branch) << path;
    const std::string property = std::string(path).replace(std::string(path).find("_Branch_"), 8, "");
    EXPECT_EQ(branch->m_ScripterFunction, mAPI->Find(property)->m_ScripterFunction) << path;
  }
  EXPECT_FALSE(mAPI->Find("Game.Camera._Get_VRForcePerspective"));
  EXPECT_FALSE(mAPI->Find("Game.View._Get_FocusedFree"));
  const NodePtr first = mAPI->Find("Game.Location._New");
  const NodePtr second = mAPI->Find("Game.Location._New2");
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->m_ScripterCaller && second->m_ScripterCaller);
  EXPECT_NE(first->m_ScripterCaller, second->m_ScripterCaller);
  EXPECT_NE(first->m_ScripterFunction, second->m_ScripterFunction);
  for (const char* path : {"Game.Camera._New", "Game.View._New", "Game.RenderGroup._New", "Game.Config._New"}) {
    EXPECT_TRUE(mAPI->Find(path) && mAPI->Find(path)->m_ScripterCaller) << path;
  }
  for (const char* path : {"Game.Location._Clone", "Game.RenderGroup._Clone"}) EXPECT_FALSE(mAPI->Find(path)) << path;
  // The view's draw events are registered and given nothing to call.
  for (const char* name : {"DrawBefore", "DrawBelow", "DrawAbove", "DrawAfter"}) {
    const NodePtr event = mAPI->Find(std::string("Game.View.") + name);
    ASSERT_TRUE(event) << name;
    EXPECT_TRUE(event->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << name;
    EXPECT_FALSE(event->m_ScripterFunction || event->m_ScripterSetter || event->m_ScripterCaller) << name;
  }
}

}  // namespace config_registration
}  // namespace tavtest
