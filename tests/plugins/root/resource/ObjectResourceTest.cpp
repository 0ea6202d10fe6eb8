// The object resource's class node and generated members, its object and
// muting, and the naming, numbering, finding, checking and registering of
// its instances.
#include <gtest/gtest.h>

#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "kit/LogCapture.h"
#include "resource/TreeFixture.h"
#include "model/image/Image.h"
#include "model/script/Script.h"

namespace {

using TAV::StrongPtr;
using tavtest::Kind;
using tavtest::NodePtr;
using tavtest::TreeNode;
using tavtest::TreeResource;
using Generated = Root::Enum_APINodeGeneratedFlags;
using Flag = Root::Enum_APINodeFlags;

// Gives an object resource a small tree of nodes and checks what the resource makes of it: a class
// node with members in the API tree, and names, IDs and a record on the root for the instances.
// NewTree gives a root that holds A, with A1 under it, and B; numbered parent first, these get IDs
// 0 to 3. Some tests assign m_Object directly, while Set_Object also checks the object and has an
// attached internal format number it, so the choice decides whether m_IDTable is filled. Generated
// members are looked up by name among a node's children.
class ObjectResources : public tavtest::Tree {
 protected:
  // Gives the first match, so a second member of the same name goes unseen; a test that must rule
  // one out uses Count. An empty pointer means no match.
  static NodePtr Child(const NodePtr& parent, const String& name) {
    for (const NodePtr& child : parent->Get_Children())
      if (child && child->m_Name == name) return child;
    return {};
  }
  static int Count(const NodePtr& parent, const String& name) {
    int count = 0;
    for (const NodePtr& child : parent->Get_Children()) count += child && child->m_Name == name;
    return count;
  }
  static String ArgumentNames(const NodePtr& function) {
    String names;
    for (const NodePtr& argument : function->Get_Children()) names += (names.empty() ? "" : " ") + argument->m_Name;
    return names;
  }
  static StrongPtr<Root::Script> InternalScript() {
    StrongPtr<Root::Script> script = Root::Script::Func__New();
    script->m_Language = Root::Enum_ScriptLanguage::E_Internal;
    return script;
  }
};

TEST_F(ObjectResources, TheClassNodeStandsUnderTheFolderNodeAndStaysTheSame) {
  StrongPtr<TreeResource> resource = NewResource("Main", "Forms/");
  // Get_ClassNode also sets m_API to the folder's node, so it has to come before m_API is read.
  NodePtr classNode = resource->Get_ClassNode();
  EXPECT_EQ(resource->m_API->m_Name, "App.Forms");
  EXPECT_EQ(classNode->m_Name, "_Res_Main");
  EXPECT_TRUE(classNode->Is(Kind::E_class));
  // The whole flag word is compared, so an extra flag fails the test as a missing one does.
  EXPECT_EQ(static_cast<uint32_t>(classNode->m_GeneratedFlags), 0x2000000u);
  EXPECT_EQ(static_cast<int>(classNode->m_Difficulty), 1);
  EXPECT_EQ(resource->Get_ClassNode(), classNode);
  EXPECT_EQ(resource->m_API->Get_Children().size(), 1);
}

TEST_F(ObjectResources, TheFolderNodeFollowsTheFolderPath) {
  // A trailing slash adds no empty part: a/b/ and a/b both end at App.a.b, and an empty folder
  // leaves the resource at App itself.
  const struct {
    const char* folder;
    const char* node;
  } kCases[] = {{"", "App"}, {"a/b/", "App.a.b"}, {"a/b", "App.a.b"}};
  for (const auto& test : kCases) {
    StrongPtr<TreeResource> resource = NewResource("Main", test.folder);
    resource->Get_ClassNode();
    EXPECT_EQ(resource->m_API->m_Name, test.node) << test.folder;
  }
}

TEST_F(ObjectResources, OutsideTheEditorOnlyUserMembersSurviveARebuild) {
  for (const char* plugin : {"Editor", "Game"}) {
    StrongPtr<TreeResource> resource = NewResource("Main");
    resource->m_Object = TreeNode::Func__New();
    NodePtr classNode = resource->Get_ClassNode();
    // Two members that differ in the user flag alone. A rebuild for the plugin Game drops Made and
    // keeps Users; for Editor both stay.
    tavtest::AddNode(classNode, Kind::E_property, "Made");
    tavtest::AddNode(classNode, Kind::E_property, "Users", "", Flag{}, Generated::E_user);
    resource->Func_UpdateAPI(plugin, "");
    EXPECT_TRUE(Child(classNode, "Users")) << plugin;
    EXPECT_EQ(!!Child(classNode, "Made"), String(plugin) == "Editor") << plugin;
  }
}

TEST_F(ObjectResources, AnInternalScriptOfANamedInstanceGivesOneHandlerPair) {
  StrongPtr<TreeResource> resource = NewResource("Main");
  StrongPtr<TreeNode> root = TreeNode::Func__New();
  StrongPtr<TreeNode> ok = root->Add("OK");
  ok->m_Clicked = InternalScript();
  // An application class over the instance: its events would build the
  // same pair again.
  ok->GetMeta().SetOverrideType(mTreeNode);
  resource->m_Object = root;
  resource->Func_UpdateAPI("Game", "the main form");
  NodePtr classNode = resource->Get_ClassNode();
  EXPECT_EQ(classNode->m_Description, "\"Main\", the main form");
  NodePtr property = Child(classNode, "OK");
  ASSERT_TRUE(property);
  EXPECT_EQ(static_cast<uint32_t>(property->m_Flags), 0x100100u);
  EXPECT_EQ(static_cast<uint32_t>(property->m_GeneratedFlags), 0x800000u);
  EXPECT_EQ(property->Get_Type().lock(), mTreeNode);
  // Count rather than Child, as Child would be content with the first of two pairs. The script and
  // the event lead to the same names, and one pair must be left.
  EXPECT_EQ(Count(classNode, "OK_Clicked"), 1);
  EXPECT_EQ(Count(classNode, "OK_Clicked_Static"), 1);
  NodePtr handler = Child(classNode, "OK_Clicked");
  EXPECT_EQ(ArgumentNames(handler), "Sender X");
  EXPECT_EQ(static_cast<int>(handler->m_Visibility), 14);
  EXPECT_EQ(handler->Get_Children()[0]->Get_Type().lock(), TAV::Abstract::sType.lock());
  NodePtr staticHandler = Child(classNode, "OK_Clicked_Static");
  // The static handler has no object of its own to work on, so the instance comes first, as This.
  EXPECT_EQ(ArgumentNames(staticHandler), "This Sender X");
  EXPECT_TRUE(staticHandler->Has(Flag::E_static));
  EXPECT_TRUE(staticHandler->Has(Generated::E_scripted));
}

TEST_F(ObjectResources, TheResourcePropertyIsTypedWithTheClassNode) {
  StrongPtr<TreeResource> resource = NewResource("Main", "Forms");
  resource->m_Object = TreeNode::Func__New();
  resource->Func_UpdateAPI("Game", "");
  // The folder's node gets two children for one resource: the class node _Res_Main and this
  // property, which goes by the plain name and is typed with that class.
  NodePtr property = Child(resource->m_API, "Main");
  ASSERT_TRUE(property);
  EXPECT_TRUE(property->Has(Generated::E_instance));
  EXPECT_EQ(static_cast<uint32_t>(property->m_Flags), 0x100100u);
  EXPECT_EQ(property->Get_Type().lock(), resource->Get_ClassNode());
}

TEST_F(ObjectResources, AResourceIsRefusedAsTheObject) {
  StrongPtr<TreeResource> resource = NewResource("Main");
  StrongPtr<TreeNode> kept = TreeNode::Func__New();
  // A marker that shows whether the refusal came before the table was touched.
  resource->m_IDTable.push_back(kept);
  tavtest::LogCapture log;
  resource->Set_Object(Root::Image::Func__New());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Attempting to apply a resource directly to an object resource's object."));
  EXPECT_EQ(resource->m_IDTable.size(), 1);
}

TEST_F(ObjectResources, ANewObjectIsNumberedByTheInternalFormat) {
  StrongPtr<TreeResource> resource = NewResource("Main");
  AddFormat(*resource, Root::RFInternal::sType.lock());
  // A leftover that the renumbering must drop: the table ends with 4 entries, not 5.
  resource->m_IDTable.push_back(TreeNode::Func__New());
  StrongPtr<TreeNode> root = NewTree();
  resource->Set_Object(root);
  ASSERT_EQ(resource->m_IDTable.size(), 4);
  EXPECT_EQ(resource->m_IDTable[0].lock().Ptr(), root.Ptr());
  EXPECT_EQ(root->m_Children[1]->m_ID, 3);
}

TEST_F(ObjectResources, MutingSetsTheSameObjectAsideAndBack) {
  StrongPtr<TreeResource> resource = NewResource("Main");
  StrongPtr<TreeNode> root = NewTree();
  resource->m_Object = root;
  resource->Func_MuteObject(true);
  EXPECT_FALSE(resource->m_Object);
  EXPECT_EQ(resource->m_MutedObject.Ptr(), root.Ptr());
  {
    tavtest::LogCapture log;
    // m_Object is empty by now, so going on would put nothing in place of the muted root and lose
    // it.
    resource->Func_MuteObject(true);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: !m_MutedObject"));
    EXPECT_EQ(resource->m_MutedObject.Ptr(), root.Ptr());
  }
  resource->Func_MuteObject(false);
  EXPECT_EQ(resource->m_Object.Ptr(), root.Ptr());
  EXPECT_FALSE(resource->m_MutedObject);
  tavtest::LogCapture log;
  // The reverse case: nothing is muted, and going on would replace the object with nothing.
  resource->Func_MuteObject(false);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: !m_Object"));
  EXPECT_EQ(resource->m_Object.Ptr(), root.Ptr());
}

TEST_F(ObjectResources, AddedInstancesGetFreeNamesAndConsecutiveIDs) {
  StrongPtr<TreeResource> resource = NewResource("Main");
  StrongPtr<TreeNode> root = NewTree();
  resource->m_Object = root;
  // The tree already has an A1, below A. A name must be free in the whole tree, not just among
  // siblings, so the label ends up with the next number, A2.
  StrongPtr<TreeNode> label = root->Add("A1");
  EXPECT_TRUE(resource->Func_AddInstance(root, label, false));
  EXPECT_EQ(label->m_Name, "A2");
  // m_Object was assigned directly, so the four nodes of the tree have no entries and the table
  // starts empty.
  EXPECT_EQ(label->m_ID, 0);

  // Renamed after its type: Button1 is free, then taken.
  for (const char* expected : {"Button1", "Button2"}) {
    StrongPtr<TreeNode> button = root->Add("Any");
    // With the last argument true the current name is dropped and the type's name gets a number,
    // from 1 up.
    button->GetMeta().SetOverrideType(mButton);
    EXPECT_TRUE(resource->Func_AddInstance(root, button, true));
    EXPECT_EQ(button->m_Name, expected);
  }

  // A subtree of three: the instance, then its descendants.
  StrongPtr<TreeNode> panel = root->Add("Panel");
  StrongPtr<TreeNode> inner = panel->Add("Inner");
  StrongPtr<TreeNode> deep = inner->Add("Deep");
  // The label and the two buttons make this 3, so the subtree gets 3, 4 and 5 and the table grows
  // to 6.
  const int before = resource->m_IDTable.size();
  EXPECT_TRUE(resource->Func_AddInstance(root, panel, false));
  EXPECT_EQ(resource->m_IDTable.size(), before + 3);
  EXPECT_EQ(panel->m_ID, before);
  EXPECT_EQ(inner->m_ID, before + 1);
  EXPECT_EQ(deep->m_ID, before + 2);
}

TEST_F(ObjectResources, AddingWithoutParentFails) {
  StrongPtr<TreeResource> resource = NewResource("Main");
  resource->m_Object = NewTree();
  tavtest::LogCapture log;
  EXPECT_FALSE(resource->Func_AddInstance(nullptr, TreeNode::Func__New(), false));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Object resource could not add instance without parent specified."));
  EXPECT_EQ(resource->m_IDTable.size(), 0);
}

TEST_F(ObjectResources, FindingMatchesTypeNameAndID) {
  StrongPtr<TreeResource> resource = NewResource("Main");
  StrongPtr<TreeNode> root = NewTree();
  resource->m_Object = root;
  root->m_Children[0]->m_ID = 7;
  root->m_Children[1]->m_ID = 8;
  // A null type, an empty name and an ID of -1 each leave that test out; the tests given must all
  // hold. The name A with ID 8 finds nothing, since 8 is B's. With no test at all the answer is A,
  // not the root: the search goes through what lies below it.
  const struct {
    NodePtr type;
    const char* name;
    int id;
    const char* found;
  } kCases[] = {
      {nullptr, "", -1, "A"}, {mButton, "", -1, "A"},     {nullptr, "B", -1, "B"},
      {nullptr, "", 8, "B"},  {nullptr, "A", 8, nullptr}, {mButton, "", 8, nullptr},
  };
  for (const auto& test : kCases) {
    StrongPtr<Root::Instance> found = resource->Func_FindInstance(root, root, test.type, test.name, test.id);
    if (test.found)
      EXPECT_TRUE(found && found->m_Name == test.found) << test.name << " " << test.id;
    else
      EXPECT_FALSE(found) << test.name << " " << test.id;
  }
}

TEST_F(ObjectResources, ValidationNamesBrokenInstances) {
  StrongPtr<TreeResource> resource = NewResource("Main");
  // Having no object is reported as a broken root, so an empty answer means a whole tree and not a
  // missing one.
  EXPECT_EQ(resource->Func_ValidateInstances(), TAV::Array<String>({"root"}));
  StrongPtr<TreeNode> root = NewTree();
  resource->m_Object = root;
  resource->mOwnChildren = true;
  EXPECT_TRUE(resource->Func_ValidateInstances().empty());
  root->m_Children[1]->m_Tags.push_back("null-child");
  // An override type that is a resource class makes A1 invalid. A is not listed for its child's
  // sake, and A1 comes before B as in the tree.
  root->m_Children[0]->m_Children[0]->GetMeta().SetOverrideType(Root::Image::sType.lock());
  EXPECT_EQ(resource->Func_ValidateInstances(), TAV::Array<String>({"A1", "B"}));
}

TEST_F(ObjectResources, RegisteringNamesTheInstancesAndKeepsTheRootsRecord) {
  StrongPtr<TreeResource> resource = NewResource("Main");
  StrongPtr<TreeNode> root = NewTree();
  // Both are set before registering, which must add to the root's record, not start a new one.
  root->GetMeta().mValues["Kept"] = Root::Variant(5);
  root->GetMeta().mPropertyScripts[TAV::PropertyPath()] = Root::Script::Func__New();
  resource->Func_RegisterInstances(root);
  ASSERT_TRUE(root->mMeta);
  EXPECT_EQ(root->mMeta->GetOverrideType().lock(), resource->Get_ClassNode());
  EXPECT_EQ(root->mMeta->mObjectResource.Ptr(), resource.Ptr());
  EXPECT_EQ(root->mMeta->mValues["Kept"].Get_Int(), 5);
  EXPECT_EQ(root->mMeta->mPropertyScripts.size(), 1u);
  // Instances are stored weakly under their names, so these entries keep none of them alive. The
  // root, which owns the record, gets no entry.
  EXPECT_EQ(root->mMeta->mValues["A1"].Get_Weak().lock().Ptr(), root->m_Children[0]->m_Children[0].Ptr());
  EXPECT_EQ(root->mMeta->mValues.count("Root"), 0u);
}

TEST_F(ObjectResources, ARootAnotherResourceRegisteredIsRefused) {
  StrongPtr<TreeResource> owner = NewResource("Owner");
  StrongPtr<TreeResource> other = NewResource("Other");
  StrongPtr<TreeNode> root = NewTree();
  owner->Func_RegisterInstances(root);
  {
    tavtest::LogCapture log;
    other->Func_RegisterInstances(root);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: Object->mMeta->GetOverrideType() == classNode"));
  }
  // Gets past the first assertion, which compares class nodes, so that the second one, which
  // compares the resources, is reached.
  root->mMeta->SetOverrideType(other->Get_ClassNode());
  tavtest::LogCapture log;
  other->Func_RegisterInstances(root);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: Object->mMeta->mObjectResource == GetThis()"));
  EXPECT_EQ(root->mMeta->mObjectResource.Ptr(), owner.Ptr());
}

TEST_F(ObjectResources, ACloneOfARegisteredRootIsRegisteredAgain) {
  StrongPtr<TreeResource> resource = NewResource("Main");
  StrongPtr<TreeNode> root = NewTree();
  resource->Func_RegisterInstances(root);
  tavtest::LogCapture log;
  StrongPtr<TreeNode> clone = root->Func__Clone();
  ASSERT_TRUE(clone->mMeta);
  EXPECT_EQ(clone->mMeta->mObjectResource.Ptr(), resource.Ptr());
  // The clone's record must point into the clone; copied as it is, it would still lead to the
  // original's B.
  EXPECT_EQ(clone->mMeta->mValues["B"].Get_Weak().lock().Ptr(), clone->m_Children[1].Ptr());
  EXPECT_FALSE(tavtest::WarnedOrWorse(log));
}

}  // namespace
