#include "plugins/game/lifecycle/Lifecycle.h"

#include "base/Log.h"
#include "base/Variant.h"
#include "bind/LuaFamilies.h"
#include "engine/lua/Defer.h"
#include "engine/lua/Engine.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/callback/WaitCallback.h"
#include "model/resource/ObjectResource.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "plugins/game/canvas/CanvasHandlers.h"
#include "plugins/game/handles/GameHandles.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/window/Window.h"
#include "plugins/gui/window/WindowResource.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/root/callback/CallbackBuilder.h"
#include "plugins/root/system/Cursor.h"
#include "toolkit/Application.h"
#include "toolkit/Widget.h"

namespace Game {

TAV_DEFINE_NAMESPACE_MEMBERS(GAME_PLUGIN_MEMBERS)

namespace {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using Language = Root::Enum_ScriptLanguage;

// Whether the class is, or derives from, the class of the handle.
bool LifecycleIsA(const NodePtr& type, const TAV::WeakPtr<Root::APINode>& base) {
  const NodePtr baseNode = base.lock();
  return type && baseNode && type->Func_IsA(baseNode);
}

bool LifecycleOfClass(const TAV::Abstract* object, const TAV::WeakPtr<Root::APINode>& type) {
  return object && LifecycleIsA(object->GetType(false).lock(), type);
}

// The App object's value table entry of the game state (made empty when
// there is none); null without a script host.
Root::Variant* GameStateEntry() {
  if (!TAV::gEngine) return nullptr;
  return &TAV::gEngine->mScopes["App"].mValues["_GameState"];
}

// An Internal handler in front of a script an event already had. The event
// call runs the linked script after the handler; the link is weak, so the
// handler holds the script it links for as long as it lives itself.
class ChainedHandler : public Root::Script {
 public:
  TAV::StrongPtr<Root::Script> mChained;
};

// Puts the native handler into the event: a script that was valid and is
// not this handler already stays, linked behind the handler.
void InstallHandler(TAV::StrongPtr<Root::Script>& event, Root::Script::InternalFunction handler) {
  const TAV::StrongPtr<Root::Script> previous = event;
  const bool keeps = previous && previous->Func_Valid() &&
                     !(previous->m_Language == Language::E_Internal && previous->m_InternalFunction == handler);
  if (!keeps) {
    event = Root::Script::NewScript(Language::E_Internal, handler, String());
    return;
  }
  const TAV::StrongPtr<ChainedHandler> chained = TAV::NewPtr<ChainedHandler>();
  chained->Setup(Language::E_Internal, handler, String());
  chained->PostInit();
  chained->m_LinkedScript = previous;
  chained->mChained = previous;
  event = chained;
}

// The canvas's OpenGL render context: the one it has, or a new one made its
// own (and created at once when the canvas has its widget).
void EnsureOpenGLContext(GUI::Canvas& canvas) {
  if (LifecycleOfClass(canvas.m_RenderContext.Ptr(), OpenGL::RenderContext::sType)) return;
  const TAV::StrongPtr<OpenGL::RenderContext> context = OpenGL::RenderContext::Func__New();
  canvas.m_RenderContext = context;
  context->m_Parent = TAV::StaticCast<GUI::Control>(canvas.GetThisStrong());
  if (canvas.GetWidget()) context->Func_Create();
}

// Binds one canvas for the configured entry.
void BindCanvas(const TAV::StrongPtr<GameState>& state, const TAV::StrongPtr<GUI::Canvas>& canvas,
                const ConfigCanvas& entry) {
  InstallHandler(canvas->evt_Draw, &CanvasDraw);
  InstallHandler(canvas->evt_Resized, &CanvasResize);
  canvas->m_Metadata = state;
  canvas->m_Renderer = GUI::Canvas::Enum_CanvasRenderer::E_OpenGL;
  EnsureOpenGLContext(*canvas);
  const TAV::StrongPtr<GameCanvas> game = GameCanvas::Func__New();
  game->m_Canvas = canvas;
  for (int i = 0; i < Root::g_Cursors.size(); ++i) game->m_Cursors.push_back(GameCursor::Func__New());
  game->m_ConfigCanvas = entry;
  state->Func__Add_Canvases(game);
  for (const TAV::WeakPtr<SceneResource>& weak : entry.m_Scenes) {
    const TAV::StrongPtr<SceneResource> resource = weak.lock();
    if (!resource) continue;
    // A copy: adding a scene may make views, which may make scenes.
    const TAV::Array<TAV::WeakPtr<Scene>> scenes = state->m_Scenes;
    for (const TAV::WeakPtr<Scene>& live : scenes) {
      const TAV::StrongPtr<Scene> scene = live.lock();
      if (scene && scene->Get_OwnerResource().Ptr() == resource.Ptr()) game->Func__Add_Scenes(scene);
    }
  }
}

bool KeybindsConfigured(const Config& config, const Root::Resource* resource) {
  for (const TAV::WeakPtr<Keybinds>& keybinds : config.m_Keybinds)
    if (keybinds.lock().Ptr() == resource) return true;
  return false;
}

// Starts each resource of the class that loads automatically or that the
// configuration names.
void StartResources(const TAV::Array<TAV::WeakPtr<Root::Resource>>& resources, const TAV::WeakPtr<Root::APINode>& type,
                    const Config& config, bool (*configured)(const Config&, const Root::Resource*)) {
  for (const TAV::WeakPtr<Root::Resource>& weak : resources) {
    const TAV::StrongPtr<Root::Resource> resource = weak.lock();
    if (!resource || !LifecycleOfClass(resource.Ptr(), type)) continue;
    if (resource->m_AutoLoad || configured(config, resource.Ptr()))
      TAV::StaticCast<Root::ObjectResource>(resource)->Func_Start();
  }
}

// The window that a window resource's App value holds, when it holds one.
TAV::StrongPtr<GUI::Window> AppWindowOf(const Root::Resource& resource) {
  if (!TAV::gEngine) return {};
  const auto scope = TAV::gEngine->mScopes.find("App");
  if (scope == TAV::gEngine->mScopes.end()) return {};
  const auto value = scope->second.mValues.find(resource.Get_AppNodeIdentifier());
  if (value == scope->second.mValues.end() || !value->second.Get_IsPointer()) return {};
  if (!LifecycleIsA(value->second.Get_Type().lock(), GUI::Window::sType)) return {};
  return TAV::DynamicCast<GUI::Window>(value->second.Get_Pointer());
}

// The start's work, once every window resource has finished.
void StartGame(const Config& config, const TAV::Array<TAV::WeakPtr<Root::Resource>> resources) {
  const TAV::StrongPtr<GameState> state = GameState::Func__New();
  if (Root::Variant* entry = GameStateEntry()) *entry = Root::Variant(TAV::StrongPtr<TAV::Abstract>(state));

  TAV::StrongPtr<GUI::Canvas> primary;
  for (const TAV::StrongPtr<GUI::Window>& window : TAV::Array<TAV::StrongPtr<GUI::Window>>(GUI::g_Windows)) {
    if (!window) continue;
    const TAV::StrongPtr<GUI::Canvas> bound = BindWindowCanvases(state, window, config);
    if (!primary) primary = bound;
  }

  StartResources(resources, SceneResource::sType, config, &ListsScene);
  StartResources(resources, Keybinds::sType, config, &KeybindsConfigured);

  for (const TAV::WeakPtr<Root::Resource>& weak : resources) {
    const TAV::StrongPtr<Root::Resource> resource = weak.lock();
    if (!resource || !GUI::IsWindowResource(*resource)) continue;
    if (!TAV::StaticCast<Root::ObjectResource>(resource)->Get_Object()) continue;
    const TAV::StrongPtr<GUI::Window> window = AppWindowOf(*resource);
    if (!window) continue;
    const TAV::StrongPtr<GUI::Canvas> bound = BindWindowCanvases(state, window, config);
    if (bound && !primary && bound->GetWidget()) primary = bound;
  }

  if (!primary) {
    TAV::StringArray names;
    for (const ConfigCanvas& entry : config.m_Canvases) names.push_back(entry.m_ControlName);
    TAV::Log(0, TAV::Level::Error, "Could not find any canvas controls set in \"Project Options\" named: " +
                                       Root::Text::Func_Join(names, ", "));
  }

  if (const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active()) {
    renderer->m_CurrentVRScale = config.m_VRScale;
    renderer->m_CurrentVROffset = config.m_VROffset;
  }

  const TAV::StrongPtr<GUI::Window> window = primary ? primary->Get_Window() : TAV::StrongPtr<GUI::Window>();
  if (window && window->GetWidget()) {
    OpenInputDevices(*state, window->GetWidget()->get_handle(), platform::input::CooperativeLevel::Foreground);
  } else {
    TAV::Log(0, TAV::Level::Warning, "Could not find a primary window for input.");
    OpenInputDevices(*state, gui_message_window, platform::input::CooperativeLevel::Background);
  }
}

}  // namespace

bool Func_PluginValidate(const TAV::StrongPtr<Config>& config) {
  // A configuration a script may pass empty: reported as the checked
  // dereference reports it, at Error, and refused.
  if (!config) {
    TAV::LogMissingThis(Config::sType.lock());
    return false;
  }
  const TAV::Array<ConfigCanvas>& canvases = config->m_Canvases;
  if (canvases.empty() || canvases[0].m_ControlName.empty()) {
    TAV::Log(0, TAV::Level::Error, "No canvas control name has been set in \"Project Options\".");
    return false;
  }
  bool anyScene = false;
  for (const ConfigCanvas& entry : canvases) {
    for (const TAV::WeakPtr<SceneResource>& weak : entry.m_Scenes) {
      const TAV::StrongPtr<SceneResource> scene = weak.lock();
      if (!scene) {
        TAV::Log(0, TAV::Level::Error, "A canvas scene in \"Project Options\" has not been set properly.");
        return false;
      }
      if (!scene->m_UnresolvedDomain.expired()) {
        TAV::Log(0, TAV::Level::Error, "A canvas scene in \"Project Options\" is not valid: " + scene->Func_GetURI());
        return false;
      }
      anyScene = true;
    }
  }
  if (anyScene) return true;
  const NodePtr start = Root::APINode::Func_FindURI("App.Start", {}, {});
  if (start && !start->Is(Root::Enum_APINodeType::E_unresolved)) return true;
  TAV::Log(0, TAV::Level::Error, "No canvas scenes have been set in \"Project Options\".");
  return false;
}

void Func_PluginStart(const TAV::StrongPtr<Config>& config) {
  if (GUI::WindowResourcesLoading()) {
    TAV::AddWaitCallback(Root::WaitCallback(Func__Callback_PluginStart(config)));
    return;
  }
  // A project that lists the plug-in without configuring it (or a script's
  // Root.null) starts the game with the defaults: the game state is made,
  // so the plug-in never holds the application open for a start that
  // cannot come. A copy of the resources: those started on the way may
  // change the list.
  StartGame(config ? *config : *Config::Func__New(), Root::SystemInfo::Get_Resources());
}

void Func_PluginStop() {}

bool Func_PluginDone() {
  const Root::Variant* entry = GameStateEntry();
  return entry && entry->Get_Pointer();
}

TAV::StrongPtr<GameState> Get_State() {
  if (!TAV::gEngine || Root::SystemInfo::Get_State() != Root::Enum_SystemState::E_Running) return {};
  return TAV::DynamicCast<GameState>(AppGameStateValue());
}

TAV::StrongPtr<GUI::Canvas> BindWindowCanvases(const TAV::StrongPtr<GameState>& state,
                                               const TAV::StrongPtr<GUI::Window>& window, const Config& config) {
  TAV::StrongPtr<GUI::Canvas> result;
  if (!state || !window) return result;
  for (const TAV::StrongPtr<GUI::Control>& control : window->Func_GetAllChildren()) {
    if (!control || !control->IsA(GUI::Canvas::sType.lock())) continue;
    for (const ConfigCanvas& entry : config.m_Canvases) {
      if (control->m_Name != entry.m_ControlName || control->m_Metadata) continue;
      const TAV::StrongPtr<GUI::Canvas> canvas = TAV::StaticCast<GUI::Canvas>(control);
      BindCanvas(state, canvas, entry);
      result = canvas;
    }
  }
  return result;
}

Root::Callback Func__Callback_PluginValidate(const TAV::StrongPtr<Config>& config) {
  return Root::BuildCallback<&Func_PluginValidate>(g_function_Game_PluginValidate, {}, config);
}

Root::Callback Func__Callback_PluginStart(const TAV::StrongPtr<Config>& config) {
  return Root::BuildCallback<&Func_PluginStart>(g_function_Game_PluginStart, {}, config);
}

}  // namespace Game
