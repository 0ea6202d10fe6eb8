// Deep cloning: owned user values cloned in turn, parent links re-pointed,
// events copied, the depth limit on owning cycles, object resources.
#include <gtest/gtest.h>

#include "base/Abstract.h"
#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "base/UserMembers.h"
#include "engine/API.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/resource/ObjectResource.h"
#include "model/script/Script.h"

namespace {

using Root::Variant;
using TAV::Array;
using TAV::StrongPtr;
using TAV::WeakPtr;
using tavtest::AddNode;
using tavtest::Flag;
using tavtest::Generated;
using tavtest::Kind;
using tavtest::NodePtr;

// Marks the App nodes as user-made; their objects keep their values in the meta record instead of
// in C++ members.
constexpr Generated kUser = Generated::E_user;

// Its state is a plain C++ member, so a clone has to carry it over by copying the object and not
// through values in a meta record.
struct Counter : TAV::ApiObject<Counter> {
  int mCount = 0;
};

// Sets up both kinds of class the tests clone: Counter and Script, bound to C++ types, and
// App.Tree with App.Leaf, which exist only as nodes. The helpers below build a tree whose leaves
// link back to it.
class Clone : public tavtest::SmallAPI {
 protected:
  void SetUp() override {
    SmallAPI::SetUp();
    // A class node is added first, then RegisterType binds the C++ type to it by its path.
    AddNode(mRoot, Kind::E_class, "Script", "Root.Abstract");
    mAPI->RegisterType<Root::Script>("Root.Script");
    NodePtr test = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "Test");
    AddNode(test, Kind::E_class, "Counter", "Root.Abstract");
    mAPI->RegisterType<Counter>("Test.Counter");

    // App.Leaf points back at the App.Tree that owns it; App.Tree owns one
    // leaf and a list of leaves.
    mTree = AddNode(mApp, Kind::E_class, "Tree", "", Flag{}, kUser);
    mLeaf = AddNode(mApp, Kind::E_class, "Leaf", "", Flag{}, kUser);
    // Properties come after both class nodes, because Leaf names App.Tree as a type and Tree names
    // App.Leaf.
    AddNode(mLeaf, Kind::E_property, "Size", "int", Flag{}, kUser);
    // E_parent is what sets Owner apart from Friend, which is weak alone: cloning a tree moves its
    // leaves' Owner to the new tree but leaves Friend on the old target.
    AddNode(mLeaf, Kind::E_property, "Owner", "App.Tree", Flag::E_weak | Flag::E_parent, kUser);
    AddNode(mTree, Kind::E_property, "Name", "String", Flag{}, kUser);
    AddNode(mTree, Kind::E_property, "Leaf", "App.Leaf", Flag::E_pointer, kUser);
    AddNode(mTree, Kind::E_property, "Leaves", "App.Leaf", Flag::E_pointer | Flag::E_array, kUser);
    AddNode(mTree, Kind::E_property, "Friend", "App.Leaf", Flag::E_weak, kUser);
    AddNode(mTree, Kind::E_event, "Grown", "", Flag{}, kUser);
  }
  void TearDown() override {
    // The fixture lets go of its nodes before the base class takes the registry down.
    mTree = mLeaf = nullptr;
    SmallAPI::TearDown();
  }

  // Returns a reference into the object's meta record, so the tests assign through it as well as
  // read.
  static Variant& Value(const StrongPtr<TAV::Abstract>& object, const String& key) {
    return object->GetMeta().mValues[key];
  }
  // Makes a leaf that knows its owner; the tree is not changed, so the caller must store the leaf
  // or hold it, or it is gone at once.
  StrongPtr<TAV::Abstract> NewLeaf(const StrongPtr<TAV::Abstract>& tree, int size) {
    StrongPtr<TAV::Abstract> leaf = mLeaf->Func_New();
    Value(leaf, "Size") = Variant(size);
    Variant owner;
    owner.Set_Type(mTree);
    // The link has to be weak: a strong one would make tree and leaf own each other, and neither
    // would ever be freed.
    owner.Set_Flags(Flag::E_weak);
    owner.Set_ValueWeak(tree);
    Value(leaf, "Owner") = owner;
    return leaf;
  }
  // The tree is made before its leaves, since each leaf takes a link to it. The sizes tell the
  // leaves apart: 1 is Leaf, 2 and 3 are the elements of Leaves in order.
  StrongPtr<TAV::Abstract> NewTree() {
    StrongPtr<TAV::Abstract> tree = mTree->Func_New();
    Value(tree, "Name") = Variant(String("oak"));
    Value(tree, "Leaf") = Variant(NewLeaf(tree, 1), mLeaf);
    Value(tree, "Leaves") = Variant(Array<StrongPtr<TAV::Abstract>>{NewLeaf(tree, 2), NewLeaf(tree, 3)}, mLeaf);
    return tree;
  }

  NodePtr mTree, mLeaf;
};

TEST_F(Clone, AnObjectWithoutMetaRecordClonesEqual) {
  StrongPtr<Counter> counter = Counter::Func__New();
  // Differs from the initial 0, so a clone that was merely constructed afresh would fail below.
  counter->mCount = 4;
  StrongPtr<TAV::Abstract> clone = counter->AbstractClone();
  ASSERT_TRUE(clone);
  EXPECT_NE(clone.Ptr(), counter.Ptr());
  auto* copy = dynamic_cast<Counter*>(clone.Ptr());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->mCount, 4);
  EXPECT_TRUE(clone->Equality(*counter));
  EXPECT_FALSE(clone->mMeta);
  // The clone's weak self pointer must lead to the clone; one copied along with the other members
  // would still name the source.
  EXPECT_EQ(clone->GetThis().lock().Ptr(), clone.Ptr());
  // The depth is one counter shared by successive clones. A step not counted back down would leave
  // the next clone fewer levels before the limit.
  EXPECT_EQ(TAV::gCloneDepth, 0);
}

TEST_F(Clone, OwnedUserObjectsAreClonedInTurn) {
  StrongPtr<TAV::Abstract> tree = NewTree();
  StrongPtr<TAV::Abstract> clone = tree->AbstractClone();
  // The type node is shared: clone and source are instances of the same class.
  EXPECT_EQ(clone->GetType(false).lock(), mTree);
  EXPECT_EQ(Value(clone, "Name").Get_String(), "oak");

  StrongPtr<TAV::Abstract> leaf = Value(tree, "Leaf").Get_Pointer();
  StrongPtr<TAV::Abstract> clonedLeaf = Value(clone, "Leaf").Get_Pointer();
  ASSERT_TRUE(clonedLeaf);
  EXPECT_NE(clonedLeaf.Ptr(), leaf.Ptr());
  EXPECT_EQ(Value(clonedLeaf, "Size").Get_Int(), 1);

  Array<Variant> leaves = Value(clone, "Leaves").Get_Array();
  ASSERT_EQ(leaves.size(), 2);
  EXPECT_NE(leaves[1].Get_Pointer().Ptr(), Value(tree, "Leaves").Get_Array()[1].Get_Pointer().Ptr());
  // Size 3 belongs to the second element, so the list has kept its order too.
  EXPECT_EQ(Value(leaves[1].Get_Pointer(), "Size").Get_Int(), 3);

  // A changed clone leaves its source unchanged.
  Value(clonedLeaf, "Size") = Variant(50);
  Value(clone, "Name") = Variant(String("elm"));
  EXPECT_EQ(Value(leaf, "Size").Get_Int(), 1);
  EXPECT_EQ(Value(tree, "Name").Get_String(), "oak");
  EXPECT_EQ(TAV::gCloneDepth, 0);
}

// NewTree links each leaf to the source tree. Copied unchanged, those links would lead the cloned
// leaves to the wrong tree and expire with it.
TEST_F(Clone, ParentLinksOfClonedChildrenPointAtTheClone) {
  StrongPtr<TAV::Abstract> tree = NewTree();
  StrongPtr<TAV::Abstract> clone = tree->AbstractClone();
  StrongPtr<TAV::Abstract> clonedLeaf = Value(clone, "Leaf").Get_Pointer();
  Variant& owner = Value(clonedLeaf, "Owner");
  // The re-pointed link must stay weak, or the clone and its leaf would keep each other alive.
  EXPECT_EQ(owner.m_Flags, Flag::E_weak);
  EXPECT_EQ(owner.Get_ValueWeak().lock().Ptr(), clone.Ptr());
  for (const Variant& element : Value(clone, "Leaves").Get_Array())
    EXPECT_EQ(Value(element.Get_Pointer(), "Owner").Get_ValueWeak().lock().Ptr(), clone.Ptr());
  // The source's children still point at the source.
  EXPECT_EQ(Value(Value(tree, "Leaf").Get_Pointer(), "Owner").Get_ValueWeak().lock().Ptr(), tree.Ptr());
}

TEST_F(Clone, WeakValuesAreSharedAndEventsCopied) {
  StrongPtr<TAV::Abstract> tree = NewTree();
  // Held by this local pointer alone: the Friend value is weak and would not keep the leaf alive
  // until the check.
  StrongPtr<TAV::Abstract> friendLeaf = NewLeaf(tree, 9);
  Variant friendValue;
  friendValue.Set_Type(mLeaf);
  friendValue.Set_Flags(Flag::E_weak);
  friendValue.Set_ValueWeak(friendLeaf);
  Value(tree, "Friend") = friendValue;
  StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->m_Code = "return 1";
  // An event's script sits among the ordinary values, under the event's name with the prefix
  // __Event_. The value is strong, so the clone gets a script of its own.
  Value(tree, "__Event_Grown") = Variant(StrongPtr<TAV::Abstract>(script), Root::Script::sType.lock());
  StrongPtr<Root::Script> propertyScript = Root::Script::Func__New();
  tree->GetMeta().mPropertyScripts[TAV::PropertyPath{{"Name"}, {-1}}] = propertyScript;

  StrongPtr<TAV::Abstract> clone = tree->AbstractClone();
  EXPECT_EQ(Value(clone, "Friend").Get_ValueWeak().lock().Ptr(), friendLeaf.Ptr());
  StrongPtr<TAV::Abstract> event = Value(clone, "__Event_Grown").Get_Pointer();
  ASSERT_TRUE(event);
  EXPECT_NE(event.Ptr(), script.Ptr());
  EXPECT_EQ(TAV::StaticCast<Root::Script>(event)->m_Code, "return 1");
  // Property scripts are shared.
  const TAV::PropertyPath key{{"Name"}, {-1}};
  EXPECT_EQ(clone->mMeta->mPropertyScripts[key].Ptr(), propertyScript.Ptr());
}

// The two knots own each other, so following Other never ends: a, b, a, b and so on. Only the
// depth limit stops the copying, and the result is a finite chain of copies that ends in the
// source pair.
TEST_F(Clone, OwningCyclesStopAfterTenNestedCopySteps) {
  NodePtr knot = AddNode(mApp, Kind::E_class, "Knot", "", Flag{}, kUser);
  AddNode(knot, Kind::E_property, "Other", "App.Knot", Flag::E_pointer, kUser);
  StrongPtr<TAV::Abstract> a = knot->Func_New();
  StrongPtr<TAV::Abstract> b = knot->Func_New();
  Value(a, "Other") = Variant(b, knot);
  Value(b, "Other") = Variant(a, knot);

  tavtest::LogCapture log;
  StrongPtr<TAV::Abstract> clone = a->AbstractClone();
  // The chain is cut at one place, so there is one message and not one for each level.
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Recursive pointer detected during cloning: App.Knot"));
  EXPECT_EQ(TAV::gCloneDepth, 0);
  // Ten levels of fresh copies, then the eleventh keeps the source's objects.
  StrongPtr<TAV::Abstract> step = clone;
  for (int depth = 1; depth <= 10; ++depth) {
    ASSERT_TRUE(step);
    EXPECT_NE(step.Ptr(), a.Ptr());
    EXPECT_NE(step.Ptr(), b.Ptr());
    step = Value(step, "Other").Get_Pointer();
  }
  ASSERT_TRUE(step);
  // After ten steps this is the eleventh object of the chain. Its Other must lead back to the
  // source pair; the test leaves open to which of the two.
  StrongPtr<TAV::Abstract> shared = Value(step, "Other").Get_Pointer();
  EXPECT_TRUE(shared.Ptr() == a.Ptr() || shared.Ptr() == b.Ptr());

  // Break the cycles so that the objects can go.
  for (StrongPtr<TAV::Abstract> node = clone; node;) {
    // The next object is taken before the link is cleared, as clearing drops the reference that
    // kept it alive. The walk ends on reaching a or b, whose own links are cleared below.
    StrongPtr<TAV::Abstract> next = Value(node, "Other").Get_Pointer();
    Value(node, "Other") = Variant();
    node = next.Ptr() == a.Ptr() || next.Ptr() == b.Ptr() ? nullptr : next;
  }
  Value(a, "Other") = Variant();
  Value(b, "Other") = Variant();
}

// Registering gives the tree an override type made by the resource. A clone has to end up with the
// same resource and the same class node, without a warning on the way.
TEST_F(Clone, ACloneOfARegisteredRootIsRegisteredByTheSameResource) {
  AddNode(mRoot, Kind::E_class, "ObjectResource", "Root.Abstract");
  mAPI->RegisterType<Root::ObjectResource>("Root.ObjectResource");
  StrongPtr<Root::ObjectResource> resource = Root::ObjectResource::Func__New();
  StrongPtr<TAV::Abstract> tree = NewTree();
  tavtest::LogCapture log;
  resource->Func_RegisterInstances(tree);
  StrongPtr<Root::APINode> classNode = resource->Get_ClassNode();
  StrongPtr<TAV::Abstract> clone = tree->AbstractClone();
  // The meta record is asserted as well, because the next lines read through it.
  ASSERT_TRUE(clone && clone->mMeta);
  EXPECT_EQ(clone->mMeta->mObjectResource.Ptr(), resource.Ptr());
  EXPECT_EQ(clone->mMeta->GetOverrideType().lock(), classNode);
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
}

}  // namespace
