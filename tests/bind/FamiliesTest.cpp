// The binding families on a live Lua state: the test plug-in "Fixture",
// bound only through them and registered with the shared row loop, beside
// the Root plug-in as start-up registers it.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <new>
#include <string>
#include <vector>

#include "FamiliesFixture.h"
#include "FixturePlugin.h"
#include "base/Log.h"
#include "bind/LuaFamilies.h"
#include "engine/API.h"
#include "engine/lua/Engine.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScripterLua.h"
#include "kit/ArityCheck.h"
#include "kit/DescribedAPI.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "model/callback/Callback.h"
#include "model/registration/RootHandles.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "model/script/Script.h"
#include "model/stream/StreamMemory.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/registration/Registration.h"

namespace tavtest {
namespace {

using Fixture::Thing;

// Each case runs on a fresh thing; the code asserts what it reads, and the
// error it raises (if any) is compared.
struct Case {
  const char* code;
  const char* error;
};

TEST_F(Families, CountsPositionsAndConversions) {
  const Case cases[] = {
      // Fixed counts, for a member and a static node; a range.
      {"thing:Add()", "Function 'Fixture::Thing::Add' expected 1 argument(s), but 0 was provided."},
      {"Fixture.Thing.Sum(1, 2, 3)", "Function 'Fixture::Thing::Sum' expected 2 argument(s), but 3 was provided."},
      {"thing:Step(1, 2, 1, 4)", "Function 'Fixture::Thing::Step' expected 1 to 3 arguments, but 4 was provided."},
      {"thing:Step()", "Function 'Fixture::Thing::Step' expected 1 to 3 arguments, but 0 was provided."},
      {"assert(Fixture.Thing.Sum(2, 3) == 5)", ""},
      // Positions follow the count given; the rest take the defaults.
      {"assert(thing:Step(5) == 6) assert(thing:Step(5, 2) == 7) assert(thing:Step(5, 2, 0) == -7)", ""},
      // Wrappers without arguments ignore extra ones.
      {"assert(thing:_Get_Count(1, 2) == 0) assert(Fixture.Spot():Length(9) == 0)", ""},
      // To an Int: 2.5 is 0, "7" is 7, 2.0 is 2, true is 1.
      {"thing:Add(2.5) assert(thing.Count == 0) thing:Add('7') thing:Add(2.0) thing:Add(true) "
       "assert(thing.Count == 10)",
       ""},
      {"assert(thing:Echo(3) == '3') assert(thing:Echo(0.1) == '0.1')", ""},
      // A structure field is borrowed: a write through it reaches the object.
      {"local w = thing.Where w.X = 4 assert(thing.Where.X == 4)", ""},
      // A returned structure is the script's own copy.
      {"local m = thing:Moved(Fixture.Spot()) m.X = 100 assert(thing.Where.X == 0)", ""},
      // A structure taken by reference is the script's own value.
      {"local s = Fixture.Spot() thing:Shift(s) thing:Shift(s) assert(s.X == 2)", ""},
      // An array getter's table is a copy of the array.
      {"local p = thing.Path p[1] = Fixture.Spot() assert(#thing.Path == 0)", ""},
      {"thing:Moved(null)", "Structure of type 'Fixture.Spot' is null."},
      {"assert(thing:Meet(null) == -1)", ""},
      {"thing:Meet(3)", "Value of type 'Fixture.Thing' expected; found: void"},
      // A derived object goes where its base is expected and comes back as
      // itself.
      {"local g = Fixture.Gadget() g.Count = 5 assert(thing:Meet(g) == 5) thing.Partner = g "
       "assert(getmetatable(thing.Partner).__name == 'Class__StrongPtr__Fixture__Gadget')",
       ""},
      // Setters: through _Set_ with no value; a process-wide one. The
      // second write of each runs the setter through the kept member, which
      // leaves the _Set_ call after it to count.
      {"thing:_Set_Count()", "Setter function 'Fixture::Thing::Count' expected 1 argument, but 0 was provided."},
      {"thing.Count = 1 thing.Count = 2 assert(thing.Count == 2) thing:_Set_Count(3, 4)",
       "Setter function 'Fixture::Thing::Count' expected 1 argument, but 2 was provided."},
      {"Fixture.Thing.Total = 3 Fixture.Thing.Total = 5 assert(Fixture.Thing.Total == 5) Fixture.Thing._Set_Total(4) "
       "assert(Fixture.Thing.Total == 4) Fixture.Thing._Set_Total(4, 5)",
       "Setter function 'Fixture::Thing::Total' expected 1 argument, but 2 was provided."},
      // An array setter with one bad element leaves the array as it was.
      {"thing.Friends = {thing} thing.Friends = {thing, 3}", "Value of type 'Fixture.Thing' expected; found: void"},
      // The Root entries on the families: a range with a default, a getter.
      {"assert(Root.Structure.IsType(thing, Fixture.Thing) == 1)", ""},
      {"Root.Structure.IsType(thing)",
       "Function 'Root::Structure::IsType' expected 2 to 3 arguments, but 1 was provided."},
      {"Root.Structure.IsType(thing, Fixture.Thing, 1, 1)",
       "Function 'Root::Structure::IsType' expected 2 to 3 arguments, but 4 was provided."},
      {"assert(Root.SystemInfo.State == 1)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    mThing->m_Count = 0;
    mThing->m_Where = {};
    EXPECT_EQ(Try(c.code), c.error);
  }
  EXPECT_EQ(mThing->m_Friends.size(), 1);
}

// What a script wrote through the families is in the native object.
TEST_F(Families, WritesReachTheObject) {
  ASSERT_EQ(Try("thing.Label = 12 thing.Where.Y = 3 thing:_Add_Path(Fixture.Spot()) thing.Path[1].X = 9 "
                "thing:_Add_Friends(thing)"),
            "");
  EXPECT_EQ(mThing->m_Label, "12");
  EXPECT_EQ(mThing->m_Where.Y, 3);
  ASSERT_EQ(mThing->m_Path.size(), 1);
  EXPECT_EQ(mThing->m_Path[0].X, 9);  // the element of the getter's table is borrowed
  ASSERT_EQ(mThing->m_Friends.size(), 1);
  EXPECT_EQ(mThing->m_Friends[0].lock(), mThing);
}

// A variant holding an array is an array; one holding a single value is not.
TEST_F(Families, VariantsAsArrays) {
  auto push = [&](const char* name, Root::Variant* value) {
    TAV::LuaPushNewCPtr(mLua, value, Root::Variant::sType.lock());
    TAV::LuaSetField(mLua, name, true, true);
  };
  push("many", new Root::Variant(TAV::Array<TAV::StrongPtr<TAV::Abstract>>{mThing}, Thing::sType.lock()));
  push("one", new Root::Variant(7));
  EXPECT_EQ(Try("thing.Friends = many"), "");
  EXPECT_EQ(mThing->m_Friends.size(), 1);
  EXPECT_EQ(Try("thing.Friends = one"), "Array expected but non-array was provided.");
  EXPECT_EQ(Try("thing.Path = one"), "Array of type 'Fixture.Spot' expected but non-array was provided.");
  EXPECT_EQ(mThing->m_Friends.size(), 1);
}

// Before the first execution, wrappers with arguments convert (and raise)
// but call nothing; getters, sizes and factories answer.
TEST_F(Families, TheGuardHoldsCallsButNotConversions) {
  TAV::gSuppressNativeCalls = true;
  EXPECT_EQ(Try("assert(thing:Add(3) == nil) thing.Count = 4"), "");
  EXPECT_EQ(mThing->m_Count, 0);
  EXPECT_EQ(Try("thing:Meet(3)"), "Value of type 'Fixture.Thing' expected; found: void");
  EXPECT_EQ(Try("assert(thing.Count == 0) assert(thing:_Size_Path() == 0) assert(Fixture.Spot().X == 0)"), "");
}

// A weak userdata whose object is gone is no instance: nothing is called.
TEST_F(Families, AnExpiredWeakInstanceIsMissing) {
  TAV::StrongPtr<Thing> gone = Thing::Func__New();
  new (lua_newuserdata(mLua, sizeof(TAV::LuaWeakPointerBlock)))
      TAV::LuaWeakPointerBlock(TAV::WeakPtr<TAV::Abstract>(TAV::StrongPtr<TAV::Abstract>(gone)), Thing::sType);
  TAV::LuaMirrorClass(mLua, *Thing::sType.lock());  // as when a value of the class is first pushed
  luaL_setmetatable(mLua, "Class__WeakPtr__Fixture__Thing");
  TAV::LuaSetField(mLua, "weak", true, true);
  ASSERT_EQ(Try("assert(weak:Add(1) == 1)"), "");
  gone.reset();
  LogCapture log;
  EXPECT_EQ(Try("assert(Fixture.Thing.Add(weak, 1) == nil)"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Function expected instance: Fixture.Thing.Add"));
}

// A callback method gives scripts a callback of itself on the object; its
// native invoker makes the call, and refuses an empty or foreign This.
TEST_F(Families, CallbackMakersAndNativeInvokers) {
  EXPECT_EQ(Try("thing:Ping(1)"),
            "Function 'Fixture::Thing::_Callback_Ping' expected 1 argument(s), but 2 was provided.");
  ASSERT_EQ(luaL_dostring(mLua, "return thing:Ping()"), LUA_OK);
  auto* callback = static_cast<Root::Callback*>(TAV::LuaPullCPtr(mLua, -1, Root::Callback::sType.lock(), true));
  lua_pop(mLua, 1);
  EXPECT_EQ(mThing->mPings, 0);
  callback->Func_CallVoid();
  EXPECT_EQ(mThing->mPings, 1);

  TAV::StrongPtr<Root::APINode> ping = mAPI->Find("Fixture.Thing.Ping");
  Root::StreamMemory arguments;
  for (TAV::StrongPtr<TAV::Abstract> self : {TAV::StrongPtr<TAV::Abstract>(), TAV::StrongPtr<TAV::Abstract>(ping)}) {
    LogCapture log;
    ping->m_ScripterCaller(arguments, self);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: Fixture.Thing"));
  }
  EXPECT_EQ(mThing->mPings, 1);
}

// Native bodies over an object parameter of each kind; an empty argument
// counts -1.
struct Pebble : TAV::Abstract {};
int CountOf(const TAV::StrongPtr<Thing>& thing) { return thing ? thing->m_Count : -1; }
int CountOfWeak(TAV::WeakPtr<Thing> thing) { return CountOf(thing.lock()); }
int CountOfEach(const TAV::Array<TAV::StrongPtr<Thing>>& things) {
  int total = 0;
  for (int i = 0; i < things.size(); ++i) total += CountOf(things[i]);
  return total;
}

// An argument record filled by someone else (a script's callback, a tick,
// a peer) may hold an object of any class where the parameter wants a
// Thing, alone or in an array: the call is refused with its message and
// the body is not called, so it never reads a pebble as a Thing (the
// sanitisers would see it read past one); an empty argument is one.
TEST_F(Families, AnObjectArgumentOfAnotherClassIsRefused) {
  mThing->m_Count = 7;
  TAV::StrongPtr<TAV::Abstract> pebble = TAV::NewPtr<Pebble>();
  TAV::StrongPtr<TAV::Abstract> thing = mThing;
  using Invoker = Root::Variant (*)(Root::Stream&, TAV::StrongPtr<TAV::Abstract>);
  struct ArgumentCase {
    const char* what;
    Invoker invoke;
    bool array;
    TAV::StrongPtr<TAV::Abstract> given;
    int expected;  // 0: refused, nothing called
  };
  const ArgumentCase cases[] = {
      {"strong, a thing", &TAV::family::NativeCall<&CountOf>, false, thing, 7},
      {"strong, none", &TAV::family::NativeCall<&CountOf>, false, {}, -1},
      {"strong, a pebble", &TAV::family::NativeCall<&CountOf>, false, pebble, 0},
      {"weak, a thing", &TAV::family::NativeCall<&CountOfWeak>, false, thing, 7},
      {"weak, a pebble", &TAV::family::NativeCall<&CountOfWeak>, false, pebble, 0},
      // The array holds the thing, then the given object.
      {"array, a thing", &TAV::family::NativeCall<&CountOfEach>, true, thing, 14},
      {"array, none", &TAV::family::NativeCall<&CountOfEach>, true, {}, 6},
      {"array, a pebble", &TAV::family::NativeCall<&CountOfEach>, true, pebble, 0},
  };
  for (const ArgumentCase& c : cases) {
    Root::StreamMemory arguments;
    if (c.array) {
      arguments.Func_WriteArrayPointer({thing, c.given});
    } else {
      arguments.Func_WritePointer(c.given);
    }
    arguments.Set_Seek(0);
    LogCapture log;
    const Root::Variant result = c.invoke(arguments, {});
    if (c.expected) {
      EXPECT_EQ(result.Get_Int(), c.expected) << c.what;
      EXPECT_EQ(log.Count(), 0u) << c.what;
    } else {
      EXPECT_TRUE(result.Get_IsEmpty()) << c.what;
      EXPECT_TRUE(log.Has(TAV::Level::Error, "Native call argument of type 'Abstract' where 'Fixture.Thing' is expected."))
          << c.what;
    }
  }
}

// What the context of a scripted call holds, seen from inside it.
struct Seen {
  TAV::StrongPtr<Root::APINode> classNode;
  TAV::StrongPtr<Root::ObjectResource> resource;
  TAV::StrongPtr<TAV::Abstract> owner;
  TAV::StrongPtr<TAV::Abstract> self;
};
Seen gSeen;
int Observe(lua_State* state) {
  TAV::ScriptContext* context = TAV::ScripterLua::GetRunningContext(state);
  gSeen = {context->mClassNode, context->mObjectResource, context->mLocals.mValues["owner"].Get_Pointer(),
           context->mThis};
  return 0;
}

// A scripted method called on an instance runs with the instance's owner
// resource, that resource's class node and the instance that owns it.
TEST_F(Families, AScriptedMethodOfAnInstanceSeesItsOwners) {
  auto resource = Root::ObjectResource::Func__New();
  resource->m_Name = "Board";
  auto root = TAV::StrongPtr<Root::Instance>(Root::Instance::Func__New());
  auto piece = Fixture::Piece::Func__New();
  piece->mResource = resource;
  piece->m_OwnerInstance = root;
  TAV::StrongPtr<Root::APINode> report = mAPI->Find("Fixture.Piece.Report");
  report->m_Script = Root::Script::Func__New();
  report->m_Script->m_Language = Root::Enum_ScriptLanguage::E_Lua;
  report->m_Script->m_Code = "observe()";
  lua_pushcfunction(mLua, &Observe);
  TAV::LuaSetField(mLua, "observe", true, true);
  TAV::LuaPushStrongPtr(mLua, piece, Fixture::Piece::sType.lock());
  TAV::LuaSetField(mLua, "piece", true, true);

  TAV::ScriptContext context(TAV::gEngine);
  TAV::Array<String> lines{"piece:Report()"};
  static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->Execute(&context, &lines);
  EXPECT_EQ(gSeen.resource, resource);
  ASSERT_TRUE(gSeen.classNode);
  EXPECT_EQ(gSeen.classNode, resource->Get_ClassNode());
  EXPECT_EQ(gSeen.classNode->m_Name, "_Res_Board");
  EXPECT_EQ(gSeen.owner, TAV::StrongPtr<TAV::Abstract>(root));
  EXPECT_EQ(gSeen.self, TAV::StrongPtr<TAV::Abstract>(piece));
  gSeen = {};
}

// The arity cross-check over the fixture's entries.
TEST_F(Families, EveryFixtureEntryAgreesWithItsNode) {
  std::vector<std::string> problems = ArityProblems(Fixture::BindingEntries());
  EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
}

}  // namespace
}  // namespace tavtest
