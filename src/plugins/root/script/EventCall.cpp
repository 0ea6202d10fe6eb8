#include "model/script/EventCall.h"

#include "base/Abstract.h"
#include "base/Log.h"
#include "base/Variant.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "model/api/APINode.h"
#include "model/log/SystemLogOptions.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"

namespace Root {

EventSource EventSourceOf(const Instance& instance) {
  return {instance.TAV::Abstract::GetThis(), instance.m_OwnerInstance, instance.GetEngine(),
          instance.Get_OwnerResource()};
}

namespace {

constexpr auto kQuiet = Enum_APINodeEditorFlags::E_Event_Quiet;
constexpr auto kSilent = Enum_APINodeEditorFlags::E_Event_Silent;

void Trace(const EventSource& source, const TAV::StrongPtr<APINode>& node) {
  if (!gSystemLogOptions.m_LogEvents || !node || HasAny(node->m_EditorFlags, kSilent)) return;
  TAV::StrongPtr<Instance> owner = source.owner.lock();
  if (HasAny(node->m_EditorFlags, kQuiet) &&
      (!owner || SystemInfo::Get_LastEvent().lock().Ptr() == node.Ptr()))
    return;
  SystemInfo::Set_LastEvent(node);
  TAV::StrongPtr<TAV::Abstract> object = source.object.lock();
  const auto* instance = dynamic_cast<const Instance*>(object.Ptr());
  TAV::Log(0, TAV::Level::Trace,
           node->m_Name + ": " + (owner ? owner->m_Name : String("???")) + "." +
               (instance ? instance->m_Name : String()));
}

// One handler: an Internal script's native entry directly, on the source's
// host; any other script in a context of its own whose locals hold the
// arguments. The object is held only while the handler runs.
void RunHandler(const EventSource& source, const TAV::StrongPtr<APINode>& node, const TAV::StrongPtr<Script>& script,
                std::span<const char* const> names, const TAV::Array<Variant>& arguments) {
  TAV::StrongPtr<TAV::Abstract> object = source.object.lock();
  if (!object) return;
  TAV::StrongPtr<Instance> owner = source.owner.lock();
  if (script->m_Language == Enum_ScriptLanguage::E_Internal) {
    if (!script->m_InternalFunction) return;
    TAV::Engine* const saved = TAV::gEngine;
    if (source.engine) TAV::gEngine = source.engine;
    script->m_InternalFunction(object, owner, arguments);
    TAV::gEngine = saved;
    return;
  }
  TAV::StrongPtr<APINode> classNode = source.resource ? source.resource->Get_ClassNode() : TAV::StrongPtr<APINode>();
  // Without a host of its own or a current one, the context makes a
  // temporary host that finishing it deletes.
  const bool makesHost = !source.engine && !TAV::gEngine;
  TAV::ScriptContext context(source.engine, classNode, source.resource, owner, object, node, script);
  object = {};
  owner = {};
  for (std::size_t i = 0; i < names.size() && i < static_cast<std::size_t>(arguments.size()); ++i)
    context.mLocals.mValues[names[i]] = arguments[static_cast<int>(i)];
  context.mEngine->RunScript(script, &context);
  if (makesHost) context.Finish();
}

// Whether the caller must mark its event handled after a handler.
bool Stopped(const EventSource& source) { return SystemInfo::Get_CancelEvent() || source.object.expired(); }

}  // namespace

bool CallEvent(const EventSource& source, const TAV::StrongPtr<APINode>& node, const TAV::StrongPtr<Script>& script,
               std::span<const char* const> names, const TAV::Array<Variant>& arguments, LinkedRun linked) {
  if (!script || !script->Func_Valid()) return false;
  Trace(source, node);
  SystemInfo::Set_CancelEvent(false);
  RunHandler(source, node, script, names, arguments);
  if (linked == LinkedRun::UnlessStopped && Stopped(source)) return true;
  // The chained script may have gone with the handler's run.
  TAV::StrongPtr<Script> next = script->m_LinkedScript.lock();
  if (next && next->Func_Valid()) RunHandler(source, node, next, names, arguments);
  return Stopped(source);
}

}  // namespace Root
