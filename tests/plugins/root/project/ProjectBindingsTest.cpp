// The project, its plug-in entries, resource folders and renaming history,
// the plug-in descriptions, the editor toolbar tool, the configuration base
// and the cursor as scripts reach them: resource IDs, loading, names, the App
// node and what a script keeps of it, the resources' parent link, plug-in
// lookups, the refreshing node array of a toolbar tool and the cursor's
// once-per-poll position.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "kit/RootExpressions.h"
#include "kit/LogCapture.h"
#include "platform/ui/Cursor.h"
#include "model/api/APINode.h"
#include "plugins/root/api/NodeBuilding.h"
#include "plugins/root/config/Config.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "plugins/root/resource/Raw.h"
#include "model/script/Script.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;
using Kind = Root::Enum_APINodeType;
using Root::NewNode;
using TAV::StaticCast;

class ProjectBindings : public RootExpressions {
 protected:
  void SetUp() override {
    RootExpressions::SetUp();
    mProject = Root::Project::Func__New();
    SetObject("p", mProject);
  }
  void TearDown() override {
    mProject.reset();
    RootExpressions::TearDown();
  }

  // A resource of the project's list (not linked), by folder, name and ID.
  StrongPtr<Root::Raw> AddResource(const String& folder, const String& name, int id = 0) {
    StrongPtr<Root::Raw> resource = Root::Raw::Func__New();
    resource->m_FolderPath = folder;
    resource->m_Name = name;
    resource->m_ID = id;
    mProject->m_Resources.push_back(resource);
    return resource;
  }
  // Drops the global of that name and what Lua no longer holds.
  void Forget(const char* name) {
    lua_pushnil(mLua);
    SetGlobal(name);
    lua_gc(mLua, LUA_GCCOLLECT, 0);
    lua_gc(mLua, LUA_GCCOLLECT, 0);
  }
  // The names of the node's children, joined with commas.
  static String Names(const NodePtr& node) {
    String names;
    for (const NodePtr& child : node->Get_Children()) names += (names.empty() ? "" : ",") + child->m_Name;
    return names;
  }

  StrongPtr<Root::Project> mProject;
};

TEST_F(ProjectBindings, NewResourceIDContinuesAfterTheLargestID) {
  EXPECT_EQ(Integer("p:NewResourceID()"), 1);
  mProject = Root::Project::Func__New();
  SetObject("p", mProject);
  for (int id : {3, 7, 5}) AddResource("", "R" + std::to_string(id), id);
  EXPECT_EQ(Integer("p:NewResourceID()"), 8);
  EXPECT_EQ(Integer("p:NewResourceID(1, 2)"), 9);
  EXPECT_EQ(Integer("p.ResourceIDCounter"), 9);
}

TEST_F(ProjectBindings, LoadNamesTheAPINodeAndFillsMissingIDs) {
  StrongPtr<Root::Raw> kept = AddResource("Sounds", "Bell", 4);
  StrongPtr<Root::Raw> fresh = AddResource("", "Tune", 0);
  EXPECT_EQ(Integer("p:Load()"), 1);
  ASSERT_TRUE(mProject->m_API);
  EXPECT_EQ(Text("p.API.Name"), "App");
  EXPECT_EQ(kept->m_ID, 4);
  EXPECT_EQ(fresh->m_ID, 5);
  EXPECT_EQ(kept->m_CachedURI, "Sounds/Bell");
  EXPECT_EQ(kept->m_ParentProject.lock(), mProject);
  // An empty entry ends the pass.
  Run("p:_Add_Resources(Root.null)");
  EXPECT_EQ(Integer("p:Load()"), 0);
}

TEST_F(ProjectBindings, ANameIsUniqueWithinItsFolder) {
  StrongPtr<Root::Raw> bell = AddResource("Sounds", "Bell");
  AddResource("Music", "Tune");
  AddResource("", "Tune");
  SetObject("bell", bell);
  struct Case {
    const char* call;
    lua_Integer unique;
  };
  const Case cases[] = {
      {"p:IsUniqueResourceName(bell, 'Bell')", 1},  // itself only
      {"p:IsUniqueResourceName(bell, 'Tune')", 1},  // the other Tunes live elsewhere
      {"p:IsUniqueResourceName(Root.null, 'Tune')", 0},  // the empty folder has one
      {"p:IsUniqueResourceName(Root.null, 'Bell')", 1},
      {"Root.Project._New():IsUniqueResourceName(bell, 'Bell')", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Integer(c.call), c.unique) << c.call;
  mProject->m_Resources[1]->m_FolderPath = "Sounds";
  mProject->m_Resources[1]->m_Name = "Bell";
  EXPECT_EQ(Integer("p:IsUniqueResourceName(bell, 'Bell')"), 0);
}

TEST_F(ProjectBindings, CreateAppNodeTwiceLeavesOneFirstChild) {
  Run("p:CreateAppNode('App', 1) p:CreateAppNode('App', 1)");
  const TAV::Array<NodePtr>& children = mAPI->GetRootNode()->Get_Children();
  int apps = 0;
  for (const NodePtr& child : children) apps += child && child->m_Name == "App";
  EXPECT_EQ(apps, 1);
  ASSERT_GT(children.size(), 0);
  EXPECT_EQ(children[0], mProject->m_AppNode);
  EXPECT_EQ(NodeOf("p.AppNode"), mProject->m_AppNode);
  EXPECT_EQ(Outcome("p:CreateAppNode('App')"),
            "error: Function 'Root::Project::CreateAppNode' expected 2 argument(s), but 1 was provided.");
}

TEST_F(ProjectBindings, UpdateAppNodeTakesNoneToFourArguments) {
  mProject->m_API = Root::APINode::Func__New();
  mProject->m_API->Func__Add_Children(NewNode(Kind::E_function, "Start"));
  Run("p:CreateAppNode('App', 1)");
  Run("p:UpdateAppNode()");
  EXPECT_EQ(Names(mProject->m_AppNode), "Start");

  // All four: the script's nodes, the function's arguments, "this" and "owner".
  StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->m_API = Root::APINode::Func__New();
  script->m_API->Func__Add_Children(NewNode(Kind::E_property, "counter"));
  SetObject("script", script);
  NodePtr jump = NewNode(Kind::E_function, "Jump");
  jump->Func__Add_Children(NewNode(Kind::E_arg, "height"));
  SetObject("jump", jump);
  SetObject("thing", Root::Raw::Func__New());
  Run("p:UpdateAppNode(script, jump, Root.Raw, thing)");
  // (The App node's own accessors of the script's property follow.)
  EXPECT_TRUE(Names(mProject->m_AppNode).starts_with("Start,counter,this,owner,height,"))
      << Names(mProject->m_AppNode);

  EXPECT_EQ(Outcome("p:UpdateAppNode(script, jump, Root.Raw, thing, 5)"),
            "error: Function 'Root::Project::UpdateAppNode' expected 0 to 4 arguments, but 5 was provided.");
  // A project that never made its App node reports it and changes nothing.
  LogCapture log;
  Run("Root.Project._New():UpdateAppNode()");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: Root.APINode"));
}

// A rebuild of the App node replaces its children: a function value a
// script kept of a replaced node finds it gone, while a fresh lookup reaches
// the new node, for every rebuild of the run; the App node's classes and
// enumerations are found anew as well (under AddressSanitizer a read of a
// freed node would stop the run).
TEST_F(ProjectBindings, WhatAScriptKeepsOfTheAppNodeFindsItGone) {
  mProject->m_API = Root::APINode::Func__New();
  NodePtr count = NewNode(Kind::E_function, "Count");
  count->Set_Type(Node("int"));
  count->m_ScripterFunction = [](lua_State* state, void*) {
    lua_pushinteger(state, 7);
    return 1;
  };
  mProject->m_API->Func__Add_Children(count);
  NodePtr thing = NewNode(Kind::E_class, "Thing");
  thing->Set_Type(Node("Root.Abstract"));
  thing->Func__Add_Children(NewNode(Kind::E_function, "Poke"));
  mProject->m_API->Func__Add_Children(thing);
  NodePtr mood = NewNode(Kind::E_enum, "Mood");
  mood->Func__Add_Children(NewNode(Kind::E_const, "Calm"));
  mood->Func__Add_Children(NewNode(Kind::E_const, "Angry"));
  mProject->m_API->Func__Add_Children(mood);
  Run("p:CreateAppNode('App', 1) p:UpdateAppNode()");
  // As at a start, the scripts see the root's children.
  mScripter->RegisterType(mAPI->GetRootNode());
  EXPECT_EQ(Outcome("return App.Count()"), "7");
  Run("count = App.Count");
  const String gone = "The API member this script value stands for no longer exists.";
  const char* const rebuilds[] = {"p:UpdateAppNode()", "p:UpdateAppNode()",
                                  "p:CreateAppNode('App', 1) p:UpdateAppNode()"};
  for (const char* rebuild : rebuilds) {
    SCOPED_TRACE(rebuild);
    Run(rebuild);
    {
      LogCapture log;
      EXPECT_EQ(Outcome("return count()"), "");
      EXPECT_TRUE(log.Has(TAV::Level::Error, gone)) << testing::PrintToString(log.Messages());
    }
    LogCapture log;
    EXPECT_EQ(Outcome("return App.Count()"), "7");
    EXPECT_EQ(Outcome("return Count()"), "7");
    EXPECT_EQ(Outcome("return App.Mood.Angry"), "1");
    // A name the enumeration lacks is looked up on the new node.
    EXPECT_EQ(Text("App.Mood.Sad"), "nil");
    EXPECT_TRUE(log.Has(TAV::Level::Error, "\"Sad\" is not a member of \"Mood\"."))
        << testing::PrintToString(log.Messages());
    EXPECT_EQ(Text("App.Thing.Poke ~= nil"), "true");
    EXPECT_FALSE(log.Has(TAV::Level::Error, gone)) << testing::PrintToString(log.Messages());
    Run("count = App.Count");
  }
}

TEST_F(ProjectBindings, StoredResourcesBelongToTheProject) {
  StrongPtr<Root::Raw> first = Root::Raw::Func__New();
  StrongPtr<Root::Raw> second = Root::Raw::Func__New();
  SetObject("a", first);
  SetObject("b", second);
  Run("p:_Add_Resources(a)");
  EXPECT_EQ(first->m_ParentProject.lock(), mProject);
  Run("p:_RemoveAt_Resources(0)");
  EXPECT_EQ(mProject->m_Resources.size(), 0);
  EXPECT_EQ(first->m_ParentProject.lock(), mProject);
  // An index past the end appends, and still links.
  Run("p:_InsertAt_Resources(9, b)");
  EXPECT_EQ(mProject->m_Resources.size(), 1);
  EXPECT_EQ(second->m_ParentProject.lock(), mProject);
  EXPECT_EQ(Integer("#p.Resources"), 1);
}

// The script's null is stored as an empty entry with nothing to link, by
// every accessor that stores.
TEST_F(ProjectBindings, TheScriptsNullIsStoredUnlinked) {
  SetObject("a", Root::Raw::Func__New());
  struct Case {
    const char* code;
    int size;
    int empty;  // the index of the empty entry
  };
  const Case cases[] = {
      {"p:_Add_Resources(Root.null)", 2, 1},
      {"p:_InsertAt_Resources(0, Root.null)", 2, 0},
      {"p:_Insert_Resources(a, Root.null)", 2, 0},
      {"p:_SetAt_Resources(0, Root.null)", 1, 0},
      {"p:_SetBackAt_Resources(0, Root.null)", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Run("p:_Clear_Resources() p:_Add_Resources(a)");
    Run(c.code);
    ASSERT_EQ(mProject->m_Resources.size(), c.size);
    EXPECT_FALSE(mProject->m_Resources[c.empty]);
    EXPECT_EQ(Integer("p:_Size_Resources()"), c.size);
    EXPECT_EQ(Integer("p.Finished"), 1);
  }
}

TEST_F(ProjectBindings, CreateResourceAndGetPluginConfigRefuseWhatIsNoClassOfTheirs) {
  struct Case {
    const char* call;
    const char* message;
  };
  const Case cases[] = {
      {"p:CreateResource(Root.Vector2)", "CreateResource: Root.Vector2 is not a resource class."},
      {"p:CreateResource(Root.null)", "CreateResource: no class node given."},
      {"p:GetPluginConfig(Root.null)", "GetPluginConfig: no configuration class node given."},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_FALSE(ObjectOf(c.call)) << c.call;
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << testing::PrintToString(log.Messages());
  }
  EXPECT_EQ(mProject->m_Resources.size(), 0);
  StrongPtr<TAV::Abstract> raw = ObjectOf("p:CreateResource(Root.Raw)");
  ASSERT_TRUE(dynamic_cast<Root::Raw*>(raw.Ptr()));
  EXPECT_EQ(mProject->m_Resources.size(), 1);
  EXPECT_EQ(StaticCast<Root::Raw>(raw)->m_ParentProject.lock(), mProject);
}

TEST_F(ProjectBindings, PluginEntriesAndTheirRecords) {
  mProject = ProjectWithPlugins({"Root", "Game"});
  SetObject("p", mProject);
  EXPECT_EQ(Integer("p:HasPlugin('Game')"), 1);
  EXPECT_EQ(Integer("p:HasPlugin('game')"), 0);
  EXPECT_EQ(Text("p.Plugins[2].Plugin.Name"), "Game");
  // An entry whose plug-in has gone gives the empty pointer.
  Root::g_Plugins.remove(1);
  Forget("unused");
  EXPECT_FALSE(ObjectOf("p.Plugins[2].Plugin"));
  EXPECT_EQ(Integer("p:HasPlugin('Game')"), 0);
  // Records are made by scripts and copied into the arrays.
  Run("local f = Root.ProjectResourceFolder._New() f.Path = 'Sounds' f.Expanded = 1 p:_Add_ResourceFolders(f)"
      "local h = Root.ProjectResourceURIHistory._New() h.URIOld = 'a' h.URINew = 'b' p:_Add_ResourceURIHistory(h)");
  ASSERT_EQ(mProject->m_ResourceFolders.size(), 1);
  EXPECT_EQ(mProject->m_ResourceFolders[0].m_Path, "Sounds");
  EXPECT_EQ(Integer("p.ResourceFolders[1].Expanded"), 1);
  EXPECT_EQ(Text("p.ResourceURIHistory[1].URINew"), "b");
  EXPECT_EQ(Integer("p.ResourceURIHistory[1].Checked"), 0);
  // An element of the array table is the stored record.
  Run("p.ResourceFolders[1].Path = 'Music'");
  EXPECT_EQ(mProject->m_ResourceFolders[0].m_Path, "Music");
}

TEST_F(ProjectBindings, PluginsAreFoundByName) {
  EXPECT_EQ(ObjectOf("Root.Plugin.FindURI('Root')"), Root::g_Plugins[0]);
  EXPECT_EQ(ObjectOf("Root.Plugin.FindURI('Game', Root.null, Root.Plugin)"), Root::g_Plugins[1]);
  EXPECT_FALSE(ObjectOf("Root.Plugin.FindURI('')"));
  EXPECT_FALSE(ObjectOf("Root.Plugin.FindURI('Nowhere')"));
  EXPECT_EQ(Outcome("Root.Plugin.FindURI()"),
            "error: Function 'Root::Plugin::FindURI' expected 1 to 3 arguments, but 0 was provided.");
  EXPECT_EQ(Outcome("Root.Plugin.FindURI('a', Root.null, Root.Plugin, 4)"),
            "error: Function 'Root::Plugin::FindURI' expected 1 to 3 arguments, but 4 was provided.");
  // A plug-in with an empty name is found by the empty URI.
  Root::g_Plugins.push_back(Root::Plugin::Func__New());
  EXPECT_EQ(ObjectOf("Root.Plugin.FindURI('')"), Root::g_Plugins[2]);
  // The class node resolves a plug-in's name to the plug-in.
  SetObject("pluginClass", Node("Root.Plugin"));
  EXPECT_EQ(ObjectOf("pluginClass:CallFindURI('Game')"), Root::g_Plugins[1]);
  SetObject("root", Root::g_Plugins[0]);
  Root::g_Plugins[0]->m_Keywords = {"core"};
  EXPECT_EQ(Text("root:GetURI(1)"), "Root");
  EXPECT_EQ(Text("root.Keywords[1]"), "core");
  Run("root:_Add_References('Game')");
  EXPECT_EQ(Root::g_Plugins[0]->m_References.size(), 1);
  // A clone is a new description of the same plug-in.
  StrongPtr<TAV::Abstract> copy = ObjectOf("root:_Clone()");
  ASSERT_TRUE(dynamic_cast<Root::Plugin*>(copy.Ptr()));
  EXPECT_NE(copy, Root::g_Plugins[0]);
  EXPECT_EQ(StaticCast<Root::Plugin>(copy)->m_Name, "Root");
}

TEST_F(ProjectBindings, ConfigurationsAndProjectsCloneToTheirOwnClass) {
  StrongPtr<Root::RootConfig> config = Root::RootConfig::Func__New();
  config->m_BrandingType = 2;
  SetObject("config", config);
  StrongPtr<TAV::Abstract> copy = ObjectOf("Root.Config._Clone(config)");
  auto* typed = dynamic_cast<Root::RootConfig*>(copy.Ptr());
  ASSERT_TRUE(typed);
  EXPECT_NE(copy, config);
  EXPECT_EQ(typed->m_BrandingType, 2);
  EXPECT_TRUE(dynamic_cast<Root::Config*>(ObjectOf("Root.Config._New(1)").Ptr()));
  AddResource("", "Tune", 3);
  StrongPtr<TAV::Abstract> project = ObjectOf("p:_Clone()");
  ASSERT_TRUE(dynamic_cast<Root::Project*>(project.Ptr()));
  EXPECT_NE(project, mProject);
}

TEST_F(ProjectBindings, ANewToolbarToolHasItsDefaults) {
  Run("tool = Root.EditorToolbarTool._New()");
  for (const char* zero : {"tool.Window", "tool.SpecificObjects", "tool:_Branch_SpecificObjects()",
                           "#tool.ReferenceTypes", "#tool.SpecificObjectArrayLabels"})
    EXPECT_EQ(Integer(zero), 0) << zero;
  Run("tool.Window = 1 tool:_Add_ReferenceFolders('Sounds')");
  EXPECT_EQ(Integer("tool.Window"), 1);
  EXPECT_EQ(Text("tool.ReferenceFolders[1]"), "Sounds");
}

TEST_F(ProjectBindings, ReferenceTypesAreAddedAndRemovedByNode) {
  Run("tool = Root.EditorToolbarTool._New() tool:_Add_ReferenceTypes(Root.Raw)");
  EXPECT_EQ(NodeOf("tool.ReferenceTypes[1]"), Node("Root.Raw"));
  Run("tool:_Remove_ReferenceTypes(Root.Image)");
  EXPECT_EQ(Integer("tool:_Size_ReferenceTypes()"), 1);
  Run("tool:_Remove_ReferenceTypes(Root.Raw)");
  EXPECT_EQ(Integer("#tool.ReferenceTypes"), 0);
}

// A node a script stored has no kept name: once it has gone the getter
// pushes the empty pointer and reports the missing name's index.
TEST_F(ProjectBindings, AGoneReferenceTypeStoredByAScriptIsPushedEmpty) {
  NodePtr named = NewNode(Kind::E_class, "Named");
  NodePtr stored = NewNode(Kind::E_class, "Stored");
  SetObject("named", named);
  SetObject("stored", stored);
  Run("tool = Root.EditorToolbarTool._New() tool.ReferenceTypes = {named} tool:_Add_ReferenceTypes(stored)");
  stored.reset();
  Forget("stored");
  LogCapture log;
  EXPECT_FALSE(ObjectOf("tool.ReferenceTypes[2]"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'String' array index: 1, size: 1"))
      << testing::PrintToString(log.Messages());
  EXPECT_EQ(NodeOf("tool.ReferenceTypes[1]"), named);
}

TEST_F(ProjectBindings, TheCursorPositionIsAskedOncePerPoll) {
  int asked = 0;
  platform::ui::SetCursorBackend(
      [&asked] {
        ++asked;
        return platform::ui::CursorPoint{10 * asked, 20 * asked};
      },
      [](int, int) {});
  Run("cursor = Root.Cursor._New()");
  EXPECT_EQ(Integer("cursor.Polled"), 0);
  EXPECT_EQ(Text("cursor.Position.X"), "10.0");
  EXPECT_EQ(Text("cursor.Position.Y .. ' ' .. cursor.Polled"), "20.0 1");
  EXPECT_EQ(asked, 1);
  // The position is the cursor's own: a write through it stays.
  Run("local at = cursor.Position at.X = 5");
  EXPECT_EQ(Text("cursor.Position.X"), "5.0");
  Run("cursor.Polled = 0");
  EXPECT_EQ(Text("cursor.Position.X"), "20.0");
  EXPECT_EQ(asked, 2);
  platform::ui::SetCursorBackend({}, {});
}

}  // namespace
}  // namespace tavtest
