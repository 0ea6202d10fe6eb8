// Engine::RunSelfTests: the script host checked end to end on a host of its
// own. Each check runs one line in a bare context and compares what it left
// with the expected value; the failure texts name the checks as the log
// reports them.
#include "base/Log.h"
#include "base/Variant.h"
#include "engine/lua/Engine.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScripterLua.h"

namespace TAV {

namespace {

constexpr int kLua = 3;

// What a check sees: the context of the runs and the host's variables.
struct SelfTestState {
  ScriptContext& context;
  Engine& host;
  Root::Variant& global1;
  Root::Variant& globalArray;
};

// One check: native work before its line, the line, the test of what it
// left and the text a failure logs.
struct SelfTestStep {
  const char* line;
  void (*before)(SelfTestState&);
  bool (*passes)(SelfTestState&);
  const char* failure;
};

int ReturnedInt(SelfTestState& s) { return s.context.mReturn.Get_Int(); }

const SelfTestStep kSteps[] = {
    {"return 1 + 1", nullptr, [](SelfTestState& s) { return ReturnedInt(s) == 2; }, "context->mReturn.Get_Int() == 2"},
    {"return Root.Math.RoundUpInt(1.6, 1)", nullptr, [](SelfTestState& s) { return ReturnedInt(s) == 2; },
     "context->mReturn.Get_Int() == 2"},
    {"return Root.Difficulty.intermediate", nullptr, [](SelfTestState& s) { return ReturnedInt(s) == 1; },
     "context->mReturn.Get_Int() == 1"},
    {"return Root.Difficulty.intermediate == Root.Difficulty.intermediate", nullptr,
     [](SelfTestState& s) { return s.context.mReturn.Get_Bool(); }, "context->mReturn.Get_Bool()"},
    {"return Root.Difficulty.beginner ~= Root.Difficulty.intermediate", nullptr,
     [](SelfTestState& s) { return s.context.mReturn.Get_Bool(); }, "context->mReturn.Get_Bool()"},
    // The global is read back into the variable (and leaves Lua).
    {"global1 = 45", nullptr,
     [](SelfTestState& s) {
       s.host.SetVariableAll("global1", 1, true, &s.global1);
       return s.global1 == Root::Variant(45);
     },
     "_global1 == 45"},
    // The Lua global is the native array itself.
    {"return global_array[(2) + 1]",
     [](SelfTestState& s) { s.globalArray.Func__Add_Array(Root::Variant(String("C"))); },
     [](SelfTestState& s) { return s.context.mReturn.Get_String() == "C"; }, "context->mReturn.Get_String() == \"C\""},
    {"global_array:Add(\"D\")", nullptr,
     [](SelfTestState& s) {
       return s.globalArray.Func__Size_Array() == 4 && s.globalArray.Func__GetAt_Array(3) == Root::Variant(String("D"));
     },
     "_global_array.Func__Size_Array() == 4 && _global_array.Func__GetAt_Array(3) == String(\"D\")"},
    {"return #global_array", nullptr, [](SelfTestState& s) { return ReturnedInt(s) == 4; },
     "context->mReturn.Get_Int() == 4"},
    {"return local1", nullptr, [](SelfTestState& s) { return ReturnedInt(s) == 55; },
     "context->mReturn.Get_Int() == 55"},
    {"return Root.TestScriptVariant(local1)", nullptr, [](SelfTestState& s) { return ReturnedInt(s) == 55; },
     "context->mReturn.Get_Int() == 55"},
    {"return Root.TestScriptVariant(global_array)", nullptr,
     [](SelfTestState& s) { return s.context.mReturn.Func__Size_Array() == 4; },
     "context->mReturn.Func__Size_Array() == 4"},
};

void Check(bool condition, const char* text) {
  if (!condition) FailedAssertion(text);
}

}  // namespace

// The variable as a Lua global that borrows it, so that the script works on
// its live array. A registered variable goes to Lua as a table of its own,
// since a borrowing global could outlive the variable; this one cannot: the
// variable lives in the host's scope, and the host closes its Lua state
// before its scopes go.
void Engine::LendArray(const String& name, Root::Variant* variable) {
  lua_State* state = static_cast<ScripterLua*>(GetScripter(kLua))->mLuaState;
  LuaPushCPtr(state, variable, Root::Variant::GetType().lock());
  LuaSetField(state, name, true, true);
}

void Engine::RunSelfTests() {
  ScriptContext context(this);
  Scripter& scripter = *GetScripter(kLua);
  // The map keeps its elements in place, so the registered globals can hold
  // their addresses.
  AbstractMeta& app = mScopes["App"];
  Root::Variant& global1 = app.mValues["global1"];
  Root::Variant& globalArray = app.mValues["global_array"];
  Root::Variant& local1 = context.mLocals.mValues["local1"];

  global1 = Root::Variant(55);
  RegisterVariableAll("global1", 1, &global1, false);
  Array<String> letters;
  letters.push_back("A");
  letters.push_back("B");
  globalArray = Root::Variant(letters);
  LendArray("global_array", &globalArray);
  // The local is bound by each run; registered and taken back once, it is
  // no global any more.
  local1 = Root::Variant(55);
  RegisterVariableAll("local1", 0, &local1, false);
  SetVariableAll("local1", 0, true, &local1);

  // Each line from its start in a bare line list; a line that ran through
  // is on line 1.
  SelfTestState state{context, *this, global1, globalArray};
  for (const SelfTestStep& step : kSteps) {
    if (step.before) step.before(state);
    context.mLine = 0;
    Array<String> lines;
    lines.push_back(step.line);
    scripter.Execute(&context, &lines);
    Check(context.mLine == 1, "context->mLine == 1");
    Check(step.passes(state), step.failure);
  }

  SetVariableAll("global_array", 1, true, &globalArray);
  app.mValues.erase("global1");
  app.mValues.erase("global_array");
}

}  // namespace TAV
