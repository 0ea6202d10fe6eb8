#include "plugins/game/canvas/CanvasHandlers.h"

#include <algorithm>
#include <vector>

#include "base/Log.h"
#include "base/NumberText.h"
#include "base/Variant.h"
#include "model/image/Image.h"
#include "model/log/SystemLogOptions.h"
#include "model/project/Project.h"
#include "model/script/EventCall.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "plugins/game/canvas/Splash.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/handles/GameHandles.h"
#include "plugins/game/scene/View.h"
#include "plugins/game/state/GameCanvas.h"
#include "plugins/game/state/GameState.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"

namespace Game {

namespace {

using Phase = OpenGL::Renderer::Enum_RenderPhase;

// The depth range the game's drawing leaves the renderer with.
constexpr float kViewportMinZ = 1.f;
constexpr float kViewportMaxZ = 1024.f;

const Root::Color kOpaqueBlack(0, 0, 0, 255);
const Root::Color kOpaqueWhite(255, 255, 255, 255);

// The game state a canvas carries in its Metadata, or none.
TAV::StrongPtr<GameState> CanvasGameState(const GUI::Canvas& canvas) {
  return TAV::DynamicCast<GameState>(canvas.m_Metadata);
}

// The canvas's size in pixels.
Root::Vector2 CanvasPixels(GUI::Canvas& canvas) { return canvas.Get_Size().Get_ScaleDpi(); }

// The configuration's loading font; the default one without a project or a
// Game configuration in it.
TAV::StrongPtr<Root::Font> LoadingFont() {
  const TAV::StrongPtr<Root::Project>& project = Root::SystemInfo::Get_AppProject();
  const TAV::StrongPtr<Root::APINode> type = project ? Config::sType.lock() : TAV::StrongPtr<Root::APINode>();
  const TAV::StrongPtr<Config> config =
      type ? TAV::DynamicCast<Config>(project->Func_GetPluginConfig(type)) : TAV::StrongPtr<Config>();
  if (config) return config->m_LoadingFont.Get_Font();
  Root::FontParameters parameters;
  return parameters.Get_Font();
}

// Black, and while loading goes on its text above a white bar filled in
// black from the left as far as the progress has come.
void DrawLoadingScreen(GUI::RenderContext& context, float w, float h) {
  context.Func_Clear(kOpaqueBlack);
  const float progress = Root::SystemInfo::Get_LoadingProgress();
  if (!(progress < 1.f)) return;
  const float m = h * 0.005f;
  const TAV::StrongPtr<Root::Font> font = LoadingFont();
  const String& text = Root::SystemInfo::Get_LoadingText();
  const Root::Vector2 size = context.Func_GetTextDimensions(text, font, static_cast<int>(w));
  context.Func_DrawText(text, Root::Rect(w * 0.5f - size.m_X * 0.5f, h * 0.475f - size.m_Y - m, size.m_X, size.m_Y),
                        kOpaqueWhite, kOpaqueWhite, font);
  context.Func_DrawFilledRectangle(Root::Rect(w * 0.35f, h * 0.475f, w * 0.3f, h * 0.05f), kOpaqueWhite);
  context.Func_DrawFilledRectangle(
      Root::Rect(w * 0.35f + m, h * 0.475f + m, w * progress * 0.3f - 2 * m, h * 0.05f - 2 * m), kOpaqueBlack);
}

// The game canvas's views whose scene is alive, in the order of their
// scenes' RenderOrderIndex (the Views order among equal ones), each sized
// to the canvas and drawn. The views are held while they draw: a view's
// drawing may change the canvas's list.
void DrawViews(const GameCanvas& gameCanvas, const TAV::StrongPtr<OpenGL::RenderContext>& context, float w,
               float h) {
  struct Shown {
    TAV::StrongPtr<View> view;
    int32_t order;
  };
  std::vector<Shown> shown;
  shown.reserve(static_cast<size_t>(gameCanvas.m_Views.size()));
  for (const TAV::StrongPtr<View>& view : gameCanvas.m_Views) {
    if (!view) continue;
    const TAV::StrongPtr<Scene> scene = view->m_FocusedScene.lock();
    if (scene) shown.push_back({view, scene->m_RenderOrderIndex});
  }
  std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.order < b.order; });
  const Root::Vector3 scale(w, h, 0.f);
  for (const Shown& entry : shown) {
    if (!(entry.view->Get_Scale() == scale)) entry.view->Set_Scale(scale);
    entry.view->Func_Draw(context);
  }
}

// "FPS: 59.90", then " -log", " +cpu" and " +limit" for the log options
// that slow or speed the frames.
String FramerateText(float framerate) {
  const Root::SystemLogOptions& options = Root::gSystemLogOptions;
  String text = "FPS: " + TAV::FormatFloat(framerate, 2, true);
  if (options.m_LogScriptExecution) text += " -log";
  if (options.m_DisableSleep) text += " +cpu";
  if (options.m_DisableFramerateLimits) text += " +limit";
  return text;
}

}  // namespace

void CanvasDraw(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract>,
                const TAV::Array<Root::Variant>& arguments) {
  const TAV::StrongPtr<GUI::Canvas> canvas = TAV::DynamicCast<GUI::Canvas>(object);
  if (!canvas) return;
  const TAV::StrongPtr<GameState> state = CanvasGameState(*canvas);
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  if (!state || !renderer) return;
  const TAV::StrongPtr<GUI::RenderContext> context =
      arguments.empty() ? TAV::StrongPtr<GUI::RenderContext>()
                        : TAV::DynamicCast<GUI::RenderContext>(arguments[0].Get_Pointer());
  if (!context) return;
  const TAV::StrongPtr<OpenGL::RenderContext> glContext = TAV::DynamicCast<OpenGL::RenderContext>(context);
  const Phase phase = renderer->m_CurrentPhase;

  if (phase == Phase::E_ShadowMap) {
    // By index, each scene held while it readies: a scene may add or remove
    // scenes.
    for (int i = 0; i < state->m_Scenes.size(); ++i)
      if (const TAV::StrongPtr<Scene> scene = state->m_Scenes[i].lock()) scene->Func_SceneDrawPrepare(glContext);
    return;
  }

  state->m_CurrentCanvas = {};
  TAV::StrongPtr<GameCanvas> gameCanvas;
  for (const TAV::StrongPtr<GameCanvas>& candidate : state->m_Canvases)
    if (candidate && candidate->m_Canvas.lock().Ptr() == canvas.Ptr()) {
      gameCanvas = candidate;
      break;
    }
  state->m_CurrentCanvas = gameCanvas;
  // A script can give any canvas the game state (its Metadata): a canvas no
  // game canvas binds is reported and left undrawn, the run goes on.
  if (!gameCanvas) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: gameCanvas");
    return;
  }

  const Root::Vector2 size = CanvasPixels(*canvas);
  const float w = size.m_X, h = size.m_Y;
  if (gameCanvas->m_Scenes.empty()) {
    if (phase == Phase::E_Draw) DrawLoadingScreen(*context, w, h);
  } else {
    DrawViews(*gameCanvas, glContext, w, h);
  }

  renderer->m_ViewportMinZ = kViewportMinZ;
  renderer->m_ViewportMaxZ = kViewportMaxZ;

  if (Root::gSystemLogOptions.m_DisplayFPS && phase == Phase::E_Draw) {
    context->Set_TextScaling(Root::Vector2(1.f, 1.f));
    context->Func_DrawText(FramerateText(canvas->m_FramerateCurrent), Root::Rect(), kOpaqueWhite, kOpaqueWhite, {});
  }

  if (!state->m_BrandingSplashDone) DrawSplash(*state, *canvas, *context, w, h);
}

void CanvasResize(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract>,
                  const TAV::Array<Root::Variant>&) {
  const TAV::StrongPtr<GUI::Canvas> canvas = TAV::DynamicCast<GUI::Canvas>(object);
  if (!canvas) return;
  const TAV::StrongPtr<GameState> state = CanvasGameState(*canvas);
  if (!state) return;
  const Root::Vector2 size = CanvasPixels(*canvas);
  const Root::Vector3 scale(size.m_X, size.m_Y, 0.f);
  for (const TAV::StrongPtr<GameCanvas>& gameCanvas : state->m_Canvases) {
    if (!gameCanvas || gameCanvas->m_Canvas.lock().Ptr() != canvas.Ptr()) continue;
    for (const TAV::StrongPtr<View>& view : gameCanvas->m_Views)
      if (view) view->Set_Scale(scale);
  }
  // By index, each scene held while its handler runs: a handler may add or
  // remove scenes.
  for (int i = 0; i < state->m_Scenes.size(); ++i) {
    const TAV::StrongPtr<Scene> scene = state->m_Scenes[i].lock();
    if (!scene || scene->m_FocusedViews.empty()) continue;
    const TAV::StrongPtr<Root::Script> script = scene->evt_Resized;
    if (script && script->Func_Valid())
      Root::CallEvent(Root::EventSourceOf(*scene), g_event_Game_Scene_Resized, script, {}, {});
  }
}

}  // namespace Game
