// A project's own network functions: numbered after the plug-in's on each
// update of the App node of a project that lists the Networking plug-in,
// sent by their "_Send_" nodes from Lua with the arguments written by their
// types, and run on the other end of a link as the function's script.
#include <gtest/gtest.h>

#include "RpcLinks.h"
#include "base/Log.h"
#include "engine/lua/NativeCallGuard.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/script/Script.h"

namespace tavtest {
namespace {

using Networking::ConnectionRPC;
using Root::APINode;
using NodePtr = TAV::StrongPtr<APINode>;
using Kind = Root::Enum_APINodeType;
using NetworkFlags = Root::Enum_APINodeNetworkFlags;

NodePtr NetworkFunction(const NodePtr& parent, const char* name, uint32_t flags, const char* code) {
  NodePtr function = AddNode(parent, Kind::E_function, name);
  function->m_NetworkFlags = static_cast<NetworkFlags>(flags);
  function->m_Script = Root::Script::Func__New();
  function->m_Script->m_Language = Root::Enum_ScriptLanguage::E_Lua;
  function->m_Script->m_Code = code;
  return function;
}

constexpr uint32_t kServer = 1, kClient = 2, kOrdered = 4, kGuaranteed = 8;

// A project whose App node has a plain function, "Shout" (a text, either
// side may send it) and, in a class, "Tally" (a number and a list of
// numbers, sent by clients); with or without the Networking plug-in listed.
struct NetProject {
  explicit NetProject(bool listsNetworking, const char* textType = "String") {
    plugin->m_Name = "Networking";
    project = Root::Project::Func__New();
    if (listsNetworking) {
      Root::ProjectPlugin entry;
      entry.m_Plugin = plugin;
      project->m_Plugins.push_back(entry);
    }
    project->Func_Load();
    AddNode(project->m_API, Kind::E_function, "Start");
    NodePtr shout = NetworkFunction(project->m_API, "Shout", kServer | kClient | kOrdered | kGuaranteed,
                                    "Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, "
                                    "'Heard: ' .. Text))");
    AddNode(shout, Kind::E_arg, "Text", textType);
    NodePtr scores = AddNode(project->m_API, Kind::E_class, "Scores", "Root.Abstract");
    NodePtr tally = NetworkFunction(scores, "Tally", kClient,
                                    "Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, "
                                    "'Tally: ' .. Count .. ' of ' .. #Parts))");
    tally->m_Flags = Root::Enum_APINodeFlags::E_static;
    AddNode(tally, Kind::E_arg, "Count", "int");
    AddNode(tally, Kind::E_arg, "Parts", "int", Root::Enum_APINodeFlags::E_array);
    project->Func_CreateAppNode("App", true);
    project->Func_UpdateAppNode();
  }
  ~NetProject() {
    if (TAV::gAPI && project->m_AppNode) TAV::gAPI->GetRootNode()->Func__Remove_Children(project->m_AppNode);
  }
  NodePtr App(const String& dotted) const { return TAV::gAPI->Find("App." + dotted); }

  TAV::StrongPtr<Root::Plugin> plugin = Root::Plugin::Func__New();
  TAV::StrongPtr<Root::Project> project;
};

using ProjectFunctionNumbers = NetworkingHost;

// After the plug-in's four, in depth-first order; the same numbers again
// for the new nodes of a rebuilt App node, whose slots they take.
TEST_F(ProjectFunctionNumbers, AppFunctionsFollowThePluginsOwnAndKeepTheirNumbersWhenRebuilt) {
  NetProject net(true);
  EXPECT_EQ(Networking::g_function_Networking_ConnectionRPC_NetResourceChunk->m_NetworkFunctionID, 4);
  const NodePtr shout = net.App("Shout"), tally = net.App("Scores.Tally");
  ASSERT_TRUE(shout && tally);
  EXPECT_EQ(shout->m_NetworkFunctionID, 5);
  EXPECT_EQ(tally->m_NetworkFunctionID, 6);
  EXPECT_EQ(net.App("Start")->m_NetworkFunctionID, 0);
  EXPECT_EQ(net.App("_Send_Shout")->m_NetworkFunctionID, 0);
  // The sender's slot holds the generic sender; the function itself keeps
  // its script (a script that calls it runs it here).
  EXPECT_TRUE(net.App("_Send_Shout")->m_ScripterFunction);
  EXPECT_FALSE(shout->m_ScripterFunction);

  LogCapture log;
  net.project->Func_UpdateAppNode();
  const NodePtr shoutAgain = net.App("Shout"), tallyAgain = net.App("Scores.Tally");
  ASSERT_NE(shoutAgain, shout);
  EXPECT_EQ(shoutAgain->m_NetworkFunctionID, 5);
  EXPECT_EQ(tallyAgain->m_NetworkFunctionID, 6);
  EXPECT_EQ(ConnectionRPC::sNetworkFunctions[5].lock(), shoutAgain);
  EXPECT_EQ(ConnectionRPC::sNetworkFunctions[6].lock(), tallyAgain);
  EXPECT_FALSE(log.Contains("conflict")) << testing::PrintToString(log.Messages());
}

// A project that does not list the plug-in has no network functions of its own.
TEST_F(ProjectFunctionNumbers, AProjectWithoutThePluginNumbersNothing) {
  NetProject net(false);
  EXPECT_EQ(net.App("Shout")->m_NetworkFunctionID, 0);
  EXPECT_FALSE(net.App("_Send_Shout")->m_ScripterFunction);
  EXPECT_EQ(ConnectionRPC::sNetworkFunctions.size(), 5);
}

// An ID written into the stored project that another function holds is
// said at Error; that function is no network function here.
TEST_F(ProjectFunctionNumbers, AStoredIdThatIsTakenIsRefused) {
  NetProject net(true);
  net.project->m_API->Func__GetAt_Children(1)->m_NetworkFunctionID = 1;
  LogCapture log;
  net.project->Func_UpdateAppNode();
  EXPECT_TRUE(log.Has(TAV::Level::Error,
                      "Network function ID conflict: 1 with: 'App.Shout' and 'Networking.ConnectionRPC.NetNoOp'"))
      << testing::PrintToString(log.Messages());
  EXPECT_EQ(ConnectionRPC::sNetworkFunctions[1].lock(), Networking::g_function_Networking_ConnectionRPC_NetNoOp);
  EXPECT_EQ(net.App("Scores.Tally")->m_NetworkFunctionID, 5);
}

class ProjectFunctionCalls : public RpcLinks {
 protected:
  void TearDown() override {
    mNet.reset();
    RpcLinks::TearDown();
  }
  std::unique_ptr<NetProject> mNet;
};

// Sent from Lua on the client, run as the function's script on the host's
// link, the arguments read back by their types; nothing runs on the
// sending side.
TEST_F(ProjectFunctionCalls, AScriptSendsAndThePeersScriptRuns) {
  mNet = std::make_unique<NetProject>(true);
  const Link host = Host(), client = Client(host);
  ASSERT_TRUE(Handshake(host, {client}));
  SetGlobal("link", client, ConnectionRPC::sType.lock());
  LogCapture log;
  EXPECT_EQ(Try("assert(App._Send_Shout(link, 'hello there') == 1)"), "");
  EXPECT_EQ(Try("assert(App.Scores._Send_Tally(link, 3, {4, 5}) == 1)"), "");
  EXPECT_FALSE(log.Contains("Heard"));
  ASSERT_TRUE(Frames([&] { return log.Contains("Tally: "); })) << testing::PrintToString(log.Messages());
  EXPECT_TRUE(log.Has(TAV::Level::Info, "Heard: hello there")) << testing::PrintToString(log.Messages());
  EXPECT_TRUE(log.Has(TAV::Level::Info, "Tally: 3 of 2")) << testing::PrintToString(log.Messages());

  // A client-only function from the host: refused at the sender.
  const Link server = Accepted(host, client);
  SetGlobal("server", server, ConnectionRPC::sType.lock());
  EXPECT_EQ(Try("assert(App.Scores._Send_Tally(server, 1, {}) == 0)"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Network function is not intended to be sent by the server: App.Scores.Tally"));
}

// A script function's arguments are read by their types: a record too
// short for them drops the call as invalid, and the script never runs on
// what it lacks.
TEST_F(ProjectFunctionCalls, AShortArgumentRecordRunsNoScript) {
  mNet = std::make_unique<NetProject>(true);
  const int id = mNet->App("Scores.Tally")->m_NetworkFunctionID;
  Root::StreamMemory whole;
  whole.Func_WriteInt(3);
  whole.Func_WriteArrayInt(TAV::Array<int>{4, 5});
  const std::string record = whole.Get_Data();
  LogCapture log;
  for (size_t cut : {record.size() - 1, size_t{2}}) Deliver(Loose(true), 5, CallBody(id, std::nullopt, record.substr(0, cut)));
  EXPECT_FALSE(log.Contains("Tally: "));
  size_t invalid = 0;
  for (const std::string& message : log.Messages()) invalid += message == "Received invalid network function.";
  EXPECT_EQ(invalid, 2u) << testing::PrintToString(log.Messages());
  Deliver(Loose(true), 5, CallBody(id, std::nullopt, record));
  EXPECT_TRUE(log.Has(TAV::Level::Info, "Tally: 3 of 2")) << testing::PrintToString(log.Messages());
}

// Every string type travels as a string: a localized text arrives as its
// text.
TEST_F(ProjectFunctionCalls, ALocalizedStringTravelsAsText) {
  mNet = std::make_unique<NetProject>(true, "LocalizedString");
  const Link host = Host(), client = Client(host);
  ASSERT_TRUE(Handshake(host, {client}));
  SetGlobal("link", client, ConnectionRPC::sType.lock());
  LogCapture log;
  EXPECT_EQ(Try("assert(App._Send_Shout(link, 'hello there') == 1)"), "");
  ASSERT_TRUE(Frames([&] { return log.Contains("Heard: "); })) << testing::PrintToString(log.Messages());
  EXPECT_TRUE(log.Has(TAV::Level::Info, "Heard: hello there"));
}

TEST_F(ProjectFunctionCalls, TheSendersCountsTypesAndMissingLink) {
  mNet = std::make_unique<NetProject>(true);
  SetGlobal("link", NewLink(), ConnectionRPC::sType.lock());
  EXPECT_EQ(Try("App._Send_Shout(link)"),
            "Function 'App::_Send_Shout' expected 2 argument(s), but 1 was provided.");
  EXPECT_EQ(Try("App.Scores._Send_Tally(link, 1, 2, 3)"),
            "Function 'Scores::_Send_Tally' expected 3 argument(s), but 4 was provided.");
  EXPECT_EQ(Try("App.Scores._Send_Tally(link, 1, 2)"), "Array expected but non-array was provided.");
  LogCapture log;
  EXPECT_EQ(Try("assert(App._Send_Shout(null, 'x') == 0)"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "No connection to send 'Func__Send_Shout'."));
  // A link that is not connected refuses the call.
  EXPECT_EQ(Try("assert(App._Send_Shout(link, 'x') == 0)"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Network function requiring connection could not be sent: App.Shout"));
  // While native calls are held, the arguments are read and nothing is sent.
  TAV::gSuppressNativeCalls = true;
  EXPECT_EQ(Try("assert(App._Send_Shout(link, 'x') == nil)"), "");
  TAV::gSuppressNativeCalls = false;
}

}  // namespace
}  // namespace tavtest
