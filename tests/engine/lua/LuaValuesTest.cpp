// Pushes, pulls and type tests over a live Lua state.
#include <gtest/gtest.h>

#include <functional>

#include "base/Log.h"
#include "base/NumberText.h"
#include "kit/LogCapture.h"
#include "kit/LuaBindFixture.h"

namespace tavtest {
namespace {

using Root::Variant;
using TAV::StrongPtr;
using TAV::Level::Error;

using Pushes = LuaBind;

// One pushed variant and what Lua sees of it (the global v) through a
// Lua expression that gives a text.
struct PushCase {
  const char* name;
  std::function<Variant(Pushes&)> value;
  const char* expression;
  const char* expected;
};

TEST_F(Pushes, GiveOneLuaValueByTypeAndKind) {
  StrongPtr<Player> player = NewPlayer();
  StrongPtr<Actor> gone = NewActor();
  Variant weakGone;
  weakGone.Set_Weak(gone);
  weakGone.Set_Type(mActor);
  gone = nullptr;
  const PushCase cases[] = {
      {"BoolIsAnInteger", [](Pushes&) { return Variant(true); }, "math.type(v) .. ' ' .. v", "integer 1"},
      {"Short", [](Pushes&) { return Variant(short(-2)); }, "tostring(v)", "-2"},
      {"Byte", [](Pushes&) { return Variant(uint8_t(255)); }, "tostring(v)", "255"},
      {"FloatWidened", [](Pushes&) { return Variant(0.1f); }, "string.format('%.17g', v)", "0.10000000149011612"},
      {"Enum",
       [&](Pushes&) {
         Variant v;
         v.Set_Type(mMood);
         v.Set_ValueInt(2);
         return v;
       },
       "math.type(v) .. ' ' .. v", "integer 2"},
      {"Empty", [](Pushes&) { return Variant(); }, "tostring(v)", "nil"},
      {"TextWithZero", [](Pushes&) { return Variant(String("a\0b", 3)); }, "tostring(#v)", "3"},
      {"PointerOfItsOwnType", [&](Pushes&) { return Variant(StrongPtr<TAV::Abstract>(player), Node("Root.Abstract")); },
       "getmetatable(v).__name", "Class__StrongPtr__Game__Player"},
      {"EmptyPointerIsUserdata", [&](Pushes&) { return Variant(StrongPtr<TAV::Abstract>(), mActor); },
       "type(v) .. ' ' .. getmetatable(v).__name", "userdata Class__StrongPtr__Game__Actor"},
      {"ExpiredWeakKeepsTheDeclaredType", [&](Pushes&) { return weakGone; }, "type(v) .. ' ' .. getmetatable(v).__name",
       "userdata Class__StrongPtr__Game__Actor"},
      {"PointerArrayUsesTheElementType",
       [&](Pushes& t) { return Variant(TAV::Array<StrongPtr<TAV::Abstract>>{player}, Node("Root.Abstract")); },
       "getmetatable(v[1]).__name", "Class__StrongPtr__Root__Abstract"},
      {"ArrayFromKeyOne",
       [](Pushes&) {
         return Variant(TAV::Array<int64_t>{4, 5, 6});
       },
       "#v .. ' ' .. v[1] .. ' ' .. v[3]", "3 4 6"},
      {"BoolArray",
       [](Pushes&) {
         return Variant(TAV::Array<bool>{true, false});
       },
       "v[1] .. v[2]", "10"},
      {"StructureIsACopyLuaOwns", [&](Pushes&) { return Variant(new Point(1, 2), mPoint); }, "getmetatable(v).__name",
       "Class__NewCPtr__Game__Point"},
  };
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.name);
    TAV::LuaPushVariant(mLua, c.value(*this));
    TAV::LuaSetField(mLua, "v", true, true);
    Eval(c.expression);
    EXPECT_STREQ(lua_tostring(mLua, -1), c.expected);
    lua_settop(mLua, 0);
  }
}

TEST_F(Pushes, TwoPushesOfOneArrayHaveTwoMetatables) {
  Variant array(TAV::Array<int>{1});
  TAV::LuaPushVariant(mLua, array);
  TAV::LuaPushVariant(mLua, array);
  lua_getmetatable(mLua, 1);
  lua_getmetatable(mLua, 2);
  EXPECT_FALSE(lua_rawequal(mLua, -1, -2));
}

TEST_F(Pushes, AStrongPointerWithoutMetatableTakesNoReference) {
  StrongPtr<Actor> actor = NewActor();
  String error = Protected([&](lua_State* state) {
    TAV::LuaPushStrongPtr(state, actor, "Class__StrongPtr__Nothing");
    return 1;
  });
  EXPECT_NE(error.find("Class__StrongPtr__Nothing expected"), String::npos) << error;
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_EQ(actor.Block()->UseCount(), 1);
}

TEST_F(Pushes, ARefusedOwnedCopyIsFreedAndACollectedOneDestroyed) {
  String error = Protected([](lua_State* state) {
    TAV::LuaPushNewCPtr(state, new Point(), nullptr);
    return 1;
  });
  EXPECT_EQ(error, "Invalid pointer type to be pushed.");
  EXPECT_EQ(Point::sLive, 0);

  TAV::LuaPushNewCPtr(mLua, new Point(), mPoint);
  EXPECT_EQ(Point::sLive, 1);
  lua_settop(mLua, 0);
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_EQ(Point::sLive, 0);  // the destructor ran
}

using Pulls = LuaBind;

enum class PullKind { Integer, Float, String, Point, Actor, AnyPointer };

// A Lua value (an expression over the globals player, point, var5) pulled
// as one kind: the result as text, or the error raised.
struct PullCase {
  const char* expression;
  PullKind kind;
  const char* result;
  const char* error;
};

TEST_F(Pulls, GiveTheValueOrRaiseTheExactError) {
  StrongPtr<Player> player = NewPlayer();
  TAV::LuaPushStrongPtr(mLua, player, mPlayer);
  TAV::LuaSetField(mLua, "player", true, true);
  TAV::LuaPushNewCPtr(mLua, new Point(1, 2), mPoint);
  TAV::LuaSetField(mLua, "point", true, true);
  TAV::LuaPushNewCPtr(mLua, new Variant(int64_t(5)), mVariantType);
  TAV::LuaSetField(mLua, "var5", true, true);
  const PullCase cases[] = {
      {"2.5", PullKind::Integer, "0", nullptr},
      {"3.0", PullKind::Integer, "3", nullptr},
      {"'12'", PullKind::Integer, "12", nullptr},
      {"true", PullKind::Integer, "1", nullptr},
      {"false", PullKind::Integer, "0", nullptr},
      {"var5", PullKind::Integer, "5", nullptr},
      {"null", PullKind::Integer, nullptr, "Structure of type 'Root.Variant' is null."},
      {"player", PullKind::Integer, nullptr, "Integer value expected; found: Class__StrongPtr__Game__Player"},
      {"true", PullKind::Float, "1", nullptr},
      {"print", PullKind::Float, nullptr, "Value cannot be converted to a number."},
      {"io.stdout", PullKind::Float, nullptr, "Floating-point value expected; found: FILE*"},
      {"7", PullKind::String, "7", nullptr},
      {"1/3", PullKind::String, "0.333333", nullptr},
      {"0.0000001", PullKind::String, "0", nullptr},
      {"var5", PullKind::String, "5", nullptr},
      {"print", PullKind::String, nullptr, "Value cannot be converted to a string."},
      {"null", PullKind::String, nullptr, "Structure of type 'Root.Variant' is null."},
      {"point", PullKind::Point, "1,2", nullptr},
      {"null", PullKind::Point, nullptr, "Structure of type 'Game.Point' is null."},
      {"5", PullKind::Point, nullptr, "Value of type 'Game.Point' expected; found: void"},
      {"player", PullKind::Point, nullptr,
       "Value of type 'Game.Point' expected; found: Class__StrongPtr__Game__Player"},
      {"setmetatable({}, {__name = 'Class__CPtr__Game__Point'})", PullKind::Point, nullptr,
       "Value of type 'Game.Point' expected to be a pointer."},
      {"setmetatable({}, {__name = '%s%n%d'})", PullKind::Point, nullptr,
       "Value of type 'Game.Point' expected; found: %s%n%d"},
      {"player", PullKind::Actor, "Game.Player", nullptr},
      {"null", PullKind::Actor, "null", nullptr},
      {"5", PullKind::Actor, nullptr, "Value of type 'Game.Actor' expected; found: void"},
      {"point", PullKind::Actor, nullptr, "Value of type 'Game.Actor' expected; found: Class__NewCPtr__Game__Point"},
      {"5", PullKind::AnyPointer, nullptr, "Value expected to be a pointer."},
  };
  for (const PullCase& c : cases) {
    SCOPED_TRACE(c.expression);
    Eval(c.expression);
    String result;
    String error = Protected(
        [&](lua_State* state) {
          switch (c.kind) {
            case PullKind::Integer:
              result = std::to_string(TAV::LuaPullInteger(state, 1));
              break;
            case PullKind::Float:
              result = TAV::FormatFloat(TAV::LuaPullFloat(state, 1), 6, false);
              break;
            case PullKind::String:
              result = TAV::LuaPullString(state, 1);
              break;
            case PullKind::Point: {
              auto* point = static_cast<Point*>(TAV::LuaPullCPtr(state, 1, mPoint, true));
              result = TAV::FormatFloat(point->X, 0, false) + "," + TAV::FormatFloat(point->Y, 0, false);
              break;
            }
            case PullKind::Actor:
            case PullKind::AnyPointer: {
              StrongPtr<TAV::Abstract> object =
                  TAV::LuaPullStrongPtr(state, 1, c.kind == PullKind::Actor ? mActor : NodePtr());
              result = object ? object->GetType().lock()->Func_GetURI() : "null";
              break;
            }
          }
          return 0;
        },
        1);
    if (c.error) {
      EXPECT_EQ(error, c.error);
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ(lua_gettop(mLua), 0);
  }
}

TEST_F(Pulls, ATableAsTextLogsAndGivesNothing) {
  Eval("{}");
  LogCapture log;
  EXPECT_EQ(TAV::LuaPullString(mLua, 1), "");
  EXPECT_TRUE(log.Has(Error, "Array cannot be converted to string."));
}

TEST_F(Pulls, AWeakValueOfAGoneObjectIsAnEmptyPointer) {
  StrongPtr<Actor> actor = NewActor();
  auto* block = new (lua_newuserdata(mLua, sizeof(TAV::WeakPtr<TAV::Abstract>))) TAV::WeakPtr<TAV::Abstract>(actor);
  (void)block;
  luaL_setmetatable(mLua, "Class__WeakPtr__Game__Actor");
  actor = nullptr;
  StrongPtr<TAV::Abstract> pulled;
  EXPECT_EQ(Protected(
                [&](lua_State* state) {
                  pulled = TAV::LuaPullStrongPtr(state, 1, mActor);
                  return 0;
                },
                1),
            "");
  EXPECT_FALSE(pulled);
}

TEST_F(Pulls, ARenamedMetatableDoesNotMakeABlockOfAnotherKind) {
  TAV::LuaPushNewCPtr(mLua, new Point(1, 2), mPoint);
  TAV::LuaSetField(mLua, "point", true, true);
  Run("getmetatable(point).__name = 'Class__StrongPtr__Game__Actor'");
  Eval("point");
  EXPECT_EQ(Protected(
                [&](lua_State* state) {
                  TAV::LuaPullStrongPtr(state, 1, mActor);
                  return 0;
                },
                1),
            "Value of type 'Game.Actor' expected; found: Class__StrongPtr__Game__Actor");
  Eval("point");
  LogCapture log;
  EXPECT_TRUE(TAV::LuaPullVariantValue(mLua, 1).Get_IsEmpty());
  EXPECT_TRUE(log.Has(Error, "Unknown Lua type: Class__StrongPtr__Game__Actor"));
}

TEST_F(Pulls, TypeTestsFollowTheClassChain) {
  StrongPtr<Player> player = NewPlayer();
  TAV::LuaPushStrongPtr(mLua, player, mPlayer);
  String name;
  EXPECT_TRUE(TAV::LuaIsType(name, mLua, 1, mActor, {TAV::kStrongPtrPrefix}));
  EXPECT_EQ(name, "Class__StrongPtr__Game__Player");
  EXPECT_FALSE(TAV::LuaIsType(name, mLua, 1, mPlayer, {TAV::kCPtrPrefix}));
  TAV::LuaPushStrongPtr(mLua, NewActor(), mActor);
  EXPECT_FALSE(TAV::LuaIsType(name, mLua, 2, mPlayer, {TAV::kStrongPtrPrefix}));
  EXPECT_EQ(TAV::LuaTypeFromName("Class__NewCPtr__Game__Point"), mPoint);
  EXPECT_EQ(TAV::LuaTypeFromName("Class__CPtr__No__Such"), nullptr);
  EXPECT_DEATH(TAV::LuaIsType(name, mLua, 1, nullptr, {TAV::kStrongPtrPrefix}), "Failed assertion: type");
}

TEST_F(Pulls, CheckTableReplacesAVariantArrayByItsTable) {
  TAV::LuaPushNewCPtr(mLua, new Variant(TAV::Array<int>{7, 8}), mVariantType);
  ASSERT_TRUE(TAV::LuaCheckTable(mLua, 1));
  ASSERT_TRUE(lua_istable(mLua, 1));
  EXPECT_EQ(lua_rawlen(mLua, 1), 2u);
  TAV::LuaPushNewCPtr(mLua, new Variant(3), mVariantType);
  EXPECT_FALSE(TAV::LuaCheckTable(mLua, 2));
  EXPECT_EQ(lua_gettop(mLua), 2);
}

}  // namespace
}  // namespace tavtest
