// The helper globals of compiled scripts and the array and pointer pulls.
#include <utility>

#include "engine/lua/LuaArrays.h"
#include "engine/lua/MirrorFixture.h"

namespace tavtest {
namespace {

using Globals = Mirror;

// A Lua expression and its value as text: array tables as "{a, b}" with
// "nil" for holes up to their highest index, other values through tostring.
struct Case {
  const char* expression;
  const char* text;
};

const char* kShow =
    "rawset(_G, 'show', function(v) if type(v) ~= 'table' then return tostring(v) end "
    "local n = 0 for k in pairs(v) do if k > n then n = k end end "
    "local parts = {} for i = 1, n do parts[i] = tostring(rawget(v, i)) end "
    "return '{' .. table.concat(parts, ', ') .. '}' end)";

TEST_F(Globals, ArrayHelpersAndNumberConversion) {
  ASSERT_EQ(TryLua(kShow), "");
  TAV::LuaPushNewCPtr(mLua, new Root::Variant(2.5), mVariantType);
  TAV::LuaSetField(mLua, "half", true, true);
  TAV::LuaPushNewCPtr(mLua, new Root::Variant(TAV::Array<int>{7, 8}), mVariantType);
  TAV::LuaSetField(mLua, "pair", true, true);
  const Case cases[] = {
      {"_TAV_ARRAY_MERGE({1, 2}, 3, {4})", "{1, 2, 3, 4}"},
      {"_TAV_ARRAY_MERGE()", "{}"},
      {"_TAV_ARRAY_MERGE(pair, 'x')", "{7, 8, x}"},  // a variant array counts as its table
      {"_TAV_ARRAY_MID({10, 20, 30, 40}, 1, 2)", "{20, 30}"},
      {"_TAV_ARRAY_MID({10, 20, 30, 40}, 1, 0)", "{}"},
      {"_TAV_ARRAY_MID({10, 20, 30, 40}, 3, 5)", "{40}"},
      {"_TAV_ARRAY_MID({10, 20, 30, 40}, -1, 2)", "{nil, 10}"},
      {"_TAV_ARRAY_MID({10, 20}, '0', '1')", "{10}"},
      {"_TAV_ARRAY_MID({10, 20}, 0, 3).Size", "2"},  // the result answers the array functions
      {"_TAV_TONUMBER('12')", "12.0"},
      {"_TAV_TONUMBER('abc')", "0.0"},
      {"_TAV_TONUMBER(true)", "0.0"},
      {"_TAV_TONUMBER(nil)", "nil"},
      {"_TAV_TONUMBER(half)", "2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    LogCapture log;
    Eval(String("show(") + c.expression + ")");
    EXPECT_EQ(TAV::LuaPullString(mLua, -1), c.text);
    EXPECT_EQ(log.Count(), 0u);
    lua_settop(mLua, 0);
  }
  const struct {
    const char* code;
    const char* error;
  } errors[] = {
      {"_TAV_ARRAY_MID({1}, 1)", "Incorrect number of arguments given."},
      {"_TAV_ARRAY_MID(5, 1, 1)", "Expecting array."},
      {"_TAV_ARRAY_MID({1}, 'a', 1)", "Invalid array range."},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.code);
    EXPECT_NE(TryLua(e.code).find(e.error), String::npos);
  }
  for (auto [code, message] : {std::pair{"assert(_TAV_TONUMBER({}) == nil)", "table"},
                               std::pair{"assert(_TAV_TONUMBER(print) == nil)", "function"},
                               std::pair{"assert(_TAV_TONUMBER(robot) == nil)", "Class__StrongPtr__Game__Robot"}}) {
    SCOPED_TRACE(code);
    LogCapture log;
    EXPECT_EQ(TryLua(code), "");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{String("Invalid Lua type to convert to number: ") + message});
  }
}

TEST_F(Globals, PointerAndArrayPullsReportWhatTheyFound) {
  // An expression pulled as an API node, as an object pointer and as an
  // array of ints: the result as text, or the error raised.
  const struct {
    const char* expression;
    int kind;  // 0 node, 1 object, 2 ints
    const char* result;
  } cases[] = {
      {"Game.Robot", 0, "Game.Robot"},
      {"Game.Mood", 0, "Game.Mood"},
      {"{}", 0, "Could not resolve to type: void"},
      {"_TAV_ARRAY_MERGE()", 0, "Could not resolve to type: "},
      {"null", 0, "null"},
      // No node pointer: the node its type name names, here a placeholder.
      {"robot", 0, "Class.StrongPtr.Game.Robot"},
      {"robot", 1, "Game.Robot"},
      {"node", 1, "Root.APINode"},
      {"box", 1, "Game.Robot"},  // a variant that holds a pointer
      {"number", 1, "Value of type 'Root.Abstract' expected; found: int"},
      {"5", 1, "Value of type 'Root.Abstract' expected; found: void"},
      {"{1, '2', 3.0}", 2, "1,2,3"},
      {"'text'", 2, "Array expected but non-array was provided."},
      {"Root", 2, "Array expected; found: Namespace_Root"},
      {"pair", 2, "7,8"},
  };
  TAV::LuaPushStrongPtr(mLua, mRobotClass, Node("Root.APINode"));
  TAV::LuaSetField(mLua, "node", true, true);
  TAV::LuaPushNewCPtr(mLua, new Root::Variant(TAV::StrongPtr<TAV::Abstract>(mRobot)), mVariantType);
  TAV::LuaSetField(mLua, "box", true, true);
  TAV::LuaPushNewCPtr(mLua, new Root::Variant(3), mVariantType);
  TAV::LuaSetField(mLua, "number", true, true);
  TAV::LuaPushNewCPtr(mLua, new Root::Variant(TAV::Array<int>{7, 8}), mVariantType);
  TAV::LuaSetField(mLua, "pair", true, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    LogCapture log;
    Eval(c.expression);
    String result;
    String error = Protected(
        [&](lua_State* state) {
          if (c.kind == 0) {
            TAV::StrongPtr<Root::APINode> node;
            TAV::LuaPullPointer(state, 1, node);
            result = node ? node->Func_GetURI() : "null";
          } else if (c.kind == 1) {
            TAV::StrongPtr<TAV::Abstract> object;
            TAV::LuaPullPointer(state, 1, object);
            result = object ? object->GetType().lock()->Func_GetURI() : "null";
          } else {
            TAV::Array<int> values;
            TAV::LuaPullArray(state, 1, values);
        // GCC 12 takes "text" + String&& for an overlapping or oversized copy (false -Wrestrict and
        // -Wstringop-overflow).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
            for (int value : values) result += (result.empty() ? "" : ",") + std::to_string(value);
#pragma GCC diagnostic pop
          }
          return 0;
        },
        1);
    EXPECT_EQ(error.empty() ? result : error, c.result);
    EXPECT_EQ(log.Count(), 0u);
  }
}

}  // namespace
}  // namespace tavtest
