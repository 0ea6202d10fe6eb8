// The Game plug-in's registration rows follow from its description: every
// described member is bound by its class's member table, with the argument
// counts of the description, and every held node is registered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "kit/ArityCheck.h"
#include "model/api/APINode.h"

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
}  // namespace tavtest
