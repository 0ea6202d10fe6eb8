#pragma once
// The OpenGL renderer a benchmark measures on, off-screen (Mesa's
// llvmpipe): the registry of Root, GUI and OpenGL registered as start-up
// does, the headless window system and the OpenGL renderer, frame limits
// off; and shown windows of OpenGL canvases with their drawables.
#include <functional>
#include <vector>

#include "BenchGUI.h"
#include "BenchTimes.h"
#include "engine/start/StartUp.h"
#include "model/script/Script.h"
#include "platform/gl/Context.h"
#include "platform/ui/Queue.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/window/Window.h"
#include "plugins/opengl/handles/OpenGLHandles.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace tavbench {

// The registry of Root, GUI and OpenGL, registered as start-up does, the
// headless window system and the OpenGL renderer, once per process; a
// plug-in above OpenGL adds its description file and its registration pair.
inline void StartOpenGL(const char* furtherDescription = nullptr, const TAV::PluginRegistration& further = {}) {
  static const bool sStarted = [&] {
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
    Root::gSystemLogOptions.m_LogEvents = false;
    Root::gSystemLogOptions.m_DisableFramerateLimits = true;
    if (furtherDescription)
      tavbench::ReadDescriptions(
          {TAV_API_DIR "/Root.xml", TAV_API_DIR "/GUI.xml", TAV_API_DIR "/OpenGL.xml", furtherDescription});
    else
      tavbench::ReadDescriptions({TAV_API_DIR "/Root.xml", TAV_API_DIR "/GUI.xml", TAV_API_DIR "/OpenGL.xml"});
    Root::Preregister();
    Root::Register();
    GUI::Preregister();
    GUI::Register();
    OpenGL::Preregister();
    OpenGL::Register();
    if (further.preregister) further.preregister();
    if (further.registerNodes) further.registerNodes();
    platform::ui::StartWindowSystem(platform::ui::BackendKind::Headless);
    gui_application::instance()->initialize(0, nullptr);
    OpenGL::Func_PluginInit();
    return true;
  }();
  (void)sStarted;
}

inline void DrainMessages() {
  platform::ui::QueuedMessage message;
  while (platform::ui::PeekMessage(message)) {
    platform::ui::TranslateMessage(message);
    platform::ui::DispatchMessage(message);
  }
}

// The renderer's tick in the frame step, or not.
inline void RegisterRendererTick(bool registered) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  Root::SystemInfo::Func_UnregisterTick(OpenGL::g_function_OpenGL_Renderer_Tick, renderer.Ptr());
  if (registered) Root::SystemInfo::Func_RegisterTick(OpenGL::Renderer::Func__Callback_Tick(renderer));
}

// A shown window of `count` 16 × 16 OpenGL canvases in rows of 16, each set
// up by `prepare` before it is made, with their drawables; destroyed with
// the scene.
struct Canvases {
  explicit Canvases(int count, const std::function<void(GUI::Canvas&)>& prepare = {}) {
    StartOpenGL();
    window = GUI::Window::Func__New();
    window->m_Size = {300, 100};
    TAV::StrongPtr<GUI::Container> box = GUI::Container::Func__New();
    window->Func__Add_Children(box);
    for (int i = 0; i < count; ++i) {
      TAV::StrongPtr<GUI::Canvas> canvas = GUI::Canvas::Func__New();
      canvas->m_Renderer = GUI::Canvas::Enum_CanvasRenderer::E_OpenGL;
      canvas->m_Position = {static_cast<float>(i % 16) * 17.f, static_cast<float>(i / 16) * 17.f};
      canvas->m_Size = {16, 16};
      if (prepare) prepare(*canvas);
      box->Func__Add_Children(canvas);
    }
    window->Func_Show(nullptr, false);
    DrainMessages();
    for (const auto& rendererWindow : OpenGL::Renderer::Active()->m_RendererWindows)
      drawables.push_back(rendererWindow->Get_Handle()->getDrawable());
  }
  ~Canvases() {
    window->Func_Destroy();
    GUI::Func_Tick();
  }
  TAV::StrongPtr<GUI::Window> window;
  std::vector<platform::gl::Drawable> drawables;
};

// One canvas of `side` × `side` whose Draw event runs `draw`, drawn by the
// renderer's tick in the frame step; the shader resources' formats (which
// build the built-in programs) are made once before.
using DrawHandler = void (*)(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                             const TAV::Array<Root::Variant>&);
struct DrawnCanvas : Canvases {
  DrawnCanvas(float side, DrawHandler draw)
      : Canvases(Formats(), [side, draw](GUI::Canvas& canvas) {
          canvas.m_Size = {side, side};
          canvas.evt_Draw = Root::Script::Func__New();
          canvas.evt_Draw->Setup(Root::Enum_ScriptLanguage::E_Internal, draw, "");
        }) {
    RegisterRendererTick(true);
  }
  // The count of canvases, after the formats.
  static int Formats() {
    static const bool sFormats = [] {
      StartOpenGL();
      TAV::ProcessResourceFormats();
      return true;
    }();
    (void)sFormats;
    return 1;
  }
};

// Runs the benchmarks, prints the ratios with `print`, then ends the plug-in
// as a run ends it: the renderer does not outlive main.
template <class Print> int RunOpenGLBenchmarks(int argc, char** argv, Print&& print) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print();
  OpenGL::Func_PluginTerminate();
  return 0;
}

}  // namespace tavbench
