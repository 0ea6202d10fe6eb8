// The Root factories and native invokers on the real description: each
// constructor node's invoker against its Lua wrapper, every constructor node
// called through the node call, the call nodes given no object of their
// class, and the weak self pointer a factory's object has while it is made.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <set>
#include <string>

#include "kit/RootLuaFixture.h"
#include "base/Strings.h"
#include "bind/LuaFamilies.h"
#include "kit/LogCapture.h"
#include "model/callback/Callback.h"
#include "model/map/MapStringVariant.h"
#include "plugins/root/registration/Registration.h"
#include "plugins/root/selftest/TestClasses.h"
#include "model/stream/StreamMemory.h"
#include "plugins/root/timer/Timer.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"

namespace tavtest {
namespace {

using Root::StreamMemory;
using Root::Variant;
using TAV::StrongPtr;

class Invokers : public RootCalls {
 protected:
  void SetUp() override {
    RootCalls::SetUp();
    mObject = Root::TestSerialObject::Func__New();
    PushGlobal("obj", mObject);
    PushGlobal("fn", Node("Root.CCallback.CallVoid"));
  }
  void PushGlobal(const char* name, const StrongPtr<TAV::Abstract>& object) {
    TAV::LuaPushObject(mLua, object, object->GetType(false).lock());
    SetGlobal(name);
  }

  StrongPtr<Root::TestSerialObject> mObject;
};

// One constructor per kind of argument the record holds: the invoker reading
// the record and the wrapper reading the same arguments from Lua make equal
// values.
const struct {
  const char* node;
  void (*write)(Root::Stream& record, const StrongPtr<TAV::Abstract>& object);
  const char* script;
} kForms[] = {
    {"Root.Vector3._New2",
     [](Root::Stream& r, const StrongPtr<TAV::Abstract>&) {
       for (float f : {1.5f, -2.f, 3.f}) r.Func_WriteFloat(f);
     },
     "Root.Vector3._New2(1.5, -2, 3)"},
    {"Root.Color._New2",
     [](Root::Stream& r, const StrongPtr<TAV::Abstract>&) {
       for (int channel : {10, 20, 300, 40}) r.Func_WriteInt(channel);
     },
     "Root.Color._New2(10, 20, 300, 40)"},
    {"Root.Variant._New2", [](Root::Stream& r, const StrongPtr<TAV::Abstract>&) { r.Func_WriteString("text"); },
     "Root.Variant._New2('text')"},
    {"Root.Variant._New10", [](Root::Stream& r, const StrongPtr<TAV::Abstract>& o) { r.Func_WritePointer(o); },
     "Root.Variant._New10(obj)"},
    // Two serialised vectors; the negative width moves the position.
    {"Root.Box._New3",
     [](Root::Stream& r, const StrongPtr<TAV::Abstract>&) {
       Root::Vector3 position(1, 2, 3), size(-4, 5, 6);
       TAV::family::WriteArgument(r, position);
       TAV::family::WriteArgument(r, size);
     },
     "Root.Box._New3(Root.Vector3._New2(1, 2, 3), Root.Vector3._New2(-4, 5, 6))"},
    // A pointer, a nested stream and a pointer.
    {"Root.Callback._New2",
     [](Root::Stream& r, const StrongPtr<TAV::Abstract>& o) {
       r.Func_WritePointer(TAV::gAPI->Find("Root.CCallback.CallVoid"));
       StreamMemory parameters(String("xyz"));
       r.Func_WriteStream(parameters);
       r.Func_WritePointer(o);
     },
     "Root.Callback._New2(fn, Root.StreamMemory._New2('xyz'), obj)"},
    {"Root.Variant._New18",
     [](Root::Stream& r, const StrongPtr<TAV::Abstract>&) {
       r.Func_WriteArrayInt({1, 2, 3});
     },
     "Root.Variant._New18({1, 2, 3})"},
    {"Root.Variant._New22",
     [](Root::Stream& r, const StrongPtr<TAV::Abstract>&) {
       r.Func_WriteArrayString({"a", "b"});
     },
     "Root.Variant._New22({'a', 'b'})"},
    {"Root.Variant._New29", [](Root::Stream& r, const StrongPtr<TAV::Abstract>&) { r.Func_WriteInt(2); },
     "Root.Variant._New29({Root.MapStringVariant._New(), Root.MapStringVariant._New()})"},
};

TEST_F(Invokers, EachFormBuildsTheSameValueThroughItsInvokerAndItsWrapper) {
  for (const auto& form : kForms) {
    SCOPED_TRACE(form.node);
    NodePtr node = Node(form.node);
    ASSERT_TRUE(node && node->m_ScripterCaller);
    NodePtr type = node->m_Parent.lock();
    StreamMemory record;
    form.write(record, mObject);
    record.Set_Seek(0);
    Variant made = node->m_ScripterCaller(record, {});
    EXPECT_EQ(record.Get_Error(), "");
    void* invoked = made.Get_VoidPointer();
    ASSERT_TRUE(invoked);
    EXPECT_EQ(made.Get_Type().lock(), type);
    Eval(form.script);
    EXPECT_EQ(TopTypeName(), "Class__NewCPtr__" + TAV::ReplaceAll(type->Func_GetIdentifierPath(true), "::", "__"));
    EXPECT_TRUE(type->m_TypeEqual(invoked, TopPointer()));
    lua_pop(mLua, 1);
  }
}

TEST_F(Invokers, ABoxFromTwoRecordedVectorsIsNormalisedAsTheScriptsBox) {
  StreamMemory record;
  for (const auto& form : kForms)
    if (String(form.node) == "Root.Box._New3") form.write(record, {});
  record.Set_Seek(0);
  Variant made = Node("Root.Box._New3")->m_ScripterCaller(record, {});
  const auto* box = static_cast<const Root::Box*>(made.Get_VoidPointer());
  ASSERT_TRUE(box);
  EXPECT_EQ(*box, Root::Box(-3, 2, 3, 4, 5, 6));
}

TEST_F(Invokers, AnObjectFactoryGivesANewObjectOfItsClass) {
  StreamMemory record;
  for (const char* name : {"Root.TestClassesChild._New", "Root.Timer._New", "Root.Plugin._New"}) {
    SCOPED_TRACE(name);
    NodePtr node = Node(name);
    Variant made = node->m_ScripterCaller(record, {});
    StrongPtr<TAV::Abstract> object = made.Get_Pointer();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetType(false).lock(), node->m_Parent.lock());
    EXPECT_EQ(object->GetThisStrong(), object);
  }
}

// Whether a construction form takes an object among its arguments.
bool TakesAnObject(const Root::APINode& node) {
  for (const NodePtr& argument : node.m_Children) {
    const NodePtr type = argument ? argument->Get_Type().lock() : NodePtr();
    if (type && type->Get_IsClass()) return true;
  }
  return false;
}

// The node call uses no result: the value or object the invoker made is the
// variant's, which the call drops (the sanitizer build finds a leak). A
// form that takes an object finds none in the empty record: it is refused
// with its message and makes nothing.
TEST_F(Invokers, EveryConstructorNodeCalledWithAnEmptyRecordLeavesNothingBehind) {
  LogCapture log;
  size_t called = 0, refused = 0;
  for (const TAV::RegistrationRow& row : Root::RegistrationRows()) {
    if (!row.name || String(row.code) != "hNS" || String(row.name).find("._New") == String::npos) continue;
    SCOPED_TRACE(row.name);
    NodePtr node = Node(row.name);
    ASSERT_TRUE(node->m_ScripterCaller);
    StreamMemory record;
    node->Func_Call(record, {});
    // The invoker's own variant: a value or an object.
    LogCapture call;
    Variant made = node->m_ScripterCaller(record, {});
    if (TakesAnObject(*node)) {
      EXPECT_TRUE(made.Get_IsEmpty());
      EXPECT_TRUE(call.Contains("Native call arguments end before an object of type '"));
      ++refused;
    } else {
      EXPECT_TRUE(made.Get_VoidPointer() || made.Get_Pointer());
    }
    ++called;
  }
  EXPECT_EQ(called, 137u);
  EXPECT_GT(refused, 0u);
}

// A call node's invoker given no object of its class, as a callback a script
// made with null as its object gives it, reports the class and calls nothing.
class Recorder : public Root::CCallback {
 public:
  void CallVoid() override { calls.push_back("void"); }
  void CallVoidObject(StrongPtr<TAV::Abstract> object) override { calls.push_back(object ? "object" : "none"); }
  void CallVoidString(const String& text) override { calls.push_back(text); }
  bool CallBool() override {
    calls.push_back("bool");
    return true;
  }
  std::vector<String> calls;
};

const struct {
  const char* node;
  const char* type;
  void (*write)(Root::Stream& record, const StrongPtr<TAV::Abstract>& object);
  const char* call;
} kCalls[] = {
    {"Root.CCallback.CallVoid", "Root.CCallback", nullptr, "void"},
    {"Root.CCallback.CallVoidObject", "Root.CCallback",
     [](Root::Stream& r, const StrongPtr<TAV::Abstract>& o) { r.Func_WritePointer(o); }, "object"},
    {"Root.CCallback.CallVoidString", "Root.CCallback",
     [](Root::Stream& r, const StrongPtr<TAV::Abstract>&) { r.Func_WriteString("hi"); }, "hi"},
    {"Root.CCallback.CallBool", "Root.CCallback", nullptr, "bool"},
    {"Root.Timer.Tick", "Root.Timer", nullptr, nullptr},
};

TEST_F(Invokers, ACallNodeWithoutAnObjectOfItsClassLogsItAndTheRunGoesOn) {
  for (const auto& call : kCalls) {
    for (const StrongPtr<TAV::Abstract>& self : {StrongPtr<TAV::Abstract>(), StaticCast<TAV::Abstract>(mObject)}) {
      SCOPED_TRACE(String(call.node) + (self ? " on another class" : " on nothing"));
      StreamMemory record;
      if (call.write) call.write(record, mObject);
      LogCapture log;
      EXPECT_FALSE(Node(call.node)->Func_CallBool(record, self));
      EXPECT_TRUE(log.Has(TAV::Level::Error, String("Unexpected null pointer of type: ") + call.type));
      EXPECT_EQ(log.Count(), 1u);
    }
  }
}

TEST_F(Invokers, ACallNodeReachesTheOperationOfItsObject) {
  StrongPtr<Recorder> recorder = TAV::NewObject<Recorder>();
  std::vector<String> expected;
  for (const auto& call : kCalls) {
    if (!call.call) continue;
    StreamMemory record;
    if (call.write) call.write(record, mObject);
    const bool answer = Node(call.node)->Func_CallBool(record, recorder);
    EXPECT_EQ(answer, String(call.call) == "bool") << call.node;
    expected.push_back(call.call);
  }
  EXPECT_EQ(recorder->calls, expected);
}

// "Root.Callback._New2" with "Root.CCallback.CallVoid", an empty stream and
// null: calling it reports the missing object at Error.
TEST_F(Invokers, AScriptsCallbackOnNullReportsTheMissingObject) {
  Eval("Root.Callback._New2(fn, Root.StreamMemory._New(), null)");
  auto* callback = static_cast<Root::Callback*>(TopPointer());
  ASSERT_TRUE(callback);
  LogCapture log;
  callback->Func_CallVoid();
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: Root.CCallback"));
  lua_pop(mLua, 1);
}

// Made through a factory, an object already has its weak self pointer when
// its Constructor and PostInit run.
class SelfAware : public TAV::ApiObject<SelfAware> {
 public:
  void Constructor() { selfInConstructor = GetThis().Ptr() == this; }
  void PostInit() { selfInPostInit = GetThis().Ptr() == this; }
  bool selfInConstructor = false;
  bool selfInPostInit = false;
};

TEST(Factories, AnObjectHasItsWeakSelfPointerBeforeItsConstructorRuns) {
  StrongPtr<SelfAware> object = SelfAware::Func__New();
  EXPECT_TRUE(object->selfInConstructor);
  EXPECT_TRUE(object->selfInPostInit);
  StreamMemory record;
  Variant made = TAV::family::NativeCall<&SelfAware::Func__New>(record, {});
  auto* invoked = static_cast<SelfAware*>(made.Get_Pointer().Ptr());
  ASSERT_TRUE(invoked);
  EXPECT_TRUE(invoked->selfInConstructor);
}

}  // namespace
}  // namespace tavtest
