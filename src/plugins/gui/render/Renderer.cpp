/*
 * Ties a renderer's lifetime to the per-frame tick: PostInit registers a callback built on the
 * tick node, and the destructor unregisters by that same node and the object's address.
 */
#include "plugins/gui/render/Renderer.h"

#include "base/SerialMembers.h"
#include "engine/API.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/handles/GUIHandles.h"
#include "plugins/root/callback/CallbackBuilder.h"

namespace GUI {

namespace {
// The tick's node while a registry runs.
TAV::StrongPtr<Root::APINode> TickNode() { return TAV::gAPI ? g_function_GUI_Renderer_Tick : nullptr; }
}  // namespace

TAV_DEFINE_OBJECT_SCHEME(Renderer, TAV::Abstract, GUI_RENDERER_MEMBERS)

Renderer::~Renderer() {
  // A renderer outliving the registry gets a null node here and skips the call.
  if (TAV::StrongPtr<Root::APINode> node = TickNode()) Root::SystemInfo::Func_UnregisterTick(node, this);
}

void Renderer::PostInit() {
  TAV::Abstract::PostInit();
  // Runs after the base PostInit; with no node yet, nothing is registered.
  if (TickNode()) Root::SystemInfo::Func_RegisterTick(Func__Callback_Tick(GetThis()));
}

void Renderer::Func_Tick() {}

Root::Callback Renderer::Func__Callback_Tick(const TAV::StrongPtr<Renderer>& This) {
  return Root::BuildCallback<&Renderer::Func_Tick>(g_function_GUI_Renderer_Tick, This);
}

}  // namespace GUI
