// The registration of locations, render groups, cameras, views and the
// configuration: the boolean read nodes, the factories' invokers and the
// classes without copies (their member and accessor counts stand in the
// stretch table of ShapeRegistrationTest.cpp).
#include <gtest/gtest.h>

#include <string>

#include "GameAPIFixture.h"
#include "model/api/APINode.h"

namespace tavtest {
namespace config_registration {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using GameLastStretch = GameAPI;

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
