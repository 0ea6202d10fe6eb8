// The locals of a Lua script across what interrupts one of its lines: a call
// of a scripted function, a property setter that runs a script, a pause and
// its resume, and a nested run that gives the local a value. Each local
// comes back with the Lua type and value it had (or was given).
#include <string>
#include <vector>

#include "engine/lua/MirrorFixture.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScriptNatives.h"
#include "model/system/SystemInfo.h"

namespace tavtest {
namespace {

// "content(v)": what the structure or object userdata v holds, as text.
int Content(lua_State* state) {
  Root::Variant value = TAV::LuaPullVariantValue(state, 1);
  String text;
  if (value.Get_IsPointer()) {
    auto* robot = dynamic_cast<Robot*>(value.Get_Pointer().Ptr());
    text = robot ? "robot of power " + std::to_string(robot->m_Power) : "object";
  } else if (const auto* point = static_cast<const Point*>(value.Get_VoidPointer())) {
    text = "point " + std::to_string(point->X) + "," + std::to_string(point->Y);
  }
  lua_pushlstring(state, text.data(), text.size());
  return 1;
}

// "assign(value)", called by a scripted function: gives the caller's local
// "v" the value, as the variant a Lua value makes.
int Assign(lua_State* state) {
  TAV::ScriptContext* caller = TAV::ScripterLua::GetRunningContext(state)->mParentContext;
  caller->mLocals.mValues.at("v") = TAV::LuaPullVariantValue(state, 1);
  return 0;
}

class LocalKinds : public Mirror {
 protected:
  void SetUp() override {
    Mirror::SetUp();
    gPausesLeft = 0;
    gRecorded.clear();
    SetGlobal("pause", &NativePause);
    SetGlobal("record", &NativeRecord);
    SetGlobal("content", &Content);
    SetGlobal("assign", &Assign);
    // A scripted property whose setter runs a script of its own.
    NodePtr mood = AddNode(mThing, Kind::E_property, "Mood", "int", Flag::E_scripted, Generated::E_user);
    mood->m_SetterScript = LuaScript("local inner = Value\ninner = inner + 1");
    mGive = AddScripted(mApp, "Give", "", "");
    mScripter->RegisterType(mAPI->GetRootNode());
    TAV::LuaPushStrongPtr(mLua, mThing->Func_New(), mThing);
    TAV::LuaSetField(mLua, "thing", true, true);
    for (auto [name, x] : {std::pair{"point", 1.f}, std::pair{"point2", 3.f}}) {
      TAV::LuaPushNewCPtr(mLua, new Point(x, x + 1), mPoint);
      TAV::LuaSetField(mLua, name, true, true);
    }
    mOtherRobot = Robot::Func__New();
    mOtherRobot->m_Power = 5;
    TAV::LuaPushStrongPtr(mLua, mOtherRobot, mRobotClass);
    TAV::LuaSetField(mLua, "robot2", true, true);
    // What a value is, as text: its Lua type (integer and float told
    // apart), then its content.
    Run("rawset(_G, 'sig', function(v)"
        "  local t = type(v)"
        "  if t == 'number' then return math.type(v) .. ' ' .. tostring(v) end"
        "  if t == 'table' then return t .. ' ' .. table.concat(v, ',') end"
        "  if t == 'userdata' then return t .. ' ' .. content(v) end"
        "  return t .. ' ' .. tostring(v)"
        "end)");
  }
  void TearDown() override {
    mGive = nullptr;
    mOtherRobot = nullptr;
    Mirror::TearDown();
  }

  NodePtr mGive;
  TAV::StrongPtr<Robot> mOtherRobot;
};

TEST_F(LocalKinds, KeepTheirTypeAndValueAcrossAnInterruptedLine) {
  // A local of each kind: the value it is given, and another of its kind
  // that a nested run gives it.
  const struct {
    const char* kind;
    const char* value;
    const char* other;
  } kinds[] = {
      {"integer", "7", "9"},       {"float", "2.5", "0.5"},         {"true", "true", "true"},
      {"false", "false", "false"}, {"nil", "nil", "nil"},           {"string", "'seven'", "'nine'"},
      {"table", "{3, 4}", "{5}"},  {"userdata", "point", "point2"}, {"object", "robot", "robot2"},
  };
  // What interrupts the line, and whether it gives the local the other value.
  const struct {
    const char* what;
    const char* line;
    bool assigns;
  } interruptions[] = {
      {"a scripted call", "App.Add(1)", false},
      {"a setter's script", "thing.Mood = 3", false},
      {"a pause", "pause()", false},
      {"a scripted call that assigns it", "App.Give()", true},
  };
  for (const auto& interruption : interruptions) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(kind.kind) + " across " + interruption.what);
      gRecorded.clear();
      gPausesLeft = 1;
      mGive->m_Script = LuaScript(String("assign(") + kind.other + ")");
      const String wanted = interruption.assigns ? kind.other : kind.value;
      auto context = MakeContext(LuaScript(String("local v = ") + kind.value + "\nlocal want = sig(" + wanted +
                                           ")\n" + interruption.line +
                                           "\nif sig(v) == want then\nrecord('same')\nelse\n"
                                           "record(sig(v) .. ' instead of ' .. want)\nend"),
                                 false);
      LogCapture log;
      TAV::gEngine->RunScript(context->mScript, context.get());
      context.reset();  // a paused run goes on in its queued copy
      for (int frame = 0; frame < 3 && !Root::SystemInfo::s_WaitCallbacks.empty(); ++frame) FireWaitCallbacks();
      EXPECT_EQ(gRecorded, std::vector<std::string>{"same"});
      EXPECT_EQ(log.Messages(), std::vector<std::string>{});
      Root::SystemInfo::s_WaitCallbacks.clear();
    }
  }
}

// A local that starts as the empty text or as nil takes the kind of what it
// is given first, then of what it is given after that.
TEST_F(LocalKinds, TakeTheKindOfWhatTheyAreGiven) {
  TAV::ScriptContext context(TAV::gEngine);
  Execute(context, {"local n = nil", "local b = nil", "local e", "local seen = sig(n) .. '; ' .. sig(b)", "n = 5",
                    "b = false", "e = 2.5", "seen = seen .. '; ' .. sig(n) .. '; ' .. sig(b) .. '; ' .. sig(e)",
                    "App.Add(1)", "n = 'five'", "return seen .. '; ' .. sig(n) .. '; ' .. sig(b) .. '; ' .. sig(e)"});
  EXPECT_FALSE(context.mFailed) << context.mFailedLine;
  EXPECT_EQ(context.mReturn.Get_String(),
            "nil nil; nil nil; integer 5; boolean false; float 2.5; string five; boolean false; float 2.5");
}

}  // namespace
}  // namespace tavtest
