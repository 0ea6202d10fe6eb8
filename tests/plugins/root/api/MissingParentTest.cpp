// A node made on its own (as a script can with "_New") has no parent: the
// queries that climb to the parent answer as for "no parent" instead of
// stopping the program.
#include <gtest/gtest.h>

#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"

namespace tavtest {
namespace {

using MissingParent = SmallAPI;

TEST_F(MissingParent, NeighboursAndPluginAreNone) {
  tavtest::LogCapture log;
  for (Kind kind : {Kind::E_property, Kind::E_namespace, Kind::E_const, Kind::E_class}) {
    SCOPED_TRACE(Root::EnumNames_APINodeType[static_cast<int>(kind)]);
    NodePtr loose = MakeNode(kind, "Loose");
    EXPECT_FALSE(loose->Get_Next());
    EXPECT_FALSE(loose->Get_Previous());
    EXPECT_FALSE(loose->Get_PluginNamespace());
    EXPECT_EQ(loose->Get_PluginIdentifier(), "App");
  }
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(MissingParent, ConstantsHaveNoIndexOrValue) {
  NodePtr loose = MakeNode(Kind::E_const, "Loose");
  EXPECT_EQ(loose->Get_ConstantIndex(), -1);
  EXPECT_EQ(loose->Get_ConstantValue(), -1);
  // One that its enumeration let go of has none either.
  NodePtr calm = Node("Game.Mood.Calm");
  mMood->Func__Remove_Children(calm);
  EXPECT_EQ(calm->Get_ConstantValue(), -1);
}

TEST_F(MissingParent, SectionsAndCategoriesAreEmpty) {
  NodePtr looseNamespace = MakeNode(Kind::E_namespace, "Tools");
  EXPECT_EQ(looseNamespace->Get_ConcreteSection(), "");
  EXPECT_EQ(looseNamespace->Get_ConcreteCategory(), "");
  NodePtr looseProperty = MakeNode(Kind::E_property, "Speed");
  EXPECT_EQ(looseProperty->Get_ConcreteSection(), "");
  EXPECT_EQ(looseProperty->Get_ConcreteCategory(), "");
  // A class still names its own category.
  EXPECT_EQ(MakeNode(Kind::E_class, "Tool")->Get_ConcreteCategory(), "Tool");
}

TEST_F(MissingParent, AClassWithABaseTakesItsOwnAndItsBasesDifficulty) {
  NodePtr loose = MakeNode(Kind::E_class, "Tool");
  loose->m_Difficulty = Root::Enum_Difficulty::E_intermediate;
  loose->Set_Type(mActor);
  EXPECT_EQ(loose->Get_ConcreteDifficulty(), Root::Enum_Difficulty::E_intermediate);
  mActor->m_Difficulty = Root::Enum_Difficulty::E_advanced;
  EXPECT_EQ(loose->Get_ConcreteDifficulty(), Root::Enum_Difficulty::E_advanced);
  EXPECT_EQ(MakeNode(Kind::E_property, "Speed")->Get_ConcreteDifficulty(), Root::Enum_Difficulty::E_beginner);
}

}  // namespace
}  // namespace tavtest
