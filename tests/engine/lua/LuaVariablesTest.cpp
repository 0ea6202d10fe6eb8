// Script variables from Lua: the run's locals, its object's variables, the
// scopes of the application and of a plug-in project, user properties of
// namespaces.
#include "base/Log.h"
#include "engine/lua/MirrorFixture.h"
#include "engine/lua/ScriptContext.h"
#include "model/project/Project.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace {

using Root::Variant;
using Variables = Mirror;

TEST_F(Variables, LocalsAndTheObjectsVariablesComeBeforeTheScope) {
  TAV::StrongPtr<TAV::Abstract> object = mThing->Func_New();
  // The name hp exists both on the object and in the App scope, while shared exists only in the
  // scope, so the result shows where each lookup stopped.
  object->GetMeta().mValues["hp"] = Variant(3);
  TAV::gEngine->mScopes["App"].mValues["hp"] = Variant(100);
  TAV::gEngine->mScopes["App"].mValues["shared"] = Variant(String("app"));
  TAV::ScriptContext context(TAV::gEngine);
  context.mThis = object;
  context.mLocals.mValues["empty"] = Variant();  // bound as nil: reached through the globals' hooks
  LogCapture log;
  Execute(context, {"hp = hp + 1", "empty = 5", "return tostring(empty) .. hp .. shared"});
  EXPECT_FALSE(context.mFailed) << context.mFailedLine;
  // The object's hp goes from 3 to 4 and empty becomes 5, so the parts join as 5, 4 and app. The
  // scope's 100 takes no part.
  EXPECT_EQ(context.mReturn.Get_String(), "54app");
  EXPECT_EQ(object->GetMeta().mValues.at("hp").Get_Int(), 4);
  EXPECT_EQ(TAV::gEngine->mScopes["App"].mValues.at("hp").Get_Int(), 100);
  EXPECT_EQ(context.mLocals.mValues.at("empty").Get_Long(), 5);
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(Variables, APluginProjectsCodeUsesItsOwnScope) {
  auto project = Root::Project::Func__New();
  // The name of the project's node is the key of its scope, so Plug here has to match the key used
  // below.
  project->m_AppNode = MakeNode(Kind::E_namespace, "Plug");
  TAV::gEngine->mScopes["Plug"].mValues["level"] = Variant(2);
  TAV::gEngine->mScopes["App"].mValues["level"] = Variant(1);
  TAV::ScriptContext context(TAV::gEngine);
  // Has to be set before the run. It redirects writes as well as reads: 2 * 10 is stored in Plug,
  // and the level in App stays 1.
  context.mPluginProject = project;
  Execute(context, {"level = level * 10", "return level"});
  EXPECT_EQ(context.mReturn.Get_Long(), 20);
  EXPECT_EQ(TAV::gEngine->mScopes["Plug"].mValues.at("level").Get_Int(), 20);
  EXPECT_EQ(TAV::gEngine->mScopes["App"].mValues.at("level").Get_Int(), 1);
}

TEST_F(Variables, UserPropertiesOfANamespaceAreScopeVariables) {
  AddNode(mApp, Kind::E_property, "Level", "int", Flag{}, Generated::E_user);
  AddNode(mApp, Kind::E_property, "Missing", "int", Flag{}, Generated::E_user);
  // Only Level gets a value. Missing has a node but no variable, so reading it gives an empty
  // result and the single logged message.
  TAV::gEngine->mScopes["App"].mValues["Level"] = Variant(8);
  LogCapture log;
  EXPECT_EQ(RunLines({"App.Level = App.Level + 1", "return App.Level"}).Get_Long(), 9);
  EXPECT_EQ(TAV::gEngine->mScopes["App"].mValues.at("Level").Get_Int(), 9);
  EXPECT_TRUE(RunLines({"return App.Missing"}).Get_IsEmpty());
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Variable does not exist: Missing"});
}

// The values that the App node's defaults give the scope are the ones
// scripts read and write, for the node's own properties and for those of a
// namespace inside it, whichever kind the App node has.
TEST_F(Variables, TheAppNodesUserPropertiesAreTheScopesInitialisedValues) {
  NodePtr settings = AddNode(mApp, Kind::E_namespace, "Settings", "", Flag{}, Generated::E_user);
  AddNode(mApp, Kind::E_property, "I", "int", Flag{}, Generated::E_user)->m_Default = "2";
  // The scope stores this under its path below the App node, Settings.Volume, and not under Volume
  // alone.
  AddNode(settings, Kind::E_property, "Volume", "int", Flag{}, Generated::E_user)->m_Default = "5";
  mScripter->RegisterType(mAPI->GetRootNode());
  for (Kind kind : {Kind::E_namespace, Kind::E_node}) {
    mApp->m_NodeType = kind;
    TAV::AbstractMeta& scope = TAV::gEngine->mScopes["App"];
    // Each pass starts again from the defaults; otherwise the second would continue from the 3 and
    // 10 that the first left behind.
    scope.mValues.clear();
    scope.InitializeMembers(TAV::StrongPtr<TAV::Abstract>(), mApp);
    LogCapture log;
    EXPECT_EQ(RunLines({"App.I = App.I + 1", "App.Settings.Volume = App.Settings.Volume * 2",
                        "return App.I * 100 + App.Settings.Volume"})
                  .Get_Long(),
              310);
    EXPECT_EQ(scope.mValues["I"].Get_Int(), 3);
    EXPECT_EQ(scope.mValues["Settings.Volume"].Get_Int(), 10);
    // The streamed message is evaluated only when the check fails, so the first entry is not read
    // from an empty log.
    EXPECT_EQ(log.Count(), 0u) << log.Messages()[0];
  }
}

TEST_F(Variables, AnArrayPropertyOfAnObjectIsLentWithTheObjectAsOwner) {
  AddNode(mThing, Kind::E_property, "Scores", "int", Flag::E_array, Generated::E_user);
  TAV::StrongPtr<TAV::Abstract> object = mThing->Func_New();
  object->GetMeta().mValues["Scores"] = Variant(TAV::Array<int>{1, 2});
  TAV::LuaPushStrongPtr(mLua, object, mThing);
  TAV::LuaSetField(mLua, "thing", true, true);
  // rawset goes past the globals' hooks, so the names become plain Lua globals and not script
  // variables. Clearing thing leaves scores as the only value that still leads to the object.
  ASSERT_EQ(TryLua("rawset(_G, 'scores', thing.Scores) rawset(_G, 'thing', nil) scores:Add(3)"), "");
  EXPECT_EQ(object->GetMeta().mValues.at("Scores"), Variant(TAV::Array<int>{1, 2, 3}));  // the variable itself
  // The lent array keeps the object alive after its last other holder.
  TAV::WeakPtr<TAV::Abstract> weak = object;
  object = nullptr;
  // Collects the cleared thing value together with its reference, so only the lent array can still
  // hold the object.
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_FALSE(weak.expired());
  // The array stays usable through the same value, and its Size and Lua's length operator agree on
  // 4.
  EXPECT_EQ(TryLua("scores:Add(4) assert(scores.Size == 4 and #scores == 4)"), "");
}

// A native property a script reaches without its wrappers (a member its
// plug-in binds nothing to) is reported at Error, read as nil, written as
// nothing, inside pcall too; the script goes on.
TEST_F(Variables, ANativePropertyWithoutWrapperIsReportedAndChangesNothing) {
  TAV::LuaPushStrongPtr(mLua, NewActor(), mActor);
  TAV::LuaSetField(mLua, "actor", true, true);
  // The log carries the text of the failed condition, so this must match its spelling exactly.
  const std::string fault =
      "Failed assertion: node->Get_GeneratedFlags()&(Root::Enum_APINodeGeneratedFlags::E_instance|Root::Enum_"
      "APINodeGeneratedFlags::E_user|Root::Enum_APINodeGeneratedFlags::E_resource)";
  for (const char* code : {"assert(actor.Health == nil) rawset(_G, 'went', 1)",
                           "assert(pcall(function() return actor.Health end)) rawset(_G, 'went', 1)",
                           "actor.Health = 5 rawset(_G, 'went', 1)"}) {
    SCOPED_TRACE(code);
    LogCapture log;
    // The marker is reset to 0 first. It can only be 1 afterwards if this chunk went on past the
    // faulty access, and not because an earlier case set it.
    EXPECT_EQ(TryLua((std::string("rawset(_G, 'went', 0) ") + code).c_str()), "");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{fault});
    EXPECT_TRUE(log.Has(TAV::Level::Error, fault));
    EXPECT_EQ(TryLua("assert(rawget(_G, 'went') == 1)"), "");
  }
}

// Puts a placeholder into the App scope under the name crate: the variable refers to an object
// resource and not to the object itself. Each test then reads crate in another system state or
// with the resource gone.
class Unloaded : public Mirror {
 protected:
  void SetUp() override {
    Mirror::SetUp();
    AddNode(mRoot, Kind::E_class, "UnloadedResource", "Root.Abstract");
    AddNode(mRoot, Kind::E_class, "ObjectResource", "Root.Resource");
    mAPI->RegisterType<Root::UnloadedResource>("Root.UnloadedResource");
    mAPI->RegisterType<Root::ObjectResource>("Root.ObjectResource");
    mScripter->RegisterType(mAPI->GetRootNode());
    mResource = Root::ObjectResource::Func__New();
    auto placeholder = Root::UnloadedResource::Func__New();
    placeholder->m_Resource = mResource;
    // The variant is typed with the placeholder's own class node, so the class must be registered
    // before this point.
    TAV::gEngine->mScopes["App"].mValues["crate"] = Root::Variant(placeholder, Root::UnloadedResource::sType.lock());
  }
  void TearDown() override {
    mResource = nullptr;
    // sType is static and outlives the fixture, so it is cleared to keep a node of this test from
    // reaching the next one.
    Root::UnloadedResource::sType.reset();
    Root::ObjectResource::sType.reset();
    Mirror::TearDown();
  }
  // The reference that keeps the resource alive. The placeholder does not do so by itself, which
  // the test that clears this member depends on.
  TAV::StrongPtr<Root::ObjectResource> mResource;
};

TEST_F(Unloaded, OutsideTheRunningStatesAResourceObjectIsNotLoaded) {
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
  LogCapture log;
  // The read does not fail: it gives an empty value and logs a warning.
  EXPECT_TRUE(RunLines({"return crate"}).Get_IsEmpty());
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Cannot load resource object on-demand while not running: crate"));
}

TEST_F(Unloaded, APlaceholderWithoutItsResourceIsReported) {
  mResource = nullptr;
  LogCapture log;
  EXPECT_TRUE(RunLines({"return crate"}).Get_IsEmpty());
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid unloaded resource: crate"});
}

TEST_F(Unloaded, InTheHybridStateTheVariableTakesACopyOfTheObject) {
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Hybrid);
  mResource->m_Object = mRobot;
  mRobot->m_Power = 9;
  EXPECT_EQ(RunLines({"return crate.Power"}).Get_Long(), 9);
  // The read has replaced the placeholder in the scope, so the variable now holds an object of its
  // own, separate from the resource's.
  TAV::StrongPtr<TAV::Abstract> copy = TAV::gEngine->mScopes["App"].mValues.at("crate").Get_Pointer();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.Ptr(), mRobot.Ptr());
  EXPECT_EQ(copy->GetType().lock(), mRobotClass);
}

TEST_F(Unloaded, InTheRunningStateAReadStartsTheResourceAndWaits) {
  AddNode(mRoot, Kind::E_class, "ResourceFormat", "Root.Abstract");
  AddNode(mRoot, Kind::E_class, "RFInternal", "Root.ResourceFormat");
  mAPI->ClearCaches();
  mAPI->RegisterType<Root::RFInternal>("Root.RFInternal");
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  mResource->m_Name = "crate";
  mResource->Set_Type(mRobotClass);
  // The resource gets a format here, which is why the format class was added and registered above.
  mResource->Func__Add_Formats(Root::RFInternal::Func__New());
  mResource->m_Object = mRobot;

  TAV::ScriptContext context(TAV::gEngine);
  Execute(context, {"return crate"});
  // The script stops at its first line, index 0, and does not hand the placeholder back as a
  // result.
  EXPECT_TRUE(context.mPaused);
  EXPECT_EQ(context.mLine, 0);
  // The start ran at once (nothing was loading): the variable holds the
  // running copy, registered with the resource's class node.
  const Root::Variant& variable = TAV::gEngine->mScopes["App"].mValues.at("crate");
  TAV::StrongPtr<TAV::Abstract> copy = variable.Get_Pointer();
  ASSERT_TRUE(copy && copy->mMeta);
  EXPECT_NE(copy.Ptr(), mRobot.Ptr());
  EXPECT_EQ(variable.Get_Type().lock(), mResource->Get_ClassNode());
  EXPECT_EQ(copy->mMeta->mObjectResource.Ptr(), mResource.Ptr());
  // Only this test registers the format class, so the fixture's teardown does not clear its type.
  Root::RFInternal::sType.reset();
}

}  // namespace
}  // namespace tavtest
