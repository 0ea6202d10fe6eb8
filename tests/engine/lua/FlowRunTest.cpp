// A Flow script read from its stored form compiles to Lua and runs on the
// host through the line stepper and the API's mirror in Lua: a loop calls a
// native API function three times, a condition picks a branch, a node
// reached twice is jumped to.
#include <gtest/gtest.h>

#include "base/Variant.h"
#include "base/serial/SerialXML.h"
#include "bind/LuaWrappers.h"
#include "engine/lua/NativeCallGuard.h"
#include "kit/LogCapture.h"
#include "kit/LuaHost.h"
#include "model/script/ScriptNode.h"

namespace tavtest {
namespace {

constexpr Flag kOperation = Flag::E_intrinsic | Flag::E_static;

// The native bodies of Game.Step, Game.Stop and Game.Ready.
int gSteps = 0;
int gStops = 0;
bool gReady = false;
void Step() { ++gSteps; }
void Stop() { ++gStops; }
bool Ready() { return gReady; }

// Start -> repeat 3 times { Game.Step } -> if Game.Ready then Game.Step
// else Game.Stop -> (both) Game.Stop is reached twice.
const char kStoredScript[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root Language="Flow">
    <RootNode>
        <Nodes>
            <Entries Node="Root.Start"/>
            <Connections Node="1"/>
        </Nodes>
        <Nodes>
            <Nodes>
                <Entries Node="Game.Step"/>
            </Nodes>
            <Entries Node="Root.LoopRepeat" Arguments0="3"/>
            <Connections Node="2"/>
        </Nodes>
        <Nodes>
            <Entries Node="Game.Ready"/>
            <Connections Node="3"/>
            <Connections Node="4"/>
        </Nodes>
        <Nodes>
            <Entries Node="Game.Step"/>
            <Connections Node="4"/>
        </Nodes>
        <Nodes>
            <Entries Node="Game.Stop"/>
        </Nodes>
    </RootNode>
</Root>
)";

class FlowRun : public LuaHost {
 protected:
  void SetUp() override {
    LuaHost::SetUp();
    AddScriptClasses(*mAPI, mRoot);
    AddNode(mRoot, Kind::E_function, "Start");
    AddNode(AddNode(mRoot, Kind::E_function, "LoopRepeat"), Kind::E_arg, "Count", "int");
    NodePtr math = AddNode(mRoot, Kind::E_class, "Math");
    NodePtr add = AddNode(math, Kind::E_function, "Add", "double", kOperation);
    AddNode(add, Kind::E_arg, "A", "double");
    AddNode(add, Kind::E_arg, "B", "double");
    NodePtr structure = AddNode(mRoot, Kind::E_class, "Structure");
    NodePtr less = AddNode(structure, Kind::E_function, "LessThan", "bool", kOperation);
    AddNode(less, Kind::E_arg, "A", "Root.Variant");
    AddNode(less, Kind::E_arg, "B", "Root.Variant");
    AddNode(mGame, Kind::E_function, "Step", "", Flag::E_static)->m_ScripterFunction = &TAV::LuaWrapper<&Step>;
    AddNode(mGame, Kind::E_function, "Stop", "", Flag::E_static)->m_ScripterFunction = &TAV::LuaWrapper<&Stop>;
    AddNode(mGame, Kind::E_function, "Ready", "bool", Flag::E_static)->m_ScripterFunction = &TAV::LuaWrapper<&Ready>;
    AddNode(AddNode(mRoot, Kind::E_function, "Return", "", Flag::E_intrinsic), Kind::E_arg, "Value", "Root.Variant");
    Root::FillHandles();
    mScripter->RegisterType(mAPI->GetRootNode());
    TAV::gSuppressNativeCalls = false;
  }
};

TEST_F(FlowRun, AStoredFlowScriptCompilesAndRuns) {
  TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
  TAV::SerialXMLRead reader;
  reader.Parse(kStoredScript);
  script->Serialize(&reader);
  ASSERT_TRUE(script->Func_Valid());

  for (bool ready : {true, false}) {
    gSteps = gStops = 0;
    gReady = ready;
    LogCapture log;
    TAV::ScriptContext context(TAV::gEngine, nullptr, nullptr, script, nullptr);
    TAV::gEngine->RunScript(script, &context);
    EXPECT_EQ(script->m_CompiledCode,
              "var1 = 0\nwhile ((((var1) < (3)) and 1 or 0)) ~= 0 do\n\tGame.Step();\n\tvar1 = ((var1) + (1))\nend\n"
              "if (Game.Ready()) ~= 0 then\n\tGame.Step();\n::g2::\n\tGame.Stop();\nelse\ngoto g2\nend\n");
    EXPECT_FALSE(context.mFailed) << context.mFailedLine;
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
    EXPECT_EQ(gSteps, ready ? 4 : 3);
    EXPECT_EQ(gStops, 1);
  }
}

// A return node ends the run with its value: the node after it does not run.
TEST_F(FlowRun, AReturnNodeEndsTheRun) {
  TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->Func_Clear();
  TAV::Array<TAV::StrongPtr<Root::ScriptNode>> nodes;
  for (const auto& [name, argument] :
       {std::pair{"Game.Step", ""}, std::pair{"Root.Return", "7"}, std::pair{"Game.Step", ""}}) {
    TAV::StrongPtr<Root::ScriptNode> node = Root::ScriptNode::Func__New();
    Root::ScriptNodeEntry entry;
    entry.m_Node = name;
    if (*argument) entry.m_Arguments.push_back(argument);
    node->Func__Add_Entries(entry);
    script->m_RootNode->Func__Add_Nodes(node);
    nodes.push_back(node);
  }
  script->m_RootNode->m_Nodes[0]->m_Connections[0].m_Node = nodes[0];
  for (int i = 0; i < 2; ++i) nodes[i]->Func__Add_Connections(Root::ScriptConnection(nodes[i], nodes[i + 1]));
  gSteps = 0;
  TAV::ScriptContext context(TAV::gEngine, nullptr, nullptr, script, nullptr);
  TAV::gEngine->RunScript(script, &context);
  EXPECT_EQ(script->m_CompiledCode, "Game.Step();\nreturn(7);\nGame.Step();\n");
  EXPECT_EQ(gSteps, 1);
  EXPECT_EQ(context.mReturn.Get_String(), "7");
}

// A script can place a node inside itself (here the loop's body holds the
// script's own root): listing the nodes once recursed without end. The
// listing ends, said at Error, and the compilation fails with its message
// instead of writing code.
TEST_F(FlowRun, ANodeInsideItselfFailsTheCompilation) {
  TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
  TAV::SerialXMLRead reader;
  reader.Parse(kStoredScript);
  script->Serialize(&reader);
  const TAV::StrongPtr<Root::ScriptNode> root = script->m_RootNode;
  const TAV::StrongPtr<Root::ScriptNode> loop = root->m_Nodes[1];
  loop->m_Nodes.push_back(root);
  {
    LogCapture log;
    EXPECT_EQ(root->Func_GetAllNodes(true).size(), 6);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Script node contains itself."});
  }
  {
    LogCapture log;
    gSteps = gStops = 0;
    TAV::ScriptContext context(TAV::gEngine, nullptr, nullptr, script, nullptr);
    TAV::gEngine->RunScript(script, &context);
    EXPECT_EQ(script->m_CompiledCode, "");
    EXPECT_TRUE(log.Contains("Script nodes contain themselves.")) << testing::PrintToString(log.Messages());
    EXPECT_EQ(gSteps + gStops, 0);
  }
  loop->m_Nodes.pop_back();  // the strong cycle, broken
}

}  // namespace
}  // namespace tavtest
