#include "plugins/gui/window/Menubar.h"
#include "plugins/gui/lifecycle/Lifecycle.h"

#include "base/Log.h"
#include "bind/PluginRegistrar.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "engine/start/Main.h"
#include "model/ArrayAccessors.h"
#include "model/filesystem/Filesystem.h"
#include "model/api/APINode.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "platform/gdi/Gdi.h"
#include "model/project/Project.h"
#include "plugins/gui/clipboard/Clipboard.h"
#include "plugins/gui/dialogs/Boxes.h"
#include "plugins/gui/handles/GUIHandles.h"
#include "plugins/gui/lifecycle/SerialChecks.h"
#include "plugins/gui/lifecycle/Splash.h"
#include "plugins/gui/namespace/Namespace.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/root/callback/CallbackBuilder.h"
#include "toolkit/Application.h"
#include "toolkit/Widget.h"

namespace GUI {

TAV_DEFINE_NAMESPACE_MEMBERS(GUI_NAMESPACE_MEMBERS)

namespace {

// The checked use of a configuration a script may pass empty: reported as
// the checked dereference reports it, at Error, so the call goes on.
bool HasConfig(const TAV::StrongPtr<Config>& config) {
  if (config) return true;
  const TAV::StrongPtr<Root::APINode> type = Config::sType.lock();
  TAV::Log(0, TAV::Level::Error,
           type ? "Unexpected null pointer of type: " + type->Func_GetURI()
                : String("Unexpected null pointer of unknown type."));
  return false;
}

// A paused accessor script is waited for by pumping; the wait ends when the
// toolkit's loop has taken its quit message.
bool PumpForScript() {
  Func_DoEvents();
  return !gui_quit_flag;
}

// The calls of Func_DoEvents under way.
int gDoEventsDepth = 0;
constexpr int kIdleDepth = 4;

}  // namespace

void Func_PluginInit() {
  TAV::Log(0, TAV::Level::Verbose, "Initializing VELK.");
  gui_application::instance()->initialize(TAV::ProgramArgumentCount(), TAV::ProgramArgumentVector());
  TAV::Log(0, TAV::Level::Verbose, "Determining DPI.");
  platform::gdi::DeviceContext* screen = platform::gdi::GetDC(platform::ui::kNoWindow);
  Root::SystemInfo::Set_Dpi(platform::gdi::GetPixelsPerInchY(screen));
  platform::gdi::ReleaseDC(platform::ui::kNoWindow, screen);
  // The log puts each real entry in place of this one when it calls back.
  Root::Log::Func__Add_LogCallbacks(Func__Callback_LogCallback(
      Root::LogEntry(static_cast<int>(Root::Enum_LogProcess::E_App), TAV::Level::Info, String())));
  TAV::SetScriptWaitPump(&PumpForScript);
  InstallStylesheetHooks();
  Root::Project::SetBrandingSplash(&ShowBrandingSplash);
  AddSerialChecks();
}

bool Func_PluginValidate(const TAV::StrongPtr<Config>& config) {
  if (!HasConfig(config)) return false;
  const TAV::StrongPtr<WindowResource> starting = config->m_StartingWindow.lock();
  if (!starting) {
    const TAV::StrongPtr<Root::APINode> start = Root::APINode::Func_FindURI("App.Start", {}, {});
    if (start && !start->Is(Root::Enum_APINodeType::E_unresolved)) return true;
    TAV::Log(0, TAV::Level::Warning, "No starting window has been set in \"Project Options\".");
    return false;
  }
  if (starting->m_UnresolvedDomain.expired()) return true;
  TAV::Log(0, TAV::Level::Error, "Starting window in \"Project Options\" is not valid: " + starting->Func_GetURI());
  return false;
}

void Func_PluginStart(const TAV::StrongPtr<Config>& config) {
  Root::gGrantedPaths.clear();
  bool checked = false;
  bool hasConfig = false;
  // A copy: the resources started on the way may change the list.
  const TAV::Array<TAV::WeakPtr<Root::Resource>> resources = Root::SystemInfo::Get_Resources();
  for (const TAV::WeakPtr<Root::Resource>& weak : resources) {
    const TAV::StrongPtr<Root::Resource> resource = weak.lock();
    if (!resource || !IsWindowResource(*resource)) continue;
    bool start = resource->m_AutoLoad;
    if (!start) {
      if (!checked) {
        hasConfig = HasConfig(config);
        checked = true;
      }
      start = hasConfig && config->m_StartingWindow.lock().Ptr() == resource.Ptr();
    }
    if (start) TAV::StaticCast<Root::ObjectResource>(resource)->Func_Start();
  }
}

void Func_PluginStop() {}

bool Func_PluginDone() {
  if (WindowResourcesLoading()) return false;
  for (const TAV::StrongPtr<Window>& window : g_Windows) {
    if (window && window->GetHostEngine() == TAV::gEngine && window->Get_Visible()) return false;
  }
  return true;
}

void Func_PluginTerminate() {
  // The last pop-up menu's bar goes while the toolkit is still there.
  SetPopupMenubar({});
  // A run may end before the next frame: the widgets released so far are
  // deleted here, as the tick would.
  Func_Tick();
  ReleaseClipboardResults();
  gui_application::instance()->post_quit();
  TAV::SetScriptWaitPump(nullptr);
  Root::Project::SetBrandingSplash(nullptr);
}

void Func_DoEvents() {
  gui_application* application = gui_application::instance();
  ++gDoEventsDepth;
  if (gDoEventsDepth < kIdleDepth) {
    application->do_events();
  } else {
    application->dispatch_pending();
  }
  --gDoEventsDepth;
}

bool PumpFrame() {
  const int64_t lastFrame = Root::SystemInfo::s_LastTickTime;
  const bool ticked = Root::SystemInfo::s_Ticked;
  const bool idles = gDoEventsDepth + 1 < kIdleDepth;
  Func_DoEvents();
  if (gui_quit_flag) return false;
  if (idles && Root::SystemInfo::s_LastTickTime == lastFrame && Root::SystemInfo::s_Ticked == ticked)
    Root::SystemInfo::Tick();
  return !gui_quit_flag;
}

bool Func_LogCallback(const Root::LogEntry& entry) {
  // The box waits in a message loop whose events may log: the entry given
  // may live in storage they change.
  const Root::LogEntry copy = entry;
  return ShowLogEntryBox(copy);
}

void Func_Tick() {
  // The whole queue is taken first: a widget whose deletion releases
  // another queues it for the next tick, and the batch is deleted whole. A
  // widget whose notification is still being delivered (its control let it
  // go in its own event and pumped messages) waits for a later tick.
  std::vector<gui_widget*> batch;
  batch.swap(s_ReleasedWidgets);
  for (gui_widget* widget : batch) {
    if (gui_delivery::reaches(widget))
      s_ReleasedWidgets.push_back(widget);
    else
      delete widget;
  }
  s_ClipboardCacheKey = platform::ui::kNoMemory;
}

void ReleaseWidget(gui_widget* widget) {
  if (widget) s_ReleasedWidgets.push_back(widget);
}

Root::Callback Func__Callback_PluginValidate(const TAV::StrongPtr<Config>& config) {
  return Root::BuildCallback<&Func_PluginValidate>(g_function_GUI_PluginValidate, {}, config);
}

Root::Callback Func__Callback_PluginStart(const TAV::StrongPtr<Config>& config) {
  return Root::BuildCallback<&Func_PluginStart>(g_function_GUI_PluginStart, {}, config);
}

Root::Callback Func__Callback_LogCallback(const Root::LogEntry& entry) {
  return Root::BuildCallback<&Func_LogCallback>(g_function_GUI_LogCallback, {}, entry);
}

Root::Callback Func__Callback_Tick() { return Root::BuildCallback<&Func_Tick>(g_function_GUI_Tick, {}); }

void RegisterTick(TAV::API&) { Root::SystemInfo::Func_RegisterTick(Func__Callback_Tick()); }

}  // namespace GUI
