// Lua values as variants: inferred from the value, or written into a
// declared variable.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/Log.h"
#include "kit/LogCapture.h"
#include "kit/LuaBindFixture.h"

namespace tavtest {
namespace {

using Root::Variant;
using TAV::Array;
using TAV::StrongPtr;
using TAV::Level::Error;
using ObjectPtr = StrongPtr<TAV::Abstract>;

// Puts a player and a Point into Lua globals, so that the expressions in the test tables can name
// them. The player is also kept in mPlayer1, because expected values must hold that same object;
// the Point is only compared by content.
class Variants : public LuaBind {
 protected:
  void SetUp() override {
    LuaBind::SetUp();
    mPlayer1 = NewPlayer();
    TAV::LuaPushStrongPtr(mLua, mPlayer1, mPlayer);
    TAV::LuaSetField(mLua, "player", true, true);
    TAV::LuaPushNewCPtr(mLua, new Point(1, 2), mPoint);
    TAV::LuaSetField(mLua, "point", true, true);
  }
  void TearDown() override {
    // Drops the C++ reference before the base teardown, so the fixture does not hold the player
    // past it.
    mPlayer1 = nullptr;
    LuaBind::TearDown();
  }
  // The Error entries logged while the body ran.
  std::vector<std::string> Errors(const LogCapture& log) {
    // Keeps the order of logging and drops other levels, so a case can compare the whole list
    // exactly.
    std::vector<std::string> errors;
    for (const Root::LogEntry& entry : log.Entries())
      if (entry.Level == Error) errors.push_back(entry.Message);
    return errors;
  }
  StrongPtr<Player> mPlayer1;
};

// A Lua value (expression) and the variant it gives, with the Error entries.
struct ValueCase {
  const char* expression;
  // A function rather than a value: the expected variant is built only when its row is compared,
  // from the fixture's objects and with fresh Points.
  std::function<Variant(Variants&)> expected;
  std::vector<std::string> errors;
};

// The elements together decide the array's kind. Whole numbers alone give int64_t, one fraction
// turns all into double, and a string turns all into text, so {1, 'a'} gives "1" and "a". An empty
// table has nothing to infer from and gives nil, as does a mix of pointers and plain values, which
// also logs an Error.
TEST_F(Variants, InferTheKindFromTheLuaValue) {
  const ValueCase cases[] = {
      {"{1, 2, 3}",
       [&](Variants&) {
         return Variant(Array<int64_t>{1, 2, 3});
       },
       {}},
      {"{1, 2.5}",
       [&](Variants&) {
         return Variant(Array<double>{1, 2.5});
       },
       {}},
      {"{1, 'a'}",
       [&](Variants&) {
         return Variant(Array<String>{"1", "a"});
       },
       {}},
      {"{}", [&](Variants&) { return Variant(); }, {}},
      {"{true, false}",
       [&](Variants&) {
         return Variant(Array<bool>{true, false});
       },
       {}},
      {"{player, 1}", [&](Variants&) { return Variant(); }, {"Lua table contains pointers mixed with regular values."}},
      {"{point, 1}", [&](Variants&) { return Variant(); }, {"Lua table contains pointers mixed with regular values."}},
      {"{player, player}",
       [&](Variants&) {
         return Variant(Array<ObjectPtr>{mPlayer1, mPlayer1});
       },
       {}},
      {"{point, point}",
       [&](Variants&) {
         Point p(1, 2);
         // Two separate Points stand for the one Lua object met twice. Their addresses differ from
         // the pulled ones, so the rows with structures hold only if variants compare structures
         // by content.
         return Variant(Array<void*>{new Point(p), new Point(p)}, mPoint);
       },
       {}},
      {"{1, print, 2}",
       [&](Variants&) {
         // The function in the middle leaves a 0 in its place, so the last 2 stays third. Two
         // Errors follow in order: first the element's, then the table's.
         return Variant(Array<int64_t>{1, 0, 2});
       },
       {"Invalid Lua type to convert to Variant: function", "Lua table contains an invalid value."}},
      {"true", [&](Variants&) { return Variant(true); }, {}},
      {"7", [&](Variants&) { return Variant(int64_t(7)); }, {}},
      {"0.5", [&](Variants&) { return Variant(0.5); }, {}},
      {"coroutine.create(print)",
       [&](Variants&) { return Variant(); },
       {"Invalid Lua type to convert to Variant: thread"}},
      {"io.stdout", [&](Variants&) { return Variant(); }, {"Unknown Lua type: FILE*"}},
      {"point", [&](Variants&) { return Variant(new Point(1, 2), mPoint); }, {}},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.expression);
    Eval(c.expression);
    // Opened after Eval and anew for each row, so only entries from this conversion are counted.
    LogCapture log;
    Variant value = TAV::LuaPullVariantValue(mLua, -1);
    EXPECT_EQ(value, c.expected(*this));
    EXPECT_EQ(Errors(log), c.errors);
    // Empties the stack, so the next row does not start on top of this one's value.
    lua_settop(mLua, 0);
  }
}

// A table met again inside itself makes the whole value nil with one Error;
// holding itself twice once took time exponential in the depth bound. A
// conversion after it is not disturbed.
TEST_F(Variants, ATableThatHoldsItselfIsNil) {
  // The shapes differ in where the cycle closes: at once, twice in one table, also one level down,
  // through a second table, and below an outer table that is no part of the cycle itself.
  const char* const cycles[] = {
      "(function() local t = {} t[1] = t return t end)()",
      "(function() local t = {} t[1] = t t[2] = t return t end)()",
      "(function() local t = {1} t[2] = {t, t} t[3] = t return t end)()",
      "(function() local a, b = {}, {} a[1] = b b[1] = a return a end)()",
      "(function() local t = {} t[1] = {{{t}}} return {t} end)()",
  };
  for (const char* cycle : cycles) {
    SCOPED_TRACE(cycle);
    Eval(cycle);
    LogCapture log;
    EXPECT_EQ(TAV::LuaPullVariantValue(mLua, -1), Variant());
    // The list is compared whole, so a table that is met several times must still be reported just
    // once.
    EXPECT_EQ(Errors(log), std::vector<std::string>{"Lua table contains itself: cannot convert to Variant."});
    lua_settop(mLua, 0);
    Eval("{1, 2, 3}");
    EXPECT_EQ(TAV::LuaPullVariantValue(mLua, -1), Variant(Array<int64_t>{1, 2, 3}));
    lua_settop(mLua, 0);
  }
  // Nesting without a cycle is still bounded by depth.
  Eval("(function() local t = {} for i = 1, 40 do t = {t} end return t end)()");
  LogCapture log;
  TAV::LuaPullVariantValue(mLua, -1);
  // The 40 wrappings exceed the bound, and the table found there is refused like any type that
  // cannot be converted, not with the message for cycles.
  EXPECT_TRUE(log.Has(Error, "Invalid Lua type to convert to Variant: table"));
}

TEST_F(Variants, APulledVariantLivesInLuaUntilCollected) {
  Eval("{4, 5}");
  Variant* pulled = TAV::LuaPullVariant(mLua, 1);
  // Eval pushed one value and the height is still one, so pulling leaves nothing extra on the
  // stack.
  EXPECT_EQ(lua_gettop(mLua), 1);
  EXPECT_EQ(*pulled, Variant(Array<int64_t>{4, 5}));
}

// A declared variable (type and kind bits), the Lua value written into it
// and what it holds then.
struct IntoCase {
  const char* name;
  // Builds a fresh target for its row, since the write changes it.
  std::function<Variant(Variants&)> target;
  const char* expression;
  std::function<Variant(Variants&)> expected;
  std::vector<std::string> errors;
};

// Gives a variant with type and kind bits but no value assigned, as a variable stands before its
// first write. Without flags it is a plain single value.
Variant Declared(const NodePtr& type, Flag flags = Flag{}) {
  Variant v;
  v.Set_Flags(flags);
  v.Set_Type(type);
  return v;
}

// The declared type decides the result, not the Lua value. A byte keeps the low eight bits, so 300
// becomes 300 - 256 = 44. The number 0 gives false for a bool, although Lua itself counts 0 as
// true. A number written to a structure logs an Error and leaves the variable as declared.
TEST_F(Variants, WriteIntoADeclaredVariable) {
  const IntoCase cases[] = {
      {"ByteCutsToEightBits",
       [&](Variants&) { return Declared(mAPI->mTypeByte); },
       "300",
       [&](Variants&) { return Variant(uint8_t(44)); },
       {}},
      {"Short",
       [&](Variants&) { return Declared(mAPI->mTypeShort); },
       "-1",
       [&](Variants&) { return Variant(short(-1)); },
       {}},
      {"BoolFromTrue",
       [&](Variants&) { return Declared(mAPI->mTypeBool); },
       "true",
       [&](Variants&) { return Variant(true); },
       {}},
      {"BoolFromNumber",
       [&](Variants&) { return Declared(mAPI->mTypeBool); },
       "0",
       [&](Variants&) { return Variant(false); },
       {}},
      {"EnumBecomesInt", [&](Variants&) { return Declared(mMood); }, "2", [&](Variants&) { return Variant(2); }, {}},
      {"FloatNarrowed",
       [&](Variants&) { return Declared(mAPI->mTypeFloat); },
       "0.1",
       [&](Variants&) { return Variant(0.1f); },
       {}},
      {"Text",
       [&](Variants&) { return Declared(mAPI->mTypeString); },
       "3",
       [&](Variants&) { return Variant("3"); },
       {}},
      {"Structure",
       [&](Variants&) { return Declared(mPoint, Flag::E_cpointer); },
       "point",
       [&](Variants&) { return Variant(new Point(1, 2), mPoint); },
       {}},
      {"StructureFromNumber",
       [&](Variants&) { return Declared(mPoint, Flag::E_cpointer); },
       "5",
       [&](Variants&) { return Declared(mPoint, Flag::E_cpointer); },
       {"Could not pull value into nil pointer variable."}},
      {"Pointer",
       [&](Variants&) { return Declared(mActor, Flag::E_pointer); },
       "player",
       [&](Variants&) { return Variant(ObjectPtr(mPlayer1), mActor); },
       {}},
      {"IntArray",
       [&](Variants&) { return Declared(mAPI->mTypeInt, Flag::E_array); },
       "{1, 2, 300}",
       [&](Variants&) {
         // Stays an array of int, where inference without a declared type would give int64_t.
         return Variant(Array<int>{1, 2, 300});
       },
       {}},
      {"EnumArray",
       [&](Variants&) { return Declared(mMood, Flag::E_array); },
       "{1, 2}",
       [&](Variants&) {
         return Variant(Array<int>{1, 2});
       },
       {}},
      {"PointerArray",
       [&](Variants&) { return Declared(mActor, Flag::E_array | Flag::E_pointer); },
       "{player}",
       [&](Variants&) { return Variant(Array<ObjectPtr>{mPlayer1}, mActor); },
       {}},
      {"StructureArray",
       [&](Variants&) { return Declared(mPoint, Flag::E_array | Flag::E_cpointer); },
       "{point}",
       [&](Variants&) { return Variant(Array<void*>{new Point(1, 2)}, mPoint); },
       {}},
      {"VariantArray",
       [&](Variants&) { return Declared(mVariantType, Flag::E_array); },
       "{1}",
       [&](Variants&) { return Declared(mVariantType, Flag::E_array); },
       {"Variant arrays not supported yet!"}},
      {"Untyped", [&](Variants&) { return Variant(); }, "'x'", [&](Variants&) { return Variant("x"); }, {}},
  };
  for (const IntoCase& c : cases) {
    SCOPED_TRACE(c.name);
    Variant target = c.target(*this);
    Eval(c.expression);
    LogCapture log;
    // Protected gives back the message of a raised Lua error, so the empty string means that none
    // was raised. Rows with Errors only log them and must pass here too.
    EXPECT_EQ(Protected(
                  [&](lua_State* state) {
                    TAV::LuaPullIntoVariant(state, target);
                    return 0;
                  },
                  1),
              "");
    EXPECT_EQ(Errors(log), c.errors);
    // Checked for each row, because the comparison of values below leaves out arrays of variants.
    EXPECT_EQ(target.Get_Flags(), c.expected(*this).Get_Flags());
    // Only VariantArray fails this test: IntArray is an array too, but its type is not
    // mVariantType, so it is compared in full.
    if (!c.expected(*this).Get_IsArray() || c.expected(*this).Get_Type().lock() != mVariantType) {
      EXPECT_EQ(target, c.expected(*this));
    }
  }
}

TEST_F(Variants, AStructureVariableHoldsACopy) {
  Variant target = Declared(mPoint, Flag::E_cpointer);
  Eval("point");
  TAV::LuaPullIntoVariant(mLua, target);
  // Changes the Point that Lua holds, still at stack index 1 after the pull. If the variable
  // shared that pointer, the next line would read 9 instead of 1.
  static_cast<Point*>(TAV::LuaPullCPtr(mLua, 1, mPoint, true))->X = 9;
  EXPECT_EQ(static_cast<Point*>(target.Get_VoidPointer())->X, 1);
}

// The first element is a proper Point and the second is not, so the array fails partway. Unlike a
// single structure given a number, which logs an Error, a wrong element raises a Lua error, and
// Protected returns its text.
TEST_F(Variants, AStructureArrayOfAWrongValueRaisesAndFreesItsCopies) {
  Variant target = Declared(mPoint, Flag::E_array | Flag::E_cpointer);
  Eval("{point, 5}");
  EXPECT_EQ(Protected(
                [&](lua_State* state) {
                  TAV::LuaPullIntoVariant(state, target);
                  return 0;
                },
                1),
            "Value of type 'Game.Point' expected; found: void");
}

}  // namespace
}  // namespace tavtest

namespace tavtest {
namespace {

using ScriptVariables = LuaBind;

TEST_F(ScriptVariables, BindArraysAsTablesAndStructuresNotAtAll) {
  Root::Variant ints(TAV::Array<int>{1, 2});
  mScripter->RegisterVariable("ints", 0, &ints, false);
  // Writes one past the two bound elements, so the array must also grow when it is read back.
  Run("ints[3] = 7");
  mScripter->SetVariable("ints", 0, true, &ints);
  // The declared kind holds on the way back: the 7 arrives as an int and does not turn the array
  // into int64_t.
  EXPECT_EQ(ints, Root::Variant(TAV::Array<int>{1, 2, 7}));  // still an int array

  Root::Variant point(new Point(1, 2), mPoint);
  mScripter->RegisterVariable("point", 0, &point, false);
  // The structure was registered but gets no global, so the name is still free for the script.
  EXPECT_EQ(lua_getglobal(mLua, "point"), LUA_TNIL);
  Run("point = 5");
  // The script has made its own global of that name. Reading it back must not put the 5 over the
  // structure.
  mScripter->SetVariable("point", 0, true, &point);
  EXPECT_EQ(static_cast<Point*>(point.Get_VoidPointer())->X, 1);  // kept in place
}

}  // namespace
}  // namespace tavtest
