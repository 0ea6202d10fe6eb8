#pragma once
// A script host with the real Lua scripter over the small test registry, and
// what the script-host tests do with it: run bare line lists or scripts, and
// put native functions into the Lua state.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>

#include "engine/lua/Engine.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScripterLua.h"
#include "kit/SmallAPI.h"
#include "model/log/SystemLogOptions.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"

namespace tavtest {

class LuaHost : public SmallAPI {
 protected:
  void SetUp() override {
    SmallAPI::SetUp();
    TAV::gEngine = new TAV::Engine();
    mScripter = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3));
    mLua = mScripter->mLuaState;
  }
  void TearDown() override {
    Root::gSystemLogOptions = Root::SystemLogOptions();
    SmallAPI::TearDown();
  }

  // Runs the lines as a bare line list in the context.
  void Execute(TAV::ScriptContext& context, TAV::Array<String> lines) {
    mLines = std::move(lines);
    mScripter->Execute(&context, &mLines);
  }
  // A Lua script of those lines.
  static TAV::StrongPtr<Root::Script> LuaScript(const String& code) {
    TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
    script->m_Language = Root::Enum_ScriptLanguage::E_Lua;
    script->m_Code = code;
    return script;
  }
  // A context for a run of the script, on the host, for Game.Actor.Jump when
  // `forFunction` is set.
  std::unique_ptr<TAV::ScriptContext> MakeContext(const TAV::StrongPtr<Root::Script>& script, bool forFunction) {
    return std::make_unique<TAV::ScriptContext>(TAV::gEngine, nullptr, forFunction ? Node("Game.Actor.Jump") : nullptr,
                                                script, nullptr);
  }
  // Makes the native function a global of the Lua state.
  // A raw global: assigning a global from Lua makes a script variable.
  void SetGlobal(const char* name, lua_CFunction function) {
    lua_pushcfunction(mLua, function);
    TAV::LuaSetField(mLua, name, true, true);
  }

  TAV::ScripterLua* mScripter = nullptr;
  lua_State* mLua = nullptr;
  TAV::Array<String> mLines;
};

}  // namespace tavtest
