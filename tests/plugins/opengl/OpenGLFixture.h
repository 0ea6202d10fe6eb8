#pragma once
// The registry of the Root, GUI and OpenGL descriptions with the three
// registrations run (OpenGLAPIFixture.h), the toolkit started on the headless window system, a
// fake steady clock, and OpenGL canvases in shown windows. FakeGLLayer puts
// fake drawables in place of the GL layer's (with RecordingGL, no GL runs).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "OpenGLAPIFixture.h"
#include "RecordingGL.h"
#include "model/log/SystemLogOptions.h"
#include "model/system/SystemInfo.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Queue.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/render/Renderer.h"
#include "plugins/gui/window/Window.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/window/OGLContext.h"
#include "plugins/opengl/window/RendererWindow.h"
#include "toolkit/Widget.h"

namespace tavtest {

// The GL layer's context and drawables as plain bookkeeping: a drawable per
// call of makeDrawable, one context made by the first createContext (the
// loader counted, failing while `loaderError` is set), what is current, and
// the swaps of each drawable.
struct FakeGLLayer {
  FakeGLLayer() {
    State() = {};
    OpenGL::gGLLayer = {&Make, &Create, &Has, &Current, &CurrentDrawable, &Swap, &Release, &Delete};
  }
  ~FakeGLLayer() {
    OpenGL::DestroySharedGLContext();
    OpenGL::gGLLayer = OpenGL::DefaultGLLayer();
  }
  FakeGLLayer(const FakeGLLayer&) = delete;
  FakeGLLayer& operator=(const FakeGLLayer&) = delete;

  struct Book {
    std::uintptr_t next = 1;
    std::vector<std::uintptr_t> live;
    bool context = false;
    int loaderStarts = 0;
    int loaderError = 0;
    int loaderResult = 0;
    std::vector<bool> debugAsked;
    std::uintptr_t current = 0;
    std::map<std::uintptr_t, int> swaps;
  };
  static Book& State() {
    static Book book;
    return book;
  }
  static std::uintptr_t Id(platform::gl::Drawable d) { return static_cast<std::uintptr_t>(d); }

  static platform::gl::Drawable Make(platform::ui::WindowHandle) {
    State().live.push_back(State().next);
    return platform::gl::Drawable{State().next++};
  }
  static int Create(platform::gl::Drawable d, bool debug) {
    Book& b = State();
    b.debugAsked.push_back(debug);
    if (!b.context) {
      // The loader starts once; its result stays the answer of later tries.
      if (b.loaderStarts == 0) {
        b.loaderStarts = 1;
        b.loaderResult = b.loaderError;
      }
      if (b.loaderResult != 0) return b.loaderResult;
      b.context = true;
    }
    b.current = Id(d);
    return 0;
  }
  static bool Has() { return State().context; }
  static bool Current(platform::gl::Drawable d) {
    State().current = Id(d);
    return true;
  }
  static platform::gl::Drawable CurrentDrawable() { return platform::gl::Drawable{State().current}; }
  static void Swap(platform::gl::Drawable d) { ++State().swaps[Id(d)]; }
  static void Release(platform::gl::Drawable d) {
    Book& b = State();
    std::erase(b.live, Id(d));
    if (b.current == Id(d)) b.current = 0;
  }
  static void Delete() {
    State().context = false;
    State().current = 0;
  }
};

// The registry with the toolkit started and the resource formats listed,
// on a fake clock; OpenGLCanvasesOver<Fixture> gives the same over a fixture
// derived from OpenGLAPI that registers further plug-ins.
template <class Base> class OpenGLCanvasesOver : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    gui_application::instance()->initialize(0, nullptr);
    TAV::ProcessResourceFormats();
    platform::sys::SetSteadyClock([this] { return mNow; });
    platform::sys::SetSleeper([this](std::int64_t nanoseconds) { mNow += nanoseconds; });
    Root::SystemInfo::Set_Dpi(96);
  }
  void TearDown() override {
    for (const TAV::StrongPtr<GUI::Window>& window : mWindows)
      if (window) window->Func_Destroy();
    mWindows.clear();
    OpenGL::Func_PluginTerminate();
    Root::gSystemLogOptions = Root::SystemLogOptions();
    Root::SystemInfo::Set_TickInterval(0);
    platform::sys::SetSteadyClock(nullptr);
    platform::sys::SetSleeper(nullptr);
    Root::ResourceFormat::s_ResourceFormats.clear();
    Root::FontParameters::s_ManagedFonts.clear();
    Base::TearDown();
  }

  static int Pump() {
    int count = 0;
    platform::ui::QueuedMessage message;
    while (count < 1000 && platform::ui::PeekMessage(message)) {
      platform::ui::TranslateMessage(message);
      platform::ui::DispatchMessage(message);
      ++count;
    }
    return count;
  }
  // A shown window holding OpenGL canvases of these sizes (API units), side
  // by side in a fixed container, each set up by `prepare` before it is made; the window is destroyed when the test ends.
  std::vector<TAV::StrongPtr<GUI::Canvas>> ShowCanvases(const std::vector<Root::Vector2>& sizes,
                                                        const std::function<void(GUI::Canvas&)>& prepare = {}) {
    TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
    window->m_Caption = "GL";
    window->m_Position = {40, 40};
    window->m_Size = {400, 300};
    // A container that leaves each canvas where it is put (the window's own
    // child fills it).
    TAV::StrongPtr<GUI::Container> box = GUI::Container::Func__New();
    box->m_Name = "Box";
    window->Func__Add_Children(box);
    std::vector<TAV::StrongPtr<GUI::Canvas>> canvases;
    float x = 0;
    for (const Root::Vector2& size : sizes) {
      TAV::StrongPtr<GUI::Canvas> canvas = GUI::Canvas::Func__New();
      canvas->m_Name = "Canvas" + std::to_string(canvases.size() + 1);
      canvas->m_Renderer = GUI::Canvas::Enum_CanvasRenderer::E_OpenGL;
      canvas->m_Position = {x, 0};
      canvas->m_Size = size;
      x += size.m_X;
      if (prepare) prepare(*canvas);
      box->Func__Add_Children(canvas);
      canvases.push_back(canvas);
    }
    window->Func_Show(nullptr, false);
    Pump();
    mWindows.push_back(window);
    return canvases;
  }
  static TAV::StrongPtr<OpenGL::Renderer> ActiveRenderer() { return OpenGL::Renderer::Active(); }
  // The active renderer's window of the canvas.
  static TAV::StrongPtr<OpenGL::RendererWindow> WindowOf(const TAV::StrongPtr<GUI::Canvas>& canvas) {
    for (const TAV::StrongPtr<OpenGL::RendererWindow>& window : ActiveRenderer()->m_RendererWindows)
      if (window->m_Canvas.lock().Ptr() == canvas.Ptr()) return window;
    return {};
  }
  // One frame step of `seconds` on the fake clock.
  static void Step(double seconds) {
    Root::SystemInfo::Set_TickInterval(seconds);
    ActiveRenderer()->Func_Tick();
  }

  std::int64_t mNow = 1'000'000'000;
  std::vector<TAV::StrongPtr<GUI::Window>> mWindows;
};

using OpenGLCanvases = OpenGLCanvasesOver<OpenGLAPI>;

}  // namespace tavtest
