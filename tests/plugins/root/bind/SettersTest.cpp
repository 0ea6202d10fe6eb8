// The property setters of the Root classes, driven by Lua text on the
// registry of the runtime's own description: every case runs once as an
// assignment and once as a call of the property's "_Set_" function, and
// reads the result back through the property getters.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/lua/LuaAPI.h"
#include "engine/lua/NativeCallGuard.h"
#include "kit/RootLuaFixture.h"
#include "kit/LogCapture.h"
#include "platform/ui/Cursor.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/image/Image.h"
#include "model/log/Log.h"
#include "plugins/root/resource/InternalFormat.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"
#include "model/script/Script.h"
#include "model/script/ScriptNode.h"
#include "model/stream/StreamFile.h"
#include "model/stream/StreamMemory.h"
#include "plugins/root/system/Cursor.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/timer/Timer.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "plugins/root/value/Time.h"
#include "model/value/Vector.h"

namespace tavtest {
namespace {

using Root::Variant;
using TAV::StrongPtr;
using TAV::WeakPtr;

// Fresh objects for every run, as Lua globals: objects as strong pointers,
// structures borrowed from the fixture.
class RootSetters : public RootCalls {
 protected:
  // The log's tag and the state and name in SystemInfo belong to the process and not to a test.
  // They are saved here because cases overwrite them.
  void SetUp() override {
    RootCalls::SetUp();
    mTag = Root::Log::Get_Tag();
    mState = Root::SystemInfo::Get_State();
    mAppName = Root::SystemInfo::Get_AppName();
  }
  // Puts the process-wide values back before the base fixture is taken down, so later tests do not
  // see what the cases stored.
  void TearDown() override {
    Root::Log::Set_Tag(mTag);
    Root::SystemInfo::Set_AppName(mAppName);
    Root::SystemInfo::Set_State(mState);
    RootCalls::TearDown();
  }

  // The type names the node that the userdata is typed by in Lua; it is given apart from the
  // object and has to fit it.
  void PushObject(const StrongPtr<TAV::Abstract>& object, const char* type, const char* name) {
    TAV::LuaPushStrongPtr(mLua, object, Node(type));
    SetGlobal(name);
  }
  // Passes on an untyped address without a copy. The structure has to outlive its use from Lua,
  // and the type given has to be its real one, since the compiler cannot check it.
  void PushStructure(void* structure, const char* type, const char* name) {
    TAV::LuaPushCPtr(mLua, structure, Node(type));
    SetGlobal(name);
  }

  // Every global the cases use, made anew.
  void MakeGlobals() {
    // The members keep what Lua gets, so tests can look at the C++ side after a statement. A
    // further call replaces objects and resets structures, so whatever runs next starts from
    // defaults.
    mNode = Root::APINode::Func__New();
    PushObject(mNode, "Root.APINode", "node");
    mResource = Root::Resource::Func__New();
    PushObject(mResource, "Root.Resource", "resource");
    mFormat = Root::RFInternal::Func__New();
    PushObject(mFormat, "Root.RFInternal", "format");
    mObjectResource = Root::ObjectResource::Func__New();
    PushObject(mObjectResource, "Root.ObjectResource", "objres");
    mScriptNode = Root::ScriptNode::Func__New();
    PushObject(mScriptNode, "Root.ScriptNode", "snode");
    mChild = Root::ScriptNode::Func__New();
    PushObject(mChild, "Root.ScriptNode", "child");
    mScript = Root::Script::Func__New();
    PushObject(mScript, "Root.Script", "script");
    mTimer = Root::Timer::Func__New();
    PushObject(mTimer, "Root.Timer", "timer");
    // An empty pointer with a type. Pointer setters take it as a value, so the cases use it to
    // clear links and to put empty elements into lists.
    TAV::LuaPushStrongPtr(mLua, StrongPtr<TAV::Abstract>(), Node("Root.Abstract"));
    SetGlobal("none");
    // This node comes from the shared registry and is not made anew like the others, so cases use
    // it as a value to assign.
    PushObject(Node("Root.Vector2"), "Root.APINode", "vecType");
    // Structures are reset in place: the member keeps its address and only its content returns to
    // the default.
    mColor = Root::Color();
    PushStructure(&mColor, "Root.Color", "color");
    mRect = Root::Rect();
    PushStructure(&mRect, "Root.Rect", "rect");
    mRectInt = Root::RectInt();
    PushStructure(&mRectInt, "Root.RectInt", "recti");
    mBox = Root::Box();
    PushStructure(&mBox, "Root.Box", "box");
    mVector = Root::Vector2();
    PushStructure(&mVector, "Root.Vector2", "vec");
    mPoint = Root::Vector2();
    PushStructure(&mPoint, "Root.Vector2", "point");
    mTime = Root::Time();
    PushStructure(&mTime, "Root.Time", "time");
    mVariant = Variant();
    PushStructure(&mVariant, "Root.Variant", "variant");
    mEntry = Root::ScriptNodeEntry();
    PushStructure(&mEntry, "Root.ScriptNodeEntry", "entry");
    mMemory = Root::StreamMemory();
    PushStructure(&mMemory, "Root.StreamMemory", "memory");
    mFile = Root::StreamFile();
    PushStructure(&mFile, "Root.StreamFile", "file");
  }

  // Runs the code; the error it raised, empty when none.
  String Try(const String& code) {
    // Cuts the message after its first ": ", which ends the chunk position. The line number before
    // it is followed by a colon without a space ahead of it, so only the position goes, and a
    // later "found: void" stays whole. A text without that mark is returned as it is, so no error
    // stays empty.
    const String message = Error(code);
    const size_t at = message.find(": ");
    return at == String::npos ? message : message.substr(at + 2);
  }
  // tostring of the expression's value.
  String Read(const String& expression) { return Outcome("return tostring(" + expression + ")"); }

  // This and the next two members hold the process-wide values from SetUp until TearDown writes
  // them back.
  String mTag;
  Root::Enum_SystemState mState{};
  String mAppName;
  StrongPtr<Root::APINode> mNode;
  StrongPtr<Root::Resource> mResource;
  // Declared as the base class although the object is an RFInternal, which is also the type that
  // Lua gets.
  StrongPtr<Root::ResourceFormat> mFormat;
  StrongPtr<Root::ObjectResource> mObjectResource;
  StrongPtr<Root::ScriptNode> mScriptNode;
  StrongPtr<Root::ScriptNode> mChild;
  StrongPtr<Root::Script> mScript;
  StrongPtr<Root::Timer> mTimer;
  Root::Color mColor;
  Root::Rect mRect;
  Root::RectInt mRectInt;
  Root::Box mBox;
  Root::Vector2 mVector;
  Root::Vector2 mPoint;
  Root::Time mTime;
  Variant mVariant;
  Root::ScriptNodeEntry mEntry;
  Root::StreamMemory mMemory;
  Root::StreamFile mFile;
};

// One setter case: Lua run first, the target and its property, the value's
// Lua expression, and what the check expression then reads.
struct SetterCase {
  // Runs after the globals are made and before the statement under test; empty when the defaults
  // will do.
  const char* setup;
  // A name that starts with "Root." means a class table with process-wide properties; other names
  // are globals from MakeGlobals.
  const char* target;
  const char* property;
  const char* value;
  // Need not read the property that was set: many cases read what else the setter moved, such as
  // the width after setting an edge.
  const char* check;
  // Compared as the text of tostring, so a float reads as "10.0" and an integer as "10".
  const char* expected;
};

// Integers wrap to the member's width: 300 in a colour channel is 300 - 256 = 44, and 4294967297
// ticks are 1. A fraction given to an integer property reads as 0, while 3.0 is taken as 3. Moving
// one edge leaves the opposite one: with X 0 and width 100, Left 10 gives width 90. Length scales
// both parts, so (3, 4) of length 5 set to 10 becomes (6, 8). Times are kept in nanoseconds: three
// days are 3 * 86400 seconds, or 259200000000000.
const SetterCase kSetterCases[] = {
    {"", "node", "Name", "'abc'", "node.Name", "abc"},
    {"", "node", "NetworkFunctionID", "65537", "node.NetworkFunctionID", "1"},
    {"", "node", "Spawned", "1", "node.Spawned", "1"},
    {"", "node", "Spawned", "true", "node.Spawned", "1"},
    {"", "node", "Expanded", "2.5", "node.Expanded", "0"},
    {"", "node", "TickCallInterval", "0.1", "node.TickCallInterval == 0.1", "false"},
    {"", "node", "BaseType", "vecType", "node.Type.Name .. node.ReturnType.Name .. node.BaseType.Name",
     "Vector2Vector2Vector2"},
    {"", "node", "Parent", "vecType", "node.Parent.Name", "Vector2"},
    {"", "color", "Red", "300", "color.Red", "44"},
    {"", "color", "Red", "-1", "color.Red", "255"},
    {"rect.X = 0 rect.Width = 100", "rect", "Left", "10", "rect.X .. ',' .. rect.Width", "10.0,90.0"},
    {"rect.X = 10 rect.Width = 90", "rect", "Right", "50", "rect.X .. ',' .. rect.Width", "10.0,40.0"},
    {"rect.Y = 5 rect.Height = 10", "rect", "Top", "0", "rect.Y .. ',' .. rect.Height", "0.0,15.0"},
    {"point.X = 3 point.Y = 4", "rect", "Position", "point", "rect.X .. ',' .. rect.Y", "3.0,4.0"},
    {"recti.Width = 3 point.X = 10.9 point.Y = 0", "recti", "Center", "point", "recti.X", "9"},
    {"point.X = 7.9 point.Y = -2.5", "recti", "TopLeft", "point", "recti.X .. ',' .. recti.Y", "7,-2"},
    {"", "recti", "Width", "2.5", "recti.Width", "0"},
    {"", "recti", "Width", "3.0", "recti.Width", "3"},
    {"box.Z = 5 box.Depth = 10", "box", "Front", "2", "box.Z .. ',' .. box.Depth", "2.0,13.0"},
    {"box.Z = 2 box.Depth = 13", "box", "Back", "20", "box.Z .. ',' .. box.Depth", "2.0,18.0"},
    {"vec.X = 3 vec.Y = 4", "vec", "Length", "10", "vec.X .. ',' .. vec.Y", "6.0,8.0"},
    {"", "time", "Days", "3", "time.Value", "259200000000000"},
    {"", "time", "Hours", "25", "time.Value", "90000000000000"},
    {"", "time", "TotalSeconds", "1.5", "time.Value", "1500000000"},
    {"", "time", "TotalMilliseconds", "0.0000005", "time.Value", "0"},
    {"", "variant", "Int", "5", "variant.Int .. ',' .. variant.Flags", "5,0"},
    {"variant.Int = 5", "variant", "ValueInt", "7", "variant.Int .. ',' .. variant.Type.Name", "7,int"},
    {"variant.Int = 5", "variant", "Variant", "'x'", "variant.Int", "5"},
    {"", "variant", "Pointer", "none", "variant.Flags .. ',' .. variant.Type.Name", "256,Abstract"},
    // A Value member of another kind does not reinterpret the held text.
    {"variant.String = 'text'", "variant", "ValueInt", "7", "variant.String .. ',' .. variant.ValueInt", "text,0"},
    // The appended elements take the array's kind (its first element's).
    {"", "variant", "Array", "{1, 2.5, 'x'}", "variant:_Size_Array() .. ',' .. variant.Type.Name", "3,Long"},
    {"", "entry", "NodeObject", "vecType", "entry.Node", "Root.Vector2"},
    {"entry.NodeObject = vecType", "entry", "NodeObject", "none", "'[' .. entry.Node .. ']'", "[]"},
    {"memory.Size = 10 memory.Seek = 8", "memory", "Size", "4", "memory.Size .. ',' .. memory.Seek", "4,4"},
    {"", "memory", "Seek", "3", "memory.Seek", "3"},
    {"", "memory", "Error", "'bad'", "memory.Error", "bad"},
    {"", "resource", "Formats", "{format}", "format.Resource == resource", "true"},
    {"", "resource", "LinkedFormats", "{none, format}",
     "#resource.LinkedFormats .. tostring(format.Resource == resource)", "2true"},
    {"", "snode", "Nodes", "{child}", "child.Parent == snode", "true"},
    {"snode.Nodes = {child}", "snode", "Script", "script", "child.Script == script", "true"},
    {"snode.Nodes = {none, child}", "snode", "Script", "script", "child.Script == script", "true"},
    {"", "timer", "Ticks", "4294967297", "timer.Ticks", "1"},
    {"", "Root.Log", "Tag", "'x'", "Root.Log.Tag", "x"},
    {"", "Root.SystemInfo", "State", "1", "Root.SystemInfo.State", "1"},
    {"", "Root.SystemInfo", "AppName", "'  tav '", "Root.SystemInfo.AppName", "_TAV"},
    {"", "Root.SystemInfo", "AppName", "'TAVORIA'", "Root.SystemInfo.AppName", "_Tavoria"},
    {"", "Root.SystemInfo", "AppName", "'my tav game'", "Root.SystemInfo.AppName", "my tav game"},
};

// Builds both statements from one case and expects the same reading after each, so the two ways
// into a setter cannot drift apart.
TEST_F(RootSetters, AssignmentAndTheSetFunctionStoreAlike) {
  for (const SetterCase& c : kSetterCases) {
    const String target = c.target;
    // A process-wide function is called with a dot, as there is no object to pass; an object's is
    // called with a colon. This gives "Root.Log._Set_Tag('x')" but "node:_Set_Name('abc')".
    const bool processWide = target.starts_with("Root.");
    const String call = target + (processWide ? "." : ":") + "_Set_" + c.property + "(" + c.value + ")";
    const String assignment = target + "." + c.property + " = " + c.value;
    for (const String& statement : {assignment, call}) {
      SCOPED_TRACE(statement);
      // Objects are made again for each statement, so the second form cannot pass on a value that
      // the first one stored.
      MakeGlobals();
      // The setup has to succeed before the statement is judged; otherwise a typing error in it
      // would look like a setter's result.
      ASSERT_EQ(Try(c.setup), "");
      ASSERT_EQ(Try(statement), "");
      EXPECT_EQ(Read(c.check), c.expected);
    }
  }
}

// The count error, raised for the number of values given.
struct CountCase {
  const char* code;
  const char* message;
};

// The count is of values only. The object before the colon is not included, so "node:_Set_Name()"
// reports 0 and not 1.
TEST_F(RootSetters, AWrongCountRaisesWithTheMemberAndTheCount) {
  const CountCase cases[] = {
      {"node:_Set_Name()", "Setter function 'Root::APINode::Name' expected 1 argument, but 0 was provided."},
      {"node:_Set_Name('a', 'b')", "Setter function 'Root::APINode::Name' expected 1 argument, but 2 was provided."},
      {"Root.SystemInfo._Set_State(1, 2)",
       "Setter function 'Root::SystemInfo::State' expected 1 argument, but 2 was provided."},
      {"Root.Log._Set_Tag()", "Setter function 'Root::Log::Tag' expected 1 argument, but 0 was provided."},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.code);
    MakeGlobals();
    EXPECT_EQ(Try(c.code), c.message);
  }
  EXPECT_EQ(mNode->m_Name, "");
}

// A value the conversion refuses raises its error, and nothing is stored.
TEST_F(RootSetters, ARefusedValueRaisesAndStoresNothing) {
  MakeGlobals();
  for (const char* code : {"rect.Center = 3", "rect:_Set_Center(3)"}) {
    SCOPED_TRACE(code);
    // The assignment and the call have to raise the same text, so the conversion error does not
    // depend on the way in.
    EXPECT_EQ(Try(code), "Value of type 'Root.Vector2' expected; found: void");
  }
  // Lua works on this very member, so a partly stored value would show here.
  EXPECT_EQ(mRect, Root::Rect());
  // A link to an object resource takes only an object resource.
  StrongPtr<Root::UnloadedResource> unloaded = Root::UnloadedResource::Func__New();
  PushObject(unloaded, "Root.UnloadedResource", "unloaded");
  for (const char* code : {"unloaded.Resource = resource", "unloaded:_Set_Resource(resource)"}) {
    SCOPED_TRACE(code);
    // Asks only that something is raised; the wording is left open.
    EXPECT_NE(Try(code), "");
  }
  // Still unset after two attempts, so the refusal came before the store.
  EXPECT_TRUE(unloaded->m_Resource.expired());
  // The same assignment with a fitting object passes, which shows that the refusals above were
  // about the type of the value.
  EXPECT_EQ(Try("unloaded.Resource = objres"), "");
  EXPECT_EQ(unloaded->m_Resource.lock(), mObjectResource);
}

TEST_F(RootSetters, BeforeTheFirstRunNothingIsStoredButAWrongValueStillRaises) {
  MakeGlobals();
  // The flag is global to the process. From here to its reset the test uses EXPECT and not ASSERT,
  // as an early return would leave it set for later tests.
  TAV::gSuppressNativeCalls = true;
  for (const char* code : {"node.Name = 'x'", "node:_Set_Name('x')", "Root.Log.Tag = 'suppressed'"}) {
    SCOPED_TRACE(code);
    // A suppressed store is silent: the script sees no error and goes on.
    EXPECT_EQ(Try(code), "");
  }
  // Conversion and counting still happen while stores are suppressed, so a script with a wrong
  // value fails already at this stage.
  EXPECT_EQ(Try("rect.Center = 3"), "Value of type 'Root.Vector2' expected; found: void");
  EXPECT_EQ(Try("node:_Set_Name()"), "Setter function 'Root::APINode::Name' expected 1 argument, but 0 was provided.");
  TAV::gSuppressNativeCalls = false;
  EXPECT_EQ(mNode->m_Name, "");
  // The log's tag is process-wide, so this shows that suppression covers setters without an object
  // too.
  EXPECT_NE(Root::Log::Get_Tag(), "suppressed");
}

TEST_F(RootSetters, ATypeNameOfTheApplicationIsReplacedOnlyByOne) {
  MakeGlobals();
  // Sets the stored type name directly, so that the test can see which assignments change it.
  mNode->m__TypeName_Type = "App.Thing";
  ASSERT_EQ(Try("node.Type = vecType"), "");
  EXPECT_EQ(mNode->m_Type.lock(), Node("Root.Vector2"));
  // The link now leads to Root.Vector2 while the stored name is still the application's: a type
  // from Root does not overwrite it.
  EXPECT_EQ(mNode->m__TypeName_Type, "App.Thing");
  // ReturnType writes the same link as Type. An empty pointer clears both the link and the stored
  // name.
  ASSERT_EQ(Try("node:_Set_ReturnType(none)"), "");
  EXPECT_TRUE(mNode->m_Type.expired());
  EXPECT_EQ(mNode->m__TypeName_Type, "");
}

// The first access of a property of a class may be an assignment: the
// class's table of members keeps the property under its name, never under
// the value assigned, which would make the value's text a member of every
// object of the class and keep an assigned object alive. Each chunk makes its
// objects, assigns first and then reads the value's text as a member of
// another object of the class, or, once the chunk dropped the value
// assigned, whether a weak table still holds it.
TEST_F(RootSetters, AFirstAssignmentKeepsThePropertyUnderItsName) {
  struct Case {
    // Used only to tell the cases apart in a failure's trace.
    const char* family;
    String chunk;
    const char* expected;
    const char* message;  // logged at Error; empty for none
  };
  // The weak table of values and the collection that drops what nothing holds.
  const String probe = "local probe = setmetatable({}, {__mode = 'k'}) ";
  // Two collections are needed: an object with a finalizer leaves a table with weak keys only in
  // the cycle after its finalizer ran.
  const String collect = " collectgarbage() collectgarbage() ";
  // The texts assigned are chosen to collide. Assigning 'RemoteID' to Name must leave b.RemoteID
  // at its default of -1, and 'Unheard' must stay an unknown member that is logged. The last two
  // cases return the probe's state: the tags give "x" only when the source table is gone and its
  // content was taken over, and the weak pointer gives true only when nothing kept the assigned
  // resource.
  const Case cases[] = {
      {"field, a member's name", "local a, b = Root.Instance._New(), Root.Instance._New() a.Name = 'RemoteID' "
       "b.Name = 'b' return b.RemoteID", "-1", ""},
      {"field", "local a, b = Root.Instance._New(), Root.Instance._New() a.Name = 'Unheard' return b.Unheard", "nil",
       "\"Unheard\" is not a member of \"Instance\"."},
      {"accessor pair", "local a, b = Root.Tween._New(), Root.Tween._New() a.Start = 3 return b[3]", "nil",
       "Attempting to access object of type \"Tween\" as if it were an array (index: \"3\")."},
      {"process-wide", "Root.Log.Tag = 'Unheard' return Root.Log.Unheard", "nil",
       "\"Unheard\" is not a member of \"Log\"."},
      {"array", (probe + "local a, tags = Root.Instance._New(), {'x'} probe[tags] = true a.Tags = tags tags = nil" +
                 collect + "return next(probe) or a.Tags[1]"),
       "x", ""},
      {"weak pointer", (probe + "local r, p = Root.Resource._New(), Root.Resource._New() probe[p] = true "
                        "r.ParentResource = p p = nil" + collect + "return next(probe) == nil"),
       "true", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    // Made anew for each case, so a message from one case cannot satisfy the check of another.
    LogCapture log;
    EXPECT_EQ(Outcome(c.chunk), c.expected);
    if (*c.message) {
      EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << testing::PrintToString(log.Messages());
    }
  }
}

TEST_F(RootSetters, AnExpiredWeakPointerStoresAnEmptyLink) {
  MakeGlobals();
  mNode->m_CloneSource = Node("Root.Vector2");
  StrongPtr<Root::Image> gone = Root::Image::Func__New();
  // Builds a weak userdata by hand in memory that Lua owns, while the image is still alive.
  new (lua_newuserdata(mLua, sizeof(TAV::LuaWeakPointerBlock))) TAV::LuaWeakPointerBlock(WeakPtr<TAV::Abstract>(gone));
  TAV::LuaMirrorClass(mLua, *Root::Image::sType.lock());  // as when a value of the class is first pushed
  luaL_setmetatable(mLua, "Class__WeakPtr__Root__Image");
  SetGlobal("gone");
  // Drops the last strong reference, so the userdata in Lua turns into an expired pointer before
  // the assignment reads it.
  gone.reset();
  // Gives the link a live target first. The fixture keeps that node alive, so an expired link at
  // the end can only come from the assignment.
  mObjectResource->m_EditorWindow = mNode;
  ASSERT_EQ(Try("objres.EditorWindow = gone"), "");
  EXPECT_TRUE(mObjectResource->m_EditorWindow.expired());
}

TEST_F(RootSetters, AResourceGivenToAnObjectResourcesObjectIsStoredAndReported) {
  MakeGlobals();
  LogCapture log;
  // The resource is reported but not refused: the script gets no error, the pointer is stored, and
  // the message goes to the log alone.
  ASSERT_EQ(Try("objres.Object = resource"), "");
  EXPECT_EQ(mObjectResource->m_Object, mResource);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Attempting to apply a resource directly to an object resource's object."));
}

TEST_F(RootSetters, StartingATimerTakesTheClockOnce) {
  MakeGlobals();
  // Stopping a timer that is not running leaves its last time at 0, so the check after the start
  // below has a known value to differ from.
  ASSERT_EQ(Try("timer.Started = 0"), "");
  EXPECT_EQ(mTimer->m_LastTime.m_Value, 0);
  ASSERT_EQ(Try("timer.Started = 1"), "");
  EXPECT_TRUE(mTimer->m_Started);
  EXPECT_NE(mTimer->m_LastTime.m_Value, 0);
  // A marker that the clock would not give. If starting a running timer read the clock again, the
  // 5 would be overwritten.
  mTimer->m_LastTime.m_Value = 5;
  ASSERT_EQ(Try("timer:_Set_Started(1)"), "");
  EXPECT_EQ(mTimer->m_LastTime.m_Value, 5);
}

// Lists holding an empty pointer: the empty element is kept and links
// nothing, through the setter and through the accessors alike.
TEST_F(RootSetters, EmptyElementsAreKeptUnlinked) {
  // Assigning a script passes it on to the child nodes, so the last two chunks make the setter
  // walk a list whose element is empty.
  for (const char* code :
       {"resource.Formats = {none}", "resource:_Set_LinkedFormats({none})", "resource.MutedLinkedFormats = {none}",
        "snode.Nodes = {none}", "snode.Nodes = {none} snode.Script = script",
        "snode:_Add_Nodes(none) snode.Script = script"}) {
    SCOPED_TRACE(code);
    MakeGlobals();
    ASSERT_EQ(Try(code), "");
  }
  // Looks at the objects of the last chunk, the one that added the empty node through _Add_Nodes,
  // since the globals are remade for each.
  EXPECT_EQ(mScriptNode->m_Nodes.size(), 1);
  EXPECT_FALSE(mScriptNode->m_Nodes[0]);
  MakeGlobals();
  // Mixes a real format with an empty one: both are kept in the muted list, and the real one is
  // still linked to the resource. The accessor then adds an empty element to the other list, which
  // ends with that one element.
  ASSERT_EQ(Try("resource.MutedFormats = {format, none} resource:_Add_Formats(none)"), "");
  EXPECT_EQ(mResource->m_MutedFormats.size(), 2);
  EXPECT_EQ(mFormat->m_Resource.lock(), mResource);
  ASSERT_EQ(mResource->m_Formats.size(), 1);
  EXPECT_FALSE(mResource->m_Formats[0]);
}

TEST_F(RootSetters, AFileStreamGivenToAFileEntryIsCopiedWithoutItsFile) {
  MakeGlobals();
  const std::filesystem::path path = std::filesystem::path(Root::Filesystem::Get_DataPath()) / "setters-stream.bin";
  Root::StreamFile open;
  // The rest compares a copy with a stream that is open, so the test stops if the file cannot be
  // opened.
  ASSERT_TRUE(open.Func_Open(path.string(), true));
  // The buffer and the error text are set so that the copy has something to carry over.
  open.Set_Buffer("buffered");
  open.Set_Error("failed before");
  PushStructure(&open, "Root.StreamFile", "open");
  Root::ResourceFilename entry;
  PushStructure(&entry, "Root.ResourceFilename", "entry");
  ASSERT_EQ(Try("entry.Stream = open"), "");
  EXPECT_EQ(entry.m_Stream.Get_Buffer(), "buffered");
  EXPECT_EQ(entry.m_Stream.Get_Error(), "failed before");
  // The copy takes the content and the error but not the open file, which stays with the source
  // alone, as the next line checks.
  EXPECT_FALSE(entry.m_Stream.Get_IsOpen());
  EXPECT_TRUE(open.Get_IsOpen());
  // A memory stream is no file stream.
  EXPECT_EQ(Try("entry.Stream = memory"),
            "Value of type 'Root.StreamFile' expected; found: Class__CPtr__Root__StreamMemory");
  // The stream without a file reports seeks and sizes and touches nothing.
  for (const char* code : {"entry.Stream.Seek = 4", "entry.Stream.Size = 0"}) {
    SCOPED_TRACE(code);
    LogCapture log;
    // A failed seek or resize raises nothing in Lua; it shows only in the log.
    ASSERT_EQ(Try(code), "");
    // Exactly one entry, so the failure is reported once and nothing else is logged on the way.
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not seek in file.") ||
                log.Has(TAV::Level::Error, "Could not resize file."));
  }
  // The file is closed before it is removed, since some platforms refuse to delete an open file.
  open.Func_Close();
  std::filesystem::remove(path);
}

TEST_F(RootSetters, TheCursorPositionMovesThePointerTruncated) {
  std::vector<std::pair<int, int>> moves;
  // Records the moves instead of moving the real pointer. The function refers to the local list,
  // so it must be taken out again before the test returns.
  platform::ui::SetCursorBackend([] { return platform::ui::CursorPoint{}; },
                                 [&](int x, int y) { moves.emplace_back(x, y); });
  MakeGlobals();
  Root::Cursor cursor;
  PushStructure(&cursor, "Root.Cursor", "cursor");
  // The negative fraction tells truncation from rounding down: -3.7 has to become -3 and not -4,
  // and 10.9 becomes 10.
  Root::Vector3 position(10.9f, -3.7f, 2.f);
  PushStructure(&position, "Root.Vector3", "position");
  // Uses EXPECT so that a failure here still reaches the line that removes the recording
  // functions.
  EXPECT_EQ(Try("cursor.Position = position"), "");
  EXPECT_EQ(Try("cursor:_Set_Position(position)"), "");
  platform::ui::SetCursorBackend({}, {});
  // One move for the assignment and one for the call, both at the truncated point.
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{10, -3}, {10, -3}}));
  // Only the pointer's move is truncated; the property keeps the position with its fractions and
  // its third part.
  EXPECT_EQ(cursor.m_Position, position);
}

// A process-wide property takes one value also when assigned: the table it
// is assigned through is not counted.
TEST_F(RootSetters, AProcessWidePropertyIsAssignedThroughItsClassTable) {
  MakeGlobals();
  ASSERT_EQ(Try("Root.Log.Tag = 'assigned'"), "");
  EXPECT_EQ(Root::Log::Get_Tag(), "assigned");
  // The state is put back by TearDown, which restores the value saved in SetUp.
  ASSERT_EQ(Try("Root.SystemInfo.State = 3"), "");
  EXPECT_EQ(static_cast<int>(Root::SystemInfo::Get_State()), 3);
  // Assigns through a local that holds the class table, so the setter cannot depend on the path
  // Root.SystemInfo being spelled out.
  ASSERT_EQ(Try("local info = Root.SystemInfo info.Dpi = 120"), "");
  EXPECT_EQ(Root::SystemInfo::Get_Dpi(), 120);
  // Reset by hand, because this value is not among those that SetUp saves.
  Root::SystemInfo::Set_Dpi(0);
}

}  // namespace
}  // namespace tavtest
