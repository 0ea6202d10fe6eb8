// Pushes, pulls and type tests over a live Lua state.
#include <gtest/gtest.h>

#include <functional>

#include "base/Log.h"
#include "base/NumberText.h"
#include "engine/lua/LuaAPI.h"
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
  // A function instead of a ready Variant, so that each value is made just before its push and
  // lives no longer than its own case.
  std::function<Variant(Pushes&)> value;
  const char* expression;
  const char* expected;
};

TEST_F(Pushes, GiveOneLuaValueByTypeAndKind) {
  StrongPtr<Player> player = NewPlayer();
  StrongPtr<Actor> gone = NewActor();
  Variant weakGone;
  weakGone.Set_Weak(gone);
  // The type is set by hand and the object dropped afterwards, which leaves a variant that knows
  // its declared type but has no object to ask.
  weakGone.Set_Type(mActor);
  gone = nullptr;
  // Which metatable a pointer gets depends on what can be asked: a live object is pushed as its
  // actual class (Player, though declared as Root.Abstract), an empty or expired one can only use
  // the declared type, and the elements of an array use the array's element type.
  const PushCase cases[] = {
      {"BoolIsAnInteger", [](Pushes&) { return Variant(true); }, "math.type(v) .. ' ' .. v", "integer 1"},
      {"Short", [](Pushes&) { return Variant(short(-2)); }, "tostring(v)", "-2"},
      {"Byte", [](Pushes&) { return Variant(uint8_t(255)); }, "tostring(v)", "255"},
      {"FloatWidened", [](Pushes&) { return Variant(0.1f); }, "string.format('%.17g', v)", "0.10000000149011612"},
      {"Enum",
       [&](Pushes&) {
         Variant v;
         v.Set_Type(mMood);
         // An enum variant is an integer typed with the enum's node; Lua sees just the number 2.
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
         // Concatenating Lua booleans would raise an error, so the text 10 also shows that the
         // elements arrive as 1 and 0.
         return Variant(TAV::Array<bool>{true, false});
       },
       "v[1] .. v[2]", "10"},
      {"StructureIsACopyLuaOwns", [&](Pushes&) { return Variant(new Point(1, 2), mPoint); }, "getmetatable(v).__name",
       "Class__NewCPtr__Game__Point"},
  };
  // Each value goes from the push into the global v, which pops it, and is then judged by the text
  // its expression leaves on top. Clearing the stack lets the next case start empty.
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
  // The metatables lie above the two arrays at slots 3 and 4. The raw comparison tests identity,
  // so two tables with equal contents still count as different.
  EXPECT_FALSE(lua_rawequal(mLua, -1, -2));
}

TEST_F(Pushes, AStrongPointerWithoutMetatableTakesNoReference) {
  StrongPtr<Actor> actor = NewActor();
  // The push raises a Lua error, which outside a protected call would end in Lua's panic handler.
  // Protected hands the message back as text, empty when nothing was raised.
  String error = Protected([&](lua_State* state) {
    TAV::LuaPushStrongPtr(state, actor, "Class__StrongPtr__Nothing");
    return 1;
  });
  EXPECT_NE(error.find("Class__StrongPtr__Nothing expected"), String::npos) << error;
  // A userdata without a metatable has no __gc, so a reference taken before the failure would
  // survive even a full collection. Only the local pointer may count here.
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_EQ(actor.Block()->UseCount(), 1);
}

TEST_F(Pushes, ARefusedOwnedCopyIsFreedAndACollectedOneDestroyed) {
  String error = Protected([](lua_State* state) {
    // The push takes over the Point as soon as it is called: the null type is refused with an
    // error, yet the Point must be freed first, because the caller has no pointer left to delete.
    TAV::LuaPushNewCPtr(state, new Point(), nullptr);
    return 1;
  });
  EXPECT_EQ(error, "Invalid pointer type to be pushed.");
  EXPECT_EQ(Point::sLive, 0);

  // With a valid type the userdata owns the Point. Clearing the stack removes the last reference,
  // and the full collection then runs the finalizer at once instead of at some later time.
  TAV::LuaPushNewCPtr(mLua, new Point(), mPoint);
  EXPECT_EQ(Point::sLive, 1);
  lua_settop(mLua, 0);
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_EQ(Point::sLive, 0);  // the destructor ran
}

// The scalar pushes: what Lua sees of the one value each leaves.
TEST_F(Pushes, ScalarsGoAsOneValueOfTheirKind) {
  // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  const struct {
    const char* name;
    std::function<void(lua_State*)> push;
    const char* text;  // math.type(v) .. ' ' .. v, or the length of a text
  } cases[] = {
      {"BoolTrue", [](lua_State* l) { TAV::LuaPushBool(l, true); }, "integer 1"},
      {"BoolFalse", [](lua_State* l) { TAV::LuaPushBool(l, false); }, "integer 0"},
      {"ShortMinusOne", [](lua_State* l) { TAV::LuaPushShort(l, -1); }, "integer -1"},
      {"Byte255", [](lua_State* l) { TAV::LuaPushByte(l, 255); }, "integer 255"},
      {"IntLowest", [](lua_State* l) { TAV::LuaPushInt(l, -2147483647 - 1); }, "integer -2147483648"},
      {"FloatWidened", [](lua_State* l) { TAV::LuaPushFloat(l, 0.1f); }, "float 0.10000000149011612"},
      {"TextWithZero", [](lua_State* l) { TAV::LuaPushString(l, String("a\0b", 3)); }, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.push(mLua);
    ASSERT_EQ(lua_gettop(mLua), 1);
    TAV::LuaSetField(mLua, "v", true, true);
    // Concatenation binds tighter than and/or, so a text yields its length alone and a number
    // yields its subtype and value. Seventeen digits are enough to tell a widened 0.1f,
    // 0.10000000149011612, from the double 0.1.
    Eval("type(v) == 'string' and tostring(#v) or math.type(v) .. ' ' .. string.format('%.17g', v)");
    EXPECT_STREQ(lua_tostring(mLua, -1), c.text);
    lua_settop(mLua, 0);
  }
}

// A null object with a valid type is a value of that type holding nothing;
// a type whose metatable is not registered is Lua's argument error, and no
// reference is taken.
TEST_F(Pushes, NullObjectsAndUnregisteredTypes) {
  TAV::LuaPushCPtr(mLua, nullptr, mPoint);
  TAV::LuaPushStrongPtr(mLua, StrongPtr<TAV::Abstract>(), mActor);
  // The actor was pushed last and is on top, so it has to be stored before the point.
  TAV::LuaSetField(mLua, "actor", true, true);
  TAV::LuaSetField(mLua, "point", true, true);
  Eval("type(point) .. ' ' .. getmetatable(point).__name .. ' ' .. getmetatable(actor).__name");
  EXPECT_STREQ(lua_tostring(mLua, -1), "userdata Class__CPtr__Game__Point Class__StrongPtr__Game__Actor");
  lua_settop(mLua, 0);

  NodePtr ghost = AddNode(mGame, Kind::E_class, "Ghost", "Root.Abstract");  // never mirrored
  StrongPtr<Actor> actor = NewActor();
  String error = Protected([&](lua_State* state) {
    TAV::LuaPushStrongPtr(state, actor, ghost);
    return 1;
  });
  // The metatable name is the kind's prefix followed by the node's path with each dot turned into
  // two underscores: Game.Ghost becomes Class__StrongPtr__Game__Ghost.
  EXPECT_NE(error.find("Class__StrongPtr__Game__Ghost expected"), String::npos) << error;
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_EQ(actor.Block()->UseCount(), 1);
  // Without a type there is no metatable name to report, so the refusal has a message of its own.
  EXPECT_EQ(Protected([&](lua_State* state) {
              TAV::LuaPushStrongPtr(state, actor, NodePtr());
              return 1;
            }),
            "Invalid pointer type to be pushed.");
}

using Pulls = LuaBind;

// Each kind selects one pull in the switch below. Point and OptionalPoint share a call and differ
// in whether a mismatch raises an error; Actor and AnyPointer differ in whether a class is
// demanded.
enum class PullKind { Integer, Float, String, Point, Actor, AnyPointer, Bool, Long, OptionalPoint };

// Lua's true reads as 1 (and so as true) where a plain Lua conversion would
// give 0: scripts and the values the runtime pushes agree on booleans.
constexpr bool kTrueReadsAsOne = true;

// A Lua value (an expression over the globals player, point, var5, nopoint) pulled
// as one kind: the result as text, or the error raised.
struct PullCase {
  const char* expression;
  PullKind kind;
  const char* result;
  // Null when the pull should succeed. In each case exactly one of result and error is set, and
  // this one decides which comparison runs.
  const char* error;
  // Only adds a note to the trace of a failing case; the expected value itself stands in result.
  bool trueReadsAsOne = false;
};

TEST_F(Pulls, GiveTheValueOrRaiseTheExactError) {
  StrongPtr<Player> player = NewPlayer();
  TAV::LuaPushStrongPtr(mLua, player, mPlayer);
  TAV::LuaSetField(mLua, "player", true, true);
  TAV::LuaPushNewCPtr(mLua, new Point(1, 2), mPoint);
  TAV::LuaSetField(mLua, "point", true, true);
  // A variant held by Lua is read through: var5 pulls as 5 whether an integer, a float or a text
  // is asked for.
  TAV::LuaPushNewCPtr(mLua, new Variant(int64_t(5)), mVariantType);
  TAV::LuaSetField(mLua, "var5", true, true);
  // Has the right type but points at nothing, which must give the null error and not the one for a
  // wrong type.
  TAV::LuaPushCPtr(mLua, nullptr, mPoint);
  TAV::LuaSetField(mLua, "nopoint", true, true);
  // Unsuitable input falls into two groups. For the number pulls, nil, tables and text that is no
  // number quietly read as 0, while a userdata that holds no variant raises an error naming what
  // was found. A function is quiet as an integer but an error as a float or a text. The table
  // named with percent signs shows that the found name is put into the message as plain data and
  // not read as a format.
  const PullCase cases[] = {
      {"2.5", PullKind::Integer, "0", nullptr},
      {"3.0", PullKind::Integer, "3", nullptr},
      {"'12'", PullKind::Integer, "12", nullptr},
      {"true", PullKind::Integer, "1", nullptr, kTrueReadsAsOne},
      {"false", PullKind::Integer, "0", nullptr},
      // Only integral floats in range convert; no rounding, no truncation.
      {"3.5", PullKind::Integer, "0", nullptr},
      {"1e20", PullKind::Integer, "0", nullptr},
      {"0/0", PullKind::Integer, "0", nullptr},
      {"'0x10'", PullKind::Integer, "16", nullptr},
      {"' 7 '", PullKind::Integer, "7", nullptr},
      {"'7.0'", PullKind::Integer, "7", nullptr},
      {"'7.5'", PullKind::Integer, "0", nullptr},
      {"'seven'", PullKind::Integer, "0", nullptr},
      {"nil", PullKind::Integer, "0", nullptr},
      {"{}", PullKind::Integer, "0", nullptr},
      {"print", PullKind::Integer, "0", nullptr},
      {"1 << 40", PullKind::Long, "1099511627776", nullptr},
      {"2", PullKind::Bool, "true", nullptr},
      {"0.5", PullKind::Bool, "false", nullptr},
      {"1 << 32", PullKind::Bool, "true", nullptr},
      {"0", PullKind::Bool, "false", nullptr},
      {"true", PullKind::Bool, "true", nullptr, kTrueReadsAsOne},
      {"3", PullKind::Float, "3", nullptr},
      {"'2.5'", PullKind::Float, "2.5", nullptr},
      {"nil", PullKind::Float, "0", nullptr},
      {"false", PullKind::Float, "0", nullptr},
      {"{}", PullKind::Float, "0", nullptr},
      {"'x'", PullKind::Float, "0", nullptr},
      {"var5", PullKind::Float, "5", nullptr},
      {"var5", PullKind::Integer, "5", nullptr},
      {"null", PullKind::Integer, nullptr, "Structure of type 'Root.Variant' is null."},
      {"player", PullKind::Integer, nullptr, "Integer value expected; found: Class__StrongPtr__Game__Player"},
      {"true", PullKind::Float, "1", nullptr, kTrueReadsAsOne},
      {"print", PullKind::Float, nullptr, "Value cannot be converted to a number."},
      {"io.stdout", PullKind::Float, nullptr, "Floating-point value expected; found: FILE*"},
      {"7", PullKind::String, "7", nullptr},
      {"1/3", PullKind::String, "0.333333", nullptr},
      {"0.0000001", PullKind::String, "0", nullptr},
      {"var5", PullKind::String, "5", nullptr},
      {"print", PullKind::String, nullptr, "Value cannot be converted to a string."},
      {"null", PullKind::String, nullptr, "Structure of type 'Root.Variant' is null."},
      {"point", PullKind::Point, "1,2", nullptr},
      {"nopoint", PullKind::Point, nullptr, "Structure of type 'Game.Point' is null."},
      {"null", PullKind::Point, nullptr, "Structure of type 'Game.Point' is null."},
      {"5", PullKind::Point, nullptr, "Value of type 'Game.Point' expected; found: void"},
      {"player", PullKind::Point, nullptr,
       "Value of type 'Game.Point' expected; found: Class__StrongPtr__Game__Player"},
      {"setmetatable({}, {__name = 'Class__CPtr__Game__Point'})", PullKind::Point, nullptr,
       "Value of type 'Game.Point' expected to be a pointer."},
      {"setmetatable({}, {__name = '%s%n%d'})", PullKind::Point, nullptr,
       "Value of type 'Game.Point' expected; found: %s%n%d"},
      {"'text'", PullKind::Point, nullptr, "Value of type 'Game.Point' expected; found: "},
      {"5", PullKind::OptionalPoint, "none", nullptr},
      {"player", PullKind::OptionalPoint, "none", nullptr},
      {"point", PullKind::OptionalPoint, "1,2", nullptr},
      {"player", PullKind::Actor, "Game.Player", nullptr},
      {"null", PullKind::Actor, "null", nullptr},
      {"5", PullKind::Actor, nullptr, "Value of type 'Game.Actor' expected; found: void"},
      {"point", PullKind::Actor, nullptr, "Value of type 'Game.Actor' expected; found: Class__NewCPtr__Game__Point"},
      {"5", PullKind::AnyPointer, nullptr, "Value expected to be a pointer."},
  };
  for (const PullCase& c : cases) {
    SCOPED_TRACE(String(c.expression) + (c.trueReadsAsOne ? " (true reads as 1)" : ""));
    Eval(c.expression);
    String result;
    // The final 1 hands the evaluated value to the protected function, where it is found at index
    // 1.
    String error = Protected(
        [&](lua_State* state) {
          switch (c.kind) {
            case PullKind::Integer:
              result = std::to_string(TAV::LuaPullInteger(state, 1));
              break;
            case PullKind::Float:
              // The pulled number is formatted here with up to six decimals, so 2.5 is compared as
              // 2.5 and 3 as 3.
              result = TAV::FormatFloat(TAV::LuaPullFloat(state, 1), 6, false);
              break;
            case PullKind::String:
              // The pull itself limits numbers to six decimals: 1/3 gives 0.333333, and 0.0000001
              // vanishes to 0.
              result = TAV::LuaPullString(state, 1);
              break;
            case PullKind::Long: {
              int64_t value = 0;
              // 1 << 40 is beyond 32 bits, so the case fails if the value is narrowed anywhere on
              // the way.
              TAV::LuaPullLong(state, 1, value);
              result = std::to_string(value);
              break;
            }
            case PullKind::Bool: {
              bool value = false;
              // The test is on the whole 64-bit integer: 1 << 32 is true although its low 32 bits
              // are zero, and 0.5 is false because it has no integer form.
              TAV::LuaPullBool(state, 1, value);
              result = value ? "true" : "false";
              break;
            }
            case PullKind::Point:
            case PullKind::OptionalPoint: {
              // The last argument makes a value of another type an error; without it the pull
              // gives null, shown here as none.
              auto* point = static_cast<Point*>(TAV::LuaPullCPtr(state, 1, mPoint, c.kind == PullKind::Point));
              result =
                  point ? TAV::FormatFloat(point->X, 0, false) + "," + TAV::FormatFloat(point->Y, 0, false) : "none";
              break;
            }
            case PullKind::Actor:
            case PullKind::AnyPointer: {
              // An empty node asks for a pointer of any class, so the refusal of 5 cannot name an
              // expected type and has its own wording.
              StrongPtr<TAV::Abstract> object =
                  TAV::LuaPullStrongPtr(state, 1, c.kind == PullKind::Actor ? mActor : NodePtr());
              // Prints the object's actual class, not the requested one: a player pulled as an
              // actor gives Game.Player. Unlike a structure, a null object is a valid result here.
              result = object ? object->GetType().lock()->Func_GetURI() : "null";
              break;
            }
          }
          return 0;
        },
        1);
    // An error leaves the pull before result is assigned, so result is compared only when no error
    // is expected.
    if (c.error) {
      EXPECT_EQ(error, c.error);
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(result, c.result);
    }
    // Holds after failed pulls too, so neither outcome may leave anything for the next case.
    EXPECT_EQ(lua_gettop(mLua), 0);
  }
}

TEST_F(Pulls, ATableAsTextLogsAndGivesNothing) {
  Eval("{}");
  LogCapture log;
  // This conversion logs instead of raising a Lua error, so it can be called without protection.
  EXPECT_EQ(TAV::LuaPullString(mLua, 1), "");
  EXPECT_TRUE(log.Has(Error, "Array cannot be converted to string."));
}

TEST_F(Pulls, AWeakValueOfAGoneObjectIsAnEmptyPointer) {
  StrongPtr<Actor> actor = NewActor();
  // The weak value is built by hand. Lua owns the memory, so the block is constructed in place and
  // must not be deleted here.
  auto* block = new (lua_newuserdata(mLua, sizeof(TAV::LuaWeakPointerBlock)))
      TAV::LuaWeakPointerBlock(TAV::WeakPtr<TAV::Abstract>(actor));
  TAV::LuaMirrorClass(mLua, *mActor);  // no value of the class was pushed yet
  (void)block;
  // luaL_setmetatable only looks the name up, so the class has to be mirrored before this; with
  // nothing registered the userdata would end up without a metatable.
  luaL_setmetatable(mLua, "Class__WeakPtr__Game__Actor");
  // The object goes only after its weak value is on the stack. The pull must then still accept the
  // type and give an empty pointer without an error.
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
  // Only the name changes; the block behind the value still owns a Point. Taking the name at its
  // word would read that block as a strong pointer.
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
  // The variant pull refuses the same value in another way, with a logged error and an empty
  // variant instead of a raised error.
  EXPECT_TRUE(TAV::LuaPullVariantValue(mLua, 1).Get_IsEmpty());
  EXPECT_TRUE(log.Has(Error, "Unknown Lua type: Class__StrongPtr__Game__Actor"));
}

// A pointer pull goes by the class the value was pushed as, not by what its
// metatable's name means now: after the registry gave the name to another
// class, or the metatable was renamed, a player is still an actor.
TEST_F(Pulls, APointerPullGoesByTheClassTheValueWasPushedAs) {
  TAV::LuaPushStrongPtr(mLua, NewPlayer(), mPlayer);
  TAV::LuaSetField(mLua, "player", true, true);
  auto pullAsActor = [&] {
    Eval("player");
    return Protected(
        [](lua_State* state) {
          StrongPtr<Actor> actor;
          TAV::LuaPullPointer(state, 1, actor);
          // An empty pointer is turned into an error of its own, so that an empty text from
          // Protected means an actor was really pulled.
          return actor ? 0 : luaL_error(state, "%s", "empty");
        },
        1);
  };
  EXPECT_EQ(pullAsActor(), "");
  // Repeated with nothing changed, so that an answer remembered from the first pull is covered as
  // well.
  EXPECT_EQ(pullAsActor(), "");
  // Game.Player now names a class of its own.
  mPlayer->m_Name = "Former";
  AddNode(mGame, Kind::E_class, "Player", "Root.Abstract");
  mAPI->ClearCaches();
  EXPECT_EQ(pullAsActor(), "");
  Run("getmetatable(player).__name = 'Class__StrongPtr__Game__Former'");
  EXPECT_EQ(pullAsActor(), "");
}

TEST_F(Pulls, TypeTestsFollowTheClassChain) {
  StrongPtr<Player> player = NewPlayer();
  TAV::LuaPushStrongPtr(mLua, player, mPlayer);
  String name;
  // Needs both a matching class and a listed prefix. A base class matches, and the metatable name
  // found is written to the first argument.
  EXPECT_TRUE(TAV::LuaIsType(name, mLua, 1, mActor, {TAV::kStrongPtrPrefix}));
  EXPECT_EQ(name, "Class__StrongPtr__Game__Player");
  // The class fits exactly, but the value is a strong pointer and only the plain pointer prefix is
  // allowed.
  EXPECT_FALSE(TAV::LuaIsType(name, mLua, 1, mPlayer, {TAV::kCPtrPrefix}));
  TAV::LuaPushStrongPtr(mLua, NewActor(), mActor);
  // The chain is followed upwards only: a plain actor is not a player.
  EXPECT_FALSE(TAV::LuaIsType(name, mLua, 2, mPlayer, {TAV::kStrongPtrPrefix}));
  // Reverses the naming of metatables, whichever prefix is used; a path that leads to no node
  // gives null.
  EXPECT_EQ(TAV::LuaTypeFromName("Class__NewCPtr__Game__Point"), mPoint);
  EXPECT_EQ(TAV::LuaTypeFromName("Class__CPtr__No__Such"), nullptr);
  // The death test runs the call in a child process, so the failed assertion does not end this
  // one.
  EXPECT_DEATH(TAV::LuaIsType(name, mLua, 1, nullptr, {TAV::kStrongPtrPrefix}), "Failed assertion: type");
}

TEST_F(Pulls, CheckTableReplacesAVariantArrayByItsTable) {
  TAV::LuaPushNewCPtr(mLua, new Variant(TAV::Array<int>{7, 8}), mVariantType);
  // The table takes over slot 1 in place, so the caller can go on using the same index.
  ASSERT_TRUE(TAV::LuaCheckTable(mLua, 1));
  ASSERT_TRUE(lua_istable(mLua, 1));
  EXPECT_EQ(lua_rawlen(mLua, 1), 2u);
  TAV::LuaPushNewCPtr(mLua, new Variant(3), mVariantType);
  // A variant that holds the number 3 is no table. The refusal must leave nothing extra on the
  // stack, so two slots remain.
  EXPECT_FALSE(TAV::LuaCheckTable(mLua, 2));
  EXPECT_EQ(lua_gettop(mLua), 2);
}

}  // namespace
}  // namespace tavtest
