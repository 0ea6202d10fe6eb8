// The API mirrored in Lua: metatable names, tables and globals, member
// access and its messages, equality, variants' members.
#include "engine/NodeWalk.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/MirrorFixture.h"

namespace tavtest {
namespace {

class Racer : public TAV::ApiObject<Racer, Robot> {};

// A Lua expression and what `tostring` makes of its value.
struct Case {
  const char* expression;
  const char* text;
};

TEST_F(Mirror, TablesCarryTheirMetatableNames) {
  const Case cases[] = {
      {"getmetatable(Root) == Root", "true"},
      {"Root.__name", "Namespace_Root"},
      {"Root.Variant.__name", "Class__CPtr__Root__Variant"},
      {"getmetatable(Root.Variant) == Root.Variant", "true"},
      {"Game.Mood.__name", "Enum__Game__Mood"},
      {"getmetatable(Game.Sub).__name", "Namespace_Game__Sub"},
      {"rawget(Game, 'Sub')", "nil"},  // a nested namespace is reached through "__index"
      {"Game.Sub ~= Game.Sub and getmetatable(Game.Sub) == getmetatable(Game.Sub)", "true"},
      {"getmetatable(robot).__name", "Class__StrongPtr__Game__Robot"},
      {"Game.Mood.Angry", "1"},
      {"math.type(Game.Layers.Air)", "integer"},
      {"rawget(Game.Robot, 'Gear') == Game.Robot.Gear", "true"},
      {"rawget(getmetatable(robot), 'Gear') ~= nil", "true"},
      {"rawget(Game.Robot, 'Part') ~= nil", "true"},
      {"rawget(getmetatable(robot), 'Part')", "nil"},  // nested classes live in the class table only
      {"Game.Robot.___end ~= nil and rawget(Game.Robot, '___end') == Game.Robot.___end", "true"},
      {"type(rawget(_G, 'Twice'))", "function"},  // Root functions are globals too
      {"type(rawget(_G, 'Add'))", "function"},    // and App functions
      {"rawget(_G, 'Shout')", "nil"},             // Game functions are not
      {"Twice(21)", "42"},
      {"Root.Twice(4)", "8"},
      {"Game.Sub.Hello()", "3"},
      {"rawget(getmetatable(null), '__index')", "nil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    Eval(String("tostring(") + c.expression + ")");
    EXPECT_EQ(TAV::LuaPullString(mLua, -1), c.text);
    lua_settop(mLua, 0);
  }
}

// A class of a namespace is mirrored when a script first reaches it: its
// name read through the namespace, or a value of it pushed; a class the
// registration never went over stays unknown.
TEST_F(Mirror, AClassIsMirroredWhenFirstReached) {
  auto mirrored = [&](const char* name) {
    const bool has = luaL_getmetatable(mLua, name) != LUA_TNIL;
    lua_pop(mLua, 1);
    return has;
  };
  EXPECT_FALSE(mirrored("Class__CPtr__Game__Actor"));
  EXPECT_EQ(TryLua("assert(rawget(Game, 'Actor') == nil) assert(Game.Actor.__name == 'Class__CPtr__Game__Actor')"
                   " assert(rawget(Game, 'Actor') == Game.Actor)"),
            "");
  // Each other metatable of a class is made with the first value of its
  // kind.
  EXPECT_FALSE(mirrored("Class__StrongPtr__Game__Actor"));
  EXPECT_FALSE(mirrored("Class__StrongPtr__Game__Player"));
  TAV::LuaPushStrongPtr(mLua, NewPlayer(), mPlayer);
  EXPECT_TRUE(mirrored("Class__CPtr__Game__Player"));
  EXPECT_TRUE(mirrored("Class__StrongPtr__Game__Player"));
  EXPECT_FALSE(mirrored("Class__WeakPtr__Game__Player"));
  // Asked for without a kind, a class mirrored before gets the rest.
  EXPECT_TRUE(TAV::LuaMirrorClass(mLua, *mPlayer));
  EXPECT_TRUE(mirrored("Class__WeakPtr__Game__Player"));
  lua_settop(mLua, 0);
  NodePtr late = AddNode(mGame, Kind::E_class, "Late", "Root.Abstract");
  EXPECT_FALSE(TAV::LuaMirrorClass(mLua, *late));
  EXPECT_FALSE(mirrored("Class__CPtr__Game__Late"));
}

// A namespace's functions, enumerations and constants and a class's
// functions are made when a script first reads them through their table:
// then the table holds them as registration would have, the same value on
// each read; until then a write to such a name stores the value, as it
// replaced the field registration made.
TEST_F(Mirror, MembersAreMirroredWhenFirstRead) {
  LogCapture log;
  EXPECT_EQ(TryLua("assert(rawget(Game, 'Shout') == nil) assert(Game.Shout() == 3) "
                   "assert(rawget(Game, 'Shout') == Game.Shout) "
                   "assert(rawget(Game, 'Mood') == nil) assert(Game.Mood.Angry == 1) "
                   "assert(rawget(Game, 'Mood') == Game.Mood and getmetatable(Game.Mood) == Game.Mood) "
                   "assert(rawget(Root, 'Twice') == nil and type(rawget(_G, 'Twice')) == 'function') "
                   "assert(Root.Twice(2) == 4 and rawget(Root, 'Twice') == Root.Twice) "
                   "assert(rawget(Game.Robot, 'Boost') == nil) assert(Game.Robot.Boost(robot, 1) == 2) "
                   "assert(rawget(Game.Robot, 'Boost') == Game.Robot.Boost) "
                   "assert(Game.Sub.Hello() == 3 and rawget(getmetatable(Game.Sub), 'Hello') ~= nil) "
                   "assert(rawget(Game, 'Layers') == nil) Game.Layers = 7 assert(rawget(Game, 'Layers') == 7) "
                   "Game.Robot.___end = 9 assert(rawget(Game.Robot, '___end') == 9)"),
            "");
  EXPECT_EQ(log.Count(), 0u);
  // Registered again, a member reached is made anew.
  EXPECT_EQ(TryLua("shout = Game.Shout"), "");
  mScripter->RegisterType(mAPI->GetRootNode());
  EXPECT_EQ(TryLua("assert(rawget(Game, 'Shout') ~= shout and Game.Shout() == 3)"), "");
}

// An enumeration of a class reached through an object of a derived class,
// before its own class was reached, has its constants.
TEST_F(Mirror, AnEnumerationOfAClassNotReachedYetHasItsConstants) {
  NodePtr base = AddNode(mGame, Kind::E_class, "Base", "Root.Abstract");
  AddNode(base, Kind::E_enum, "Side");
  AddNode(Node("Game.Base.Side"), Kind::E_const, "Left");
  AddNode(Node("Game.Base.Side"), Kind::E_const, "Right");
  NodePtr derived = AddNode(mGame, Kind::E_class, "Derived", "Game.Base");
  mAPI->RegisterType<Racer>("Game.Derived");
  mScripter->RegisterType(mAPI->GetRootNode());
  TAV::LuaPushStrongPtr(mLua, Racer::Func__New(), derived);
  TAV::LuaSetField(mLua, "derived", true, true);
  EXPECT_EQ(TryLua("assert(derived.Side.Right == 1)"), "");
}

// The class table names a registration gives, one namespace's classes
// after another, are the metatable names, also where a class's own name or
// its namespace would read otherwise in its path.
TEST_F(Mirror, ClassTableNamesAreTheMetatableNames) {
  AddNode(mGame, Kind::E_class, "Odd$$Inner", "Root.Abstract");
  AddNode(mGame, Kind::E_class, "Colon:", "Root.Abstract");
  AddNode(AddNode(mGame, Kind::E_namespace, ""), Kind::E_class, "UnderNameless", "Root.Abstract");
  NodePtr copy = mRobotClass->CloneAlone();
  Node("Game.Sub")->Func__Add_Children(copy);
  NodePtr spaceCopy = Node("Game.Sub")->CloneAlone();
  mGame->Func__Add_Children(spaceCopy);
  AddNode(spaceCopy, Kind::E_class, "InCopy", "Root.Abstract");
  TAV::LuaClassTableNames names;
  int classes = 0;
  const auto isClass = [](const Root::APINode& node) { return node.Is(Kind::E_class); };
  for (TAV::NodeWalk walk(mAPI->GetRootNode(), isClass); walk.Node(); walk.NextWhere(isClass), ++classes) {
    SCOPED_TRACE(walk.Node()->m_Name);
    EXPECT_EQ(names.Of(*walk.Node()), TAV::LuaMetatableName(TAV::kCPtrPrefix, *walk.Node()));
  }
  EXPECT_GT(classes, 8);
}

// A script may put a table under a class table's name into the registry:
// registered again, the class then takes that table as its class table.
TEST_F(Mirror, AClassTableAScriptMadeIsTakenByTheNextRegistration) {
  AddNode(mGame, Kind::E_class, "Late", "Root.Abstract");
  RunLines({"debug.getregistry().Class__CPtr__Game__Late = {}"});
  mScripter->RegisterType(mAPI->GetRootNode());
  EXPECT_EQ(TryLua("local made = debug.getregistry().Class__CPtr__Game__Late "
                   "assert(rawget(Game, 'Late') == made and made.__index ~= nil)"),
            "");
}

TEST_F(Mirror, RegisteringAgainKeepsEveryTableAndNoticesNewNodes) {
  Eval("Game.Robot");
  AddFunction(mRobotClass, "Later", "int", &TAV::LuaWrapper<&Robot::End>);
  AddNode(mRoot, Kind::E_function, "");  // a constructor gets no field
  mScripter->RegisterType(mAPI->GetRootNode());
  Eval("Game.Robot");
  EXPECT_TRUE(lua_rawequal(mLua, -1, -2));
  Eval("tostring(robot:Later())");
  EXPECT_EQ(TAV::LuaPullString(mLua, -1), "-1");
  lua_settop(mLua, 0);
  EXPECT_EQ(TryLua("assert(rawget(Root, '') == nil)"), "");
}

TEST_F(Mirror, MembersOfObjectsReadWriteAndCall) {
  LogCapture log;
  EXPECT_EQ(TryLua("assert(robot.Power == 1) robot.Power = 5 assert(robot:Boost(2) == 7) "
                   "assert(robot:___end() == -1) assert(Game.Robot.Boost(robot, 1) == 8)"),
            "");
  EXPECT_EQ(mRobot->m_Power, 8);
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(Mirror, LookupFailuresLogAndGiveNil) {
  const struct {
    const char* code;
    const char* message;
  } cases[] = {
      {"assert(robot.NoSuchMember == nil)", "\"NoSuchMember\" is not a member of \"Robot\"."},
      {"assert(robot[3] == nil)",
       "Attempting to access object of type \"Robot\" as if it were an array (index: \"3\")."},
      {"robot.NoSuchMember = 1", "\"NoSuchMember\" is not a member of \"Robot\"."},
      {"robot.Boost = 1", "Setter used on non-property."},
      {"assert(Game.Robot.Power == nil)", "Function expected instance: Game.Robot.Power"},
      {"Game.Robot.Power = 2", "Property expected instance: Game.Robot.Power"},
      {"assert(Game.Robot.Boost(3) == nil)", "Function expected instance: Game.Robot.Boost"},
      {"assert(Game.Nope == nil)", "\"Nope\" is not a member of \"Game\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    LogCapture log;
    EXPECT_EQ(TryLua(c.code), "");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
  }
  EXPECT_EQ(mRobot->m_Power, 1);
}

// A wrong count is the script's error, named by the function's identifier
// path, and nothing after the call runs.
TEST_F(Mirror, AWrongArgumentCountIsRaisedWithTheIdentifierPath) {
  LogCapture log;
  EXPECT_EQ(TryLua("robot:Boost() robot.Power = 9"),
            "[string \"robot:Boost() robot.Power = 9\"]:1: Function 'Game::Robot::Boost' expected 1 argument(s), but 0 "
            "was provided.");
  EXPECT_EQ(mRobot->m_Power, 1);
}

TEST_F(Mirror, AMemberCalledOnAnObjectOfAnotherClassIsRefused) {
  TAV::LuaPushStrongPtr(mLua, NewPlayer(), mPlayer);
  TAV::LuaSetField(mLua, "player", true, true);
  TAV::LuaPushNewCPtr(mLua, new Point(1, 2), mPoint);
  TAV::LuaSetField(mLua, "point", true, true);
  for (const char* code : {"local boost = robot.Boost; boost(player, 1)", "Game.Robot.Boost(player, 1)",
                           "Game.Robot.Power = nil; local get = getmetatable(robot).__index; get(player, 'Power')",
                           // The same once the class keeps the members it found.
                           "local _ = robot.Power local get = getmetatable(robot).__index; get(player, 'Power')",
                           "robot.Power = 1 local set = getmetatable(robot).__newindex; set(player, 'Power', 3)"}) {
    SCOPED_TRACE(code);
    String error = TryLua(code);
    EXPECT_NE(error.find("Value of type 'Game.Robot' expected; found: Class__StrongPtr__Game__Player"), String::npos)
        << error;
  }
  String error = TryLua("robot.Boost(point, 1)");
  EXPECT_NE(error.find("Value of type 'Game.Robot' expected; found: Class__NewCPtr__Game__Point"), String::npos)
      << error;
  EXPECT_EQ(mRobot->m_Power, 1);
}

// A class keeps what its member access found: a member read again is the
// same value, and an object of a derived class reaches its base's members
// through its own class's table.
TEST_F(Mirror, MembersFoundOnceServeTheClassAndItsDerivedClasses) {
  NodePtr racerClass = AddNode(mGame, Kind::E_class, "Racer", "Game.Robot");
  mAPI->RegisterType<Racer>("Game.Racer");
  mScripter->RegisterType(racerClass);
  TAV::StrongPtr<Racer> racer = Racer::Func__New();
  TAV::LuaPushStrongPtr(mLua, racer, racerClass);
  TAV::LuaSetField(mLua, "racer", true, true);
  LogCapture log;
  EXPECT_EQ(TryLua("assert(rawequal(robot.Boost, robot.Boost)) assert(robot.Power == 1) assert(robot.Power == 1) "
                   "assert(racer:Boost(2) == 3) racer.Power = 10 assert(racer.Power == 10) "
                   "assert(Game.Robot.Boost(racer, 1) == 11) local boost = robot.Boost assert(boost(racer, 1) == 12) "
                   "assert(racer.Boost ~= robot.Boost)"),
            "");
  EXPECT_EQ(racer->m_Power, 12);
  EXPECT_EQ(mRobot->m_Power, 1);
  EXPECT_EQ(log.Count(), 0u);
}

int GetHalfPower(lua_State* state, void* instance) {
  lua_pushinteger(state, static_cast<Robot*>(static_cast<TAV::Abstract*>(instance))->m_Power / 2);
  return 1;
}

// What a class keeps is forgotten when the registry changes: a member
// replaced after it was found is found anew, whether the old node is gone
// or was dropped from the class and the registry told to forget.
TEST_F(Mirror, MembersChangedAfterTheyWereFoundAreFoundAnew) {
  mRobot->m_Power = 8;
  ASSERT_EQ(TryLua("assert(robot.Power == 8) assert(robot:Boost(0) == 8)"), "");
  // Members added later are found beside those kept.
  AddFunction(mRobotClass, "Later", "int", &TAV::LuaWrapper<&Robot::End>);
  AddScripted(mApp, "Fresh", "int", "return 4");
  EXPECT_EQ(TryLua("assert(robot:Later() == -1)"), "");
  EXPECT_EQ(RunLines({"return App.Fresh()"}).Get_Long(), 4);

  // The property's node goes: the kept handle finds it gone.
  mRobotClass->Func__Remove_Children(Node("Game.Robot.Power"));
  NodePtr power = AddNode(mRobotClass, Kind::E_property, "Power", "int");
  power->m_ScripterFunction = &GetHalfPower;
  LogCapture log;
  EXPECT_EQ(TryLua("assert(robot.Power == 4)"), "");
  EXPECT_EQ(log.Count(), 0u);

  // The function's node stays alive elsewhere; the registry forgets.
  NodePtr boost = Node("Game.Robot.Boost");
  mRobotClass->Func__Remove_Children(boost);
  AddFunction(mRobotClass, "Boost", "int", &TAV::LuaWrapper<&Robot::End>);
  mAPI->ClearCaches();
  EXPECT_EQ(TryLua("assert(robot:Boost() == -1)"), "");
  EXPECT_EQ(mRobot->m_Power, 8);
}

int gRobotCount = 0;

// A process-wide property is kept like the others: read and written through
// the class table and through an object, the first access and the later
// ones alike, with no instance.
TEST_F(Mirror, AProcessWidePropertyIsKeptAndTakesNoInstance) {
  NodePtr count = AddNode(mRobotClass, Kind::E_property, "Count", "int", Flag::E_static);
  count->m_ScripterFunction = &TAV::LuaGetter<&gRobotCount>;
  count->m_ScripterSetter = &TAV::LuaSetter<&gRobotCount>;
  LogCapture log;
  EXPECT_EQ(TryLua("for i = 1, 3 do Game.Robot.Count = i assert(Game.Robot.Count == i) "
                   "robot.Count = i + 10 assert(robot.Count == i + 10) end"),
            "");
  EXPECT_EQ(gRobotCount, 13);
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(Mirror, PointersCompareByTheirObject) {
  TAV::LuaPushStrongPtr(mLua, mRobot, mRobotClass);
  TAV::LuaSetField(mLua, "same", true, true);
  TAV::LuaPushStrongPtr(mLua, TAV::StrongPtr<TAV::Abstract>(), mRobotClass);
  TAV::LuaSetField(mLua, "empty", true, true);
  TAV::LuaPushNewCPtr(mLua, new Point(1, 2), mPoint);
  TAV::LuaSetField(mLua, "a", true, true);
  TAV::LuaPushNewCPtr(mLua, new Point(1, 2), mPoint);
  TAV::LuaSetField(mLua, "b", true, true);
  TAV::LuaPushNewCPtr(mLua, new Point(3, 2), mPoint);
  TAV::LuaSetField(mLua, "c", true, true);
  EXPECT_EQ(TryLua("assert(robot == same) assert(empty == null) assert(robot ~= null) "
                   "assert(a == b) assert(a ~= c) assert(Game.Point ~= Root.Variant)"),
            "");
}

// A structure laid out as Game.Point, of a class of its own.
struct Size {
  bool operator==(const Size& other) const { return W == other.W && H == other.H; }
  void Serialize(TAV::Serial*) {}
  float W = 0;
  float H = 0;
  static inline TAV::WeakPtr<Root::APINode> sType;
};

// Lua asks the left operand's class to compare; a structure of another class
// must not be read as one of its own, even when its bytes would match.
TEST_F(Mirror, StructuresOfTwoClassesAreNeverEqual) {
  NodePtr size = AddNode(mGame, Kind::E_class, "Size", "", Flag::E_struct);
  mAPI->RegisterStruct<Size>("Game.Size");
  mScripter->RegisterType(size);
  TAV::LuaPushNewCPtr(mLua, new Point(1, 2), mPoint);
  TAV::LuaSetField(mLua, "point", true, true);
  TAV::LuaPushNewCPtr(mLua, new Size{1, 2}, size);
  TAV::LuaSetField(mLua, "size", true, true);
  EXPECT_EQ(TryLua("assert(point ~= size) assert(size ~= point) assert(size == size)"), "");
}

TEST_F(Mirror, VariantsAnswerElementsArrayFunctionsLengthAndText) {
  TAV::LuaPushNewCPtr(mLua, new Root::Variant(TAV::Array<int>{10, 20, 30}), mVariantType);
  TAV::LuaSetField(mLua, "v", true, true);
  const Case cases[] = {
      {"v[1]", "10"},  {"v['2']", "20"},
      {"v.Size", "3"}, {"type(v.Add)", "function"},
      {"#v", "3"},     {"(function() v:Add(40) return v:GetAt(3) end)()", "40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    Eval(String("tostring(") + c.expression + ")");
    EXPECT_EQ(TAV::LuaPullString(mLua, -1), c.text);
    lua_settop(mLua, 0);
  }
  TAV::LuaPushNewCPtr(mLua, new Root::Variant(String("hello")), mVariantType);
  TAV::LuaSetField(mLua, "text", true, true);
  Eval("tostring(text)");
  EXPECT_EQ(TAV::LuaPullString(mLua, -1), "hello");
}

TEST_F(Mirror, AnArrayFunctionOutlivesItsVariablesLuaValue) {
  TAV::LuaPushNewCPtr(mLua, new Root::Variant(TAV::Array<int>{1}), mVariantType);
  TAV::LuaSetField(mLua, "v", true, true);
  // The variant is Lua's own: it would be freed with its userdata, were the
  // functions not holding on to it.
  Eval(
      "(function() local add, get = v.Add, v.GetAt; rawset(_G, 'v', nil); collectgarbage(); "
      "add(nil, 50); return get(nil, 1) end)()");
  EXPECT_EQ(TAV::LuaPullInteger(mLua, -1), 50);
}

TEST_F(Mirror, UndefinedGlobalsAreScriptVariables) {
  TAV::gEngine->mScopes["App"].mValues["score"] = Root::Variant(5);
  LogCapture log;
  EXPECT_EQ(RunLines({"score = score + 1", "return score"}).Get_Long(), 6);
  EXPECT_EQ(TAV::gEngine->mScopes["App"].mValues["score"].Get_Int(), 6);
  EXPECT_TRUE(RunLines({"return nothing"}).Get_IsEmpty());
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Variable does not exist: nothing"});
}

}  // namespace
}  // namespace tavtest
