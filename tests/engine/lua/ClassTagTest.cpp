// The class a script value's block was pushed as decides, without its
// metatable's name, whether the value stands where a class is expected: as
// the instance of a member call (taken from the class or from a base), as
// an object argument and as a structure argument. A value of another class
// gets the type message, one of a derived class passes, a weak value whose
// object is gone is no instance (and an empty argument), and a metatable a
// script lends to another value changes none of it. Kept properties answer
// by their own names, short and long, also after the registry changed.
#include "engine/APIChanges.h"
#include "engine/lua/LuaInstance.h"
#include "engine/lua/MirrorFixture.h"
#include "engine/lua/ScripterLua.h"

namespace tavtest {

class TagWalker : public TAV::ApiObject<TagWalker> {
 public:
  int Steps(int count) { return m_Steps += count; }
  // How many steps the other walker took; -1 for none.
  int Greet(const TAV::StrongPtr<TagWalker>& other) { return other ? other->m_Steps : -1; }
  int m_Steps = 0;
  int m_Pace = 0;
};
class TagRunner : public TAV::ApiObject<TagRunner, TagWalker> {};

// A structure with a member function.
struct TagTally {
  int Add(int count) { return Total += count; }
  bool operator==(const TagTally& other) const { return Total == other.Total; }
  void Serialize(TAV::Serial*) {}
  int Total = 0;
  static inline TAV::WeakPtr<Root::APINode> sType;
};

inline float TagSumOf(const Point& point) { return point.X + point.Y; }

namespace {

class ClassTags : public Mirror {
 protected:
  void SetUp() override {
    Mirror::SetUp();
    NodePtr walker = AddNode(mGame, Kind::E_class, "Walker", "Root.Abstract");
    mAPI->RegisterType<TagWalker>("Game.Walker");
    AddNode(AddFunction(walker, "Steps", "int", &TAV::LuaWrapper<&TagWalker::Steps>), Kind::E_arg, "count", "int");
    AddNode(AddFunction(walker, "Greet", "int", &TAV::LuaWrapper<&TagWalker::Greet>), Kind::E_arg, "other",
            "Game.Walker");
    // Two properties over one field, one named by a text Lua keeps once
    // (a short one), one by a long text.
    for (const char* name : {"Count", "CountOfTheStepsThisWalkerHasTakenSoFarInAll"}) {
      NodePtr count = AddNode(walker, Kind::E_property, name, "int");
      count->m_ScripterFunction = &TAV::LuaGetter<&TagWalker::m_Steps>;
      count->m_ScripterSetter = &TAV::LuaSetter<&TagWalker::m_Steps>;
    }
    NodePtr pace = AddNode(walker, Kind::E_property, "Pace", "int");
    pace->m_ScripterFunction = &TAV::LuaGetter<&TagWalker::m_Pace>;
    pace->m_ScripterSetter = &TAV::LuaSetter<&TagWalker::m_Pace>;
    NodePtr tally = AddNode(mGame, Kind::E_class, "Tally");
    tally->m_Flags = Flag::E_struct;
    mAPI->RegisterStruct<TagTally>("Game.Tally");
    AddNode(AddFunction(tally, "Add", "int", &TAV::LuaWrapper<&TagTally::Add>), Kind::E_arg, "count", "int");
    AddNode(mGame, Kind::E_class, "Runner", "Game.Walker");
    mAPI->RegisterType<TagRunner>("Game.Runner");
    NodePtr sum = AddFunction(Node("Game.Point"), "Sum", "float", &TAV::LuaWrapper<&TagSumOf>);
    sum->m_Flags = Flag::E_static;
    AddNode(sum, Kind::E_arg, "point", "Game.Point");
    mScripter->RegisterType(mAPI->GetRootNode());

    mWalker->m_Steps = 5;
    TAV::LuaPushStrongPtr(mLua, mWalker, walker);
    TAV::LuaSetField(mLua, "walker", true, true);
    TAV::LuaPushStrongPtr(mLua, mRunner, Node("Game.Runner"));
    TAV::LuaSetField(mLua, "runner", true, true);
    TAV::LuaPushStrongPtr(mLua, Robot::Func__New(), mRobotClass);
    TAV::LuaSetField(mLua, "robot2", true, true);
    TAV::LuaPushStrongPtr(mLua, Robot::Func__New(), mRobotClass);
    TAV::LuaSetField(mLua, "robot3", true, true);
    TAV::LuaPushStrongPtr(mLua, TagRunner::Func__New(), Node("Game.Runner"));
    TAV::LuaSetField(mLua, "runner2", true, true);
    TAV::LuaPushNewCPtr(mLua, new Point(1, 2), Node("Game.Point"));
    TAV::LuaSetField(mLua, "point", true, true);
    TAV::LuaPushNewCPtr(mLua, new TagTally(), tally);
    TAV::LuaSetField(mLua, "tally", true, true);
    // The weak kind's metatable, as when a weak value of the class is first
    // pushed.
    TAV::LuaMirrorClass(mLua, *walker);
    // A weak value whose object is gone, tagged with its class.
    TAV::StrongPtr<TagWalker> gone = TagWalker::Func__New();
    new (lua_newuserdata(mLua, sizeof(TAV::LuaWeakPointerBlock)))
        TAV::LuaWeakPointerBlock(TAV::WeakPtr<TAV::Abstract>(gone), walker);
    luaL_setmetatable(mLua, "Class__WeakPtr__Game__Walker");
    TAV::LuaSetField(mLua, "gone", true, true);
    // A weak value of the walker, which makes the weak kind's access keep
    // the walker's members.
    new (lua_newuserdata(mLua, sizeof(TAV::LuaWeakPointerBlock)))
        TAV::LuaWeakPointerBlock(TAV::WeakPtr<TAV::Abstract>(mWalker), walker);
    luaL_setmetatable(mLua, "Class__WeakPtr__Game__Walker");
    TAV::LuaSetField(mLua, "weakWalker", true, true);
  }
  void TearDown() override {
    mWalker = nullptr;
    mRunner = nullptr;
    Mirror::TearDown();
  }

  TAV::StrongPtr<TagWalker> mWalker = TagWalker::Func__New();
  TAV::StrongPtr<TagRunner> mRunner = TagRunner::Func__New();
};

TEST_F(ClassTags, TheBlocksClassDecidesWhereAValueStands) {
  const String robotFound = "expected; found: Class__StrongPtr__Game__Robot";
  const String lentFound = "Value of type 'Game.Walker' expected; found: Class__StrongPtr__Game__Walker";
  const struct {
    const char* code;
    String error;  // empty: the code runs through
    const char* logged = nullptr;
  } kCases[] = {
      // The instance of a member call: the class itself, a derived class
      // (the member taken from its base), another class.
      {"assert(walker:Steps(1) == 6)", ""},
      {"local steps = walker.Steps assert(steps(runner, 2) == 2)", ""},
      {"assert(Game.Walker.Steps(runner, 1) == 3)", ""},
      {"local steps = walker.Steps return steps(robot, 1)", "Value of type 'Game.Walker' " + robotFound},
      {"return Game.Walker.Steps(robot, 1)", "Value of type 'Game.Walker' " + robotFound},
      // An object argument.
      {"assert(walker:Greet(walker) == 6)", ""},
      {"assert(walker:Greet(runner) == 3)", ""},
      {"return walker:Greet(robot)", "Value of type 'Game.Walker' " + robotFound},
      // A structure argument.
      {"assert(Game.Point.Sum(point) == 3)", ""},
      {"return Game.Point.Sum(robot)", "Value of type 'Game.Point' " + robotFound},
      {"return Game.Point.Sum(walker)", "Value of type 'Game.Point' expected; found: Class__StrongPtr__Game__Walker"},
      // The object of a weak value is gone: no instance, an empty argument.
      {"local steps = walker.Steps assert(steps(gone, 1) == nil)", "", "Function expected instance: Game.Walker.Steps"},
      {"assert(walker:Greet(gone) == -1)", ""},
      // A metatable lent to a value of another class makes it no walker.
      {"debug.setmetatable(robot2, getmetatable(walker)) return walker:Greet(robot2)", lentFound},
      {"debug.setmetatable(robot2, getmetatable(walker)) return robot2:Steps(1)", lentFound},
      // A property read and written twice, the second time through the kept
      // members: the class itself, a derived class under the class's
      // metatable, another class under it, a weak value whose object is gone.
      {"for i = 1, 2 do walker.Count = walker.Count - 1 end assert(walker.Count == 4)", ""},
      {"debug.setmetatable(runner2, getmetatable(walker))"
       " for i = 1, 2 do runner2.Count = runner2.Count + 2 end assert(runner2.Count == 4)",
       ""},
      {"debug.setmetatable(robot3, getmetatable(walker)) for i = 1, 2 do local n = robot3.Count end", lentFound},
      {"debug.setmetatable(robot3, getmetatable(walker)) for i = 1, 2 do robot3.Count = 1 end", lentFound},
      {"assert(weakWalker.Count == 4) for i = 1, 2 do assert(gone.Count == nil) end", "",
       "Function expected instance: Game.Walker.Count"},
      {"weakWalker.Count = 4 for i = 1, 2 do gone.Count = 1 end", "", "Property expected instance: Game.Walker.Count"},
      {"walker.Count = 6", ""},
      // Kept properties read and written in turn, by short and long names,
      // and again once the registry has changed.
      {"for i = 1, 3 do walker.Pace = walker.Count + i"
       " walker.CountOfTheStepsThisWalkerHasTakenSoFarInAll = walker.Pace - i end"
       " assert(walker.Pace == 9 and walker.Count == 6)",
       ""},
      {"bumpRegistry() for i = 1, 2 do walker.Pace = walker.Pace + walker.Count end"
       " assert(walker.Pace == 21 and walker.CountOfTheStepsThisWalkerHasTakenSoFarInAll == 6)",
       ""},
      // A structure's member function, in a local and as a member; a value
      // of another structure is not its instance.
      {"local add = tally.Add assert(add(tally, 2) == 2 and tally:Add(3) == 5)", ""},
      {"local add = tally.Add return add(point, 1)", "Value of type 'Game.Tally' expected; found: "
       "Class__NewCPtr__Game__Point"},
      // The access's own metamethods called by a script with a value too
      // few or too many: refused, the run goes on.
      {"assert(getmetatable(walker).__index(walker) == nil)", "", "Failed assertion: lua_gettop(L) == 2"},
      {"getmetatable(walker).__newindex(walker, 'Count')", "", "Failed assertion: lua_gettop(L) == 3"},
      {"getmetatable(walker).__newindex(walker, 'Count', 1, 2) assert(walker.Count == 6)", "",
       "Failed assertion: lua_gettop(L) == 3"},
  };
  // A change of the registry, after which the kept members are found anew.
  lua_pushcfunction(mLua, [](lua_State*) {
    ++TAV::gAPIChanges;
    return 0;
  });
  TAV::LuaSetField(mLua, "bumpRegistry", true, true);
  for (const auto& c : kCases) {
    LogCapture log;
    // A raised message comes with the chunk's position before it.
    const String error = TryLua(c.code);
    if (c.error.empty()) {
      EXPECT_EQ(error, "") << c.code;
    } else {
      EXPECT_TRUE(error.ends_with("]:1: " + c.error)) << c.code << ": " << error;
    }
    if (c.logged) {
      EXPECT_TRUE(log.Has(TAV::Level::Error, c.logged)) << c.code;
    }
  }
  EXPECT_EQ(mWalker->m_Steps, 6);
  EXPECT_EQ(mRunner->m_Steps, 3);
}

// Each member function value runs its own node, whether it reaches its
// handle at once or, once the entries that do are all taken, through its
// upvalue, and also after another state took entries and gave them back:
// more functions of one wrapper than there are such entries, each value
// called, then called without its argument, whose message names its node.
TEST_F(ClassTags, EachMemberFunctionValueRunsItsOwnNode) {
  const NodePtr walker = Node("Game.Walker");
  const int count = static_cast<int>(TAV::kLuaMemberEntrySlots) + 8;
  for (int i = 0; i < count; ++i)
    AddNode(AddFunction(walker, "Step" + std::to_string(i), "int", &TAV::LuaWrapper<&TagWalker::Steps>), Kind::E_arg,
            "count", "int");
  const String code = "local values = {} for i = 0, " + std::to_string(count - 1) +
                      " do values[i] = walker['Step' .. i] end"
                      " for i, value in pairs(values) do value(walker, 1)"
                      " local ok, message = pcall(value, walker)"
                      " assert(not ok and message:find(\"'Game::Walker::Step\" .. i .. \"'\", 1, true), message) end";
  {
    TAV::ScripterLua other;
    other.RegisterType(mAPI->GetRootNode());
    TAV::LuaPushStrongPtr(other.mLuaState, mWalker, walker);
    TAV::LuaSetField(other.mLuaState, "walker", true, true);
    ASSERT_EQ(luaL_dostring(other.mLuaState, code.c_str()), LUA_OK) << lua_tostring(other.mLuaState, -1);
  }
  mScripter->RegisterType(mAPI->GetRootNode());
  EXPECT_EQ(TryLua(code.c_str()), "");
  EXPECT_EQ(mWalker->m_Steps, 5 + 2 * count);
}

}  // namespace
}  // namespace tavtest
