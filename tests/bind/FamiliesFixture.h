#pragma once
// The registry of the runtime's own description with the test plug-in
// "Fixture" (Fixture.xml) beside it, both registered as start-up does, and
// mirrored into a live Lua state with a Fixture.Thing as the global "thing".
#include <gtest/gtest.h>

#include <lua.hpp>

#include "FixturePlugin.h"
#include "engine/API.h"
#include "engine/lua/Engine.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "kit/DescribedAPI.h"
#include "plugins/root/registration/Registration.h"
#include "plugins/root/registration/RootHandles.h"
#include "plugins/root/system/SystemInfo.h"

namespace tavtest {

using Fixture::Thing;

class Families : public testing::Test {
 protected:
  void SetUp() override {
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
    mAPI = BuildDescribedAPI({TAV_FIXTURE_XML});
    Root::Preregister();
    Fixture::Preregister();
    Root::Register();
    Fixture::Register();
    TAV::gEngine = new TAV::Engine();
    auto* scripter = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3));
    mLua = scripter->mLuaState;
    scripter->RegisterType(mAPI->GetRootNode());
    mGuard = TAV::gSuppressNativeCalls;
    TAV::gSuppressNativeCalls = false;
    mThing = Thing::Func__New();
    TAV::LuaPushStrongPtr(mLua, mThing, Thing::sType.lock());
    TAV::LuaSetField(mLua, "thing", true, true);
  }
  void TearDown() override {
    TAV::gSuppressNativeCalls = mGuard;
    mThing.reset();
    Thing::s_Total = 0;
    delete TAV::gEngine;  // closes the Lua state
    TAV::gEngine = nullptr;
    TAV::gAPI = nullptr;
    delete mAPI;
    Root::FillHandles();
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
  }

  // Runs the code; the error it raised, empty when none.
  String Try(const String& code) {
    if (luaL_dostring(mLua, code.c_str()) == LUA_OK) return String();
    String message = lua_tostring(mLua, -1);
    lua_pop(mLua, 1);
    // The chunk's position comes first.
    const size_t at = message.find(": ");
    return at == String::npos ? message : message.substr(at + 2);
  }

  TAV::API* mAPI = nullptr;
  lua_State* mLua = nullptr;
  TAV::StrongPtr<Thing> mThing;
  bool mGuard = true;
};

}  // namespace tavtest
