// The out-of-line setters, one template per kind, and the API node's
// setters built on them.
#include <gtest/gtest.h>

#include "base/Setters.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/api/APINode.h"

namespace {

using TAV::Array;
using TAV::StrongPtr;
using TAV::WeakPtr;
using tavtest::Kind;
using tavtest::NodePtr;

struct Entry {
  int mValue = 0;
  const void* mParent = nullptr;
};

class Setters : public tavtest::SmallAPI {};

TEST_F(Setters, TypeReferencesKeepTheNameOfTheirNode) {
  WeakPtr<Root::APINode> member;
  // The old text makes a setter that leaves the name untouched fail the checks below.
  String name = "stale";
  TAV::SetTypeReference(member, name, mActor);
  EXPECT_EQ(member.lock(), mActor);
  EXPECT_EQ(name, "Game.Actor");
  TAV::SetTypeReference(member, name, WeakPtr<Root::APINode>());
  EXPECT_EQ(name, "");
  NodePtr gone = tavtest::MakeNode(Kind::E_class, "Gone");
  WeakPtr<Root::APINode> dangling = gone;
  // Drops the test's only strong reference, so the weak pointer now refers to a node that is gone.
  // The setter has to clear the name for it, just as for a reference that was never set.
  gone = nullptr;
  name = "stale";
  TAV::SetTypeReference(member, name, dangling);
  EXPECT_EQ(name, "");
}

TEST_F(Setters, TypeReferenceArraysNameEveryElement) {
  Array<WeakPtr<Root::APINode>> member;
  // Four old names against three new references: the names must shrink with the list, or "d" would
  // stay behind.
  Array<String> names{"a", "b", "c", "d"};
  TAV::SetTypeReferenceArray(member, names, Array<WeakPtr<Root::APINode>>{mMood, {}, mLayers});
  // The empty reference keeps its slot with an empty name, so an index means the same element in
  // both arrays.
  EXPECT_EQ(names, (Array<String>{"Game.Mood", "", "Game.Layers"}));

  NodePtr node = Root::APINode::Func__New();
  Array<WeakPtr<Root::APINode>> generated = node->Get_GeneratedFunctions();
  // Writes index 1 without growing the list, so a new node must already have at least two entries
  // here.
  generated.at(1) = mPlayer;
  node->Set_GeneratedFunctions(generated);
  EXPECT_EQ(node->Func__GetAt_GeneratedFunctions(1).lock(), mPlayer);
  // The lines below index into the names, so a wrong length has to stop the test here.
  ASSERT_EQ(node->m__TypeName_GeneratedFunctions->size(), generated.size());
  EXPECT_EQ(node->m__TypeName_GeneratedFunctions.Get()[1], "Game.Player");
  EXPECT_EQ(node->m__TypeName_GeneratedFunctions.Get()[0], "");
}

TEST_F(Setters, BackLinkedArraysLinkEveryElementAndSkipEmptyOnes) {
  Array<Entry> values;
  int owner = 0;
  // The braces set only mValue and leave mParent null, so the owner's address can come only from
  // the callback, which has to run on the stored elements.
  TAV::SetBackLinkedArray(values, Array<Entry>{{1}, {2}}, [&](Entry& e) { e.mParent = &owner; });
  ASSERT_EQ(values.size(), 2);
  EXPECT_EQ(values[1].mParent, &owner);

  Array<StrongPtr<Root::APINode>> nodes;
  int linked = 0;
  TAV::SetBackLinkedArray(nodes, Array<NodePtr>{mActor, nullptr, mPlayer}, [&](Root::APINode&) { ++linked; });
  EXPECT_EQ(nodes.size(), 3);
  // The callback takes a reference and cannot be given an empty element: three elements are
  // stored, two are linked.
  EXPECT_EQ(linked, 2);
}

TEST_F(Setters, AssigningChildrenPlacesEveryChild) {
  NodePtr node = tavtest::AddNode(mGame, Kind::E_class, "Holder");
  NodePtr a = tavtest::MakeNode(Kind::E_property, "A");
  NodePtr b = tavtest::MakeNode(Kind::E_property, "B");
  node->Set_Children({a});
  // Breaks the link by hand. The next call must restore it even though this child is already in
  // the list.
  a->m_Parent.reset();
  node->Set_Children({a, b});
  EXPECT_EQ(a->m_Parent.lock(), node);
  EXPECT_EQ(b->m_Parent.lock(), node);

  // Its own list only relinks.
  a->m_Parent.reset();
  // Source and target are the same list. Clearing the target before reading the source would lose
  // both children.
  node->Set_Children(node->Get_Children());
  EXPECT_EQ(node->Func__Size_Children(), 2);
  EXPECT_EQ(a->m_Parent.lock(), node);

  // A script's list with an empty element: the element is skipped.
  tavtest::LogCapture log;
  node->Set_Children({b, nullptr, a});
  ASSERT_EQ(node->Func__Size_Children(), 2);
  EXPECT_EQ(node->Func__GetAt_Children(0), b);
  EXPECT_EQ(node->Func__GetAt_Children(1), a);
  EXPECT_EQ(log.Count(), 0u);

  // The node's own ancestors are never placed below it.
  node->Set_Children({mGame, a});
  // Holder was added under mGame, so mGame is refused with a log entry, a stays, and b leaves
  // because the new list lacks it.
  EXPECT_EQ(node->Func__Size_Children(), 1);
  EXPECT_TRUE(log.Contains("Cannot place a node below itself: Game"));
}

TEST_F(Setters, PlainPropertiesTakeTheirValueByKind) {
  NodePtr node = Root::APINode::Func__New();
  node->Set_CloneDestination(mActor);
  EXPECT_EQ(node->m_CloneDestination.lock(), mActor);
  node->Set_SpawnFunction(mPlayer);
  EXPECT_EQ(node->m_SpawnFunction, mPlayer);
  node->Set_GeneratedFlags(node->m_GeneratedFlags | Root::Enum_APINodeGeneratedFlags::E_registered);
  EXPECT_TRUE(node->Has(Root::Enum_APINodeGeneratedFlags::E_registered));
  Root::APINode::ScripterFunction function = [](lua_State*, void*) { return 3; };
  node->Set_ScripterFunction(function);
  EXPECT_EQ(node->m_ScripterFunction(nullptr, nullptr), 3);

  Array<int> numbers{1, 2};
  // Assigning an array to itself must keep its content, so the setter may not empty the target
  // first.
  TAV::SetArray(numbers, numbers);
  EXPECT_EQ(numbers, (Array<int>{1, 2}));
  static Array<int> sClassWide;
  TAV::SetClassWide(sClassWide, Array<int>{4});
  EXPECT_EQ(sClassWide, (Array<int>{4}));
}

}  // namespace
