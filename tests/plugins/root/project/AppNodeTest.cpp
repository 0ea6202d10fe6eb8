// The App node: its creation under the API root, the project's and the
// resources' nodes in folder namespaces, the nodes of one script run, and
// enumeration constants computed by scripts.
#include <gtest/gtest.h>

#include "model/image/Image.h"
#include "model/script/Script.h"
#include "kit/RootAPIFixture.h"

namespace {

using Root::Project;
using TAV::StrongPtr;
using tavtest::AddNode;
using tavtest::Kind;
using tavtest::NodePtr;

// Gives each test a loaded project whose App node already stands under the API root. Tests then
// change the project's own nodes or resources and call Func_UpdateAppNode, which brings those
// changes into the App node's children.
class AppNode : public tavtest::RootAPI {
 protected:
  void SetUp() override {
    RootAPI::SetUp();
    mProject = Project::Func__New();
    mProject->Func_Load();
    mProject->Func_CreateAppNode("App", true);
  }

  // The names of a node's children, joined by ","; the accessors that the
  // spawn pass adds ("_Get_...") are left out.
  static String Names(const NodePtr& node) {
    // A comma goes in only once a name is present. The prefix test matches an underscore at
    // position 0 alone, so "green_blue" is kept while "_Get_x" is dropped.
    String names;
    for (const NodePtr& child : node->Get_Children())
      if (child->m_Name.rfind("_", 0) != 0) names += (names.empty() ? "" : ",") + child->m_Name;
    return names;
  }

  // Adds the image to the project's resource list only; the App node shows it after the next
  // Func_UpdateAppNode.
  StrongPtr<Root::Image> AddImage(const String& name, const String& folder) {
    StrongPtr<Root::Image> image = Root::Image::Func__New();
    image->m_Name = name;
    image->m_FolderPath = folder;
    mProject->m_Resources.push_back(image);
    return image;
  }

  StrongPtr<Project> mProject;
};

TEST_F(AppNode, ANewAppNodeReplacesTheOldOneInFirstPlace) {
  // Holding the old node keeps it alive, so the new node cannot reuse its address and the later
  // inequality check means something.
  NodePtr first = mProject->m_AppNode;
  mProject->Func_CreateAppNode("App", true);
  NodePtr root = mAPI->GetRootNode();
  int apps = 0;
  for (const NodePtr& child : root->Get_Children()) apps += child->m_Name == "App";
  EXPECT_EQ(apps, 1);
  EXPECT_EQ(root->Func__GetAt_Children(0), mProject->m_AppNode);
  EXPECT_NE(mProject->m_AppNode, first);
  EXPECT_EQ(mProject->m_AppNode->m_NodeType, Kind::E_namespace);

  // The second argument chooses the place among the root's children: true puts the node first,
  // false puts it last.
  mProject->Func_CreateAppNode("App", false);
  EXPECT_EQ(root->Func__GetBackAt_Children(0), mProject->m_AppNode);
}

TEST_F(AppNode, ResourcesLandInNamespacesOfTheirFolders) {
  AddNode(mProject->m_API, Kind::E_function, "Start");
  // A project node named like a folder but no namespace gets one beside it.
  AddNode(mProject->m_API, Kind::E_property, "Sounds", "int");
  AddImage("Tree", "Levels/Forest");
  AddImage("Map", "Levels");
  AddImage("Beep", "Sounds");
  AddImage("Logo", "");
  mProject->Func_UpdateAppNode();

  const NodePtr& app = mProject->m_AppNode;
  // The project's own nodes come first, then folders and images in resource order. Tree creates
  // Levels, Map reuses it, Beep needs a new Sounds namespace because the existing one is an int
  // property, and Logo has no folder, so it lands directly under App.
  EXPECT_EQ(Names(app), "Start,Sounds,Levels,Sounds,Logo");
  EXPECT_EQ(app->m_CloneSource.lock(), mProject->m_API);
  NodePtr levels = app->Func__GetAt_Children(2);
  EXPECT_EQ(levels->m_NodeType, Kind::E_namespace);
  // Forest precedes Map because Tree, added first, created it inside Levels.
  EXPECT_EQ(Names(levels), "Forest,Map");
  EXPECT_EQ(Names(levels->Func__GetAt_Children(0)), "Tree");
  EXPECT_EQ(app->Func__GetAt_Children(3)->m_NodeType, Kind::E_namespace);
  EXPECT_EQ(Names(app->Func__GetAt_Children(3)), "Beep");
  NodePtr logo = app->Func__GetAt_Children(4);
  EXPECT_EQ(logo->m_NodeType, Kind::E_property);
  EXPECT_EQ(logo->Get_Type().lock(), Node("Root.Image"));
  EXPECT_TRUE(mAPI->Find("App.Levels.Forest.Tree"));

  // Every update rebuilds the children.
  mProject->Func_UpdateAppNode();
  // The list must be the same as after the first update; children left over from that one would
  // show up here as repeated names.
  EXPECT_EQ(Names(app), "Start,Sounds,Levels,Sounds,Logo");
}

// The arguments of Func_UpdateAppNode are, in order, a script, a function, an owner class and an
// object. The cases pass them in different combinations and check which extra properties the App
// node gets.
TEST_F(AppNode, AScriptRunAddsThisOwnerAndArguments) {
  NodePtr actor = AddNode(Node("Root"), Kind::E_class, "Actor", "Root.Abstract");
  NodePtr jump = AddNode(actor, Kind::E_function, "Jump");
  AddNode(jump, Kind::E_arg, "height", "float");
  NodePtr image = Node("Root.Image");
  StrongPtr<TAV::Abstract> object = Root::Image::Func__New();
  using Flag = Root::Enum_APINodeFlags;
  using Generated = Root::Enum_APINodeGeneratedFlags;

  mProject->Func_UpdateAppNode({}, {}, {}, object);
  const NodePtr& app = mProject->m_AppNode;
  ASSERT_EQ(Names(app), "this");
  NodePtr self = app->Func__GetAt_Children(0);
  EXPECT_EQ(self->m_NodeType, Kind::E_property);
  // The type of "this" comes from the object's actual class, Root.Image, although the pointer
  // passed is to Abstract.
  EXPECT_EQ(self->Get_Type().lock(), image);
  EXPECT_EQ(self->m_Flags, Flag::E_pointer);
  EXPECT_EQ(self->m_GeneratedFlags, Generated::E_argument);

  mProject->Func_UpdateAppNode({}, {}, actor, object);
  ASSERT_EQ(Names(app), "this,owner");
  EXPECT_EQ(app->Func__GetAt_Children(0)->Get_Type().lock(), image);
  // The owner's type is the class node that was passed in, while "this" still follows the object.
  EXPECT_EQ(app->Func__GetAt_Children(1)->Get_Type().lock(), actor);

  // A member function: "this" is its class; its arguments become properties.
  mProject->Func_UpdateAppNode({}, jump);
  ASSERT_EQ(Names(app), "this,height");
  // No object is given here, so the type of "this" is taken from Actor, the class that holds Jump.
  EXPECT_EQ(app->Func__GetAt_Children(0)->Get_Type().lock(), actor);
  NodePtr height = app->Func__GetAt_Children(1);
  EXPECT_EQ(height->m_NodeType, Kind::E_property);
  EXPECT_TRUE(height->Has(Generated::E_argument));

  // A static function has no "this".
  jump->m_Flags = Flag::E_static;
  mProject->Func_UpdateAppNode({}, jump);
  EXPECT_EQ(Names(app), "height");
}

TEST_F(AppNode, AScriptsOwnNodesJoinTheAppNode) {
  AddNode(mProject->m_API, Kind::E_function, "Start");
  StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->m_API = Root::APINode::Func__New();
  AddNode(script->m_API, Kind::E_property, "counter", "int");
  // The script's nodes follow the project's own, so counter comes after Start.
  mProject->Func_UpdateAppNode(script);
  EXPECT_EQ(Names(mProject->m_AppNode), "Start,counter");
  // The script's own node keeps its child.
  EXPECT_EQ(script->m_API->Func__Size_Children(), 1);
}

TEST_F(AppNode, EnumerationScriptsGiveTheConstants) {
  NodePtr colours = AddNode(mProject->m_API, Kind::E_enum, "Colours");
  StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->m_Language = Root::Enum_ScriptLanguage::E_Lua;
  // Each string in the returned table names one constant, in table order; the space in "green
  // blue" becomes an underscore.
  script->m_Code = "return {\"red\", \"green blue\"}";
  colours->m_EnumScript = script;
  Root::gCurrentProject = mProject;

  // With any argument given no script runs.
  mProject->Func_UpdateAppNode({}, {}, {}, Root::Image::Func__New());
  // The image passed as the object is enough to skip the script, so the enumeration has no
  // constants and no engine is left set.
  EXPECT_EQ(Names(colours), "");
  EXPECT_FALSE(TAV::gEngine);

  mProject->Func_UpdateAppNode();
  EXPECT_EQ(Names(colours), "red,green_blue");
  // The constants appear both on the project's own enumeration node and on the one under App,
  // which is its first child here.
  EXPECT_EQ(Names(mProject->m_AppNode->Func__GetAt_Children(0)), "red,green_blue");
  EXPECT_EQ(colours->Func__GetAt_Children(0)->m_NodeType, Kind::E_const);
  // The temporary script host is gone again.
  EXPECT_FALSE(TAV::gEngine);
}

}  // namespace
