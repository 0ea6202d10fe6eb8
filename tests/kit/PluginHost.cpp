/*
 * Brings up a live script host around each test. SetUp builds the registry, runs the registration
 * pairs on it, then creates the engine and mirrors the finished registry into its Lua state;
 * TearDown takes this apart, engine before registry. Both work through process-wide state, so one
 * host can stand at a time.
 */
#include "kit/PluginHost.h"

#include "engine/lua/Engine.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "kit/DescribedAPI.h"
#include "model/registration/RootHandles.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/registration/Registration.h"

namespace tavtest {

PluginHost::PluginHost(std::string description, std::vector<TAV::PluginRegistration> plugins)
    : mDescription(std::move(description)), mPlugins(std::move(plugins)) {
  mPlugins.insert(mPlugins.begin(), {"Root", Root::Preregister, Root::Register});
}

void PluginHost::SetUp() {
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  mAPI = mDescription.empty() ? BuildDescribedAPI() : BuildDescribedAPI({mDescription});
  for (const TAV::PluginRegistration& plugin : mPlugins) {
    plugin.preregister();
    plugin.registerNodes();
  }
  TAV::gEngine = new TAV::Engine();
  auto* scripter = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3));
  mLua = scripter->mLuaState;
  scripter->RegisterType(mAPI->GetRootNode());
  // The flag outlives the fixture, so its former value is kept for TearDown.
  mGuard = TAV::gSuppressNativeCalls;
  TAV::gSuppressNativeCalls = false;
}

void PluginHost::TearDown() {
  TAV::gSuppressNativeCalls = mGuard;
  delete TAV::gEngine;  // closes the Lua state
  TAV::gEngine = nullptr;
  mLua = nullptr;
  TAV::gAPI = nullptr;
  delete mAPI;
  mAPI = nullptr;
  // Runs after gAPI is cleared, so the handles are not filled from this test's registry.
  Root::FillHandles();
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
}

std::string PluginHost::Try(const std::string& code) {
  if (luaL_dostring(mLua, code.c_str()) == LUA_OK) return std::string();
  std::string message = lua_tostring(mLua, -1);
  lua_pop(mLua, 1);
  // Cuts after the first ": ", so `[string "error('boom')"]:1: boom` gives `boom`.
  const size_t at = message.find(": ");
  return at == std::string::npos ? message : message.substr(at + 2);
}

void PluginHost::SetGlobal(const char* name, const TAV::StrongPtr<TAV::Abstract>& object,
                           const TAV::StrongPtr<Root::APINode>& type) {
  TAV::LuaPushStrongPtr(mLua, object, type);
  TAV::LuaSetField(mLua, name, true, true);
}

}  // namespace tavtest
