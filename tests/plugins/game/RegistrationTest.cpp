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

}  // namespace
}  // namespace tavtest
