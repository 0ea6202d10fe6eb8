// Root.Callback and Root.CCallback: construction and its reports, validity,
// calls on the owning script host, equality and native callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "base/Log.h"
#include "engine/lua/Engine.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/callback/Callback.h"
#include "model/script/Script.h"

namespace tavtest {
namespace {

using Root::Callback;

// What the calls of the test function saw: the object read from the
// parameters (when there is one) and the current script host.
struct Seen {
  // Stays null when the call carried no parameters. The pointer is strong, so an object seen by a
  // call lives until gSeen is cleared.
  TAV::StrongPtr<TAV::Abstract> object;
  TAV::Engine* engine = nullptr;
};
// Global because RecordCall is installed as a plain function pointer and has no fixture to write
// to. The fixture clears it before and after each test.
std::vector<Seen> gSeen;

// Installed as the caller of the Call node. It reads one pointer, and only from a stream that
// holds something, so tests may pass empty parameters. It returns true, which lets a CallBool that
// reached it be told from a lost one, which answers false.
Root::Variant RecordCall(Root::Stream& arguments, TAV::StrongPtr<TAV::Abstract>) {
  Seen seen;
  if (arguments.Get_Size() > 0) seen.object = static_cast<Root::StreamMemory&>(arguments).Func_ReadPointer();
  // Taken during the call, since the callback puts the previous host back afterwards.
  seen.engine = TAV::gEngine;
  gSeen.push_back(seen);
  return Root::Variant(true);
}

// Gives each test a function node, Game.Call, that has a caller and an interval of its own.
class CallbackTest : public SmallAPI {
 protected:
  void SetUp() override {
    SmallAPI::SetUp();
    gSeen.clear();
    mCall = AddNode(mGame, Kind::E_function, "Call", "bool");
    mCall->m_ScripterCaller = &RecordCall;
    // Differs from the 0.015 of an empty callback, so a copied interval can be recognised.
    mCall->m_TickCallInterval = 0.25f;
  }
  void TearDown() override {
    gSeen.clear();
    // Lets go of the node before the base fixture takes its part down.
    mCall = nullptr;
    SmallAPI::TearDown();
  }
  NodePtr mCall;
};

TEST_F(CallbackTest, ANullFunctionIsReportedAndLeavesTheCallbackEmpty) {
  LogCapture log;
  Callback callback(nullptr, Root::StreamMemory(), Root::Script::Func__New());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Dead function provided."));
  // The count shows that nothing else is reported: without a function, construction stops at this
  // one message.
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_EQ(callback, Callback());
  EXPECT_FALSE(callback.Func_Valid());
}

// Bare has no m_ScripterCaller, so each row using it is reported, with wording that depends on the
// system state. Leaving out the object adds a second message while running. The last row has a
// caller and reports nothing, even without an object.
TEST_F(CallbackTest, FunctionsThatCannotBeCalledAreReportedAndKept) {
  NodePtr bare = AddNode(mActor, Kind::E_function, "Bare");
  struct Case {
    Root::Enum_SystemState state;
    NodePtr node;
    bool withObject;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {Root::Enum_SystemState::E_Running,
       bare,
       true,
       {"Function callback provided with no way to call it: Game.Actor.Bare"}},
      {Root::Enum_SystemState::E_Editing,
       bare,
       true,
       {"Function callback provided with no Caller function while in incorrect state: Game.Actor.Bare"}},
      {Root::Enum_SystemState::E_Running,
       bare,
       false,
       {"Function callback provided with no way to call it: Game.Actor.Bare",
        "This required for callback that requires instance."}},
      {Root::Enum_SystemState::E_Editing, mCall, false, {}},
  };
  for (const Case& c : cases) {
    // Must come before the construction, which picks its message by the state.
    Root::SystemInfo::Set_State(c.state);
    // A fresh capture for each row, so that messages of an earlier row are not compared again.
    LogCapture log;
    Callback callback(c.node, Root::StreamMemory(), c.withObject ? Root::Script::Func__New() : nullptr);
    EXPECT_EQ(log.Messages(), c.messages);
    EXPECT_EQ(callback.Get_Function(), c.node);
    EXPECT_EQ(callback.m_DebugFunctionPath, c.node->Func_GetURI());
  }
}

TEST_F(CallbackTest, ACallbackTakesItsIntervalFromItsFunction) {
  Callback callback(mCall, Root::StreamMemory(), nullptr);
  EXPECT_FLOAT_EQ(callback.m_TickCallInterval, 0.25f);
  EXPECT_FLOAT_EQ(Callback().m_TickCallInterval, 0.015f);
}

// The callback does not keep its function alive. The tree and mCall both hold the node, so both
// must release it before the callback turns invalid.
TEST_F(CallbackTest, WithoutAnObjectItStaysValidWhileItsFunctionLives) {
  Callback callback(mCall, Root::StreamMemory(), nullptr);
  EXPECT_TRUE(callback.Func_Valid());
  EXPECT_TRUE(callback.Func_CallBool());
  mGame->Func__Remove_Children(mCall);
  mCall = nullptr;
  EXPECT_FALSE(callback.Func_Valid());
}

TEST_F(CallbackTest, ACallbackOfADeadObjectCallsNothingAndSaysSo) {
  TAV::StrongPtr<TAV::Abstract> object = Root::Script::Func__New();
  Callback callback(mCall, Root::StreamMemory(), object);
  // Drops the only strong pointer to the object; the callback itself holds it weakly.
  object = nullptr;
  EXPECT_FALSE(callback.Func_Valid());
  LogCapture log;
  callback.Func_CallVoid();
  EXPECT_FALSE(callback.Func_CallBool());
  EXPECT_TRUE(gSeen.empty());
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Lost callback function: Game.Call"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Lost callback function: Game.Call"));

  // Servers and relays hear of it only at Verbose.
  Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Server);
  // Clears the earlier reports, so that the Verbose entry can only come from the call below.
  log.Reset();
  callback.Func_CallVoid();
  EXPECT_TRUE(log.Has(TAV::Level::Verbose, "Lost callback function: Game.Call"));
}

// Two callbacks are made alike except for the kind of object. Once the local pointers are gone,
// the weak ones show which object its callback still holds.
TEST_F(CallbackTest, OnlyANativeCallbackObjectIsKeptAlive) {
  TAV::StrongPtr<Root::CCallback> native = Root::CCallback::Func__New();
  TAV::WeakPtr<Root::CCallback> nativeWatch = native;
  TAV::StrongPtr<TAV::Abstract> other = Root::Script::Func__New();
  TAV::WeakPtr<TAV::Abstract> otherWatch = other;
  Callback keeps(mCall, Root::StreamMemory(), native);
  Callback observes(mCall, Root::StreamMemory(), other);
  native = nullptr;
  other = nullptr;
  EXPECT_FALSE(nativeWatch.expired());
  EXPECT_TRUE(otherWatch.expired());
  EXPECT_TRUE(keeps.Func_Valid());
  // The base native operations do nothing; CallBool answers false.
  EXPECT_FALSE(Callback(nativeWatch.lock(), Callback::NativeCall::CallBool).Func_CallBool());
}

TEST_F(CallbackTest, EqualityCoversTheTickTimeButNotTheKeptURI) {
  Callback a(mCall, Root::StreamMemory(), nullptr);
  Callback b = a;
  EXPECT_EQ(a, b);
  // Only the kept URI changes here; the function is still the same node, so the two stay equal.
  b.mFunctionURI = "Game.Other";
  EXPECT_EQ(a, b);
  b.m_TickCallTime = 0.001f;
  EXPECT_NE(a, b);
}

// The replacement is lasting: the second call passes no object and still delivers the one given to
// the first, not the 7 written at construction.
TEST_F(CallbackTest, CallVoidObjectReplacesTheParameters) {
  Root::StreamMemory parameters;
  parameters.Func_WriteInt(7);
  Callback callback(mCall, parameters, nullptr);
  TAV::StrongPtr<TAV::Abstract> object = Root::Script::Func__New();
  callback.Func_CallVoidObject(object);
  callback.Func_CallVoid();
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].object, object);
  EXPECT_EQ(gSeen[1].object, object);
}

TEST_F(CallbackTest, AFunctionSetByPropertyIsFoundAgainByItsURI) {
  Callback callback;
  callback.Set_Function(mCall);
  EXPECT_EQ(callback.mFunctionURI, "Game.Call");
  // Removing the node and clearing mCall leaves the old function without an owner, so Get_Function
  // has to search by the URI. The new node has the same name and parent, hence the same URI.
  mGame->Func__Remove_Children(mCall);
  mCall = nullptr;
  NodePtr replacement = AddNode(mGame, Kind::E_function, "Call", "bool");
  EXPECT_EQ(callback.Get_Function(), replacement);
}

// A callback remembers the host that was current when it was made. One is called with no current
// host, the other after its own host was deleted, and both must run on main.
TEST_F(CallbackTest, ACallRunsOnTheHostThatMadeItOrOnTheCurrentOneWhenThatIsGone) {
  auto* main = new TAV::Engine();
  TAV::gEngine = main;
  Callback onMain(mCall, Root::StreamMemory(), nullptr);

  // A temporary host, gone before the call.
  auto* temporary = new TAV::Engine();
  TAV::gEngine = temporary;
  Callback onTemporary(mCall, Root::StreamMemory(), nullptr);
  // With no current host, the one seen by the next call can only come from the callback.
  TAV::gEngine = nullptr;
  onMain.Func_CallVoid();
  EXPECT_EQ(TAV::gEngine, nullptr);  // restored after the call
  delete temporary;
  // Gives the orphaned callback a current host to fall back on.
  TAV::gEngine = main;
  onTemporary.Func_CallVoid();
  EXPECT_EQ(onTemporary.OwnerEngine(), main);

  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].engine, main);
  EXPECT_EQ(gSeen[1].engine, main);
}

}  // namespace
}  // namespace tavtest
