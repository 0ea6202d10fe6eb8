// Root.Structure's named targets at run time: a property of the running
// script's this object is set at once, or moved there by a property tween.
#include <functional>

#include "base/Log.h"
#include "bind/LuaWrappers.h"
#include "engine/lua/MirrorFixture.h"
#include "engine/lua/ScriptContext.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/structure/Structure.h"
#include "plugins/root/value/Time.h"

namespace tavtest {
namespace {

class StructureTargets : public Mirror {
 protected:
  void SetUp() override {
    Mirror::SetUp();
    // The target's value now is read with Return.
    NodePtr ret = AddNode(mRoot, Kind::E_function, "Return", "", Flag::E_intrinsic);
    AddNode(ret, Kind::E_arg, "Value", "Root.Variant");
    Root::FillHandles();
    mRunning =
        std::make_unique<TAV::ScriptContext>(TAV::gEngine, mRobotClass, nullptr, nullptr, mRobot, nullptr, nullptr);
    TAV::gEngine->mContext = mRunning.get();
  }
  void TearDown() override {
    TAV::gEngine->mContext = nullptr;
    mRunning.reset();
    Mirror::TearDown();
  }
  std::unique_ptr<TAV::ScriptContext> mRunning;
};

TEST_F(StructureTargets, SetByNameAssignsTheTarget) {
  LogCapture log;
  Root::Structure::Func_SetByName("this.Power", Root::Variant(7));
  EXPECT_EQ(mRobot->m_Power, 7);
  EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
}

// Scripts call the functions with Lua values: the value to set and the
// evaluated value cross as variants.
TEST_F(StructureTargets, ScriptsCallThemWithLuaValues) {
  NodePtr structure = AddNode(mRoot, Kind::E_class, "Structure");
  NodePtr set = AddFunction(structure, "SetByName", "", &TAV::LuaWrapper<&Root::Structure::Func_SetByName>);
  AddNode(set, Kind::E_arg, "Target", "String");
  AddNode(set, Kind::E_arg, "Value", "Root.Variant");
  NodePtr evaluate =
      AddFunction(structure, "Evaluate", "Root.Variant", &TAV::LuaWrapper<&Root::Structure::Func_Evaluate>);
  AddNode(evaluate, Kind::E_arg, "Language", "int");
  AddNode(evaluate, Kind::E_arg, "Expression", "String");
  set->m_Flags = evaluate->m_Flags = Flag::E_static;
  mScripter->RegisterType(mAPI->GetRootNode());
  LogCapture log;
  mRunning->mScript = LuaScript(
      "Root.Structure.SetByName(\"this.Power\", 9)\nreturn Root.Structure.Evaluate(2, \"Return(this.Power)\") + 1");
  TAV::gEngine->RunScript(mRunning->mScript, mRunning.get());
  EXPECT_EQ(mRobot->m_Power, 9);
  EXPECT_EQ(mRunning->mReturn.Get_String(), "10");
  EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
}

// GetByName compiles to a load of the name's transcription at run time; a
// name that is no identifier path is refused before anything is loaded.
TEST_F(StructureTargets, GetByNameReadsTheNamedValueAtRunTime) {
  NodePtr structure = AddNode(mRoot, Kind::E_class, "Structure");
  NodePtr transcribe =
      AddFunction(structure, "Transcribe", "String", &TAV::LuaWrapper<&Root::Structure::Func_Transcribe>);
  transcribe->m_Flags = Flag::E_static;
  AddNode(transcribe, Kind::E_arg, "Language", "int");
  AddNode(transcribe, Kind::E_arg, "Expression", "String");
  NodePtr byName =
      AddNode(structure, Kind::E_function, "GetByName", "Root.Variant", Flag::E_intrinsic | Flag::E_static);
  AddNode(byName, Kind::E_arg, "Name", "String");
  NodePtr languages = AddNode(mRoot, Kind::E_enum, "ScriptLanguage");
  for (const char* name : {"None", "Flow", "Expression", "Lua"}) AddNode(languages, Kind::E_const, name);
  Root::FillHandles();
  mScripter->RegisterType(mAPI->GetRootNode());
  mRobot->m_Power = 6;
  for (const auto& [name, returned] : {std::pair{"this.Power", "6"}, std::pair{"this.Power) or (1", ""}}) {
    mRunning->mLine = 0;
    mRunning->mReturn = Root::Variant();
    mRunning->mScript = Root::Script::Func__New();
    mRunning->mScript->Setup(Root::Enum_ScriptLanguage::E_Expression, nullptr,
                             String("Return(Root.Structure.GetByName(\"") + name + "\"))");
    LogCapture log;
    TAV::gEngine->RunScript(mRunning->mScript, mRunning.get());
    EXPECT_EQ(mRunning->mReturn.Get_String(), returned) << name;
    EXPECT_EQ(log.Contains("Invalid name path."), String(returned).empty()) << name;
  }
}

// A read-only static property has a getter and no setter: a script that
// assigns it, directly, inside pcall, by name or through a tween, gets the
// message and the property stays as it was.
TEST_F(StructureTargets, AssigningAReadOnlyStaticPropertyChangesNothing) {
  NodePtr info = AddNode(mRoot, Kind::E_class, "SystemInfo");
  AddNode(info, Kind::E_property, "LaunchMode", "int", Flag::E_static | Flag::E_readonly)->m_ScripterFunction =
      &TAV::LuaWrapper<&Root::SystemInfo::Get_LaunchMode>;
  mScripter->RegisterType(mAPI->GetRootNode());
  const Root::Enum_SystemLaunchMode mode = Root::SystemInfo::Get_LaunchMode();
  const String fault =
      "Failed assertion: node->Get_GeneratedFlags()&(Root::Enum_APINodeGeneratedFlags::E_instance|Root::Enum_"
      "APINodeGeneratedFlags::E_user|Root::Enum_APINodeGeneratedFlags::E_resource)";
  const std::pair<const char*, std::function<void()>> assignments[] = {
      {"Lua", [this] { EXPECT_EQ(TryLua("Root.SystemInfo.LaunchMode = 1"), ""); }},
      {"pcall", [this] { EXPECT_EQ(TryLua("assert(pcall(function() Root.SystemInfo.LaunchMode = 1 end))"), ""); }},
      {"SetByName", [] { Root::Structure::Func_SetByName("Root.SystemInfo.LaunchMode", Root::Variant(1)); }},
      {"Interpolate",
       [] {
         Root::Structure::Func_Interpolate("Root.SystemInfo.LaunchMode", Root::Variant(1), Root::Time(0.0));
         ASSERT_EQ(TAV::gEngine->mTweens.size(), 1u);
         EXPECT_TRUE(TAV::gEngine->mTweens.front().Step(1.0, *TAV::gEngine));
         TAV::gEngine->mTweens.clear();
       }},
  };
  for (const auto& [name, assign] : assignments) {
    LogCapture log;
    assign();
    EXPECT_EQ(Root::SystemInfo::Get_LaunchMode(), mode) << name;
    EXPECT_EQ(log.Messages(), std::vector<std::string>{fault}) << name;
    EXPECT_TRUE(log.Has(TAV::Level::Error, fault)) << name;
  }
}

TEST_F(StructureTargets, InterpolationsRunInCreationOrderAndEndAtTheirTarget) {
  LogCapture log;
  mRobot->m_Power = 10;
  Root::Structure::Func_Interpolate("this.Power", Root::Variant(20), Root::Time(1.0));
  Root::Structure::Func_Interpolate("this.Power", Root::Variant(30), Root::Time(0.0));
  ASSERT_EQ(TAV::gEngine->mTweens.size(), 2u);
  EXPECT_EQ(TAV::gEngine->mTweens.front().Start.Get_String(), "10");
  // Half of the first: 15; then the second, which has no time, sets 30 and ends.
  EXPECT_FALSE(TAV::gEngine->mTweens.front().Step(0.5, *TAV::gEngine));
  EXPECT_EQ(mRobot->m_Power, 15);
  EXPECT_TRUE(TAV::gEngine->mTweens.back().Step(0.5, *TAV::gEngine));
  EXPECT_EQ(mRobot->m_Power, 30);
  EXPECT_TRUE(TAV::gEngine->mTweens.front().Step(0.5, *TAV::gEngine));
  EXPECT_EQ(mRobot->m_Power, 20);
  EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
}

}  // namespace
}  // namespace tavtest
