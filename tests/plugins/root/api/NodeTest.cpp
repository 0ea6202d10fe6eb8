/*
 * Checks how API nodes behave as a data model and as callable functions. The model tests work on
 * loose nodes and cover child lists, parent links, the table of generated functions and cloning.
 * The fixture tests use a small API tree and follow calls to one function node, which go either to
 * a native invoker or to a script. For a scripted call the test gives the node a script, installs
 * a host with a fake interpreter, writes arguments to the shared stream, makes the call, and then
 * inspects the recorded run or the converted result. Tests that install no host check what a call
 * does when the global engine is null.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "kit/FakeScripter.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/script/Script.h"
#include "model/stream/StreamVariants.h"

namespace tavtest {
namespace {

using Root::Variant;

// Adds to the small API tree what a call needs: the function node, an argument stream and, on
// request, a fake interpreter. Jump has two arguments, height and loud, which the scripted tests
// rely on.
class ApiNode : public SmallAPI {
 protected:
  // The base set-up has to run first, because Jump is looked up in the tree.
  void SetUp() override {
    SmallAPI::SetUp();
    mJump = Node("Game.Actor.Jump");
  }
  // Gives Jump a script.
  void ScriptJump(const String& code = "jump()") {
    // Language and code are both filled in because a script with empty code counts as not valid,
    // and a call would then do nothing.
    TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
    script->m_Language = Root::Enum_ScriptLanguage::E_Lua;
    script->m_Code = code;
    mJump->m_Script = script;
  }
  // A script host whose interpreter is the fake.
  void MakeHost() {
    // The host goes into the global engine pointer, which is where calls look for it. Tests that
    // skip this step leave the pointer null, and a scripted call then runs on a temporary host.
    TAV::gEngine = new TAV::Engine();
    mFake = FakeScripter::Install(TAV::gEngine);
  }
  // Null until MakeHost runs. Tests set its mBody to decide what a script returns and read mRuns
  // to see what it was given.
  FakeScripter* mFake = nullptr;
  NodePtr mJump;
  // Tests that write nothing here pass an empty stream to a function with two arguments, and those
  // calls still run.
  Root::StreamVariants mArguments;
};

TEST(NodeModel, ANewNodeHasTheInitialValues) {
  NodePtr node = Root::APINode::Func__New();
  EXPECT_EQ(node->m_NodeType, Kind::E_root);
  EXPECT_EQ(node->m_Name, "");
  EXPECT_FLOAT_EQ(node->m_TickCallInterval, 0.015f);
  // The table reads as 20 entries from the start although nothing was recorded, so indexes 0 to 19
  // are valid on a fresh node. An empty weak link counts as expired.
  ASSERT_EQ(node->m_GeneratedFunctions.Read().size(), 20);
  for (const TAV::WeakPtr<Root::APINode>& entry : node->m_GeneratedFunctions.Read()) EXPECT_TRUE(entry.expired());
  EXPECT_EQ(node->m_Expanded, -1);
  EXPECT_EQ(node->m_ScopeIndex, -1);
  EXPECT_EQ(node->m_ErrorLevel, 0);
  EXPECT_EQ(node->m_Visibility, Root::Enum_APINodeVisibility::E_normal);
  EXPECT_EQ(node->m_Difficulty, Root::Enum_Difficulty::E_beginner);
  EXPECT_EQ(node->GetThis(), node);
}

TEST(NodeModel, ChildListMembersSetTheParentAndRemovalKeepsIt) {
  tavtest::LogCapture log;
  NodePtr parent = MakeNode(Kind::E_class, "Parent");
  NodePtr a = MakeNode(Kind::E_property, "A"), b = MakeNode(Kind::E_property, "B"), c = MakeNode(Kind::E_property, "C");
  parent->Func__Add_Children(a);
  parent->Func__InsertAt_Children(0, b);
  // Insertion is by neighbour, not by index: the list goes from [a] to [b, a] and then to [b, c,
  // a].
  parent->Func__Insert_Children(a, c);  // before a
  EXPECT_EQ(parent->m_Children, (TAV::Array<NodePtr>{b, c, a}));
  for (const NodePtr& child : parent->m_Children) EXPECT_EQ(child->m_Parent.lock(), parent);
  // Back indexes count from the end, so 0 is the last child.
  EXPECT_EQ(parent->Func__GetBackAt_Children(0), a);
  EXPECT_EQ(parent->Func__Size_Children(), 3);

  parent->Func__Remove_Children(c);
  // Removing c left [b, a], so index 0 is now b and a remains.
  parent->Func__RemoveAt_Children(0);
  EXPECT_EQ(parent->m_Children, (TAV::Array<NodePtr>{a}));
  // Removal leaves the parent link as it was, so a node's parent link alone does not prove that
  // the parent still lists it.
  EXPECT_EQ(c->m_Parent.lock(), parent);
  EXPECT_EQ(b->m_Parent.lock(), parent);

  NodePtr d = MakeNode(Kind::E_property, "D");
  parent->Func__InsertAt_Children(7, d);  // a bad index appends and is reported
  EXPECT_EQ(parent->Func__GetAt_Children(1), d);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'Root::APINode' array insert index: 7, size: 1"));
  EXPECT_EQ(d->m_Parent.lock(), parent);

  NodePtr e = MakeNode(Kind::E_property, "E");
  // Back index 0 is d here, so [a, d] becomes [a, e].
  parent->Func__SetBackAt_Children(0, e);
  EXPECT_EQ(parent->m_Children, (TAV::Array<NodePtr>{a, e}));
  EXPECT_EQ(e->m_Parent.lock(), parent);

  // A whole new list, an empty element skipped.
  NodePtr other = MakeNode(Kind::E_class, "Other");
  // b and c still pointed at their former parent; joining a new list moves the link to the new
  // owner.
  other->Set_Children({b, nullptr, c});
  EXPECT_EQ(other->m_Children, (TAV::Array<NodePtr>{b, c}));
  EXPECT_EQ(b->m_Parent.lock(), other);
  // A null child is ignored, so the count stays at 2.
  parent->Func__Add_Children(nullptr);
  EXPECT_EQ(parent->Func__Size_Children(), 2);
  parent->Func__Clear_Children();
  EXPECT_EQ(parent->Func__Size_Children(), 0);
}

TEST(NodeModel, ANodeIsNeverPlacedBelowItself) {
  tavtest::LogCapture log;
  NodePtr top = MakeNode(Kind::E_namespace, "Top");
  NodePtr middle = MakeNode(Kind::E_class, "Middle");
  NodePtr leaf = MakeNode(Kind::E_property, "Leaf");
  top->Func__Add_Children(middle);
  middle->Func__Add_Children(leaf);
  // Top is an ancestor of Leaf, so accepting it would close a loop and a climb through the parents
  // would never end.
  leaf->Func__Add_Children(top);
  leaf->Func__InsertAt_Children(0, middle);
  middle->Func__Add_Children(middle);
  // A permitted child gives the next line a valid index 0 to replace, so that what gets refused
  // there is the loop and not the index.
  leaf->Func__Add_Children(MakeNode(Kind::E_arg, "fine"));
  leaf->Func__SetAt_Children(0, leaf);
  EXPECT_EQ(leaf->Func__Size_Children(), 1);
  EXPECT_EQ(middle->Func__Size_Children(), 1);
  // A refused placement must not touch the parent link either.
  EXPECT_FALSE(top->m_Parent.lock());
  // The four refusals in order: Top under Leaf, Middle under Leaf, Middle under itself, Leaf under
  // itself. Each message gives the path of the node being placed, not of the intended parent.
  // Comparing the whole list also shows that the permitted child logged nothing.
  EXPECT_EQ(log.Messages(),
            (std::vector<std::string>{
                "Cannot place a node below itself: Top", "Cannot place a node below itself: Top.Middle",
                "Cannot place a node below itself: Top.Middle", "Cannot place a node below itself: Top.Middle.Leaf"}));
}

TEST(NodeModel, GeneratedFunctionEntriesAreIndexChecked) {
  tavtest::LogCapture log;
  NodePtr node = Root::APINode::Func__New();
  NodePtr factory = MakeNode(Kind::E_function, "_New");
  node->Func__SetAt_GeneratedFunctions(0, factory);
  EXPECT_EQ(node->Func__GetAt_GeneratedFunctions(0).lock(), factory);
  // 20 is one past the last index. The answer is an empty link and a logged error.
  EXPECT_TRUE(node->Func__GetAt_GeneratedFunctions(20).expired());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'Root::APINode' array index: 20, size: 20"));
}

// Nodes made on one thread and freed on another, by threads that end in
// between: each keeps its fields, and memory freed by an ended thread serves
// the nodes made after it.
TEST(NodeModel, NodesMadeAndFreedAcrossThreadsKeepTheirFields) {
  constexpr int kNodes = 3000;
  std::vector<NodePtr> made;
  std::thread maker([&made] {
    // The vector has no lock: one thread touches it at a time, and each join comes before the next
    // use.
    for (int i = 0; i < kNodes; ++i) made.push_back(MakeNode(Kind::E_function, "N" + std::to_string(i)));
  });
  maker.join();
  std::thread freer([&made] {
    // Frees the odd entries, 1500 of the 3000, on a thread that did not make them. The even ones
    // stay alive for the field checks.
    for (int i = 1; i < kNodes; i += 2) made[i].reset();
  });
  freer.join();
  std::vector<NodePtr> more;
  // These nodes differ from the first batch in kind and name, so a block shared with a surviving
  // node would show up in one of the two loops below.
  for (int i = 0; i < kNodes; ++i) more.push_back(MakeNode(Kind::E_class, "M" + std::to_string(i)));
  for (int i = 0; i < kNodes; i += 2) {
    ASSERT_TRUE(made[i]);
    EXPECT_EQ(made[i]->m_Name, "N" + std::to_string(i));
    EXPECT_TRUE(made[i]->Is(Kind::E_function));
  }
  for (int i = 0; i < kNodes; ++i) {
    EXPECT_EQ(more[i]->m_Name, "M" + std::to_string(i));
    EXPECT_TRUE(more[i]->Is(Kind::E_class));
  }
  made.clear();
  more.clear();
}

// The generated members read alike whether their array is made, shared with a
// copy or neither: a fresh node, one written back to empty links, a copy
// written on either side, one cleared.
TEST(NodeModel, GeneratedFunctionsReadTheSameMadeSharedOrNot) {
  NodePtr factory = MakeNode(Kind::E_function, "_New");
  NodePtr fresh = Root::APINode::Func__New(), emptied = Root::APINode::Func__New();
  emptied->Func__SetAt_GeneratedFunctions(3, factory);
  // Index 3 is written and then emptied, so this node has had a write but holds the same links as
  // the fresh one.
  emptied->Func__SetAt_GeneratedFunctions(3, TAV::WeakPtr<Root::APINode>());
  EXPECT_EQ(fresh->Func__Size_GeneratedFunctions(), 20);
  EXPECT_TRUE(fresh->m_GeneratedFunctions == emptied->m_GeneratedFunctions);
  EXPECT_TRUE(*fresh == *emptied);

  NodePtr source = Root::APINode::Func__New();
  source->Func__SetAt_GeneratedFunctions(0, factory);
  NodePtr copy = source->CloneAlone();
  EXPECT_EQ(copy->GeneratedFunction(0), factory);
  // Both sides write after the clone. Neither change may reach the other: the copy keeps entry 0
  // after the source empties it, and the source never sees entry 1.
  copy->Func__SetAt_GeneratedFunctions(1, factory);
  source->Func__SetAt_GeneratedFunctions(0, TAV::WeakPtr<Root::APINode>());
  EXPECT_EQ(copy->GeneratedFunction(0), factory);
  EXPECT_FALSE(source->GeneratedFunction(1));
  EXPECT_EQ(copy->Get_GeneratedFunctions()[1].lock(), factory);
  EXPECT_FALSE(fresh->m_GeneratedFunctions == copy->m_GeneratedFunctions);

  NodePtr again = copy->Func__Clone();
  again->Func__Clear_GeneratedFunctions();
  // Clearing gives a size of 0, not 20 empty entries, and reading index 0 afterwards still answers
  // with no function.
  EXPECT_EQ(again->Func__Size_GeneratedFunctions(), 0);
  EXPECT_EQ(copy->Func__Size_GeneratedFunctions(), 20);
  EXPECT_FALSE(again->GeneratedFunction(0));
}

// The spawn pass's way: a source records each member it is cloned for after
// the clone is made, so every clone reads the members its source had when
// it was cloned, before and after either side writes again, and the source
// reads all of them.
TEST(NodeModel, ClonesKeepTheGeneratedMembersTheirSourceHadWhenCloned) {
  NodePtr a = MakeNode(Kind::E_function, "A"), b = MakeNode(Kind::E_function, "B"), c = MakeNode(Kind::E_function, "C");
  NodePtr source = Root::APINode::Func__New();
  source->SetGeneratedFunction(0, a);
  NodePtr first = source->CloneAlone();
  source->SetGeneratedFunction(1, b);
  NodePtr second = source->CloneAlone();
  source->SetGeneratedFunction(2, c);
  // Holds the same content as the first clone but is built separately, so the comparisons below
  // test content and not shared storage.
  NodePtr onlyA = Root::APINode::Func__New();
  onlyA->Func__SetAt_GeneratedFunctions(0, a);
  // Checks the first three entries through both accessors, which must agree, and that the size
  // still reads as 20 however few were recorded.
  auto reads = [](const NodePtr& node, std::vector<NodePtr> expected) {
    for (int kind = 0; kind < 3; ++kind) {
      EXPECT_EQ(node->GeneratedFunction(kind), expected[kind]) << kind;
      EXPECT_EQ(node->Func__GetAt_GeneratedFunctions(kind).lock(), expected[kind]) << kind;
    }
    EXPECT_EQ(node->Func__Size_GeneratedFunctions(), 20);
  };
  // The source has gained b and c since this clone was made, yet the clone still equals a table
  // with a alone.
  EXPECT_TRUE(first->m_GeneratedFunctions == onlyA->m_GeneratedFunctions);
  EXPECT_FALSE(second->m_GeneratedFunctions == onlyA->m_GeneratedFunctions);
  reads(first, {a, nullptr, nullptr});
  reads(second, {a, b, nullptr});
  reads(source, {a, b, c});

  // The first clone puts c at index 1, where the source already has b, so the same index must now
  // read differently on the two nodes.
  first->SetGeneratedFunction(1, c);
  second->SetGeneratedFunction(2, a);
  source->SetGeneratedFunction(3, a);
  reads(first, {a, c, nullptr});
  reads(second, {a, b, a});
  reads(source, {a, b, c});
  EXPECT_EQ(source->GeneratedFunction(3), a);
  // The source recorded index 3 after this clone was made, so the clone must not see it.
  EXPECT_FALSE(second->GeneratedFunction(3));

  // A clone left alone with members it does not read drops them when it writes.
  NodePtr third = second->CloneAlone();
  // Recorded after the third clone was made, so that clone must not read index 4.
  second->SetGeneratedFunction(4, b);
  // Clone links are weak, so this lets go of the source and leaves the third clone on its own
  // before it writes.
  second.reset();
  third->Func__SetAt_GeneratedFunctions(5, c);
  EXPECT_FALSE(third->GeneratedFunction(4));
  EXPECT_EQ(third->GeneratedFunction(5), c);
  reads(third, {a, b, a});
}

TEST_F(ApiNode, CloningCopiesTheSubtreeAndLinksCloneAndSource) {
  NodePtr clone = mActor->Func__Clone();
  // Stops the test on a wrong count, because the loop below indexes three children.
  ASSERT_EQ(clone->m_Children.size(), 3);
  // The top of a clone belongs to no parent until it is added somewhere, which is why its URI
  // below is Actor and not Game.Actor.
  EXPECT_FALSE(clone->m_Parent.lock());
  EXPECT_EQ(clone->m_CloneSource.lock(), mActor);
  EXPECT_EQ(mActor->m_CloneDestination.lock(), clone);
  for (int i = 0; i < 3; ++i) {
    NodePtr copy = clone->m_Children[i];
    EXPECT_NE(copy, mActor->m_Children[i]);
    EXPECT_EQ(copy->m_Name, mActor->m_Children[i]->m_Name);
    EXPECT_EQ(copy->m_Parent.lock(), clone);
    EXPECT_EQ(copy->m_CloneSource.lock(), mActor->m_Children[i]);
  }
  EXPECT_EQ(clone->Func_GetURI(), "Actor");
  EXPECT_EQ(clone->m_Children[2]->m_Children.size(), 2);  // Jump's arguments

  // A second clone takes over the destination of the whole source subtree.
  NodePtr again = mActor->Func__Clone();
  // A source remembers one destination, the latest clone. The first clone still exists but can no
  // longer be reached from the source.
  EXPECT_EQ(mActor->m_CloneDestination.lock(), again);
  EXPECT_EQ(mActor->m_Children[0]->m_CloneDestination.lock(), again->m_Children[0]);
}

// The source's lookup entries lead to its own children: a clone found its
// source's child by name before.
TEST_F(ApiNode, AClonesLookupFindsItsOwnChildren) {
  // Fills the source's lookup before cloning; without an entry there would be nothing for the
  // clone to take over wrongly.
  ASSERT_TRUE(mActor->Func_FindChild({"Jump"}, false));  // the source's entry
  NodePtr clone = mActor->Func__Clone();
  NodePtr jump = clone->Func_FindChild({"Jump"}, false);
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->m_Parent.lock(), clone);
}

TEST_F(ApiNode, CloningANodeAloneLinksItAsTheTopOfAClone) {
  NodePtr alone = mJump->CloneAlone();
  EXPECT_EQ(alone->m_Children.size(), 0);
  EXPECT_EQ(mJump->m_Children.size(), 2);  // the source keeps its arguments
  EXPECT_FALSE(alone->m_Parent.lock());
  EXPECT_EQ(alone->m_CloneSource.lock(), mJump);
  EXPECT_EQ(mJump->m_CloneDestination.lock(), alone);
  // Children that were not cloned must not get a destination link.
  EXPECT_TRUE(mJump->m_Children[0]->m_CloneDestination.expired());
  EXPECT_EQ(alone->m_Name, mJump->m_Name);
  // The lookup must not lead to the source's arguments when the clone has no children.
  EXPECT_FALSE(alone->Func_FindChild({mJump->m_Children[0]->m_Name}, false));
}

TEST_F(ApiNode, CloningRetargetsLinksIntoTheClonedSubtreeOnly) {
  NodePtr level = AddNode(mApp, Kind::E_namespace, "Level");
  NodePtr door = AddNode(level, Kind::E_class, "Door", "Root.Abstract");
  NodePtr room = AddNode(level, Kind::E_class, "Room", "Root.Abstract");
  NodePtr exit = AddNode(room, Kind::E_property, "Exit", "App.Level.Door");
  // Its type lies outside the cloned namespace, so the link must stay as it is. Exit's type, Door,
  // lies inside and must move to the copy.
  NodePtr guard = AddNode(room, Kind::E_property, "Guard", "Game.Actor");
  exit->m_DefaultObject.Edit().Set_Type(door);

  NodePtr copy = level->Func__Clone();
  // Children keep their order in the copy: Door is 0 and Room is 1, and within Room, Exit is 0 and
  // Guard is 1.
  NodePtr doorCopy = copy->m_Children[0];
  NodePtr exitCopy = copy->m_Children[1]->m_Children[0];
  NodePtr guardCopy = copy->m_Children[1]->m_Children[1];
  EXPECT_EQ(exitCopy->Get_Type().lock(), doorCopy);
  EXPECT_EQ(exitCopy->m_DefaultObject->Get_Type().lock(), doorCopy);
  EXPECT_EQ(exitCopy->m__TypeName_Type, "App.Level.Door");  // the application form is kept
  EXPECT_EQ(guardCopy->Get_Type().lock(), mActor);
  EXPECT_EQ(exit->Get_Type().lock(), door);  // the source is untouched
}

TEST_F(ApiNode, EqualityComparesFieldsButNotTheParent) {
  NodePtr a = MakeNode(Kind::E_property, "Speed");
  NodePtr b = MakeNode(Kind::E_property, "Speed");
  a->Set_Type(mAPI->mTypeFloat);
  b->Set_Type(mAPI->mTypeFloat);
  mActor->Func__Add_Children(a);
  EXPECT_TRUE(*a == *b);  // only the parent differs

  b->m_Description = "How fast";
  EXPECT_FALSE(*a == *b);
  // Puts the description back, so that the added value is the one difference left.
  b->Set_Description(String());
  // The comparison goes through the values of the left node, so it is not symmetric: a has no Note
  // to check, while b has one that a lacks.
  b->GetMeta().mValues["Note"] = Variant(1);
  EXPECT_TRUE(*a == *b);  // values only b has are not looked at
  EXPECT_FALSE(*b == *a);

  // Children compare by object, not by content.
  NodePtr x = MakeNode(Kind::E_function, "Go"), y = MakeNode(Kind::E_function, "Go");
  x->Func__Add_Children(MakeNode(Kind::E_arg, "to"));
  y->Func__Add_Children(MakeNode(Kind::E_arg, "to"));
  EXPECT_FALSE(*x == *y);
  // With the very same child objects in both lists the nodes become equal, although their
  // arguments looked alike before too.
  y->m_Children = x->m_Children;
  EXPECT_TRUE(*x == *y);
  // The registry's callbacks compare nodes the same way.
  EXPECT_TRUE(Node("Root.APINode")->m_TypeEqual(x.Ptr(), y.Ptr()));
}

TEST_F(ApiNode, OverwriteTakesEveryFieldOfAnotherNode) {
  NodePtr target = MakeNode(Kind::E_arg, "old");
  target->Overwrite(mActor);
  EXPECT_EQ(target->m_Name, "Actor");
  // The parent link is copied as well, unlike in a clone, whose top has no parent.
  EXPECT_EQ(target->m_Parent.lock(), mGame);
  EXPECT_EQ(target->m_Children, mActor->m_Children);  // shared child objects
  EXPECT_TRUE(*target == *mActor);
  target->Overwrite(TAV::Abstract::Func__New());  // not a node: nothing happens
  EXPECT_EQ(target->m_Name, "Actor");
}

TEST_F(ApiNode, ANativeInvokerIsCalledWithTheRewoundStreamAndTheObject) {
  // Static, so the invoker can report what it saw without capturing anything.
  static TAV::Abstract* sThis;
  static int64_t sSeek;
  mJump->m_ScripterCaller = [](Root::Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject) {
    sThis = thisObject.Ptr();
    sSeek = arguments.Get_Seek();
    return Variant(true);
  };
  TAV::StrongPtr<TAV::Abstract> actor = TAV::Abstract::Func__New();
  // Writing moves the position forward, so the 0 seen by the invoker shows that the call rewound
  // the stream.
  mArguments.Func_WriteFloat(2.5f);
  EXPECT_TRUE(mJump->Func_CallBool(mArguments, actor));
  EXPECT_EQ(sThis, actor.Ptr());
  EXPECT_EQ(sSeek, 0);

  tavtest::LogCapture log;
  // A user variant call needs a script. With a native invoker it is refused: the result is empty
  // and an error is logged.
  EXPECT_TRUE(mJump->Func_CallUserVariant(mArguments, actor).Get_IsEmpty());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot call user variant function on a system function."));
}

TEST_F(ApiNode, AScriptedCallReadsOneValuePerArgumentAfterRewinding) {
  ScriptJump("line one\nline two");
  mArguments.Func_WriteVariant(Variant(1.5));
  mArguments.Func_WriteVariant(Variant(true));
  // Jump has two arguments, so this third value is never read.
  mArguments.Func_WriteVariant(Variant("surplus"));
  TAV::StrongPtr<TAV::Abstract> actor = TAV::Abstract::Func__New();
  MakeHost();

  mJump->Func_Call(mArguments, actor);
  ASSERT_EQ(mFake->mRuns.size(), 1u);
  const FakeScripter::Run& run = mFake->mRuns[0];
  EXPECT_EQ(run.locals.at("height"), Variant(1.5));
  EXPECT_EQ(run.locals.at("loud"), Variant(true));
  EXPECT_EQ(run.locals.at("this"), Variant(actor));
  // height, loud and this; the surplus value does not become a local.
  EXPECT_EQ(run.locals.size(), 3u);
  // The code reaches the interpreter split at its line break.
  EXPECT_EQ(run.lines, (TAV::Array<String>{"line one", "line two"}));
  EXPECT_TRUE(run.engineCurrent);
  EXPECT_EQ(mArguments.Get_Seek(), 2);  // two reads, whatever the position before

  mJump->Func_Call(mArguments, actor);  // the stream is read from its start again
  EXPECT_EQ(mFake->mRuns[1].locals.at("height"), Variant(1.5));
}

TEST_F(ApiNode, ScriptedCallsConvertWhatTheScriptReturned) {
  ScriptJump();
  MakeHost();
  // With no body set the fake returns nothing, which converts to false.
  EXPECT_FALSE(mJump->Func_CallBool(mArguments, {}));  // returned nothing

  mFake->mBody = [](TAV::ScriptContext& context) { context.mReturn = Variant(true); };
  EXPECT_TRUE(mJump->Func_CallBool(mArguments, {}));

  // Elements are converted to text one by one: 7 becomes "7" and false becomes "0".
  mFake->mBody = [](TAV::ScriptContext& context) { context.mReturn.Set_Array({"a", 7, false}); };
  EXPECT_EQ(mJump->Func_CallArrayString(mArguments, {}), (TAV::Array<String>{"a", "7", "0"}));
  // A single value is not wrapped into a list; the result is empty.
  mFake->mBody = [](TAV::ScriptContext& context) { context.mReturn = Variant("not an array"); };
  EXPECT_TRUE(mJump->Func_CallArrayString(mArguments, {}).empty());

  static int sTarget;
  mFake->mBody = [](TAV::ScriptContext& context) { context.mReturn = Variant::Borrowed(&sTarget); };
  EXPECT_EQ(mJump->CallVoidPointer(mArguments, {}), &sTarget);

  mFake->mBody = [](TAV::ScriptContext& context) { context.mReturn = Variant("done"); };
  EXPECT_EQ(mJump->Func_CallUserVariant(mArguments, {}), Variant("done"));
}

TEST_F(ApiNode, APausedUserVariantCallHandsOutItsLiveContext) {
  ScriptJump();
  MakeHost();
  // A pause leaves the call unfinished, so its context has to outlive the call and is handed out
  // as the result's pointer.
  mFake->mBody = [](TAV::ScriptContext& context) { context.mPaused = true; };
  mArguments.Func_WriteVariant(Variant(3));
  Variant result = mJump->Func_CallUserVariant(mArguments, {});
  auto* context = static_cast<TAV::ScriptContext*>(result.Get_VoidPointer());
  ASSERT_NE(context, nullptr);
  EXPECT_TRUE(context->mPaused);
  EXPECT_EQ(context->mFunction, mJump);
  // The context keeps the function and the argument values, here height as 3.
  EXPECT_EQ(context->mLocals.mValues.at("height"), Variant(3));
  delete context;  // the resumer's to delete
}

TEST_F(ApiNode, WithoutAHostACallRunsOnATemporaryOne) {
  ScriptJump("return 7");
  // The test means nothing if a host already exists, so this is checked before the call.
  ASSERT_EQ(TAV::gEngine, nullptr);
  // The 7 returned by the script converts to true, which shows that the code really ran.
  EXPECT_TRUE(mJump->Func_CallBool(mArguments, {}));
  // The temporary host is gone again and the system state is unchanged, so a later call starts
  // from the same situation.
  EXPECT_EQ(TAV::gEngine, nullptr);
  EXPECT_EQ(Root::SystemInfo::Get_State(), Root::Enum_SystemState::E_Running);
}

TEST_F(ApiNode, CallsThatCannotRunDoNothing) {
  tavtest::LogCapture log;
  static int sInvoked = 0;
  // An unknown URI yields a placeholder node rather than null. It gets a working invoker here to
  // show that being unresolved alone stops the call.
  NodePtr placeholder = Root::APINode::Func_FindURI("Game.NotThere", {}, {});
  placeholder->m_ScripterCaller = [](Root::Stream&, TAV::StrongPtr<TAV::Abstract>) {
    ++sInvoked;
    return Variant(true);
  };
  EXPECT_FALSE(placeholder->Func_CallBool(mArguments, {}));  // unresolved
  EXPECT_EQ(sInvoked, 0);
  EXPECT_FALSE(mJump->Func_CallBool(mArguments, {}));  // neither invoker nor script
  TAV::StrongPtr<Root::Script> empty = Root::Script::Func__New();
  empty->m_Language = Root::Enum_ScriptLanguage::E_Lua;
  mJump->m_Script = empty;  // a script without code is not valid
  EXPECT_EQ(mJump->CallVoidPointer(mArguments, {}), nullptr);
  // These calls end quietly with false or null, and no host is left behind.
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(TAV::gEngine, nullptr);
}

TEST_F(ApiNode, AScriptDoesNotRunWhileEditing) {
  ScriptJump();
  MakeHost();
  // Set after the host exists, so the state is the reason that nothing runs.
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
  mArguments.Func_WriteFloat(1.5f);  // one value per argument
  mArguments.Func_WriteBool(true);
  tavtest::LogCapture log;
  mJump->Func_Call(mArguments, {});
  EXPECT_TRUE(mFake->mRuns.empty());
  // While editing, the skipped script is reported with a warning that names the function.
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Suppressed script due to system state: [0] Game.Actor.Jump"));

  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Paused);
  // Drops the earlier warning, so the count below covers the paused call alone, which is skipped
  // without a message.
  log.Reset();
  mJump->Func_Call(mArguments, {});
  EXPECT_TRUE(mFake->mRuns.empty());
  EXPECT_EQ(log.Count(), 0u);
}

using ApiNodeDeathTest = ApiNode;

// The suite name ends in DeathTest, which makes GoogleTest run it ahead of the other suites.
TEST_F(ApiNodeDeathTest, AScriptHostOutsideTheClientModeIsAFatalStop) {
  Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Server);
  // MakeHost is left out on purpose: the call must set up its own host, and that is where the
  // launch mode is checked.
  ScriptJump();
  // The statement runs in a child process, which must exit with code 1 and print the assertion.
  // The text is a regular expression, hence the escaped parentheses.
  EXPECT_EXIT(mJump->Func_Call(mArguments, {}), testing::ExitedWithCode(1),
              "Failed assertion: Root::SystemInfo::Get_LaunchMode\\(\\) == "
              "Root::Enum_SystemLaunchMode::E_Client");
}

}  // namespace
}  // namespace tavtest
