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
#include "kit/PluginHost.h"
#include "model/registration/RootHandles.h"
#include "plugins/root/registration/Registration.h"

namespace tavtest {

using Fixture::Thing;

class Families : public PluginHost {
 protected:
  Families() : PluginHost(TAV_FIXTURE_XML, {{"Fixture", Fixture::Preregister, Fixture::Register}}) {}
  void SetUp() override {
    PluginHost::SetUp();
    mThing = Thing::Func__New();
    SetGlobal("thing", mThing, Thing::sType.lock());
  }
  void TearDown() override {
    mThing.reset();
    Thing::s_Total = 0;
    PluginHost::TearDown();
  }

  TAV::StrongPtr<Thing> mThing;
};

}  // namespace tavtest
