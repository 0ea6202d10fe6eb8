// The Root plug-in's own functions and properties as scripts reach them (the
// branch labels through wrapper and invoker, the count and pull errors, the
// empty self-tests, Root.Cursors, Root.Plugins and Root.null), and the
// bindings of the serialisation test classes.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <utility>
#include <vector>

#include "kit/RootLuaFixture.h"
#include "kit/LogCapture.h"
#include "model/lifecycle/Lifecycle.h"
#include "model/project/Plugin.h"
#include "plugins/root/selftest/TestClasses.h"
#include "model/stream/StreamMemory.h"
#include "plugins/root/system/Cursor.h"

namespace tavtest {
namespace {

using Root::StreamMemory;
using TAV::StrongPtr;

// Runs Lua expressions and checks both what they leave on the Lua stack and what they change in
// the plug-in's globals. Eval leaves its result on top; the helpers below pop it themselves, while
// a test that calls Eval directly has to pop after reading.
class PluginFunctions : public RootCalls {
 protected:
  void TearDown() override {
    // These globals outlive a single test. They are emptied ahead of the base teardown, so what
    // they hold is let go while the rest of the fixture still stands.
    Root::g_Cursors.clear();
    Root::g_null.reset();
    RootCalls::TearDown();
  }
  // The texts of the table the expression gives.
  std::vector<String> Texts(const String& expression) {
    Eval(expression);
    std::vector<String> texts;
    // A function that returns a value cannot use the ASSERT macros, so a wrong type is reported
    // here without leaving.
    EXPECT_TRUE(lua_istable(mLua, -1)) << expression;
    const lua_Integer size = static_cast<lua_Integer>(lua_rawlen(mLua, -1));
    for (lua_Integer i = 1; i <= size; ++i) {
      // Each round pushes one element and pops it again, so that -1 is the table when the next
      // round starts. The text is copied before the pop because Lua owns the original.
      lua_rawgeti(mLua, -1, i);
      texts.push_back(lua_tostring(mLua, -1));
      lua_pop(mLua, 1);
    }
    lua_pop(mLua, 1);
    return texts;
  }
  // The object of the strong userdata the expression gives.
  StrongPtr<TAV::Abstract> Object(const String& expression) {
    Eval(expression);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that admits a strong pointer of any class.
    EXPECT_EQ(TopTypeName().rfind("Class__StrongPtr__", 0), 0u) << expression;
    // Copying the pointer before the pop keeps the object alive even if Lua then collects the
    // userdata.
    StrongPtr<TAV::Abstract> object = *static_cast<StrongPtr<TAV::Abstract>*>(lua_touserdata(mLua, -1));
    lua_pop(mLua, 1);
    return object;
  }
  // The labels the branch node's invoker writes for the record.
  TAV::StringArray Invoked(const char* node, void (*write)(Root::Stream&)) {
    StreamMemory record;
    // Without a writer the record stays empty, which suits a node that takes no arguments.
    if (write) write(record);
    return Node(node)->Func_CallArrayString(record, {});
  }
};

using Labels = std::vector<String>;

TEST_F(PluginFunctions, BranchLabelsThroughTheWrappersTakeTheTextsOfTheirArguments) {
  // There is one label for each value and one for no match, so {1, 2} gives three. The Lua numbers
  // appear in the labels as text.
  EXPECT_EQ(Texts("Root._Branches_BranchSwitch('x', {1, 2})"),
            (Labels{"x = 1", "x = 2", "x does not match any value"}));
  EXPECT_EQ(Texts("Root._Branches_BranchDifference(1, 2.5, 3)"),
            (Labels{"1 and 2.5 are within 3 of eachother", "1 and 2.5 are not within 3 of eachother"}));
  EXPECT_EQ(Texts("Root._Branches_BranchRange('v', 'a', 'b')"),
            (Labels{"v is less than a", "v is within the range of a and b", "v is greater than b"}));
  EXPECT_EQ(Texts("Root._Branches_BranchTimes(5)"), Labels{});
  EXPECT_EQ(Texts("Root._Branches_BranchOnce()"), Labels{});
  // No count test without arguments.
  EXPECT_EQ(Texts("Root._Branches_BranchOnce(1, 2)"), Labels{});
}

TEST_F(PluginFunctions, BranchLabelsThroughTheInvokersReadTheRecord) {
  // The record has no argument names, so the writes must follow the order of the parameters: first
  // the value, then the list of candidates.
  EXPECT_EQ(Invoked("Root._Branches_BranchSwitch",
                    [](Root::Stream& r) {
                      r.Func_WriteString("x");
                      r.Func_WriteArrayString({"1", "2"});
                    }),
            (TAV::StringArray{"x = 1", "x = 2", "x does not match any value"}));
  // The numbers are written as strings because the labels quote the text of the arguments and not
  // their values.
  EXPECT_EQ(Invoked("Root._Branches_BranchDifference",
                    [](Root::Stream& r) {
                      for (const char* text : {"1", "2.5", "3"}) r.Func_WriteString(text);
                    }),
            (TAV::StringArray{"1 and 2.5 are within 3 of eachother", "1 and 2.5 are not within 3 of eachother"}));
  EXPECT_EQ(Invoked("Root._Branches_BranchRange",
                    [](Root::Stream& r) {
                      for (const char* text : {"v", "a", "b"}) r.Func_WriteString(text);
                    }),
            (TAV::StringArray{"v is less than a", "v is within the range of a and b", "v is greater than b"}));
  EXPECT_TRUE(Invoked("Root._Branches_BranchTimes", [](Root::Stream& r) { r.Func_WriteString("5"); }).empty());
  EXPECT_TRUE(Invoked("Root._Branches_BranchOnce", nullptr).empty());
}

// The errors raised before a body runs name the node's identifier path.
const struct {
  // A piece of Lua that must fail, run on its own.
  const char* code;
  // The part of the error text that must appear.
  const char* message;
} kErrors[] = {
    {"Root.Delay()", "Function 'Root::Delay' expected 1 argument(s), but 0 was provided."},
    {"Root.TestScriptVariant(1, 2)", "Function 'Root::TestScriptVariant' expected 1 argument(s), but 2 was provided."},
    {"Root._Branches_BranchSwitch('x')",
     "Function 'Root::_Branches_BranchSwitch' expected 2 argument(s), but 1 was provided."},
    {"Root._Branches_BranchTimes()",
     "Function 'Root::_Branches_BranchTimes' expected 1 argument(s), but 0 was provided."},
    {"Root._Add_Cursors()", "Function 'Root::_Add_Cursors' expected 1 argument(s), but 0 was provided."},
    {"Root._RemoveAt_Plugins(0, 1)", "Function 'Root::_RemoveAt_Plugins' expected 1 argument(s), but 2 was provided."},
    // Nodes the spawn pass made are named by their own names.
    {"Root.Time._New2(1)", "Function 'Root::Time::_New2' expected 2 to 9 arguments, but 1 was provided."},
    {"Root.Delay(Root.null)", "Structure of type 'Root.Time' is null."},
    {"Root.Delay(Root.Vector3._New())", "Value of type 'Root.Time' expected; found: Class__NewCPtr__Root__Vector3"},
};

TEST_F(PluginFunctions, CountAndPullErrorsAreRaisedBeforeTheBody) {
  for (const auto& c : kErrors) {
    // Looked for as a substring, so whatever Lua puts around the message does not matter.
    const String message = Error(c.code);
    EXPECT_NE(message.find(c.message), String::npos) << c.code << ": " << message;
  }
}

TEST_F(PluginFunctions, TheColourAndStreamSelfTestsDoNothing) {
  LogCapture log;
  // An empty error text means that both calls ran through.
  EXPECT_EQ(Error("Root.TestColor() Root.TestStreams(1)"), "");
  for (const char* name : {"Root.TestColor", "Root.TestStreams"}) {
    StreamMemory record;
    // The same functions are called through their nodes with an empty record; they give false, and
    // the capture covers both routes.
    EXPECT_FALSE(Node(name)->Func_CallBool(record, {}));
  }
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(PluginFunctions, TestScriptVariantHandsBackAVariantTheScriptOwns) {
  Eval("Root.TestScriptVariant(5)");
  // The type name tells who owns the value: NewCPtr belongs to the script, whereas the borrowed
  // cursor in the next test is a plain CPtr.
  EXPECT_EQ(TopTypeName(), "Class__NewCPtr__Root__Variant");
  // The variant lives in the userdata, so it is read before the pop.
  EXPECT_EQ(static_cast<Root::Variant*>(TopPointer())->Get_Int(), 5);
  lua_pop(mLua, 1);
  Eval("Root.TestScriptVariant('text')");
  EXPECT_EQ(static_cast<Root::Variant*>(TopPointer())->Get_String(), "text");
  lua_pop(mLua, 1);
}

// An element of the table Root.Cursors gave is the global cursor itself.
TEST_F(PluginFunctions, CursorElementsWriteThroughToTheGlobalArray) {
  ASSERT_EQ(Error("Root._Add_Cursors(Root.Cursor._New()) Root._Add_Cursors(Root.Cursor._New())"), "");
  ASSERT_EQ(Root::g_Cursors.size(), 2);
  Eval("Root.Cursors[2]");
  EXPECT_EQ(TopTypeName(), "Class__CPtr__Root__Cursor");
  auto* element = static_cast<Root::Cursor*>(TopPointer());
  // Lua counts table elements from 1, so Root.Cursors[2] is g_Cursors[1]. Comparing addresses
  // proves that no copy was made.
  EXPECT_EQ(element, &Root::g_Cursors[1]);
  element->Set_Polled(7);
  EXPECT_EQ(Root::g_Cursors[1].Get_Polled(), 7);
  lua_pop(mLua, 1);
  Eval("Root._Size_Cursors()");
  EXPECT_EQ(lua_tointeger(mLua, -1), 2);
  lua_pop(mLua, 1);
  // This ends the life of the cursor that element points to, so the pointer must not be used from
  // here on.
  EXPECT_EQ(Error("Root._Clear_Cursors()"), "");
  EXPECT_EQ(Root::g_Cursors.size(), 0);
  EXPECT_EQ(Error("Root._Set_Cursors({Root.Cursor._New()})"), "");
  EXPECT_EQ(Root::g_Cursors.size(), 1);
}

TEST_F(PluginFunctions, PluginsAreTheListOfLoadedPlugins) {
  ASSERT_EQ(Root::g_Plugins.size(), 2);
  // The table counts from 1 and the accessor functions from 0: Root.Plugins[2] is g_Plugins[1],
  // while _GetAt_Plugins(0) is g_Plugins[0].
  EXPECT_EQ(Object("Root.Plugins[2]"), Root::g_Plugins[1]);
  EXPECT_EQ(Object("Root._GetAt_Plugins(0)"), Root::g_Plugins[0]);
  // Taken before the removal, which moves this plug-in from index 1 to index 0; the pointer also
  // keeps it alive once the list is cleared.
  const StrongPtr<Root::Plugin> game = Root::g_Plugins[1];
  EXPECT_EQ(Error("Root._RemoveAt_Plugins(0)"), "");
  ASSERT_EQ(Root::g_Plugins.size(), 1);
  EXPECT_EQ(Root::g_Plugins[0], game);
  // The setter's function form replaces the whole list.
  EXPECT_EQ(Error("Root._Set_Plugins({Root.Plugins[1], Root.Plugins[1]})"), "");
  // The list takes the same plug-in twice; duplicates are not merged.
  EXPECT_EQ(Root::g_Plugins, (TAV::Array<StrongPtr<Root::Plugin>>{game, game}));
  EXPECT_EQ(Error("Root._Clear_Plugins()"), "");
  EXPECT_EQ(Root::g_Plugins.size(), 0);
}

TEST_F(PluginFunctions, NullIsAnEmptyObjectPointerUntilAssigned) {
  EXPECT_FALSE(Object("Root.null"));
  // Even when empty, the value is a typed userdata and not nil, which is why it can be passed as
  // an object.
  Eval("Root.null");
  EXPECT_EQ(TopTypeName(), "Class__StrongPtr__Abstract");
  lua_pop(mLua, 1);
  // Accepted where an object pointer is expected, as the empty pointer.
  Eval("Root.TestSerialObject._New()");
  SetGlobal("o");
  ASSERT_EQ(Error("o:_Add_Array(Root.null)"), "");
  Eval("o:_Size_Array()");
  // The empty pointer counts as an element, so the size is 1 although reading it gives no object.
  EXPECT_EQ(lua_tointeger(mLua, -1), 1);
  lua_pop(mLua, 1);
  EXPECT_FALSE(Object("o:_GetAt_Array(0)"));
  // The setter's function form assigns it.
  ASSERT_EQ(Error("Root._Set_null(o)"), "");
  EXPECT_TRUE(Root::g_null);
  EXPECT_EQ(Object("Root._Get_null()"), Root::g_null);
  ASSERT_EQ(Error("Root._Set_null(null)"), "");
  EXPECT_FALSE(Root::g_null);
}

TEST_F(PluginFunctions, ANewChildHasBothPropertiesAndClonesAndANewObjectHasNoProp) {
  // One property is read as a field and the other through its getter function, each on an object
  // of its own; "A" and "B" join to "AB".
  Eval("Root.TestClassesChild._New().PropA .. Root.TestClassesChild._New():_Get_PropB()");
  EXPECT_EQ(String(lua_tostring(mLua, -1)), "AB");
  lua_pop(mLua, 1);
  StrongPtr<TAV::Abstract> clone = Object("Root.TestClassesChild._New():_Clone()");
  // The helper returns a base pointer, so the cast shows that cloning kept the derived class.
  ASSERT_TRUE(dynamic_cast<Root::TestClassesChild*>(clone.Ptr()));
  EXPECT_EQ(clone->GetType(false).lock(), Node("Root.TestClassesChild"));
  EXPECT_FALSE(Object("Root.TestSerialObject._New().Prop"));
  Eval("Root.TestSerialObject._New().Prop");
  // An unset object property still carries its declared class in the userdata type, unlike
  // Root.null, which is typed Abstract.
  EXPECT_EQ(TopTypeName(), "Class__StrongPtr__Root__TestSerialObject");
  lua_pop(mLua, 1);
}

TEST_F(PluginFunctions, AnObjectInItsOwnArrayIsFoundAsTheSameObject) {
  Eval("Root.TestSerialObject._New()");
  SetGlobal("o");
  // From here on the object holds a strong reference to itself, so its count cannot reach zero
  // until the array is cleared at the end.
  ASSERT_EQ(Error("o:_Add_Array(o)"), "");
  auto object = TAV::StaticCast<Root::TestSerialObject>(Object("o"));
  EXPECT_EQ(Object("o.Array[1]"), object);
  // The cycle is broken again.
  object->m_Array.clear();
}

TEST_F(PluginFunctions, RemoveTakesOnlyTheFirstEqualElement) {
  StrongPtr<Root::TestSerialObject> a = Root::TestSerialObject::Func__New(), b = Root::TestSerialObject::Func__New(),
                                    o = Root::TestSerialObject::Func__New();
  for (const auto& [name, object] : {std::pair{"a", a}, std::pair{"b", b}, std::pair{"o", o}}) {
    // The objects are made in C++ and pushed under global names, so the array can afterwards be
    // compared with the very same pointers.
    TAV::LuaPushObject(mLua, object, object->GetType(false).lock());
    SetGlobal(name);
  }
  ASSERT_EQ(Error("o:_Add_Array(a) o:_Add_Array(b) o:_Add_Array(a) o:_Remove_Array(a)"), "");
  // The array a, b, a loses its first a and becomes b, a: the later duplicate stays and the order
  // of the rest is kept.
  EXPECT_EQ(o->m_Array, (TAV::Array<StrongPtr<Root::TestSerialObject>>{b, a}));
}

}  // namespace
}  // namespace tavtest
