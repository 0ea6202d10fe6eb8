/*
 * Checks how an API node presents itself: display alias, action name, description, section,
 * category, difficulty, icon, constant value and identifier path. The tests work on the small tree
 * held by the SmallAPI fixture and add or change nodes to reach one fallback after another. State
 * builds up inside a test, so an expectation may depend on assignments many lines above it, and
 * reordering lines changes what is tested.
 */
#include <gtest/gtest.h>

#include "base/Log.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/image/Image.h"

namespace tavtest {
namespace {

using Presentation = SmallAPI;
using Difficulty = Root::Enum_Difficulty;

// Words split at capitals, underscores and before digits, but a run of capitals stays one word:
// "HTTPServer" gives "HTTP Server". A leading "_Get_" or a "b" before a capital is dropped.
TEST_F(Presentation, AliasesAreDerivedFromIdentifiers) {
  struct Case {
    Kind kind;
    const char* name;
    // An empty initializer means an ordinary node. The local and argument tags put a prefix before
    // the derived alias.
    Generated generated;
    // An empty name is read by kind: a function becomes "Constructor", while a class keeps an
    // empty alias.
    const char* alias;
  } cases[] = {
      {Kind::E_property, "StartingWindow", {}, "Starting Window"},
      {Kind::E_function, "_Get_PlayerName", {}, "Player Name"},
      {Kind::E_property, "max_speed", {}, "Max Speed"},
      {Kind::E_property, "bVisible", {}, "Visible"},
      {Kind::E_class, "Vector2D", {}, "Vector 2D"},
      {Kind::E_class, "HTTPServer", {}, "HTTP Server"},
      {Kind::E_property, "x", {}, "X"},
      {Kind::E_function, "", {}, "Constructor"},
      {Kind::E_class, "", {}, ""},
      {Kind::E_property, "count", Generated::E_local, "Local: Count"},
      {Kind::E_arg, "target", Generated::E_argument, "Argument: Target"},
  };
  for (const Case& c : cases) {
    NodePtr node = AddNode(mActor, c.kind, c.name, "", Flag{}, c.generated);
    EXPECT_EQ(node->Get_ConcreteAlias(), c.alias) << c.name;
  }

  // A property or function directly below the root node gets the "Global: " prefix. The getter
  // shows that "_Get_" is still removed first: "_Get_Level" becomes "Level", then "Global: Level".
  NodePtr score = AddNode(mAPI->GetRootNode(), Kind::E_property, "Score");
  EXPECT_EQ(score->Get_ConcreteAlias(), "Global: Score");
  NodePtr getter = AddNode(mAPI->GetRootNode(), Kind::E_function, "_Get_Level", "", Flag{}, Generated::E_getter);
  EXPECT_EQ(getter->Get_ConcreteAlias(), "Global: Level");
}

TEST_F(Presentation, TheAliasCacheFollowsTheNameAndAnAliasWins) {
  NodePtr node = AddNode(mActor, Kind::E_property, "JumpHeight", "float");
  EXPECT_EQ(node->Get_ConcreteAlias(), "Jump Height");
  // The cache keeps the name its alias was derived from, so the rename below is noticed on the
  // next read without clearing anything.
  EXPECT_EQ(node->m_CachedConcreteAliasSource, "JumpHeight");
  node->m_Name = "FallSpeed";
  EXPECT_EQ(node->Get_ConcreteAlias(), "Fall Speed");
  node->m_Alias = "Speed of falling";
  EXPECT_EQ(node->Get_ConcreteAlias(), "Speed of falling");
}

TEST_F(Presentation, ActionNamesAndDescriptions) {
  NodePtr health = Node("Game.Actor.Health");
  NodePtr items = AddNode(mActor, Kind::E_property, "Items", "int", Flag::E_array);
  NodePtr hit = AddNode(mActor, Kind::E_event, "WasHit");
  NodePtr jump = Node("Game.Actor.Jump");
  // The verb depends on the node: a plain property is changed, an array accessed, an event
  // simulated, and a function shows its bare alias.
  EXPECT_EQ(health->Get_ConcreteMAlias(), "Change Health");
  EXPECT_EQ(items->Get_ConcreteMAlias(), "Access Items");
  EXPECT_EQ(hit->Get_ConcreteMAlias(), "Simulate: Was Hit");
  EXPECT_EQ(jump->Get_ConcreteMAlias(), "Jump");
  // An explicit action name replaces the whole text, verb included.
  jump->m_MAlias = "Leap";
  EXPECT_EQ(jump->Get_ConcreteMAlias(), "Leap");

  // With no description set, the alias stands in for it. The verbose form then adds "Changes ",
  // and the short form leaves that word out.
  EXPECT_EQ(health->Get_ConcreteDescription(), "Health");
  EXPECT_EQ(health->Get_ConcreteMDescriptionVerbose(), "Changes Health");
  EXPECT_EQ(health->Get_ConcreteMDescription(), "Health");
  health->m_Description = "Hit points left";
  EXPECT_EQ(health->Get_ConcreteMDescriptionVerbose(), "Changes Hit points left");
  EXPECT_EQ(jump->Get_ConcreteMDescriptionVerbose(), "Jump");
  // The short form removes a leading "Changes " from explicit text too, even on a function, so
  // "Changes nothing" is cut to "nothing".
  jump->m_MDescription = "Changes nothing";
  EXPECT_EQ(jump->Get_ConcreteMDescription(), "nothing");
}

TEST_F(Presentation, SectionsAndCategoriesAreInherited) {
  NodePtr health = Node("Game.Actor.Health");
  EXPECT_EQ(health->Get_ConcreteSection(), "Game");    // the plug-in's alias
  EXPECT_EQ(health->Get_ConcreteCategory(), "Actor");  // the class's alias
  // An explicit section or category on the holder takes the place of the holder's alias for the
  // members below it.
  mGame->m_Section = "Gameplay";
  mActor->m_Category = "Characters";
  EXPECT_EQ(health->Get_ConcreteSection(), "Gameplay");
  EXPECT_EQ(health->Get_ConcreteCategory(), "Characters");
  EXPECT_EQ(mGame->Get_ConcreteCategory(), "Game");
}

TEST_F(Presentation, AMemberIsAtLeastAsHardAsWhatHoldsIt) {
  NodePtr jump = Node("Game.Actor.Jump");
  // The difficulty is set two levels above the function and still reaches it through the class,
  // which has none of its own.
  mGame->m_Difficulty = Difficulty::E_intermediate;
  EXPECT_EQ(jump->Get_ConcreteDifficulty(), Difficulty::E_intermediate);
  jump->m_Difficulty = Difficulty::E_advanced;
  EXPECT_EQ(jump->Get_ConcreteDifficulty(), Difficulty::E_advanced);

  // Player also sits in the plug-in marked intermediate above, so this expects incomplete to
  // outrank intermediate.
  mActor->m_Difficulty = Difficulty::E_incomplete;  // the base of Player
  EXPECT_EQ(mPlayer->Get_ConcreteDifficulty(), Difficulty::E_incomplete);

  NodePtr spawned = AddNode(mPlayer, Kind::E_function, "_New", "", Flag{}, Generated::E_spawn);
  // A spawned node answers for its source, so the incomplete class that holds it does not count;
  // the source lies outside the plug-in changed above.
  spawned->m_CloneSource = Node("Root.APINode");
  EXPECT_EQ(spawned->Get_ConcreteDifficulty(), Difficulty::E_beginner);
}

TEST_F(Presentation, IconsComeFromTheNodeItsSourceItsTypesOrItsKind) {
  // Makes a new image at each call, so a match tells which node supplied the icon.
  auto icon = [] { return Root::Image::Func__New(); };
  NodePtr health = Node("Game.Actor.Health");
  EXPECT_FALSE(health->Func_GetConcreteIcon(true));  // no kind icons kept

  Root::g_enum_Root_APINodeType = AddNode(mRoot, Kind::E_enum, "APINodeType");
  // Kind icons are found by position, so the constants must be added in the order of the
  // enumerators; kindIcon below indexes the children in the same way.
  for (const String& name : Root::EnumNames_APINodeType) {
    AddNode(Root::g_enum_Root_APINodeType, Kind::E_const, name)->m_Icon = icon();
  }
  auto kindIcon = [](Kind kind) { return Root::g_enum_Root_APINodeType->m_Children[static_cast<int>(kind)]->m_Icon; };
  EXPECT_EQ(health->Func_GetConcreteIcon(true), kindIcon(Kind::E_property));
  EXPECT_FALSE(health->Func_GetConcreteIcon(false));
  EXPECT_EQ(mAPI->GetRootNode()->Func_GetConcreteIcon(true), kindIcon(Kind::E_namespace));

  mAPI->mTypeInt->m_Icon = icon();
  EXPECT_EQ(health->Func_GetConcreteIcon(false), mAPI->mTypeInt->m_Icon);  // from its type
  mActor->m_Icon = icon();
  EXPECT_EQ(mPlayer->Func_GetConcreteIcon(false), mActor->m_Icon);  // from its base
  NodePtr spawned = MakeNode(Kind::E_function, "_Get_Health", Flag{}, Generated::E_spawn);
  spawned->m_CloneSource = health;
  // mActor has an icon by now, yet the result is still the icon of int: a member takes none from
  // the class that holds it.
  EXPECT_EQ(spawned->Func_GetConcreteIcon(false), mAPI->mTypeInt->m_Icon);  // from its source
  health->m_Icon = icon();
  EXPECT_EQ(health->Func_GetConcreteIcon(true), health->m_Icon);
}

TEST_F(Presentation, ConstantsAreNumberedByPositionOrBit) {
  NodePtr angry = Node("Game.Mood.Angry");
  NodePtr air = Node("Game.Layers.Air");
  // In an enumeration the value equals the position. In a flags set it is the bit at that
  // position, so Air at index 2 gives 1 << 2 = 4.
  EXPECT_EQ(angry->Get_ConstantIndex(), 1);
  EXPECT_EQ(angry->Get_ConstantValue(), 1);
  EXPECT_EQ(air->Get_ConstantIndex(), 2);
  EXPECT_EQ(air->Get_ConstantValue(), 4);
  EXPECT_EQ(Node("Game.Actor.Health")->Get_ConstantValue(), -1);  // not in an enumeration

  // A flags set wraps after 32 constants.
  NodePtr many = AddNode(mGame, Kind::E_flags, "Many");
  // GCC 12 takes "text" + String&& for an overlapping or oversized copy (false -Wrestrict and -Wstringop-overflow).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
  for (int i = 0; i < 34; ++i) AddNode(many, Kind::E_const, "F" + std::to_string(i));
#pragma GCC diagnostic pop
  // Bit 31 is the sign bit of an int, so the value is negative. Index 32 then starts again at bit
  // 0 and gives 1, and index 33 gives 2.
  EXPECT_EQ(many->m_Children[31]->Get_ConstantValue(), static_cast<int>(0x80000000u));
  EXPECT_EQ(many->m_Children[32]->Get_ConstantValue(), 1);
  EXPECT_EQ(many->m_Children[33]->Get_ConstantValue(), 2);
}

// Parts are separated by "|" and may be full names or numbers of existing constants: Ground is 1
// and Air is 4, so together 5. One part that fails voids the whole text, giving 0 and not the
// value of the parts that matched.
TEST_F(Presentation, TextsOfConstantsConvertToTheirValues) {
  struct Case {
    const char* text;
    int value;
    // Needed beside the value, because 0 is the result of an empty text as well as of a failed
    // one.
    bool converts;
  } cases[] = {
      {"", 0, true},
      {"Game.Layers.Ground|Game.Layers.Air", 5, true},
      {"1|4", 5, true},
      {"Game.Layers.Water", 2, true},
      {"Game.Layers.Ground|Air", 0, false},  // a bare name is not a constant's name
      {"8", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mLayers->Func_ConvertConstantString(c.text), c.value) << c.text;
    EXPECT_EQ(mLayers->Func_CanConvertConstantString(c.text), c.converts) << c.text;
  }
  EXPECT_EQ(mMood->Func_ConvertConstantString("Game.Mood.Sleepy"), 2);
}

TEST_F(Presentation, EnumerationAliasesNeedAnEnumeration) {
  EXPECT_EQ(Root::APINode::Func_GetEnumConstantsAliases(mMood), (TAV::Array<String>{"Calm", "Angry", "Sleepy"}));
  tavtest::LogCapture log;
  EXPECT_TRUE(Root::APINode::Func_GetEnumConstantsAliases(mActor).empty());
  EXPECT_TRUE(Root::APINode::Func_GetEnumConstantsAliases(nullptr).empty());
  // A null node is handled like a node of the wrong kind: one message for each of the two calls,
  // and an empty list.
  EXPECT_EQ(log.Messages(), (std::vector<std::string>(2, "Provided node is not an enumeration.")));
}

TEST_F(Presentation, IdentifierPathsOfGeneratedCode) {
  NodePtr nodeType = AddNode(mRoot, Kind::E_enum, "APINodeType");
  NodePtr classConstant = AddNode(nodeType, Kind::E_const, "class");
  // The short path leaves out the namespace. The "E_" prefix also makes "class", a C++ keyword,
  // usable as an identifier.
  EXPECT_EQ(classConstant->Func_GetIdentifierPath(false), "Enum_APINodeType::E_class");
  EXPECT_EQ(classConstant->Func_GetIdentifierPath(true), "Root::Enum_APINodeType::E_class");
  EXPECT_EQ(Node("Game.Actor.Jump.loud")->Func_GetIdentifierPath(false), "Actor::Jump::loud");
  EXPECT_EQ(mActor->Func_GetIdentifierPath(true), "Game::Actor");
  // A basic type keeps its bare name even when the namespace is asked for.
  EXPECT_EQ(Node("int")->Func_GetIdentifierPath(true), "int");
  // "$$" in a name stands for a nesting level and comes out as "::".
  NodePtr nested = AddNode(mActor, Kind::E_class, "Outer$$Inner");
  EXPECT_EQ(nested->Func_GetIdentifierPath(true), "Game::Actor::Outer::Inner");
  NodePtr copy = mActor->Func__Clone();  // a clone answers for its source
  EXPECT_EQ(copy->Func_GetIdentifierPath(true), "Game::Actor");
  // An empty name is joined as any other, but ends nothing below it.
  NodePtr unnamed = AddNode(mActor, Kind::E_class, "");
  EXPECT_EQ(unnamed->Func_GetIdentifierPath(true), "Game::Actor");
  // The empty part still gets a separator on both sides, hence four colons; as the last part,
  // above, it leaves no trailing separator.
  EXPECT_EQ(AddNode(unnamed, Kind::E_class, "Leaf")->Func_GetIdentifierPath(true), "Game::Actor::::Leaf");

  // For enumerations the path names the table of constant names, always with the namespace. Other
  // nodes give their ordinary full path.
  EXPECT_EQ(nodeType->Func_GetNamesPath(), "Root::EnumNames_APINodeType");
  EXPECT_EQ(mMood->Func_GetNamesPath(), "Game::EnumNames_Mood");
  EXPECT_EQ(Node("int")->Func_GetNamesPath(), "int");
  EXPECT_EQ(mGame->Func_GetNamesPath(), "Game");
}

TEST_F(Presentation, PropertyPathsNameEventsWithTheirPrefix) {
  NodePtr width = AddNode(mActor, Kind::E_property, "Width", "float");
  NodePtr clicked = AddNode(mActor, Kind::E_event, "Clicked");
  EXPECT_EQ(Root::APINode::Func_GetPropertyPath({width, clicked}), (TAV::Array<String>{"Width", "Event_Clicked"}));
  // One null node voids the whole path; the valid part before it is not returned.
  EXPECT_TRUE(Root::APINode::Func_GetPropertyPath({width, nullptr}).empty());
}

}  // namespace
}  // namespace tavtest
