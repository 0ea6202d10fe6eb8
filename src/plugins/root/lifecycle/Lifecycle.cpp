#include "model/lifecycle/Lifecycle.h"

#include <random>

#include "base/Log.h"
#include "base/Variant.h"
#include "engine/API.h"
#include "engine/NodeWalk.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "engine/start/Main.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/project/Plugin.h"
#include "model/stream/StreamVariants.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/system/Cursor.h"
#include "plugins/root/value/RandomEngine.h"
#include "plugins/root/value/Time.h"

namespace Root {

TAV_DEFINE_NAMESPACE_MEMBERS(ROOT_NAMESPACE_MEMBERS)

void RunTests(Enum_APINodeVisibility visibility) {
  if (!TAV::gAPI) return;
  const auto isTest = [visibility](const APINode& node) {
    return node.Is(Enum_APINodeType::E_function) && node.m_Visibility == visibility;
  };
  for (TAV::NodeWalk walk(TAV::gAPI->GetRootNode(), isTest); walk.Node(); walk.NextWhere(isTest)) {
    // Held: a test may change the tree.
    const TAV::StrongPtr<APINode> node = walk.Node();
    StreamVariants arguments;
    node->Func_Call(arguments, {});
  }
}

void Func_PluginInit() {
  gRandomEngine.seed(std::random_device()());
  g_Cursors.resize(1);
  Enum_SystemLaunchMode mode = SystemInfo::Get_LaunchMode();
  if (mode == Enum_SystemLaunchMode::E_Client || mode == Enum_SystemLaunchMode::E_Process) {
    TAV::Log(0, TAV::Level::Verbose, "Running boot self-tests.");
    RunTests(Enum_APINodeVisibility::E_test_boot);
  }
}

void Func_Quit() {
  TAV::Log(0, TAV::Level::Info, "Quitting application.");
  for (const TAV::StrongPtr<Plugin>& plugin : g_Plugins) {
    if (!plugin) continue;
    TAV::StrongPtr<APINode> node = APINode::Func_FindURI(plugin->m_Name + ".PluginTerminate", {}, {});
    if (!node || node->Is(Enum_APINodeType::E_unresolved)) continue;
    StreamVariants arguments;
    node->Func_Call(arguments, {});
  }
  g_Plugins.clear();
  // A plug-in whose terminate step posts the loop's quit (the GUI plug-in
  // ends the toolkit's loop) makes the one post; without one (a package
  // that lists Root alone) quitting posts it here.
  if (!TAV::MainLoop::QuitPosted()) TAV::MainLoop::PostQuit();
}

void Func_Delay(const Time& delay) {
  if (!TAV::gEngine) TAV::FailedAssertion("gEngine");
  TAV::ScriptContext* context = TAV::gEngine->mContext;
  if (!context) TAV::FailedAssertion("gEngine->mContext");
  // Each call on a line waits once, in the order of the calls: one that
  // finished its wait in an earlier run of the paused line passes, and one
  // that comes after a call still waiting in this run waits later.
  const int call = context->mLineWaitCalls++;
  if (call < context->mLineWaitsDone || context->mPaused) return;
  // Seconds still to wait, per line of the script (-1.0 where none ran yet).
  Variant& slot = context->mLocals.mValues["_Delays"];
  if (slot.Get_IsEmpty()) slot = Variant(TAV::Array<float>());
  TAV::Array<float> delays = slot.Get_ValueArrayFloat();
  const int line = context->mLine < 0 ? 0 : context->mLine;
  while (delays.size() <= line) delays.push_back(-1.0f);
  float& remaining = delays[line];
  if (!context->mLineWaiting) {
    const double seconds = delay.Get_TotalSeconds();
    // A negative wait is no wait: it would never be used up.
    if (seconds < 0) {
      context->mLineWaitsDone = call + 1;
      return;
    }
    remaining = static_cast<float>(seconds);
    context->mLineWaiting = true;
    context->mPaused = true;
  } else {
    if (TAV::CountDownLineWait(remaining)) {
      context->mPaused = true;
    } else {
      context->mLineWaiting = false;
      context->mLineWaitsDone = call + 1;
    }
  }
  slot.Set_ValueArrayFloat(delays);
}

}  // namespace Root
