/*
 * Checks how API nodes are found by name and what rests on that: type links, child maps, climbs
 * through parents and bases, type predicates, new instances, structure values and constructors.
 * The tests extend the fixture's small registry and mostly compare nodes by pointer. A type link
 * is a weak pointer beside a name, so once the pointer is empty, expired or leads to a
 * placeholder, the name is looked up again. Found names are also remembered, and ClearCaches makes
 * the registry forget them. Several tests close parent or base chains into loops, which every walk
 * has to survive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "plugins/root/api/ParentWalk.h"

namespace tavtest {
namespace {

using Lookup = SmallAPI;

// "Root." is dropped for a type such as int but kept for a class such as APINode, so the rule goes
// by the node and not by its parent alone.
TEST_F(Lookup, DottedNamesLeaveOutTheRegistryRootAndRootsTypes) {
  struct Case {
    const char* node;
    const char* uri;
  } cases[] = {
      {"Root.APINode", "Root.APINode"},
      {"Root.int", "int"},
      {"Game", "Game"},
      {"Game.Actor.Jump.loud", "Game.Actor.Jump.loud"},
  };
  for (const Case& c : cases) EXPECT_EQ(Node(c.node)->Func_GetURI(), c.uri) << c.node;
  // A node without a parent is its own top, so its dotted name is just its name.
  EXPECT_EQ(MakeNode(Kind::E_class, "Loose")->Func_GetURI(), "Loose");
  EXPECT_EQ(mAPI->GetRootNode()->Func_GetURI(), "");
}

TEST_F(Lookup, AMissingNameGivesOnePlaceholderForTheRun) {
  // An empty name and "void" mean no type at all. They give null, where any other unknown name
  // gives a placeholder.
  EXPECT_FALSE(Root::APINode::Func_FindURI("", {}, {}));
  EXPECT_FALSE(Root::APINode::Func_FindURI("void", {}, {}));
  EXPECT_EQ(Root::APINode::Func_FindURI("Game.Actor", {}, {}), mActor);

  TAV::StrongPtr<TAV::Abstract> domain = TAV::Abstract::Func__New();
  // Only the first call passes a domain. The second gets the same placeholder back, and the domain
  // recorded at the first call is still there.
  NodePtr first = Root::APINode::Func_FindURI("Game.Lookup.Missing", domain, {});
  NodePtr second = Root::APINode::Func_FindURI("Game.Lookup.Missing", {}, {});
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->m_NodeType, Kind::E_unresolved);
  // The whole dotted text is kept as one name and is not split into parents, so the dotted name of
  // a placeholder is the text that was looked up.
  EXPECT_EQ(first->m_Name, "Game.Lookup.Missing");
  EXPECT_EQ(first->Func_GetURI(), "Game.Lookup.Missing");
  EXPECT_EQ(first->m_UnresolvedDomain->lock(), domain);
}

TEST_F(Lookup, ALinkToAPlaceholderResolvesOnceTheNameExists) {
  // The link is set while no such class exists, so it starts out on a placeholder.
  NodePtr weapon = AddNode(mActor, Kind::E_property, "Weapon", "Game.Sword", Flag::E_pointer);
  NodePtr placeholder = weapon->Get_Type().lock();
  ASSERT_EQ(placeholder->m_NodeType, Kind::E_unresolved);
  NodePtr sword = AddNode(mGame, Kind::E_class, "Sword");
  // Nothing told the property about the new class: Get_Type itself tries the name again when its
  // link leads to a placeholder.
  EXPECT_EQ(weapon->Get_Type().lock(), sword);
  EXPECT_EQ(weapon->m__TypeName_Type, "Game.Sword");
  // The placeholder stays for the run; the name now finds the node.
  EXPECT_EQ(Root::APINode::Func_FindURI("Game.Sword", {}, {}), sword);
}

TEST_F(Lookup, AnEmptyOrExpiredLinkIsFoundAgainByItsName) {
  NodePtr shield = AddNode(mGame, Kind::E_class, "Shield");
  NodePtr held = AddNode(mActor, Kind::E_property, "Held", "Game.Shield");
  mGame->Func__Remove_Children(shield);
  // The parent has let the node go, but this pointer would still keep it alive, and the weak link
  // would then never expire.
  shield.reset();
  // Forgets the lookups remembered for the old node before another one takes its name.
  mAPI->ClearCaches();
  NodePtr replacement = AddNode(mGame, Kind::E_class, "Shield");
  EXPECT_EQ(held->Get_Type().lock(), replacement);
}

TEST_F(Lookup, ApplicationNamesAreFoundInTheNodesOwnTree) {
  // An application tree that is not in the registry.
  NodePtr top = MakeNode(Kind::E_node, "MyApp");
  NodePtr hero = AddNode(top, Kind::E_class, "Hero");
  NodePtr villain = AddNode(top, Kind::E_class, "Villain");
  NodePtr rival = AddNode(villain, Kind::E_property, "Rival");
  // Only the name is set and the link stays empty, so Get_Type has nothing but the text to go by.
  rival->m__TypeName_Type = "App.Hero";
  // "App" stands for the top of the node's own tree, whatever that top is called: here it is
  // "MyApp", and "App.Hero" is found below it.
  EXPECT_EQ(rival->Get_Type().lock(), hero);
  EXPECT_EQ(rival->m__TypeName_Type, "App.Hero");

  // Linking to a node of another plug-in keeps the "App." form of the name.
  rival->Set_Type(mActor);
  EXPECT_EQ(rival->m__TypeName_Type, "App.Hero");
  // Clearing the type clears the name as well. With no "App." form left to keep, the next link
  // takes the dotted name of its node.
  rival->Set_Type(nullptr);
  EXPECT_EQ(rival->m__TypeName_Type, "");
  rival->Set_Type(mActor);
  EXPECT_EQ(rival->m__TypeName_Type, "Game.Actor");
}

TEST_F(Lookup, FindChildSearchesTheBaseOnlyWhenAsked) {
  EXPECT_EQ(mPlayer->Func_FindChild({"Health"}, true), Node("Game.Actor.Health"));
  // The property belongs to the base class, so without the flag the search ends at the player's
  // own children.
  EXPECT_FALSE(mPlayer->Func_FindChild({"Health"}, false));
  // Only the first step needs the base: "Jump" is found on Actor, and "loud" is then a child of
  // that function.
  EXPECT_EQ(mPlayer->Func_FindChild({"Jump", "loud"}, true), Node("Game.Actor.Jump.loud"));
  // An empty path has no step to take and answers the node it started from.
  EXPECT_EQ(mPlayer->Func_FindChild({}, false), mPlayer);
  // Searching from the player also filled the map of its base, since that is where "Jump" was
  // found.
  EXPECT_EQ(mActor->m_ChildMap->Func_Get("Jump").lock(), Node("Game.Actor.Jump"));

  // A base chain that loops ends the search.
  NodePtr a = AddNode(mGame, Kind::E_class, "LoopA");
  NodePtr b = AddNode(mGame, Kind::E_class, "LoopB", "Game.LoopA");
  // Closes the loop: LoopB already has LoopA as its base.
  a->Set_Type(b);
  EXPECT_FALSE(a->Func_FindChild({"Nothing"}, true));
}

TEST_F(Lookup, FindChildGivesTheFirstLiveChildOfTheNameWhateverWasFoundBefore) {
  NodePtr scope = AddNode(mGame, Kind::E_class, "Many");
  NodePtr first = AddNode(scope, Kind::E_property, "Twin");
  NodePtr other = AddNode(scope, Kind::E_property, "Other");
  AddNode(scope, Kind::E_property, "Twin");
  // The order of the children matters below: Twin is at 0, Other at 1, the second Twin at 2, the
  // fillers at 3 to 12 and Last at 13.
  for (int i = 0; i < 10; ++i) AddNode(scope, Kind::E_property, "Filler" + std::to_string(i));
  NodePtr last = AddNode(scope, Kind::E_property, "Last");
  // Found in any order (the last one first: far enough down for every
  // child to be entered at once), each name gives its first child.
  EXPECT_EQ(scope->Func_FindChild({"Last"}, false), last);
  // Filler0 was never asked for. It is in the map because the search for "Last" entered the
  // children it passed, and index 3 is its place in the list.
  EXPECT_EQ(scope->m_ChildMap->Func_Get("Filler0").lock(), scope->m_Children[3]);
  // The map was filled with both twins in the list, and the first one must hold the entry, not the
  // one entered last.
  EXPECT_EQ(scope->Func_FindChild({"Twin"}, false), first);
  EXPECT_EQ(scope->Func_FindChild({"Other"}, false), other);
  EXPECT_FALSE(scope->Func_FindChild({"Absent"}, false));
  // A child added after the first lookups is found too.
  NodePtr later = AddNode(scope, Kind::E_property, "Later");
  EXPECT_EQ(scope->Func_FindChild({"Later"}, false), later);
  // A child that is gone gives way to the next of its name.
  scope->Func__Remove_Children(first);
  // Lets go of the last strong pointer held here, so the map's entry for "Twin" no longer leads to
  // a live node.
  first.reset();
  // With the first twin removed, Other moves to index 0 and the second twin to index 1.
  EXPECT_EQ(scope->Func_FindChild({"Twin"}, false), scope->m_Children[1]);
}

TEST_F(Lookup, ClearingTheCachesLetsEveryMadeChildMapGo) {
  // A tree outside the registry, a node of the registry, and a node that is
  // gone by the time the caches are cleared: each made its map by a lookup.
  NodePtr loose = MakeNode(Kind::E_class, "Loose");
  NodePtr part = AddNode(loose, Kind::E_property, "Part");
  EXPECT_EQ(loose->Func_FindChild({"Part"}, false), part);
  EXPECT_TRUE(mActor->Func_FindChild({"Jump"}, false));
  {
    // This node and its map are gone at the end of the block, so clearing the caches later must
    // not touch them.
    NodePtr gone = MakeNode(Kind::E_class, "Gone");
    AddNode(gone, Kind::E_property, "Part");
    EXPECT_TRUE(gone->Func_FindChild({"Part"}, false));
  }
  ASSERT_TRUE(loose->m_ChildMap.Made());
  ASSERT_TRUE(mActor->m_ChildMap.Made());
  // An entry that no longer holds (its child moved away) answers until the
  // caches are cleared; then the children answer.
  loose->Func__Remove_Children(part);
  // Moving the child instead of deleting it keeps it alive, so the old entry in the first parent's
  // map still leads to a node.
  NodePtr kept = AddNode(mGame, Kind::E_class, "Keeper");
  kept->Func__Add_Children(part);
  NodePtr second = AddNode(loose, Kind::E_property, "Part");
  // The outdated answer is expected: the entry is live, and the map does not check that the child
  // still has this parent.
  EXPECT_EQ(loose->Func_FindChild({"Part"}, false), part);
  mAPI->ClearCaches();
  EXPECT_FALSE(loose->m_ChildMap.Made());
  EXPECT_FALSE(mActor->m_ChildMap.Made());
  // The map is built afresh from the present children, so the new "Part" answers instead of the
  // one that moved away.
  EXPECT_EQ(loose->Func_FindChild({"Part"}, false), second);
  // A map made again is let go by the next clearing.
  EXPECT_TRUE(mActor->Func_FindChild({"Jump"}, false));
  mAPI->ClearCaches();
  EXPECT_FALSE(mActor->m_ChildMap.Made());
}

TEST_F(Lookup, NeighboursPluginAndConcreteNodes) {
  NodePtr health = Node("Game.Actor.Health");
  NodePtr name = Node("Game.Actor.Name");
  EXPECT_EQ(health->Get_Next(), name);
  EXPECT_EQ(name->Get_Previous(), health);
  // The first child has nothing before it and the last has nothing after it; both ends give null
  // instead of wrapping around.
  EXPECT_FALSE(health->Get_Previous());
  EXPECT_FALSE(Node("Game.Actor.Jump")->Get_Next());

  EXPECT_EQ(health->Get_PluginNamespace(), mGame);
  EXPECT_EQ(health->Get_PluginIdentifier(), "Game");
  EXPECT_EQ(mRoot->Get_PluginIdentifier(), "Root");
  // A tree with no plug-in above it counts as the application, except for a generated local, which
  // belongs to no plug-in and gives an empty name.
  EXPECT_EQ(MakeNode(Kind::E_property, "Loose")->Get_PluginIdentifier(), "App");
  EXPECT_EQ(MakeNode(Kind::E_property, "Local", Flag{}, Generated::E_local)->Get_PluginIdentifier(), "");
  // A node cloned into the application answers for its clone.
  NodePtr copy = health->Func__Clone();
  // Once the clone sits below the application, the question put to the original is answered with
  // the clone's plug-in, no longer with Game.
  mApp->Func__Add_Children(copy);
  EXPECT_EQ(health->Get_PluginNamespace(), mApp);

  NodePtr spawned = MakeNode(Kind::E_function, "_Get_Health", Flag{}, Generated::E_spawn);
  spawned->m_CloneSource = health;
  // A spawned node stands for its clone source, while an ordinary node answers with itself.
  EXPECT_EQ(spawned->Get_ConcreteVirtual(), health);
  EXPECT_EQ(health->Get_ConcreteVirtual(), health);
}

TEST_F(Lookup, ALoopingParentChainEndsEveryClimb) {
  // A parent link set from a script may lead back down.
  NodePtr outer = AddNode(mGame, Kind::E_namespace, "Outer");
  NodePtr inner = AddNode(outer, Kind::E_class, "Inner");
  // Only the parent link is bent back: climbing from Inner now leads to Outer, to Inner, and so
  // on, without ever reaching the registry root.
  outer->m_Parent = inner;
  outer->m_Difficulty = Root::Enum_Difficulty::E_advanced;
  inner->m_Visibility = Root::Enum_APINodeVisibility::E_hidden;
  // Each node is named once and the climb ends when it would meet Inner again.
  EXPECT_EQ(inner->Func_GetURI(), "Outer.Inner");
  EXPECT_EQ(inner->Get_ConcreteSection(), "");
  EXPECT_EQ(inner->Get_ConcreteCategory(), "Inner");
  EXPECT_EQ(outer->Get_ConcreteCategory(), "Inner");  // its parent is a class
  // Inner has no difficulty of its own, so it takes the one set on Outer, one step up.
  EXPECT_EQ(inner->Get_ConcreteDifficulty(), Root::Enum_Difficulty::E_advanced);
  EXPECT_EQ(inner->Func_GetIdentifierPath(true), "Outer::Inner");
  EXPECT_FALSE(inner->IsSecret());
  // No namespace that belongs to the registry root is ever met on this climb, so there is no
  // plug-in to name.
  EXPECT_FALSE(inner->Get_PluginNamespace());
  NodePtr spawned = MakeNode(Kind::E_function, "Loop", Flag{}, Generated::E_spawn);
  // The shortest loop of clone sources: the node is its own source.
  spawned->m_CloneSource = spawned;
  // With no difficulty to be found anywhere on the loop, the answer is the lowest one.
  EXPECT_EQ(spawned->Get_ConcreteDifficulty(), Root::Enum_Difficulty::E_beginner);
  EXPECT_FALSE(spawned->Func_GetConcreteIcon(true));
}

// Chains of parents and bases are counted and walked without a set of
// passed nodes; the answers are those of a walk that remembers every node.
TEST_F(Lookup, ChainsWithLoopsAndLongChainsAreWalkedOnce) {
  struct Case {
    const char* name;
    int length;  // nodes on the chain, the first pointing at the second, ...
    int loopTo;  // the node the last one points back at; -1: none
    std::size_t distinct;
  } cases[] = {
      {"single", 1, -1, 1},
      {"self loop", 1, 0, 1},
      {"plain", 5, -1, 5},
      {"loop to start", 4, 0, 4},
      {"tail and loop", 7, 3, 7},
      // About the depth up to which a parent chain is counted as it is
      // walked, and past it.
      {"64 nodes", 64, -1, 64},
      {"65 nodes", 65, -1, 65},
      {"66 nodes", 66, -1, 66},
      {"65 nodes back to the start", 65, 0, 65},
      {"66 nodes back to the start", 66, 0, 66},
      {"70 nodes back to the middle", 70, 35, 70},
      {"long", 5000, -1, 5000},
      {"long loop", 5000, 1234, 5000},
  };
  for (const Case& c : cases) {
    // Holds the strong pointers for the whole pass. Parent and type links are weak, so without
    // this the chain would fall apart while it is being built.
    std::vector<NodePtr> nodes;
    for (int i = 0; i < c.length; ++i) nodes.push_back(MakeNode(Kind::E_class, "Chain" + std::to_string(i)));
    for (int i = 0; i + 1 < c.length; ++i) nodes[i]->m_Type = nodes[i + 1];
    // Turns the chain into a loop or a tail with a loop. For length 7 and loopTo 3, nodes 0 to 2
    // are the tail and nodes 3 to 6 go round.
    if (c.loopTo >= 0) nodes.back()->m_Type = nodes[c.loopTo];
    auto next = [](const Root::APINode& node) { return node.m_Type.lock(); };
    // A node in the loop counts once however often it is met, so the tail of 3 and the loop of 4
    // give 7.
    EXPECT_EQ(Root::ChainLength(nodes[0], next), c.distinct) << c.name;
    // Every node on the chain is a base of the first; a node off it is not.
    EXPECT_TRUE(nodes[0]->Func_IsA(nodes.back())) << c.name;
    EXPECT_FALSE(nodes[0]->Func_IsA(mActor)) << c.name;
    // The same chain as parents: the walk passes each node once.
    for (int i = 0; i + 1 < c.length; ++i) nodes[i]->m_Parent = nodes[i + 1];
    if (c.loopTo >= 0) nodes.back()->m_Parent = nodes[c.loopTo];
    // Starts at one because the walk already stands on the first node and Up reports only the
    // moves: five nodes make four moves.
    std::size_t walked = 1;
    for (Root::ParentWalk walk(nodes[0].Ptr()); walk.Up();) ++walked;
    EXPECT_EQ(walked, c.distinct) << c.name;
    // The identifier path names each node of the chain once, from the top.
    String path;
    // Builds the expected text from the far end down, with no separator after the first node: a
    // chain of three gives "Chain2::Chain1::Chain0".
    for (int i = static_cast<int>(c.distinct) - 1; i >= 0; --i) path += nodes[i]->m_Name + (i ? "::" : "");
    EXPECT_EQ(nodes[0]->Func_GetIdentifierPath(true), path) << c.name;
    // The last node is on the first one's parent chain: it is never placed
    // below it.
    tavtest::LogCapture log;
    // Accepting the child would make a node its own ancestor. For the chains of one node this is
    // the node being added to itself, which is refused in the same way.
    nodes[0]->Func__Add_Children(nodes.back());
    EXPECT_EQ(nodes[0]->Func__Size_Children(), 0) << c.name;
    EXPECT_EQ(log.Messages().size(), 1u) << c.name;
  }
}

TEST_F(Lookup, TheTypeChainStopsAtALoop) {
  // The chain lists the bases from the nearest up and leaves out the class it starts from.
  EXPECT_EQ(mPlayer->Get_ConcreteTypeChain(), (TAV::Array<NodePtr>{mActor, Node("Root.Abstract")}));
  NodePtr a = AddNode(mGame, Kind::E_class, "LoopA");
  NodePtr b = AddNode(mGame, Kind::E_class, "LoopB", "Game.LoopA");
  a->Set_Type(b);
  // LoopB is listed once; the next step would lead back to LoopA, where the walk began.
  EXPECT_EQ(a->Get_ConcreteTypeChain(), (TAV::Array<NodePtr>{b}));
}

TEST_F(Lookup, IsAFollowsTheBaseChainAndCloneLinks) {
  NodePtr abstract = Node("Root.Abstract");
  struct Case {
    NodePtr type;
    NodePtr other;
    bool expected;
  } cases[] = {
      {mPlayer, mPlayer, true},  {mPlayer, mActor, true},    {mPlayer, abstract, true}, {mActor, mPlayer, false},
      {mPoint, abstract, false}, {abstract, abstract, true}, {mActor, nullptr, false},  {mMood, mActor, false},
  };
  // A class is a kind of itself, and the relation does not run backwards from base to derived.
  // Null and a type of another sort give false without failing.
  for (const Case& c : cases)
    EXPECT_EQ(c.type->Func_IsA(c.other), c.expected) << c.type->m_Name << " / " << (c.other ? c.other->m_Name : "-");
  EXPECT_TRUE(mPlayer->Func_IsEither({mPoint, mActor}));
  // One match in the list is enough for true, so this list must hold no base of Player at all.
  EXPECT_FALSE(mPlayer->Func_IsEither({mPoint, mMood}));

  NodePtr playerClone = mPlayer->Func__Clone();
  // The clone keeps the base of its source, so it passes for a kind of Actor as well.
  EXPECT_TRUE(playerClone->Func_IsA(mActor));
  EXPECT_TRUE(playerClone->Func_IsA(mPlayer));
  // The link counts in both directions: a class is also a kind of its own clone.
  EXPECT_TRUE(mPlayer->Func_IsA(playerClone));
  NodePtr actorClone = mActor->Func__Clone();
  EXPECT_TRUE(mPlayer->Func_IsA(actorClone));  // through the destination of its base
}

TEST_F(Lookup, IsAEndsOnLoopingBaseChains) {
  NodePtr a = AddNode(mGame, Kind::E_class, "LoopA");
  NodePtr b = AddNode(mGame, Kind::E_class, "LoopB", "Game.LoopA");
  a->Set_Type(b);  // a -> b -> a
  // Both nodes of the loop are passed without meeting Actor, so the walk has to stop by itself and
  // answer false.
  EXPECT_FALSE(a->Func_IsA(mActor));
  EXPECT_TRUE(a->Func_IsA(b));
  // The start lies outside the loop and is never met again, so watching for the first node alone
  // would not end this walk.
  NodePtr c = AddNode(mGame, Kind::E_class, "LoopC", "Game.LoopA");  // c -> a -> b -> a
  EXPECT_FALSE(c->Func_IsA(mActor));
  EXPECT_TRUE(c->Func_IsA(b));
}

TEST_F(Lookup, UnresolvedTypesAreNeverKindsOfAnything) {
  tavtest::LogCapture log;
  NodePtr placeholder = Root::APINode::Func_FindURI("Game.Lookup.Ghost", {}, {});
  EXPECT_FALSE(mActor->Func_IsA(placeholder));
  // Checked between the two calls because they differ: a placeholder as the other type quietly
  // gives false, while asking a placeholder for its own kind also logs an error.
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_FALSE(placeholder->Func_IsA(mActor));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Checked type of an unresolved type."));
}

TEST_F(Lookup, TypePredicates) {
  // These two are properties of a class, like Health, but a static or readonly one does not count
  // as a data member.
  NodePtr staticProperty = AddNode(mActor, Kind::E_property, "Count", "int", Flag::E_static);
  NodePtr readonlyProperty = AddNode(mActor, Kind::E_property, "Age", "int", Flag::E_readonly);
  struct Case {
    const char* name;
    NodePtr node;
    // Several answers may hold at once: enums are also intrinsic and integers, and bool counts as
    // an integer. LocalizedString is a string but not intrinsic.
    bool isClass, isStructure, isEnumInt, isIntrinsic, isInteger, isFloat, isString, isDataMember;
  } cases[] = {
      {"int", Node("int"), false, false, false, true, true, false, false, false},
      {"bool", Node("bool"), false, false, false, true, true, false, false, false},
      {"Long", Node("Long"), false, false, false, true, true, false, false, false},
      {"double", Node("double"), false, false, false, true, false, true, false, false},
      {"LocalizedString", Node("LocalizedString"), false, false, false, false, false, false, true, false},
      {"Mood", mMood, false, false, true, true, true, false, false, false},
      {"Layers", mLayers, false, false, true, true, true, false, false, false},
      {"Point", mPoint, false, true, false, false, false, false, false, false},
      {"Actor", mActor, true, false, false, false, false, false, false, false},
      {"Abstract", Node("Root.Abstract"), true, false, false, false, false, false, false, false},
      {"Health", Node("Game.Actor.Health"), false, false, false, false, false, false, false, true},
      {"Count", staticProperty, false, false, false, false, false, false, false, false},
      {"Age", readonlyProperty, false, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.node->Get_IsClass(), c.isClass);
    EXPECT_EQ(c.node->Get_IsStructure(), c.isStructure);
    EXPECT_EQ(c.node->Get_IsEnumInt(), c.isEnumInt);
    EXPECT_EQ(c.node->Get_IsIntrinsic(), c.isIntrinsic);
    EXPECT_EQ(c.node->Get_IsInteger(), c.isInteger);
    EXPECT_EQ(c.node->Get_IsFloat(), c.isFloat);
    EXPECT_EQ(c.node->Get_IsString(), c.isString);
    EXPECT_EQ(c.node->Get_IsDataMember(), c.isDataMember);
  }
}

TEST_F(Lookup, MembersAndSecrets) {
  // Player is asked, but the member is found on Actor, so the search must go through the base
  // chain.
  EXPECT_TRUE(mPlayer->Get_HasDataMember());  // through its base
  EXPECT_FALSE(Node("Root.APINode")->Get_HasDataMember());
  EXPECT_FALSE(Node("Game.Actor.Health")->Get_HasDataMember());  // not a class

  NodePtr helper = AddNode(mActor, Kind::E_function, "Helper", "", Flag::E_static);
  // A function directly below a namespace has no object to be called on, just like the static
  // function of a class above.
  NodePtr global = AddNode(mGame, Kind::E_function, "Restart");
  EXPECT_TRUE(Node("Game.Actor.Jump")->Get_HasInstanceParameter());
  EXPECT_TRUE(Node("Game.Actor.Health")->Get_HasInstanceParameter());
  EXPECT_FALSE(helper->Get_HasInstanceParameter());
  EXPECT_FALSE(global->Get_HasInstanceParameter());

  // The argument lies two levels below Actor, so the answer comes from climbing the parents and
  // changes when only Actor is marked.
  EXPECT_FALSE(Node("Game.Actor.Jump.loud")->IsSecret());
  mActor->m_Visibility = Root::Enum_APINodeVisibility::E_secret;
  EXPECT_TRUE(Node("Game.Actor.Jump.loud")->IsSecret());
  // Player has Actor as its base, not as its parent, and being secret is handed down only to the
  // nodes inside.
  EXPECT_FALSE(mPlayer->IsSecret());
}

TEST_F(Lookup, VariantTypedPropertiesOfValues) {
  NodePtr variant = AddNode(mRoot, Kind::E_class, "Variant", "", Flag::E_struct);
  // The native type link must lead to the new node first, as the test compares with the type of
  // Variant.
  Root::Variant::sType = variant;
  NodePtr value = AddNode(mRoot, Kind::E_class, "Value", "Root.Abstract");
  NodePtr inner = AddNode(value, Kind::E_function, "Make");
  NodePtr typed = AddNode(inner, Kind::E_property, "Object", "Root.Variant");
  // Has the same name and type as the one above but lies outside Root.Value, which is enough to
  // make the answer false.
  NodePtr elsewhere = AddNode(Node("Game.Actor.Jump"), Kind::E_property, "Object", "Root.Variant");
  EXPECT_TRUE(typed->Get_IsPropertyObjectVariantTyped());
  EXPECT_FALSE(elsewhere->Get_IsPropertyObjectVariantTyped());
  EXPECT_FALSE(MakeNode(Kind::E_property, "Loose")->Get_IsPropertyObjectVariantTyped());
  // The link is static, so it is reset here instead of being left to the tests that follow.
  Root::Variant::sType.reset();
}

TEST_F(Lookup, NewInstancesOfNativeAndApplicationClasses) {
  tavtest::LogCapture log;
  // Actor is neither bound to a native class nor made by a user, so there is nothing to create:
  // null and one warning.
  EXPECT_FALSE(mActor->Func_New());
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Cannot create instance of class: Game.Actor"));

  // An application class on a native class: an object of the native class.
  NodePtr hero = AddNode(mApp, Kind::E_class, "Hero", "Root.APINode", Flag{}, Generated::E_user);
  NodePtr champion = AddNode(mApp, Kind::E_class, "Champion", "App.Hero", Flag{}, Generated::E_user);
  // Two steps lead to the native class, from Champion over Hero to Root.APINode, and that is the
  // class of the object created.
  TAV::StrongPtr<TAV::Abstract> object = champion->Func_New();
  ASSERT_TRUE(object);
  EXPECT_NE(dynamic_cast<Root::APINode*>(object.Ptr()), nullptr);
  // The same object has two types: with false it answers the application class it was made from,
  // with true the native class it consists of.
  EXPECT_EQ(object->GetType(false).lock(), champion);
  EXPECT_EQ(object->GetType(true).lock(), Node("Root.APINode"));
  EXPECT_EQ(object->mMeta->mOverrideTypeURI, "App.Champion");

  // Without a native class: a plain object; a loop of bases ends in one.
  NodePtr ghost = AddNode(mApp, Kind::E_class, "Ghost", "", Flag{}, Generated::E_user);
  EXPECT_EQ(ghost->Func_New()->GetType(false).lock(), ghost);
  NodePtr loopA = AddNode(mApp, Kind::E_class, "LoopA", "", Flag{}, Generated::E_user);
  NodePtr loopB = AddNode(mApp, Kind::E_class, "LoopB", "App.LoopA", Flag{}, Generated::E_user);
  // Neither base is native, and the loop has no end at which one could be found, so the search
  // must stop and fall back to a plain object.
  loopA->Set_Type(loopB);
  EXPECT_EQ(loopA->Func_New()->GetType(false).lock(), loopA);
}

TEST_F(Lookup, TheOverrideTypeIsFoundAgainByNameOnceItsNodeIsGone) {
  NodePtr hero = AddNode(mApp, Kind::E_class, "Hero", "", Flag{}, Generated::E_user);
  TAV::StrongPtr<TAV::Abstract> object = hero->Func_New();
  mApp->Func__Remove_Children(hero);
  // With the last strong pointer gone, the object's type link expires and only the stored dotted
  // name is left to find the class by.
  hero.reset();
  mAPI->ClearCaches();
  NodePtr rebuilt = AddNode(mApp, Kind::E_class, "Hero", "", Flag{}, Generated::E_user);
  EXPECT_EQ(object->GetType(false).lock(), rebuilt);

  // A name the registry no longer holds answers its placeholder.
  mApp->Func__Remove_Children(rebuilt);
  rebuilt.reset();
  mAPI->ClearCaches();
  NodePtr placeholder = object->GetType(false).lock();
  // Asserted before use: a class that has vanished gives a placeholder with the old name, so
  // callers still get a node.
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder->m_NodeType, Kind::E_unresolved);
  EXPECT_EQ(placeholder->m_Name, "App.Hero");
}

// A native structure with what RegisterStruct is given to work with: a type link, a default state,
// a comparison and Serialize. The width starts at 1 so that a fresh value can be told from a copy.
struct Size {
  static inline TAV::WeakPtr<Root::APINode> sType;
  int width = 1;
  bool operator==(const Size&) const = default;
  void Serialize(TAV::Serial* serial) {}
};

TEST_F(Lookup, StructureValuesAreCopiedAndComparedThroughTheirClass) {
  tavtest::LogCapture log;
  // The two refusals differ: Actor is not a structure at all, while Point is one but has no native
  // class registered yet. Each call gives null or false and logs its own message.
  EXPECT_EQ(mActor->CopyStructure(nullptr), nullptr);
  EXPECT_FALSE(mActor->CompareStructure(nullptr, nullptr));
  EXPECT_EQ(mPoint->CopyStructure(nullptr), nullptr);
  EXPECT_FALSE(mPoint->CompareStructure(nullptr, nullptr));
  EXPECT_EQ(log.Messages(),
            (std::vector<std::string>{"Cannot create copy of class that is not actually a structure: Game.Actor",
                                      "Cannot compare class that is not actually a structure: Game.Actor",
                                      "Cannot create copy of structure: Game.Point",
                                      "Cannot compare structure: Game.Point"}));

  mAPI->RegisterStruct<Size>("Game.Point");
  Size wide{8};
  // The caller owns the result. It comes back untyped, so it has to be cast to the real structure
  // before it is read or deleted.
  auto* copy = static_cast<Size*>(mPoint->CopyStructure(&wide));
  // A null source asks for a new value with its defaults instead of a copy.
  auto* fresh = static_cast<Size*>(mPoint->CopyStructure(nullptr));
  EXPECT_EQ(copy->width, 8);
  EXPECT_EQ(fresh->width, 1);
  EXPECT_TRUE(mPoint->CompareStructure(copy, &wide));
  EXPECT_FALSE(mPoint->CompareStructure(fresh, &wide));
  delete copy;
  delete fresh;
  Size::sType.reset();

  NodePtr userPoint = AddNode(mApp, Kind::E_class, "Spot", "", Flag::E_struct, Generated::E_user);
  // A structure made by a user has no native class of its own, so its values are Abstract objects
  // that carry the node as their type.
  auto* spot = static_cast<TAV::Abstract*>(userPoint->CopyStructure(nullptr));
  EXPECT_EQ(spot->GetType(false).lock(), userPoint);
  EXPECT_TRUE(userPoint->CompareStructure(spot, spot));
  EXPECT_FALSE(userPoint->CompareStructure(spot, &wide));
  delete spot;
}

TEST_F(Lookup, ConstructorsByArgumentCount) {
  NodePtr vector = AddNode(mGame, Kind::E_class, "Vector", "", Flag::E_struct);
  EXPECT_FALSE(vector->Func_GetDefaultConstructor(0));
  EXPECT_FALSE(vector->Func_GetLongestConstructor());
  // An empty name marks a constructor. This one has no arguments, so it serves a call with none
  // but is not taken as the longest.
  NodePtr empty = AddNode(vector, Kind::E_function, "");
  EXPECT_FALSE(vector->Func_GetLongestConstructor());  // no constructor with arguments
  NodePtr one = AddNode(vector, Kind::E_function, "");
  AddNode(one, Kind::E_arg, "x", "float");
  NodePtr two = AddNode(vector, Kind::E_function, "");
  AddNode(two, Kind::E_arg, "x", "float");
  // The default makes the second argument optional, so this constructor accepts one argument as
  // well as two.
  AddNode(two, Kind::E_arg, "y", "float")->m_Default = "0";
  // Has a name, so it is an ordinary function and must not be picked as a constructor.
  AddNode(vector, Kind::E_function, "Length");

  EXPECT_EQ(vector->Func_GetDefaultConstructor(0), empty);
  // Two constructors accept one argument, the second through its default for y; the one that fits
  // without a default is chosen.
  EXPECT_EQ(vector->Func_GetDefaultConstructor(1), one);
  EXPECT_EQ(vector->Func_GetDefaultConstructor(2), two);
  EXPECT_EQ(vector->Func_GetDefaultConstructor(3), two);  // none fits: the longest
  EXPECT_EQ(vector->Func_GetLongestConstructor(), two);
}

}  // namespace
}  // namespace tavtest
