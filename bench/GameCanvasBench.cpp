// A bound game canvas's frame, off-screen: the game's draw handler on a
// 256 × 256 OpenGL canvas whose game canvas shows 8 views of empty scenes,
// with the frame-rate line on and the branding splash over, beside the
// same canvas's frame with a plain Lua Draw script that writes the same
// line. Both drawn by the renderer's tick (a shadow-map pass and a Draw
// pass, then the swap). Prints "Game canvas draw handler vs plain Draw
// script: N.Nx" (goal: at most 1.5x).
#include <benchmark/benchmark.h>

#include "BenchOpenGL.h"
#include "base/Variant.h"
#include "engine/API.h"
#include "engine/lua/Engine.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "model/log/SystemLogOptions.h"
#include "model/script/Script.h"
#include "plugins/game/canvas/CanvasHandlers.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/state/GameState.h"

namespace {

using tavbench::Measure;

constexpr int kViews = 8;

// The canvas, the script host with the API in its Lua state, and a game
// state in the App object binding the canvas as the plug-in's start does.
struct Bench {
  tavbench::Canvases canvases{tavbench::DrawnCanvas::Formats(), [](GUI::Canvas& canvas) {
                                canvas.m_Size = {256, 256};
                              }};
  TAV::StrongPtr<GUI::Canvas> canvas;
  TAV::StrongPtr<::Game::GameState> state;
  std::vector<TAV::StrongPtr<::Game::Scene>> scenes;
  TAV::StrongPtr<Root::Script> game = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal,
                                                              &::Game::CanvasDraw, "");
  TAV::StrongPtr<Root::Script> lua = Root::Script::NewScript(
      Root::Enum_ScriptLanguage::E_Lua, nullptr,
      "local white = Root.Color._New2(255, 255, 255, 255) "
      "RenderContext.TextScaling = Root.Vector2._New2(1, 1) "
      "RenderContext:DrawText('FPS: ' .. string.format('%.2f', this.FramerateCurrent), Root.Rect._New(), white, white)");

  Bench() {
    TAV::gEngine = new TAV::Engine();
    static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->RegisterType(TAV::gAPI->GetRootNode());
    TAV::gSuppressNativeCalls = false;
    Root::gSystemLogOptions.m_DisplayFPS = true;
    canvas = TAV::StaticCast<GUI::Canvas>(canvases.window->m_Children[0]->m_Children[0]);
    canvas->m_FramerateCurrent = 59.9f;
    state = ::Game::GameState::Func__New();
    state->m_BrandingSplashDone = true;
    TAV::gEngine->mScopes["App"].mValues["_GameState"] = Root::Variant(TAV::StrongPtr<TAV::Abstract>(state));
    const TAV::StrongPtr<::Game::GameCanvas> gameCanvas = ::Game::GameCanvas::Func__New();
    gameCanvas->m_Canvas = canvas;
    gameCanvas->m_Cursors.push_back(::Game::GameCursor::Func__New());
    state->m_Canvases.push_back(gameCanvas);
    for (int i = 0; i < kViews; ++i) {
      TAV::StrongPtr<::Game::Scene> scene = ::Game::Scene::Func__New();
      scene->m_RenderOrderIndex = (i * 5) % kViews;
      gameCanvas->Func__Add_Scenes(scene);
      scenes.push_back(scene);
    }
    tavbench::RegisterRendererTick(false);
  }
  void Use(const TAV::StrongPtr<Root::Script>& draw, bool bound) {
    canvas->evt_Draw = draw;
    canvas->m_Metadata = bound ? TAV::StrongPtr<TAV::Abstract>(state) : TAV::StrongPtr<TAV::Abstract>();
  }
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

void GameDrawHandler(benchmark::State& state) {
  Bench& bench = Shared();
  bench.Use(bench.game, true);
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  Measure(state, "game", [&] { renderer->Func_Tick(); });
}

void PlainLuaDraw(benchmark::State& state) {
  Bench& bench = Shared();
  bench.Use(bench.lua, false);
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  Measure(state, "lua", [&] { renderer->Func_Tick(); });
}

}  // namespace

BENCHMARK(GameDrawHandler)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(PlainLuaDraw)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  tavbench::StartOpenGL(TAV_API_DIR "/Game.xml", {"Game", ::Game::Preregister, ::Game::Register});
  return tavbench::RunOpenGLBenchmarks(argc, argv, [] {
    tavbench::PrintRatio("Game canvas draw handler vs plain Draw script", "game", "lua", "at most 1.5x");
  });
}
