/*
 * Checks how a script's lines become steps and how those steps run. PrepareLines fills a StepState
 * with parallel arrays, one entry per line, and the first group of cases compares them with
 * literal tables. The second group runs whole scripts through Execute and compares the returned
 * text, which shows the same control flow by its effects. The remaining cases cover broken
 * structures, the compiled chunks kept in the Lua global _TAV_FUNCTIONS, and the log. Line indices
 * in the step state count from zero, and the number of lines stands for the end of the script.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Log.h"
#include "engine/lua/LineStepper.h"
#include "kit/LogCapture.h"
#include "kit/LuaHost.h"

namespace tavtest {
namespace {

using TAV::Array;

// Lines and the step state they prepare to.
struct PrepareCase {
  // Also used as the suffix of the generated test's name, so it must be unique in its list and
  // hold only characters that GoogleTest accepts there.
  const char* name;
  Array<String> lines;
  // The Lua text to run for each line, without its outer blanks. Lines that are pure structure
  // (else, end, repeat, break, goto, a label) have an empty chunk, as has a local without a value.
  Array<String> chunks;
  // How the result of a chunk is used: 1 for if and elseif, 2 for while, 3 for until, 4 for
  // return, and 0 for lines that go on to their next line regardless.
  Array<int32_t> kinds;
  // The line that follows when the chunk is plain or its condition holds. It need not be the line
  // below: the end of a while leads back to the while, and the last line of an if branch leads
  // past the whole if.
  Array<int32_t> nexts;
  // The line that follows when a condition fails. Lines without a condition hold the number of
  // lines here.
  Array<int32_t> jumps;
  Array<String> locals;
};
// GoogleTest finds this overload through the namespace of the type and prints the case's name in
// its messages instead of the raw bytes of the structure.
void PrintTo(const PrepareCase& c, std::ostream* out) { *out << c.name; }

class PrepareCases : public testing::TestWithParam<PrepareCase> {};

TEST_P(PrepareCases, GiveChunksKindsAndSuccessors) {
  const PrepareCase& c = GetParam();
  TAV::StepState state;
  LogCapture log;
  TAV::PrepareLines(state, c.lines);
  EXPECT_TRUE(state.mPrepared);
  // A well-formed structure must prepare without any message, so a stray warning fails the case
  // even if the arrays are right.
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(state.mChunks, c.chunks);
  EXPECT_EQ(state.mKinds, c.kinds);
  EXPECT_EQ(state.mNexts, c.nexts);
  EXPECT_EQ(state.mJumps, c.jumps);
  EXPECT_EQ(state.mLocals, c.locals);
}

// A condition is compiled as a chunk that returns 1 or 0, which gives the stepper a number by
// which to choose between mNexts and mJumps.
const char* const kIfA = "if a then return 1 else return 0 end";

INSTANTIATE_TEST_SUITE_P(
    Lines, PrepareCases,
    testing::Values(PrepareCase{"IfElse",
                                {"if a then", "  x = 1", "else", "\tx = 2", "end"},
                                {kIfA, "x = 1", "", "x = 2", ""},
                                {1, 0, 0, 0, 0},
                                {1, 5, 3, 4, 5},
                                {2, 5, 5, 5, 5},
                                {}},
                    PrepareCase{"ElseIf",
                                {"if a then", "x = 1", "elseif b then", "x = 2", "end"},
                                {kIfA, "x = 1", "if b then return 1 else return 0 end", "x = 2", ""},
                                {1, 0, 1, 0, 0},
                                {1, 5, 3, 4, 5},
                                {2, 5, 5, 5, 5},
                                {}},
                    PrepareCase{"While",
                                {"while i < 3 do  ", "i = i + 1", "end"},
                                {"if  i < 3  then return 1 else return 0 end", "i = i + 1", ""},
                                {2, 0, 0},
                                {1, 2, 0},
                                {3, 3, 3},
                                {}},
                    PrepareCase{"BreakInsideIfAfterACompleteIf",
                                {"while true do", "if a then", "y = 1", "end", "if b then", "break", "end", "end"},
                                {"if  true  then return 1 else return 0 end", kIfA, "y = 1", "",
                                 "if b then return 1 else return 0 end", "", "", ""},
                                {2, 1, 0, 0, 1, 0, 0, 0},
                                {1, 2, 3, 4, 5, 8, 7, 0},
                                {8, 4, 8, 8, 7, 8, 8, 8},
                                {}},
                    PrepareCase{"RepeatUntil",
                                {"repeat", "i = i + 1", "until i > 2 "},
                                {"", "i = i + 1", "if i > 2 then return 1 else return 0 end"},
                                {0, 0, 3},
                                {1, 2, 3},
                                {3, 3, 0},
                                {}},
                    PrepareCase{
                        "Goto", {"goto g1", "x = 1", "::g1::"}, {"", "x = 1", ""}, {0, 0, 0}, {2, 2, 3}, {3, 3, 3}, {}},
                    PrepareCase{"Locals",
                                {"local n = 5", "local m", "return n"},
                                {"n = 5", "", "return n"},
                                {0, 0, 4},
                                {1, 2, 3},
                                {3, 3, 3},
                                {"n", "m"}},
                    PrepareCase{"LocalFunction",
                                {"local function twice(x) return x * 2 end", "return twice(2)"},
                                {"twice = function(x) return x * 2 end", "return twice(2)"},
                                {0, 4},
                                {1, 2},
                                {2, 2},
                                {"twice"}}),
    [](const testing::TestParamInfo<PrepareCase>& info) { return info.param.name; });

// Lines whose structure is broken, and the Error that says so.
struct BrokenCase {
  Array<String> lines;
  const char* error;
  // False where a block lacks its start or end. A goto without a label is reported as well but
  // leaves the state prepared, so such a script still runs up to the goto.
  bool prepared;
};

TEST(LineStepper, BrokenStructuresAreReported) {
  const BrokenCase cases[] = {
      {{"if a then", "x = 1"}, "Error reading script, could not find the end of the if.", false},
      {{"while a do", "x = 1"}, "Error reading script, could not find the end of the while loop", false},
      {{"x = 1", "break"}, "Error reading script, could not find the start of the block", false},
      {{"repeat", "break"}, "Error reading script, could not find the end of the block", false},
      {{"x = 1", "until x"}, "Error reading script, could not find start of the repeat", false},
      {{"goto nowhere", "x = 1"}, "Could not find label to goto", true},
  };
  for (const BrokenCase& c : cases) {
    // The state and the capture are new for each case, so a message or a flag left by one case
    // cannot satisfy the next.
    TAV::StepState state;
    LogCapture log;
    TAV::PrepareLines(state, c.lines);
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.error)) << c.error;
    EXPECT_EQ(state.mPrepared, c.prepared) << c.error;
  }
}

// Lines run for real: each statement adds to the text t, which the run
// returns, so the text is the trace of the statements visited.
struct TraceCase {
  const char* name;
  Array<String> lines;
  const char* trace;
};
void PrintTo(const TraceCase& c, std::ostream* out) { *out << c.name; }

// LuaHost already brings the testing::Test base, so the parameter comes from WithParamInterface;
// TestWithParam would add a second such base.
class TraceCases : public LuaHost, public testing::WithParamInterface<TraceCase> {};

TEST_P(TraceCases, VisitTheLinesOfTheControlFlow) {
  const TraceCase& c = GetParam();
  TAV::ScriptContext context(TAV::gEngine);
  LogCapture log;
  Execute(context, c.lines);
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(context.mReturn.Get_String(), c.trace);
}

// In BreakInsideIf the first pass adds 'a' and 1, the second adds 2, and the third breaks before
// its append, giving "a12". In NestedWhile the line "local j = 0" runs again on each outer pass,
// which restarts the inner loop: 11, 12, 21, 22. LocalWithoutValue returns "." because such a
// local reads as empty text; joining a nil would raise an error instead.
INSTANTIATE_TEST_SUITE_P(
    Lines, TraceCases,
    testing::Values(
        TraceCase{"IfTrue",
                  {"local t = ''", "local a = 1", "if a == 1 then", "t = t .. 'A'", "else", "t = t .. 'B'", "end",
                   "return t .. '.'"},
                  "A."},
        TraceCase{"IfFalse",
                  {"local t = ''", "local a = 0", "if a == 1 then", "t = t .. 'A'", "else", "t = t .. 'B'", "end",
                   "return t .. '.'"},
                  "B."},
        TraceCase{"ElseIf",
                  {"local t = ''", "local a = 2", "if a == 1 then", "t = 'A'", "elseif a == 2 then", "t = 'B'", "else",
                   "t = 'C'", "end", "return t .. '.'"},
                  "B."},
        TraceCase{"While",
                  {"local t = ''", "local i = 0", "while i < 3 do", "i = i + 1", "t = t .. i", "end", "return t"},
                  "123"},
        TraceCase{"NestedWhile",
                  {"local t = ''", "local i = 0", "while i < 2 do", "i = i + 1", "local j = 0", "while j < 2 do",
                   "j = j + 1", "t = t .. i .. j", "end", "end", "return t"},
                  "11122122"},
        TraceCase{"BreakInsideIf",
                  {"local t = ''", "local i = 0", "while true do", "i = i + 1", "if i == 1 then", "t = t .. 'a'", "end",
                   "if i == 3 then", "break", "end", "t = t .. i", "end", "return t"},
                  "a12"},
        TraceCase{"Goto", {"local t = ''", "goto skip", "t = t .. 'x'", "::skip::", "t = t .. 'y'", "return t"}, "y"},
        TraceCase{"RepeatUntil",
                  {"local t = ''", "local i = 0", "repeat", "i = i + 1", "t = t .. i", "until i >= 3", "return t"},
                  "123"},
        TraceCase{"LocalWithoutValue", {"local m", "return m .. '.'"}, "."},
        TraceCase{"LocalFunction",
                  {"local function fact(n) if n < 2 then return 1 end return n * fact(n - 1) end",
                   "return fact(4) .. '.'"},
                  "24."}),
    [](const testing::TestParamInfo<TraceCase>& info) { return info.param.name; });

using Stepper = LuaHost;

// The goto leads to the end of the script: the line index stops at 4, the number of lines, and
// since the return is skipped the result stays empty.
TEST_F(Stepper, AGotoWithoutLabelEndsTheRun) {
  TAV::ScriptContext context(TAV::gEngine);
  LogCapture log;
  Execute(context, {"local t = 'a'", "goto nowhere", "t = 'b'", "return t"});
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not find label to goto"));
  EXPECT_TRUE(context.mReturn.Get_IsEmpty());
  EXPECT_EQ(context.mLine, 4);
}

TEST_F(Stepper, EachDistinctChunkIsCompiledOnce) {
  TAV::ScriptContext context(TAV::gEngine);
  Execute(context, {"local i = 0", "while i < 3 do", "i = i + 1", "end"});
  lua_getglobal(mLua, "_TAV_FUNCTIONS");
  std::vector<std::string> cached;
  lua_pushnil(mLua);
  // lua_next takes the key from the stack and pushes the next key and value, so the loop pops just
  // the value. Reading the key with lua_tostring is fine here because the keys are strings; a
  // number key would be converted in place and confuse the traversal.
  while (lua_next(mLua, -2)) {
    EXPECT_EQ(lua_type(mLua, -1), LUA_TFUNCTION);
    cached.push_back(lua_tostring(mLua, -2));
    lua_pop(mLua, 1);
  }
  lua_pop(mLua, 1);
  // The order in which lua_next visits a table is unspecified, so the texts are sorted before they
  // are compared.
  std::sort(cached.begin(), cached.end());
  // The body runs three times and the condition four times, yet each has one entry. The end line
  // has an empty chunk and leaves none.
  EXPECT_EQ(cached, (std::vector<std::string>{"i = 0", "i = i + 1", "if  i < 3  then return 1 else return 0 end"}));
}

// A line longer than Lua's short strings is looked up by its own text on
// each run and compiled once, under that text as its name (the name of its
// error messages); a line holding a zero byte is cached under its whole text.
TEST_F(Stepper, LongLinesAndLinesWithAZeroByteAreCompiledOnceUnderTheirText) {
  const std::string longLine = "total = total + 1 -- a comment that makes this line a long string";
  // The count of 21 takes the literal without its terminator; the zero byte and the word after it
  // are then appended. They fall inside a Lua comment, so the statement still adds 10.
  const std::string zeroLine = std::string("total = total + 10 --", 21) + '\0' + "after";
  TAV::ScriptContext context(TAV::gEngine);
  Execute(context, {"local total = 0", "local i = 0", "while i < 3 do", "i = i + 1", longLine, zeroLine, "end",
                    "return total"});
  // Three passes add 1 and 10 each: 3 * 11 = 33. A line cut short or mixed up with the other would
  // change the sum.
  EXPECT_EQ(context.mReturn.Get_Int(), 33);
  lua_getglobal(mLua, "_TAV_FUNCTIONS");
  std::vector<std::string> cached;
  lua_pushnil(mLua);
  while (lua_next(mLua, -2)) {
    size_t size = 0;
    const char* text = lua_tolstring(mLua, -2, &size);
    cached.emplace_back(text, size);
    lua_Debug info{};
    // lua_getinfo with ">" pops the function it describes, so a copy is pushed to leave the key
    // and value in place for the loop.
    lua_pushvalue(mLua, -1);
    ASSERT_TRUE(lua_getinfo(mLua, ">S", &info));
    EXPECT_EQ(std::string(info.source), std::string(text));  // a zero byte ends the name, as it always did
    lua_pop(mLua, 1);
  }
  lua_pop(mLua, 1);
  EXPECT_EQ(std::count(cached.begin(), cached.end(), longLine), 1);
  EXPECT_EQ(std::count(cached.begin(), cached.end(), zeroLine), 1);
  LogCapture log;
  TAV::ScriptContext failing(TAV::gEngine);
  // The message names the field x and not t itself: t has no value and reads as empty text, on
  // which looking up x gives nil, and indexing that nil fails.
  Execute(failing, {"local t", "t.x.y = 1 -- indexing what a local holds fails with the usual message here"});
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Lua error: attempt to index a nil value (field 'x')"));
}

TEST_F(Stepper, WithScriptLoggingEachLineWithCodeIsLogged) {
  Root::gSystemLogOptions.m_LogScriptExecution = true;
  TAV::ScriptContext context(TAV::gEngine);
  LogCapture log;
  Execute(context, {"local a = 1", "if a == 1 then", "a = 2", "end"});
  // The log shows the prepared chunks rather than the source lines, counted from 1. The end line
  // has no chunk and so no message.
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Lua [0] line 1: a = 1",
                                                      "Lua [0] line 2: if a == 1 then return 1 else return 0 end",
                                                      "Lua [0] line 3: a = 2"}));
}

}  // namespace
}  // namespace tavtest
